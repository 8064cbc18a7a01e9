// One bookmark: a label and a position text. Made only inside the frame library.
#pragma once

#include "IZQFrame.h"
#include "WString.h"
#include "ZVObject.h"

class CZQBookMarkImpl : public CZVObjectRoot<IZQDocumentBookmark, 1008> {
 public:
  const wchar_t* GetLabel() override { return m_label.GetString(); }
  HRESULT SetLabel(const wchar_t* label) override;
  const wchar_t* GetPosition() override { return m_position.GetString(); }
  HRESULT SetPosition(const wchar_t* position) override;

  // A new bookmark with one reference for the caller; null when it cannot be made.
  static IZQDocumentBookmark* Make(const wchar_t* label, const wchar_t* position);

 private:
  CWString m_position;
  CWString m_label;
};
