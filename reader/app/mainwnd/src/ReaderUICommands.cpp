// The main window's commands on the real window: the seams of the command layer
// (MainCommands) over ReaderUI, the list of open books and the current book's view.
#include <windows.h>

#include <shellapi.h>

#include <map>

#include "app/AutoUpdate.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/FullScreenReadUI.h"
#include "app/GlobalSettingDlg.h"
#include "app/MainCommands.h"
#include "app/MoreBookListUI.h"
#include "app/ReaderMessageBox.h"
#include "app/ReaderUI.h"
#include "app/SettingBiz.h"
#include "app/SnapshotWatch.h"
#include "app/VespReport.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "kit/Guard.h"

namespace {

// Null until SetAboutDialogRunner is called; until then ShowAboutDialog does nothing, as it has no
// dialog of its own to fall back on.
AboutDialogRunner s_aboutRunner = nullptr;
WebPageOpener s_webOpener = nullptr;

constexpr int kMainMenuShownUiId = 15;

// The tab the tab menu was opened on, per main window (a window handle is never reused while
// its window lives).
std::map<HWND, int>& TabMenuIndexes() {
  // Built on the first call. An entry stays until SetTabMenuIndex gets a negative index for that
  // window, and until then TabMenuIndex goes on finding it.
  static std::map<HWND, int> indexes;
  return indexes;
}

// A set opener takes over completely, return value included. Otherwise a shell result above 32
// means success and becomes 0, so 42 gives 0, while a smaller one is kept as the error code, so 2
// (file not found) gives 2.
int ShellOpen(HWND owner, const wchar_t* address) {
  if (s_webOpener) return s_webOpener(owner, address);
  auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(owner, nullptr, address, nullptr, nullptr, SW_SHOW));
  return result > 32 ? 0 : static_cast<int>(result);
}

// The current book as the commands see it: the business object and its reading view.
class CBookCommands : public ICommandDocument {
 public:
  // The book is borrowed and must not be null, since most methods use it unchecked;
  // CurrentDocument tests it first. Its view and frame may be missing and are tested where they
  // are needed.
  explicit CBookCommands(BookBiz* book) : m_book(book) {}

  bool IsFullScreen() override { return View() && View()->IsFullScreen(); }
  bool IsPdf() override { return m_book->IsPdf(); }
  bool IsTxt() override { return m_book->IsTxt(); }
  int PageMode() override { return m_book->GetPageMode(); }
  int FitType() override { return m_book->GetFitType(); }
  int ReadingColour() override { return m_book->GetReadingColour(); }
  int Zoom() override {
    int zoom = 0;
    if (IZQFrame* frame = m_book->GetFrame()) frame->GetZoom(&zoom);
    return zoom;
  }
  int FitZoom() override { return m_book->ComputeFitZoom(); }
  std::vector<int> ZoomList() override {
    std::vector<int> zooms;
    m_book->GetZoomList(&zooms);
    return zooms;
  }
  void ShowPrint() override { m_book->ShowPrint(); }
  void EnterFullScreen() override {
    if (IBookView* view = View()) view->EnterFullScreen();
  }
  void ToggleSearch() override {
    if (IBookView* view = View()) view->ToggleSearch();
  }
  // The view, when there is one, turns the page; a book without a view turns its page itself.
  // NextPage follows the same rule.
  void PrevPage() override {
    if (IBookView* view = View())
      view->PrevPage();
    else
      m_book->PrevPage();
  }
  void NextPage() override {
    if (IBookView* view = View())
      view->NextPage();
    else
      m_book->NextPage();
  }
  void TogglePageMode() override { m_book->TogglePageMode(); }
  void SetFitType(int type) override { m_book->SetFitType(type); }
  void SetZoom(int percent) override { m_book->SetZoom(percent); }
  // The two arguments go to different places: the frame gets fitMode, while the book and the
  // view's zoom controls get fitType. The controls are refreshed last, when the book already holds
  // the new type. Without a frame the type is still recorded.
  void FitTo(int fitMode, int fitType) override {
    m_book->SetFitActive(true);
    if (IZQFrame* frame = m_book->GetFrame()) frame->SetFitMode(fitMode);
    m_book->SetFitTypeValue(fitType);
    if (IBookView* view = View()) view->UpdateZoomControls(fitType, false);
  }
  void SaveAsText() override {
    if (IBookView* view = View()) view->ExportText();
  }
  // Returns the page the book is on after the request, which can differ from the one asked for:
  // without a view nothing moves and the old page comes back.
  int GotoPage(int page) override {
    if (IBookView* view = View()) view->GotoPage(page);
    return m_book->GetCurrentPage();
  }
  void ShowFloatBar(bool show) override {
    if (IBookView* view = View()) view->ShowFloatBar(show);
  }

