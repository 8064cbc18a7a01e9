// The drop target through its IDropTarget calls, with fake data objects and a fake drag loop.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ctl/DataObject.h"
#include "ctl/DropTarget.h"
#include "kit/Global.h"
#include "winlayer/ComRef.h"

namespace {

HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  kit::CGlobalLock lock(h);
  // A movable block of size 0 has no memory behind it and locks to null, so nothing may be copied.
  // The "no bytes" case depends on this.
  if (size) std::memcpy(lock.Get(), bytes, size);
  return h;
}

// The list must bring its own terminators; leaving them out is how a test builds an unterminated
// list.
HGLOBAL Files(const std::wstring& list) {
  std::vector<unsigned char> b(sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  DROPFILES h{};
  h.pFiles = sizeof(DROPFILES);
  h.fWide = TRUE;
  std::memcpy(b.data(), &h, sizeof(h));
  std::memcpy(b.data() + sizeof(h), list.data(), list.size() * sizeof(wchar_t));
  return Block(b.data(), b.size());
}

// A foreign source: answers each storage type as configured and notes what it was asked.
class CFakeData : public wl::CComRoot, public IDataObject {
 public:
  WL_BEGIN_COM_MAP(CFakeData)
  WL_COM_INTERFACE_IID(IID_IDataObject, IDataObject)
  WL_END_COM_MAP()

  STDMETHOD(GetData)(FORMATETC* f, STGMEDIUM* m) override {
    // Noted before the lookup, so refused requests are recorded too.
    asked.push_back(f->tymed);
    auto it = answers.find(f->tymed);
    if (it == answers.end()) return DV_E_FORMATETC;
    *m = it->second();
    // A default STGMEDIUM has TYMED_NULL, so a configured answer can stand for a failed request.
    return m->tymed == TYMED_NULL ? DV_E_FORMATETC : S_OK;
  }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(QueryGetData)(FORMATETC*) override { return S_OK; }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHOD(DUnadvise)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA**) override { return E_NOTIMPL; }

  // Functions rather than stored media, because the receiver frees what it gets and each request
  // therefore needs a fresh block.
  std::map<DWORD, std::function<STGMEDIUM()>> answers;
  std::vector<DWORD> asked;
};

wl::CComRef<CFakeData> NewFake() {
  wl::CComInstance<CFakeData>* d = nullptr;
  wl::CComInstance<CFakeData>::CreateInstance(&d);
  wl::CComRef<CFakeData> ref;
  ref.Attach(d);
  return ref;
}

// The handle members of STGMEDIUM share a union, so setting hGlobal also sets hMetaFilePict. The
// reference added for a release object is the one that releasing the medium gives back.
STGMEDIUM Medium(DWORD tymed, HGLOBAL h, IUnknown* release = nullptr) {
  STGMEDIUM m{};
  m.tymed = tymed;
  m.hGlobal = h;
  m.pUnkForRelease = release;
  if (release) release->AddRef();
  return m;
}

// Records what reaches the window's container, with a copy of the record at each call.
class CRecordingOwner : public IBkDropContainer {
 public:
  // Takes the address of the pointer because the owner has to exist before the target that is
  // created with it. The pointer must be filled in before the first callback.
  explicit CRecordingOwner(IBkDropTarget** target) : m_target(target) {}
  HRESULT QueryAccept(int x, int y, int* accept) override {
    Note("accept", x, y);
    *accept = acceptAnswer;
    return S_OK;
  }
  HRESULT DragOver(int x, int y, int* effect) override {
    Note("over", x, y);
    *effect = overEffect;
    return S_OK;
  }
  HRESULT Drop(DWORD, int x, int y, int* effect) override {
    Note("drop", x, y);
    // The incoming value is what the target remembered from the last enter or over call.
    dropEffectIn = *effect;
    // A negative setting leaves the effect untouched, as an owner would that simply confirms it.
    if (dropEffect >= 0) *effect = dropEffect;
    return S_OK;
  }
  HRESULT DragLeave() override {
    Note("leave", 0, 0);
    return S_OK;
  }
  struct Call {
    std::string what;
    int x, y;
    BkDragRecord record;
    BkFileList files;
  };
  std::vector<Call> calls;
  int acceptAnswer = 1;
  int overEffect = DROPEFFECT_COPY;
  int dropEffect = -1;
  int dropEffectIn = -1;

