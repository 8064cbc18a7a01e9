/*
 * Puts a balloon popup at a point of an owner window and takes it down again. Show measures the
 * text, turns the box into a placement, cuts the window to the outline of body and arrow, and then
 * hooks the owner's window procedure. The placement and a copy of the region are kept because
 * painting works from them. Clicks, owner commands, the timers, a new Show and destruction go
 * through Hide, which destroys the window and unhooks the owner. Text, style, width and arrow
 * position have to be set before Show, since a tip already shown is not measured again.
 */
#include "app/BkTips.h"

#include <algorithm>

#include "app/PointFont.h"

const wchar_t CBkTips::kConflictText[] = L"热键冲突,请设置新的热键";

namespace {

// Holds the CBkTips pointer on the owner window, which is how the static TipOwnerProc finds its
// object.
const wchar_t kTipProp[] = L"TipProp";
// The owner's procedure before ours, kept on the owner so that messages still reach it should
// our record be gone.
const wchar_t kTipPrevProp[] = L"TipPrevProc";
const UINT_PTR kHideTimer = 0;
const UINT_PTR kHoverTimer = 1;
const UINT kHoverPoll = 50;
const UINT kWrapFlags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK;

}  // namespace

void TipArrowTriangle(int position, POINT out[3]) {
  // Rows follow the BkTipArrow values. Each triangle has a base of 10 pixels and a depth of 8,
  // with its top-left extent at the origin.
  static const POINT kShapes[4][3] = {{{0, 0}, {0, 10}, {8, 5}},
                                      {{0, 5}, {8, 0}, {8, 10}},
                                      {{5, 0}, {0, 8}, {10, 8}},
                                      {{0, 0}, {10, 0}, {5, 8}}};
  // An unknown position falls back to the bottom arrow, matching the default case of the switch in
  // ComputeTipGeometry.
  const int shape = position >= 0 && position <= 3 ? position : kTipArrowBottom;
  std::copy(kShapes[shape], kShapes[shape] + 3, out);
}

// Works in three steps: the arrow's extent, the placement for its side, then the triangle moved
// into window coordinates. For a 100 x 30 box, a bottom arrow, align 0 and the point (500, 400),
// the window is 100 x 38 at (500, 362) and the arrow moves by (16, 29), so its tip lands at (21,
// 37) in the window, which is (521, 399) on screen.
BkTipGeometry ComputeTipGeometry(SIZE box, int arrowPosition, int align, bool arrow, POINT at) {
  BkTipGeometry g = {};
  const int w = box.cx;
  const int h = box.cy;
  POINT shape[3];
  TipArrowTriangle(arrowPosition, shape);
  // Both stay 0 without an arrow, so the window is then exactly the box.
  int aw = 0;
  int ah = 0;
  if (arrow) {
    int minX = shape[0].x, maxX = shape[0].x, minY = shape[0].y, maxY = shape[0].y;
    for (const POINT& p : shape) {
      minX = std::min<int>(minX, p.x);
      maxX = std::max<int>(maxX, p.x);
      minY = std::min<int>(minY, p.y);
      maxY = std::max<int>(maxY, p.y);
    }
    aw = maxX - minX;
    ah = maxY - minY;
  }
  // Align 1 extends the box left of the point, or above it for side arrows, and puts the arrow 16
  // pixels from the far end: in a box 100 wide it starts at 100 - 10 - 16 = 74. Other values act
  // as 0.
  const bool second = align == 1;
  POINT move = {0, 0};
  switch (arrowPosition) {
    case kTipArrowTop:
      g.window = {w, h + ah};
      g.position = {second ? at.x - w : at.x, at.y};
      g.textOffset = {0, ah - 1};
      // The body starts one row above the arrow's base, so that the two regions overlap and join
      // without a seam. The other sides overlap by a pixel in the same way.
      g.body = {0, ah - 1, w, h + 1 + ah - 1};
      move = {second ? w - aw - 16 : 16, 0};
      break;
    case kTipArrowLeft:
      g.window = {w + aw, h};
      g.position = {at.x, second ? at.y - h : at.y};
      g.textOffset = {aw, 0};
      g.body = {aw - 1, 0, w + 1 + aw - 1, h};
      move = {0, second ? h - ah - 16 : 16};
      break;
    case kTipArrowRight:
      g.window = {w + aw, h};
      g.position = {at.x - (w + aw), second ? at.y - h : at.y};
      g.textOffset = {0, 0};
      g.body = {0, 0, w + 1, h};
      move = {w, second ? h - ah - 16 : 16};
      break;
    case kTipArrowBottom:
    default:
      g.window = {w, h + ah};
      g.position = {second ? at.x - w : at.x, at.y - (h + ah)};
      g.textOffset = {0, 0};
      g.body = {0, 0, w, h};
      move = {second ? w - aw - 16 : 16, h - 1};
      break;
  }
  g.hasArrow = arrow;
  for (int i = 0; i < 3; ++i) {
    g.arrow[i] = arrow ? POINT{shape[i].x + move.x, shape[i].y + move.y} : POINT{0, 0};
  }
  return g;
}

