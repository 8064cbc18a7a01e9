// The document factory of the PDF engine: it takes the files that are PDF by their content,
// whatever their name, and answers E_NOTIMPL for every other file.
#pragma once

#include "IZQDocument.h"
#include "ZVCom.h"

class CZQPdfFactoryImpl : public CZVObjectRoot<IZQDocumentFactory, 1085> {
 public:
  // Making the factory readies the library (its data tables and fonts: tens of milliseconds,
  // once a process). The reader makes one on a thread of its own as it starts, so that the
  // first open finds the library ready.
  CZQPdfFactoryImpl();
  HRESULT CreateDocument(const wchar_t* path, HWND parent, ZQOpenParams params,
                         IZQDocument** out) override;
};
