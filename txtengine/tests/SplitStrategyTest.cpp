// The split strategies end to end: the engine's split thread, the split program, their
// result windows, stopping and replacing a split.
#include <gtest/gtest.h>

#include <aclapi.h>

#include <memory>

#include "StringConvert.h"
#include "content/TextArrival.h"
#include "TextLineRule.h"
#include "TxtTestSupport.h"
#include "content/EnginePaths.h"
#include "split/InnerSplitWnd.h"
#include "split/PageEndFilter.h"
#include "split/ProcessSplitPageStrategy.h"
#include "split/SharedTextBlock.h"
#include "split/SplitPageStrategy.h"
#include "split/ThreadSplitPageStrategy.h"
#include "splitcore/SplitFont.h"
#include "tasks/DetachedTasks.h"

namespace {

// These tests run whole splits through CSplitPageStrategyHandler and compare the page ends, line
// ends and batch sizes that come back. Request and Novel make the input, Options selects the
// thread or the program strategy through an ini file, and Results records the callbacks. A test
// starts a split and then pumps messages until finals (thread) or finished (program) reaches 1.
// Options has to exist before StartSplit, and the handler often sits in an inner block because its
// destruction stops the split and must come before the checks on what is left over. The last tests
// take the page end filter, the shared text block and the program launch on their own.
class Results : public ISplitPageCallback {
 public:
  // The program strategy reports here, with page ends only. They are joined into one list, and the
  // size of each message is kept apart so that it can be compared with the thread split's batches.
  void OnNotifyLayoutResult(std::vector<int>* ends) override {
    pageEnds.insert(pageEnds.end(), ends->begin(), ends->end());
    endMessageSizes.push_back(ends->size());
    ++endMessages;
  }
  // The thread strategy reports here, with the end of each line grouped by page. The batch is
  // copied, so a test can read it after the callback has returned.
  void OnNotifyLineBaseResult(PageBatch* batch, bool final) override {
    batches.push_back(SplitBatch{*batch, final});
    if (final) ++finals;
  }
  void OnNotifyLayoutFinished() override { ++finished; }

  // The end of each page of every batch, in order.
  std::vector<int> BatchPageEnds() const {
    // A page is the list of its line ends, so its last entry is the page's end: a page {3, 7, 9}
    // gives 9. Each page must hold at least one line, as back() on an empty one is undefined.
    std::vector<int> ends;
    for (const SplitBatch& b : batches)
      for (const auto& page : b.pages) ends.push_back(page.back());
    return ends;
  }

  // The page count of each batch that held pages.
  std::vector<size_t> BatchSizes() const {
    // Batches without pages are left out, so a final batch that only marks the end does not make
    // two equal splits differ.
    std::vector<size_t> sizes;
    for (const SplitBatch& b : batches)
      if (!b.pages.empty()) sizes.push_back(b.pages.size());
    return sizes;
  }

  std::vector<SplitBatch> batches;
  std::vector<int> pageEnds;
  std::vector<size_t> endMessageSizes;
  int endMessages = 0;
  int finals = 0;
  int finished = 0;
};

// The options of this test process: [Intro] Full as given.
class Options {
 public:
  // Full=0 leads the handler to the thread strategy and Full=1 to the split program; the tests
  // confirm it with a dynamic_cast. Declare this before the handler, so that the ini file is in
  // place when StartSplit runs.
  explicit Options(bool full) {
    WriteBytes(m_dir / L"zvreader.ini", full ? "[Intro]\r\nFull=1\r\n" : "[Intro]\r\nFull=0\r\n");
    OverrideConfIniPath((m_dir / L"zvreader.ini").c_str());
  }

