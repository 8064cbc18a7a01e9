// The gallery's set-up before the window shows and its table of steps after it shows.
#include "GallerySteps.h"

#include <memory>
#include <string>

#include <objidl.h>

#include <gdiplus.h>

#include <commctrl.h>

#include "bk/BkPanel.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkEditList.h"
#include "ctl/BkFloatingWindow.h"
#include "ctl/BkHotKeyCtrl.h"
#include "ctl/BkHotkey.h"
#include "ctl/BkIcon.h"
#include "ctl/BkIconView.h"
#include "ctl/BkList.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkMenu.h"
#include "ctl/BkRealCtrl.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkTree.h"
#include "dialog/BkDialog.h"

namespace {

// ---- before show: what owners set. Scroll bars, sliders and spin buttons show nothing until
// their owner sets them; a tree gets a few parts with chapters (its own bars follow its rows).
void FillTree(CBkTree* tree) {
  CTreeBody* body = tree->GetBody();
  if (!body) return;
  CTreeNode* first = nullptr;
  for (int p = 1; p <= 3; ++p) {
    CTreeNode* part = CTreeBody::AddRootNode(body);
    if (!part) return;
    CTreeNode::SetCaptionToolTip(part, (L"Part " + std::to_wstring(p)).c_str());
    for (int c = 1; c <= 3; ++c)
      if (CTreeNode* ch = CTreeNode::InsertChild(part))
        CTreeNode::SetCaptionToolTip(ch, (L"Chapter " + std::to_wstring(c)).c_str());
    if (!first) first = part;
  }
  first->Expand();
  body->SelectNode(first->ChildNodes()[0], FALSE);
  CBkTree::Relayout(tree);
}

// An edit list gets a few named rows, the first one selected.
void FillEditList(CBkEditList* list) {
  for (int i = 1; i <= 4; ++i) {
    int row = list->AddRow();
    if (row < 0) return;
    list->SetItemText(row, 0, 0, (L"Bookmark " + std::to_wstring(i)).c_str());
  }
  list->SelectRow(0, TRUE);
}

// A list of a few hundred books: title, pages, read; two rows selected.
void FillList(CBkList* list) {
  for (int i = 1; i <= 300; ++i) {
    int row = list->AddRow();
    if (row < 0) return;
    list->SetItemText(row, 0, 0, (L"Chapter " + std::to_wstring(i) + L", a title").c_str());
    list->SetItemText(row, 1, 0, std::to_wstring(12 + (i * 37) % 300).c_str());
    list->SetItemText(row, 2, 0, i % 3 ? L"yes" : L"no");
  }
  list->SelectRow(1, TRUE);
  list->SelectRow(2, TRUE);
}

// Thumbnails in four colours with their numbers, the third selected.
void FillIconView(CBkIconView* view) {
  const COLORREF colours[] = {RGB(0x80, 0x90, 0xC0), RGB(0xC0, 0x80, 0x60),
                              RGB(0x60, 0xA0, 0x70), RGB(0xA0, 0x70, 0xB0)};
  const int n = 24;
  for (int i = 0; i < n; ++i) {
    int item = view->AddItem(FALSE, i == n - 1);
    if (item < 0) return;
    if (auto* picture = dynamic_cast<CBkWnd*>(view->GetItem(item, 1)))
      picture->Style().crbg = colours[i % 4];
    if (IBkWnd* number = view->GetItem(item, 2)) number->SetText(std::to_wstring(i + 1).c_str());
  }
  view->SelectItem(2, TRUE);
}

// A picture the application made, shown by the number the image table gave it.
void ShowMemoryImage(CBkMemoryImage* image, CGalleryContext& gallery) {
  auto* bitmap = new Gdiplus::Bitmap(120, 76, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(bitmap);
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(120, 76),
                                       Gdiplus::Color(255, 0x30, 0x60, 0xA0),
                                       Gdiplus::Color(255, 0xF0, 0xC0, 0x40));
    g.FillRectangle(&brush, 0, 0, 120, 76);
  }
  const int number = CBkMemoryImages::Add(bitmap);
  gallery.OnClose([number, bitmap] {
    CBkMemoryImages::Remove(number);
    delete bitmap;
  });
  image->SetAttribute("mempointer", std::to_string(number).c_str(), 0);
}

// ---- after show: one function per popup.

// The edit list's editor opened on its second row, as a rename would.
bool OpenEditListEditor(CBkWnd* control, CGalleryContext&) {
  auto* list = dynamic_cast<CBkEditList*>(control);
  if (!list || !list->GetEditor()) return false;
  list->BeginEdit(1);
  // The text an owner would give: the row's own.
  if (const wchar_t* text = list->GetItemText(1, 0, 0)) list->GetEditor()->SetText(text);
  return list->GetEditedRow() == 1;
}

