/*
 * Breaks a text into lines by measuring all of it once with GDI and then walking the characters,
 * with a small state machine for line breaks. The widths are running totals, so the width of a
 * line is the difference of two of them. The result holds only end indexes: a line starts one past
 * the end before it. The sample text kept here is input for the split.
 */
#include "PageText.h"

#include <windows.h>

#include <cwchar>

#include "TextLineRule.h"
#include "kit/Gdi.h"

namespace pvdemo {

std::vector<int> SplitLines(const std::wstring& source, int lineWidth, int fontSize,
                            const wchar_t* face) {
  std::wstring text = source;
  // A tab becomes one space, so the length stays the same and the indexes returned also hold for
  // the caller's text.
  for (auto& c : text) {
    if (c == L'\t') c = L' ';
  }
  kit::CMemoryDC dc(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -fontSize;
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  kit::CFont font(::CreateFontIndirectW(&lf));
  std::vector<int> ext(text.size());
  {
    kit::CSelect select(dc.Get(), font.Get());
    SIZE sz;
    int fit = 0;
    ::GetTextExtentExPointW(dc.Get(), text.c_str(), static_cast<int>(text.size()), INT_MAX, &fit,
                            ext.data(), &sz);
  }
  std::vector<int> ends;
  // S is the total width where the current line starts, G the total before the current character
  // and L the total after it. State 0 is inside a line, 1 follows a CR and 2 follows an LF.
  int state = 0, S = 0, G = 0, prev = 0, hanging = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv = ext[i] - prev;
    prev = ext[i];
    wchar_t c = text[i];
    // GDI may give a line break a width; it is dropped here, while prev has already moved on, so
    // the next character is not affected.
    if (c == L'\r' || c == L'\n') adv = 0;
    int L = G + adv;
    bool zero = L == G;
    int k = static_cast<int>(i);
    auto endAt = [&](int at) {
      ends.push_back(at);
      S = G;
      hanging = 0;
    };
    switch (state) {
      case 0:
        if (zero && c == L'\r') {
          state = 1;
        } else if (zero && c == L'\n') {
          state = 2;
        } else if (L - S >= lineWidth) {
          // Reaching the width is enough to break: with 14-pixel characters and a width of 98, the
          // seventh character makes 98 and starts the next line. A hanging mark stays instead, up
          // to three in a row.
          if (IsHangingMark(c) && hanging < kTextMaxHangingMarks)
            ++hanging;
          else
            endAt(k - 1);
        }
        break;
      // After a CR the line is still open. An LF joins it and the line ends at the LF; anything
      // else with a width, or another CR, ends it one character earlier.
      case 1:
        if (!zero) {
          endAt(k - 1);
          state = 0;
        } else if (c == L'\n') {
          endAt(k);
          state = 0;
        } else if (c == L'\r') {
          endAt(k - 1);
        }
        break;
      // An LF closes its line only when the next character comes, so two in a row give an empty
      // line of their own. A CR after it ends that line and opens state 1.
      default:
        if (!zero) {
          endAt(k - 1);
          state = 0;
        } else if (c == L'\n') {
          endAt(k - 1);
        } else if (c == L'\r') {
          endAt(k - 1);
          state = 1;
        }
        break;
    }
    G = L;
  }
  // Closes the last line when the text stops without CR LF. After CR LF the end is already stored,
  // and an empty text gives no lines.
  if (!text.empty() && (ends.empty() || ends.back() != static_cast<int>(text.size()) - 1)) {
    ends.push_back(static_cast<int>(text.size()) - 1);
  }
  return ends;
}

const std::wstring& SampleText() {
  static const std::wstring text =
      L"\x3000\x3000"
      L"第一章　山中的书店\r\n"
      L"\x3000\x3000"
      L"清晨六点，雾气还没有散去，镇子东头那家小书店的木门就已经开了。"
      L"店主老周把一摞旧杂志搬到门口的长凳上，顺手擦了擦窗台上的灰。他开这家店已经二十多年，"
      L"来来往往的客人换了一茬又一茬，可他每天早上做的事情从来没有变过：开门、扫地、泡一壶茶，"
      L"然后坐在柜台后面，翻开昨天没有读完的那本书。\r\n"
      L"\x3000\x3000"
      L"The bookshop had no sign above its door, only a small brass plate that read "
      L"\"Books, old and new\". Visitors from the city often walked past it twice before they "
      L"noticed it, and those who did come in tended to stay for hours.\r\n"
      L"\x3000\x3000"
      L"\"你们这里有没有关于天文的书？\"一个背着双肩包的年轻人推门进来，"
      L"声音里带着一点犹豫。老周抬起头，指了指最里面的那排书架：\"左边第三层，"
      L"有几本旧的星图，还有一本 1987 年出版的《星空漫步》，你自己看看。\"\r\n"
      L"\x3000\x3000"
      L"年轻人道了谢，走到书架前蹲下身子。阳光从天窗斜斜地照进来，"
      L"落在一排排泛黄的书脊上，空气里有纸张和茶叶混在一起的味道。他抽出那本《星空漫步》，"
      L"封面已经褪色，扉页上用钢笔写着一行小字：\"送给喜欢看星星的人。\"\r\n"
      L"\r\n"
      L"\x3000\x3000"
      L"Late in the afternoon the rain came back. Zhou closed the window, "
      L"poured another cup of tea and watched the young man turn the pages, one by one, "
      L"as if each of them held a map to somewhere he had always wanted to go.\r\n"
      L"\x3000\x3000"
      L"雨一直下到傍晚。等年轻人终于合上书，抬头看钟，才发现已经快七点了。"
      L"他有些不好意思地走到柜台前，问这本书多少钱。老周想了想，说：\"你要是真喜欢，就拿去吧。"
      L"书放在这里，也是等一个会读它的人。\"\r\n"
      L"\x3000\x3000"
      L"年轻人愣了一下，随即认真地把书放进背包，又从口袋里掏出一张写着地址的纸条："
      L"\"等我下次回来，一定给您带一张我自己拍的星空照片。\"说完，他推开门，"
      L"消失在细细的雨幕里。\r\n";
  return text;
}

}  // namespace pvdemo
