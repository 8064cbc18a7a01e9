#pragma once
// What the scroll controls' tests share: an owner that records and may answer.
#include <functional>
#include <vector>

#include "bk/BkTypes.h"

namespace scrolltest {

class CAnsweringOwner : public INotify {
 public:
  int OnNotify(const BkNotifyRecord* record) override {
    BkNotifyRecord copy = *record;
    int result = answer ? answer(&copy) : 1;
    // The asking codes read the answer back from the record.
    const_cast<BkNotifyRecord*>(record)->data = copy.data;
    records.push_back(*record);
    return result;
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const BkNotifyRecord& r : records) codes.push_back(r.code);
    return codes;
  }
  std::vector<BkNotifyRecord> records;
  std::function<int(BkNotifyRecord*)> answer;
};

}  // namespace scrolltest

#include <string>

#include "Doubles.h"
#include "TestHost.h"
#include "winlayer/MessageMap.h"
#include "bk/BkPanel.h"

namespace scrolltest {

// An edit that keeps its text.
class CFakeEdit : public CBkWnd {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("edit", tag); }
  const char* GetClass() override { return "edit"; }
  ~CFakeEdit() override { DropWindow(); }
  void SetText(const wchar_t* text) override { m_text = text ? text : L""; }
  const wchar_t* GetText() override { return m_window ? nullptr : m_text.c_str(); }
  HWND GetRealHwnd() override { return m_window; }
  void Reset() override {
    DropWindow();
    CBkWnd::Reset();
    m_text.clear();
  }
  // From now on the text lives in a native edit window, as a hosted edit keeps it.
  HWND UseWindow() {
    if (!m_window)
      m_window = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 60, 20, nullptr, nullptr,
                                   nullptr, nullptr);
    return m_window;
  }
  std::wstring m_text;

 private:
  void DropWindow() {
    if (m_window) ::DestroyWindow(m_window);
    m_window = nullptr;
  }
  HWND m_window = nullptr;
};

// An image button that keeps its skin name.
class CFakeImageButton : public CBkDiv {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("imgbtn", tag); }
  const char* GetClass() override { return "imgbtn"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override {
    HRESULT base = CBkDiv::SetAttribute(name, value, loading);
    if (base >= 0) return base;
    if (!IsAttributeName("skin", name)) return E_FAIL;
    skin = value ? value : "";
    return 1;
  }
  void Reset() override {
    CBkDiv::Reset();
    skin.clear();
  }
  std::string skin;
};

// The test host routing the mouse to its root as the toolkit's host dialog does: the capture
// at a left press, the release to the root, then the capture ends.
class CRoutingHost : public bktest::CTestHost {
 public:
  WL_BEGIN_MSG_MAP(CRoutingHost)
  WL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMove)
  WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnDown)
  WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnUp)
  WL_CHAIN_MSG_MAP(bktest::CTestHost)
  WL_END_MSG_MAP()

  CBkWnd* root = nullptr;

 private:
  LRESULT OnMove(UINT, WPARAM w, LPARAM l, BOOL&) {
    if (root) root->OnMouseMove(static_cast<UINT>(w), X(l), Y(l));
    return 0;
  }
  LRESULT OnDown(UINT, WPARAM w, LPARAM l, BOOL&) {
    ::SetCapture(m_hWnd);
    if (root) root->OnLButtonDown(static_cast<UINT>(w), X(l), Y(l));
    return 0;
  }
  LRESULT OnUp(UINT, WPARAM w, LPARAM l, BOOL&) {
    if (root) root->OnLButtonUp(static_cast<UINT>(w), X(l), Y(l), 1);
    ::ReleaseCapture();
    return 0;
  }
  static int X(LPARAM l) { return static_cast<short>(LOWORD(l)); }
  static int Y(LPARAM l) { return static_cast<short>(HIWORD(l)); }
};

// Pumps until done or the time is up; false when it is up.
bool PumpUntil(const std::function<bool()>& done, DWORD ms);
// A real left-button event at the cursor.
void Button(DWORD flags);

// The creators of the scroll controls and the fakes above, once per process.
void RegisterScrollCreators();

// A layout loaded as the host would, given back to its creator at the end.
class CLoaded {
 public:
  explicit CLoaded(const char* xml, HWND host = nullptr);
  ~CLoaded();
  CLoaded(const CLoaded&) = delete;
  CLoaded& operator=(const CLoaded&) = delete;
  CBkWnd* Root() const { return m_root; }
  // Places the root at (0, 0, width, height).
  void Place(int width, int height);

 private:
  CBkWnd* m_root;
};

}  // namespace scrolltest
