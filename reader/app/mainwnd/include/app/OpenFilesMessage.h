// MessageOpenFiles: documents handed to the main window in a posted message, from the tray
// window (a later start's command line) and from a drop on the window. Any process can post
// the message with any value: the main window takes only what this process posted.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

enum : UINT { MessageOpenFiles = 4054 };
// wParam kOpenFilesDropped: lParam is a DroppedPathList; any other wParam: lParam is a command
// line. Both are heap objects the receiver owns once it took them.
enum : WPARAM { kOpenFilesCommandLine = 0, kOpenFilesDropped = 7 };
// The list of paths MessageOpenFiles carries with wParam kOpenFilesDropped.
using DroppedPathList = std::vector<std::wstring>;

// Post the message to the main window; false when it could not be posted (nothing is left
// behind).
bool PostOpenCommandLine(HWND main, const std::wstring& text);
bool PostOpenDroppedFiles(HWND main, std::unique_ptr<DroppedPathList> paths);

// The receiver's side: what lParam carries when this process posted it with that wParam, else
// null (a foreign or repeated pointer is neither read nor freed).
std::unique_ptr<wchar_t[]> TakeOpenCommandLine(LPARAM lParam);
std::unique_ptr<DroppedPathList> TakeOpenDroppedFiles(LPARAM lParam);
