/*
 * Puts the theme's navigation page into a real dialog and connects it to a holder over the frame
 * double, so tests can drive it with window messages. The constructor needs the copied theme
 * first, then the control layer, then the dialog, and stops at the first step that fails. Bookmark
 * changes in the frame come back through a callback that reloads the holder's list.
 */
#include "NavgtPanelHost.h"

#include "WindowShot.h"
#include "ctl/BkEditList.h"
#include "ctl/ControlLayer.h"
#include "glint/Theme.h"
#include "kit/Handles.h"

namespace navtest {

namespace {

// Copies the tree recursively and overwrites files already there. If nothing is found under the
// source, the target folder is still made and stays empty.
void CopyFolder(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW data{};
  kit::CFindHandle find(::FindFirstFileW((from + L"\\*").c_str(), &data));
  if (!find) return;
  do {
    const std::wstring name = data.cFileName;
    // Following these two entries would make the recursion run without end.
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CopyFolder(from + L"\\" + name, to + L"\\" + name);
    } else {
      ::CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    }
  } while (::FindNextFileW(find.Get(), &data));
}

// The tab page inside a dialog frame, sized as the panel shows beside a document.
const char kHost[] = R"(<?xml version="1.0" encoding="utf-8"?>
<div class="dialog.frame" width="300" height="520" title="navigation">
  <file pos="1,1,-1,-1" src="book_page.xml"/>
</div>)";

}  // namespace

const std::wstring& ThemesCopy() {
  // Static, so the copy outlives every host that loads from it; the empty path below marks the
  // first call.
  static glinttest::TempFolder folder;
  static std::wstring themes;
  if (themes.empty()) {
    const std::wstring tests = testshot::TestsFolderFile(L"");
    const std::wstring program =
        tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
    themes = folder.Path() + L"\\themes";
    CopyFolder(program + L"\\themes", themes);
    folder.Write(L"themes\\default\\navgt_host.xml", kHost);
  }
  return themes;
}

void Pump(int ms) {
  const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // The signed difference stays right when the tick counter wraps: an end of 5 seen from
    // 0xFFFFFFFB leaves 10 ms. With ms 0 the queue is drained once.
    if (ms > 0) ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

PanelHost::PanelHost(bool withHolder) {
  const std::wstring& themes = ThemesCopy();
  Glint::LoadGlintTheme(themes, L"default");
  // An early return leaves window or container null, which Ready() reports.
  if (StartControlLayer(themes + L"\\default") != 1) return;
  window = dialog.CreateFromXml(L"navgt_host.xml", nullptr);
  if (!window) return;
  if (CBkWnd* strip = Find(10110)) strip->SetVisible(FALSE, TRUE);
  container = Find(10100);
  if (!container) return;
  container->SetVisible(TRUE, TRUE);
  if (withHolder) Remake();
}

PanelHost::~PanelHost() {
  // The holder goes while its controls still exist. A test may have destroyed the window itself,
  // hence the check on the next line.
  holder.reset();
  if (window && ::IsWindow(window)) ::DestroyWindow(window);
  ShutdownControlLayer();
}

void PanelHost::Remake() {
  // Released before the new one is made, so two holders are never attached to the container
  // together.
  holder.reset();
  holder.reset(new BookNavgtBiz());
  holder->AttachFrame(nullptr, static_cast<IZQFrame*>(&frame));
  holder->GetUI()->Attach(container);
  frame.onBookmarksChanged = [this] {
    // A test may drop the holder and still change bookmarks, so it can be empty here.
    if (holder) holder->LoadBookmarks(1);
  };
}

RECT PanelHost::RectOf(int id) {
  RECT r{};
  if (CBkWnd* c = Find(id)) c->GetRect(&r);
  return r;
}

std::vector<std::wstring> PanelHost::Rows() {
  std::vector<std::wstring> rows;
  CBkEditList* list = holder->GetUI()->BookmarkList();
  const int count = list ? list->GetRowCount() : 0;
  for (int i = 0; i < count; ++i) {
    const wchar_t* text = list->GetItemText(i, 0, 0);
    rows.push_back(text ? text : L"");
  }
  return rows;
}

POINT PanelHost::ToScreen(POINT client) {
  ::ClientToScreen(window, &client);
  return client;
}

}  // namespace navtest
