#pragma once
// A shown host that reflects its child windows' commands and colour requests as the toolkit's
// host windows do, and loads one hosted control at a time from layout text.
#include <windows.h>

#include <memory>
#include <string>

#include "TestHost.h"
#include "bk/BkWnd.h"
#include "glint/TinyXml.h"
#include "winlayer/MessageMap.h"

namespace hostedtest {

class CReflectingHost : public bktest::CTestHost {
 public:
  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                            DWORD mapId) override {
    if (mapId == 0 && (msg == WM_COMMAND || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC))) {
      BOOL handled = TRUE;
      result = wl::ReflectNotifications(hWnd, msg, wParam, lParam, handled);
      if (handled) return TRUE;
    }
    if (mapId == 0 && msg == WM_CLOSE) ++closes;
    return bktest::CTestHost::ProcessWindowMessage(hWnd, msg, wParam, lParam, result, mapId);
  }
  int closes = 0;
};

// Loads a control of class T from layout text into the host and places it at its "pos".
template <class T>
std::unique_ptr<T> LoadInto(HWND host, INotify* owner, const char* xml) {
  Glint::TinyXml doc;
  if (!doc.Parse(xml)) return nullptr;
  auto control = std::make_unique<T>();
  control->SetHostHwnd(host);
  control->SetNotify(owner);
  if (!control->Load(doc.RootElement())) return nullptr;
  RECT r = control->Rect();
  WINDOWPOS pos{nullptr, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, 0};
  control->Move(&pos);
  return control;
}

inline std::wstring TextOf(HWND w) {
  wchar_t buffer[256] = {};
  ::GetWindowTextW(w, buffer, 256);
  return buffer;
}

// Holds the thread's key state with these keys down for a scope (GetKeyState reads it).
class CHeldKeys {
 public:
  explicit CHeldKeys(std::initializer_list<BYTE> keys) {
    ::GetKeyboardState(m_saved);
    BYTE state[256];
    std::copy(m_saved, m_saved + 256, state);
    for (BYTE k : keys) state[k] = 0x80;
    ::SetKeyboardState(state);
  }
  ~CHeldKeys() { ::SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256];
};

}  // namespace hostedtest
