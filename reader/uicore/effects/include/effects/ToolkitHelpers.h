#pragma once
// The helpers the reader calls on menus, trees, tool bars, memory images and popups; the
// control classes they work on are the controls layer's.
#include <windows.h>

#include <functional>
#include <vector>

#include "bk/BkPanel.h"
#include "bk/BkWnd.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkMenu.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkScroll.h"
#include "ctl/BkToolBar.h"
#include "ctl/BkTree.h"

// ---- menus (the menu classes and the helpers on them: ctl/BkMenu.h)

// The popup at a point of its monitor, at its menu size (see effects/PopupPlacement.h).
void PlacePopupOnMonitor(POINT point, CBkMenu* popup, int alignment);

// ---- trees (the tree classes and the core's operations on them: ctl/BkTree.h)

// Appends the index of every child visible with its ancestors.
void GetVisibleChildIndexes(CBkPanel* container, std::vector<int>* out);