 private:
  // Asked of the book at each use and not kept, so a view that comes or goes between two calls is
  // noticed. May be null.
  IBookView* View() { return m_book->GetView(); }

  BookBiz* m_book;
};

}  // namespace

// The main window as the commands see it.
class CReaderUICommandHost : public IMainCommandHost {
 public:
  // The menus are raw pointers to objects owned by the window's unique_ptr slots, and the window
  // is held by reference, so a host must not outlive either. The callers here make one on the
  // stack for a single command.
  CReaderUICommandHost(ReaderUI& ui, CBkMenu* fit, CBkMenu* background, CBkMenu* zoom)
      : m_ui(ui), m_fitMenu(fit), m_backgroundMenu(background), m_zoomMenu(zoom) {}

  HWND MainWindow() override { return m_ui.m_hWnd; }
  INotify* Notifier() override { return static_cast<INotify*>(&m_ui); }
  CBkWnd* FindControl(int id) override { return m_ui.m_hWnd ? m_ui.Control(id) : nullptr; }
  CBkTabControl* TabStrip() override { return m_ui.GetTabStrip(); }
  // Null when no book is current. Otherwise the wrapper is made anew for the book that is current
  // now and the previous one is destroyed, so a pointer from an earlier call dangles after the
  // next; fetch it again rather than keep it.
  ICommandDocument* CurrentDocument() override {
    BookBiz* book = m_ui.CurrentBook();
    if (!book) return nullptr;
    m_document.reset(new CBookCommands(book));
    return m_document.get();
  }
  CBkMenu* ToolbarMenu(int menuId) override {
    switch (menuId) {
      case kMenuZoomFit: return m_fitMenu;
      case kMenuBackground: return m_backgroundMenu;
      case kMenuZoomScale: return m_zoomMenu;
      default: return nullptr;
    }
  }
  HWND FullScreenWindow() override {
    FullScreenReadUI* full = FullScreenReadUI::Instance();
    return full && full->IsActive() && full->View() && full->m_hWnd ? full->m_hWnd : nullptr;
  }

