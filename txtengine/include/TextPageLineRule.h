// The engine's line rule (TextLineRule.h) as the page view takes it: every view the engine
// shows or prints its pages in breaks lines by it, as the split does.
#pragma once

#include "TextLineRule.h"
#include "pageview/LineRule.h"

class CTextPageLineRule final : public pv::ILineRule {
 public:
  bool Hangs(wchar_t ch) const override { return IsHangingMark(ch); }
  int MaxHanging() const override { return kTextMaxHangingMarks; }
};

// The one the views are given; it lives as long as the module.
inline const pv::ILineRule& TextPageLineRule() {
  static const CTextPageLineRule rule;
  return rule;
}
