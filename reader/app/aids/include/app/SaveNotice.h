// What the reader says when it has saved a file for the user (a snapshot, a document's text):
// a short tip naming the place, or a message box saying why nothing was saved.
#pragma once

#include <windows.h>

#include <string>

// "已保存到 <path>" in the program's message tip, centred over `over` (its parent), as wide as
// the text needs up to the window's width.
void ShowSavedTip(HWND over, const std::wstring& path);
// The reason of a failed save in the user's words, for a system error code.
std::wstring SaveErrorReason(DWORD error);
// "无法保存到 <path>。" and the reason on the next line.
std::wstring SaveFailureText(const std::wstring& path, DWORD error);
