// The document factory of the PDF engine: it takes the files that are PDF by their content,
// whatever their name, and answers E_NOTIMPL for every other file.
#pragma once

#include "IZQDocument.h"
#include "ZVCom.h"

class CZQPdfFactoryImpl : public CZVObjectRoot<IZQDocumentFactory, 1085> {
 public:
  HRESULT CreateDocument(const wchar_t* path, HWND parent, ZQOpenParams params,
                         IZQDocument** out) override;
};