 private:
  void Note(const char* what, int x, int y) {
    BkDragRecord* r = (*m_target)->GetDragRecord();
    // The names are copied separately because the record holds only a pointer to the target's
    // list, which is emptied once the drop or leave is over.
    calls.push_back(Call{what, x, y, *r, r->files ? *r->files : BkFileList{}});
  }
  IBkDropTarget** m_target;
};

// A fake drag loop for DoDrag: runs `during` with the data object the drag would carry.
std::function<void(IDataObject*)> g_during;
// Tells whether DoDrag got as far as the loop, which its constant E_FAIL cannot.
int g_loops = 0;
// Takes the place of the modal OLE loop, so no mouse is needed. The reported drop has no influence
// on DoDrag, which ignores both result and effect.
HRESULT FakeLoop(IDataObject* data, IDropSource*, DWORD allowed, DWORD* effect) {
  ++g_loops;
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), allowed);
  if (g_during) g_during(data);
  *effect = DROPEFFECT_NONE;
  return DRAGDROP_S_DROP;
}

class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, CIDropTarget::Create(&owner, target));
    bk = target.Get();
    // The loop is global, so TearDown has to restore the real one for tests outside this fixture.
    CIDropTarget::SetDragLoop(&FakeLoop);
    g_during = nullptr;
    g_loops = 0;
  }
  void TearDown() override {
    CIDropTarget::SetDragLoop(nullptr);
    g_during = nullptr;
  }
  // Builds what a control would pass when its drag starts; the id 42 is distinctive enough to
  // recognise when it comes back.
  BkDragRecord Starter(int x, int y, IBkWnd* source = nullptr) {
    BkDragRecord r{};
    r.item = r.targetItem = -1;
    r.startX = x;
    r.startY = y;
    r.internalDrag = 1;
    r.sourceId = 42;
    r.source = source;
    return r;
  }
  IBkDropTarget* bk = nullptr;
  CRecordingOwner owner{&bk};
  // Declared last so it is destroyed first, while the owner it points to still exists.
  wl::CComRef<CIDropTarget> target;
};

TEST_F(DropTargetTest, DragsStartFiveOrMorePixelsFromTheArmedPoint) {
  struct Case {
    int x, y;
    bool starts;
  };
  // Distances count per axis and regardless of sign. (104, 96) is about 5.7 pixels away diagonally
  // but only 4 on each axis, so it starts nothing; (100, 95) is 5 away on one axis and does.
  Case cases[] = {
      {104, 96, false}, {100, 100, false}, {96, 104, false}, {105, 100, true},
      {100, 95, true},  {95, 105, true},   {200, 300, true},
  };
  for (const Case& c : cases) {
    g_loops = 0;
    bk->Arm(100, 100);
    BkDragRecord r = Starter(c.x, c.y);
    EXPECT_EQ(E_FAIL, bk->DoDrag(&r));
    EXPECT_EQ(c.starts ? 1 : 0, g_loops) << c.x << "," << c.y;
  }
  // Not armed, or disarmed: no drag.
  g_loops = 0;
  // Far enough from the armed point that only the missing arming can stop this drag.
  BkDragRecord distant = Starter(300, 300);
  bk->Disarm();
  EXPECT_EQ(E_FAIL, bk->DoDrag(&distant));
  EXPECT_EQ(E_FAIL, bk->DoDrag(nullptr));
  EXPECT_EQ(0, g_loops);
  POINT start{};
  bk->Arm(7, 8);
  bk->GetDragStart(&start);
  EXPECT_EQ(7, start.x);
  EXPECT_EQ(8, start.y);
}

