/*
 * Tests drive a frame through these helpers, which open files on it and then read back its
 * bookmarks and the records it stored. Registration happens once per process, on the first call
 * that needs the factory, and the same step fetches the control record shared with the fake
 * engines. That record outlives a single test, so its answers and counters carry over until they
 * are reset. The stored-record readers go to the frame's stores directly, not through a frame.
 */
#include "FrameTestSupport.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "BookIdentity.h"
#include "ZQDAO.h"
#include "zvtests/ProgramModules.h"

namespace {

// Swaps the executable's file name for name: C:\t\run.exe with a.dll gives C:\t\a.dll. The + 1
// keeps the backslash.
std::wstring TestsFile(const wchar_t* name) {
  wchar_t buf[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring self(buf);
  return self.substr(0, self.find_last_of(L'\\') + 1) + name;
}

FakeEngineControl* s_engines = nullptr;

}  // namespace

IZVFactory* SetUpFactory() {
  // The static's initializer runs on the first call only, so a null factory is kept as well and
  // registration is not tried again.
  static IZVFactory* s_factory = [] {
    IZVFactory* factory = RegisterProgramModules({L"ZQDataVesp.dll"});
    if (!factory) return factory;
    const std::wstring fakes = TestsFile(L"frame-fixtures\\ZQFakeEngines.dll");
    factory->RegisterModules(fakes.c_str(), nullptr);
    // Loaded here too, so the test reaches the engines' control record; the factory's load
    // of the same file shares the module.
    HMODULE module = LoadLibraryW(fakes.c_str());
    auto getter = module ? reinterpret_cast<FakeEnginesGetter>(GetProcAddress(module, "FakeEngines"))
                         : nullptr;
    s_engines = getter ? getter() : nullptr;
    return factory;
  }();
  return s_factory;
}

FakeEngineControl& Engines() {
  // s_engines stays null until the set-up has run, so this call has to come before the
  // dereference.
  SetUpFactory();
  return *s_engines;
}

void ResetEngines() {
  FakeEngineControl& c = Engines();
  // Carried across the whole-record assignment below, which would otherwise lose the count of
  // documents still alive.
  const int alive = c.documentsAlive;
  c = FakeEngineControl();
  c.acceptAnswer = S_OK;
  c.pageInfoAnswer = S_OK;
  wcscpy(c.pageInfoText, L"<pageinfo/>");
  wcscpy(c.positionText, L"page=3,offset=100,fileindex=0,currentpos=0");
  c.documentsAlive = alive;
}

CZVPtr<IZQFrame> NewFrame() {
  SetUpFactory();
  CZQFrameImplVesp* frame = nullptr;
  CZVObject<CZQFrameImplVesp>::Create(&frame);
  return CZVPtr<IZQFrame>(frame);
}

CZVPtr<IZVString> NewString(const wchar_t* text) {
  CZVPtr<IZVString> s;
  EXPECT_EQ(S_OK, s.CreateInstance(3));
  if (s && text) s->SetString(text);
  return s;
}

CZVPtr<IZVList> BookmarkListOf(IZQFrame* frame) {
  CZVPtr<IZVList> list;
  frame->GetBookmarkList(list.Receive());
  return list;
}

std::vector<std::wstring> LabelsOf(IZQFrame* frame) {
  std::vector<std::wstring> labels;
  CZVPtr<IZVList> list = BookmarkListOf(frame);
  for (unsigned i = 0; list && i < list->GetCount(); ++i) {
    CZVPtr<IZVInterface> item;
    list->GetAt(i, item.Receive());
    CZVPtr<IZQDocumentBookmark> bookmark;
    // An item that does not give this interface is skipped, so there may be fewer labels than list
    // items.
    bookmark.QueryFrom(item.p);
    if (bookmark) labels.push_back(bookmark->GetLabel());
  }
  return labels;
}

HRESULT OpenOn(IZQFrame* frame, const std::wstring& path, IZQFrameNotifier* notifier,
               IZVString* position, IZVString* pageInfo) {
  CZVPtr<IZVString> text = NewString(path.c_str());
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, notifier, nullptr,
                         nullptr, position, nullptr, pageInfo};
  return frame->Open(text.p, &params);
}

TempFolder::TempFolder() {
  static int s_counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstringstream name;
  // Process id and counter keep folders apart: the second one in process 4120 ends in
  // frametest-4120-2\. The closing backslash lets operator/ simply append a name.
  name << temp << L"frametest-" << GetCurrentProcessId() << L"-" << ++s_counter << L"\\";
  m_path = name.str();
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  std::wstring from = m_path.substr(0, m_path.size() - 1);
  // pFrom is a list of paths ended by two nulls: this one and the terminator c_str() supplies.
  from.push_back(0);
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StoredBook(const std::wstring& path, CBookVesp& out) {
  CBookVesp key;
  key.local_path = path.c_str();
  if (!ComputeBookIdentity(key.local_path, key.info)) return false;
  CZVPtr<IZQCommonDAO> books = GetFrameStore(ZQStoreBook);
  CZVPtr<IZVBuffer> blob;
  if (!books || FAILED(blob.CreateInstance(4)) || !key.Serialize(blob.p)) return false;
  // The same blob carries the serialized key in and the found record out.
  return books->GetRecord(-1, blob.p) && out.Deserialize(blob.p);
}

bool StoredHistory(const std::wstring& path, COpenHistoryVesp& out) {
  COpenHistoryVesp key;
  key.local_path = path.c_str();
  CZVPtr<IZQCommonDAO> history = GetFrameStore(ZQStoreReadHistory);
  CZVPtr<IZVBuffer> blob;
  if (!history || FAILED(blob.CreateInstance(4)) || !key.Serialize(blob.p)) return false;
  // count goes in as 1, matching the single int behind id; any other count on return reads as no
  // entry.
  int id = 0, count = 1;
  if (!history->QueryIds(blob.p, &id, &count) || count != 1) return false;
  CZVPtr<IZVBuffer> record;
  return SUCCEEDED(record.CreateInstance(4)) && history->GetRecord(id, record.p) &&
         out.Deserialize(record.p);
}
