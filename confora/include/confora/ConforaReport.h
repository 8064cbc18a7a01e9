// Confora's usage records, sent through the reader's reporter (the statistics library beside
// the program, records started with the number 0). Each ends with the pair OS.
#pragma once

#include "app/VespReport.h"

namespace confora {

class ConforaReport {
 public:
  ConforaReport();
  void ReportUpdate();
  void ReportOtherReader(const wchar_t* name);   // "Vie": local = name
  void ReportAssociate(const wchar_t* ext);      // "Associate": Ext
  void ReportDisassociate(const wchar_t* ext);   // "DelAssociate": Ext
  // Ends the run's reporting ("Uninit", the library freed) when the library was loaded.
  void Finish();

  VespReport& Reporter() { return m_report; }

 private:
  void Send(const wchar_t* category, const wchar_t* key, const wchar_t* value);
  VespReport m_report;
};

}  // namespace confora
