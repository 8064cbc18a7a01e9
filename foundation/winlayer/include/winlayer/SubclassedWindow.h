#pragma once
// A window that belongs to another object's message map under an alternate map id: the
// owner subclasses an existing window (a combo box's edit field, map 1) and handles its
// messages in the WL_ALT_MSG_MAP(id) part of its own map. Unhandled messages go to the
// window's previous procedure. Undone by UnsubclassWindow or when the window is destroyed
// (the handle is then null again).
#include "winlayer/WindowObject.h"

namespace wl {

class CSubclassedWindow : public CWindowObject {
 public:
  CSubclassedWindow(CMsgMap* owner, DWORD mapId) : m_owner(owner), m_mapId(mapId) {}

  CMsgMap* GetOwner() const { return m_owner; }
  DWORD GetMapId() const { return m_mapId; }

  // Not a map of its own: everything goes to the owner's map under the map id.
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                            LRESULT& lResult, DWORD dwMsgMapID) override;

 private:
  CMsgMap* m_owner;
  DWORD m_mapId;
};

}  // namespace wl
