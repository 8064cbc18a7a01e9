/*
 * Builds a menu item from the body's first template and returns its index, or -1 with nothing
 * appended on failure.
 */
#include "app/MainMenuItems.h"

#include "bk/BkControlRef.h"
#include "ctl/BkMenu.h"

int AppendMenuItem(CBkMenuBody* body, int id) {
  if (!body || !body->Template(0)) return -1;
  CBkMenuItem* item = body->CreateItem(BKMIT_ITEM);
  if (!item) return -1;
  if (!item->Load(body->Template(0))) {
    GiveBackControl(item);
    return -1;
  }
  item->SetID(id);
  body->AppendChild(item);
  return body->GetChildCount() - 1;
}
