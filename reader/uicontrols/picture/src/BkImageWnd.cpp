/*
 * Paints one skin into the control's rectangle and, if it is a GIF with at least two frames, steps
 * through it with a control timer. Creation and showing start the animation; hiding, release,
 * reset and destruction stop the timer. Each tick kills the timer, selects the next frame, redraws
 * and sets the timer again. The frame is selected on the skin object, which a cloned control
 * shares, while each control counts its own frame number.
 */
#include "ctl/BkImageWnd.h"

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/ControlTimers.h"
#include "ctl/GifSteps.h"
#include "ctl/ImageSkins.h"

namespace {

// The frame timer's id is the control's address itself.
const UINT kFrameTimer = 0;

// The class name is checked before the static_cast, so a null skin or one of another kind comes
// back as null and callers simply skip the animation.
CBkGifSkin* AsGif(CBkSkinBase* skin) {
  return skin && skin->IsClass("gif") ? static_cast<CBkGifSkin*>(skin) : nullptr;
}

unsigned DelayOf(CBkGifSkin* gif, int frame) {
  const std::vector<UINT>& delays = gif->FrameDelays();
  // An empty table goes in as null, which makes GifFrameDelayMs answer with its default delay.
  return GifFrameDelayMs(delays.empty() ? nullptr : delays.data(),
                         static_cast<unsigned>(delays.size()), frame,
                         static_cast<int>(gif->FrameCount()));
}

bool InFrames(CBkGifSkin* gif, int frame) {
  return frame >= 0 && frame < static_cast<int>(gif->FrameCount());
}

}  // namespace

// The copy starts at the first frame; its animation starts when it is created or shown.
CBkImageWnd::CBkImageWnd(const CBkImageWnd& other)
    : CBkWnd(other), IBkImage(other), m_sub(other.m_sub), m_skin(other.m_skin) {
  if (CBkGifSkin* gif = AsGif(m_skin)) m_frame = gif->FrameFirst();
}

// The timer's callback holds this pointer, so the timer must go before the object does.
CBkImageWnd::~CBkImageWnd() { KillControlTimers(this); }

HRESULT CBkImageWnd::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("skin", name)) {
    m_skin = FindSkin(value);
  } else if (IsAttributeName("sub", name)) {
    m_sub = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

int CBkImageWnd::Release() {
  KillControlTimers(this);
  m_animating = false;
  return CBkWnd::Release();
}

int CBkImageWnd::CalcSize(SIZE* size) {
  int result = CBkWnd::CalcSize(size);
  // The natural size counts only for a position of two values; otherwise the base class's size
  // stands.
  if (size && m_pos.count == 2 && m_skin) {
    SIZE natural{};
    m_skin->GetSize(&natural);
    if (natural.cx) size->cx = natural.cx;
    if (natural.cy) size->cy = natural.cy;
  }
  return result;
}

void CBkImageWnd::PaintContent(HDC dc) {
  if (!m_skin) return;
  m_skin->Draw(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
               static_cast<uint32_t>(m_sub));
}

void CBkImageWnd::OnShowChanged(BOOL visible) {
  CBkWnd::OnShowChanged(visible);
  // The flag alone is not enough: the control must also report itself visible once the base class
  // has handled the change.
  if (visible && IsVisible()) {
    StartAnimation();
  } else {
    StopAnimation();
  }
}

void CBkImageWnd::OnCreated(HWND host) {
  CBkWnd::OnCreated(host);
  StartAnimation();
}

void CBkImageWnd::Reset() {
  KillControlTimers(this);
  m_animating = false;
  CBkWnd::Reset();
  m_sub = -1;
  m_frame = 0;
  m_skin = nullptr;
}

void CBkImageWnd::SetSkin(CBkSkinBase* skin) {
  m_skin = skin;
  Redraw();
}

CBkSkinBase* CBkImageWnd::GetSkin() { return m_skin; }

IBkWnd* CBkImageWnd::Clone() { return new CBkImageWnd(*this); }

void CBkImageWnd::SetSub(int sub) {
  m_sub = sub;
  Redraw();
}

void CBkImageWnd::StartAnimation() {
  // Being created and then shown calls this twice; killing the timer first makes the second call a
  // restart from the first frame.
  KillControlTimer(this, kFrameTimer);
  m_animating = false;
  CBkGifSkin* gif = AsGif(m_skin);
  if (!gif) return;
  m_frame = gif->FrameFirst();
  if (InFrames(gif, m_frame)) gif->SelectFrame(static_cast<UINT>(m_frame));
  // One frame, or a first frame outside the frames, has nothing to step through.
  if (gif->FrameCount() < 2 || !InFrames(gif, m_frame)) return;
  m_animating = SetControlTimer(m_host, this, kFrameTimer, DelayOf(gif, m_frame),
                                [this] { OnFrameTick(); }) != 0;
}

void CBkImageWnd::StopAnimation() {
  KillControlTimer(this, kFrameTimer);
  m_animating = false;
  // The skin goes back to its first frame, so a hidden GIF does not stay on the frame where it
  // stopped.
  CBkGifSkin* gif = AsGif(m_skin);
  if (!gif) return;
  m_frame = gif->FrameFirst();
  if (InFrames(gif, m_frame)) gif->SelectFrame(static_cast<UINT>(m_frame));
}

void CBkImageWnd::OnFrameTick() {
  // The timer is set anew for each frame because every frame can have its own delay.
  KillControlTimer(this, kFrameTimer);
  m_animating = false;
  CBkGifSkin* gif = AsGif(m_skin);
  if (!gif) return;
  int count = static_cast<int>(gif->FrameCount());
  // With three frames and the last one (2) showing, a run that ends gives 3. That lies outside the
  // frames, so frame 2 stays selected and the timer is not set again.
  int next = NextGifFrame(m_frame, count, gif->DrawMode(), gif->FrameRepeat());
  if (InFrames(gif, next)) gif->SelectFrame(static_cast<UINT>(next));
  m_frame = next;
  Redraw();
  // Past the last frame of a "once" animation nothing changes any more: the timer stays off.
  if (!InFrames(gif, next)) return;
  m_animating = SetControlTimer(m_host, this, kFrameTimer, DelayOf(gif, next),
                                [this] { OnFrameTick(); }) != 0;
}
