/*
 * Stores the formats and media of a drag and hands out copies of them, together with an enumerator
 * over the formats. SetData appends an entry, taking over the caller's medium or copying it;
 * QueryGetData and GetData search the entries in the order they were added, so an earlier match
 * wins. The drag marker changes its medium tag on the way: it arrives as TYMED_MFPICT, is held as
 * TYMED_HGLOBAL and leaves as TYMED_MFPICT again, while its stored format stays unchanged. The
 * enumerator works on its own list of formats, so entries added later do not appear in it.
 */
#include "ctl/DataObject.h"

#include <cstring>
#include <cwchar>

#include "kit/Guard.h"
#include "winlayer/ComRef.h"

namespace {

HGLOBAL CopyGlobal(HGLOBAL source) {
  kit::CGlobalLock from(source);
  if (!from.Get()) return nullptr;
  kit::CGlobalMemory copy(::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, from.Size()));
  if (!copy) return nullptr;
  {
    // The inner scope ends this lock before the handle goes to the caller.
    kit::CGlobalLock to(copy.Get());
    if (!to.Get()) return nullptr;
    std::memcpy(to.Get(), from.Get(), from.Size());
  }
  return copy.Release();
}

FORMATETC WithoutDevice(const FORMATETC& format) {
  FORMATETC copy = format;
  copy.ptd = nullptr;
  return copy;
}

}  // namespace

// The medium is compared for equality, not as a mask: CF_HDROP offered in TYMED_MFPICT |
// TYMED_HGLOBAL is not the marker.
bool IsOwnDragFormat(const FORMATETC& format) {
  return format.cfFormat == CF_HDROP && format.tymed == TYMED_MFPICT;
}

HRESULT CopyDragMedium(const FORMATETC& format, const STGMEDIUM& source, STGMEDIUM* out) {
  if (!out) return E_INVALIDARG;
  // Built in a local, so a failed copy leaves the caller's medium untouched.
  STGMEDIUM copy{};
  copy.tymed = source.tymed;
  switch (source.tymed) {
    case TYMED_HGLOBAL:
      copy.hGlobal = CopyGlobal(source.hGlobal);
      if (!copy.hGlobal) return E_OUTOFMEMORY;
      break;
    case TYMED_FILE: {
      if (!source.lpszFileName) return E_INVALIDARG;
      // Counts the terminating null: "a.txt" takes (5 + 1) * 2 = 12 bytes.
      size_t bytes = (std::wcslen(source.lpszFileName) + 1) * sizeof(wchar_t);
      copy.lpszFileName = static_cast<LPOLESTR>(::CoTaskMemAlloc(bytes));
      if (!copy.lpszFileName) return E_OUTOFMEMORY;
      std::memcpy(copy.lpszFileName, source.lpszFileName, bytes);
      break;
    }
    case TYMED_MFPICT:
      // A marker comes this way only while still tagged TYMED_MFPICT, as when SetData copies it; a
      // stored one is tagged TYMED_HGLOBAL and takes the first case.
      copy.hMetaFilePict = IsOwnDragFormat(format)
                               ? CopyGlobal(source.hMetaFilePict)
                               : ::OleDuplicateData(source.hMetaFilePict, CF_METAFILEPICT, 0);
      if (!copy.hMetaFilePict) return E_OUTOFMEMORY;
      break;
    case TYMED_ENHMF:
      copy.hEnhMetaFile = static_cast<HENHMETAFILE>(
          ::OleDuplicateData(source.hEnhMetaFile, CF_ENHMETAFILE, 0));
      if (!copy.hEnhMetaFile) return E_OUTOFMEMORY;
      break;
    case TYMED_GDI:
      copy.hBitmap = static_cast<HBITMAP>(::OleDuplicateData(source.hBitmap, CF_BITMAP, 0));
      if (!copy.hBitmap) return E_OUTOFMEMORY;
      break;
    case TYMED_ISTREAM:
      copy.pstm = source.pstm;
      if (copy.pstm) copy.pstm->AddRef();
      break;
    case TYMED_ISTORAGE:
      copy.pstg = source.pstg;
      if (copy.pstg) copy.pstg->AddRef();
      break;
    default:
      return DV_E_TYMED;
  }
  copy.pUnkForRelease = source.pUnkForRelease;
  if (copy.pUnkForRelease) copy.pUnkForRelease->AddRef();
  *out = copy;
  return S_OK;
}