  void ShowOpenDialog(int entry) override { m_ui.ShowOpenDialog(entry); }
  void OpenMenuRecentEntry(int index, int entry) override {
    m_ui.RecentList().OpenMenuRecentEntry(index, entry);
  }
  void OnCloseButton() override { m_ui.OnCloseButton(); }
  void OnMaximizeButton() override { m_ui.OnMaximizeButton(); }
  void OnMinimizeButton() override { m_ui.OnMinimizeButton(); }
  void ShowMainMenu() override { m_ui.ShowMainMenu(); }
  void OpenTitleMenu(int index) override { m_ui.TitleMenus().OpenTitleMenu(kTitleFile + index); }
  int OnTabChanged(const BkNotifyRecord& record) override { return m_ui.OnTabChanged(&record); }
  int ShowTabMenu() override { return m_ui.ShowTabMenu(); }
  void CloseCurrentTab() override { m_ui.CloseCurrentTab(); }
  // True means the tab is gone; an index outside the strip, a missing book or a refused close
  // gives false. Another tab than the current one is closed in the book list first and then taken
  // off the strip, so a refusal leaves the tab in place.
  bool CloseTab(int index) override {
    CBkTabControl* strip = m_ui.GetTabStrip();
    if (!strip || index < 0 || index >= strip->GetItemCount()) return false;
    if (index == strip->GetCurSel()) {
      // Success is read from the tab count: 3 before and 2 after gives true, still 3 gives false.
      // The strip is fetched again after the close, and a null one counts as not closed.
      int before = strip->GetItemCount();
      m_ui.CloseCurrentTab();
      return m_ui.GetTabStrip() && m_ui.GetTabStrip()->GetItemCount() < before;
    }
    // Another tab than the current one: the current one stays, so documents remain open.
    BookBiz* book = m_ui.BookAt(index);
    BookList* books = BookList::Instance();
    if (!book || !books) return false;
    // Taken while the book is still open; the book pointer is not used once CloseBook has run.
    CWString path = book->GetPath();
    if (!books->CloseBook(path)) return false;
    // Read before RemoveTab, because UpdateDocumentControls takes the count from before the
    // change: closing one of 4 tabs passes 4.
    int count = strip->GetItemCount();
    m_ui.RemoveTab(index, strip);
    m_ui.UpdateDocumentControls(count);
    return true;
  }
  void UpdateDocumentControls(int previousCount) override {
    m_ui.UpdateDocumentControls(previousCount);
  }
  void OpenRecentItem() override { m_ui.RecentList().OpenRecentItem(); }
  void ClearHistory() override { m_ui.RecentList().ClearHistory(); }
  void RemoveRecentItem() override { m_ui.RecentList().RemoveRecentItem(); }
  void ShowMoreDocuments() override { m_ui.ShowMoreDocuments(); }
  void Exit() override { m_ui.Exit(); }
  void ShowAbout() override { m_ui.ShowAboutDialog(); }
  void ShowSettingsDialog(HWND owner) override {
    CGlobalSettingDlg dialog;
    dialog.Run(owner);
  }
  void StartUpdateCheck() override { AutoUpdate::StartUserCheck(); }
  void StartSnapshot() override { SnapshotWatch::Start(m_ui.m_hWnd); }
  int OpenWebAddress(const wchar_t* address) override { return ShellOpen(m_ui.m_hWnd, address); }
  void ShowNoMailClient() override {
    ReaderMessageBox box(L"本地没有邮件客户端，无法进行反馈!\r\n", L"提示", 1, 0);
    box.RunModal(L"messagebox.xml", m_ui.m_hWnd);
  }
  void HideToTray() override { m_ui.HideToTray(); }
  int MainMenuShown() override {
    int shown = 0;
    CSettingBiz* settings = CSettingBiz::Instance();
    if (!settings || !settings->GetInt(kMainMenuShownUiId, &shown)) return 0;
    return shown;
  }
  int HotkeyCommand(UINT virtualKey) override {
    return CSettingBiz::CommandFromKey(static_cast<int>(virtualKey));
  }
  // The address of the window object serves as the timer id. PageTimerProc compares it with the
  // live instance, so the two have to change together.
  UINT_PTR PageTimerId() override { return reinterpret_cast<UINT_PTR>(&m_ui); }
  TIMERPROC PageTimerProc() override { return &ReaderUI::PageTimerProc; }
  // Gives -1 when no tab menu index is recorded for this window; find is used so that the lookup
  // itself adds no entry.
  int TabMenuIndex() override {
    auto found = TabMenuIndexes().find(m_ui.m_hWnd);
    return found == TabMenuIndexes().end() ? -1 : found->second;
  }
  void SetTabMenuIndex(int index) override {
    if (index < 0)
      TabMenuIndexes().erase(m_ui.m_hWnd);
    else
      TabMenuIndexes()[m_ui.m_hWnd] = index;
  }

