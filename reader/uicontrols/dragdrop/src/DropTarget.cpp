/*
 * Receives OLE drags over a window and passes them to an owner, and starts drags from that window.
 * An own drag needs Arm, then DoDrag, which packs the record as CF_HDROP in TYMED_MFPICT and runs
 * the drag loop; while it runs, DragEnter first tries to read that record back instead of a file
 * list. The owner sees m_record, m_files and m_format during its callbacks; DragEnter fills them,
 * and DragLeave and Drop reset the format, the internal mark and the files. After Revoke the
 * target has no owner and answers DROPEFFECT_NONE.
 */
#include "ctl/DropTarget.h"

#include <cstdlib>
#include <cstring>

#include "ctl/DataObject.h"
#include "ctl/DropFiles.h"
#include "ctl/DropSource.h"
#include "kit/Global.h"
#include "kit/Guard.h"

namespace {

HRESULT RunDoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
  return ::DoDragDrop(data, source, allowed, effect);
}

// Shared by all targets in the process, so replacing it affects each later DoDrag until null
// restores the default.
CIDropTarget::DragLoop g_dragLoop = &RunDoDragDrop;

FORMATETC HdropFormat(DWORD tymed) {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, tymed};
}

}  // namespace

void CIDropTarget::SetDragLoop(DragLoop loop) { g_dragLoop = loop ? loop : &RunDoDragDrop; }

HRESULT CIDropTarget::Create(IBkDropContainer* owner, wl::CComRef<CIDropTarget>& out) {
  out.Release();
  wl::CComInstance<CIDropTarget>* target = nullptr;
  HRESULT hr = wl::CComInstance<CIDropTarget>::CreateInstance(&target, owner);
  if (FAILED(hr)) return hr;
  out.Attach(target);
  return S_OK;
}

CIDropTarget::CIDropTarget(IBkDropContainer* owner)
    : m_format(HdropFormat(TYMED_HGLOBAL)), m_owner(owner) {
  // S_FALSE (already initialised) also counts and must be balanced; a failure must not be.
  m_oleInitialized = SUCCEEDED(::OleInitialize(nullptr));
  ResetRecord();
}

CIDropTarget::~CIDropTarget() {
  m_files.clear();
  if (m_oleInitialized) ::OleUninitialize();
}

void CIDropTarget::ResetRecord() {
  m_record = BkDragRecord{};
  m_record.item = -1;
  m_record.targetItem = -1;
  // The owner reaches the dropped names through the record, so this pointer has to lead to the
  // target's own list.
  m_record.files = &m_files;
}

BOOL CIDropTarget::Register(HWND window) {
  if (m_registered && m_window && m_window != window) Revoke();
  m_window = window;
  if (!window) return FALSE;
  HRESULT hr = ::RegisterDragDrop(window, static_cast<IDropTarget*>(this));
  if (hr == DRAGDROP_E_ALREADYREGISTERED) {
    // A target built before this one for the same window: it goes, this one takes over.
    ::RevokeDragDrop(window);
    hr = ::RegisterDragDrop(window, static_cast<IDropTarget*>(this));
  }
  m_registered = SUCCEEDED(hr);
  return m_registered;
}

// The owner is dropped even when nothing was registered, so later drag calls cannot reach a
// container that has gone away.
void CIDropTarget::Revoke() {
  if (m_registered && m_window) ::RevokeDragDrop(m_window);
  m_registered = false;
  m_owner = nullptr;
  m_window = nullptr;
}

// The point must be in the same coordinates as startX and startY of the record given to DoDrag,
// which subtracts one from the other.
void CIDropTarget::Arm(int x, int y) {
  m_armed = true;
  m_armedPoint = POINT{x, y};
}

void CIDropTarget::Disarm() { m_armed = false; }

POINT CIDropTarget::ToClient(POINT screen) const {
  if (m_window) ::ScreenToClient(m_window, &screen);
  return screen;
}

void CIDropTarget::GetDropPoint(POINT* out) {
  if (out) *out = ToClient(m_lastPoint);
}

void CIDropTarget::GetDragStart(POINT* out) {
  if (out) *out = m_armedPoint;
}

