#pragma once
// "text": a caption drawn with GDI+ in the style's font, colour and textmode; the base of the
// button, check box, radio and link. Its size may follow the caption, and its tool tip may be
// limited to the times the caption does not fit.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bk/BkWnd.h"

class CCaptionRaster;
class CCaptionMeasure;
namespace Gdiplus {
class Font;
class Graphics;
}
namespace kit {
class CClientDC;
}

class CBkText : public CBkWnd {
 public:
  CBkText();
  CBkText(const CBkText& other);
  ~CBkText() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("text", tag); }
  const char* GetClass() override { return "text"; }
  // The core's load, then the element's text (UTF-8) as caption with its string placeholders
  // replaced; 1 whatever the base answered.
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnRButtonUp(UINT flags, int x, int y, int real) override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  int ShouldShowToolTip() override;
  BOOL HasToolTip() override;
  virtual void SetTextColor(COLORREF color);
  virtual void SetTextOption(int option);

  IBkWnd* Clone() override;
  void SetText(const wchar_t* text) override;
  const wchar_t* GetText() override { return m_caption.c_str(); }

  // The caption's extent at the control's top-left corner (unbounded, trailing blanks
  // counted); 0 when GDI+ could not measure (out is then the empty box at the corner).
  int MeasureText(RECT* out);
  // The same with the device context and GDI+ surface of a measure that many captions share.
  int MeasureText(RECT* out, CCaptionMeasure& measure);
  // The width of the widest caption's extent, as the widest MeasureText gives it; captions of
  // one font and format are measured together, a few at a time as the lines of one text (a
  // long tree's rows take an eighth of the GDI+ calls). 0 for none.
  static int MeasureWidest(const std::vector<CBkText*>& captions, CCaptionMeasure& measure);

  // Keeps the drawn caption as a picture and blends it in again while its text, font, format,
  // size and colour stay, until the control is hidden (lists and trees repaint many captions
  // at every step). Off by default; Reset turns it off.
  void SetCachedCaption(bool cached);
  bool IsCaptionCached() const { return m_cachedCaption; }
  void OnShowChanged(BOOL visible) override;

  const std::wstring& Caption() const { return m_caption; }
  int GetTextOption() const { return m_textOption; }
  int GetTooltipWhenOver() const { return m_tooltipWhenOver; }

  // Where captions find their "%str" placeholders' texts (the toolkit string table unless a
  // test says otherwise); the previous lookup is returned.
  typedef std::function<std::wstring(int)> StringLookup;
  static StringLookup SetStringLookup(StringLookup lookup);

 protected:
  // Draws the caption into the rectangle less the margins (the paint of every text class).
  void DrawCaption(HDC dc);
  // Sends {code, x, y, this, data, 0} to the owner when there is one.
  void Tell(UINT code, int x, int y, intptr_t data = 0);

  std::wstring m_caption;
  int m_textOption = 0;
  int m_tooltipWhenOver = 0;

 private:
  void DrawCaptionText(HDC dc, const RECT& layout, Gdiplus::Font* font, COLORREF color);

  bool m_cachedCaption = false;
  std::unique_ptr<CCaptionRaster> m_raster;
};

// One device context and GDI+ surface for measuring many captions of one host window (a long
// tree measures all its rows at once); a caption of another host is measured on its own.
class CCaptionMeasure {
 public:
  CCaptionMeasure();
  ~CCaptionMeasure();
  CCaptionMeasure(const CCaptionMeasure&) = delete;
  CCaptionMeasure& operator=(const CCaptionMeasure&) = delete;

 private:
  friend class CBkText;
  // The surface for captions of that host (the screen's for none); null when none can be had
  // or the measure already serves another host.
  Gdiplus::Graphics* SurfaceFor(HWND host);

  bool m_started = false;
  HWND m_host = nullptr;
  std::unique_ptr<kit::CClientDC> m_dc;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
};
