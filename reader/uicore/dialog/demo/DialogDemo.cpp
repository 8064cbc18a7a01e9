// A test program (not a deliverable, run under Xvfb): shows the dialog of the test theme and
// saves its picture, runs a modal dialog of the theme to its end code, and plays each page
// turn of the theme's effect.xml over a page view inside a dialog, saving a picture of each
// turn half-way. Prints what it did; exit code 0 when every step worked.
//   build/wine-run build/tests/bkdialog_demo.exe [output folder]
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestSupport.h"
#include "bk/BkStyle.h"
#include "bk/MemoryDc.h"
#include "ctl/ThemeResources.h"
#include "dialog/BkDialog.h"
#include "effects/EffectObject.h"
#include "effects/EffectRegistry.h"
#include "effects/FrameTimer.h"
#include "glint/Glint.h"
#include "glint/TinyXml.h"
#include "pageview/PageView.h"

namespace {

void Pump(DWORD ms) {
  DWORD until = ::GetTickCount() + ms;
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(1);
  } while (static_cast<int>(until - ::GetTickCount()) > 0);
}

// A 32-bit BMP of a memory DC's pixels.
bool SaveBmp(const MemoryDc& dc, const std::wstring& path) {
  const RECT& r = dc.Rect();
  int w = r.right - r.left, h = r.bottom - r.top;
  if (!dc.Bits() || w <= 0 || h <= 0) return false;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = w;
  info.biHeight = h;  // the DIB's rows as they lie: bottom-up
  info.biPlanes = 1;
  info.biBitCount = 32;
  DWORD bytes = static_cast<DWORD>(w * h * 4);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + bytes;
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(reinterpret_cast<const char*>(dc.Bits()), bytes);
  return out.good();
}

// The dialog as PrintWindow takes it.
bool SavePrint(HWND window, const std::wstring& path) {
  RECT client{};
  ::GetClientRect(window, &client);
  MemoryDc shot;
  shot.Prepare(client, nullptr, false);
  return shot.Dc() && ::PrintWindow(window, shot.Dc(), PW_CLIENTONLY) && SaveBmp(shot, path);
}

// What the window shows on the screen now (a page turn draws there between paints).
bool SaveScreen(HWND window, const std::wstring& path) {
  RECT client{};
  ::GetClientRect(window, &client);
  MemoryDc shot;
  shot.Prepare(client, nullptr, false);
  HDC screen = ::GetDC(window);
  bool ok = shot.Dc() && screen &&
            ::BitBlt(shot.Dc(), 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
  if (screen) ::ReleaseDC(window, screen);
  return ok && SaveBmp(shot, path);
}

// The page view's window stands in the control tree as a control with a real window.
class CPageTarget : public bktest::CTestControl {
 public:
  HWND GetRealHwnd() override { return real; }
  HWND real = nullptr;
};

struct CLoads : pv::IPageViewEvents {
  void OnDocumentComplete(pv::CPageView&, const CWString&) override { ++completed; }
  int completed = 0;
};

bool ShowDialogPicture(const std::wstring& out) {
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"dialog.xml", nullptr);
  if (!w) return false;
  dialog.ShowDialog(TRUE);
  Pump(50);
  bool saved = SavePrint(w, out + L"\\dialog-demo-dialog.bmp");
  std::printf("dialog.xml shown: %d controls, picture %s\n", dialog.GetChildCount(),
              saved ? "saved" : "not saved");
  return saved;
}

CBkDialog* g_modal = nullptr;