CBkTips::CBkTips()
    : m_outerBrush(CreateSolidBrush(RGB(144, 158, 178))),
      m_innerBrush(CreateSolidBrush(RGB(248, 248, 248))) {}

CBkTips::~CBkTips() { Hide(); }

SIZE CBkTips::MeasureBox(HDC dc) const {
  SIZE extent = {0, 0};
  GetTextExtentPoint32W(dc, m_text.c_str(), static_cast<int>(m_text.size()), &extent);
  SIZE text = extent;
  // With a width limit, the height comes from the wrapped layout and the width from the
  // single-line extent capped at the limit. A line of 260 pixels under the default limit of 200
  // gives a box 200 + 2 * 12 = 224 wide.
  if (m_maxWidth > 0) {
    RECT calc = {m_marginX, m_marginY, m_marginX + m_maxWidth, 1000};
    DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &calc, DT_CALCRECT | kWrapFlags);
    text.cy = calc.bottom - calc.top;
    text.cx = std::min<LONG>(extent.cx, m_maxWidth);
  }
  return {text.cx + 2 * m_marginX, text.cy + 2 * m_marginY};
}

void CBkTips::Show(HWND owner, int x, int y) {
  Hide();
  if (!::IsWindow(owner)) return;
  if (!m_font) {
    LOGFONTW font = {};
    // Tenths of a point, so 9 points. The font is made at the first Show and reused afterwards.
    font.lfHeight = 90;
    font.lfCharSet = DEFAULT_CHARSET;
    wcscpy(font.lfFaceName, L"宋体");
    m_font.Reset(CreatePointFont(font));
  }
  HWND focus = ::GetFocus();
  POINT at = {x, y};
  ::ClientToScreen(owner, &at);
  if (!Create(owner, nullptr, L"", WS_POPUP)) return;

  SIZE box;
  {
    kit::CClientDC dc(m_hWnd);
    // Measuring needs the font that Paint selects, or the box would not fit the drawn text.
    kit::CSelect font(dc.Get(), m_font.Get());
    box = MeasureBox(dc.Get());
  }
  m_geometry = ComputeTipGeometry(box, m_arrowPosition, m_align, (m_style & kTipArrowShown) != 0, at);

  const RECT& body = m_geometry.body;
  HRGN region = CreateRoundRectRgn(0, 0, body.right - body.left, body.bottom - body.top, 2, 2);
  OffsetRgn(region, body.left, body.top);
  if (m_geometry.hasArrow) {
    kit::CRegion arrow(CreatePolygonRgn(m_geometry.arrow, 3, WINDING));
    CombineRgn(region, region, arrow.Get(), RGN_OR);
  }
  // After a successful SetWindowRgn the system owns the region handle, so painting needs this
  // separate copy.
  m_region.Reset(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(m_region.Get(), region, nullptr, RGN_COPY);

  ::SetWindowPos(m_hWnd, nullptr, m_geometry.position.x, m_geometry.position.y, m_geometry.window.cx,
                 m_geometry.window.cy, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  if (!::SetWindowRgn(m_hWnd, region, FALSE)) DeleteObject(region);  // the window owns it
  // Shown without activation, so the owner keeps its activation as well as its focus.
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  // Hands the keyboard focus back if creating or showing the popup moved it, so typing in the
  // owner goes on.
  if (focus && ::GetFocus() != focus) ::SetFocus(focus);
  // With the default delay of -1 no timer starts, and the tip stays until something else hides it.
  if (m_delay > 0) ::SetTimer(m_hWnd, kHideTimer, m_delay, nullptr);
  m_owner = owner;
  SubclassOwner();
}

void CBkTips::Hide() {
  if (m_hWnd) {
    ::KillTimer(m_hWnd, kHideTimer);
    ::KillTimer(m_hWnd, kHoverTimer);
    ::DestroyWindow(m_hWnd);
  }
  // Outside the test on purpose: the owner must be unhooked even when the tip's window is already
  // gone.
  RestoreOwner();
}

void CBkTips::SubclassOwner() {
  if (!m_owner || m_ownerProc) return;
  ::SetPropW(m_owner, kTipProp, this);
  // The object's property is set before the switch, so the new procedure can find the tip from its
  // first message on. The previous procedure is known only from this call's result.
  m_ownerProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TipOwnerProc)));
  ::SetPropW(m_owner, kTipPrevProp, reinterpret_cast<HANDLE>(m_ownerProc));
}

