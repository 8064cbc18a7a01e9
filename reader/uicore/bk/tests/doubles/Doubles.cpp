/*
 * Lets a test turn layout text into a live control tree and check what its skins drew. LoadLayout
 * registers the test creators, parses the text, has the shared pool make a control for the root
 * tag and lets that control load itself. Skins sit in a second shared pool, which LoadTestSkinXml
 * refills, so both pools carry state from one test to the next.
 */
#include "Doubles.h"

#include "bk/BkPools.h"
#include "glint/TinyXml.h"
#include "kit/Gdi.h"

namespace bktest {

void CTestSkin::Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) {
  lastState = state;
  lastRect = RECT{left, top, right, bottom};
  COLORREF color = m_normal;
  // CLR_INVALID marks a colour that was not given. With both bits set and no pressed colour, as
  // for a skin loaded from XML, the hover colour is tried next.
  if ((state & BKSKIN_PRESSED) && m_pressed != CLR_INVALID)
    color = m_pressed;
  else if ((state & BKSKIN_HOVER) && m_hover != CLR_INVALID)
    color = m_hover;
  kit::CBrush brush(::CreateSolidBrush(color));
  RECT r{left, top, right, bottom};
  ::FillRect(dc, &r, brush.Get());
}

void CTestPanel::OnChildCreated(Glint::IXmlElement* element, CBkWnd* control) {
  seenTags.push_back(element && element->Name() ? element->Name() : "");
  seenControls.push_back(control);
}

int LoadTestSkinXml(Glint::IXml* xml, const std::wstring& path) {
  if (!xml || !xml->LoadFile(path)) return 0;
  Glint::IXmlElement* root = xml->RootElement();
  if (!root || !IsAttributeName("skins", root->Name())) return 0;
  ClearSkinPool();
  for (Glint::IXmlElement* e = root->FirstChildElement("testskin"); e;
       e = e->NextSiblingElement("testskin")) {
    const char* name = e->Attribute("name");
    const char* color = e->Attribute("color");
    const char* hover = e->Attribute("hover");
    if (!name || !color) continue;
    GetSkinPool().Insert(
        name, new CTestSkin(ParseHexColor(color), hover ? ParseHexColor(hover) : CLR_INVALID));
  }
  return 1;
}

void RegisterTestCreators() {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  // The tag "ctl" stands for all four, since they are registered together.
  if (pool.HasTag("ctl")) return;
  pool.Register(new CTestCreator<CTestControl>("ctl"));
  pool.Register(new CTestCreator<CTestText>("text"));
  pool.Register(new CTestCreator<CTestPanel>("pan"));
  pool.Register(new CTestCreator<CBkDiv>("div"));
}

CBkWnd* LoadLayout(const char* xml, HWND host) {
  RegisterTestCreators();
  Glint::TinyXml doc;
  if (!doc.Parse(xml)) return nullptr;
  Glint::IXmlElement* root = doc.RootElement();
  if (!root || !root->Name()) return nullptr;
  CBkWnd* control = CBkObjectPool::Instance().CreateByTag(root->Name());
  if (!control) return nullptr;
  control->SetHostHwnd(host);
  if (!control->Load(root)) {
    // The control goes back to the pool instead of being deleted here, because its test creator
    // still lists it and deletes it in DestroyAll.
    control->Release();
    CBkObjectPool::Instance().Recycle(control);
    return nullptr;
  }
  return control;
}

}  // namespace bktest
