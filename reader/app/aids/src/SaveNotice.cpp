#include "app/SaveNotice.h"

#include "app/BookTipUI.h"

namespace {

// The tip's height (book_tip.xml) and the width it starts from, that of the view's own tips.
constexpr int kTipHeight = 49;
constexpr int kTipMinWidth = 240;

}  // namespace

void ShowSavedTip(HWND over, const std::wstring& path) {
  BookTipUI* tip = BookTipUI::Instance();
  if (!tip || !over || !::IsWindow(over)) return;
  RECT area{};
  ::GetClientRect(over, &area);
  POINT corner{0, 0};
  ::ClientToScreen(over, &corner);
  const int cx = corner.x + (area.right - area.left) / 2;
  const int cy = corner.y + (area.bottom - area.top) / 2;
  const RECT rect{cx - kTipMinWidth / 2, cy - kTipHeight / 2, cx - kTipMinWidth / 2 + kTipMinWidth,
                  cy - kTipHeight / 2 + kTipHeight};
  tip->Show(rect, over, (L"已保存到 " + path).c_str());
  // A place is longer than the tip's usual messages: it grows to show all of it.
  tip->FitText(area.right - area.left);
}

std::wstring SaveErrorReason(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return L"磁盘空间不足。";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return L"文件夹是只读的，或没有写入的权限。";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return L"文件正被其他程序使用。";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return L"文件夹不存在或无法创建。";
    default:
      return L"写入文件时出错（错误代码 " + std::to_wstring(error) + L"）。";
  }
}

std::wstring SaveFailureText(const std::wstring& path, DWORD error) {
  return L"无法保存到 " + path + L"。\n" + SaveErrorReason(error);
}
