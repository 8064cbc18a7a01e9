// The menu body: items, separators and sub-menu entries from their elements, the templates
// the application fills at run time, the items' measures, commands passed up.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "bk/BkControlRef.h"
#include "ctl/BkMenu.h"
#include "glint/Xml.h"
#include "kit/Guard.h"

CBkMenuBody::~CBkMenuBody() = default;

void CBkMenuBody::Reset() {
  CBkDivV::Reset();
  m_templates.clear();
}

// The item gets the body as its notify target before it is loaded, so its commands arrive in
// OnNotify below.
CBkMenuItem* CBkMenuBody::CreateItem(int type) {
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("menu-item");
  if (!made) return nullptr;
  auto* item = dynamic_cast<CBkMenuItem*>(made);
  // The registry hands out a plain control; one of another class goes back to it instead of
  // leaking.
  if (!item) {
    GiveBackControl(made);
    return nullptr;
  }
  item->SetType(type);
  item->SetNotify(static_cast<INotify*>(this));
  AdoptChild(item);
  return item;
}

// Starts from an empty body, so a second build does not double the items. It returns 1 even when
// single elements were skipped.
int CBkMenuBody::CreateChildren(Glint::IXmlElement* first) {
  Release();
  m_templates.clear();
  struct Kind {
    const char* name;
    int type;
  };
  static const Kind kinds[] = {
      {"menu-item", BKMIT_ITEM}, {"menu-separator", BKMIT_SEPARATOR}, {"menu-sub", BKMIT_SUBMENU}};
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* name = e->Name();
    if (!name) continue;
    if (std::strcmp(name, "menu-template") == 0) {
      // A template is cloned, not loaded: it makes no item, and the copy does not depend on the
      // layout's document staying alive.
      std::unique_ptr<Glint::IXmlElement> copy(e->Clone());
      if (copy) m_templates.push_back(std::move(copy));
      continue;
    }
    const Kind* kind = std::find_if(std::begin(kinds), std::end(kinds),
                                    [name](const Kind& k) { return std::strcmp(k.name, name) == 0; });
    if (kind == std::end(kinds)) continue;
    CBkMenuItem* item = CreateItem(kind->type);
    if (!item) continue;
    // An item that does not load was never linked as a child, so it is given back here and the
    // rest of the menu is still built.
    if (!item->Load(e)) {
      GiveBackControl(item);
      continue;
    }
    m_children.push_back(item);
  }
  return 1;
}

int CBkMenuBody::OnNotify(const BkNotifyRecord* record) {
  // Items also report keys and the like: only a chosen item is a command.
  if (!record || record->code != BKN_MENU_COMMAND || !m_owner) return 0;
  // Only the id travels on. An item with id 1005 clicked at (12, 7) reaches the menu as
  // {BKN_MENU_COMMAND, 0, 0, body, 1005, 0}.
  BkNotifyRecord command{BKN_MENU_COMMAND, 0, 0, this, record->data, 0};
  return m_owner->OnNotify(&command);
}

int CBkMenuBody::GetItemsWidth() {
  int widest = 0;
  for (CBkWnd* c : m_children) {
    if (!c || !c->IsClass("menu-item")) continue;
    if (!c->IsVisibleEx(FALSE) || (c->GetState() & BKS_DISABLED)) continue;
    widest = std::max(widest, static_cast<CBkMenuItem*>(c)->GetTextWidth());
  }
  const BkPosRecord& pos = PosRecord();
  // A single positive value without farEdge is taken as the body's declared width; otherwise its
  // present width counts. With items of 90 and 140, a declared 120 gives 140 and a declared 160
  // gives 160.
  int own = (pos.count == 1 && !pos.item[0].farEdge && pos.item[0].value > 0)
                ? pos.item[0].value
                : static_cast<int>(m_rect.right - m_rect.left);
  return std::max(widest, own);
}

int CBkMenuBody::GetContentHeight() {
  int height = 0;
  for (CBkWnd* c : m_children)
    if (c) height += DeclaredHeight(c);
  return height;
}
