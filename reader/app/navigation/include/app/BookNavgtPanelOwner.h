// What the navigation panel (BookNavgtUI) asks of the holder that owns it: the document's frame
// and owner, the bookmark naming rules, and the moves its clicks make. The holder (BookNavgtBiz)
// implements it, so the panel never includes the holder's header. UI thread only.
#pragma once

#include "WString.h"

class IBookNavgtOwner;
struct IZQDocumentBookmark;
struct IZQFrame;

// Bookmark names: at most this many characters; a refused add keeps this many.
enum : int { kBookmarkNameMax = 40, kBookmarkNameKeep = 30 };

class IBookNavgtPanelOwner {
 public:
  virtual IBookNavgtOwner* GetOwner() const = 0;
  virtual IZQFrame* GetFrame() const = 0;
  // On while a catalog selection moves the document.
  virtual void SetNavigating(bool on) = 0;
  virtual bool IsNewestFirst() const = 0;
  // Asks the engine for a missing thumbnail once until it arrives.
  virtual void RequestThumbnail(int index) = 0;
  virtual void GotoBookmark(IZQDocumentBookmark* bookmark) = 0;
  // The error text for a name (empty: accepted); ownRow is the renamed bookmark's row or -1.
  virtual CWString CheckBookmarkName(const wchar_t* name, int ownRow) = 0;
  // The default name for a given text, unique among the labels and within 40 characters.
  virtual CWString MakeBookmarkName(const wchar_t* given) = 0;
  // 1 when added; 0 when the bookmark list or the position cannot be read.
  virtual int AddBookmark(const wchar_t* name) = 0;

 protected:
  ~IBookNavgtPanelOwner() = default;
};
