// The handlers of the main window's dispatch tables, the typed page and zoom, drops, hot keys
// and the settings dialog's owner.
#include <windows.h>

#include <shlwapi.h>

#include <cwchar>
#include <memory>
#include <utility>

#include "app/MainCommands.h"
#include "app/OpenFilesMessage.h"
#include "ctl/BkEdit.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "bk/Services.h"
#include "kit/Guard.h"

namespace {

// Notifications, menu commands and hot keys come in here, are looked up in the dispatch tables and
// end as calls on the host or on its current document. RunRow is the common road for controls and
// menus: it sends the usage record and keeps the row's click name in m_click while the handler
// runs. Hot keys bypass it and carry no record of their own. The tab menu's target is kept in the
// host between TabMenu and the closing commands, which reset it to -1. Documents can vanish during
// a call, so handlers ask the host for the current one again where that matters.
constexpr UINT kPageTimerMs = 500;
// The only page mode that PageModeRecord reports as PageMode1; other values are reported as
// PageMode0.
constexpr int kTwoPages = 3;
// Must equal the value the tables pass to WebPage, which has its own definition in
// MainCommandTables.cpp. Any other argument opens the product page.
constexpr int kHelpPage = 1;
// The same value as the Windows shell's SE_ERR_NOASSOC: no program is associated with what was to
// be opened.
constexpr int kShellNoAssociation = 31;

// The text an edit shows, empty while it shows its hint.
std::wstring EditText(CBkWnd* control) {
  // An edit that shows its hint counts as empty, so the hint is not read as something the user
  // typed.
  if (auto* edit = dynamic_cast<CBkEdit*>(control))
    if (edit->HintShown()) return std::wstring();
  HWND window = control ? control->GetRealHwnd() : nullptr;
  if (!window) return std::wstring();
  int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  // GetWindowTextLengthW leaves out the terminating null but GetWindowTextW counts it in the
  // buffer size, hence the extra place. For "125" the length is 3 and the buffer 4.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // Cut to what was really copied, since the length asked for beforehand may be larger than the
  // text.
  text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
  return text;
}

// A typed number; 0 for an empty or unreadable text.
int TypedNumber(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

// A menu command is sorted out first, because its sender id is a menu id and its data the chosen
// item. Then comes an exact match in the control table, and last a press on something inside the
// recent list. Whatever fits nowhere is answered with 0.
int MainCommands::OnNotify(const BkNotifyRecord* record) {
  if (!record) return 0;
  int senderId = record->sender ? record->sender->GetID() : 0;
  if (record->code == kCodeMenuCommand) return OnMenuCommand(senderId, static_cast<int>(record->data));
  if (const ControlCommandRow* row = FindControlCommand(senderId, record->code))
    return RunRow(row->run, *record, row->arg, row->func, row->click, row->record);
  // The rows of the recent list report their own presses; no other press opens an entry.
  if (record->code == kCodeButtonDown && IsRecentListSender(record->sender))
    return OpenRecent(*record, 0);
  return 0;
}

// Returns the menu's fixed answer and ignores what the handler returned. A menu unknown to
// MenuCommandAnswer gives 0 and runs nothing.
int MainCommands::OnMenuCommand(int menuId, int item) {
  int answer = MenuCommandAnswer(menuId);
  if (answer < 0) return 0;
  if (const MenuCommandRow* row = FindMenuCommand(menuId, item)) {
    // Handlers take a notification record, so one is made up with the item in data. RecentEntry
    // and ZoomEntry read the item from there.
    BkNotifyRecord record{kCodeMenuCommand, 0, 0, nullptr, item, 0};
    RunRow(row->run, record, row->arg, row->func, row->click, row->record);
  }
  return answer;
}

// Climbs from the sender through its parents, so a press on a control nested in a row counts too.
// The depth limit ends the walk even if the parent chain does not.
bool MainCommands::IsRecentListSender(IBkWnd* sender) {
  for (int depth = 0; sender && depth < CBkPanel::kMaxLayoutDepth; ++depth) {
    if (sender->GetID() == kMainRecentList) return true;
    sender = sender->GetParent();
  }
  return false;
}

// The time of the record matters, because Record reads the document's state when it is called. The
// toolbar's full screen row records before EnterFullScreen, the View title's row after it, so
// their full screen flags can differ.
int MainCommands::RunRow(CommandHandler run, const BkNotifyRecord& record, int arg,
                         const wchar_t* func, const wchar_t* click, CommandRecord when) {
  if (when == kRecordBefore) Record(func, click);
  // The outer click name is put back afterwards, so a handler that causes another command to be
  // dispatched still finds its own name in m_click.
  const wchar_t* outer = m_click;
  m_click = click;
  int answer = (this->*run)(record, arg);
  m_click = outer;
  if (when == kRecordAfter) Record(func, click);
  return answer;
}

// Sends nothing without a current document or when either name is null, which is how rows without
// a function name stay silent.
void MainCommands::Record(const wchar_t* func, const wchar_t* click) {
  ICommandDocument* doc = m_host->CurrentDocument();
  if (!doc || !func || !click) return;
  m_host->ReportClientFunction(func, click, doc->IsFullScreen(), doc->IsPdf());
}

// Must run after the mode has changed, as it names the mode the document is in now: 3 gives
// PageMode1.
void MainCommands::PageModeRecord(const wchar_t* click) {
  ICommandDocument* doc = m_host->CurrentDocument();
  if (!doc) return;
  Record(doc->PageMode() == kTwoPages ? L"PageMode1" : L"PageMode0", click);
}

// ---- controls

int MainCommands::DropFiles(const BkNotifyRecord& record, int) { return OnDropFiles(record); }
int MainCommands::CloseButton(const BkNotifyRecord&, int) {
  m_host->OnCloseButton();
  return 0;
}
int MainCommands::MaximizeButton(const BkNotifyRecord&, int) {
  m_host->OnMaximizeButton();
  return 0;
}
int MainCommands::MinimizeButton(const BkNotifyRecord&, int) {
  m_host->OnMinimizeButton();
  return 0;
}
int MainCommands::MainMenu(const BkNotifyRecord&, int) {
  m_host->ShowMainMenu();
  return 0;
}
int MainCommands::TabChanged(const BkNotifyRecord& record, int) {
  return m_host->OnTabChanged(record);
}

// Starts from the current tab and replaces it with the tab under the pointer if there is one, so a
// click beside the tabs still has a target.
int MainCommands::TabMenu(const BkNotifyRecord&, int) {
  CBkTabControl* strip = m_host->TabStrip();
  if (!strip) return 1;
  // The menu's commands act on the tab under the pointer, which need not be the current one.
  int index = strip->GetCurSel();
  // The menus' cursor source: the menu opens there too, and tests can point it.
  POINT at = GetMenuCursorPos();
  HWND window = m_host->MainWindow();
  // The pointer comes in screen coordinates and is compared with tab rectangles in the main
  // window's client coordinates. If the conversion fails, the current tab stays the target.
  if (window && ::ScreenToClient(window, &at)) {
    for (int i = 0; i < strip->GetItemCount(); ++i) {
      CBkTabItem* tab = strip->GetItem(i);
      RECT r{};
      if (tab && tab->IsVisible()) {
        tab->GetRect(&r);
        if (::PtInRect(&r, at)) {
          index = i;
          break;
        }
      }
    }
  }
  // Set before the menu is shown, because CloseMenuTab and CloseOthers read it once an item is
  // chosen.
  m_host->SetTabMenuIndex(index);
  return m_host->ShowTabMenu();
}

int MainCommands::CloseCurrent(const BkNotifyRecord&, int) {
  m_host->CloseCurrentTab();
  return 0;
}
int MainCommands::CloseTabOfButton(const BkNotifyRecord& record, int) {
  // A tab's close button closes its own tab, which need not be the current one.
  CBkTabControl* strip = m_host->TabStrip();
  IBkWnd* control = record.sender;
  // The sender is the close button, so the walk goes up until it meets the tab that holds it.
  for (int depth = 0; strip && control && depth < CBkPanel::kMaxLayoutDepth; ++depth) {
    if (auto* tab = dynamic_cast<CBkTabItem*>(control)) {
      int index = strip->IndexOfTab(tab);
      if (index >= 0) {
        m_host->CloseTab(index);
        return 0;
      }
      break;
    }
    control = control->GetParent();
  }
  // Reached without a strip, without a tab above the sender, or when that tab is not in this
  // strip.
  m_host->CloseCurrentTab();
  return 0;
}

int MainCommands::MoreDocuments(const BkNotifyRecord&, int) {
  m_host->ShowMoreDocuments();
  return 0;
}
// The entry number tells the host where the dialog was asked for; each table row passes its own.
int MainCommands::OpenDialog(const BkNotifyRecord&, int entry) {
  m_host->ShowOpenDialog(entry);
  return 0;
}
int MainCommands::OpenRecent(const BkNotifyRecord&, int) {
  m_host->OpenRecentItem();
  return 0;
}
int MainCommands::WebPage(const BkNotifyRecord&, int page) {
  m_host->OpenWebAddress((page == kHelpPage ? HelpPageAddress() : ProductPageAddress()).c_str());
  return 0;
}
int MainCommands::UpdateCheck(const BkNotifyRecord&, int) {
  m_host->StartUpdateCheck();
  return 0;
}
int MainCommands::ClearHistory(const BkNotifyRecord&, int) {
  m_host->ClearHistory();
  return 0;
}
int MainCommands::RemoveRecent(const BkNotifyRecord&, int) {
  m_host->RemoveRecentItem();
  return 0;
}
int MainCommands::Print(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->ShowPrint();
  return 0;
}
int MainCommands::MouseMode(const BkNotifyRecord&, int mode) {
  m_host->SetMouseMode(mode);
  return 0;
}
int MainCommands::Refit(const BkNotifyRecord&, int) {
  m_host->RefitCurrent();
  return 0;
}
int MainCommands::FitMenu(const BkNotifyRecord&, int) {
  ShowFitMenu();
  return 0;
}
int MainCommands::FullScreen(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->EnterFullScreen();
  return 0;
}
int MainCommands::Search(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->ToggleSearch();
  return 0;
}
int MainCommands::Snapshot(const BkNotifyRecord&, int) {
  m_host->StartSnapshot();
  return 0;
}
int MainCommands::BackgroundMenu(const BkNotifyRecord&, int) {
  ShowBackgroundMenu();
  return 0;
}
// Sends its own record, since the name depends on the mode after the toggle. m_click holds the
// toolbar's or the View title's click name, depending on the row that led here.
int MainCommands::PageMode(const BkNotifyRecord&, int) {
  ICommandDocument* doc = m_host->CurrentDocument();
  if (!doc) return 0;
  doc->TogglePageMode();
  PageModeRecord(m_click);
  return 0;
}
int MainCommands::PrevPage(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->PrevPage();
  return 0;
}
int MainCommands::NextPage(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->NextPage();
  return 0;
}
int MainCommands::TypedPage(const BkNotifyRecord&, int) {
  GotoTypedPage();
  return 0;
}
int MainCommands::PageTimer(const BkNotifyRecord&, int) {
  StartPageTimer();
  return 0;
}
int MainCommands::ZoomIn(const BkNotifyRecord&, int) {
  m_host->ZoomIn();
  return 0;
}
int MainCommands::ZoomOut(const BkNotifyRecord&, int) {
  m_host->ZoomOut();
  return 0;
}
int MainCommands::ZoomMenu(const BkNotifyRecord&, int) {
  ShowZoomMenu();
  return 0;
}
int MainCommands::TypedZoom(const BkNotifyRecord&, int) {
  SetTypedZoom();
  return 0;
}
int MainCommands::TitleMenu(const BkNotifyRecord&, int index) {
  m_host->OpenTitleMenu(index);
  return 0;
}

// ---- menus

int MainCommands::Settings(const BkNotifyRecord&, int) {
  ShowSettingsDialog();
  return 0;
}
int MainCommands::About(const BkNotifyRecord&, int) {
  m_host->ShowAbout();
  return 0;
}
int MainCommands::Forum(const BkNotifyRecord&, int) {
  // Only a missing program for the address is told; other shell failures are not.
  if (m_host->OpenWebAddress(kForumPage) == kShellNoAssociation) m_host->ShowNoMailClient();
  return 0;
}
int MainCommands::ExitProgram(const BkNotifyRecord&, int) {
  m_host->Exit();
  return 0;
}
int MainCommands::PdfToText(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->SaveAsText();
  return 0;
}
// The host gets a position counted from 0: the item kRecentMenuFirstId + 2 becomes 2.
int MainCommands::RecentEntry(const BkNotifyRecord& record, int entry) {
  m_host->OpenMenuRecentEntry(static_cast<int>(record.data) - kRecentMenuFirstId, entry);
  return 0;
}
int MainCommands::FitType(const BkNotifyRecord&, int type) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->SetFitType(type);
  return 0;
}
int MainCommands::ZoomEntry(const BkNotifyRecord& record, int) {
  ICommandDocument* doc = m_host->CurrentDocument();
  if (!doc) return 0;
  std::vector<int> zooms = doc->ZoomList();
  // An item below the first one would turn into a huge unsigned number, so the one check against
  // the size covers both ends. The menu's id range may also be longer than the document's list.
  size_t index = static_cast<size_t>(record.data - kItemFirstZoom);
  if (index >= zooms.size()) return 0;
  // With zooms 50, 100 and 150, the second item gives 100. If 100 is also the fit zoom, the
  // document is fitted by the same call as in FitWidth instead of getting a fixed zoom.
  if (zooms[index] == doc->FitZoom())
    doc->FitTo(2, 1);
  else
    m_host->SetZoom(zooms[index]);
  return 0;
}
int MainCommands::ActualSize(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->SetZoom(100);
  return 0;
}
int MainCommands::FitPage(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->FitTo(3, 2);
  return 0;
}
int MainCommands::FitWidth(const BkNotifyRecord&, int) {
  if (ICommandDocument* doc = m_host->CurrentDocument()) doc->FitTo(2, 1);
  return 0;
}
int MainCommands::ReadingColour(const BkNotifyRecord&, int scheme) {
  m_host->SetReadingColour(scheme);
  return 0;
}
int MainCommands::CloseMenuTab(const BkNotifyRecord&, int) {
  CBkTabControl* strip = m_host->TabStrip();
  int index = m_host->TabMenuIndex();
  // Forgotten before the close, so a later command cannot act on an index that has since moved to
  // another tab. The index is also checked against the count, as tabs may have gone while the menu
  // was open.
  m_host->SetTabMenuIndex(-1);
  if (strip && index >= 0 && index < strip->GetItemCount())
    m_host->CloseTab(index);
  else
    m_host->CloseCurrentTab();
  return 0;
}
int MainCommands::CloseOthers(const BkNotifyRecord&, int) {
  CBkTabControl* strip = m_host->TabStrip();
  if (!strip) return 0;
  int keep = m_host->TabMenuIndex();
  m_host->SetTabMenuIndex(-1);
  // Without a valid remembered tab the current one is kept.
  if (keep < 0 || keep >= strip->GetItemCount()) keep = strip->GetCurSel();
  CloseOtherTabs(keep);
  return 0;
}
int MainCommands::CloseAll(const BkNotifyRecord&, int) {
  m_host->SetTabMenuIndex(-1);
  KeyCloseAll(0);
  return 0;
}
// The mode is read after the toggle, so the record names the new one: 2 is SelectText, anything
// else SelectHand.
int MainCommands::ToggleMouse(const BkNotifyRecord&, int) {
  m_host->ToggleMouseMode();
  Record(m_host->MouseMode() == 2 ? L"SelectText" : L"SelectHand", m_click);
  return 0;
}

// ---- operations

void MainCommands::CloseOtherTabs(int keep) {
  CBkTabControl* strip = m_host->TabStrip();
  if (!strip || keep < 0 || keep >= strip->GetItemCount()) return;
  int before = strip->GetItemCount();
  // From the end, so that the indexes still to close do not move.
  for (int i = before - 1; i >= 0; --i)
    if (i != keep) m_host->CloseTab(i);
  // Gets the count from before the closing, not the present one.
  m_host->UpdateDocumentControls(before);
}

// SetTimer with the same window and id replaces the running timer, so each change of the text
// starts the wait anew. Typing 125 quickly leads to one jump and not three.
void MainCommands::StartPageTimer() {
  HWND window = m_host->MainWindow();
  if (window) ::SetTimer(window, m_host->PageTimerId(), kPageTimerMs, m_host->PageTimerProc());
}

void MainCommands::KillPageTimer() {
  HWND window = m_host->MainWindow();
  if (window) ::KillTimer(window, m_host->PageTimerId());
}

// The timer is stopped before anything can return early: a Windows timer repeats until killed, and
// after Enter it would turn to the page a second time.
void MainCommands::GotoTypedPage() {
  KillPageTimer();
  CBkWnd* edit = m_host->FindControl(kMainPageEdit);
  ICommandDocument* doc = m_host->CurrentDocument();
  if (!edit || !doc) return;
  int typed = TypedNumber(EditText(edit));
  int reached = doc->GotoPage(typed);
  Record(L"ChoosePage", kClickToolBar);
  // The document may have gone while the page turned: the edit is looked up again.
  edit = m_host->FindControl(kMainPageEdit);
  if (!edit) return;
  // The edit is rewritten only if it does not show the page reached. Typing 900 in a document of
  // 120 pages that stops at its last page puts 120 there.
  if (typed == 0 || reached < typed) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", reached);
    edit->SetText(text);
  }
  HWND window = edit->GetRealHwnd();
  if (!window) return;
  // After an empty or unreadable entry the whole text is selected, so the next typing replaces it;
  // otherwise the caret goes to the end.
  if (typed == 0)
    ::SendMessageW(window, EM_SETSEL, 0, -1);
  else
    ::SendMessageW(window, EM_SETSEL, ::GetWindowTextLengthW(window), ::GetWindowTextLengthW(window));
}

