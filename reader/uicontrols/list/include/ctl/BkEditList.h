#pragma once
// The edit list ("edit_list"): a list whose rows are renamed in place. On request it lays its
// own edit window ("edit_list_edit") over a row and tells its owner when the edit opens, when
// it is committed (Enter, the focus leaving, a click or a selection change in the list) and
// when it is cancelled (Esc).
#include <windows.h>

#include <string>

#include "ctl/BkEdit.h"
#include "ctl/BkList.h"

// What the edit list adds to the list's reports (sender the list, x = y = 0, data a
// BkEditListRecord* valid for the time of the call).
enum : uint32_t {
  BKN_EDITLIST_BEGINEDIT = 0x10000201,   // the owner may refuse the edit or give the text
  BKN_EDITLIST_ENDEDIT = 0x10000202,     // committed, with the editor's text
  BKN_EDITLIST_CANCELEDIT = 0x10000203,  // cancelled, with the editor's text
};

struct BkEditListRecord {
  int cancel = 0;     // at BEGINEDIT the owner sets it non-zero to refuse the edit
  int row = -1;       // at BEGINEDIT the owner may change the row recorded as edited
  std::wstring text;  // BEGINEDIT: empty, the owner gives the first text; else the editor's
};

class IBkEditList {
 public:
  virtual void BeginEdit(int row) = 0;

 protected:
  ~IBkEditList() = default;
};

class CBkEditList : public CBkList, public IBkEditList {
 public:
  class CBkListEdit;

  CBkEditList() = default;
  ~CBkEditList() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("edit_list", tag); }
  const char* GetClass() override { return "edit_list"; }
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void AttachHost(HWND host, HWND* toolTipWindow) override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnRButtonDown(UINT flags, int x, int y) override;
  int Release() override;
  void Reset() override;
  void OnShowChanged(BOOL visible) override;
  // Keys stop here: the list marks itself focused and is its own pressed child.
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void KillFocus() override;
  int OnNotify(const BkNotifyRecord* record) override;

  // IBkEditList
  void BeginEdit(int row) override;

  // Places the editor inside rect by editpos, shows it with the text all selected, gives it
  // the focus and records row as edited (nothing without an editor).
  void ShowEditor(const RECT& rect, int row, const std::wstring& text);
  // The edit closes and the owner hears how: ENDEDIT or CANCELEDIT with the row and text.
  void EndEdit(const std::wstring& text);
  void NotifyCancel(const std::wstring& text);

  CBkListEdit* GetEditor() const { return m_editor; }
  int GetEditedRow() const { return m_editedRow; }
  const RECT& GetEditRect() const { return m_editRect; }
  const std::string& GetEditClass() const { return m_editClass; }
  const std::string& GetEditPos() const { return m_editPos; }

 private:
  void CreateEditor();
  void ReleaseEditor();
  // Commits an open edit; takeFocus is false when the focus is on its way elsewhere.
  void CommitOpenEdit(bool takeFocus);
  // The body's top strip of row 0's height, the body scrolled to its top so that row 0 lies
  // there: where the editor goes when the row has no rectangle.
  RECT TopRowFallback();
  void Tell(uint32_t code, BkEditListRecord* record);

  CBkListEdit* m_editor = nullptr;
  int m_editorKey = 0;  // to tell whether the editor still exists
  RECT m_editRect{};
  std::string m_editClass;
  std::string m_editPos = "1,1,-1,-1";
  int m_editedRow = -1;
};

// The list's in-place editor: Enter commits, Esc cancels, losing the focus commits.
class CBkEditList::CBkListEdit : public CBkEdit {
 public:
  CBkListEdit() = default;
  ~CBkListEdit() override;

  WL_BEGIN_MSG_MAP(CBkListEdit)
  WL_MESSAGE_HANDLER(WM_KEYDOWN, OnListKeyDown)
  WL_MESSAGE_HANDLER(WM_GETDLGCODE, OnListGetDlgCode)
  WL_MESSAGE_HANDLER(WM_KILLFOCUS, OnListKillFocus)
  WL_MESSAGE_HANDLER(WM_CHAR, OnListChar)
  WL_CHAIN_MSG_MAP(CBkEdit)
  WL_END_MSG_MAP()

  BOOL IsClass(const char* tag) override { return IsAttributeName("edit_list_edit", tag); }
  const char* GetClass() override { return "edit_list_edit"; }
  // While the window shows, Enter commits and Esc cancels (both consumed, answer 1); other
  // keys go to the edit.
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void Reset() override;

  // The list it edits for, found by key (null once that list is gone).
  CBkEditList* GetOwnerList() const;
  void SetOwnerList(CBkEditList* list) { m_listKey = list ? list->GetKey() : 0; }
  // Nothing unless a row is being edited. takeFocus: the list takes the focus back.
  void Commit(bool takeFocus = true);
  void Cancel();
  bool WindowShown() const;
  // The window's text; without a window, the text last set.
  std::wstring CurrentText() const;

 private:
  // Hides the editor (window and control) at the close of an edit.
  void Close();
  LRESULT OnListKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnListGetDlgCode(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnListKillFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnListChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

  int m_listKey = 0;
  int m_closing = 0;  // an edit is being closed: the focus loss its hiding causes is no commit
  bool m_keyTaken = false;  // Enter or Esc closed the edit: its character is not typed (no beep)
};
