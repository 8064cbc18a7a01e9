// The engine's workers of several documents at once, as a reader with many tabs drives them:
// pages wanted and asked for urgently (which gives the text reading under way up half-way),
// pictures of pages and thumbnails drawn and superseded, searches, documents closed and opened
// again (threads ending and starting). A program for finding faults: it prints what it did and
// "soak: ok"; a fault ends it. Usage: pdf_worker_soak <seconds> <file.pdf>...
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PDFDoc.h"
#include "library/PdfFile.h"
#include "render/RenderWorker.h"
#include "text/TextWorker.h"

using namespace pdfengine;

namespace {

struct Document {
  PdfSource source;
  int pages = 0;
  std::unique_ptr<RenderWorker> page;
  std::unique_ptr<RenderWorker> thumbs;
  std::unique_ptr<TextWorker> text;
};

void Open(Document& d) {
  RenderWorker::Options po;
  po.name = L"page worker";
  po.bandWorkers = 2;
  po.bandCopies = OpenLater(d.source);
  d.page = std::make_unique<RenderWorker>(OpenLater(d.source), po);
  RenderWorker::Options to;
  to.name = L"thumbnail worker";
  to.lowest = true;
  to.yieldTo = d.page.get();
  d.thumbs = std::make_unique<RenderWorker>(OpenLater(d.source), to);
  TextWorker::Options xo;
  xo.pageCount = d.pages;
  d.text = std::make_unique<TextWorker>(OpenLater(d.source), xo);
}

void Close(Document& d) {
  d.text.reset();
  d.thumbs.reset();
  d.page.reset();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const DWORD seconds = static_cast<DWORD>(_wtoi(argv[1]));
  std::vector<Document> docs;
  for (int i = 2; i < argc; ++i) {
    Document d;
    d.source = ReadPdfSource(argv[i]);
    OpenedPdf opened = OpenPdf(d.source, nullptr);
    if (!opened.doc) {
      fwprintf(stderr, L"%ls: not opened\n", argv[i]);
      return 1;
    }
    d.pages = opened.doc->getNumPages();
    Open(d);
    docs.push_back(std::move(d));
  }
  std::mt19937 rng(20261225);
  const DWORD start = GetTickCount();
  long steps = 0, texts = 0, pictures = 0, reopens = 0;
  while (GetTickCount() - start < seconds * 1000) {
    Document& d = docs[rng() % docs.size()];
    const int page = static_cast<int>(rng() % d.pages);
    switch (rng() % 12) {
      case 0:
      case 1:
      case 2:
        d.text->Want({page, (page + 1) % d.pages, (page + 2) % d.pages});
        break;
      case 3:
      case 4:
        d.text->Urgent(page);
        break;
      case 5: {
        std::vector<RenderRequest> wanted;
        for (int k = 0; k < 12; ++k) {
          RenderRequest r;
          r.page = (page + k) % d.pages;
          r.boxWidth = 94;
          r.boxHeight = 120;
          wanted.push_back(r);
        }
        d.thumbs->SetWanted(wanted);
        break;
      }
      case 6:
      case 7: {
        RenderRequest r;
        r.page = page;
        r.zoom = 60 + static_cast<int>(rng() % 120);
        r.slice = RECT{0, 0, 1200, 1400};
        d.page->SetWanted({r});
        break;
      }
      case 8: {
        SearchQuery q;
        q.needle = rng() % 2 ? L"的" : L"lantern";
        q.generation = static_cast<int>(steps);
        q.startPage = page;
        d.text->StartSearch(q);
        break;
      }
      case 9:
        if (rng() % 8 == 0) {
          Close(d);
          Open(d);
          ++reopens;
        }
        break;
      default:
        d.text->StopSearch();
        break;
    }
    for (Document& o : docs) {
      texts += static_cast<long>(o.text->TakeResults().pages.size());
      pictures += static_cast<long>(o.page->TakeResults().size() + o.thumbs->TakeResults().size());
    }
    ++steps;
    Sleep(rng() % 3);
  }
  for (Document& d : docs) Close(d);
  printf("soak: %ld steps, %ld texts, %ld pictures, %ld reopens\nsoak: ok\n", steps, texts, pictures,
         reopens);
  return 0;
}
