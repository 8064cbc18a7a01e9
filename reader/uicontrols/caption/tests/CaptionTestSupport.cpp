/*
 * Supplies what the caption tests draw with and measure. A layout string is parsed, its root tag
 * picks a control from the object pool, and the control loads itself from the element; GiveBack
 * takes the way back. The strip skin, the flat skin and the fake theme drawing paint through Fill,
 * so a single pixel tells a test what was drawn. The fakes' call list and counters are
 * process-wide and cleared by each CFakeVisualStyles constructor, so a nested instance wipes the
 * outer one's records.
 */
#include "CaptionTestSupport.h"

#include "ctl/BkCreator.h"
#include "glint/TinyXml.h"
#include "kit/Gdi.h"

namespace captest {

namespace {

// Not set back to zero here, so a test compares the values before and after.
int g_probesGivenBack = 0;

class CProbe : public CBkText {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("probe", tag); }
  const char* GetClass() override { return "probe"; }
  void Reset() override {
    ++g_probesGivenBack;
    CBkText::Reset();
  }
};

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF c) {
  RECT r{left, top, right, bottom};
  kit::CBrush brush(::CreateSolidBrush(c));
  ::FillRect(dc, &r, brush.Get());
}

HTHEME WINAPI FakeOpen(HWND, LPCWSTR cls) {
  ++CFakeVisualStyles::Opens();
  // Only the class BUTTON opens. The handle is a made-up non-null value, which FakeClose and
  // FakeDraw ignore.
  return cls && std::wstring(cls) == L"BUTTON" ? reinterpret_cast<HTHEME>(0x5150) : nullptr;
}
HTHEME WINAPI FakeOpenFails(HWND, LPCWSTR) {
  ++CFakeVisualStyles::Opens();
  return nullptr;
}
HRESULT WINAPI FakeClose(HTHEME) {
  ++CFakeVisualStyles::Closes();
  return S_OK;
}
HRESULT WINAPI FakeDraw(HTHEME, HDC dc, int part, int state, const RECT* rect, const RECT*) {
  // The part has no effect on the colour, so it can be checked only in this record; state 5, for
  // example, fills with RGB(100, 200, 100).
  CFakeVisualStyles::Calls().push_back({part, state, *rect});
  Fill(dc, rect->left, rect->top, rect->right, rect->bottom, CFakeVisualStyles::StateColor(state));
  return S_OK;
}

}  // namespace

void RegisterCaptionCreators() {
  static bool done = false;
  if (done) return;
  done = true;
  CBkObjectPool& pool = CBkObjectPool::Instance();
  RegisterCreatorOf<CBkText>(pool, "text");
  RegisterCreatorOf<CBkButton>(pool, "button");
  RegisterCreatorOf<CBkCheckBox>(pool, "check");
  RegisterCreatorOf<CBkRadio>(pool, "radio");
  RegisterCreatorOf<CBkLink>(pool, "link");
  RegisterCreatorOf<CBkRadioBox>(pool, "radiobox");
  RegisterCreatorOf<CBkDiv>(pool, "div");
  RegisterCreatorOf<CProbe>(pool, "probe");
}

int ProbesGivenBack() { return g_probesGivenBack; }

CBkWnd* LoadLayout(const char* xml, HWND host) {
  RegisterCaptionCreators();
  Glint::TinyXml doc;
  if (!doc.Parse(xml)) return nullptr;
  Glint::IXmlElement* root = doc.RootElement();
  if (!root || !root->Name()) return nullptr;
  CBkWnd* control = CBkObjectPool::Instance().CreateByTag(root->Name());
  if (!control) return nullptr;
  control->SetHostHwnd(host);
  control->Load(root);
  return control;
}

void GiveBack(CBkWnd* root) {
  if (!root) return;
  // Release needs the control still out of the pool, so it precedes Recycle; the pointer must not
  // be used afterwards.
  root->Release();
  CBkObjectPool::Instance().Recycle(root);
}

const COLORREF CStripSkin::kColors[5] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200),
                                         RGB(200, 200, 0), RGB(0, 200, 200)};

void CStripSkin::Draw(HDC dc, int left, int top, int right, int bottom, uint32_t picture) {
  pictures.push_back(picture);
  lastRect = RECT{left, top, right, bottom};
  // An index of 5 or more is recorded but paints nothing, which keeps the look-up inside kColors.
  if (picture < 5) Fill(dc, left, top, right, bottom, kColors[picture]);
}

void CFlatSkin::Draw(HDC dc, int left, int top, int right, int bottom, uint32_t) {
  Fill(dc, left, top, right, bottom, RGB(90, 90, 90));
}

// The table is copied before the body replaces three entries, so the destructor can put back
// exactly what was there.
CFakeVisualStyles::CFakeVisualStyles(bool openSucceeds) : m_saved(*LoadUxThemeApi()) {
  UxThemeApi* api = LoadUxThemeApi();
  api->OpenThemeData = openSucceeds ? FakeOpen : FakeOpenFails;
  api->CloseThemeData = FakeClose;
  api->DrawThemeBackground = FakeDraw;
  Calls().clear();
  Opens() = Closes() = 0;
}

CFakeVisualStyles::~CFakeVisualStyles() { *LoadUxThemeApi() = m_saved; }

std::vector<CFakeVisualStyles::Call>& CFakeVisualStyles::Calls() {
  static std::vector<Call> calls;
  return calls;
}
int& CFakeVisualStyles::Opens() {
  static int n = 0;
  return n;
}
int& CFakeVisualStyles::Closes() {
  static int n = 0;
  return n;
}

CCanvas::CCanvas(int width, int height) {
  m_dc.Prepare(RECT{0, 0, width, height}, nullptr, false);
  Fill(m_dc.Dc(), 0, 0, width, height, RGB(255, 255, 255));
}

COLORREF CCanvas::At(int x, int y) const {
  DWORD p = m_dc.PixelAt(x, y);
  // The pixel holds red in bits 16 to 23, a COLORREF in its lowest byte: 0x00C80000 becomes
  // RGB(200, 0, 0).
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Right and bottom are exclusive, so an empty rectangle gives 0.
int CCanvas::Inked(const RECT& r) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (At(x, y) != RGB(255, 255, 255)) ++n;
  return n;
}

int CCanvas::Count(const RECT& r, COLORREF c) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (At(x, y) == c) ++n;
  return n;
}

}  // namespace captest