// Relies on the zoom list running from smallest to largest. With a list from 25 to 400, 900
// becomes 400, and an empty field, read as 0, becomes 25.
void MainCommands::SetTypedZoom() {
  CBkWnd* edit = m_host->FindControl(kMainZoomEdit);
  ICommandDocument* doc = m_host->CurrentDocument();
  if (!edit || !doc) return;
  std::vector<int> zooms = doc->ZoomList();
  if (zooms.empty()) return;
  int zoom = TypedNumber(EditText(edit));
  if (zoom < zooms.front()) zoom = zooms.front();
  if (zoom > zooms.back()) zoom = zooms.back();
  m_host->SetZoom(zoom);
  Record(L"Zoom", kClickToolBar);
}

int MainCommands::OnDropFiles(const BkNotifyRecord& record) {
  auto* drag = reinterpret_cast<const BkDragRecord*>(record.data);
  // Drags that began inside the program are left alone, as are records without a file list.
  if (!drag || drag->internalDrag || !drag->files) return 0;
  std::unique_ptr<DroppedPathList> paths(new DroppedPathList());
  for (const std::wstring& path : *drag->files)
    if (!path.empty() && !::PathIsDirectoryW(path.c_str())) paths->push_back(path);
  HWND window = m_host->MainWindow();
  // A drop of folders only opens nothing; the receiver frees the list it gets.
  if (paths->empty() || !window) return 0;
  // Hands the list over; it must not be used here afterwards.
  PostOpenDroppedFiles(window, std::move(paths));
  return 0;
}

