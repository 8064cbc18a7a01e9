// The records the print window and the single-page layout exchange for the content of a
// printed or previewed page. Each crosses in a posted message; the receiver frees it.
#pragma once

#include <windows.h>

#include <vector>

#include "WString.h"

enum : UINT {
  MessagePrintContentReady = WM_USER + 106,   // 1130: wParam the content record
  MessagePreparePrintContent = WM_USER + 110,  // 1134: wParam the content request
};

// The print window asks the view for the content of its pages.
struct TxtPrintContentRequest {
  HWND printWindow = nullptr;
  std::vector<int> pages;
  bool newSequence = false;  // a thumbnail, or the first page of a printed range
};

// The layout's answer, posted to the print window.
struct TxtPrintContentRecord {
  CWString contentStyle;      // cssText of "content" (only for a new sequence, as the next five)
  CWString containerStyle;    // "posDiv"
  CWString backgroundStyle;   // "DivBG1"
  CWString pageStyle;         // "Div1"
  CWString contentTextStyle;  // "DivContent1"
  CWString labelStyle;        // "DivPage1"
  std::vector<CWString> lines;
  CWString label;
  int labelAlignment = 0;  // 1 centre, 2 right, other left
  int firstPage = 0;
  int textAreaHeight = 0;
  int lineHeight = 0;
};
