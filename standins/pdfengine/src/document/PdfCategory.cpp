/*
 * Fills one heading item, keeping its page as number and as text.
 */
#include "document/PdfCategory.h"

void CZQPdfCategoryImpl::Set(const std::wstring& title, int page, int id) {
  m_title = title;
  m_page = page;
  m_position = std::to_wstring(page);
  m_id = std::to_wstring(id);
}
