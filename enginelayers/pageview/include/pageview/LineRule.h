#pragma once
// Which characters may end a line past its width. The page view has no rule of its own: the
// host gives it the rule its text was measured by, so a page shows the lines the host counted.

namespace pv {

class ILineRule {
 public:
  virtual ~ILineRule() = default;
  // A character that would make the line too wide stays on it, hanging past the end.
  virtual bool Hangs(wchar_t ch) const = 0;
  // At most this many hang one after another; the next one starts a line.
  virtual int MaxHanging() const = 0;
};

}  // namespace pv
