/*
 * Gives the tests their controls and input: it registers creators with the object pool, loads and
 * places layouts, and pumps messages until a condition holds.
 */
#include "ScrollFixtures.h"

#include "ctl/BkScroll.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkSplit.h"

namespace scrolltest {

void RegisterScrollCreators() {
  bktest::RegisterTestCreators();
  CBkObjectPool& pool = CBkObjectPool::Instance();
  // "edit" is registered first below, so finding it means the batch is already in the pool.
  if (pool.HasTag("edit")) return;
  pool.Register(new bktest::CTestCreator<CFakeEdit>("edit"));
  pool.Register(new bktest::CTestCreator<CFakeImageButton>("imgbtn"));
  pool.Register(new bktest::CTestCreator<CBkScroll>("scroll"));
  pool.Register(new bktest::CTestCreator<CBkSlider>("slider"));
  pool.Register(new bktest::CTestCreator<CBkSpinButton>("spinbutton"));
  pool.Register(new bktest::CTestCreator<CBkSplit>("split"));
}

CLoaded::CLoaded(const char* xml, HWND host) {
  RegisterScrollCreators();
  m_root = bktest::LoadLayout(xml, host);
}

CLoaded::~CLoaded() {
  if (!m_root) return;
  // Release comes before Recycle, after which the pointer is no longer ours.
  m_root->Release();
  CBkObjectPool::Instance().Recycle(m_root);
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    // The unsigned difference stays right when the tick count wraps past zero.
    if (::GetTickCount() - start > ms) return false;
    bktest::CTestHost::Pump();
    ::Sleep(5);
  }
  return true;
}

void Button(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  ::SendInput(1, &in, sizeof(in));
}

void CLoaded::Place(int width, int height) {
  if (!m_root) return;
  WINDOWPOS wp{};
  wp.cx = width;
  wp.cy = height;
  m_root->Move(&wp);
}

}  // namespace scrolltest
