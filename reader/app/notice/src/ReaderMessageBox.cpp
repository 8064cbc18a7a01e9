#include "app/ReaderMessageBox.h"

#include <algorithm>

#include "ctl/BkText.h"
#include "ctl/PictureInterfaces.h"
#include "ctl/BkImageWnd.h"
#include "kit/Guard.h"
#include "winlayer/MessageMap.h"

namespace {

const wchar_t kDefaultCaption[] = L"福莲阅读器轻享版";

}  // namespace

ReaderMessageBox::ReaderMessageBox(const wchar_t* message, const wchar_t* caption, int kind,
                                   int style)
    : m_caption(caption && *caption ? caption : kDefaultCaption),
      m_message(message ? message : L""),
      m_kind(kind),
      m_style(style) {}

int ReaderMessageBox::LinesFor(int textWidth, int controlWidth) {
  controlWidth = std::max(controlWidth, 1);
  // Whole lines, a tenth of a line's slack; a short message still takes its one line.
  return std::max(1, static_cast<int>(static_cast<double>(textWidth) / controlWidth + 0.9));
}

int ReaderMessageBox::RegisterDropTarget() {
  int result = CBkDialog::RegisterDropTarget();
  for (int id : {kOkId, kCancelId, kCloseId})
    if (CBkWnd* button = FindChildById(id)) button->SetNotify(this);
  if (CBkWnd* caption = FindChildById(kCaptionId)) caption->SetText(m_caption.c_str());
  // The window is named by the box's caption, not the layout's title: screen readers and
  // other programs tell the boxes apart by it.
  SetTitle(m_caption.c_str());
  if (CBkWnd* text = FindChildById(kMessageId)) {
    text->SetText(m_message.c_str());
    CBkWnd::SetToolTipText(text, m_message.c_str());
    FitMessage();
  }
  if (auto* icon = dynamic_cast<CBkImageWnd*>(FindChildById(kIconId))) icon->SetSub(m_kind);
  if (m_style == 0) {
    // One button: OK takes Cancel's place, the buttons' texts travel with them.
    CBkWnd* ok = FindChildById(kOkId);
    CBkWnd* cancel = FindChildById(kCancelId);
    if (ok && cancel) {
      BkPosRecord place{};
      cancel->GetPos(&place);
      cancel->SetVisible(FALSE, TRUE);
      ok->SetPos(&place, TRUE);
      if (CBkWnd* cancelText = FindChildById(kCancelTextId)) cancelText->SetVisible(FALSE, TRUE);
      if (CBkWnd* okText = FindChildById(kOkTextId)) okText->SetPos(&place, TRUE);
    }
  } else if (m_style == 4) {
    if (CBkWnd* no = FindChildById(kCancelTextId)) no->SetText(L"否");
    if (CBkWnd* yes = FindChildById(kOkTextId)) yes->SetText(L"是");
  }
  return result;
}

void ReaderMessageBox::FitMessage() {
  auto* text = dynamic_cast<CBkText*>(FindChildById(kMessageId));
  if (!text) return;
  RECT extent{};
  if (!text->MeasureText(&extent)) return;
  const int width = extent.right - extent.left;
  // One line's height: the measured box holds every line the message breaks itself into.
  const int breaks = static_cast<int>(std::count(m_message.begin(), m_message.end(), L'\n'));
  const int lineHeight = (extent.bottom - extent.top) / (breaks + 1);
  BkPosRecord pos{};
  text->GetPos(&pos);
  RECT rect{};
  text->GetRect(&rect);
  const int controlWidth = pos.count == 1 ? pos.item[0].value : rect.right - rect.left;
  const int half = (LinesFor(width, controlWidth) + breaks) * lineHeight / 2;
  // The vertical extents are measured from the parent's middle: the message stays centred.
  pos.item[1].value = half;
  pos.item[3].value = half;
  text->SetPos(&pos, TRUE);
}

int ReaderMessageBox::OnNotify(const BkNotifyRecord* record) {
  if (!record || record->code != 514 || !record->sender) return 0;
  const int id = record->sender->GetID();
  if (id == kOkId) {
    EndDialog(1);
    return 1;
  }
  if (id == kCancelId || id == kCloseId) {
    EndDialog(2);
    return 1;
  }
  return 0;
}

BOOL ReaderMessageBox::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID != 0) return FALSE;
  if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) &&
      lParam == 0) {
    EndDialog(LOWORD(wParam) == IDOK ? 1 : 2);
    lResult = 0;
    return TRUE;
  }
  // This window is no system dialog: Enter and Esc become IDOK and IDCANCEL here.
  if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    ::PostMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);
    lResult = 0;
    return TRUE;
  }
  BOOL handled = FALSE;
  LRESULT reflected = 0;
  kit::GuardedRun([&] { reflected = wl::ReflectNotifications(hWnd, uMsg, wParam, lParam, handled); });
  if (handled) {
    lResult = reflected;
    return TRUE;
  }
  // A focused control (a button) takes Enter itself; else Enter is OK.
  CBkWnd* focus = GetFocusChild();
  const bool focused = focus && focus != this;
  BOOL done = CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
  if (uMsg == WM_KEYDOWN && wParam == VK_RETURN && !done && !focused) {
    ::PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
    lResult = 0;
    return TRUE;
  }
  return done;
}
