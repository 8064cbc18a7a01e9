#pragma once
// The spin button ("spinbutton"): a number between a minimum and a maximum, shown in its edit
// child and stepped by its two image-button children.
#include <windows.h>

#include <cstdint>
#include <string>

#include "bk/BkPanel.h"

constexpr uint32_t BKN_SPIN_DELTA = 0x10000d00;
constexpr uint32_t BKN_SPIN_EDITED = 0x10000d01;
constexpr uint32_t BKN_SPIN_EDITFOCUS = 0x10000d02;

// A whole decimal number (optional sign, digits, surrounding blanks) within the int range.
bool ParseSpinNumber(const wchar_t* text, int* value);

class CBkSpinButton : public CBkDiv, public INotify {
 public:
  ~CBkSpinButton() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("spinbutton", tag); }
  const char* GetClass() override { return "spinbutton"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  int Release() override;
  int CreateChildren(Glint::IXmlElement* first) override;
  int OnNotify(const BkNotifyRecord* record) override;

  // The value into the edit as "%d".
  void UpdateText();
  // Buttons enabled and disabled from the value.
  void UpdateButtons();

  int m_value = 0;
  int m_min = -100;
  int m_max = 100;

  CBkWnd* UpButton() const { return m_up; }
  CBkWnd* DownButton() const { return m_down; }
  CBkWnd* Edit() const { return m_edit; }

 private:
  // What the edit shows: its text, else the text of its window.
  std::wstring EditText();
  // A copy of the record with the code replaced and the spin button as sender.
  void Forward(const BkNotifyRecord* record, uint32_t code);
  void ClearParts() { m_up = m_down = m_edit = nullptr; }

  CBkWnd* m_up = nullptr;
  CBkWnd* m_down = nullptr;
  CBkWnd* m_edit = nullptr;
};
