// One bookmark: a label and a position text. Made only inside the frame library.
#pragma once

#include "IZQFrame.h"
#include "WString.h"
#include "ZVObject.h"
#include "ZVPtr.h"

class CZQBookMarkImpl : public CZVObjectRoot<IZQDocumentBookmark, 1008> {
 public:
  const wchar_t* GetLabel() override { return m_label.GetString(); }
  HRESULT SetLabel(const wchar_t* label) override;
  const wchar_t* GetPosition() override { return m_position.GetString(); }
  HRESULT SetPosition(const wchar_t* position) override;

  // A new bookmark held for the caller; empty when it cannot be made.
  static CZVPtr<IZQDocumentBookmark> Make(const wchar_t* label, const wchar_t* position);

 private:
  CWString m_position;
  CWString m_label;
};
