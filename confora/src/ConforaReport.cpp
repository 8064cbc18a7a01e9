/*
 * Turns what the verbs did into statistics reports, each a category with at most one key and
 * value. Finish belongs after the last report, since it shuts the library down.
 */
#include "confora/ConforaReport.h"

#include "app/OsVersion.h"

namespace confora {

namespace {
CWString SystemCode() { return GetOsVersionCode(); }
}  // namespace

ConforaReport::ConforaReport() : m_report(SystemCode, 0) {}

void ConforaReport::Send(const wchar_t* category, const wchar_t* key, const wchar_t* value) {
  const wchar_t* pairs[2] = {key, value};
  // ReportUpdate passes no key; the count is then 0 and no array is handed over.
  m_report.ReportWithOs(category, key ? pairs : nullptr, key ? 1 : 0);
}

void ConforaReport::ReportUpdate() { Send(L"Update", nullptr, nullptr); }
void ConforaReport::ReportOtherReader(const wchar_t* name) { Send(L"Vie", L"local", name); }
void ConforaReport::ReportAssociate(const wchar_t* ext) { Send(L"Associate", L"Ext", ext); }
void ConforaReport::ReportDisassociate(const wchar_t* ext) { Send(L"DelAssociate", L"Ext", ext); }

void ConforaReport::Finish() {
  if (m_report.GetLibrary()) m_report.Uninit();
}

}  // namespace confora
