/*
 * Formats an outline item's strings: page 12 with place 2500 becomes "12,2500", place 0 just "12".
 */
#include "document/PdfCategory.h"

void CZQPdfCategoryImpl::Set(const std::wstring& title, int page, int place, int id) {
  m_title = title;
  m_page = page;
  m_position = std::to_wstring(page);
  if (page > 0 && place > 0) m_position += L"," + std::to_wstring(place);
  m_id = std::to_wstring(id);
}
