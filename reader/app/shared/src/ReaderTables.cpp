/*
 * Defines the settings dialog's tables, whose row order carries meaning: hot-key row 16 is UI id
 * 36.
 */
#include "app/ReaderTables.h"

const FileAssociationRow FileAssociationTable[4] = {
    {5, L".pdf"}, {6, L".txt"}, {7, L".epub"}, {8, L".chm"}};

const wchar_t* const HotkeyNames[kHotkeyCount] = {
    L"阅读背景", L"导航栏", L"缩小", L"放大", L"文内搜索", L"页面自适应",
    L"实际大小", L"宽度自适应", L"文本选择", L"手型选择", L"翻书模式", L"全屏模式",
    L"加书签", L"顺时针旋转", L"逆时针旋转", L"截图", L"老板键"};
