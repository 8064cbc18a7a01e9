// Damaged PDF files under seeded mutation: small valid files (text and an outline, images, a
// page tree with inherited and turned pages, an object stream with a cross-reference stream)
// mutated a few thousand times and read the way the engine reads them: opened from memory that
// ends right before a page that cannot be read, the page table and the outline read, the first
// and the last page drawn small and as a thumbnail within a time limit. One case in twenty
// goes through the whole document as well (the factory, turns, a rotation, thumbnails and
// chapters in a window). Nothing crashes or hangs, and what is read stays within its contract.
#include <gtest/gtest.h>
#include <windows.h>

#include <zlib.h>

#include <math.h>

#include <memory>
#include <string>
#include <vector>

#include "PDFDoc.h"
#include "PdfTestSupport.h"
#include "document/PdfDocument.h"
#include "fuzz/GuardedBlock.h"
#include "fuzz/Mutations.h"
#include "library/OutlineTree.h"
#include "library/PageTable.h"
#include "library/PdfFile.h"
#include "render/PageRenderer.h"

namespace {

using namespace pdfengine;

// A file of numbered objects with its cross-reference table and trailer.
std::string WithTable(const std::vector<std::string>& objects, const std::string& trailer) {
  // The four bytes above 127 in the second line mark the file as binary for tools that look at its
  // start. Objects are numbered by their place in the list, from 1, so the references written into
  // the seeds depend on the order of that list.
  std::string out = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t table = out.size();
  // The table has one entry more than there are objects, because entry 0 heads the list of free
  // objects; /Size in the trailer must give the same count.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    char line[24];
    // An entry is exactly 20 bytes, the space before the newline included: readers find entry n by
    // multiplying, so a shorter line would shift those after it. With its terminator it takes 21
    // of the 24 bytes.
    snprintf(line, sizeof(line), "%010u 00000 n \n", static_cast<unsigned>(at));
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer +
         " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return out;
}

// /Length counts the data alone; the newline put before endstream is not part of it.
std::string StreamObject(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string Deflated(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  // size goes in as the room compressBound asked for and comes out as the length written, so the
  // string can be cut only after this call.
  compress(reinterpret_cast<Bytef*>(&out[0]), &size,
           reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
  out.resize(size);
  return out;
}

// One title is a plain string, the other a hexadecimal one led by the byte order mark feff, so
// both forms of outline text are read.
std::string TextAndOutline() {
  return WithTable(
      {"<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /PageMode /UseOutlines >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R"
       " /Resources << /Font << /F1 8 0 R >> >> >>",
       StreamObject("", "0.8 0.2 0.2 rg 20 20 160 80 re f\nBT /F1 18 Tf 20 250 Td (Page one) Tj"
                        " 0 -24 Td [(Kern) -120 (ed)] TJ ET"),
       "<< /Type /Outlines /First 6 0 R /Last 7 0 R /Count 2 >>",
       "<< /Title (Chapter) /Parent 5 0 R /Next 7 0 R /Dest [3 0 R /Fit] >>",
       "<< /Title <feff7b2c4e8c7ae0> /Parent 5 0 R /Prev 6 0 R /Dest [3 0 R /XYZ 0 300 0] >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      "/Root 1 0 R");
}

std::string Images() {
  std::string rgb;
  // i stops at 63, so i * 4 reaches 252 and 255 - i * 4 falls to 3, both within a byte. The 64
  // pixels make 192 bytes, which is what the image's width, height and colour space call for.
  for (int i = 0; i < 8 * 8; ++i) rgb += {char(i * 4), char(255 - i * 4), char(128)};
  return WithTable(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 120 120] /Contents 4 0 R"
       " /Resources << /XObject << /Im1 5 0 R >> >> >>",
       StreamObject("", "q 100 0 0 50 10 60 cm /Im1 Do Q\n"
                        "q 40 0 0 40 10 10 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x80\xc0\xff EI Q"),
       StreamObject("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB"
                    " /BitsPerComponent 8 /Filter /FlateDecode",
                    Deflated(rgb))},
      "/Root 1 0 R");
}

// Object 4 has no box or turn of its own: it takes 100 x 150 from object 2 and the quarter turn
// from object 3. Object 5 adds a crop box to the same inheritance, and object 6 overrides both
// values and names its content stream twice.
std::string PageTree() {
  return WithTable(
      {"<< /Type /Catalog /Pages 2 0 R >>",
       "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 /MediaBox [0 0 100 150]"
       " /Resources << >> >>",
       "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /Rotate 90 >>",
       "<< /Type /Page /Parent 3 0 R /Contents 7 0 R >>",
       "<< /Type /Page /Parent 3 0 R /CropBox [10 10 90 90] /Contents 7 0 R >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Rotate 270 /UserUnit 2"
       " /Contents [7 0 R 7 0 R] >>",
       StreamObject("", "0 0 1 rg 10 10 50 50 re f 1 0 0 RG 2 w 0 0 m 100 150 l S")},
      "/Root 1 0 R");
}

// Objects 2 to 4 in an object stream, found through a cross-reference stream.
std::string ObjectStream() {
  const std::string inner[] = {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 80 80]"
                               " /Contents 5 0 R >>",
                               "<< /Producer (fuzz) >>"};
  std::string header, body;
  for (int i = 0; i < 3; ++i) {
    // The header pairs each object number with its offset in the body, counted from /First. Here
    // it reads "2 0 3 42 4 112 ", since the first object is 41 characters and a space; its own 15
    // characters become /First.
    header += std::to_string(i + 2) + " " + std::to_string(body.size()) + " ";
    body += inner[i] + " ";
  }
  std::string out = "%PDF-1.5\n";
  const size_t catalog = out.size();
  out += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  const size_t objects = out.size();
  out += "6 0 obj\n" +
         StreamObject("/Type /ObjStm /N 3 /First " + std::to_string(header.size()),
                      header + body) +
         "\nendobj\n";
  const size_t content = out.size();
  out += "5 0 obj\n" + StreamObject("", "0.5 g 10 10 60 60 re f") + "\nendobj\n";
  const size_t table = out.size();
  // Entries of 1 + 2 + 1 bytes: kind, offset or object stream, generation or index.
  auto entry = [](int kind, size_t field, int third) {
    // Two bytes, high byte first, hold offsets up to 65535, far more than this file needs.
    // Building the string from a list of chars keeps the zero bytes, which a C string would end
    // at.
    return std::string{char(kind), char(field >> 8), char(field & 0xFF), char(third)};
  };
  // Rows stand in the order of the object numbers 0 to 7, whatever the order in the file: 0 is
  // free, 2 to 4 are the items 0 to 2 of object stream 6, and the last row is the cross-reference
  // stream itself.
  std::string rows = entry(0, 0, 0) + entry(1, catalog, 0) + entry(2, 6, 0) + entry(2, 6, 1) +
                     entry(2, 6, 2) + entry(1, content, 0) + entry(1, objects, 0) +
                     entry(1, table, 0);
  // The offset of object 7 was taken before it was appended, so startxref leads straight to it.
  out += "7 0 obj\n" +
         StreamObject("/Type /XRef /Size 8 /W [1 2 1] /Root 1 0 R /Info 4 0 R", rows) +
         "\nendobj\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return out;
}

std::vector<std::vector<char>> Tokens() {
  // The references are chosen to hit real objects of the wrong kind: in all four seeds object 1 is
  // the catalog and object 2 the page tree's root, so /Outlines 2 0 R or /Parent 1 0 R sends a
  // reader to the wrong structure instead of nowhere.
  const char* const kTokens[] = {
      "obj", "endobj", "stream\n", "\nendstream", " 0 R ", "<<", ">>", "[", "]", "(", ")", "<",
      ">", "/Length 99999", "/Length -1", "/Filter /FlateDecode", "/Filter /LZWDecode",
      "/Filter /DCTDecode", "/Filter /JPXDecode", "/Filter /JBIG2Decode",
      "/Filter /ASCII85Decode", "/Filter /RunLengthDecode", "/DecodeParms << /Predictor 15 >>",
      "xref\n", "trailer", "startxref\n", "%%EOF", "/Type /Page ", "/Type /Pages ", "/Kids [",
      "/Count -1", "/Count 2147483647", "/Parent 1 0 R", "/Parent 3 0 R", "/First 5 0 R",
      "/Next 6 0 R", "/Prev 7 0 R", "/Outlines 2 0 R", "/MediaBox [0 0 0 0]",
      "/MediaBox [0 0 1e30 -1e30]", "/Rotate 45", "/UserUnit 1000", "BT ", " ET", " Tf ",
      " Tj ", " TJ ", " Do ", "q ", " Q ", " cm ", " re f ", " gs ", " sh ", "/Encrypt 1 0 R",
      "9999999999", "-2147483648", "0.000001", "1e308", "/Type /ObjStm /N 100 /First 0",
      "/Type /XRef /W [4 8 4]", "BI /W 99999 /H 99999 ID", "/Subtype /Type0", "/Subtype /Type3",
      "/Encoding /Identity-H", "/Encoding /UniGB-UCS2-H", "/DescendantFonts [8 0 R]",
  };
  std::vector<std::vector<char>> tokens;
  // The range ends at strlen, so no terminating zero gets into a token.
  for (const char* t : kTokens) tokens.emplace_back(t, t + strlen(t));
  return tokens;
}

// What the engine reads of an opened file, checked against its contract.
void ReadAsTheEngineDoes(std::unique_ptr<PDFDoc> doc) {
  const int count = doc->getNumPages();
  ASSERT_GT(count, 0);
  // The table must have an entry for every page the library counts, even one whose dictionary is
  // damaged.
  const std::vector<PageSize> pages = ReadPageTable(doc.get());
  ASSERT_EQ(static_cast<size_t>(count), pages.size());
  for (const PageSize& p : pages) {
    // Sides must lie between 1 and 57600 (14400 * 4), whatever box or unit the file claims, such
    // as the 1e30 among the tokens.
    ASSERT_TRUE(isfinite(p.width) && p.width >= 1 && p.width <= 14400.0 * 4);
    ASSERT_TRUE(isfinite(p.height) && p.height >= 1 && p.height <= 14400.0 * 4);
  }
  size_t items = 0;
  // The walk keeps its own stack instead of recursing. The pointers into the tree stay valid
  // because the outline is const and outlives the loop.
  std::vector<std::pair<const OutlineNode*, int>> walk;
  const std::vector<OutlineNode> outline = ReadOutline(doc.get());
  for (const OutlineNode& n : outline) walk.push_back({&n, 1});
  while (!walk.empty()) {
    // The pair is copied out, not referenced, since pop_back destroys the element.
    const auto [node, depth] = walk.back();
    walk.pop_back();
    ++items;
    ASSERT_LE(depth, static_cast<int>(kOutlineMaxDepth));
    // Both 0 and count are allowed here, while the renderer below is asked for pages 0 to count -
    // 1.
    ASSERT_TRUE(node->page >= 0 && node->page <= count);
    for (const OutlineNode& kid : node->kids) walk.push_back({&kid, depth + 1});
  }
  ASSERT_LE(items, static_cast<size_t>(kOutlineMaxItems));

  // The renderer takes the document over, so the table and the outline have to be read before this
  // line.
  PageRenderer renderer(std::move(doc));
  const std::function<bool()> never = [] { return false; };
  for (int page : {0, count - 1}) {
    for (bool thumbnail : {false, true}) {
      RenderRequest r;
      r.page = page;
      r.zoom = 10;
      r.rotation = thumbnail ? 90 : 0;
      if (thumbnail) r.boxWidth = r.boxHeight = 40;
      RenderResultPtr result = renderer.Render(r, never, 3000);
      // The stop callback always answers false, so a cancelled result would be wrong. Other
      // outcomes are accepted for a damaged page; only a finished one must have 4 bytes for each
      // pixel.
      ASSERT_NE(RenderOutcome::kCancelled, result->outcome);
      if (result->outcome == RenderOutcome::kDone)
        ASSERT_EQ(static_cast<size_t>(result->width) * result->height * 4, result->pixels.size());
    }
  }
}

void OpenAsTheReaderDoes(const std::vector<char>& bytes, HWND host) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test programs running side by side from writing the same file; within one
  // run each case overwrites it.
  const std::wstring path =
      std::wstring(temp) + L"pdf-fuzz-" + std::to_wstring(GetCurrentProcessId()) + L".pdf";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The file was opened without sharing, so it must be closed before the engine can open it.
  CloseHandle(file);
  ScriptedNotifier notifier;  // no answers: a password request is cancelled
  HRESULT hr = E_FAIL;
  CZVPtr<IZQDocument> doc = OpenPdf(path, host, notifier.Notifier(), &hr);
  if (SUCCEEDED(hr)) {
    ASSERT_TRUE(doc);
    CZQPdfImpl* pdf = static_cast<CZQPdfImpl*>(doc.p);
    int count = 0;
    doc->GetPageCount(&count);
    ASSERT_GT(count, 0);
    doc->SetZoom(25, nullptr);
    doc->NextPage();
    doc->Rotate(0, 0);
    doc->LastPage();
    doc->GetThumbnailList(nullptr, 0);
    CZVPtr<IZVTree> chapters;
    doc->GetChapterList(chapters.Receive());
    // Drawing is finished while messages are pumped, so a plain wait here would block it.
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }, 20000));
    const DWORD start = GetTickCount();
    // WM_NULL asks for nothing, so the time measured is only what the window takes to answer. The
    // unsigned difference stays right when the tick count wraps.
    SendMessageW(pdf->ViewWindow(), WM_NULL, 0, 0);
    ASSERT_LT(GetTickCount() - start, 2000u);
    doc->SetFrameNotifier(nullptr);
  } else {
    // Damage may end only in one of these codes; any other is a failure, printed in hexadecimal.
    ASSERT_TRUE(hr == E_NOTIMPL || hr == E_FAIL || hr == ZQ_E_BAD_DOCUMENT ||
                hr == ZQ_E_OPEN_CANCELLED)
        << std::hex << hr;
  }
  // The document goes first, so that nothing it holds open can keep the file from being deleted.
  doc.Release();
  DeleteFileW(path.c_str());
}

