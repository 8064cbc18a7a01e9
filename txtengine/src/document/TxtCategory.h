// The chapter-list items: one heading each, all at the top of the document's chapter tree.
#pragma once

#include <windows.h>

#include "IZQDocument.h"
#include "WString.h"
#include "ZVCom.h"

// What an item jumps through: the document that made the list.
class IChapterOwner {
 public:
  // Shows the page of the character offset (when a layout exists).
  virtual void GoToChapterOffset(int offset) = 0;

 protected:
  ~IChapterOwner() = default;
};

class CZQTxtCategoryImpl : public CZVObjectRoot<IZQDocumentCategory, 1006> {
 public:
  ~CZQTxtCategoryImpl() override;

  const wchar_t* GetTitle() override { return m_title.GetString(); }
  const wchar_t* GetPosition() override { return m_position.GetString(); }
  const wchar_t* GetId() override { return m_id.GetString(); }

  // S_OK after going to the heading (offset 0 counts as 1); E_FAIL once the owner is gone.
  virtual HRESULT GoTo();

  void SetTexts(const CWString& title, const CWString& position, const CWString& id);
  // owner is not counted; alive is the owner's weak-reference block (one reference taken),
  // which tells whether the owner still lives.
  void SetOwner(IChapterOwner* owner, WeakRefBlock* alive);

 protected:
  CWString m_title;
  CWString m_position;
  CWString m_id;
  IChapterOwner* m_owner = nullptr;
  WeakRefBlock* m_alive = nullptr;
};

// The item of a chapter-change report: only its id is set, and it goes nowhere.
class CZQNotifyTxtCategoryImpl : public CZQTxtCategoryImpl {
 public:
  HRESULT GoTo() override { return E_FAIL; }
  void SetId(const CWString& id) { m_id = id; }
};
