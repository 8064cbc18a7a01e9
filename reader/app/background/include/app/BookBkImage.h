// The picture a document engine puts behind its pages: a framed page for single-page reading,
// a book cover with a spine for the two-page spread, in one of the reading colours, drawn from
// the 21 pieces of that colour's folder under the template folder. One per open document.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "WString.h"
#include "ctl/FrameSkins.h"
#include "kit/Gdi.h"

class CBookBkImage : public CBkSkinBackground {
 public:
  CBookBkImage();
  ~CBookBkImage() override;
  CBookBkImage(const CBookBkImage&) = delete;
  CBookBkImage& operator=(const CBookBkImage&) = delete;

  // The picture of width x height, only its part (left, top, right, bottom), in the colour
  // "RRGGBB". The bitmap stays this object's: valid until ten newer pictures push it out of
  // the cache or the object goes; null when no bitmap could be made.
  HBITMAP GetImage(BOOL twoPage, HDC reference, const wchar_t* colour, int width, int height,
                   int left, int top, int right, int bottom);

  // The folder under the template folder whose pieces a colour uses ("\huyan\" ... or "\").
  static const wchar_t* ColourFolder(const wchar_t* colour);
  // "RRGGBB" as a COLORREF; a pair with a non-hex character reads as 0.
  static COLORREF ColourKey(const wchar_t* colour);

  // Tests see how often the pieces were loaded and pictures drawn, and make piece loading fail.
  int LoadCount() const { return m_loads; }
  int DrawCount() const { return m_draws; }
  // Reads one piece file: its picture (null for a missing or undecodable file, whose parts are
  // then not drawn), `made` false when not even that could be tried (the load fails).
  using PieceReader = HBITMAP (*)(const wchar_t* path, bool* made);
  static void SetPieceReaderForTesting(PieceReader reader);

  static constexpr int kCacheSize = 10;

 private:
  struct CacheEntry {
    kit::CBitmap bitmap;
    uint32_t lastUse = 0;
    RECT area = {};
    COLORREF key = 0;
    bool twoPage = false;
    int width = 0, height = 0;
  };
  enum { kSpineTop, kSpineCentre, kSpineBottom, kSpineCount };
  // A piece's premultiplied pixels, read once at load; empty when the file gave no picture.
  struct Piece {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    bool opaque = true;
  };
  // The bitmap being drawn: its rows top-down, whatever the section's order.
  struct Target {
    uint32_t* scan0;
    int stride;  // in pixels, negative for bottom-up sections
    int w, h;
  };

  bool LoadPieces();
  // One piece file through the reader, or as read before while the file is unchanged; false
  // when the reader could not even try.
  static bool ReadStoredPiece(const CWString& path, Piece* out);
  void ReleasePieces();
  kit::CBitmap Draw(bool twoPage, HDC reference, int width, int height, const RECT& area);
  static Piece ReadPiece(HBITMAP picture);
  static void FillPiece(const Target& target, const Piece& piece, int x, int y, int w, int h,
                        bool blend);
  void DrawFrame(const Target& target, const Piece (&pieces)[9], int width, int height,
                 const RECT& area);
  void DrawSpine(const Target& target, int width, int height, const RECT& area);
  // Takes the least recently used slot (or a free one); what it held is given back.
  kit::CBitmap Insert(CacheEntry&& entry);
  kit::CBitmap NewBitmap(int width, int height);
  // Deletes a picture handed out before, remembering its handle value.
  void Retire(kit::CBitmap bitmap);

  Piece m_page[9];
  Piece m_cover[9];
  Piece m_spine[kSpineCount];
  bool m_loaded = false;
  CacheEntry m_cache[kCacheSize];
  // The last blank picture of a failed load: handed out, never cached (the next request
  // retries the load), deleted when the next one replaces it.
  kit::CBitmap m_blank;
  CWString m_colour = L"D2E3C7";
  uint32_t m_clock = 0;
  // Handle values this object handed out and then deleted: a new picture never reuses one,
  // since callers that remember a picture by its handle would take it for the old one.
  static constexpr int kRetiredCount = 64;
  HBITMAP m_retired[kRetiredCount] = {};
  int m_nextRetired = 0;
  int m_loads = 0;
  int m_draws = 0;
};
