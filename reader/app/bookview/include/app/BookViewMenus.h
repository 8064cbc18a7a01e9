// The two context menus of one reading view: the page's ("menu_book_rightclick.xml") and the
// one over a selection or an image ("menu_book_rightclick_selecttext.xml"). Each is rebuilt
// from its layout at every opening, then adjusted to the document's state, so each opening
// starts from the layout's full item list; their commands run on the view's command sink
// (IBookViewCommands). The view owns one; the other parts hear of the menus through
// IContextMenuState. UI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "app/BookViewMenuState.h"
#include "bk/BkTypes.h"

class BookBiz;
class CBkMenu;
class IBookViewCommands;
class IBookViewPanel;
class IFloatBarState;
class IFloatingAids;
struct IZQFrame;

class BookViewMenus : public IContextMenuState {
 public:
  // The menus report their choices to `sink` (the view), which hands them to OnNotify.
  BookViewMenus(IBookViewPanel& panel, IBookViewCommands& commands, IFloatingAids& aids,
                IFloatBarState& floatBar, INotify* sink, BookBiz* book, IZQFrame* frame);
  virtual ~BookViewMenus();
  BookViewMenus(const BookViewMenus&) = delete;
  BookViewMenus& operator=(const BookViewMenus&) = delete;

  // The menu for what lies under the cursor, shown at the cursor (the tips and a showing
  // full-screen bar go first).
  void ShowContextMenu();
  // The same menu rebuilt and adjusted but not shown; null when none opens (no document, a
  // layout that does not load).
  CBkMenu* BuildContextMenu();
  bool IsShowing() override;
  void CloseRightClickMenu() override;
  // A command chosen in one of the two menus; -1 when the record is not theirs.
  int OnNotify(const BkNotifyRecord* record);

  CBkMenu* RightClickMenu() const { return m_rightClickMenu.get(); }
  CBkMenu* SelectionMenu() const { return m_selectionMenu.get(); }

 private:
  void AdjustRightClickMenu(CBkMenu* menu);
  int RunMenuCommand(int item);
  int RunSelectionCommand(int item);

  IBookViewPanel& m_panel;
  IBookViewCommands& m_commands;
  IFloatingAids& m_aids;
  IFloatBarState& m_floatBar;
  INotify* m_sink;
  BookBiz* m_book;
  IZQFrame* m_frame;
  // Declared in the reverse of their destruction.
  std::unique_ptr<CBkMenu> m_selectionMenu;
  std::unique_ptr<CBkMenu> m_rightClickMenu;
};
