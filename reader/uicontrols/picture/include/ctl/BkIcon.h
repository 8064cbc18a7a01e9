#pragma once
// The icon ("icon"): a file's shell icon through a process-wide cache, or an icon handed over.
#include <windows.h>

#include <string>

#include "bk/BkWnd.h"
#include "ctl/PictureInterfaces.h"
#include "kit/Handles.h"

// Path text -> shell icon, asked once per path and kept until the process ends. Null (and
// nothing cached) for a missing file or a shell failure.
HICON GetCachedFileIcon(const std::string& path);

class CBkIcon : public CBkWnd, public IBkIcon {
 public:
  CBkIcon() = default;
  // Shares the icon without owning it: only the control that owns a handle destroys it.
  CBkIcon(const CBkIcon& other);
  ~CBkIcon() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("icon", tag); }
  const char* GetClass() override { return "icon"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  virtual void SetUseGdiPlus(int use);

  // IBkWnd
  IBkWnd* Clone() override;
  // IBkIcon
  void LoadIcon(const wchar_t* path) override;
  void SetIcon(HICON icon, int owned) override;

  HICON GetIcon() const { return m_icon; }
  int IsOwned() const { return m_owned.Valid() ? 1 : 0; }
  int GetSize() const { return m_size; }

 private:
  HICON m_icon = nullptr;
  kit::CIcon m_owned;  // holds m_icon when the control owns it
  int m_gdiplus = 0;
  int m_size = 16;
};