void CALLBACK PressEsc(HWND w, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(w, id);
  if (g_modal && g_modal->m_hWnd) ::PostMessageW(g_modal->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
}

bool RunModalToItsEnd() {
  // A dialog whose Esc ends it; the "key" comes from a timer while the modal loop runs.
  struct CEscDialog : CBkDialog {
    CEscDialog() { SetEscEnds(1); }
    int OnShow(BOOL show) override {
      if (show) ::SetTimer(m_hWnd, 1, 200, &PressEsc);
      return 0;
    }
  } dialog;
  g_modal = &dialog;
  int code = dialog.RunModal(L"dialog.xml", nullptr);
  g_modal = nullptr;
  std::printf("modal dialog.xml ended with %d (Esc)\n", code);
  return code == 1;
}

bool PlayPageTurns(const std::wstring& out) {
  const int kW = 902, kH = 597;
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"spread.xml", nullptr);
  if (!w) return false;
  dialog.ShowDialog(TRUE);
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  std::wstring page = std::wstring(dir) + L"dialog-demo-page.htm";
  {
    std::ofstream html(page.c_str());
    html << "<html><body style=\"font-size:18px\">";
    for (int i = 0; i < 30; ++i) html << "A line of the new page of the demonstration spread. ";
    html << "</body></html>";
  }
  RECT r{0, 0, kW, kH};
  pv::CPageView view;
  if (!view.Create(w, &r)) return false;
  CLoads loads;
  view.SetEventSink(&loads);
  view.Navigate(page.c_str());
  for (int i = 0; i < 400 && !loads.completed; ++i) Pump(5);
  auto* target = new CPageTarget;
  target->SetHostHwnd(w);
  target->SetRect(&r);
  target->real = view.GetHostWindow();
  dialog.AppendChild(target);
  // The new page waits hidden, as the reader's does; the turn captures it all the same.
  ::ShowWindow(view.GetHostWindow(), SW_HIDE);
  Pump(50);
  bool all = true;
  for (const char* name : {"fold-next", "fold-previous", "swing-next", "ease-previous"}) {
    CBkEffectObject* e = FindEffect(name);
    if (!e) {
      std::printf("%s: not in effect.xml\n", name);
      all = false;
      continue;
    }
    e->SetAttribute("play-time", "1000000", 1);
    e->Setup(w, 0, 0, 0, kW, kH, 0, 0, 0, 0, target, nullptr, 0);
    e->Start();
    // Frames go through the dialog's own frame message, as the frame timer sends them.
    int frames = 0;
    bool saved = false;
    while (e->GetTarget() && frames < 400) {
      ::SendMessageW(w, MessageEffectFrame, 0, e->GetId());
      ++frames;
      if (frames == 6) {
        std::wstring file = out + L"\\dialog-demo-" + std::wstring(name, name + strlen(name)) + L".bmp";
        saved = SaveScreen(w, file);
      }
    }
    if (e->GetTarget()) e->Stop();
    std::printf("%s: %d frames, picture %s\n", name, frames, saved ? "saved" : "not saved");
    all = all && saved && frames > 1;
  }
  view.Destroy();
  ::DeleteFileW(page.c_str());
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  std::wstring out = glinttest::ProgramFolder();
  if (argc > 1) {
    std::string a = argv[1];
    out.assign(a.begin(), a.end());
  }
  int rc = 0;
  {
    glinttest::GlintSession session;
    std::wstring root = glinttest::GeneratedFolder() + L"\\folder";
    Glint::LoadGlintTheme(root, L"default");
    std::wstring theme = root + L"\\default";
    SetThemeDirectory(theme);
    bktest::RegisterTestCreators();
    Glint::TinyXml xml;
    LoadBkStyleXml(&xml, theme + L"\\bkstyle.xml");
    std::printf("effects loaded: %d\n", EffectXmlLoader(&xml, theme));
    if (!ShowDialogPicture(out)) rc = 3;
    if (!RunModalToItsEnd()) rc = 4;
    if (!PlayPageTurns(out)) rc = 5;
    BkEffect::StopAll();
    BkEffect::Instance().Clear();
    CBkObjectPool::Instance().Clear();
    BkStylePool::Instance().RemoveAll();
  }
  Gdiplus::GdiplusShutdown(token);
  std::printf("%s\n", rc == 0 ? "demo done" : "demo failed");
  return rc;
}
