#include "ctl/ControlCreators.h"

#include <new>

#include "ctl/BkCreator.h"
#include "ctl/BkDivs.h"
#include "ctl/BkFile.h"
#include "ctl/BkListHead.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkSplit.h"

namespace {

template <class T>
ICreator* Make(const char* tag) {
  return new (std::nothrow) CBkCreator<T>(tag);
}

// In registration order; each class adds its row at its place.
const BkCreatorRow kRows[] = {
    {"div", &Make<CBkDiv>},
    {"divH", &Make<CBkDivH>},
    {"divV", &Make<CBkDivV>},
    {"divZ", &Make<CBkDivZ>},
    {"file", &Make<CBkFile>},
    {"list_col", &Make<CBkListCol>},
    {"list_head", &Make<CBkListHead>},
    {"scroll", &Make<CBkScroll>},
    {"split", &Make<CBkSplit>},
    {"spinbutton", &Make<CBkSpinButton>},
    {"slider", &Make<CBkSlider>},
};

}  // namespace

const BkCreatorRow* GetControlCreatorRows(size_t* count) {
  if (count) *count = sizeof(kRows) / sizeof(kRows[0]);
  return kRows;
}

void RegisterControlCreators(CBkObjectPool& pool) {
  for (const BkCreatorRow& row : kRows) {
    ICreator* creator = kit::Guarded<ICreator*>(nullptr, [&] { return row.make(row.tag); });
    RegisterCreator(pool, creator);
  }
}