// E_FAIL comes back after a drag that ran as well as for a refused start, so the result does not
// tell a caller whether anything was dropped.
HRESULT CIDropTarget::DoDrag(const BkDragRecord* record) {
  if (!record || !m_armed || m_dragging || m_ownDragRunning) return E_FAIL;
  // Each axis is compared separately and one is enough: with a threshold of 5 and (100, 100)
  // armed, (104, 96) starts nothing while (105, 100) does.
  if (std::abs(m_armedPoint.x - record->startX) < kDragThreshold &&
      std::abs(m_armedPoint.y - record->startY) < kDragThreshold)
    return E_FAIL;
  return kit::GuardedHr([&]() -> HRESULT {
    ::OutputDebugStringW(L"DoDragDrop\r\n");
    // The data carries no pointers and a zero at the place of a metafile handle.
    BkDragRecord carried = *record;
    carried.dropX = carried.dropY = 0;
    carried.source = nullptr;
    carried.files = nullptr;
    kit::CGlobalMemory block(
        ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(BkDragRecord)));
    if (!block) return E_FAIL;
    {
      // The inner scope ends the lock before the block is handed to the data object.
      kit::CGlobalLock lock(block.Get());
      if (!lock.Get()) return E_FAIL;
      std::memcpy(lock.Get(), &carried, sizeof(carried));
    }
    wl::CComInstance<CIDropSource>* sourceObject = nullptr;
    if (FAILED(wl::CComInstance<CIDropSource>::CreateInstance(&sourceObject))) return E_FAIL;
    wl::CComRef<IDropSource> source;
    source.Attach(sourceObject);
    wl::CComInstance<CIDataObject>* dataObject = nullptr;
    if (FAILED(wl::CComInstance<CIDataObject>::CreateInstance(&dataObject))) return E_FAIL;
    wl::CComRef<IDataObject> data;
    data.Attach(dataObject);

    FORMATETC own = HdropFormat(TYMED_MFPICT);
    STGMEDIUM medium{};
    medium.tymed = TYMED_MFPICT;
    medium.hMetaFilePict = block.Get();
    // TRUE passes ownership only if the call succeeds; on failure the block still belongs to the
    // local holder.
    if (FAILED(data->SetData(&own, &medium, TRUE))) return E_FAIL;
    block.Release();  // the data object owns it now

    // The window may go while the drag runs: this target stays until the drag returns.
    wl::CComRef<IDropTarget> keep(static_cast<IDropTarget*>(this));
    // State changes only after the steps that can return early, so a failed preparation needs no
    // undoing.
    m_format = own;
    // Keeps the source pointer that was removed from the carried copy; ReadOwnRecord puts it back.
    m_ownRecord = *record;
    m_dragging = true;
    // Separate from m_dragging, which DragLeave clears while the loop may still run. A pointer
    // that leaves and comes back must still be recognised as the own drag.
    m_ownDragRunning = true;
    m_record.internalDrag = 1;
    DWORD effect = DROPEFFECT_NONE;
    g_dragLoop(data, source, DROPEFFECT_COPY, &effect);
    m_ownDragRunning = false;
    m_dragging = false;
    // Repeated here because a drag that never enters this window gets neither DragLeave nor Drop
    // to reset these.
    m_format = HdropFormat(TYMED_HGLOBAL);
    m_record.internalDrag = 0;
    return E_FAIL;
  });
}

bool CIDropTarget::ReadOwnRecord(IDataObject* data) {
  FORMATETC own = HdropFormat(TYMED_MFPICT);
  kit::CStgMedium medium;
  if (FAILED(data->GetData(&own, medium.Receive()))) return false;
  // A medium with a release object is freed through that object, so its handle must not be taken
  // over below.
  if (medium.Get().tymed != TYMED_MFPICT || medium.Get().pUnkForRelease) return false;
  // Plain memory, not a metafile picture: freed as such.
  kit::CGlobalMemory block(medium.Release().hMetaFilePict);
  kit::CGlobalLock lock(block.Get());
  if (!lock.Get() || lock.Size() != sizeof(BkDragRecord)) return false;
  BkDragRecord carried;
  std::memcpy(&carried, lock.Get(), sizeof(carried));
  m_record = carried;
  // The identity and the pointers come from this target, not from the data, so a pointer value
  // inside the block is never used.
  m_record.sourceId = m_ownRecord.sourceId;
  m_record.source = m_ownRecord.source;
  m_record.internalDrag = 1;
  m_record.files = &m_files;
  return true;
}

