#pragma once
// The image ("img"): one skin drawn with a sub value; a "gif" skin's frames are stepped on a
// timer of the host window while the control is created and shown.
#include <windows.h>

#include "bk/BkWnd.h"
#include "bk/Services.h"
#include "ctl/PictureInterfaces.h"

class CBkImageWnd : public CBkWnd, public IBkImage {
 public:
  CBkImageWnd() = default;
  CBkImageWnd(const CBkImageWnd& other);
  ~CBkImageWnd() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("img", tag); }
  const char* GetClass() override { return "img"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int Release() override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void OnShowChanged(BOOL visible) override;
  void Reset() override;
  void OnCreated(HWND host) override;
  virtual void SetSkin(CBkSkinBase* skin);
  virtual CBkSkinBase* GetSkin();

  // IBkWnd
  IBkWnd* Clone() override;
  // IBkImage
  void SetSub(int sub) override;

  int GetSub() const { return m_sub; }
  int GetCurrentFrame() const { return m_frame; }
  bool IsAnimating() const { return m_animating; }

 private:
  void StartAnimation();
  void StopAnimation();
  void OnFrameTick();

  int m_sub = -1;
  int m_frame = 0;
  CBkSkinBase* m_skin = nullptr;
  bool m_animating = false;
};
