// The memory device's ring and its history manager.
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"

using namespace trak_test;

namespace {

// Each test gets a new memory device, reached through two interfaces: m_memory opens, configures
// and writes, m_history reads back. The device starts without slots, so a test has to open it with
// a buf_size before an entry is kept.
class MemoryDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    m_memory = MakeDevice(ZVTRAK_DEVICE_MEMORY);
    // A fatal failure here makes gtest skip the test body, so the tests use m_history without
    // checking it.
    ASSERT_EQ(m_memory.QueryInterface(IID_ILogHistoryMgr, m_history), S_OK);
  }
  // Derives the fields from seq so that entries can be told apart: Put(7) writes time 1007, msec 7
  // and text "t7". The modulo keeps msec below 1000.
  HRESULT Put(ULONGLONG seq) {
    std::wstring text = L"t" + std::to_wstring(seq);
    return Write(m_memory, seq, 1000 + seq, (ULONG)seq % 1000, 7, 32, L"tag", text.c_str());
  }
  ULONG Count() {
    // If GetCount fails without writing n, the result is 65535 and cannot pass for an empty ring.
    ULONG n = 0xFFFF;
    m_history->GetCount(&n);
    return n;
  }
  // The sequence numbers held, oldest first.
  std::vector<ULONGLONG> Held() {
    std::vector<ULONGLONG> seqs;
    for (ULONG i = 0; i < Count(); ++i) {
      // No test stores sequence number 0, so a GetItem that fails without writing seq shows up as
      // a 0 in the list.
      ULONGLONG seq = 0;
      m_history->GetItem(i, &seq, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      seqs.push_back(seq);
    }
    return seqs;
  }

  wl::CComRef<ILogOutputDevice> m_memory;
  wl::CComRef<ILogHistoryMgr> m_history;
};

}  // namespace

TEST_F(MemoryDevice, HoldsOneEntryLessThanItsSlots) {
  EXPECT_EQ(Put(1), ZVTRAK_E_NOT_OPEN);  // no slots before the first buf_size
  EXPECT_EQ(Count(), 0u);
  ASSERT_EQ(Open(m_memory, L"buf_size:3"), S_OK);
  for (ULONGLONG s = 1; s <= 5; ++s) EXPECT_EQ(Put(s), S_OK);
  // Three slots hold two entries, so writing 1 to 5 leaves 4 and 5.
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{4, 5}));
  // Sizes below 2 change nothing.
  EXPECT_EQ(Configure(m_memory, L"buf_size:1"), S_OK);
  EXPECT_EQ(Configure(m_memory, L"buf_size:0"), S_OK);
  Put(6);
  // Entry 6 pushed out only 4, so the ring still has its three slots.
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{5, 6}));
}

TEST_F(MemoryDevice, GivesBackWholeEntries) {
  ASSERT_EQ(Open(m_memory, L"buf_size:4"), S_OK);
  // The time needs more than 32 bits, so a cut value would show; the leading spaces of the text
  // must survive too.
  Write(m_memory, 9, 1234567890123ULL, 456, 0x77, 64, L"a;b", L"  text");
  Put(10);
  m_history->Lock();
  ULONGLONG seq = 0, time = 0;
  ULONG msec = 0, tid = 0;
  LogClass cls = 0;
  wl::CBstr tag, text;
  EXPECT_EQ(m_history->GetItem(0, &seq, &time, &msec, &tid, &cls, tag.Receive(), text.Receive()),
            S_OK);
  m_history->Unlock();
  EXPECT_EQ(seq, 9u);
  EXPECT_EQ(time, 1234567890123ULL);
  EXPECT_EQ(msec, 456u);
  EXPECT_EQ(tid, 0x77u);
  EXPECT_EQ(cls, 64u);
  EXPECT_STREQ(tag.Get(), L"a;b");
  EXPECT_STREQ(text.Get(), L"  text");
  // Two entries are held, at 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(m_history->GetItem(2, &seq, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(m_history->GetCount(nullptr), E_INVALIDARG);
  EXPECT_EQ(m_memory->Write(1, 0, 0, 0, 32, nullptr, B(L"x")), E_INVALIDARG);
  EXPECT_EQ(m_memory->Configure(nullptr), E_INVALIDARG);
}

