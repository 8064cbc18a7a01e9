// The three menus of the tool bar (zoom fit, reading background, zoom scale): built again from
// their layouts at every opening, their check marks and states set from the current document,
// popped up under their anchors.
#include <algorithm>
#include <cwchar>

#include "app/MainCommands.h"
#include "bk/BkControlRef.h"
#include "effects/ToolkitHelpers.h"

namespace {

constexpr int kTwoPages = 3;
constexpr int kOnePage = 1;
constexpr int kCheckChild = 1;

void ShowCheck(IBkWnd* check, bool show) {
  if (check) check->SetVisible(show ? TRUE : FALSE, TRUE);
}

void ShowItemCheck(CBkMenu* menu, int position, bool show) {
  ShowCheck(CBkMenu::GetItemChildAt(menu, position, kCheckChild), show);
}

bool IsZoomItem(CBkWnd* child) {
  int id = child ? child->GetID() : 0;
  return id >= kItemFirstZoom && id <= kItemLastZoom;
}

// Moves the zoom items made by code before the items of the layout, keeping either group's
// order (the body's sort swaps neighbours when asked, a stable bubble sort).
class CZoomItemsFirst : public IBkComparer {
 public:
  explicit CZoomItemsFirst(CBkMenuBody* body) : m_body(body) {}
  int Compare(int i, int j) override {
    return !IsZoomItem(m_body->GetChildAt(i)) && IsZoomItem(m_body->GetChildAt(j));
  }

 private:
  CBkMenuBody* m_body;
};

}  // namespace

void ApplyFitMenuState(CBkMenu* menu, const ToolbarMenuState& state) {
  if (!menu) return;
  CBkMenu::EnableMenuItem(menu, kItemFitPage, state.pageMode == kTwoPages ? BKMF_DISABLED : 0);
  ShowItemCheck(menu, 0, state.pageMode == kTwoPages || state.fitType == 1);
  ShowItemCheck(menu, 1, state.pageMode == kOnePage && state.fitType == 2);
}

void ApplyBackgroundMenuState(CBkMenu* menu, const ToolbarMenuState& state) {
  if (!menu) return;
  for (int i = 0; i < 5; ++i) ShowItemCheck(menu, i, state.readingColour == i + 1);
}

void FillZoomMenu(CBkMenu* menu, const ToolbarMenuState& state) {
  CBkMenuBody* body = menu ? menu->GetBody() : nullptr;
  if (!body) return;
  Glint::IXmlElement* pattern = body->Template(0);
  const size_t count = std::min<size_t>(state.zoomList.size(), kItemLastZoom - kItemFirstZoom + 1);
  for (size_t i = 0; pattern && i < count; ++i) {
    CBkMenuItem* item = body->CreateItem(BKMIT_ITEM);
    if (!item) continue;
    if (!item->Load(pattern)) {
      GiveBackControl(item);
      continue;
    }
    item->SetID(kItemFirstZoom + static_cast<int>(i));
    body->AppendChild(item);
    wchar_t text[16];
    std::swprintf(text, 16, L"%d%%", state.zoomList[i]);
    if (CBkWnd* label = item->GetChildAt(0)) label->SetText(text);
  }
  CZoomItemsFirst order(body);
  body->SortChildren(&order);
  // The checks go on once the items have their places (the sort lays the body out again).
  bool exact = state.zoom == 100;
  for (size_t i = 0; i < count; ++i) {
    const bool checked = state.zoom == state.zoomList[i];
    if (checked && state.zoomList[i] != state.fitZoom) exact = true;
    ShowCheck(CBkMenu::GetItemChildAt(menu, static_cast<int>(i), kCheckChild), checked);
  }
  const int items = body->GetChildCount();
  auto closing = [&](int fromEnd) -> IBkWnd* {
    CBkWnd* item = items - fromEnd >= 0 ? body->GetChildAt(items - fromEnd) : nullptr;
    return item ? item->GetChild(kCheckChild) : nullptr;
  };
  ShowCheck(closing(2), state.zoom == 100);
  ShowCheck(closing(3), state.fitType == 2 && !exact);
  ShowCheck(closing(1), state.fitType == 1 && !exact);
}

bool IsMenuItemChecked(CBkMenu* menu, int itemId) {
  CBkMenuItem* item = menu ? CBkMenu::FindMenuItem(menu, itemId, 0) : nullptr;
  CBkWnd* check = item ? item->GetChildAt(kCheckChild) : nullptr;
  // Its own flag: a menu that is not shown hides every item with it.
  return check && check->IsVisibleEx(FALSE);
}

CBkMenu* MainCommands::PopToolbarMenu(int menuId, const wchar_t* layout, int anchorId,
                                      int offsetX,
                                      void (*apply)(CBkMenu*, const ToolbarMenuState&)) {
  ICommandDocument* doc = m_host->CurrentDocument();
  CBkMenu* menu = m_host->ToolbarMenu(menuId);
  CBkWnd* anchor = m_host->FindControl(anchorId);
  HWND window = m_host->MainWindow();
  if (!doc || !menu || !anchor || !window) return nullptr;
  ToolbarMenuState state;
  state.pageMode = doc->PageMode();
  state.fitType = doc->FitType();
  state.readingColour = doc->ReadingColour();
  state.zoom = doc->Zoom();
  state.fitZoom = doc->FitZoom();
  state.zoomList = doc->ZoomList();
  menu->SetNotify(m_host->Notifier());
  if (!menu->CreateFromXml(layout, window)) return nullptr;
  menu->SetNotify(m_host->Notifier());
  apply(menu, state);
  RECT r{};
  anchor->GetRect(&r);
  POINT at{r.left + offsetX, r.bottom};
  ::ClientToScreen(window, &at);
  PlacePopupOnMonitor(at, menu, 1);
  return menu;
}

CBkMenu* MainCommands::ShowFitMenu() {
  return PopToolbarMenu(kMenuZoomFit, L"menu_book_zoomadptive.xml", kToolFit, 0,
                        &ApplyFitMenuState);
}

CBkMenu* MainCommands::ShowBackgroundMenu() {
  return PopToolbarMenu(kMenuBackground, L"menu_book_background.xml", kMainBackgroundButton, 0,
                        &ApplyBackgroundMenuState);
}

CBkMenu* MainCommands::ShowZoomMenu() {
  return PopToolbarMenu(kMenuZoomScale, L"menu_book_zoomscale.xml", kMainZoomEdit, -7,
                        &FillZoomMenu);
}
