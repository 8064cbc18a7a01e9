#include "ctl/BkEditList.h"

#include "bk/BkControlRef.h"
#include "bk/KeyTable.h"
#include "ctl/BkScroll.h"
#include "glint/Xml.h"

CBkEditList::~CBkEditList() {
  // The editor belongs to its creator; it only has to stop looking for this list.
  if (m_editor && FindBkWndByKey(m_editorKey) == m_editor) m_editor->SetOwnerList(nullptr);
  m_editor = nullptr;
}

int CBkEditList::Load(Glint::IXmlElement* element) {
  // The control's own load, the head and body from the first child element, then the editor.
  int result = CBkList::Load(element);
  if (result) CreateEditor();
  return result;
}

HRESULT CBkEditList::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkList::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (!value) value = "";
  if (IsAttributeName(name, "editclass")) {
    m_editClass = value;
    if (m_editor) m_editor->SetAttribute("class", value, loading);
  } else if (IsAttributeName(name, "editpos")) {
    m_editPos = value;
  } else {
    return E_FAIL;
  }
  return 1;
}

void CBkEditList::CreateEditor() {
  ReleaseEditor();
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("edit_list_edit");
  auto* editor = dynamic_cast<CBkListEdit*>(made);
  if (!editor) {
    if (made) GiveBack(made);
    return;
  }
  editor->SetOwnerList(this);
  if (!m_editClass.empty()) editor->SetAttribute("class", m_editClass.c_str(), 1);
  editor->SetNotify(static_cast<INotify*>(this));
  AdoptChild(editor);
  // Closed, the editor is hidden as a control too, so the tab order passes it by.
  editor->SetState(editor->GetState() | BKS_HIDDEN);
  m_editor = editor;
  m_editorKey = editor->GetKey();
  // The window goes under the layered companion when there is one, else the host.
  if (m_host || m_layer) editor->OnCreated(m_host);
  if (HWND window = editor->GetRealHwnd()) ::ShowWindow(window, SW_HIDE);
}

void CBkEditList::ReleaseEditor() {
  CBkListEdit* editor = m_editor;
  m_editor = nullptr;
  m_editorKey = 0;
  // No edit survives its editor: destroying a focused window must not commit anything.
  m_editedRow = -1;
  if (!editor) return;
  editor->SetOwnerList(nullptr);
  GiveBackControl(editor);
}

void CBkEditList::AttachHost(HWND host, HWND* toolTipWindow) {
  CBkList::AttachHost(host, toolTipWindow);
  if (!m_editor) return;
  m_editor->AttachHost(host, toolTipWindow);
  // A list loaded without a host gets its editor's window with its first host.
  if (host && !m_editor->GetRealHwnd()) {
    m_editor->SetLayerHwnd(m_layer);
    m_editor->OnCreated(host);
    if (HWND window = m_editor->GetRealHwnd()) ::ShowWindow(window, SW_HIDE);
  }
}

int CBkEditList::Release() {
  int result = CBkList::Release();
  ReleaseEditor();
  return result;
}

void CBkEditList::Reset() {
  CBkList::Reset();
  m_editor = nullptr;
  m_editorKey = 0;
  m_editRect = RECT{};
  m_editClass.clear();
  m_editPos = "1,1,-1,-1";
  m_editedRow = -1;
}

// ---- leaving the edit

void CBkEditList::CommitOpenEdit(bool takeFocus) {
  if (m_editedRow != -1 && m_editor) m_editor->Commit(takeFocus);
}

int CBkEditList::OnLButtonDown(UINT flags, int x, int y) {
  if (m_editedRow != -1) {
    CommitOpenEdit(true);
    // A click that closes an edit keeps the selection, even on empty body space.
    if (CBkListBody* body = GetBody()) body->SetEditing(1);
  }
  return CBkList::OnLButtonDown(flags, x, y);
}