STDMETHODIMP CIDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  for (const Entry& e : m_entries) {
    // The media are masks that need one bit in common, so a request for TYMED_HGLOBAL |
    // TYMED_ISTREAM finds an entry in TYMED_HGLOBAL; lindex and the clipboard format must be
    // equal.
    if (!(e.format.tymed & format->tymed) || e.format.lindex != format->lindex ||
        e.format.cfFormat != format->cfFormat)
      continue;
    if (IsOwnDragFormat(e.format)) {
      // Held as plain memory: handed out as the marker again.
      HRESULT hr = CopyDragMedium(e.format, e.medium.Get(), medium);
      if (SUCCEEDED(hr)) medium->tymed = TYMED_MFPICT;
      return hr;
    }
    return CopyDragMedium(e.format, e.medium.Get(), medium);
  }
  return DV_E_FORMATETC;
}

STDMETHODIMP CIDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

STDMETHODIMP CIDataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  if (!(format->dwAspect & DVASPECT_CONTENT)) return DV_E_DVASPECT;
  // The error tells how near the request came. With only CF_HDROP in TYMED_HGLOBAL stored, CF_TEXT
  // in TYMED_HGLOBAL gives DV_E_CLIPFORMAT, and CF_HDROP in TYMED_ISTREAM gives DV_E_TYMED.
  HRESULT answer = DV_E_TYMED;
  for (const Entry& e : m_entries) {
    if (!(e.format.tymed & format->tymed)) continue;
    if (e.format.cfFormat == format->cfFormat) return S_OK;
    answer = DV_E_CLIPFORMAT;
  }
  return answer;
}

STDMETHODIMP CIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (!out) return E_INVALIDARG;
  return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP CIDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_INVALIDARG;
  if (IsOwnDragFormat(*format) && medium->tymed != TYMED_MFPICT) return DV_E_TYMED;
  return kit::GuardedHr([&]() -> HRESULT {
    m_entries.emplace_back();
    Entry& e = m_entries.back();
    // The device pointer belongs to the caller and may not outlive this call, so it is not kept.
    e.format = WithoutDevice(*format);
    STGMEDIUM* slot = e.medium.Receive();
    HRESULT hr = S_OK;
    // With release set, the entry becomes the owner of the medium itself, and the caller must no
    // longer free it.
    if (release)
      *slot = *medium;
    else
      hr = CopyDragMedium(*format, *medium, slot);
    if (FAILED(hr)) {
      *slot = STGMEDIUM{};
      m_entries.pop_back();
      return hr;
    }
    // Retagged only after the copy, which needs the TYMED_MFPICT tag to recognise the marker.
    if (IsOwnDragFormat(e.format)) slot->tymed = TYMED_HGLOBAL;
    return S_OK;
  });
}

STDMETHODIMP CIDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  return kit::GuardedHr([&]() -> HRESULT {
    std::vector<FORMATETC> formats;
    for (const Entry& e : m_entries) formats.push_back(e.format);
    wl::CComInstance<CEnumFormatEtc>* e = nullptr;
    HRESULT hr = wl::CComInstance<CEnumFormatEtc>::CreateInstance(&e, std::move(formats));
    if (FAILED(hr)) return hr;
    *out = e;
    return S_OK;
  });
}

STDMETHODIMP CIDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP CIDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CIDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

STDMETHODIMP CEnumFormatEtc::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
  if (fetched) *fetched = 0;
  // Without a fetched count the caller could not learn of a short result, so a null pointer is
  // accepted only for a single element.
  if (count == 0 || !out || (!fetched && count != 1)) return S_FALSE;
  ULONG n = 0;
  while (n < count && m_cursor < m_formats.size()) out[n++] = m_formats[m_cursor++];
  if (fetched) *fetched = n;
  // With three formats and the cursor at 1, a request for five copies two, leaves the cursor at 3
  // and returns S_FALSE.
  return n == count ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumFormatEtc::Skip(ULONG count) {
  if (m_cursor + count >= m_formats.size()) return S_FALSE;
  m_cursor += count;
  return S_OK;
}

STDMETHODIMP CEnumFormatEtc::Reset() {
  m_cursor = 0;
  return S_OK;
}

STDMETHODIMP CEnumFormatEtc::Clone(IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return kit::GuardedHr([&]() -> HRESULT {
    wl::CComInstance<CEnumFormatEtc>* e = nullptr;
    // The clone gets the current position too, and from then on the two cursors move
    // independently.
    HRESULT hr = wl::CComInstance<CEnumFormatEtc>::CreateInstance(&e, m_formats, m_cursor);
    if (FAILED(hr)) return hr;
    *out = e;
    return S_OK;
  });
}
