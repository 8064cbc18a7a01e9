// One outline item as a chapter heading: its title, where it goes as the text that
// GotoOffsetString reads (a PDF position counts pages: the page's decimal number, then, where the
// item points below the page's top, a comma and the place in ten-thousandths of the page's
// height), and its index in the list.
#pragma once

#include <string>

#include "IZQDocument.h"
#include "ZVCom.h"

class CZQPdfCategoryImpl : public CZVObjectRoot<IZQDocumentCategory, 1006> {
 public:
  const wchar_t* GetTitle() override { return m_title.c_str(); }
  const wchar_t* GetPosition() override { return m_position.c_str(); }
  const wchar_t* GetId() override { return m_id.c_str(); }

  void Set(const std::wstring& title, int page, int place, int id);
  int Page() const { return m_page; }

 private:
  std::wstring m_title;
  std::wstring m_position;
  std::wstring m_id;
  int m_page = 0;
};
