// Window messages of the text engine.
#pragma once

#include <windows.h>

enum : UINT {
  MessageFlushActions = WM_USER + 100,      // 1124: run the deferred display actions
  MessageContinueSplit = WM_USER + 102,     // 1126: a block's split has ended
  MessageLayoutComplete = WM_USER + 103,    // 1127: the whole book is split
  MessageScrollStep = WM_USER + 104,        // 1128: the speed-scroll thread's position (x, y)
  LAYOUT_RESULT = WM_USER + 111,            // 1135: a batch of pages from the split thread
  MessageBatchesWaiting = WM_USER + 112,    // 1136: batches wait for more of the text to be taken
  MessageTextArrived = WM_USER + 120,       // 1144: the open's loader posted text (or its end)
  MessageTextCatchUp = WM_USER + 121,       // 1145: sent: take the posted text up to a length
  MessageSearchProgress = WM_USER + 150,    // 1174: 50 more pages searched, or all of them
  MessageSearchFirstHit = WM_USER + 151,    // 1175: the search found its first hit
  MessageTaskComplete = WM_USER + 2000,     // 3024: a task thread has finished
  MessageTaskNotify = WM_USER + 2001,       // 3025
  MessageTaskStartFailed = WM_USER + 2008,  // 3032: a task could not start
  MessageScrollRequest = WM_USER + 1111,    // 2135: a view's scroll request (HWND, issued pair)
  MessageScrollQuit = WM_USER + 1112,       // 2136: ends the speed-scroll thread
};
