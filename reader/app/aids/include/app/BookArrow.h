// The page-turn arrows at the reading view's left and right edges ("book_arrow_left.xml" with
// button 4001, "book_arrow_right.xml" with 5001). A click turns the business object's page and
// reports it. The view creates their windows when it first shows them and picks the style by
// the reading background.
#pragma once

#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"

class BookBiz;

class BookArrow : public CBkFloatingWindow, public INotify {
 public:
  BookArrow(BookBiz* biz, bool forward);
  ~BookArrow() override;

  // Creates the window under `parent` (the page panel's host window); the handle or null.
  HWND CreateUnder(HWND parent);
  // Puts an existing window under `parent`, above it, without taking it down: under Wine every
  // hide or show of such a window waits for a window manager. Creates it when there is none.
  HWND MoveUnder(HWND parent);
  // Moves the window to `point` (the parent's client coordinates) without activating it; a
  // width or height of 0 or less keeps the size.
  void MoveTo(POINT point, int height, int width);
  // Gives the arrow button the style class `style`.
  void SetButtonStyle(const char* style);

  void SetBiz(BookBiz* biz) { m_biz = biz; }
  int ButtonId() const { return m_forward ? 5001 : 4001; }
  CBkWnd* Button() const { return m_button; }
  int Clicks() const { return m_clicks; }

  void OnLayoutCreated() override;
  int OnNotify(const BkNotifyRecord* record) override;
  void OnFloatingFinalMessage() override { m_button = nullptr; }

 private:
  BookBiz* m_biz;
  bool m_forward;
  CBkWnd* m_button = nullptr;
  int m_clicks = 0;
};

class BookArrowLeft : public BookArrow {
 public:
  explicit BookArrowLeft(BookBiz* biz) : BookArrow(biz, false) {}
};

class BookArrowRight : public BookArrow {
 public:
  explicit BookArrowRight(BookBiz* biz) : BookArrow(biz, true) {}
};