void MainCommands::ShowSettingsDialog() {
  ICommandDocument* doc = m_host->CurrentDocument();
  if (doc && doc->IsFullScreen()) {
    HWND owner = m_host->FullScreenWindow();
    // A disabled owner usually means that a modal dialog is already open over it, so no second one
    // is opened.
    if (!owner || !::IsWindow(owner) || !::IsWindowEnabled(owner)) return;
    // The float bar is hidden only while the dialog is up, which is why it is shown again right
    // after the call returns.
    doc->ShowFloatBar(false);
    m_host->ShowSettingsDialog(owner);
    // The document may have been closed meanwhile: asked for again.
    if (ICommandDocument* after = m_host->CurrentDocument()) after->ShowFloatBar(true);
    return;
  }
  HWND owner = m_host->MainWindow();
  if (owner && ::IsWindow(owner) && ::IsWindowEnabled(owner)) m_host->ShowSettingsDialog(owner);
}

// ---- hot keys

int MainCommands::ExecuteHotkey(UINT virtualKey) {
  // 0 means the key has no command. Once a row is found its consumed value is the answer, even if
  // the handler did nothing, as KeyOpen does in full screen.
  int command = m_host->HotkeyCommand(virtualKey);
  if (command == 0) return 0;
  const HotkeyCommandRow* row = FindHotkeyCommand(command);
  if (!row) return 0;
  (this->*row->run)(row->arg);
  return row->consumed;
}

