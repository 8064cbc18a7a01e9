/*
 * Starts the process's log on a folder and reads back the lines its memory device holds. The
 * constructor records whether Init succeeded, and only then does the destructor end logging. Texts
 * fetches the controller and device anew on each call, and Has searches that fresh copy.
 */
#include "zvtests/LogCapture.h"

#include "ZvTrak.h"
#include "winlayer/Bstr.h"
#include "winlayer/ComRef.h"

namespace zvtests {

LogCapture::LogCapture(const std::wstring& folder, ULONG history) {
  ILogController* controller = nullptr;
  if (SUCCEEDED(GetLogController(&controller)) && controller) {
    wl::CBstr path(folder.c_str());
    m_active = SUCCEEDED(controller->Init(path, history, FALSE));
  }
}

LogCapture::~LogCapture() {
  if (m_active) QuitLog();
}

std::vector<std::wstring> LogCapture::Texts() const {
  std::vector<std::wstring> texts;
  ILogController* controller = nullptr;
  if (FAILED(GetLogController(&controller)) || !controller) return texts;
  wl::CComRef<ILogOutputDevice> device;
  wl::CComRef<ILogHistoryMgr> history;
  wl::CBstr name(L"memory");
  if (controller->GetDevice(name, device.Receive()) != S_OK || !device) return texts;
  device.QueryInterface(IID_ILogHistoryMgr, history);
  if (!history) return texts;
  // Held over the count and the reads, so the indexes stay valid while other threads log.
  history->Lock();
  ULONG count = 0;
  history->GetCount(&count);
  for (ULONG i = 0; i < count; ++i) {
    wl::CBstr text;
    history->GetItem(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, text.Receive());
    // Passing the length keeps a text with embedded nulls whole.
    texts.emplace_back(text.Get() ? text.Get() : L"", text.Length());
  }
  history->Unlock();
  return texts;
}

bool LogCapture::Has(const std::wstring& part) const {
  for (const std::wstring& t : Texts())
    if (t.find(part) != std::wstring::npos) return true;
  return false;
}

}  // namespace zvtests
