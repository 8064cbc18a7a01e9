#pragma once
// Shared helpers of the page view tests: temporary folders, template paths, a view loaded
// with a page inside a window of its own, message pumping, pixel reading.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PageText.h"
#include "kit/Gdi.h"
#include "pageview/PageView.h"

namespace pvtest {

// A folder of its own under the temp folder (process id and a counter), removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::wstring& Path() const { return m_path; }
  // Writes text as UTF-8; returns the full path.
  std::wstring Write(const wchar_t* name, const std::wstring& text) const;

 private:
  std::wstring m_path;
};

// The folder holding the engine's templates in the program folder of this build.
std::wstring TemplateFolder();

// Runs the thread's messages until done() holds or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpPending();

// A page view in a top-level window of its own (hidden unless shown).
class ViewWindow : public pv::IPageViewEvents {
 public:
  ViewWindow(int width, int height, bool shown = false);
  ~ViewWindow();
  // Navigates and waits for the document; false when it did not complete.
  bool Load(const std::wstring& path);
  bool LoadHtml(const std::wstring& html);  // through a temporary file

  pv::CPageView& View() { return m_view; }
  pv::CDocument& Doc() { return *m_view.GetDocument(); }
  HWND Frame() const { return m_frame; }
  HWND DocWindow() const { return m_view.GetDocumentWindow(); }
  pv::ElementPtr Id(const wchar_t* id) { return Doc().GetElementById(id); }

  int completed = 0;
  std::wstring completedUrl;
  std::function<void(const wchar_t* what, const pv::CDomEvent&)> onEvent;
  bool allowSelect = false;

  void OnDocumentComplete(pv::CPageView&, const CWString& url) override;
  void OnKeyDown(const pv::CDomEvent& e) override { Fire(L"keydown", e); }
  void OnKeyUp(const pv::CDomEvent& e) override { Fire(L"keyup", e); }
  void OnMouseDown(const pv::CDomEvent& e) override { Fire(L"mousedown", e); }
  void OnMouseUp(const pv::CDomEvent& e) override { Fire(L"mouseup", e); }
  void OnMouseMove(const pv::CDomEvent& e) override { Fire(L"mousemove", e); }
  bool OnSelectStart(const pv::CDomEvent& e) override {
    Fire(L"selectstart", e);
    return allowSelect;
  }
  bool OnDblClick(const pv::CDomEvent& e) override {
    Fire(L"dblclick", e);
    return true;
  }
  HRESULT ShowContextMenu(POINT pt) override;

 private:
  void Fire(const wchar_t* what, const pv::CDomEvent& e) {
    if (onEvent) onEvent(what, e);
  }
  HWND m_frame = nullptr;
  pv::CPageView m_view;
  TempDir m_temp;
};

// A 32-bit top-down DIB section with its DC, for reading pixels back.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
  ~Canvas();
  HDC Dc() const { return m_dc.Get(); }
  COLORREF Pixel(int x, int y) const;
  // Pixels in the rectangle that differ from colour (by more than a little).
  int CountNot(const RECT& r, COLORREF colour) const;
  int Width() const { return m_w; }
  int Height() const { return m_h; }
  bool SaveBmp(const std::wstring& path) const;

 private:
  int m_w, m_h;
  kit::CMemoryDC m_dc;
  kit::CBitmap m_bmp;
  std::unique_ptr<kit::CSelect> m_select;
  DWORD* m_bits = nullptr;
};

using pvdemo::SplitLines;
using pvdemo::SampleText;

// States a text font size on an element as the engine's views do: the size and the line
// height of the engine's rule (TextLineRule.h). The page view knows no rule of its own.
void StateTextFont(pv::CStyle& style, int fontSize);
// The height of a line whose style says "normal": the font's cell and external leading.
int NormalLineHeight(const wchar_t* face, int fontSize);

std::wstring W(const CWString& s);

}  // namespace pvtest
