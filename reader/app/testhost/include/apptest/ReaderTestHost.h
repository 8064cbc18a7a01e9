// What the reader's window tests share: the process started as the reader starts it (GDI+, OLE,
// the toolkit on the installed theme, the thread's message loop, the component base with the
// data library, the text engine and the document frame), settings over a file of the test's
// own, and a stand-in main window: a plain toolkit dialog from the theme's "main.xml" whose
// message filter routes keys and the mouse to the current document's view as the main window
// does, holding the list of open books and one document tab page, and the process-wide aids
// the main window makes (both tips, the full-screen window).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BookList.h"
#include "dialog/BkDialog.h"
#include "winlayer/MessageLoop.h"

class BookBiz;
class BookUI;
class BookTipUI;
class BookMarkTip;
class FullScreenReadUI;
class CBkTabControl;
class CBkWnd;
class CSettingBiz;
class CTestSettings;

namespace apptest {

// The build's program folder ("..\program" beside the tests folder) and the tests folder.
std::wstring ProgramFolder();
std::wstring TestsFolder();

// The process-wide start-up, one object for the test program (ReaderTestMain.cpp makes it
// around RUN_ALL_TESTS). The configuration folder is a temporary folder of the process, removed
// at the end; the program folder is the build's.
class ReaderTestSession {
 public:
  ReaderTestSession();
  ~ReaderTestSession();
  ReaderTestSession(const ReaderTestSession&) = delete;
  ReaderTestSession& operator=(const ReaderTestSession&) = delete;

  static ReaderTestSession* Instance();
  // Empty when everything started; else what did not.
  const std::wstring& Problem() const { return m_problem; }
  const std::wstring& ConfFolder() const { return m_confFolder; }
  // A scratch folder of the process for books and exports (inside the configuration folder).
  std::wstring ScratchFile(const wchar_t* name) const;
  wl::CMsgLoop& Loop() { return m_loop; }

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
  wl::CMsgLoop m_loop;
  std::wstring m_confFolder;
  std::wstring m_problem;
  ULONG_PTR m_gdiplus = 0;
  bool m_ole = false;
};

// Pumps the thread's messages through the loop's message filters (as the reader's loop does).
void Pump();
// Pumps until `done` answers true or the time runs out; the answer of `done` at the end.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000);
void PumpFor(DWORD milliseconds);

// Real input through SendInput, for tests that hold LOCK screen_activation (keys) and
// real_mouse (the pointer): the keys reach the focused window's queue with their modifiers
// in the key state, the pointer moves on the screen.
// Makes the window the foreground window with the keyboard focus; false when it cannot.
bool Activate(HWND window);
// A key pressed and released with the modifiers held around it.
void PressKey(UINT vk, bool ctrl = false, bool shift = false, bool alt = false);
// Characters typed as the keyboard's Unicode packets (any script, no layout needed): each
// reaches the focused window as WM_CHAR.
void TypeText(const wchar_t* text);
void MoveMouse(POINT screen);
enum class Button { Left, Right, Middle };
void MouseButton(Button button, bool down);
void ClickAt(POINT screen, Button button = Button::Left);
// One wheel turn of `delta` (120 a notch; negative towards the user) at the pointer.
void TurnWheel(int delta);

// A generated novel (the project's text generator) written into the scratch folder: UTF-8 with
// a byte order mark, or GBK; about `bytes` long in that encoding. The full path.
enum class BookEncoding { Utf8, Gbk };
std::wstring WriteNovel(const wchar_t* name, unsigned long long bytes, BookEncoding encoding,
                        unsigned seed = 7, std::wstring* text = nullptr);

// The stand-in main window.
class ReaderTestHost : public CBkDialog, public IBookListOwner {
 public:
  ReaderTestHost();
  ~ReaderTestHost() override;

  // The window from "main.xml" at (x, y) of the given size; shown without activation unless
  // `hidden`. Null when the layout does not build.
  HWND Create(int width = 1000, int height = 660, bool hidden = false, int x = 0, int y = 0);
  // Opens a book through the list of open books; on success the one tab of the strip is made
  // from its template, the view is attached to that tab's page and the main tool area 1001,
  // and the book becomes the current one. The book, or null with the open result in *result.
  BookBiz* Open(const std::wstring& path, int* result = nullptr, int entry = 0);
  // Closes the current book through the list and drops its tab.
  bool CloseCurrent();
  // Waits until the current book's first page is laid out and painted into the view.
  bool WaitForFirstPage(DWORD timeoutMs = 20000);

  BookList& List() { return m_list; }
  BookUI* CurrentView();
  CBkTabControl* Strip();
  // The current tab's page (the page panel of book_page.xml) and the main tool area.
  CBkWnd* PagePanel();
  CBkWnd* ToolArea();
  CBkWnd* Control(int id);
  HWND Window() const { return m_hWnd; }
  // The engine's page window inside the view (its first child), null before the open.
  HWND PageWindow();

  // What the dialog shows, its child windows (the view and the engine's pages) pasted in
  // where they lie, top-down 0xRRGGBB.
  struct Picture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const;
  };
  Picture Capture();
  // The view window alone as the engine paints it.
  Picture CaptureView();
  // What the screen shows over the dialog's client area (layered aids and the real stacking
  // included; the window must be shown and on top).
  Picture CaptureScreen();
  static bool Save(const Picture& picture, const wchar_t* name);  // into the tests folder
  // The view window's rectangle in the dialog's client coordinates.
  RECT ViewRect();

  // IBookListOwner
  BookBiz* CurrentBook() override { return m_current; }
  void RunCloseButtonAction() override { ++closeButtonActions; }

  // The main window's routing of keys and the mouse to the current view.
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;

  int closeButtonActions = 0;
  // Keys the view did not take (routed on to the focused window).
  std::vector<UINT> unclaimedKeys;

 private:
  bool MakeTab();
  void DropTab();

  std::unique_ptr<BookTipUI> m_tip;
  std::unique_ptr<BookMarkTip> m_markTip;
  std::unique_ptr<FullScreenReadUI> m_fullScreen;
  BookList m_list;
  BookBiz* m_current = nullptr;
  bool m_leftDown = false;
  bool m_rightDown = false;
};

}  // namespace apptest
