#pragma once
// "radiobox": a div that holds radios only and keeps at most one of them checked. Its radios
// report to it; it checks the clicked one and passes the click on as its own.
#include "bk/BkPanel.h"
#include "ctl/BkCheckBox.h"

class IBkRadiobox {
 public:
  // Checks the radio at the index (radios counted from 0), unchecks the others, redraws the
  // box; sends nothing. An index outside the radios unchecks all.
  virtual void SetCheck(int index) = 0;
  // The index of the first checked radio, -1 when none is.
  virtual int GetCheck() = 0;

 protected:
  ~IBkRadiobox() = default;
};

namespace ctl_detail {
// Keeps the radio box's SetCheck(index) apart from the control's SetCheck(checked), which has
// the same argument list.
class CRadioboxPart : public IBkRadiobox {
 public:
  void SetCheck(int index) final { SetCheckedIndex(index); }
  int GetCheck() final { return CheckedIndex(); }
  virtual void SetCheckedIndex(int index) = 0;
  virtual int CheckedIndex() = 0;

 protected:
  ~CRadioboxPart() = default;
};
}  // namespace ctl_detail

class CBkRadioBox : public CBkDiv, public ctl_detail::CRadioboxPart, public INotify {
 public:
  CBkRadioBox() = default;
  ~CBkRadioBox() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("radiobox", tag); }
  const char* GetClass() override { return "radiobox"; }
  // The box's own attributes, then its radios (no other child is made).
  int Load(Glint::IXmlElement* element) override;
  // Every child element is made by its tag; only radios stay, any other control goes back to
  // its creator.
  int CreateChildren(Glint::IXmlElement* first) override;

  void SetCheckedIndex(int index) override;
  int CheckedIndex() override;
  // A click (514) of one of its radios checks that radio and is passed on with the box as
  // sender; other codes go no further. 1.
  int OnNotify(const BkNotifyRecord* record) override;

  IBkRadiobox* Radiobox() { return this; }
  // The radios in order (the children, all of them radios).
  CBkRadio* RadioAt(int index);
};