void CBkTips::RestoreOwner() {
  if (!m_owner) return;
  if (m_ownerProc && ::IsWindow(m_owner)) {
    ::RemovePropW(m_owner, kTipProp);
    // Someone who subclassed the owner after us keeps its place: ours then only passes
    // messages on through the kept previous procedure.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_owner, GWLP_WNDPROC)) == &TipOwnerProc) {
      ::SetWindowLongPtrW(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownerProc));
      ::RemovePropW(m_owner, kTipPrevProp);
    }
  }
  m_ownerProc = nullptr;
  m_owner = nullptr;
}

LRESULT CALLBACK CBkTips::TipOwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Read before Hide, which may remove this property through RestoreOwner. The local copy still
  // carries the click or command on to the owner's own procedure.
  auto previous = reinterpret_cast<WNDPROC>(::GetPropW(window, kTipPrevProp));
  auto* tip = static_cast<CBkTips*>(::GetPropW(window, kTipProp));
  if (tip && (msg == WM_LBUTTONDOWN || msg == WM_COMMAND)) tip->Hide();
  if (!previous) return ::DefWindowProcW(window, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The owner goes first: put its procedure back so that its last message finds it.
    if (tip) tip->RestoreOwner();
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    ::RemovePropW(window, kTipPrevProp);
    ::RemovePropW(window, kTipProp);
  }
  return ::CallWindowProcW(previous, window, msg, wParam, lParam);
}

// Tests the whole client rectangle, not the region, so the empty strip beside the arrow counts as
// inside. A failed cursor query counts as outside, which lets the timers hide the tip.
bool CBkTips::CursorInside() const {
  POINT cursor;
  if (!m_hWnd || !::GetCursorPos(&cursor)) return false;
  ::ScreenToClient(m_hWnd, &cursor);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  return ::PtInRect(&client, cursor) != 0;
}

// The delay timer fires once. If the cursor is over the tip by then, a 50 ms poll takes over and
// hides the tip at the first tick that finds the cursor outside.
LRESULT CBkTips::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
  if (id == kHideTimer) {
    ::KillTimer(m_hWnd, kHideTimer);
    if (CursorInside()) {
      ::SetTimer(m_hWnd, kHoverTimer, kHoverPoll, nullptr);
    } else {
      Hide();
    }
  } else if (id == kHoverTimer) {
    if (!CursorInside()) Hide();
  } else {
    handled = FALSE;
  }
  return 0;
}

LRESULT CBkTips::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&) {
  Hide();
  return 0;
}

LRESULT CBkTips::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (dc) {
    Paint(dc);
    ::EndPaint(m_hWnd, &ps);
  }
  return 0;
}

// Draws the same picture into a device context supplied by the caller, without BeginPaint.
LRESULT CBkTips::OnPrintClient(UINT, WPARAM dc, LPARAM, BOOL&) {
  if (dc) Paint(reinterpret_cast<HDC>(dc));
  return 0;
}

void CBkTips::Paint(HDC dc) {
  if (m_region) {
    kit::CBrush fill(CreateSolidBrush(m_fillColor));
    FillRgn(dc, m_region.Get(), fill.Get());
  }
  kit::CSelect font(dc, m_font.Get());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT text = {m_marginX, m_marginY, m_marginX + m_maxWidth, 1000};
  // Shifts the text past a top or left arrow, so that it sits in the body.
  OffsetRect(&text, m_geometry.textOffset.x, m_geometry.textOffset.y);
  // The wrap flags must equal those of MeasureBox, or lines would break differently from the
  // measured height. Without a width limit the rectangle has no usable width, so DT_NOCLIP lets
  // the single line run beyond it.
  const UINT flags = m_maxWidth > 0 ? kWrapFlags : DT_SINGLELINE | DT_NOCLIP;
  const int length = static_cast<int>(m_text.size());
  // A white copy one pixel down and right is drawn first, and the coloured text then covers it,
  // leaving a light edge.
  RECT shadow = text;
  OffsetRect(&shadow, 1, 1);
  const COLORREF oldColor = SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, m_text.c_str(), length, &shadow, flags);
  SetTextColor(dc, m_textColor);
  DrawTextW(dc, m_text.c_str(), length, &text, flags);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if ((m_style & kTipOutline) && m_region) {
    // The region shrunk by a pixel: where it and its four one-pixel shifts all overlap.
    kit::CRegion inner(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(inner.Get(), m_region.Get(), nullptr, RGN_COPY);
    const POINT shifts[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const POINT& s : shifts) {
      kit::CRegion moved(CreateRectRgn(0, 0, 0, 0));
      CombineRgn(moved.Get(), m_region.Get(), nullptr, RGN_COPY);
      OffsetRgn(moved.Get(), s.x, s.y);
      CombineRgn(inner.Get(), inner.Get(), moved.Get(), RGN_AND);
    }
    // This light frame follows the shrunken region, so it lies just within the darker frame drawn
    // next along the window's edge.
    FrameRgn(dc, inner.Get(), m_innerBrush.Get(), 1, 1);
    FrameRgn(dc, m_region.Get(), m_outerBrush.Get(), 1, 1);
  }
}