 private:
  // Holds the ini file the overridden path points to, so it has to live as long as the splits that
  // use the option.
  TempFolder m_dir;
};

// One block that is also the last, in the measures the tests count on: 600 high, with the line
// height derived from font size 14. A test of page sizes has to derive its lines per page from the
// same numbers. base is the offset of text's first character in the whole document, and the
// reported ends count from there.
SplitRequest Request(const CWString& text, int base = 0) {
  SplitRequest r;
  r.lineWidth = 420;
  r.pageHeight = 600;
  r.fontSize = 14;
  r.lineHeight = TextLineHeightForFontSize(14);
  wcscpy(r.font.lfFaceName, ZQ_TEXT_DEFAULT_FACE);
  r.text = text;
  r.baseOffset = base;
  r.lastBlock = true;
  return r;
}

// A novel-like text of about n characters: CJK sentences and CR LF breaks.
CWString Novel(int n) {
  CWString text;
  const CWString sentence = W("\xE4\xBB\x96\xE8\xB5\xB0\xE8\xBF\x9B\xE4\xBA\x86\xE9\x9B\xA8\xE9\x87\x8C\xEF\xBC\x8C"
                              "\xE6\xB2\xA1\xE6\x9C\x89\xE5\x9B\x9E\xE5\xA4\xB4\xE3\x80\x82");
  int i = 0;
  // Whole paragraphs are added until n is reached, so the result is never shorter than n but may
  // be longer. A sentence has 12 characters, so the first paragraph has 2 + 3 * 12 + 2 = 40 and
  // the longest 2 + 9 * 12 + 2 = 112; the overshoot is at most 111.
  while (text.GetLength() < n) {
    text += L"\x3000\x3000";
    for (int k = 0; k < 3 + i % 7; ++k) text += sentence;
    text += L"\r\n";
    ++i;
  }
  return text;
}

// Checks that the ends rise strictly, start no lower than first and finish exactly at last. A
// failed ASSERT leaves only this helper, and the calling test runs on; the check for an empty list
// comes first because front() and back() need an element.
void ExpectAscendingTo(const std::vector<int>& ends, int first, int last) {
  ASSERT_FALSE(ends.empty());
  EXPECT_GE(ends.front(), first);
  for (size_t i = 1; i < ends.size(); ++i) ASSERT_LT(ends[i - 1], ends[i]) << i;
  EXPECT_EQ(last, ends.back());
}

TEST(ThreadSplit, DeliversFourPagesFirstThenTheRestAndFreesEveryBatch) {
  Options options(false);
  Results results;
  const CWString text = Novel(200000);
  {
    CSplitPageStrategyHandler handler(&results);
    handler.StartSplit(Request(text));
    ASSERT_NE(nullptr, dynamic_cast<CThreadSplitPageStrategy*>(handler.GetStrategy()));
    ASSERT_TRUE(PumpUntil([&] { return results.finals == 1; }, 30000));
    ASSERT_GE(results.batches.size(), 2u);
    EXPECT_EQ(4u, results.batches[0].pages.size());
    EXPECT_FALSE(results.batches[0].final);
    // The first batch has 4 pages and the final one whatever remains, so only those between them
    // must be full. Writing i + 1 < size() avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < results.batches.size(); ++i)
      EXPECT_EQ(501u, results.batches[i].pages.size());
    ExpectAscendingTo(results.BatchPageEnds(), 0, text.GetLength() - 1);
    // The same division of page height by line height gives the most lines a page can hold; a page
    // may have fewer, as the last one often does.
    const int linesPerPage = 600 / TextLineHeightForFontSize(14);
    for (const SplitBatch& b : results.batches)
      for (const auto& page : b.pages) ASSERT_LE(page.size(), static_cast<size_t>(linesPerPage));
    EXPECT_EQ(0, results.finished);
  }
  EXPECT_EQ(0, LivePostedBatches());
}

// The split of a text that still arrives reads each piece as the loader hands it over, without
// waiting for the UI thread to take it (here nothing takes it: the arrival has no notice
// window); a batch reaches the layout only once the UI thread's text holds its pages, the
// final one once it holds the whole text and its end was told. The pages are those of the
// whole text split at once.
TEST(ThreadSplit, ATextThatArrivesIsSplitAheadOfTheUiThreadAndHandedOnOnceItHoldsThePages) {
  Options options(false);
  class CoveredResults : public Results {
   public:
    void OnNotifyLineBaseResult(PageBatch* batch, bool final) override {
      // Stays -1 for a batch without pages, which no text length can fall short of, so such a
      // batch counts as covered.
      int end = -1;
      for (const auto& page : *batch)
        if (!page.empty()) end = page.back();
      // Ends are indexes, not lengths: a page that ends at 6999 needs a text of at least 7000
      // characters.
      if (arrival->Text().GetLength() <= end) ++uncovered;
      if (final && !arrival->IsComplete()) ++uncovered;
      Results::OnNotifyLineBaseResult(batch, final);
    }
    // Must be set before the split starts, since the callback reads it without a check.
    std::shared_ptr<CTextArrival> arrival;
    int uncovered = 0;
  };
  const CWString text = Novel(300000);
  Results whole;
  {
    CSplitPageStrategyHandler handler(&whole);
    handler.StartSplit(Request(text));
    ASSERT_TRUE(PumpUntil([&] { return whole.finals == 1; }, 30000));
  }
  CoveredResults results;
  results.arrival = CTextArrival::Make();
  const int kPiece = 7000;
  // The first piece also tells the length of the whole text; the later ones pass 0. Draining it at
  // once puts these 7000 characters into Text(), which is what the request below is made from.
  results.arrival->PostPiece(text.Mid(0, kPiece), text.GetLength());
  results.arrival->DrainAll(nullptr);
  {
    CSplitPageStrategyHandler handler(&results);
    handler.StartSplit(Request(results.arrival->Text()));
    // Everything else is posted without a drain, so the split itself has to bring the UI thread's
    // text up to date before it hands pages on. With about 300000 characters this makes 42 more
    // pieces, the last one cut short by Mid at the text's end.
    for (int at = kPiece; at < text.GetLength(); at += kPiece)
      results.arrival->PostPiece(text.Mid(at, kPiece), 0);
    results.arrival->PostComplete(CTextArrival::Outcome());
    ASSERT_TRUE(PumpUntil([&] { return results.finals == 1; }, 30000));
    EXPECT_EQ(0, results.uncovered);
    EXPECT_TRUE(results.arrival->Text() == text);
    EXPECT_EQ(whole.BatchPageEnds(), results.BatchPageEnds());
    EXPECT_EQ(whole.BatchSizes(), results.BatchSizes());
  }
  EXPECT_EQ(0, LivePostedBatches());
}

// Every line end of a split, in order, and the batch sizes.
std::vector<int> LineEnds(const Results& results) {
  // Compares more strictly than BatchPageEnds: a line broken elsewhere shows up here even where
  // the page still ends at the same character.
  std::vector<int> ends;
  for (const SplitBatch& b : results.batches)
    for (const auto& page : b.pages) ends.insert(ends.end(), page.begin(), page.end());
  return ends;
}

// The split of an arriving text in stretches on the segment workers (stretches of a few
// characters here, so that they start at every kind of paragraph) gives every line end and
// every batch of the split of the whole text: CR LF, LF and CR breaks, empty lines, lines
// wider than the line, closing marks that hang, a zero-width character after a break, a book
// without any break, a last line of line breaks.
TEST(ThreadSplit, AnArrivingTextSplitInStretchesEndsEveryLineAsTheWholeText) {
  Options options(false);
  struct Case {
    const char* name;
    CWString text;
  };
  CWString wide;
  for (int i = 0; i < 400; ++i) wide += L"\x5C71";
  // The lf and mixed texts are filled in below by index, so the order of this list matters:
  // cases[1] is lf and cases[2] is mixed.
  std::vector<Case> cases = {
      {"novel", Novel(60000)},
      {"lf", CWString(L"\x3000\x3000\x5C71\x8DEF\x5F2F\x5F2F\x3002\n")},
      {"mixed", CWString()},
      {"no breaks", wide + wide + wide},
  };
  CWString mixed;
  const wchar_t* paragraphs[] = {
      L"\x3000\x3000\x4ED6\x8D70\x8FDB\x4E86\x96E8\x91CC\xFF0C\x6CA1\x6709\x56DE\x5934\x3002",
      L"\xFF0C\x201D\x3002\x5C71\x8DEF",  // starts with closing marks
      L"\x200B\x5C71\x8DEF",                 // a zero-width character first
      L"short",
      L"",                                      // an empty line
  };
  const wchar_t* breaks[] = {L"\r\n", L"\n", L"\r", L"\n\n", L"\r\n\r\n", L"\n\r\n"};
  // The paragraph changes each round and the break every fifth, so 30 rounds pair all 5 paragraphs
  // with all 6 breaks, and 900 rounds do it 30 times. Every eleventh round adds 37 to 86 wide
  // characters: round 33 is "short" plus 70 of them, ended by CR LF.
  for (int i = 0; i < 900; ++i) {
    mixed += paragraphs[i % 5];
    if (i % 11 == 0) mixed += wide.Mid(0, 37 + i % 50);
    mixed += breaks[(i / 5) % 6];
  }
  cases[2].text = mixed;
  // Built in a separate string because cases[1].text is the unit being repeated; adding to it in
  // place would double it each round. The result is 3000 * 8 + 2 = 24002 characters and ends with
  // empty lines.
  CWString lf;
  for (int i = 0; i < 3000; ++i) lf += cases[1].text;
  cases[1].text = lf + L"\n\n";
  for (const Case& c : cases) {
    Results whole;
    {
      CSplitPageStrategyHandler handler(&whole);
      handler.StartSplit(Request(c.text));
      ASSERT_TRUE(PumpUntil([&] { return whole.finals == 1; }, 30000)) << c.name;
    }
    for (int stretch : {53, 997}) {
      // A static setting, so it is made before the handler starts and put back to 0 only after the
      // inner block has destroyed the handler.
      CInnerSplitWnd::SetSegmentChars(stretch);
      Results results;
      std::shared_ptr<CTextArrival> arrival = CTextArrival::Make();
      const int kPiece = 1500;
      arrival->PostPiece(c.text.Mid(0, kPiece), c.text.GetLength());
      arrival->DrainAll(nullptr);
      {
        CSplitPageStrategyHandler handler(&results);
        handler.StartSplit(Request(arrival->Text()));
        // The text without breaks has 1200 characters, fewer than one piece, so for it this loop
        // posts nothing and only the completion follows.
        for (int at = kPiece; at < c.text.GetLength(); at += kPiece)
          arrival->PostPiece(c.text.Mid(at, kPiece), 0);
        arrival->PostComplete(CTextArrival::Outcome());
        ASSERT_TRUE(PumpUntil([&] { return results.finals == 1; }, 30000)) << c.name;
      }
      CInnerSplitWnd::SetSegmentChars(0);
      EXPECT_EQ(LineEnds(whole), LineEnds(results)) << c.name << ", stretches of " << stretch;
      EXPECT_EQ(whole.BatchSizes(), results.BatchSizes()) << c.name << ", stretches of " << stretch;
    }
  }
  EXPECT_EQ(0, LivePostedBatches());
}

TEST(ThreadSplit, EndsLinesAtLineBreaksInTheReadersFace) {
  Options options(false);
  Results results;
  CSplitPageStrategyHandler handler(&results);
  SplitRequest request = Request(CWString(L"ab\r\ncd\r\nef"));
  // Wide enough that no line wraps, which leaves the line breaks as the only reason to end a line.
  request.lineWidth = 1000;
  handler.StartSplit(request);
  ASSERT_TRUE(PumpUntil([&] { return results.finals == 1; }));
  ASSERT_EQ(1u, results.batches.size());
  ASSERT_EQ(1u, results.batches[0].pages.size());
  // A line's end is the index of its last character, with the break counted in: LF stands at 3 and
  // at 7, and the last line, which has no break, ends at 9, the text's last index.
  EXPECT_EQ((std::vector<int>{3, 7, 9}), results.batches[0].pages[0]);
}

TEST(ThreadSplit, StoppingFreesWhatWasPostedAndDeliversNothingMore) {
  Options options(false);
  Results results;
  {
    CSplitPageStrategyHandler handler(&results);
    // Long enough that the split is still at work when the block ends; the check below that no
    // final batch came relies on it.
    handler.StartSplit(Request(Novel(3000000)));
    ASSERT_TRUE(PumpUntil([&] { return !results.batches.empty(); }));
    // Leave the thread time to post batches that nobody takes yet.
    Sleep(200);
  }
  EXPECT_EQ(0, detachedtasks::Count()) << "the line breaker saw the stop within the wait";
  const size_t delivered = results.batches.size();
  // The condition is never true, so this just handles messages for 200 ms. A batch still in the
  // queue would be delivered here and change the count.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(delivered, results.batches.size());
  EXPECT_EQ(0, results.finals);
  EXPECT_EQ(0, LivePostedBatches());
}

// A stop while the segment workers break a long arriving book ends them with the split: the
// task is not left detached and nothing more reaches the layout.
TEST(ThreadSplit, StoppingAnArrivingSplitInStretchesEndsItsWorkersWithIt) {
  Options options(false);
  Results results;
  std::shared_ptr<CTextArrival> arrival = CTextArrival::Make();
  const CWString text = Novel(6000000);
  arrival->PostPiece(text.Mid(0, 100000), text.GetLength());
  arrival->DrainAll(nullptr);
  // A fifth of a posted piece, so that the text gives the workers many stretches to break.
  CInnerSplitWnd::SetSegmentChars(20000);
  {
    CSplitPageStrategyHandler handler(&results);
    handler.StartSplit(Request(arrival->Text()));
    for (int at = 100000; at < text.GetLength(); at += 100000)
      arrival->PostPiece(text.Mid(at, 100000), 0);
    arrival->PostComplete(CTextArrival::Outcome());
    // The whole text has been posted by now, so the split does not wait for input. Three batches
    // show that it is well under way, and the block's end then stops it in the middle.
    ASSERT_TRUE(PumpUntil([&] { return results.batches.size() >= 3; }));
  }
  CInnerSplitWnd::SetSegmentChars(0);
  EXPECT_EQ(0, detachedtasks::Count()) << "the split and its workers saw the stop within the wait";
  const size_t delivered = results.batches.size();
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(delivered, results.batches.size());
  EXPECT_EQ(0, results.finals);
  EXPECT_EQ(0, LivePostedBatches());
}

TEST(ThreadSplit, ANewSplitReplacesTheRunningOne) {
  Options options(false);
  Results results;
  CSplitPageStrategyHandler handler(&results);
  handler.StartSplit(Request(Novel(3000000)));
  ASSERT_TRUE(PumpUntil([&] { return !results.batches.empty(); }));
  // Batches up to this index came from the first split and are not checked.
  const size_t before = results.batches.size();
  // The base marks where a batch comes from: the first text has little more than 3000000
  // characters, so any end below 5000000 in a later batch would belong to the split that was
  // replaced.
  handler.StartSplit(Request(Novel(20000), 5000000));
  ASSERT_TRUE(PumpUntil([&] { return results.finals == 1; }));
  for (size_t i = before; i < results.batches.size(); ++i)
    for (const auto& page : results.batches[i].pages) EXPECT_GE(page.front(), 5000000);
  EXPECT_EQ(0, LivePostedBatches() - 0);
}

TEST(ThreadSplit, AFaceTheSystemLacksIsMeasuredAsSongTi) {
  HDC dc = GetDC(nullptr);
  const bool haveSongTi = splitcore::FaceExists(dc, splitcore::kFallbackFace);
  EXPECT_EQ(CWString(ZQ_TEXT_DEFAULT_FACE), splitcore::ChooseSplitFace(dc, ZQ_TEXT_DEFAULT_FACE));
  ReleaseDC(nullptr, dc);
  // The skip returns from the test, which is why the device context is released before it.
  if (!haveSongTi) GTEST_SKIP() << "no font named 宋体 here";
  SplitRequest request = Request(CWString(L"abc"));
  wcscpy(request.font.lfFaceName, L"No Such Face At All");
  auto channel = std::make_shared<CResultChannel>(nullptr);
  CInnerSplitWnd splitter(request, nullptr, channel);
  ASSERT_TRUE(splitter.CreateSplitWindow());
  // Called directly on the test's thread, so the face can be read as soon as it returns, with no
  // messages to pump. The window has to be created first.
  splitter.DoSplit();
  EXPECT_EQ(CWString(splitcore::kFallbackFace), splitter.MeasuredFace());
}

TEST(ProcessSplit, TheProgramSplitsExactlyAsTheEngineFromTheSharedBlock) {
  // Long enough for three batches.
  const CWString text = Novel(450000);
  // The thread split of the same text is the reference. Its handler and options are gone before
  // the program's are made, so the two settings do not overlap.
  Results engine;
  {
    Options options(false);
    CSplitPageStrategyHandler handler(&engine);
    handler.StartSplit(Request(text));
    ASSERT_TRUE(PumpUntil([&] { return engine.finals == 1; }, 30000));
  }
  Options options(true);
  Results program;
  CSplitPageStrategyHandler handler(&program);
  handler.StartSplit(Request(text));
  ASSERT_NE(nullptr, dynamic_cast<CProcessSplitPageStrategy*>(handler.GetStrategy()));
  ASSERT_TRUE(PumpUntil([&] { return program.finished == 1; }, 30000));
  EXPECT_GE(program.endMessages, 3);
  EXPECT_EQ(engine.BatchPageEnds(), program.pageEnds);
  // One page assembler: the program sends the engine's batches, 4 pages, then 501 at a time.
  EXPECT_EQ(engine.BatchSizes(), program.endMessageSizes);
  EXPECT_EQ(4u, program.endMessageSizes.front());
  EXPECT_EQ(501u, program.endMessageSizes[1]);
  // The program reports through OnNotifyLayoutResult, so no batch with line ends may appear.
  EXPECT_TRUE(program.batches.empty());
}

TEST(ProcessSplit, ReadsAPathWithCommasAndSplitsFromTheBaseOffsetInTheWholeDocument) {
  TempFolder dir;
  const std::wstring folder = dir / L"a,b c";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\book, 1.txt";
  const CWString text = Novel(60000);
  CAString gbk = ToNarrow(text, 936);
  WriteBytes(path, std::string(gbk.GetString(), gbk.GetLength()));
  // Counted in characters of the decoded text, not in bytes of the file, where a CJK character
  // takes two. 5001 lies inside a paragraph: the first nine rounds of seven paragraphs take 9 *
  // 532 = 4788, the next three 156, which leaves 57 characters into one of 76.
  const int base = 5001;

  Results engine;
  {
    Options options(false);
    CSplitPageStrategyHandler handler(&engine);
    // The engine gets just the text after the base, while the program below gets no text and reads
    // the file by its path. Both have to report ends counted from the start of the document.
    handler.StartSplit(Request(text.Mid(base), base));
    ASSERT_TRUE(PumpUntil([&] { return engine.finals == 1; }, 30000));
  }
  Options options(true);
  Results program;
  CSplitPageStrategyHandler handler(&program);
  SplitRequest request = Request(CWString(), base);
  request.path = path.c_str();
  request.documentLength = text.GetLength();
  handler.StartSplit(request);
  ASSERT_TRUE(PumpUntil([&] { return program.finished == 1; }, 30000));
  ExpectAscendingTo(program.pageEnds, base, text.GetLength() - 1);
  EXPECT_EQ(engine.BatchPageEnds(), program.pageEnds);
}

TEST(ProcessSplit, AMissingProgramEndsTheSplitWithNothing) {
  Options options(true);
  Results results;
  CSplitPageStrategyHandler handler(&results);
  SplitRequest request = Request(CWString(L"abc"));
  request.path = L"C:\\no\\such\\book.txt";
  // With no text and a path to a book that is not there, nothing can be split. The finish must
  // still be told, or whoever waits for it would wait without end.
  request.text.Empty();
  handler.StartSplit(request);
  ASSERT_TRUE(PumpUntil([&] { return results.finished == 1; }, 10000));
  EXPECT_TRUE(results.pageEnds.empty());
}

TEST(ProcessSplit, StoppingEndsTheProgram) {
  Options options(true);
  Results results;
  DWORD pid = 0;
  HANDLE process = nullptr;
  {
    CSplitPageStrategyHandler handler(&results);
    handler.StartSplit(Request(Novel(6000000)));
    auto* strategy = dynamic_cast<CProcessSplitPageStrategy*>(handler.GetStrategy());
    ASSERT_NE(nullptr, strategy);
    // The id is 0 until the program runs, so the condition stores it and tests it in one step.
    ASSERT_TRUE(PumpUntil([&] { return (pid = strategy->ProgramProcessId()) != 0; }));
    // Opened while the program runs: the handle keeps the process object, and with it the exit
    // code, after the program has ended, when its id could already belong to another process.
    // Waiting needs SYNCHRONIZE, reading the code the query right.
    process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    ASSERT_NE(nullptr, process);
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 5000));
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  // A program that finishes its work by itself would normally give 0, so another code shows that
  // it was ended early.
  EXPECT_NE(0u, code);
  CloseHandle(process);
  EXPECT_EQ(0, results.finished);
}

