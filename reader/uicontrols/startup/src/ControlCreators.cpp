/*
 * Maps each layout tag to a function that makes the creator of its control class, and hands those
 * creators to an object pool. The table holds only tags and function pointers, so nothing is
 * allocated until registration walks it from top to bottom. Each creator belongs to this code
 * until the pool accepts it. A new control needs its include and its row here, and its tag at the
 * matching place in the start-up test's own list, which checks the order.
 */
#include "ctl/ControlCreators.h"

#include <memory>
#include <new>

#include "ctl/BkButton.h"
#include "ctl/BkCheckBox.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkCreator.h"
#include "ctl/BkDivs.h"
#include "ctl/BkEdit.h"
#include "ctl/BkEditList.h"
#include "ctl/BkFile.h"
#include "ctl/BkHotKeyCtrl.h"
#include "ctl/BkHotkey.h"
#include "ctl/BkIcon.h"
#include "ctl/BkIconView.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkImageListHWnd.h"
#include "ctl/BkImageWnd.h"
#include "ctl/BkLine.h"
#include "ctl/BkLink.h"
#include "ctl/BkList.h"
#include "ctl/BkListHead.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkMenu.h"
#include "ctl/BkProgress.h"
#include "ctl/BkRadioBox.h"
#include "ctl/BkRealCtrl.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkSplit.h"
#include "ctl/BkTabControl.h"
#include "ctl/BkText.h"
#include "ctl/BkToolBar.h"
#include "ctl/BkTree.h"
#include "ctl/BkWndCombobox.h"

namespace {

// Each control class gets its own instance of this function, and all of them share one signature,
// which is what lets a plain table row point at them.
template <class T>
ICreator* Make(const char* tag) {
  // Without memory this gives null instead of throwing. The constructor itself could still throw,
  // and the guard around the call in RegisterControlCreators covers that.
  return new (std::nothrow) CBkCreator<T>(tag);
}

// In registration order; each class adds its row at its place.
const BkCreatorRow kRows[] = {
    {"button", &Make<CBkButton>},
    {"check", &Make<CBkCheckBox>},
    {"combobox_ex", &Make<CBkCombobox>},
    {"combobox_dropdown", &Make<CBkComboboxDropDown>},
    {"div", &Make<CBkDiv>},
    {"divH", &Make<CBkDivH>},
    {"divV", &Make<CBkDivV>},
    {"divZ", &Make<CBkDivZ>},
    {"edit", &Make<CBkEdit>},
    {"edit_list", &Make<CBkEditList>},
    {"edit_list_edit", &Make<CBkEditList::CBkListEdit>},
    {"file", &Make<CBkFile>},
    {"hotkey", &Make<CBkHotkey>},
    {"hotkeyctrl", &Make<CBkHotKeyCtrl>},
    {"icon", &Make<CBkIcon>},
    {"icon_view", &Make<CBkIconView>},
    {"icon_body", &Make<CBkIconBody>},
    {"icon_item", &Make<CBkIconItem>},
    {"img", &Make<CBkImageWnd>},
    {"imgbtn", &Make<CBkImageBtnWnd>},
    {"imglisth", &Make<CBkImageListHWnd>},
    {"hr", &Make<CBkLine>},
    {"link", &Make<CBkLink>},
    {"list", &Make<CBkList>},
    {"list_body", &Make<CBkListBody>},
    {"list_row", &Make<CBkListRow>},
    {"list_col", &Make<CBkListCol>},
    {"list_head", &Make<CBkListHead>},
    {"memimage", &Make<CBkMemoryImage>},
    {"menu-body", &Make<CBkMenuBody>},
    {"menu-item", &Make<CBkMenuItem>},
    {"progress", &Make<CBkProgress>},
    {"radiobox", &Make<CBkRadioBox>},
    {"radio", &Make<CBkRadio>},
    {"realctrl", &Make<CBkRealCtrl>},
    {"scroll", &Make<CBkScroll>},
    {"tabcontrol", &Make<CBkTabControl>},
    {"tabitem", &Make<CBkTabItem>},
    {"tabitempanel", &Make<CBkTabItemPanel>},
    {"text", &Make<CBkText>},
    {"toolbar", &Make<CBkToolBar>},
    {"pintoolbar", &Make<CBkPinToolBar>},
    {"tree", &Make<CBkTree>},
    {"tree_body", &Make<CTreeBody>},
    {"tree_node", &Make<CTreeNode>},
    {"combobox", &Make<CBkWndCombobox>},
    {"split", &Make<CBkSplit>},
    {"spinbutton", &Make<CBkSpinButton>},
    {"slider", &Make<CBkSlider>},
};

}  // namespace

// The count is worked out from the array, so it follows the table when rows are added, and a
// caller that does not need it may pass null. The rows are static: the pointer stays valid for the
// whole run and is not to be freed.
const BkCreatorRow* GetControlCreatorRows(size_t* count) {
  if (count) *count = sizeof(kRows) / sizeof(kRows[0]);
  return kRows;
}

// A repeated call builds a creator for each row again, and those whose tags are already taken are
// destroyed at the end of their turn in the loop. The tags passed on are string literals, so they
// outlive any creator.
void RegisterControlCreators(CBkObjectPool& pool) {
  for (const BkCreatorRow& row : kRows) {
    // Null is the guard's fallback result. The smart pointer keeps the creator until
    // RegisterCreator reports success, and release() then gives it up without deleting it.
    // Releasing earlier would leak a refused creator.
    std::unique_ptr<ICreator> creator(
        kit::Guarded<ICreator*>(nullptr, [&] { return row.make(row.tag); }));
    // A tag registered before keeps its first creator; the refused one is ours to free.
    if (RegisterCreator(pool, creator.get())) creator.release();
  }
}
