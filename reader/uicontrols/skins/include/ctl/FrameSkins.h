#pragma once
// The frame skins: "background" (nine parts and an overlay), "tile" (a texture strip),
// "bgborder" (corners, a fill and an outline) and "progress" (a bar or a ring).
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <string>

#include "bk/Services.h"
#include "ctl/SkinAttributes.h"

class CBkSkinBackground : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "background"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  // The pieces, in the order of the "src_*" attributes, then the overlay.
  enum Piece { kTL, kT, kTR, kL, kC, kR, kBL, kB, kBR, kOverlay, kPieceCount };
  // The wrap modes of the four edges and the centre.
  enum Side { kTop, kBottom, kLeft, kRight, kCenter, kSideCount };
  const std::string& PieceId(int piece) const { return m_ids[piece]; }
  int WrapMode(int side) const { return m_wrap[side]; }
  COLORREF CenterColor() const { return m_crCenter; }
  // Draws through a graphics object the caller keeps (the reading background does).
  void DrawOn(Gdiplus::Graphics* graphics, int left, int top, int right, int bottom);

 protected:
  // Fills a piece's rectangle with its picture by a wrap mode; skipped without a picture or
  // for a mode above 4.
  static void FillPiece(Gdiplus::Graphics* graphics, Gdiplus::Image* image, int mode, int x,
                        int y, int w, int h);
  std::string m_ids[kPieceCount];
  int m_wrap[kSideCount] = {kWrapStretch, kWrapStretch, kWrapStretch, kWrapStretch, kWrapTile};
  COLORREF m_crCenter = kSkinNoColor;
};

class CBkSkinTile : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "tile"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  enum Piece { kLeft, kCenter, kRight, kPieceCount };
  // The strip's size for a rectangle of Wr x Hr (pieces of the sizes given).
  static SIZE StripSize(int tileMode, int wr, int hr, SIZE l, SIZE c, SIZE r);
  // Where the fill starts vertically for a top T and a strip height K (phase kept for T < 0).
  static int FillTop(int top, int stripHeight);
  int CenterWrapMode() const { return m_centerWrap; }
  int TileWrapMode() const { return m_tileWrap; }
  int MarginX() const { return m_marginX; }
  int MarginY() const { return m_marginY; }

 private:
  std::string m_ids[kPieceCount];
  int m_centerWrap = kWrapTile;
  int m_tileWrap = kWrapTile;
  int m_marginX = 0;
  int m_marginY = 0;
};

class CBkSkinBgBorder : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "bgborder"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  enum Corner { kTL, kTR, kBL, kBR, kCornerCount };
  COLORREF Background() const { return m_crBackground; }
  COLORREF Border() const { return m_crBorder; }
  int BorderWidth() const { return m_border; }
  int Alpha() const { return m_alpha; }

 private:
  std::string m_ids[kCornerCount];
  COLORREF m_crBackground = kSkinNoColor;
  COLORREF m_crBorder = kSkinNoColor;
  int m_border = 1;
  int m_alpha = 254;
};

class CBkProgressSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "progress"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // binding: value non-zero = the bar is complete (right cap drawn); ring: degrees of the
  // sweep from twelve o'clock.
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t value) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  enum Type { kBinding = 1, kRing = 2 };
  const std::string& Src() const { return m_src; }
  int FixedSize() const { return m_fixedSize; }
  int Type() const { return m_type; }
  Gdiplus::Image* GetImage() const;

 private:
  std::string m_src;
  int m_fixedSize = -1;
  int m_type = kBinding;
};