TEST(ProcessSplit, RepliesFromOtherProcessesAreIgnored) {
  Options options(true);
  Results results;
  CSplitPageStrategyHandler handler(&results);
  handler.StartSplit(Request(Novel(2000)));
  auto* strategy = dynamic_cast<CProcessSplitPageStrategy*>(handler.GetStrategy());
  ASSERT_TRUE(PumpUntil([&] { return results.finished == 1; }, 30000));
  const size_t ends = results.pageEnds.size();
  // The first value continues the rising order, so order alone gives no reason to refuse it.
  // Without any ends back() must not be called, and 1 is used.
  int values[2] = {ends ? results.pageEnds.back() + 1 : 1, 999999};
  COPYDATASTRUCT data = {0, sizeof values, values};
  // The message carries the sender's process id, here that of the test itself and not of the split
  // program. SendMessageW returns after the window has handled it, so the count can be compared at
  // once.
  SendMessageW(strategy->ResultWindow(), WM_COPYDATA, GetCurrentProcessId(),
               reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(ends, results.pageEnds.size());
}

TEST(PageEndFilter, TakesOnlyAscendingEndsInsideTheTextFromTheStartedProcess) {
  CPageEndFilter filter;
  std::vector<int> out;
  const int ends[] = {10, 20, 30};
  EXPECT_FALSE(filter.Accept(42, ends, 3, out)) << "before any run";
  // Process 42 may send ends from 5 up to and including 100.
  filter.Begin(42, 5, 100);
  EXPECT_FALSE(filter.Accept(43, ends, 3, out));
  EXPECT_TRUE(out.empty());
  const int belowBase[] = {4};
  EXPECT_FALSE(filter.Accept(42, belowBase, 1, out));
  EXPECT_TRUE(filter.Accept(42, ends, 3, out));
  EXPECT_EQ((std::vector<int>{10, 20, 30}), out);
  const int again[] = {30, 40};
  EXPECT_FALSE(filter.Accept(42, again, 2, out)) << "an end that repeats";
  const int descend[] = {50, 45};
  EXPECT_FALSE(filter.Accept(42, descend, 2, out));
  const int beyond[] = {60, 101};
  EXPECT_FALSE(filter.Accept(42, beyond, 2, out));
  // Being accepted also shows that the refused messages left no trace: the last end is still 30.
  // Had the 50 of {50, 45} or the 60 of {60, 101} been kept, this 50 would not be ascending.
  const int last[] = {50, 100};
  EXPECT_TRUE(filter.Accept(42, last, 2, out)) << "the last page may end at the text's length";
  filter.End();
  const int more[] = {110};
  EXPECT_FALSE(filter.Accept(42, more, 1, out));
  EXPECT_FALSE(filter.Accept(42, nullptr, 0, out));
}

TEST(SharedTextBlock, HasAnUnpredictableNameAndRefusesAnExistingOne) {
  const CWString a = CSharedTextBlock::RandomName();
  const CWString b = CSharedTextBlock::RandomName();
  EXPECT_NE(a, b);
  // A fixed nine characters plus 32 that vary.
  EXPECT_EQ(9 + 32, a.GetLength());
  // Takes the name first. Windows opens an existing mapping of that name instead of failing, so
  // CreateExclusive has to notice that the object is not new and give back an invalid block.
  HANDLE squatter = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, a);
  ASSERT_NE(nullptr, squatter);
  EXPECT_FALSE(CSharedTextBlock::CreateExclusive(a, 64).Valid());
  CloseHandle(squatter);

  CSharedTextBlock block;
  ASSERT_TRUE(block.Create(CWString(L"text")));
  HANDLE reader = OpenFileMappingW(FILE_MAP_READ, FALSE, block.Name());
  ASSERT_NE(nullptr, reader);
  // A length of 0 maps the block to its end. The comparison below reads up to a zero character, so
  // the block has to hold one after the text.
  const wchar_t* view = static_cast<const wchar_t*>(MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(nullptr, view);
  EXPECT_STREQ(L"text", view);
  UnmapViewOfFile(view);
  CloseHandle(reader);
}

TEST(SharedTextBlock, OnlyTheCurrentUserMayOpenIt) {
  CSharedTextBlock block;
  ASSERT_TRUE(block.Create(CWString(L"text")));
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
            GetSecurityInfo(block.Handle(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor));
  // An object with a null list is open to everyone, so the list has to exist before its entries
  // are counted. One allowing entry then means that users it does not cover get no access.
  ASSERT_NE(nullptr, dacl);
  EXPECT_EQ(1, dacl->AceCount);
  void* ace = nullptr;
  ASSERT_TRUE(GetAce(dacl, 0, &ace));
  EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, static_cast<ACE_HEADER*>(ace)->AceType);
  // The list and its entry lie inside the descriptor, so this one call frees all three, and only
  // after the last look at them.
  LocalFree(descriptor);
}

