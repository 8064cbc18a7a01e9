/*
 * Keeps an integer between two limits in step with an edit field and an up and a down button,
 * which it builds from its child elements. Notifications from these parts arrive in OnNotify,
 * which changes m_value, refreshes the buttons and the text, and passes the event to the owner
 * under a spin code. The edit's text is read back through EditText and ParseSpinNumber, and
 * replaces m_value only when it is a whole number within the limits.
 */
#include "ctl/BkSpinButton.h"

#include <climits>
#include <cstdio>
#include <cwchar>

#include "PartSetup.h"
#include "glint/Xml.h"

// Accepts blanks around one optionally signed decimal number: " -42 " gives -42, while "", "+" and
// "4 2" fail. On failure *value is untouched.
bool ParseSpinNumber(const wchar_t* text, int* value) {
  if (!text || !value) return false;
  const wchar_t* p = text;
  while (*p == L' ' || *p == L'\t') ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  if (*p < L'0' || *p > L'9') return false;
  long long v = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    v = v * 10 + (*p - L'0');
    // One more than INT_MAX is let through here because the sign is applied later: "-2147483648"
    // needs it, and the check after the loop refuses it without the minus. Stopping inside the
    // loop also keeps a long digit string from overflowing v.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  if (*p) return false;
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  *value = static_cast<int>(v);
  return true;
}

CBkSpinButton::~CBkSpinButton() = default;

HRESULT CBkSpinButton::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  // Only names the base class turns down are looked at here.
  if (base >= 0) return base;
  if (IsAttributeName("initialnumber", name)) {
    m_value = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

void CBkSpinButton::Reset() {
  CBkDiv::Reset();
  ClearParts();
  m_value = 0;
  m_min = -100;
  m_max = 100;
}

int CBkSpinButton::Release() {
  ClearParts();
  return CBkDiv::Release();
}

int CBkSpinButton::CreateChildren(Glint::IXmlElement* first) {
  Release();
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (!tag) continue;
    CBkWnd** slot = nullptr;
    if (IsAttributeName("edit", tag))
      slot = &m_edit;
    else if (IsAttributeName("imgbtn", tag))
      slot = !m_up ? &m_up : !m_down ? &m_down : nullptr;
    if (!slot) continue;
    CBkWnd* part = CBkObjectPool::Instance().CreateByTag(tag);
    if (!part) continue;
    if (!LoadPart(this, this, part, e)) continue;
    *slot = part;
  }
  return 1;
}

void CBkSpinButton::Forward(const BkNotifyRecord* record, uint32_t code) {
  if (!m_owner) return;
  // The record is const, so a copy carries the new code; the owner sees this control as the
  // sender, not the inner part.
  BkNotifyRecord copy = *record;
  copy.code = code;
  copy.sender = this;
  m_owner->OnNotify(&copy);
}

int CBkSpinButton::OnNotify(const BkNotifyRecord* record) {
  if (!record) return 0;
  IBkWnd* sender = record->sender;
  bool fromEdit = m_edit && sender == static_cast<IBkWnd*>(m_edit);
  if (record->code == 514) {
    bool up = m_up && sender == static_cast<IBkWnd*>(m_up);
    bool down = m_down && sender == static_cast<IBkWnd*>(m_down);
    if (!up && !down) return 0;
    // At a limit the value stays, but the owner still gets BKN_SPIN_DELTA: with 100 as both value
    // and maximum, a click on up leaves 100.
    if (up && m_value < m_max) ++m_value;
    if (down && m_value > m_min) --m_value;
    UpdateButtons();
    UpdateText();
    Forward(record, BKN_SPIN_DELTA);
  } else if (record->code == 8) {
    int typed = 0;
    // Text that is no whole number is ignored like one out of range: the edit keeps it.
    if (m_edit && ParseSpinNumber(EditText().c_str(), &typed) && typed >= m_min &&
        typed <= m_max)
      m_value = typed;
    UpdateButtons();
    if (fromEdit) Forward(record, BKN_SPIN_EDITED);
  } else if (record->code == 7 && fromEdit) {
    Forward(record, BKN_SPIN_EDITFOCUS);
  }
  return 0;
}

std::wstring CBkSpinButton::EditText() {
  if (!m_edit) return std::wstring();
  if (const wchar_t* text = m_edit->GetText()) return text;
  // A hosted edit keeps its text in its window.
  HWND real = m_edit->GetRealHwnd();
  if (!real || !::IsWindow(real)) return std::wstring();
  int n = ::GetWindowTextLengthW(real);
  if (n <= 0) return std::wstring();
  // One extra character for the terminator; the resize below then trims to what was really copied.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = ::GetWindowTextW(real, &text[0], n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

void CBkSpinButton::UpdateText() {
  if (!m_edit) return;
  // The longest int, -2147483648, takes 11 characters plus the terminator.
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", m_value);
  m_edit->SetText(text);
}

// Derives both states afresh from m_value, so it must run after each change; a button that was off
// comes back once the value leaves its limit.
void CBkSpinButton::UpdateButtons() {
  bool downOn = true, upOn = true;
  if (m_value <= m_min)
    downOn = false;
  else if (m_value >= m_max)
    upOn = false;
  if (m_down) m_down->SetDisable(!downOn);
  if (m_up) m_up->SetDisable(!upOn);
  Invalidate();
}
