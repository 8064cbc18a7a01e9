#pragma once
// The skinned combo box ("combobox_ex"): an image button made of a drop-down button on its
// right edge, an edit part (editable type) or a text part (list-only type), and a drop-down
// popup ("combobox_dropdown") hosting a list whose rows are the items. Choosing a row shows its
// first text in the box and tells the owner.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ctl/BkFloatingWindow.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkWndCombobox.h"

class CBkEdit;
class CBkList;
class CBkText;

// What the combo box reports are the native combo box's codes (ctl/BkWndCombobox.h):
// BKN_COMBO_SELCHANGED (data: the item index), BKN_COMBO_EDITCHANGE, BKN_COMBO_EDITRETURN;
// sender the combo box. The drop-down sends the first to its combo box, itself as sender.

// The popup of a combo box: a floating window with one list. It is no child of its combo box,
// which makes it, opens it and gives it back.
class CBkComboboxDropDown : public CBkFloatingWindow, public INotify {
 public:
  CBkComboboxDropDown() { SetOverToolTips(true); }
  ~CBkComboboxDropDown() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("combobox_dropdown", tag); }
  const char* GetClass() override { return "combobox_dropdown"; }
  // The control's load (attributes, then the native window), the list, and a layout at (0, 0)
  // in the loaded size; 1 once the core's load succeeded.
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnCreated(HWND host) override;
  void Reset() override;
  // Makes the list when there is none, then loads it from every "list" element.
  int CreateChildren(Glint::IXmlElement* first) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  int OnNotify(const BkNotifyRecord* record) override;
  int OnShow(bool shown) override;

  // What Load does for a drop-down that its combo box's element does not describe: the
  // window and an empty list, so the drop-down opens all the same.
  void BuildWithoutLayout();
  // The window goes and the children are given back (before the drop-down is recycled).
  void Discard();
  // The list while it is a child, else null.
  CBkList* GetList() const;
  int GetMaxHeight() const { return m_maxHeight; }
  bool IsOpen() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
  // Whether the last closing was a focus loss while the left button was down (a press
  // elsewhere), and where on the screen; answered once.
  bool TakePressThatClosed(POINT* screen);

 private:
  void LayoutAtOrigin();
  void HideIfOpen();
  // A row of the list: an index that names no item (-1 for empty space) is never passed on.
  bool IsItem(int index) const;

  CBkList* m_list = nullptr;
  int m_maxHeight = 0;
  bool m_closedByPress = false;
  POINT m_closedAt{};
  // Where the pointer last was for the popup (screen): a popup shown under a resting pointer
  // gets a move too, which is no move of the user's.
  POINT m_pointerAt{};
  bool m_pointerKnown = false;
};

class CBkCombobox : public CBkImageBtnWnd, public INotify {
 public:
  enum ComboType { kDropDown = 1, kDropDownList = 2 };
  static constexpr int kDefaultButtonWidth = 24;

  CBkCombobox() = default;
  ~CBkCombobox() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("combobox_ex", tag); }
  const char* GetClass() override { return "combobox_ex"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  // A box that stops showing closes its popup.
  void OnShowChanged(BOOL visible) override;
  int Release() override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  // Builds the parts that are missing: drop-down, button, edit part, text part, in this order.
  int CreateChildren(Glint::IXmlElement* first) override;
  int OnNotify(const BkNotifyRecord* record) override;

  // Shows the item's first text in the box, makes it the list's only selected row and tells
  // the owner; the list's answer, 0 without a drop-down.
  int SetCurSel(int index);
  // Shows the drop-down under the box (nothing without a drop-down window). It takes the
  // keyboard unless told not to (a popup shown for display only: it then stays open until
  // hidden by the caller or a choice).
  void OpenDropDown(bool takeFocus = true);

  CBkComboboxDropDown* GetDropDown() const;
  CBkList* GetList() const;
  CBkImageBtnWnd* GetDropDownButton() const { return m_button; }
  CBkEdit* GetEditPart() const { return m_edit; }
  CBkText* GetTextPart() const { return m_text; }
  int GetComboType() const { return m_comboType; }
  int GetMarginX() const { return m_marginX; }
  int GetMarginY() const { return m_marginY; }
  int GetButtonWidth() const { return m_buttonWidth; }
  const std::string& GetButtonSkinName() const { return m_skinButton; }
  const std::string& GetEditClass() const { return m_classEdit; }
  const std::string& GetTextClass() const { return m_classText; }

 private:
  // Gives the part the combo box's windows, owner and settings, as a child would get them.
  void Adopt(CBkWnd* part, bool withDropTarget);
  void MakeDropDown();
  void MakeButton();
  void MakeEdit();
  void MakeText();
  // The drop-down goes back to its creator with its window destroyed.
  void GiveBackDropDown();
  void Tell(uint32_t code, int x, int y, intptr_t data);

  // The press that closed the open popup (by taking its focus): its click does not open it.
  bool m_pressClosedPopup = false;
  int m_dropDownKey = 0;  // by key: the registry may delete the drop-down first at shut-down
  CBkImageBtnWnd* m_button = nullptr;
  CBkEdit* m_edit = nullptr;
  CBkText* m_text = nullptr;
  int m_comboType = kDropDownList;
  int m_marginX = 0;
  int m_marginY = 0;
  int m_buttonWidth = kDefaultButtonWidth;
  std::string m_skinButton;
  std::string m_classEdit;
  std::string m_classText;
};