// Plays a complete internal drag inside the fake loop: first the carried block is inspected, then
// the same data is brought back to the target. Afterwards the target must be ready for a foreign
// drag.
TEST_F(DropTargetTest, AnOwnDragCarriesTheRecordWithoutPointersAndEndsClean) {
  IBkWnd* source = reinterpret_cast<IBkWnd*>(0x1234560);
  bk->Arm(10, 10);
  BkDragRecord r = Starter(30, 10, source);
  r.dropY = 0x5555;  // would sit where a metafile handle is read
  int nested = 0;
  g_during = [&](IDataObject* data) {
    EXPECT_TRUE(target->OwnDragRunning());
    EXPECT_EQ(static_cast<DWORD>(TYMED_MFPICT), bk->GetFormatEtc()->tymed);
    // No second drag while this one runs.
    BkDragRecord again = Starter(90, 90);
    // Arming again, with the new start 80 pixels away, leaves the running drag as the only reason
    // to refuse.
    bk->Arm(10, 10);
    EXPECT_EQ(E_FAIL, bk->DoDrag(&again));
    // Stays 0 if the lambda never runs, so the later check for 1 proves both that the loop ran and
    // that it was not entered twice.
    nested = g_loops;
    FORMATETC own{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM m{};
    ASSERT_EQ(S_OK, data->GetData(&own, &m));
    // Takes over the copy the data object made and frees it as plain memory.
    kit::CGlobalMemory block(m.hMetaFilePict);
    kit::CGlobalLock lock(block.Get());
    ASSERT_EQ(sizeof(BkDragRecord), lock.Size());
    BkDragRecord carried;
    std::memcpy(&carried, lock.Get(), sizeof(carried));
    EXPECT_EQ(30, carried.startX);
    EXPECT_EQ(42, carried.sourceId);
    EXPECT_EQ(0, carried.dropY);
    EXPECT_EQ(nullptr, carried.source);
    EXPECT_EQ(nullptr, carried.files);
    // Dropped back on the window: an internal drop with the starter's control.
    DWORD effect = DROPEFFECT_COPY;
    // The calls follow OLE's order, and they happen before the loop returns because the target
    // recognises its own data only while the drag runs.
    EXPECT_EQ(S_OK, target->DragEnter(data, MK_LBUTTON, POINTL{50, 60}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    // The effect is both input and output, so the allowed effects are set again before each call.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->DragOver(MK_LBUTTON, POINTL{51, 61}, &effect));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->Drop(data, 0, POINTL{52, 62}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);  // what the owner accepted
  };
  EXPECT_EQ(E_FAIL, bk->DoDrag(&r));
  EXPECT_EQ(1, nested);
  ASSERT_EQ(3u, owner.calls.size());
  // These are snapshots from inside the callbacks; the live record has lost its internal mark by
  // now.
  for (const auto& c : owner.calls) {
    EXPECT_EQ(1, c.record.internalDrag) << c.what;
    EXPECT_EQ(source, c.record.source) << c.what;
    EXPECT_EQ(42, c.record.sourceId) << c.what;
    // The carried block had a null here, so the target must have put its own list in.
    EXPECT_EQ(bk->GetDroppedFiles(), c.record.files) << c.what;
  }
  EXPECT_EQ("drop", owner.calls[2].what);
  EXPECT_EQ(52, owner.calls[2].x);  // screen points to the owner (no window: unchanged)
  EXPECT_EQ(52, owner.calls[2].record.dropX);
  EXPECT_EQ(62, owner.calls[2].record.dropY);
  EXPECT_FALSE(target->OwnDragRunning());
  EXPECT_FALSE(target->IsDragging());
  // Back to file lists, or the next shell drag would be described in the wrong storage.
  EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), bk->GetFormatEtc()->tymed);
  EXPECT_EQ(0, bk->GetDragRecord()->internalDrag);
}

// After an own drag that ended elsewhere, a shell drag still gives its files, and a source
// offering the own format is not asked for it.
TEST_F(DropTargetTest, AForeignSourceIsNeverTakenForTheOwnDrag) {
  bk->Arm(10, 10);
  BkDragRecord r = Starter(40, 10, reinterpret_cast<IBkWnd*>(0x4000));
  // The own drag enters and leaves without dropping, which is the state that could leak into the
  // next drag.
  g_during = [&](IDataObject* data) {
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(data, MK_LBUTTON, POINTL{1, 1}, &effect);
    target->DragLeave();
  };
  bk->DoDrag(&r);
  EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), bk->GetFormatEtc()->tymed);

  int32_t forged[11] = {0, 0, 0, 0, 1, 1, -1, -1, 666, 0x0BADF00D, 0x0BADF00D};
  wl::CComRef<CFakeData> shell = NewFake();
  // The size is exactly that of a real record, so a size check could not tell it apart. It is the
  // fact that no own drag runs that keeps this answer from being requested.
  shell->answers[TYMED_MFPICT] = [&] { return Medium(TYMED_MFPICT, Block(forged, 44)); };
  shell->answers[TYMED_HGLOBAL] = [] {
    // The explicit length keeps the embedded zeros: 11 characters, two written zeros and the
    // literal's own make 14.
    return Medium(TYMED_HGLOBAL, Files(std::wstring(L"C:\\book.txt\0\0", 14)));
  };
  owner.calls.clear();
  // Move is offered as well, to see that entering still answers with copy alone.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(S_OK, target->DragEnter(shell.Get(), MK_LBUTTON, POINTL{5, 5}, &effect));
  // A single request, for global memory: the own format was not even tried.
  EXPECT_EQ(std::vector<DWORD>{TYMED_HGLOBAL}, shell->asked);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
  ASSERT_EQ(1u, owner.calls.size());
  EXPECT_EQ(0, owner.calls[0].record.internalDrag);
  EXPECT_EQ(BkFileList{L"C:\\book.txt"}, owner.calls[0].files);
  EXPECT_NE(reinterpret_cast<IBkWnd*>(0x0BADF00D), owner.calls[0].record.source);
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(S_OK, target->Drop(shell.Get(), 0, POINTL{6, 6}, &effect));
  EXPECT_EQ(BkFileList{L"C:\\book.txt"}, owner.calls.back().files);
  EXPECT_TRUE(bk->GetDroppedFiles()->empty());  // emptied after the drop
}