int MainCommands::KeyOpen(int) {
  ICommandDocument* doc = m_host->CurrentDocument();
  if (doc && !doc->IsFullScreen()) m_host->ShowOpenDialog(9);
  return 0;
}
int MainCommands::KeySettings(int) {
  ShowSettingsDialog();
  return 0;
}
int MainCommands::KeyNothing(int) { return 0; }
int MainCommands::KeyClose(int) {
  m_host->OnCloseButton();
  return 0;
}
int MainCommands::KeyCloseTab(int) {
  m_host->CloseCurrentTab();
  return 0;
}
int MainCommands::KeyNextTab(int) {
  CBkTabControl* strip = m_host->TabStrip();
  // With one tab there is nothing to switch to, and with none the remainder below would divide by
  // zero.
  if (!strip || strip->GetItemCount() <= 1) return 0;
  // Wraps round at the end: with three tabs and the last one current, (2 + 1) % 3 gives 0.
  strip->SetCurSel((strip->GetCurSel() + 1) % strip->GetItemCount());
  return 0;
}
int MainCommands::KeyCloseAll(int) {
  CBkTabControl* strip = m_host->TabStrip();
  // Stops when a close takes no tab away, so a tab that cannot close never spins the loop.
  while (strip && strip->GetItemCount() > 0) {
    int before = strip->GetItemCount();
    m_host->CloseCurrentTab();
    // Asked for again after each close, since the strip may be gone by then.
    strip = m_host->TabStrip();
    if (!strip || strip->GetItemCount() >= before) break;
  }
  return 0;
}
// Does nothing while the host's MainMenuShown returns 0.
int MainCommands::KeyTitleMenu(int index) {
  if (m_host->MainMenuShown() != 0) m_host->OpenTitleMenu(index);
  return 0;
}

// Answers 1 for every id, also for one it does not act on.
int MainCommands::OnGlobalHotkey(int id) {
  if (id == kHotkeySnapshot) {
    m_host->StartSnapshot();
    Record(L"Snapshot", kClickShortCut);
  } else if (id == kHotkeyBossKey) {
    // The boss key: nothing of the reader stays on the screen.
    ICommandDocument* doc = m_host->CurrentDocument();
    // Full screen is left before hiding. The full screen window is checked as well, because it may
    // exist when the current document does not report full screen.
    if ((doc && doc->IsFullScreen()) || m_host->FullScreenWindow()) m_host->LeaveFullScreen();
    m_host->HideToTray();
  }
  return 1;
}