TEST(PdfFuzz, DamagedFilesOpenOrFailWithoutACrashOrAHang) {
  const std::string seeds[] = {TextAndOutline(), Images(), PageTree(), ObjectStream()};
  // The seeds themselves are whole: each opens and reads as a PDF.
  for (const std::string& seed : seeds) {
    OpenedPdf opened = OpenPdfBytes(seed.data(), seed.size(), nullptr);
    ASSERT_EQ(OpenStatus::kOk, opened.status) << seed.substr(0, 120);
    ReadAsTheEngineDoes(std::move(opened.doc));
  }
  const std::vector<std::vector<char>> tokens = Tokens();
  fuzz::CGuardedBlock guard;
  ASSERT_TRUE(guard.Ready());
  HostWindow host;
  // The fixed seed gives the same cases on every run. One generator serves all of them, so a case
  // reported by number comes back only if the cases before it run too.
  fuzz::CRandom random(0x50DF2031);
  int opened = 0, documents = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string& seed = seeds[i % 4];
    std::vector<char> bytes(seed.begin(), seed.end());
    const std::string how = fuzz::Mutate(bytes, random, tokens, 6);
    SCOPED_TRACE("case " + std::to_string(i) + " of seed " + std::to_string(i % 4) + ": " + how);
    const char* at = guard.Place(bytes.data(), bytes.size());
    // A mutation can make the bytes longer than the block holds, so the length is cut to its
    // capacity; otherwise the parser would be told of bytes past the guarded end.
    OpenedPdf file = OpenPdfBytes(at, std::min(bytes.size(), guard.Capacity()), nullptr);
    if (file.status == OpenStatus::kOk) {
      ++opened;
      ReadAsTheEngineDoes(std::move(file.doc));
    } else {
      ASSERT_FALSE(file.doc);
    }
    // A failed ASSERT inside a helper leaves only that helper, so the loop has to check for it and
    // stop itself.
    if (HasFatalFailure()) return;
    if (i % 20 == 0) {
      ++documents;
      OpenAsTheReaderDoes(bytes, host.Get());
      if (HasFatalFailure()) return;
    }
  }
  // A third and more stay readable (through the library's repair where need be), so the cases
  // reach the page table, the outline and the renderer, not only the opening.
  EXPECT_GT(opened, 1000);
  // Cases 0, 20, 40 and so on to 2980 make 150; fewer would mean that the loop had skipped some.
  EXPECT_EQ(150, documents);
}

}  // namespace