// During the own drag, data of any other shape is no record: wrong sizes, release objects,
// other storage; and the pointers of a record of the right size come from the target.
TEST_F(DropTargetTest, OwnFormatDataOfTheWrongShapeIsNoRecord) {
  // Counts references without ever deleting itself, since it lives on the stack. It starts at 1
  // and must be back at 1 at the end.
  class CUnk : public IUnknown {
   public:
    STDMETHOD(QueryInterface)(REFIID, void** o) override {
      *o = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    STDMETHOD_(ULONG, Release)() override { return --refs; }
    ULONG refs = 1;
  } unk;
  // One value more than a record needs, so the 45-byte case can copy from valid memory. The first
  // 44 bytes form the record.
  int32_t forged[12] = {1, 2, 3, 4, 5, 1, -1, -1, 666, 0x0BADF00D, 0x0BADF00D, 0};
  struct Case {
    const char* what;
    std::function<STGMEDIUM()> own;
    bool internal;
  };
  // Each shape departs from a good record in one respect: length, release object or storage type.
  // The last entry is correct and shows that the others fail for that reason.
  Case cases[] = {
      {"43 bytes", [&] { return Medium(TYMED_MFPICT, Block(forged, 43)); }, false},
      {"45 bytes", [&] { return Medium(TYMED_MFPICT, Block(forged, 45)); }, false},
      {"no bytes", [&] { return Medium(TYMED_MFPICT, Block(forged, 0)); }, false},
      {"a release object", [&] { return Medium(TYMED_MFPICT, Block(forged, 44), &unk); },
       false},
      {"another storage", [&] { return Medium(TYMED_HGLOBAL, Block(forged, 44)); }, false},
      {"a record", [&] { return Medium(TYMED_MFPICT, Block(forged, 44)); }, true},
  };
  IBkWnd* source = reinterpret_cast<IBkWnd*>(0x7000);
  for (Case& c : cases) {
    wl::CComRef<CFakeData> other = NewFake();
    other->answers[TYMED_MFPICT] = c.own;
    owner.calls.clear();
    // The real data object is ignored and the fake one is brought in instead. Since the own drag
    // is running, the target asks it for the marker format.
    g_during = [&](IDataObject*) {
      DWORD effect = DROPEFFECT_COPY;
      target->DragEnter(other.Get(), MK_LBUTTON, POINTL{1, 1}, &effect);
      target->DragLeave();
    };
    bk->Arm(0, 0);
    BkDragRecord r = Starter(50, 0, source);
    bk->DoDrag(&r);
    ASSERT_FALSE(owner.calls.empty()) << c.what;
    const BkDragRecord& seen = owner.calls[0].record;
    EXPECT_EQ(c.internal ? 1 : 0, seen.internalDrag) << c.what;
    EXPECT_NE(reinterpret_cast<IBkWnd*>(0x0BADF00D), seen.source) << c.what;
    EXPECT_EQ(bk->GetDroppedFiles(), seen.files) << c.what;
    // After a refused record the target falls back to asking for a file list, which this fake does
    // not offer.
    EXPECT_TRUE(owner.calls[0].files.empty()) << c.what;
    if (c.internal) {
      // The block carried 0x0BADF00D and 666 here; both are replaced by what DoDrag was given.
      EXPECT_EQ(source, seen.source);
      EXPECT_EQ(42, seen.sourceId);
      EXPECT_EQ(1, seen.startX);  // the rest of the record is the data's
    }
  }
  // The rejected medium was still released, which returned the reference added by Medium.
  EXPECT_EQ(1u, unk.refs);
}

TEST_F(DropTargetTest, BadFileListsAndFailedRequestsGiveNoFiles) {
  struct Case {
    const char* what;
    std::function<STGMEDIUM()> answer;
  };
  std::vector<unsigned char> header(sizeof(DROPFILES));
  // The offset points well past a block that is only as large as the header.
  reinterpret_cast<DROPFILES*>(header.data())->pFiles = 0x10000;
  Case cases[] = {
      {"no answer", [] { return STGMEDIUM{}; }},
      {"an unterminated list",
       [] { return Medium(TYMED_HGLOBAL, Files(std::wstring(L"C:\\a", 4))); }},
      {"a list outside the block",
       [&] { return Medium(TYMED_HGLOBAL, Block(header.data(), header.size())); }},
      {"a block smaller than its header", [] { return Medium(TYMED_HGLOBAL, Block("x", 1)); }},
      {"another storage", [] {
         STGMEDIUM m{};
         m.tymed = TYMED_FILE;
         // Releasing a TYMED_FILE medium frees the name with CoTaskMemFree, so it must come from
         // the matching allocator. Four bytes hold two wide characters.
         m.lpszFileName = static_cast<LPOLESTR>(::CoTaskMemAlloc(4));
         m.lpszFileName[0] = 0;
         return m;
       }},
  };
  for (Case& c : cases) {
    wl::CComRef<CFakeData> shell = NewFake();
    shell->answers[TYMED_HGLOBAL] = c.answer;
    owner.calls.clear();
    DWORD effect = DROPEFFECT_COPY;
    // Unreadable data does not fail the drag: the owner is still asked, and it sees an empty list.
    EXPECT_EQ(S_OK, target->DragEnter(shell.Get(), 0, POINTL{1, 1}, &effect)) << c.what;
    ASSERT_EQ(1u, owner.calls.size());
    EXPECT_TRUE(owner.calls[0].files.empty()) << c.what;
    EXPECT_EQ(0, owner.calls[0].record.internalDrag) << c.what;
    // Ends the drag so the next case starts from a reset target.
    target->DragLeave();
  }
  DWORD effect = 0;
  EXPECT_EQ(E_INVALIDARG, target->DragEnter(nullptr, 0, POINTL{0, 0}, &effect));
  EXPECT_EQ(E_INVALIDARG, target->Drop(nullptr, 0, POINTL{0, 0}, &effect));
  EXPECT_EQ(E_INVALIDARG, target->DragOver(0, POINTL{0, 0}, nullptr));
}

// The effects OLE sees are those the owner chose, within what the source allows.
TEST_F(DropTargetTest, EffectsFollowTheOwner) {
  wl::CComRef<CFakeData> shell = NewFake();
  shell->answers[TYMED_HGLOBAL] = [] {
    return Medium(TYMED_HGLOBAL, Files(std::wstring(L"a\0\0", 3)));
  };
  struct Case {
    int accept, over, drop;
    DWORD allowed;
    DWORD enter, afterOver, dropped;
  };
  // Copy is 1 and move is 2. In the third row move is chosen but only copy allowed: entering gives
  // 1, moving over gives 2 & 1 = 0, and the drop keeps 0. With both allowed (3), the fourth row
  // gives 1, then 2, then 2. In the last row the owner withdraws a copy at the drop itself.
  Case cases[] = {
      {1, DROPEFFECT_COPY, -1, DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_COPY,
       DROPEFFECT_COPY},
      {0, DROPEFFECT_NONE, -1, DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_NONE,
       DROPEFFECT_NONE},
      {1, DROPEFFECT_MOVE, -1, DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_NONE,
       DROPEFFECT_NONE},
      {1, DROPEFFECT_MOVE, -1, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY,
       DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {1, DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_COPY,
       DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    owner.acceptAnswer = c.accept;
    owner.overEffect = c.over;
    owner.dropEffect = c.drop;
    DWORD effect = c.allowed;
    target->DragEnter(shell.Get(), 0, POINTL{1, 1}, &effect);
    EXPECT_EQ(c.enter, effect);
    effect = c.allowed;
    target->DragOver(0, POINTL{2, 2}, &effect);
    EXPECT_EQ(c.afterOver, effect);
    effect = c.allowed;
    target->Drop(shell.Get(), 0, POINTL{3, 3}, &effect);
    // Drop is offered the masked result of the last DragOver, not the owner's raw choice.
    EXPECT_EQ(static_cast<int>(c.afterOver), owner.dropEffectIn);
    EXPECT_EQ(c.dropped, effect);
  }
}

// OLE holds its own reference while the window is registered; revoking gives it back, and a
// rebuilt target replaces the old one's registration.
TEST_F(DropTargetTest, RegistrationHoldsAReferenceUntilRevoked) {
  HWND w = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(w);
  // Counts are only compared with each other, as the number of references OLE takes is its own
  // affair.
  ULONG before = target->RefCount();
  ASSERT_TRUE(bk->Register(w));
  EXPECT_GT(target->RefCount(), before);

  wl::CComRef<CIDropTarget> rebuilt;
  ASSERT_EQ(S_OK, CIDropTarget::Create(&owner, rebuilt));
  // The window is still registered to the first target, so this goes through the branch that
  // revokes and registers again.
  ASSERT_TRUE(rebuilt->Register(w));
  EXPECT_EQ(before, target->RefCount());  // the old registration is gone

  ULONG held = rebuilt->RefCount();
  rebuilt->Revoke();
  EXPECT_LT(rebuilt->RefCount(), held);
  EXPECT_EQ(nullptr, rebuilt->GetWindow());
  DWORD effect = DROPEFFECT_COPY;
  // A late call after revoking must succeed without reaching the owner, and offers nothing.
  EXPECT_EQ(S_OK, rebuilt->DragOver(0, POINTL{1, 1}, &effect));  // no owner any more
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  ::DestroyWindow(w);
}

// The target balances only an OLE start that succeeded: on a thread in the multithreaded
// apartment OleInitialize fails, and COM must stay initialised after the target goes.
TEST(DropTargetOle, UninitialisesOnlyWhatItInitialised) {
  HRESULT again = E_FAIL;
  // Apartments belong to a thread, so a separate one keeps the test runner's own COM state out of
  // this.
  std::thread t([&] {
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      // The inner scope destroys the target before the state is checked.
      wl::CComRef<CIDropTarget> target;
      CIDropTarget::Create(nullptr, target);
    }
    // An unmatched uninitialise in the destructor would have closed COM here, and this call would
    // return S_OK as a first start. Both successful starts are then balanced below.
    again = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // S_FALSE: still initialised
    ::CoUninitialize();
    ::CoUninitialize();
  });
  t.join();
  EXPECT_EQ(S_FALSE, again);
}

}  // namespace
