// The popup list of every open document, shown under the main window's more-documents button:
// a title a row, the current document marked; choosing a row selects its tab.
#pragma once

#include <windows.h>

#include <functional>

#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"

class CBkList;
class CBkTabControl;
class CBkWnd;

class MoreBookListUI : public CBkFloatingWindow, public INotify {
 public:
  static const wchar_t kLayout[];
  enum { kListId = 1066 };
  // Room under the rows and the most the window grows to.
  static constexpr int kExtraHeight = 16;
  static constexpr int kMaxHeight = 304;

  // A drop-down of its button: the tool tips give way while it shows.
  MoreBookListUI() { SetOverToolTips(true); }
  ~MoreBookListUI() override;

  // The strip whose tabs the rows stand for (the main window's kMainTabStrip).
  void SetTabControl(CBkTabControl* strip) { m_strip = strip; }
  // Run once a choice has selected its tab, before the list hides: the owner gives the
  // keyboard to the chosen document (the list held it, and hiding the active list would leave
  // it to no window of the reader).
  void SetOnChosen(std::function<void()> chosen) { m_onChosen = std::move(chosen); }
  void OnLayoutCreated() override;
  int OnNotify(const BkNotifyRecord* record) override;

  void Clear();
  void AddItem(const wchar_t* title);
  // Right edge at point.x, top at point.y; only the current row marked, scrolled into view;
  // shown, activated and focused.
  void ShowAt(POINT point, int current);
  CBkList* List() const { return m_list; }

 private:
  CBkList* m_list = nullptr;
  CBkTabControl* m_strip = nullptr;
  std::function<void()> m_onChosen;
};

// The more-documents command: the list built on first use, filled with the title (child
// kMainTabTitle) of every tab in tab order and shown under the button with the current tab
// marked. Nothing without the button or the strip; false when nothing was shown.
bool ShowMoreDocumentsList(MoreBookListUI* list, HWND mainWindow, CBkWnd* button,
                           CBkTabControl* strip);
// Hides a shown list unless the target window is the list's window or lies within it (a click
// anywhere else of the main window's loop).
void HideMoreBookListOutside(MoreBookListUI* list, HWND target);