TEST(SplitProgramLaunch, NamesTheProgramByItsPathAndPassesNoHandle) {
  TempFolder dir;
  const std::wstring folder = dir / L"with blank, comma";
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring probe(self);
  // Cuts the test program's own path at its last backslash to find the folder: C:\\t\\a.exe gives
  // C:\\t.
  probe = probe.substr(0, probe.rfind(L'\\')) + L"\\txt-fixtures\\txtengine_handleprobe.exe";
  const std::wstring copy = folder + L"\\ZQWBProcess.exe";
  ASSERT_TRUE(CopyFileW(probe.c_str(), copy.c_str(), FALSE));

  // The event is made inheritable on purpose, so only the way Launch starts the program can keep
  // it out of the child.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE event = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  CWString line;
  // The handle's value goes along as a number for the probe to try. 32 bits are enough, as Windows
  // handles have no more significant bits even in a 64-bit process.
  line.Format(L" 1,2,3,4,5,6,C:\\x,%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(event)));
  PROCESS_INFORMATION info;
  ASSERT_TRUE(CProcessSplitPageStrategy::Launch(CWString(copy.c_str()), line, info));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 10000));
  // Starts at a value other than 0, so a failed query of the exit code cannot pass for success.
  DWORD code = 9;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(0u, code) << "the handle was inherited";
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  CloseHandle(event);
}

}  // namespace
