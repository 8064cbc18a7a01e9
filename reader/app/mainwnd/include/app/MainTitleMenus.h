// The main window's title menu bar (kMainMenuBar): the file, view, tool and help buttons and their
// drop-down menus, each rebuilt from its layout whenever it opens. While one is open, the
// pointer over another title opens that one instead, as a menu bar's menus follow the pointer;
// in full screen and while the bar is hidden (its setting) the titles do nothing. Part of the
// main window, which it reaches only through ITitleMenuHost; UI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

class CBkMenu;
class CBkWnd;
class ITitleMenuHost;

class MainTitleMenus {
 public:
  explicit MainTitleMenus(ITitleMenuHost& host);
  ~MainTitleMenus();
  MainTitleMenus(const MainTitleMenus&) = delete;
  MainTitleMenus& operator=(const MainTitleMenus&) = delete;

  // After the window's layout: the bar and its four titles; the bar shows by its setting.
  void Attach(CBkWnd* bar, bool shown);
  // The window's controls are going.
  void Detach() { m_bar = nullptr; }
  // Opens the title's menu under its button; another title's menu gives way.
  void OpenTitleMenu(int titleId);
  // A pointer move while a title's menu shows: over another title, that title opens.
  void TrackTitleMenuMove(POINT screen);
  // A press: over a title it becomes the open title; elsewhere the open title is let go.
  void TrackTitleMenu(POINT screen);

  // The menu of a title's menu id (kMenuTitleFile ..), null before it first opened.
  CBkMenu* Menu(int menuId) const;
  CBkWnd* Bar() const { return m_bar; }
  int OpenTitleId() const { return m_openTitleId; }
  int OpenMenuId() const { return m_openMenuId; }

 private:
  // The titles answer only while the bar shows and the document does not read in full screen.
  bool Answers();

  ITitleMenuHost& m_host;
  CBkWnd* m_bar = nullptr;
  std::vector<int> m_titles;
  int m_openTitleId = -1;
  int m_openMenuId = -1;
  std::unique_ptr<CBkMenu> m_menus[4];
};