  int MouseMode() override { return Books() ? Books()->GetMouseMode() : kMouseHand; }
  void SetMouseMode(int mode) override {
    if (Books()) Books()->SetMouseMode(mode);
  }
  void ToggleMouseMode() override { m_ui.ToggleMouseMode(); }
  void RefitCurrent() override {
    if (Books()) Books()->RefitCurrent();
  }
  void ZoomIn() override {
    if (Books()) Books()->ZoomIn();
  }
  void ZoomOut() override {
    if (Books()) Books()->ZoomOut();
  }
  void SetZoom(int percent) override {
    if (Books()) Books()->SetZoom(percent);
  }
  void SetReadingColour(int scheme) override {
    if (Books()) Books()->SetReadingColour(scheme);
  }
  void LeaveFullScreen() override {
    if (Books()) Books()->LeaveFullScreen();
  }
  void ReportClientFunction(const wchar_t* func, const wchar_t* click, bool fullScreen,
                            bool isPdf) override {
    VespReport::Instance().ReportClientFunction(func, click, fullScreen, isPdf);
  }

 private:
  static BookList* Books() { return BookList::Instance(); }

  ReaderUI& m_ui;
  CBkMenu* m_fitMenu;
  CBkMenu* m_backgroundMenu;
  CBkMenu* m_zoomMenu;
  std::unique_ptr<CBookCommands> m_document;
};

void SetAboutDialogRunner(AboutDialogRunner runner) { s_aboutRunner = runner; }
AboutDialogRunner GetAboutDialogRunner() { return s_aboutRunner; }
// Passing null goes back to opening addresses through the shell.
void SetWebPageOpener(WebPageOpener opener) { s_webOpener = opener; }

// Hides the list when target lies outside it. A null target counts as outside, so the list goes
// then too; a list that is missing, has no window or is already hidden is left alone.
void HideMoreBookListOutside(MoreBookListUI* list, HWND target) {
  if (!list || !list->m_hWnd || !::IsWindowVisible(list->m_hWnd)) return;
  // IsChild covers windows at any depth below the list but not the list's own window, hence the
  // separate comparison.
  if (target && (target == list->m_hWnd || ::IsChild(list->m_hWnd, target))) return;
  list->Show(false);
}

namespace {

// The command layer over this window; the three tool-bar menus are the window's own, made at
// their first use.
CReaderUICommandHost HostFor(ReaderUI& ui, std::unique_ptr<CBkMenu>& fit,
                             std::unique_ptr<CBkMenu>& background, std::unique_ptr<CBkMenu>& zoom) {
  // Made once and kept in the window's slots, so the hosts made for later commands point to the
  // same menu objects.
  if (!fit) fit.reset(new CBkMenu());
  if (!background) background.reset(new CBkMenu());
  if (!zoom) zoom.reset(new CBkMenu());
  return CReaderUICommandHost(ui, fit.get(), background.get(), zoom.get());
}

}  // namespace

int ReaderUI::OnNotify(const BkNotifyRecord* record) {
  return kit::Guarded(0, [&] {
    auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
    MainCommands commands(&host);
    return commands.OnNotify(record);
  });
}

// The matched flag tells whether the command table has a row for this control and code, which the
// return value can't: 0 stands both for no row and for a handler's own 0. A null record counts as
// unmatched.
int ReaderUI::OnControlNotify(int id, const BkNotifyRecord* record, bool* matched) {
  const ControlCommandRow* row = record ? FindControlCommand(id, record->code) : nullptr;
  if (matched) *matched = row != nullptr;
  return row ? OnNotify(record) : 0;
}

int ReaderUI::OnMenuCommand(int menuId, int itemId) {
  return kit::Guarded(0, [&] {
    auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
    MainCommands commands(&host);
    return commands.OnMenuCommand(menuId, itemId);
  });
}

int ReaderUI::ExecuteHotkey(UINT virtualKey) {
  return kit::Guarded(0, [&] {
    auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
    MainCommands commands(&host);
    return commands.ExecuteHotkey(virtualKey);
  });
}

