// The usage reporter: named records of key/value texts sent through the statistics library
// tallyra.dll. The library is loaded by its full path from the program folder at the first
// report (never from the current folder or the search path) and freed at Uninit. Without it
// every report answers false and nothing else changes. UI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "WString.h"
#include "kit/Handles.h"

// "FolianVesp", the product id of every record.
extern const wchar_t kReportProduct[];
// The statistics endpoint handed to the library's "Init".
extern const wchar_t kReportAddress[];
// The library's file name, looked for in the program folder only.
extern const wchar_t kStatisticsLibrary[];

// The OpenEntry name of an open entry 0-9 ("CmdOpen" ... "ShortCut"); "" for another number.
const wchar_t* OpenEntryName(int entry);

class VespReport {
 public:
  // Where the OS pair's value comes from; taken once, at the first initialisation. Null gives
  // "0", the code of an unknown system.
  using OsCodeSource = CWString (*)();

  // startNumber: the first number every "StartReport" carries (the reader's records 20,
  // the configuration program's 0).
  explicit VespReport(OsCodeSource osCode = nullptr, int startNumber = 20);
  ~VespReport();
  VespReport(const VespReport&) = delete;
  VespReport& operator=(const VespReport&) = delete;

  // The reader's one reporter, made at its first use; its OS value is GetOsVersionCode().
  static VespReport& Instance();

  // Sends one record: count pairs of texts (key, value, key, value, ...) follow. True when the
  // library accepted it.
  bool Report(const wchar_t* category, int count, ...);
  // The same with the pairs in an array of 2 * count texts.
  bool ReportPairs(const wchar_t* category, const wchar_t* const* pairs, int count);

  // A record of count pairs followed by the pair OS = the system's code.
  bool ReportWithOs(const wchar_t* category, const wchar_t* const* pairs, int count);
  // The reader's records; every one ends with the pair OS = the system's code.
  bool ReportLaunch();
  bool ReportActive(int commandLineResult, DWORD costMs, DWORD periodSeconds);
  bool ReportClientFunction(const wchar_t* func, const wchar_t* click, bool fullScreen,
                            bool isPdf);
  // Sent only when openTime, a decimal number of milliseconds, lies in 1..9999.
  bool ReportBaseFileInfo(const wchar_t* ext, const wchar_t* openEntry, const wchar_t* readTime,
                          const wchar_t* bookTime, const wchar_t* normalTime,
                          const wchar_t* bookTimeScreen, const wchar_t* normalTimeScreen,
                          const wchar_t* openTime, const wchar_t* fileSize);
  bool ReportFail(const wchar_t* ext, const wchar_t* fileName, const wchar_t* openEntry,
                  const wchar_t* brief, const wchar_t* errorCode);
  bool ReportClearHistory();

  // Loads the library and calls its "Init" when that has not succeeded yet (tried again at
  // every report until it does). True when initialised.
  bool EnsureInit();
  // Ends the run's reporting: "Uninit"(1) and the library freed. Later records are dropped.
  // Answers 1.
  int Uninit();

  bool IsInitialised() const { return m_initialised; }
  // The loaded library, null when none.
  HMODULE GetLibrary() const { return m_library.Get(); }

 private:
  FARPROC Entry(const char* name) const;
  // One record to an initialised library: StartReport, ReportStat per pair, EndReport.
  bool SendRecord(const wchar_t* category, const wchar_t* const* pairs, int count);

  OsCodeSource m_osCodeSource;
  int m_startNumber;
  CWString m_osCode;

  // Null until the first report, and again after Uninit.
  std::unique_ptr<wchar_t[]> m_libraryName;
  kit::CLibrary m_library;
  bool m_initialised = false;
  bool m_finished = false;
};
