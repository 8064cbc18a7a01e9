// The background open of a text file: reads the file once, in order, digests every byte for
// the page-info key, decodes the bytes in pieces (several at a time where there are cores) and
// hands the pieces to the arrival in order, the start of the book first; once the UI thread
// has the whole text it finds the chapter headings over it. A task of the engine's load
// manager: a stop ends it between two pieces.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "WString.h"
#include "content/TextArrival.h"
#include "tasks/ZQTaskEx.h"

// Where the loader's bytes come from: the file, or a test's stand-in.
class ITextByteSource {
 public:
  virtual ~ITextByteSource() = default;
  // Opens the source (again: from its first byte); the platform's error when it cannot.
  virtual HRESULT Open() = 0;
  // Up to count bytes from where the last read ended: S_OK with *got 0 at the end.
  virtual HRESULT Read(BYTE* into, DWORD count, DWORD* got) = 0;
};

class CTextLoadTask : public CZQTaskEx {
 public:
  enum : int { kTypeLoad = 28 };
  // Bytes of the first piece (the start of the book is decoded and shown before the rest is
  // read) and of every later one.
  enum : DWORD { kFirstChunk = 64 * 1024, kChunk = 1024 * 1024 };
  typedef std::function<std::unique_ptr<ITextByteSource>(const CWString& path)> SourceMaker;

  struct Request {
    CWString path;
    unsigned long long size = 0;  // the file's size at the open: what the book holds
    UINT ansiCodePage = CP_ACP;
    int workers = -1;             // decoding threads beside the task's own; -1: from the cores
    bool findHeadings = true;
    DWORD firstChunk = FirstChunk();  // bytes read for the first piece, and for each later one
    DWORD chunk = Chunk();
  };

  CTextLoadTask(HWND notifyWindow, std::shared_ptr<CTextArrival> arrival, Request request);
  ~CTextLoadTask() override;

  void Run() override;

  // The source of every loader made afterwards (tests); null restores the file.
  static void SetSourceMaker(SourceMaker maker);
  // The piece sizes of every request made afterwards (tests: many pieces of a small book);
  // 0, 0 restores kFirstChunk and kChunk.
  static void SetChunkSizes(DWORD first, DWORD chunk);
  static DWORD FirstChunk();
  static DWORD Chunk();

 private:
  class CPass;
  std::shared_ptr<CTextArrival> m_arrival;
  Request m_request;
  int m_generation;  // the arrival's when the task was made
};
