// What the navigation holder and its panel ask of the document they serve: its kind (a text
// document's new catalog starts at the reading position; the usage records name a PDF) and
// whether it reads in full screen. The business object implements it, so that the navigation
// folder never includes the book's headers. UI thread only.
#pragma once

class IBookNavgtOwner {
 public:
  virtual bool IsTxt() const = 0;
  virtual bool IsPdf() const = 0;
  virtual bool IsFullScreen() = 0;

 protected:
  ~IBookNavgtOwner() = default;
};
