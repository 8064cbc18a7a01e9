// ZQWBProcess.exe: splits a text into pages for the text engine and sends the page ends back.
//
//   ZQWBProcess.exe  mode,line width,page height,font size,base offset,reply window,path,block
//
// The text is the whole document: from the named shared block (UTF-16, zero-terminated) when
// a block name is given, else the file at path decoded exactly as the engine decodes it. It
// is split from the base offset on with the engine's own line breaking, in the face and line
// height that the font size gives (TextLineRule.h), and every page end (a document index) goes
// to the reply window by WM_COPYDATA with this process's id as wParam, in the engine's own
// batches (splitcore::CPageAssembler: the first 4 pages at once, then 501 at a time, the rest
// at the end). Then the program exits.
#include <windows.h>

#include <memory>
#include <vector>

#include "TextLineRule.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "splitcore/LineBreaker.h"
#include "splitcore/PageAssembler.h"
#include "splitcore/SplitArgs.h"
#include "splitcore/SplitFont.h"
#include "splitcore/TextFileLoad.h"

namespace {

enum ExitCode { kDone = 0, kBadArguments = 2, kNoReplyWindow = 3, kNoText = 4, kNoFont = 5 };

// A read-only view of the shared block.
class SharedText {
 public:
  bool Open(const wchar_t* name) {
    m_mapping.Reset(OpenFileMappingW(FILE_MAP_READ, FALSE, name));
    if (!m_mapping) return false;
    m_view.Reset(MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!m_view) return false;
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(m_view.Get(), &info, sizeof info)) return false;
    // The text ends at its zero unit, and never beyond the mapped bytes.
    const size_t units = info.RegionSize / sizeof(wchar_t);
    const wchar_t* text = Text();
    size_t n = 0;
    while (n < units && text[n]) ++n;
    if (n > 0x7FFFFFFF) return false;
    m_length = static_cast<int>(n);
    return true;
  }
  const wchar_t* Text() const { return static_cast<const wchar_t*>(m_view.Get()); }
  int Length() const { return m_length; }

 private:
  kit::CHandle m_mapping;
  kit::CMappedView m_view;  // declared after the mapping: unmapped first
  int m_length = 0;
};

// Sends each batch's page ends: the end of a page is the end of its last line.
class PageEndSender : public splitcore::CPageAssembler::IBatchTarget {
 public:
  explicit PageEndSender(HWND reply) : m_reply(reply) {}

  bool Deliver(splitcore::PageBatch&& batch, bool) override {
    std::vector<int> ends;
    ends.reserve(batch.size());
    for (const std::vector<int>& page : batch)
      if (!page.empty()) ends.push_back(page.back());
    if (ends.empty()) return true;
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(ends.size() * sizeof(int));
    data.lpData = ends.data();
    DWORD_PTR answer = 0;
    const bool sent =
        SendMessageTimeoutW(m_reply, WM_COPYDATA, static_cast<WPARAM>(GetCurrentProcessId()),
                            reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 60000, &answer) != 0;
    return sent || IsWindow(m_reply);
  }

 private:
  HWND m_reply;
};

int Split(const splitcore::SplitArgs& args, const wchar_t* text, int length) {
  const int base = args.baseOffset < 0 ? 0 : args.baseOffset;
  if (base >= length) return kDone;
  kit::CMemoryDC dc(nullptr);
  if (!dc) return kNoFont;
  const CWString face = splitcore::ChooseSplitFace(dc.Get(), ZQ_TEXT_DEFAULT_FACE);
  splitcore::CSelectedSplitFont font(dc.Get(), args.fontSize, face);
  if (!font.Font()) return kNoFont;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc.Get(), &metrics);
  std::unique_ptr<splitcore::CTextMeasurer> measurer(
      new splitcore::CTextMeasurer(dc.Get(), splitcore::PickWidthSource(metrics)));
  const int linesPerPage =
      splitcore::LinesPerPage(args.pageHeight, TextLineHeightForFontSize(args.fontSize));
  PageEndSender sender(args.replyWindow);
  // The whole rest of the book: a last block, whose last line ends at its last character.
  splitcore::CPageAssembler pages(base, true, linesPerPage, sender);
  splitcore::CLineBreaker breaker(*measurer, args.lineWidth);
  const int rest = length - base;
  if (breaker.Run(text + base, rest, pages, nullptr) == splitcore::SplitOutcome::Finished)
    pages.Finish(rest, breaker.LastLineEmpty());
  return kDone;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  splitcore::SplitArgs args;
  if (!splitcore::ParseSplitCommandLine(GetCommandLineW(), args)) return kBadArguments;
  if (!IsWindow(args.replyWindow)) return kNoReplyWindow;
  if (!args.blockName.IsEmpty()) {
    SharedText shared;
    if (!shared.Open(args.blockName)) return kNoText;
    return Split(args, shared.Text(), shared.Length());
  }
  CWString text;
  if (FAILED(splitcore::LoadTextFileDecoded(args.path, text))) return kNoText;
  return Split(args, text.GetString(), text.GetLength());
}