int ReaderUI::OnGlobalHotkey(int id) {
  return kit::Guarded(1, [&] {
    auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
    MainCommands commands(&host);
    return commands.OnGlobalHotkey(id);
  });
}

int ReaderUI::OnDropFiles(const BkNotifyRecord* record) {
  if (!record) return 0;
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  return commands.OnDropFiles(*record);
}

void ReaderUI::ShowMoreDocuments() {
  if (!m_hWnd) return;
  CBkWnd* button = Control(kMainMoreDocuments);
  if (!button || !m_tabStrip) return;
  if (!m_moreBookList) m_moreBookList.reset(new MoreBookListUI());
  m_moreBookList->SetOnChosen([this] { GiveKeysToCurrentView(); });
  ShowMoreDocumentsList(m_moreBookList.get(), m_hWnd, button, m_tabStrip);
}

void ReaderUI::GiveKeysToCurrentView() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  // Within this thread, while the list is still the active window: the window and its keys
  // stay the reader's when the list goes.
  ::SetActiveWindow(m_hWnd);
  BookBiz* book = CurrentBook();
  IBookView* view = book ? book->GetView() : nullptr;
  // The view's window takes the keys when it exists and is visible; with no book, no view or a
  // hidden view window they go to the main window.
  HWND target = view ? view->ViewWindow() : nullptr;
  ::SetFocus(target && ::IsWindowVisible(target) ? target : m_hWnd);
}

void ReaderUI::CloseOtherTabs() {
  if (!m_tabStrip) return;
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.CloseOtherTabs(m_tabStrip->GetCurSel());
}

void ReaderUI::GotoTypedPage() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.GotoTypedPage();
}

void ReaderUI::SetTypedZoom() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.SetTypedZoom();
}

void ReaderUI::ShowZoomFitMenu() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.ShowFitMenu();
}

void ReaderUI::ShowBackgroundMenu() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.ShowBackgroundMenu();
}

void ReaderUI::ShowZoomScaleMenu() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.ShowZoomMenu();
}

void ReaderUI::ShowSettingsDialog() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  commands.ShowSettingsDialog();
}

void ReaderUI::ShowAboutDialog() {
  if (s_aboutRunner && m_hWnd) s_aboutRunner(m_hWnd);
}

void ReaderUI::OpenProductPage() { ShellOpen(m_hWnd, ProductPageAddress().c_str()); }
void ReaderUI::OpenHelpPage() { ShellOpen(m_hWnd, HelpPageAddress().c_str()); }
void ReaderUI::OpenForumPage() {
  auto host = HostFor(*this, m_zoomFitMenu, m_backgroundMenu, m_zoomScaleMenu);
  MainCommands commands(&host);
  // No control notification lies behind this call, so the command gets a zero-filled record
  // instead.
  BkNotifyRecord record{};
  commands.Forum(record, 0);
}

// Nothing is reported without a current book or when either text is null. A book without a view is
// reported as not full screen.
void ReaderUI::ReportCommand(const wchar_t* func, const wchar_t* click) {
  BookBiz* book = CurrentBook();
  if (!book || !func || !click) return;
  IBookView* view = book->GetView();
  VespReport::Instance().ReportClientFunction(func, click, view && view->IsFullScreen(),
                                              book->IsPdf());
}

void CALLBACK ReaderUI::PageTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // The id is the window object; a timer left by a window that has gone only stops.
  ReaderUI* ui = Instance();
  // The id is compared as a number and not dereferenced, so a timer left by an earlier window
  // object does not lead to freed memory. Both the object and its window handle have to match
  // before the tick is acted on.
  if (!ui || reinterpret_cast<UINT_PTR>(ui) != id || ui->m_hWnd != window) {
    ::KillTimer(window, id);
    return;
  }
  kit::GuardedRun([&] { ui->GotoTypedPage(); });
}
