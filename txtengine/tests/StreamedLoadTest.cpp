// The background load of an open: its text, pieced together from the arrival, is the text the
// whole file decodes to (every encoding, the file cut into pieces at every awkward place), its
// key is the MD5 of every byte, and bad input and stops end it cleanly.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TxtTestSupport.h"
#include "ZQErrors.h"
#include "ZQTextUtil.h"
#include "content/TextArrival.h"
#include "content/TextLoadTask.h"
#include "content/TextPieces.h"
#include "tasks/DetachedTasks.h"
#include "tasks/ZQTaskMgrEx.h"

namespace {

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string Gbk(const wchar_t* text) {
  int n = WideCharToMultiByte(936, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(936, 0, text, -1, &out[0], n, nullptr, nullptr);
  return out;
}

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  return out;
}

std::string Utf16(const std::wstring& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::wstring RepeatW(const std::wstring& s, int n) {
  std::wstring out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Bytes served as a file would be: at most `step` a read; a read error at `failAt`, or the
// end (a file that shrank) at `endAt`; each read taking `delayMs` (a slow disk).
struct SourcePlan {
  std::string bytes;
  size_t step = 1 << 30;
  size_t failAt = std::string::npos;
  size_t endAt = std::string::npos;
  DWORD delayMs = 0;
};

class PlannedSource : public ITextByteSource {
 public:
  explicit PlannedSource(const SourcePlan& plan) : m_plan(plan) {}
  HRESULT Open() override {
    m_at = 0;
    return S_OK;
  }
  HRESULT Read(BYTE* into, DWORD count, DWORD* got) override {
    *got = 0;
    if (m_at >= m_plan.failAt) return HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION);
    if (m_plan.delayMs) Sleep(m_plan.delayMs);
    const size_t end = std::min<size_t>({m_plan.bytes.size(), m_plan.endAt, m_plan.failAt,
                                         m_at + m_plan.step, m_at + count});
    memcpy(into, m_plan.bytes.data() + m_at, end - m_at);
    *got = static_cast<DWORD>(end - m_at);
    m_at = end;
    return S_OK;
  }

 private:
  SourcePlan m_plan;
  size_t m_at = 0;
};

struct Sink : CTextArrival::ISink {
  void OnTextGrown() override { ++grown; }
  void OnTextRestarted() override { ++restarts; }
  void OnTextComplete(const CTextArrival::Outcome& o) override {
    outcome = o;
    ++completes;
  }
  void OnHeadingsFound(CTextArrival::Headings& h) override {
    headings = h;
    ++headingsFound;
  }
  int grown = 0, restarts = 0, completes = 0, headingsFound = 0;
  CTextArrival::Outcome outcome;
  CTextArrival::Headings headings;
};

class StreamedLoad : public ::testing::Test {
 protected:
  void TearDown() override { CTextLoadTask::SetSourceMaker(nullptr); }

  // Runs a load of plan in place and takes all it posted.
  std::shared_ptr<CTextArrival> LoadInPlace(const SourcePlan& plan, DWORD firstChunk,
                                             DWORD chunk, int workers, Sink& sink,
                                             unsigned long long size = ~0ull) {
    CTextLoadTask::SetSourceMaker(
        [plan](const CWString&) { return std::unique_ptr<ITextByteSource>(new PlannedSource(plan)); });
    std::shared_ptr<CTextArrival> arrival = CTextArrival::Make();
    CTextLoadTask::Request request;
    request.path = L"planned.txt";
    request.size = size == ~0ull ? plan.bytes.size() : size;
    request.workers = workers;
    request.findHeadings = false;
    request.firstChunk = firstChunk;
    request.chunk = chunk;
    CTextLoadTask task(nullptr, arrival, request);
    task.Start();
    arrival->DrainAll(&sink);
    return arrival;
  }
};

struct Book {
  const char* name;
  std::string bytes;
};

std::vector<Book> Books() {
  const std::wstring chinese = L"第一章 山路弯弯，溪水流过村口。\r\n";
  std::vector<Book> books = {
      {"Empty", ""},
      {"OneLine", "one line without any break at its end"},
      {"Ascii", Repeat("plain words\r\n", 40)},
      {"GbkLines", Repeat(Gbk(chinese.c_str()), 30) + "tail"},
      {"GbkNoBreaks", Repeat(Gbk(L"山路弯弯溪水流过村口"), 60)},
      {"GbkDigitsNoBreaks", Repeat(Gbk(L"第12回山路3弯"), 60)},
      {"GbkZeroBytes", Gbk(L"第一") + std::string("\xB5\0\xDA", 3) + Repeat(Gbk(L"山路\n"), 20) +
                           std::string(1, '\0') + Gbk(L"村口")},
      {"GbkOddLead", Repeat(Gbk(L"溪水"), 20) + "\xB5"},
      {"Utf8", Repeat(Utf8(L"第一章 山路😀弯弯\r\n"), 40)},
      {"Utf8InvalidLate", Repeat(Utf8(L"山路弯弯\r\n"), 40) + Gbk(L"第一章")},
      {"Utf8ZeroLate", Repeat(Utf8(L"山路弯弯\r\n"), 40) + std::string(1, '\0') + "x"},
      {"Utf8EndsInsideASequence", Repeat(Utf8(L"山路\r\n"), 40) + "\xE7\xAC"},
      {"Utf8AsciiThenGbk", Repeat("plain\r\n", 40) + Gbk(L"第一章")},
      {"Utf8MarkBroken", "\xEF\xBB\xBF" + Utf8(L"第一") + std::string(20, '\x80') + "\xE7\x41" +
                             Repeat(Utf8(L"溪水\n"), 10) + std::string(1, '\0') + "after"},
      {"MarkOnly", "\xEF\xBB\xBF"},
      {"LoneEF", "\xEF"},
      {"EFThenGbk", "\xEF" + Repeat(Gbk(L"山路\r\n"), 10)},
      {"Utf16Le", Utf16(RepeatW(L"山路\xD83D\xDE00\r\n", 30), false) + "A"},
      {"Utf16LeNul", Utf16(std::wstring(L"AB\0CD", 5), false)},
      {"Utf16Be", Utf16(RepeatW(L"溪水\xD83D\xDE00\n", 30), true)},
      {"Utf16MarkOnly", "\xFF\xFE"},
  };
  return books;
}

std::string FirstDifference(const CWString& a, const CWString& b) {
  int i = 0;
  while (i < a.GetLength() && i < b.GetLength() && a[i] == b[i]) ++i;
  char text[160];
  snprintf(text, sizeof text, ": lengths %d and %d, first difference at %d (%04x / %04x)", a.GetLength(),
           b.GetLength(), i, i < a.GetLength() ? a[i] : 0, i < b.GetLength() ? b[i] : 0);
  return text;
}

CWString Decoded(const std::string& bytes) {
  CWString text;
  DecodeText(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<unsigned>(bytes.size()), text);
  return text;
}

// Every book, cut into pieces of every small size (so every pair, sequence and line break is
// cut at each of its places somewhere), decoded on the task's thread and by several threads:
// the text is the whole file's, the key its MD5.
TEST_F(StreamedLoad, PiecesMakeTheWholeFilesTextWhereverTheyAreCut) {
  struct Cut {
    DWORD first, chunk, step;
  } cuts[] = {{1, 1, 1}, {2, 3, 2}, {3, 5, 3}, {5, 7, 1}, {64, 13, 5}, {65536, 1 << 20, 1 << 20}};
  for (const Book& book : Books()) {
    const CWString expected = Decoded(book.bytes);
    for (const Cut& cut : cuts) {
      for (int workers : {0, 3}) {
        SourcePlan plan;
        plan.bytes = book.bytes;
        plan.step = cut.step;
        Sink sink;
        std::shared_ptr<CTextArrival> arrival = LoadInPlace(plan, cut.first, cut.chunk, workers, sink);
        const std::string what = std::string(book.name) + " cut " + std::to_string(cut.first) + "/" +
                                 std::to_string(cut.chunk) + " workers " + std::to_string(workers);
        EXPECT_TRUE(expected == arrival->Text()) << what << FirstDifference(expected, arrival->Text());
        ASSERT_EQ(1, sink.completes) << what;
        EXPECT_EQ(S_OK, sink.outcome.status) << what;
        EXPECT_EQ(W(Md5Hex(book.bytes).c_str()), sink.outcome.key) << what;
        EXPECT_EQ(book.bytes.size(), sink.outcome.bytesRead) << what;
        EXPECT_TRUE(arrival->IsComplete()) << what;
      }
    }
  }
}

// The largest book there may be: the same text as the whole file's, from the default pieces.
TEST_F(StreamedLoad, ABookAtTheSizeLimitArrivesWhole) {
  std::string bytes = Repeat(Gbk(L"第一章 山路弯弯，溪水流过村口。\r\n"), 1);
  const std::string line = Gbk(L"山路弯弯，溪水流过村口，炊烟升起。\r\n");
  bytes.reserve(ZQ_MAX_TEXT_FILE_BYTES);
  while (bytes.size() + line.size() <= ZQ_MAX_TEXT_FILE_BYTES) bytes += line;
  bytes.append(ZQ_MAX_TEXT_FILE_BYTES - bytes.size(), 'x');
  SourcePlan plan;
  plan.bytes = std::move(bytes);
  Sink sink;
  std::shared_ptr<CTextArrival> arrival =
      LoadInPlace(plan, CTextLoadTask::kFirstChunk, CTextLoadTask::kChunk, -1, sink);
  EXPECT_TRUE(Decoded(plan.bytes) == arrival->Text());
  EXPECT_EQ(W(Md5Hex(plan.bytes).c_str()), sink.outcome.key);
}

// A UTF-8 guess proven wrong late starts the text again, once; what a plain-ASCII start
// decoded as never needs it.
TEST_F(StreamedLoad, AGuessOfUtf8ThatTheRestDisprovesStartsTheTextAgainOnce) {
  struct Case {
    const char* name;
    std::string bytes;
    int restarts;
  } cases[] = {
      {"invalid late", Repeat(Utf8(L"山路弯弯\r\n"), 400) + Gbk(L"第一章"), 1},
      {"zero byte late", Repeat(Utf8(L"山路弯弯\r\n"), 400) + std::string(1, '\0'), 1},
      {"ASCII then GBK", Repeat("plain\r\n", 400) + Gbk(L"第一章"), 0},
      {"valid throughout", Repeat(Utf8(L"山路弯弯\r\n"), 400), 0},
  };
  for (const Case& c : cases) {
    SourcePlan plan;
    plan.bytes = c.bytes;
    Sink sink;
    std::shared_ptr<CTextArrival> arrival = LoadInPlace(plan, 64, 256, 2, sink);
    EXPECT_EQ(c.restarts, sink.restarts) << c.name;
    EXPECT_TRUE(Decoded(c.bytes) == arrival->Text()) << c.name;
    EXPECT_EQ(1, arrival->Generation() == c.restarts ? 1 : 0) << c.name;
  }
}

// A read that fails midway, and a file that shrank under the load: the book is what was read
// before, the failure is told, and no key is given for a text that is not the file's.
TEST_F(StreamedLoad, AFailedOrShortReadEndsTheBookWhereTheBytesEnded) {
  const std::string bytes = Repeat(Gbk(L"山路弯弯，溪水流过村口。\r\n"), 200);
  for (bool shrink : {false, true}) {
    SourcePlan plan;
    plan.bytes = bytes;
    (shrink ? plan.endAt : plan.failAt) = 3001;
    Sink sink;
    std::shared_ptr<CTextArrival> arrival = LoadInPlace(plan, 1000, 1000, 0, sink);
    ASSERT_EQ(1, sink.completes);
    EXPECT_EQ(shrink ? HRESULT_FROM_WIN32(ERROR_HANDLE_EOF) : HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION),
              sink.outcome.status);
    EXPECT_EQ(3001u, sink.outcome.bytesRead);
    EXPECT_TRUE(Decoded(bytes.substr(0, 3001)) == arrival->Text()) << "shrink " << shrink;
  }
}

// A file that grew after the open: the book is the size it had then.
TEST_F(StreamedLoad, BytesBeyondTheSizeAtTheOpenAreNotTheBooks) {
  SourcePlan plan;
  plan.bytes = "first part\r\nadded later";
  Sink sink;
  std::shared_ptr<CTextArrival> arrival = LoadInPlace(plan, 4, 4, 0, sink, 12);
  EXPECT_EQ(CWString(L"first part\r\n"), arrival->Text());
  EXPECT_EQ(S_OK, sink.outcome.status);
  EXPECT_EQ(W(Md5Hex("first part\r\n").c_str()), sink.outcome.key);
}

// A catch-up in steps: each takes at most a few MiB of what the loader posted, in order, so that
// the UI thread answers between them; it says when the length is reached, and that it never
// will be when the text starts again first.
TEST_F(StreamedLoad, ACatchUpInStepsTakesAFewMiBAStepUntilTheTextHoldsTheLength) {
  Sink sink;
  std::shared_ptr<CTextArrival> arrival = CTextArrival::Make();
  const int piece = 3 << 18;  // two of them make a step (a Mi characters and more)
  for (int i = 0; i < 3; ++i) arrival->PostPiece(CWString(std::wstring(piece, L'a' + i).c_str()), 0);
  arrival->PostComplete(CTextArrival::Outcome());
  using Step = CTextArrival::Step;
  EXPECT_EQ(Step::kMore, arrival->CatchUpStep(&sink, 3 * piece, true));
  EXPECT_EQ(2 * piece, arrival->Text().GetLength()) << "pieces up to a few MiB";
  EXPECT_EQ(Step::kReached, arrival->CatchUpStep(&sink, 3 * piece, true));
  EXPECT_EQ(3 * piece, arrival->Text().GetLength());
  EXPECT_TRUE(arrival->IsComplete());
  EXPECT_EQ(Step::kReached, arrival->CatchUpStep(&sink, piece, false)) << "held already";

  arrival->PostRestart();
  arrival->PostPiece(CWString(L"xy"), 0);
  EXPECT_EQ(Step::kNever, arrival->CatchUpStep(&sink, 3 * piece + 2, false));
  EXPECT_EQ(3 * piece, arrival->Text().GetLength()) << "the restart is left for the drain";
}

// A stop while the file is read (from a slow disk), and one while the load waits for the UI
// thread to take the text: the task ends within the stop's wait (it is never left running
// detached); what it had not posted never comes.
// Background readers read a piece from the moment the loader hands it over, from the UI
// thread's text where it holds it and from the piece where it does not yet; CatchUp takes what
// the loader posted only as far as asked, tells the sink in order and never takes a restart,
// which ends every reader of the text before it.
TEST_F(StreamedLoad, ReadersSeePiecesAsTheyAreHandedOverAndTheUiThreadCatchesUpInOrder) {
  struct Events : Sink {
    void OnTextGrown() override {
      Sink::OnTextGrown();
      order += 'g';
    }
    void OnTextRestarted() override {
      Sink::OnTextRestarted();
      order += 'r';
    }
    void OnTextComplete(const CTextArrival::Outcome& o) override {
      Sink::OnTextComplete(o);
      order += 'c';
    }
    std::string order;
  } sink;
  std::shared_ptr<CTextArrival> arrival = CTextArrival::Make();
  auto read = [&](int from, int to, int generation, std::vector<int>* firsts) {
    std::wstring text;
    const bool ok = arrival->ReadHandedOver(from, to, generation,
                                            [&](const wchar_t* part, int first, int count) {
                                              if (firsts) firsts->push_back(first);
                                              text.append(part, count);
                                              return true;
                                            });
    return ok ? text : std::wstring(L"<none>");
  };
  arrival->PostPiece(CWString(L"abc"), 0);
  arrival->PostPiece(CWString(L"defg"), 0);
  bool complete = true;
  EXPECT_EQ(7, arrival->WaitBeyond(0, 0, nullptr, &complete));
  EXPECT_FALSE(complete);
  EXPECT_EQ(0, arrival->Text().GetLength()) << "the UI thread took nothing yet";
  std::vector<int> firsts;
  EXPECT_EQ(L"bcdef", read(1, 6, 0, &firsts));
  EXPECT_EQ((std::vector<int>{1, 3}), firsts);

  EXPECT_TRUE(arrival->CatchUp(&sink, 2, false));
  EXPECT_TRUE(arrival->Text() == L"abc") << "one piece reached the length asked for";
  firsts.clear();
  EXPECT_EQ(L"abcdefg", read(0, 7, 0, &firsts));
  EXPECT_EQ((std::vector<int>{0, 3}), firsts) << "the UI's text, then the piece not taken yet";
  EXPECT_FALSE(arrival->CatchUp(&sink, 7, true)) << "the text's end is not posted yet";
  EXPECT_TRUE(arrival->Text() == L"abcdefg");

  arrival->PostComplete(CTextArrival::Outcome());
  EXPECT_EQ(7, arrival->WaitBeyond(7, 0, nullptr, &complete));
  EXPECT_TRUE(complete);
  EXPECT_TRUE(arrival->CatchUp(&sink, 7, true));
  EXPECT_TRUE(arrival->IsComplete());
  EXPECT_EQ("ggc", sink.order);

  // A restart: readers of the text before it are done at once, though the UI thread has not
  // taken it; CatchUp stops before it.
  arrival->PostRestart();
  arrival->PostPiece(CWString(L"xy"), 0);
  EXPECT_EQ(-1, arrival->WaitBeyond(0, 0, nullptr, &complete));
  EXPECT_EQ(L"<none>", read(0, 2, 0, nullptr));
  EXPECT_FALSE(arrival->CatchUp(&sink, 8, false));
  EXPECT_TRUE(arrival->Text() == L"abcdefg");
  EXPECT_EQ(L"xy", read(0, 2, 1, nullptr)) << "the new text is read before the UI takes it";
  arrival->DrainAll(&sink);
  EXPECT_EQ(1, arrival->Generation());
  EXPECT_TRUE(arrival->Text() == L"xy");
  EXPECT_EQ(2, arrival->WaitBeyond(0, 1, nullptr, &complete));
  EXPECT_EQ("ggcrg", sink.order);
}

TEST_F(StreamedLoad, AStopEndsTheLoadAtEachStage) {
  const std::string bytes = Repeat(Gbk(L"第一章 山路弯弯\r\n溪水流过村口。\r\n"), 3000);
  for (int stage = 0; stage < 2; ++stage) {
    SourcePlan plan;
    plan.bytes = bytes;
    if (stage == 0) {
      plan.step = 512;
      plan.delayMs = 2;
    }
    CTextLoadTask::SetSourceMaker(
        [plan](const CWString&) { return std::unique_ptr<ITextByteSource>(new PlannedSource(plan)); });
    std::shared_ptr<CTextArrival> arrival = CTextArrival::Make();
    Sink sink;
    CTextArrivalInlet inlet(arrival, &sink);
    {
      CZQTaskMgrEx tasks;
      CTextLoadTask::Request request;
      request.path = L"planned.txt";
      request.size = bytes.size();
      request.firstChunk = 4096;
      request.chunk = 4096;
      const int id = tasks.AddTask(new CTextLoadTask(tasks.m_hWnd, arrival, request));
      ASSERT_GT(id, 0);
      // Stage 0: some way into the file; stage 1: all of it read, the UI thread not taking it.
      Sleep(stage == 0 ? 60 : 400);
      EXPECT_TRUE(tasks.StopTask(id, false));
      EXPECT_EQ(0, detachedtasks::Count()) << "stage " << stage << ": ended within the stop's wait";
      EXPECT_EQ(0u, tasks.RunningCount());
    }
    PumpPending();
    // Stage 1 has read everything by now on any machine but the slowest; either way the
    // headings, which wait for the UI thread, never come.
    if (stage == 0) EXPECT_EQ(0, sink.completes);
    EXPECT_LE(sink.completes, 1) << "stage " << stage;
    EXPECT_EQ(0, sink.headingsFound) << "stage " << stage;
    if (stage == 0) EXPECT_LT(arrival->Text().GetLength(), static_cast<int>(bytes.size() / 2));
  }
}

}  // namespace