void CIDropTarget::ReadFileList(IDataObject* data) {
  FORMATETC files = HdropFormat(TYMED_HGLOBAL);
  kit::CStgMedium medium;
  if (FAILED(data->GetData(&files, medium.Receive()))) return;
  if (medium.Get().tymed != TYMED_HGLOBAL || medium.Get().pUnkForRelease) return;
  // The result can be ignored: a bad list adds nothing, and ReadData has emptied m_files
  // beforehand.
  ReadDropFiles(medium.Get().hGlobal, &m_files);
}

void CIDropTarget::ReadData(IDataObject* data) {
  // ReadDropFiles appends, so names from an earlier drag would otherwise remain.
  m_files.clear();
  if (m_ownDragRunning) {
    m_format = HdropFormat(TYMED_MFPICT);
    if (ReadOwnRecord(data)) return;
  } else {
    m_format = HdropFormat(TYMED_HGLOBAL);
  }
  m_record.internalDrag = 0;
  ReadFileList(data);
}

STDMETHODIMP CIDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  if (!data || !effect) return E_INVALIDARG;
  return kit::GuardedHr([&]() -> HRESULT {
    DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    m_acceptedEffect = DROPEFFECT_NONE;
    ReadData(data);
    m_record.files = &m_files;
    m_lastPoint = POINT{point.x, point.y};
    if (!m_owner) return S_OK;
    int accept = 0;
    HRESULT hr = m_owner->QueryAccept(point.x, point.y, &accept);
    // Entering is a yes or no question, answered with copy at most; DragOver can then choose
    // another effect.
    if (accept) *effect = allowed & DROPEFFECT_COPY;
    m_acceptedEffect = *effect;
    // An owner's failure is not passed to OLE, but success codes other than S_OK are.
    return SUCCEEDED(hr) ? hr : S_OK;
  });
}

STDMETHODIMP CIDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  return kit::GuardedHr([&]() -> HRESULT {
    DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    m_lastPoint = POINT{point.x, point.y};
    if (!m_owner) return S_OK;
    int chosen = DROPEFFECT_NONE;
    HRESULT hr = m_owner->DragOver(point.x, point.y, &chosen);
    *effect = static_cast<DWORD>(chosen) & allowed;
    // Kept for Drop, already masked: a chosen move (2) with only copy (1) allowed gives 2 & 1 = 0,
    // none.
    m_acceptedEffect = *effect;
    return SUCCEEDED(hr) ? hr : S_OK;
  });
}

STDMETHODIMP CIDropTarget::DragLeave() {
  return kit::GuardedHr([&]() -> HRESULT {
    m_armed = false;
    m_dragging = false;
    HRESULT hr = S_OK;
    if (m_owner) hr = m_owner->DragLeave();
    // A later drag from elsewhere is asked for a file list again.
    m_format = HdropFormat(TYMED_HGLOBAL);
    m_record.internalDrag = 0;
    m_files.clear();
    m_acceptedEffect = DROPEFFECT_NONE;
    return SUCCEEDED(hr) ? hr : S_OK;
  });
}

STDMETHODIMP CIDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
  // The press is over even if the arguments turn out to be invalid, so this comes before the
  // check.
  m_armed = false;
  m_dragging = false;
  m_armedPoint = POINT{};
  if (!data || !effect) return E_INVALIDARG;
  return kit::GuardedHr([&]() -> HRESULT {
    DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    m_lastPoint = POINT{point.x, point.y};
    POINT client = ToClient(m_lastPoint);
    // The record holds client coordinates, while the owner's Drop gets screen coordinates.
    m_record.dropX = client.x;
    m_record.dropY = client.y;
    m_record.files = &m_files;
    HRESULT hr = S_OK;
    if (m_owner) {
      // An owner that leaves this value alone confirms the effect last accepted. The data is not
      // read again; the names are those from DragEnter.
      int chosen = static_cast<int>(m_acceptedEffect);
      hr = m_owner->Drop(keys, point.x, point.y, &chosen);
      *effect = static_cast<DWORD>(chosen) & allowed;
    }
    m_format = HdropFormat(TYMED_HGLOBAL);
    m_record.internalDrag = 0;
    // Cleared after the owner's call, so the owner must copy the names it wants to keep.
    m_files.clear();
    m_acceptedEffect = DROPEFFECT_NONE;
    return SUCCEEDED(hr) ? hr : S_OK;
  });
}
