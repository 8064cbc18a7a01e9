// The reader's modal message box from "messagebox.xml": a caption, an icon by kind, a message
// that grows by whole lines, and OK / Cancel or Yes / No. RunModal answers 1 (OK, Yes, Enter) or
// 2 (Cancel, No, close, Esc); callers take any answer but 1 as cancel.
#pragma once

#include <string>

#include "bk/BkTypes.h"
#include "dialog/BkDialog.h"

class ReaderMessageBox : public CBkDialog, public INotify {
 public:
  // Kinds the reader uses: 0 the exit refusal, 1 information, 2 open errors (the icon's sub).
  // Styles: 0 OK only, 4 Yes and No; others keep the layout's buttons.
  ReaderMessageBox(const wchar_t* message, const wchar_t* caption, int kind, int style);

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  int RegisterDropTarget() override;
  int OnNotify(const BkNotifyRecord* record) override;

  const std::wstring& Caption() const { return m_caption; }

  // Layout ids.
  enum {
    kCaptionId = 1071, kIconId = 1072, kMessageId = 1073, kOkId = 1074, kCancelId = 1075,
    kOkTextId = 1076, kCancelTextId = 1077, kCloseId = 1006
  };
  // The message's lines in a text control C pixels wide for a text W pixels wide (at least 1).
  static int LinesFor(int textWidth, int controlWidth);

 private:
  void FitMessage();

  std::wstring m_caption;
  std::wstring m_message;
  int m_kind;
  int m_style;
};