TEST_F(MemoryDevice, ResizingKeepsTheNewestEntries) {
  ASSERT_EQ(Open(m_memory, L"buf_size:20"), S_OK);
  for (ULONGLONG s = 1; s <= 10; ++s) Put(s);
  ASSERT_EQ(Configure(m_memory, L"buf_size:5"), S_OK);
  // Five slots keep four entries: of 1 to 10, the last four stay.
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{7, 8, 9, 10}));
  Put(11);
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{8, 9, 10, 11}));
  ASSERT_EQ(Configure(m_memory, L"buf_size:8"), S_OK);
  Put(12);
  // Growing does not bring 7 back, and with room for seven entries 12 pushes nothing out.
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{8, 9, 10, 11, 12}));
}

// A size the ring cannot take (beyond what memory or a vector can hold) leaves the ring as it
// was, entries and all.
TEST_F(MemoryDevice, KeepsItsRingWhenASizeCannotBeApplied) {
  ASSERT_EQ(Open(m_memory, L"buf_size:4"), S_OK);
  Put(1);
  Put(2);
  for (const wchar_t* config : {L"buf_size:-1", L"buf_size:4000000000", L"buf_size:30000000"}) {
    EXPECT_EQ(Configure(m_memory, config), E_OUTOFMEMORY) << config;
    EXPECT_EQ(Held(), (std::vector<ULONGLONG>{1, 2})) << config;
  }
  Put(3);
  Put(4);
  // Three entries fit and 1 is dropped, so the four slots outlived the refused sizes as well.
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{2, 3, 4}));
}

TEST_F(MemoryDevice, ReopenedRingGetsItsSizeBack) {
  ASSERT_EQ(Open(m_memory, L"buf_size:4"), S_OK);
  Put(1);
  ASSERT_EQ(m_memory->Close(), S_OK);
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(Put(2), ZVTRAK_E_NOT_OPEN);
  // Opened again without buf_size, as the controller does when a device is enabled again.
  ASSERT_EQ(Open(m_memory, L""), S_OK);
  for (ULONGLONG s = 3; s <= 7; ++s) EXPECT_EQ(Put(s), S_OK);
  // The four slots from before Close are back, holding three entries, but entry 1 is gone.
  EXPECT_EQ(Held(), (std::vector<ULONGLONG>{5, 6, 7}));
}

TEST_F(MemoryDevice, AnswersItsInterfaces) {
  wl::CComRef<IDispatch> dispatch;
  EXPECT_EQ(m_memory.QueryInterface(IID_IDispatch, dispatch), S_OK);
  wl::CComRef<IUnknown> a, b;
  EXPECT_EQ(m_memory.QueryInterface(IID_IUnknown, a), S_OK);
  EXPECT_EQ(m_history.QueryInterface(IID_IUnknown, b), S_OK);
  // COM identity: asking any interface of one object for IUnknown must give the same pointer.
  EXPECT_EQ(a.Get(), b.Get());
  wl::CComRef<ILogOutputDevice> back;
  EXPECT_EQ(m_history.QueryInterface(IID_ILogOutputDevice, back), S_OK);
  EXPECT_EQ(back.Get(), m_memory.Get());
  wl::CComRef<ILogController> none;
  EXPECT_EQ(m_memory.QueryInterface(IID_ILogController, none), E_NOINTERFACE);
  wl::CBstr name;
  m_memory->GetName(name.Receive());
  // Checked before the next call, which receives into the same string.
  EXPECT_STREQ(name.Get(), L"memory");
  EXPECT_EQ(m_memory->QueryInfo(B(L"path"), name.Receive()), E_NOTIMPL);
}
