// ferrow.exe: the crash reporter the reader starts from its crash filter with
// --smname=<mapping>. It reads and checks the crash record, writes it and a minidump of the
// crashed process into the user's local crash folder, and exits. It sends nothing anywhere.
#include <windows.h>

#include <dbghelp.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "CrashRecord.h"
#include "kit/Handles.h"

namespace {

// The values double as the process exit code: Run returns them and WinMain passes them on.
// ReadRecord answers in the same codes, so its failures leave Run unchanged.
enum ExitCode : int {
  kDone = 0,
  kBadArguments = 2,
  kNoRecord = 3,
  kBadRecord = 4,
  kNotWritten = 5,
};

// A mapping name as the reader makes them: letters, digits and "_" only, so that no
// namespace prefix ("Global\") or path reaches OpenFileMapping.
bool IsPlainName(const std::wstring& name) {
  if (name.empty() || name.size() > 64) return false;
  for (wchar_t c : name) {
    const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                    (c >= L'0' && c <= L'9') || c == L'_';
    if (!ok) return false;
  }
  return true;
}

// Takes the text that follows the prefix in a matching argument. If several arguments match, the
// last one wins, and only that one is checked by IsPlainName. An argument that is just the prefix
// gives an empty name and is refused.
bool MemoryNameFromCommandLine(std::wstring& name) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return false;
  const size_t prefix = wcslen(kCrashMemoryArgument);
  bool found = false;
  for (int i = 1; i < count; ++i) {
    if (wcsncmp(args[i], kCrashMemoryArgument, prefix) == 0) {
      name = args[i] + prefix;
      found = true;
    }
  }
  // CommandLineToArgvW returns the array and its strings in one allocation, so a single LocalFree
  // releases both; name already holds its own copy.
  LocalFree(args);
  return found && IsPlainName(name);
}

// Never looks beyond capacity, so a text that fills its whole array without a zero is reported as
// unterminated rather than read past its end.
bool Terminated(const wchar_t* text, int capacity) {
  for (int i = 0; i < capacity; ++i) {
    if (text[i] == 0) return true;
  }
  return false;
}

bool RecordIsSound(const ZVExceptionContext& record) {
  if (record.version != kCrashRecordVersion || record.processId == 0) return false;
  if (!Terminated(record.productName, kCrashProductChars)) return false;
  return Terminated(record.commandLine, kCrashCommandLineChars);
}

// Reads the record out of the named mapping: kDone, kNoRecord or kBadRecord.
int ReadRecord(const std::wstring& name, ZVExceptionContext& record) {
  kit::CHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
  if (!mapping) return kNoRecord;
  // A length of 0 maps the whole section, so the region size queried below shows how much there is
  // to read.
  kit::CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return kNoRecord;
  MEMORY_BASIC_INFORMATION info = {};
  // Keeps the copy below from running off the view. RegionSize counts whole pages: a 100-byte
  // mapping reports 4096 where pages are that size, so this proves the bytes are readable, not
  // that the mapping was created with exactly this size.
  if (VirtualQuery(view.Get(), &info, sizeof(info)) != sizeof(info) ||
      info.RegionSize < kCrashRecordSize)
    return kBadRecord;
  // Copy first, check afterwards: the mapping is shared, and another process could change it
  // between a check and a later use. RecordIsSound and the file writers all see this one private
  // copy.
  std::memcpy(&record, view.Get(), sizeof(record));
  return RecordIsSound(record) ? kDone : kBadRecord;
}

std::wstring ReportFolder() {
  wchar_t local[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
    return std::wstring();
  std::wstring folder = local;
  // CreateDirectoryW makes only the last part of a path, so the levels are created from the
  // outside in. It also fails for a folder that already exists, so its result is ignored and the
  // attributes of the full path decide below.
  for (const wchar_t* level : {L"\\Zorvo", L"\\FolianVesp", L"\\CrashReports"}) {
    folder += level;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::wstring();
  return folder;
}

bool WriteRecordFile(const std::wstring& path, const ZVExceptionContext& record) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  if (!WriteFile(file.Get(), &record, sizeof(record), &written, nullptr) ||
      written != sizeof(record))
    return false;
  return file.Close();
}

// Opens the process before creating the file, so a process that is already gone leaves no empty
// dump behind. The crashed process must stay alive until this returns.
bool WriteDumpFile(const std::wstring& path, const ZVExceptionContext& record) {
  kit::CHandle process(
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, record.processId));
  if (!process) return false;
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  // The exception pointers are an address in the crashed process: dbghelp reads them there.
  MINIDUMP_EXCEPTION_INFORMATION exception = {};
  exception.ThreadId = record.threadId;
  exception.ExceptionPointers =
      reinterpret_cast<EXCEPTION_POINTERS*>(static_cast<uintptr_t>(record.exceptionPointers));
  exception.ClientPointers = TRUE;
  BOOL ok = MiniDumpWriteDump(process.Get(), record.processId, file.Get(), MiniDumpNormal,
                              record.exceptionPointers ? &exception : nullptr, nullptr, nullptr);
  if (!ok) {
    // A dump without the exception stream still shows every thread.
    SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN);
    // Cuts the file at the rewound position; otherwise a shorter second dump would be followed by
    // remains of the first attempt.
    SetEndOfFile(file.Get());
    ok = MiniDumpWriteDump(process.Get(), record.processId, file.Get(), MiniDumpNormal, nullptr,
                           nullptr, nullptr);
  }
  return ok && file.Close();
}

int Run() {
  std::wstring name;
  if (!MemoryNameFromCommandLine(name)) return kBadArguments;
  // Static storage keeps the record and its text arrays off the stack and starts them zeroed.
  static ZVExceptionContext record;
  const int read = ReadRecord(name, record);
  if (read != kDone) return read;
  const std::wstring folder = ReportFolder();
  if (folder.empty()) return kNotWritten;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  wchar_t stem[96] = {};
  // _snwprintf writes no terminator when the text is cut off; the limit of 95 leaves the last zero
  // of the 96-unit buffer in place. Process 1234 on 5 March 2024 at 09:07:02 gives
  // "\crash_1234_20240305-090702".
  _snwprintf(stem, 95, L"\\crash_%u_%04u%02u%02u-%02u%02u%02u", static_cast<unsigned>(record.processId), now.wYear,
           now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  const std::wstring base = folder + stem;
  // Both writes run before their results are combined, so a failed record file does not cost the
  // dump. One failure is enough for kNotWritten, even though the other file may exist.
  const bool recordWritten = WriteRecordFile(base + L".rec", record);
  const bool dumpWritten = WriteDumpFile(base + L".dmp", record);
  return recordWritten && dumpWritten ? kDone : kNotWritten;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Run(); }
