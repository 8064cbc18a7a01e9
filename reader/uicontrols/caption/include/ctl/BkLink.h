#pragma once
// "link": a caption that asks the shell to open its "href" when clicked, and reports the click.
#include <string>

#include "ctl/BkText.h"

class CBkLink : public CBkText {
 public:
  // How a link's target is opened (the shell's "open" verb unless a test says otherwise).
  typedef void (*Opener)(const wchar_t* href);
  // The previous opener is returned; null restores the shell.
  static Opener SetOpener(Opener opener);

  CBkLink() = default;
  // The copy keeps the target.
  CBkLink(const CBkLink& other) = default;
  ~CBkLink() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("link", tag); }
  const char* GetClass() override { return "link"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // A real release opens a non-empty href (failures ignored), then reports 514.
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  void Reset() override;
  IBkWnd* Clone() override;

  const std::wstring& GetHref() const { return m_href; }

 private:
  std::wstring m_href;
};
