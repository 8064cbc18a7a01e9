// "gif": an animated image of the png pool with its frame count and delays.
#include <cstring>
#include <memory>

#include "ctl/BkPngPool.h"
#include "ctl/ImageSkins.h"
#include "ctl/SkinAttributes.h"
#include "ctl/SkinDrawing.h"
#include "glint/Utils.h"

namespace {
// Shows an animated image looked up by name in the png pool, one frame at a time. OnLoaded reads
// the frame count and delays, so it has to run after "src" is set and before SelectFrame, which
// refuses any frame while the count is 0. Draw paints whichever frame is active in the image. The
// image is looked up again for each use, so no pointer to it is kept here.
constexpr PROPID kFrameDelay = 0x5100;
}

BOOL CBkGifSkin::IsClass(const char* tag) { return IsAttributeName("gif", tag); }

HRESULT CBkGifSkin::SetAttribute(const char* name, const char* value, int) {
  if (IsAttributeName("src", name)) {
    // A null value becomes an empty name, for which GetImage returns null.
    m_src = Glint::Utf8ToWide(value ? value : "");
    return S_OK;
  }
  if (TakeSkinInt("frame-first", name, value, &m_frameFirst) ||
      TakeSkinInt("frame-repeat", name, value, &m_frameRepeat))
    return S_OK;
  if (IsAttributeName("drawmode", name)) {
    // Has to come before the comparisons, since strcmp can't take a null pointer.
    if (!value) return E_FAIL;
    if (!std::strcmp(value, "once")) m_drawMode = kOnce;
    else if (!std::strcmp(value, "repeat")) m_drawMode = kRepeat;
    else if (!std::strcmp(value, "repeat-frame")) m_drawMode = kRepeatFrame;
    else return E_FAIL;
    return S_OK;
  }
  return E_FAIL;
}

Gdiplus::Image* CBkGifSkin::GetImage() const {
  if (m_src.empty()) return nullptr;
  return BkPngPool::Instance().GetPngPoolImage(m_src);
}

// Clears the old results first, so an early return leaves no count or delays from an earlier
// image.
void CBkGifSkin::OnLoaded() {
  m_frameCount = 0;
  m_delays.clear();
  Gdiplus::Image* image = GetImage();
  if (ImageWidth(image) <= 0) return;
  UINT dimensions = image->GetFrameDimensionsCount();
  if (dimensions == 0) return;
  std::unique_ptr<GUID[]> ids(new GUID[dimensions]);
  if (image->GetFrameDimensionsList(ids.get(), dimensions) != Gdiplus::Ok) return;
  // The first dimension listed is used for counting and for selecting frames, so both refer to the
  // same sequence.
  m_dimension = ids[0];
  m_frameCount = image->GetFrameCount(&m_dimension);
  // The size covers the item's header and the data behind it, so one buffer holds both.
  UINT size = image->GetPropertyItemSize(kFrameDelay);
  if (size < sizeof(Gdiplus::PropertyItem)) return;  // a GIF without delays keeps none
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.get());
  if (image->GetPropertyItem(kFrameDelay, size, item) != Gdiplus::Ok || !item->value) return;
  // Never read past the property's own bytes, whatever the frame count says.
  UINT available = item->length / 4;
  // Each delay takes 4 bytes. With 40 bytes and 12 frames, 10 delays are kept, so m_delays may be
  // shorter than the frame count and needs its own bounds check.
  UINT count = available < m_frameCount ? available : m_frameCount;
  const unsigned char* bytes = static_cast<const unsigned char*>(item->value);
  unsigned char* end = buffer.get() + size;
  // The value pointer should lead into the same buffer; anything reaching outside it is dropped
  // before copying.
  if (bytes < buffer.get() || bytes + count * 4 > end) return;
  m_delays.resize(count);
  for (UINT i = 0; i < count; ++i) std::memcpy(&m_delays[i], bytes + i * 4, 4);
}

void CBkGifSkin::OnRelease() {
  m_delays.clear();
  m_frameCount = 0;
}

// The selection is stored in the image, not in this skin, so Draw needs no frame number.
bool CBkGifSkin::SelectFrame(UINT frame) {
  Gdiplus::Image* image = GetImage();
  if (ImageWidth(image) <= 0 || frame >= m_frameCount) return false;
  return image->SelectActiveFrame(&m_dimension, frame) == Gdiplus::Ok;
}

// Drawn at natural size from the upper left corner; the right and bottom edges are ignored.
void CBkGifSkin::Draw(HDC dc, int left, int top, int, int, uint32_t) {
  if (!dc || !SkinRectUsable(left, top, 0, 0)) return;
  Gdiplus::Image* image = GetImage();
  if (ImageWidth(image) <= 0) return;
  Gdiplus::Graphics g(dc);
  DrawImageNatural(image, &g, left, top);
}

void CBkGifSkin::GetSize(SIZE* out) {
  if (!out) return;
  Gdiplus::Image* image = GetImage();
  *out = SIZE{ImageWidth(image), ImageHeight(image)};
}
