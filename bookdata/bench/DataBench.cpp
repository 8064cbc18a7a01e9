// Measures the data library's hot paths under the platform it runs on and prints the figures:
// text decoding of large files, digests and AES through the module, and the history store with
// many entries. A benchmark, not a test: run it by hand (build/bin/bookdata_bench.exe).
#include <windows.h>

#include <stdio.h>

#include <vector>

#include "CZQReadHistoryDAOImpl.h"
#include "ZQDataShared.h"
#include "ZQSecurityEngine.h"
#include "ZVCom.h"
#include "kit/Handles.h"

namespace {

// Seconds as counter ticks over ticks per second; the zero point is arbitrary, so callers use only
// the difference of two calls.
double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// Returns a null pointer when no object of class 4 can be made. An empty vector skips the copy,
// because its data() may be null.
CZVPtr<IZVBuffer> Buffer(const std::vector<BYTE>& bytes) {
  CZVPtr<IZVBuffer> b;
  b.CreateInstance(4);
  if (b) {
    BYTE* d = b->Alloc(static_cast<unsigned>(bytes.size()));
    if (d && !bytes.empty()) memcpy(d, bytes.data(), bytes.size());
  }
  return b;
}

void DecodeFigures() {
  const unsigned kSize = 10u << 20;
  std::vector<BYTE> gbk(kSize), utf8(kSize), utf16(kSize);
  for (unsigned i = 0; i + 1 < kSize; i += 2) {  // 中 repeated, with a line break now and then
    // D6 announces a two-byte UTF-8 sequence but D0 is no continuation byte, so IsValidUtf8 fails
    // and DecodeText falls back to the code page passed below, 936.
    gbk[i] = 0xD6;
    gbk[i + 1] = 0xD0;
    utf16[i] = 0x2D;
    utf16[i + 1] = 0x4E;
  }
  // The mark replaces the first unit and selects UTF-16LE. Without it the bytes 2D 4E are plain
  // ASCII, and the text would go through the ANSI code page instead.
  utf16[0] = 0xFF;
  utf16[1] = 0xFE;
  for (unsigned i = 0; i + 2 < kSize; i += 3) {
    utf8[i] = 0xE4;
    utf8[i + 1] = 0xB8;
    utf8[i + 2] = 0xAD;
  }
  // 10,485,760 is 3 * 3,495,253 + 1, so the loop leaves one last byte at zero. A zero byte would
  // send DecodeText to its zero-stripping rule before the UTF-8 test, hence the line break here.
  utf8[kSize - 1] = '\n';
  const struct {
    const char* name;
    const std::vector<BYTE>* bytes;
  } inputs[] = {{"GBK (ANSI 936)", &gbk}, {"UTF-8 without mark", &utf8}, {"UTF-16LE", &utf16}};
  for (const auto& in : inputs) {
    CWString text;
    double t0 = Now();
    DecodeText(in.bytes->data(), kSize, text, 936);
    double t1 = Now();
    printf("DecodeText %-20s 10 MiB: %7.1f ms (%d units)\n", in.name, (t1 - t0) * 1000,
           text.GetLength());
  }
  double t0 = Now();
  bool valid = IsValidUtf8(utf8.data(), kSize);
  printf("IsValidUtf8 10 MiB: %7.1f ms (%s)\n", (Now() - t0) * 1000, valid ? "valid" : "not valid");
}

void EngineFigures() {
  CZVPtr<IZQSecurityEngineVesp> engine;
  if (FAILED(engine.CreateInstance(1030))) {
    printf("no security engine\n");
    return;
  }
  CZVPtr<IZVBuffer> mib = Buffer(std::vector<BYTE>(1u << 20, 0x5A));
  CZVString hex;
  double t0 = Now();
  // Averaged over 20 runs. 1 MiB is the most that CBookInfo's contentDigest covers, so this is the
  // digest cost for a large book.
  for (int i = 0; i < 20; ++i) engine->DigestBuffer(mib.p, hex.p);
  printf("MD5 of 1 MiB (a book's identity): %6.2f ms\n", (Now() - t0) * 1000 / 20);

  CZVPtr<IZVBuffer> data = Buffer(std::vector<BYTE>(16u << 20, 0x33));
  CZVPtr<IZVBuffer> key = Buffer(std::vector<BYTE>(32, 7));
  // Manual-reset and not signaled; nothing here sets it, so the encryption is given a live event
  // but no request to stop.
  kit::CHandle exitEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  t0 = Now();
  engine->AesEcbEncrypt(data.p, key.p, 1, exitEvent.Get());
  double seconds = Now() - t0;
  printf("AES-256-ECB in place, 16 MiB, exit event tested: %7.1f ms (%.0f MiB/s)\n", seconds * 1000,
         16 / seconds);
}

void HistoryFigures() {
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  CWString path;
  // GetTempPathW ends its result with a backslash, so the format adds none. The process id keeps
  // two simultaneous runs out of each other's folder.
  path.Format(L"%sbookdata-bench-%lu\\history.xml", tmp, GetCurrentProcessId());
  const int kRecords = 2000;
  {
    CZQReadHistoryDAOImpl* created = nullptr;
    CZVObject<CZQReadHistoryDAOImpl>::Create(&created);
    CZVPtr<IZQCommonDAO> store(created);
    CZVString p;
    p->SetString(path);
    store->Init(p.p);
    double t0 = Now();
    for (int i = 0; i < kRecords; ++i) {
      COpenHistoryVesp r;
      // The path is the history's key, so each record needs its own for the store to hold 2000
      // entries.
      r.local_path.Format(L"C:\\books\\book%05d.txt", i);
      r.name.Format(L"book %d", i);
      r.date.Format(L"2024-%02d-%02d_10-00-00", 1 + i % 12, 1 + i % 28);
      r.progress = L"page=1,offset=2,fileindex=0,currentpos=3";
      // Building and serializing the blob falls inside the timed loop, so the figure per save
      // includes it.
      CZVPtr<IZVBuffer> blob = Buffer({});
      r.Serialize(blob.p);
      store->SaveRecord(blob.p, nullptr, nullptr);
    }
    double t1 = Now();
    store->Flush();
    double t2 = Now();
    printf("History: %d saves %.1f ms (%.3f ms each), flush %.1f ms\n", kRecords, (t1 - t0) * 1000,
           (t1 - t0) * 1000 / kRecords, (t2 - t1) * 1000);
  }
  {
    CZQReadHistoryDAOImpl* created = nullptr;
    CZVObject<CZQReadHistoryDAOImpl>::Create(&created);
    CZVPtr<IZQCommonDAO> store(created);
    CZVString p;
    p->SetString(path);
    // The clock covers both Init and GetCount, so the load is counted whichever of the two does
    // the reading.
    double t0 = Now();
    store->Init(p.p);
    int count = 0;
    store->GetCount(nullptr, &count);
    printf("History: load of %d records %.1f ms\n", count, (Now() - t0) * 1000);
  }
  // The file goes first, because RemoveDirectoryW removes only an empty folder.
  DeleteFileW(path);
  CWString folder;
  GetParentFolder(path, folder);
  RemoveDirectoryW(folder);
}

}  // namespace

int main() {
  HMODULE base = LoadLibraryW(L"ZVComBase.dll");
  if (!base) {
    printf("ZVComBase.dll not found (run from the program folder or with it on the path)\n");
    return 1;
  }
  wchar_t basePath[MAX_PATH] = {};
  GetModuleFileNameW(base, basePath, MAX_PATH);
  IZVFactory* factory = ZVGetFactory();
  // Registration precedes the figures, which create their objects by class number. The data module
  // is looked for in the folder ZVComBase.dll was loaded from.
  factory->RegisterModules(basePath, nullptr);
  CWString module(basePath);
  module = module.Left(module.ReverseFind(L'\\') + 1) + L"ZQDataVesp.dll";
  factory->RegisterModules(module, nullptr);

  DecodeFigures();
  EngineFigures();
  HistoryFigures();
  // By now the figure functions have returned and their smart pointers are gone, so they no longer
  // hold objects from the modules.
  factory->FreeUnusedModules(true);
  return 0;
}