// A floating window from its own layout, shown beside the window's lower right corner.
bool OpenFloatingWindow(CBkWnd*, CGalleryContext& gallery) {
  auto floating = std::make_shared<CBkFloatingWindow>();
  HWND popup = floating->CreateFromXml(L"layouts\\gallery_floating.xml", gallery.Window());
  gallery.OnClose([floating] { floating->Destroy(); });
  if (!popup) return false;
  POINT at{0, 0};
  RECT client;
  ::GetClientRect(gallery.Window(), &client);
  at.x = client.right - 150;
  at.y = client.bottom - 90;
  ::ClientToScreen(gallery.Window(), &at);
  ::SetWindowPos(popup, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  floating->Show(true);
  gallery.AddPopup(popup, floating->FloatingRoot());
  return true;
}

// The skinned combo box gets three items, the second one chosen, and opens its popup under
// itself (without the keyboard, so that later steps do not close it).
bool OpenComboDropDown(CBkWnd* control, CGalleryContext& gallery) {
  auto* box = dynamic_cast<CBkCombobox*>(control);
  CBkList* list = box ? box->GetList() : nullptr;
  if (!list) return false;
  const wchar_t* const items[] = {L"first", L"second", L"third"};
  for (const wchar_t* item : items) list->SetItemText(list->AddRow(), 0, 0, item);
  box->SetCurSel(1);
  box->OpenDropDown(false);
  CBkComboboxDropDown* drop = box->GetDropDown();
  HWND popup = drop ? drop->GetRealHwnd() : nullptr;
  if (!popup || !::IsWindowVisible(popup)) return false;
  gallery.AddPopup(popup, drop);
  gallery.OnClose([drop] { drop->Hide(); });
  return true;
}

// The test theme's small menu under its label, with the sub-menu of its entry open beside it.
bool OpenMenu(CBkWnd* label, CGalleryContext& gallery) {
  auto menu = std::make_shared<CBkMenu>();
  HWND popup = menu->CreateFromXml(L"layouts\\gallery_menu.xml", gallery.Window());
  gallery.OnClose([menu] { menu->Destroy(); });
  if (!popup) return false;
  // The screenshot comes later: whatever takes the focus meanwhile must not close the menu.
  menu->SetHideOnFocusLoss(0);
  POINT at{label->Rect().left, label->Rect().bottom};
  ::ClientToScreen(gallery.Window(), &at);
  int width = 0, height = 0;
  menu->GetMenuSize(&width, &height);
  menu->ShowAt(at.x, at.y, width, height);
  CBkMenuItem* entry = CBkMenu::FindMenuItem(menu.get(), 904, 0);
  CBkMenu* sub = entry ? entry->GetSubmenu() : nullptr;
  if (!sub) return false;
  sub->SetHideOnFocusLoss(0);
  // The entry looks as it does under the pointer when its sub-menu opens.
  entry->SetState(entry->GetState() | BKS_HOVER);
  entry->Invalidate();
  entry->ShowSubmenu(true);
  if (!sub->m_hWnd) return false;
  gallery.AddPopup(popup, menu.get());
  gallery.AddPopup(sub->m_hWnd, sub);
  return true;
}

}  // namespace

const std::vector<GalleryStep>& GalleryAfterShowSteps() {
  // One row per popup, in the order they open (a sub-menu after its menu). The control is
  // looked up by id in the window; add a row when a control with a popup joins the layout.
  static const std::vector<GalleryStep> steps = {
      {"floating window", 0, OpenFloatingWindow},
      {"menu and its sub-menu", 950, OpenMenu},
      {"edit list editor", 810, OpenEditListEditor},
      {"combo box popup", 900, OpenComboDropDown},
  };
  return steps;
}

void SetUpOwnedControls(CBkWnd* w, CGalleryContext& gallery) {
  if (auto* tree = dynamic_cast<CBkTree*>(w)) {
    FillTree(tree);
    return;
  }
  if (auto* editList = dynamic_cast<CBkEditList*>(w)) {
    FillEditList(editList);
    return;
  }
  // Lists and icon views set their own bars: they are filled, not walked into.
  if (auto* list = dynamic_cast<CBkList*>(w)) {
    FillList(list);
    return;
  }
  if (auto* view = dynamic_cast<CBkIconView*>(w)) {
    FillIconView(view);
    return;
  }
  if (auto* capture = dynamic_cast<CBkHotKeyCtrl*>(w)) {
    capture->SetHotKey('R', HOTKEYF_CONTROL);
  } else if (auto* hotkey = dynamic_cast<CBkHotkey*>(w)) {
    if (HWND field = hotkey->GetRealHwnd())
      ::SendMessageW(field, HKM_SETHOTKEY, MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
  } else if (auto* real = dynamic_cast<CBkRealCtrl*>(w)) {
    if (HWND window = real->GetRealHwnd(); window && std::string(w->GetClass()) == "realctrl")
      ::SetWindowTextW(window, L"a button window");
  } else if (auto* icon = dynamic_cast<CBkIcon*>(w)) {
    icon->SetIcon(::LoadIconW(nullptr, IDI_INFORMATION), 0);
  } else if (auto* image = dynamic_cast<CBkMemoryImage*>(w)) {
    ShowMemoryImage(image, gallery);
  }
  if (auto* bar = dynamic_cast<CBkScroll*>(w)) {
    const RECT& r = bar->Rect();
    bar->m_orientation = r.right - r.left > r.bottom - r.top ? 1 : 0;
    if (!bar->m_orientation) bar->SetSkin("scroll.vert");
    bar->m_range = 100;
    bar->SetPage(30);
    bar->SetPos(20);
  } else if (auto* slider = dynamic_cast<CBkSlider*>(w)) {
    slider->m_orientation = 1;
    slider->SetSkin("slider.horz");
    slider->m_max = 10;
    slider->m_position = 4;
    slider->RecalcLayout();
  } else if (auto* spin = dynamic_cast<CBkSpinButton*>(w)) {
    spin->UpdateButtons();
    spin->UpdateText();
  }
  if (auto* panel = dynamic_cast<CBkPanel*>(w))
    for (int i = 0; i < panel->GetChildCount(); ++i)
      SetUpOwnedControls(panel->GetChildAt(i), gallery);
}