int CBkEditList::OnLButtonUp(UINT flags, int x, int y, int real) {
  int result = CBkList::OnLButtonUp(flags, x, y, real);
  // The flag is for one click: a release the body did not see must not leave it set.
  if (CBkListBody* body = GetBody()) body->SetEditing(0);
  return result;
}

int CBkEditList::OnRButtonDown(UINT flags, int x, int y) {
  CommitOpenEdit(true);
  return CBkList::OnRButtonDown(flags, x, y);
}

int CBkEditList::OnNotify(const BkNotifyRecord* record) {
  // The owner hears the edit end before the selection change that ended it.
  if (record && record->code == BKN_LIST_SELCHANGED) CommitOpenEdit(true);
  return CBkList::OnNotify(record);
}

void CBkEditList::KillFocus() {
  CommitOpenEdit(false);
  m_focused = 0;
  Redraw();
}

void CBkEditList::OnShowChanged(BOOL visible) {
  if (!visible) KillFocus();
  CBkList::OnShowChanged(visible);
  if (m_editor) m_editor->SetParentShown(visible && IsVisible() ? 1 : 0);
}

CBkWnd* CBkEditList::SetFocusChild(CBkWnd*) {
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  m_pressed = this;
  return this;
}

// ---- opening and closing

RECT CBkEditList::TopRowFallback() {
  CBkListBody* body = GetBody();
  if (!body) return RECT{};
  // Row 0 must lie where the editor goes: the body scrolls to its top with the bar.
  body->SetVerticalOffset(0);
  if (CBkScroll* bar = GetVScroll()) {
    bar->SetPos(0);
    bar->RecalcLayout();
  }
  const RECT& b = body->Rect();
  return RECT{b.left, b.top, b.right, b.top + body->GetRowsHeight(1)};
}

void CBkEditList::BeginEdit(int row) {
  // An edit still open is committed first, so that its owner hears how it ended.
  CommitOpenEdit(true);
  EnsureVisible(row);
  RECT r{};
  GetRowRect(&r, row);
  if (r.right - r.left < 1 || r.bottom - r.top < 1) r = TopRowFallback();
  BkEditListRecord record;
  record.row = row;
  Tell(BKN_EDITLIST_BEGINEDIT, &record);
  // A row of -1 would leave an editor that no key closes: no edit opens for it.
  if (record.cancel || record.row < 0) return;
  r.bottom -= 1;
  ShowEditor(r, record.row, record.text);
}

void CBkEditList::ShowEditor(const RECT& rect, int row, const std::wstring& text) {
  if (!m_editor) return;
  // Placed below by the rectangle given, not against the whole list.
  m_editor->SetAttribute("pos", m_editPos.c_str(), 1);
  LayoutChildIn(m_editor, &rect);
  m_editRect = rect;
  m_editor->SetState(m_editor->GetState() & ~BKS_HIDDEN);
  HWND window = m_editor->GetRealHwnd();
  if (window) ::ShowWindow(window, SW_SHOW);
  m_editor->SetText(text.c_str());
  if (window) {
    ::SendMessageW(window, EM_SETSEL, 0, -1);
    ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
    ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
  }
  m_editor->SetFocus();
  m_editedRow = row;
}

void CBkEditList::EndEdit(const std::wstring& text) {
  BkEditListRecord record;
  record.row = m_editedRow;
  record.text = text;
  m_editedRow = -1;
  Tell(BKN_EDITLIST_ENDEDIT, &record);
}

void CBkEditList::NotifyCancel(const std::wstring& text) {
  BkEditListRecord record;
  record.row = m_editedRow;
  record.text = text;
  m_editedRow = -1;
  Tell(BKN_EDITLIST_CANCELEDIT, &record);
}

void CBkEditList::Tell(uint32_t code, BkEditListRecord* record) {
  if (!m_owner) return;
  BkNotifyRecord r{code, 0, 0, static_cast<IBkWnd*>(this), reinterpret_cast<intptr_t>(record), 0};
  m_owner->OnNotify(&r);
}
