#pragma once
// The data object of a drag started here, and the enumerator of its formats.
//
// The program marks its own drags by offering CF_HDROP in TYMED_MFPICT: the 44-byte drag
// record in plain global memory. That block is no metafile picture, so it is copied and freed
// as plain memory; the metafile routines would take a record field for a metafile handle.
#include <ole2.h>

#include <vector>

#include "kit/Global.h"
#include "winlayer/ComObject.h"

// Whether a format is the program's own drag marker (CF_HDROP in TYMED_MFPICT).
bool IsOwnDragFormat(const FORMATETC& format);

// A copy of a medium for a caller: handles duplicated (global memory, file name, metafile
// picture, enhanced metafile, bitmap), streams and storages shared with one more reference,
// the release object likewise. The own marker's block is copied as plain memory.
HRESULT CopyDragMedium(const FORMATETC& format, const STGMEDIUM& source, STGMEDIUM* out);

class CIDataObject : public wl::CComRoot, public IDataObject {
 public:
  WL_BEGIN_COM_MAP(CIDataObject)
  WL_COM_INTERFACE_IID(IID_IDataObject, IDataObject)
  WL_END_COM_MAP()

  STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHOD(QueryGetData)(FORMATETC* format) override;
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* in, FORMATETC* out) override;
  STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** out) override;
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
  STDMETHOD(DUnadvise)(DWORD) override;
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA**) override;

 private:
  // A stored format and its medium. The own marker's block is held as TYMED_HGLOBAL, so
  // that it is freed as plain memory; the format keeps TYMED_MFPICT.
  struct Entry {
    FORMATETC format;
    kit::CStgMedium medium;
  };
  std::vector<Entry> m_entries;
};

class CEnumFormatEtc : public wl::CComRoot, public IEnumFORMATETC {
 public:
  WL_BEGIN_COM_MAP(CEnumFormatEtc)
  WL_COM_INTERFACE_IID(IID_IEnumFORMATETC, IEnumFORMATETC)
  WL_END_COM_MAP()

  // Target devices are not carried: every format is enumerated with a null ptd.
  explicit CEnumFormatEtc(std::vector<FORMATETC> formats, size_t cursor = 0)
      : m_formats(std::move(formats)), m_cursor(cursor) {}

  STDMETHOD(Next)(ULONG count, FORMATETC* out, ULONG* fetched) override;
  STDMETHOD(Skip)(ULONG count) override;
  STDMETHOD(Reset)() override;
  STDMETHOD(Clone)(IEnumFORMATETC** out) override;

 private:
  std::vector<FORMATETC> m_formats;
  size_t m_cursor;
};
