#pragma once
// The drag-and-drop object of a toolkit dialog window: the window's OLE drop target, and the
// starter of OLE drags for the window's controls. What it learns goes to its owner, the
// window's IBkDropContainer, with screen points (the owner converts them).
//
// Its own drags carry the 44-byte drag record under CF_HDROP in TYMED_MFPICT. That format is
// asked for only while this target's own drag runs, and only a block of exactly 44 bytes is
// taken; the source control, its id and the file list always come from the target's own
// record, never from the data. File lists are checked before they are read.
#include <ole2.h>

#include "bk/IBkWnd.h"
#include "bk/Services.h"
#include "winlayer/ComObject.h"
#include "winlayer/ComRef.h"

class CIDropTarget : public wl::CComRoot, public IBkDropTarget, public IDropTarget {
 public:
  WL_BEGIN_COM_MAP(CIDropTarget)
  WL_COM_INTERFACE_IID(IID_IDropTarget, IDropTarget)
  WL_END_COM_MAP()

  // A pointer must move this far from the armed point in x or in y to start a drag.
  static constexpr int kDragThreshold = 5;

  // A new target for the owner, holding the caller's one reference (the holder releases it;
  // OLE holds another while the window is registered).
  static HRESULT Create(IBkDropContainer* owner, wl::CComRef<CIDropTarget>& out);

  explicit CIDropTarget(IBkDropContainer* owner);
  ~CIDropTarget() override;

  // IBkDropTarget
  BOOL Register(HWND window) override;
  HRESULT DoDrag(const BkDragRecord* record) override;
  void Arm(int x, int y) override;
  void Disarm() override;
  const FORMATETC* GetFormatEtc() override { return &m_format; }
  BkFileList* GetDroppedFiles() override { return &m_files; }
  void GetDropPoint(POINT* out) override;
  void GetDragStart(POINT* out) override;
  BkDragRecord* GetDragRecord() override { return &m_record; }
  void Revoke() override;

  // IDropTarget
  STDMETHOD(DragEnter)(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  STDMETHOD(DragOver)(DWORD keys, POINTL point, DWORD* effect) override;
  STDMETHOD(DragLeave)() override;
  STDMETHOD(Drop)(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

  bool IsArmed() const { return m_armed; }
  bool IsDragging() const { return m_dragging; }
  // Whether DoDragDrop of this target's own drag is running.
  bool OwnDragRunning() const { return m_ownDragRunning; }
  HWND GetWindow() const { return m_window; }

  // The drag loop; tests replace it to see what a drag would carry.
  typedef HRESULT (*DragLoop)(IDataObject* data, IDropSource* source, DWORD allowed,
                              DWORD* effect);
  static void SetDragLoop(DragLoop loop);

 private:
  // Reads the data's file list or, during the own drag, the own record.
  void ReadData(IDataObject* data);
  bool ReadOwnRecord(IDataObject* data);
  void ReadFileList(IDataObject* data);
  void ResetRecord();
  POINT ToClient(POINT screen) const;

  FORMATETC m_format;
  IBkDropContainer* m_owner;
  bool m_armed = false;
  bool m_dragging = false;
  bool m_ownDragRunning = false;
  bool m_registered = false;
  bool m_oleInitialized = false;
  POINT m_armedPoint{};
  POINT m_lastPoint{};
  HWND m_window = nullptr;
  BkFileList m_files;
  BkDragRecord m_record{};
  // The record of the drag this target started, while it runs.
  BkDragRecord m_ownRecord{};
  // The effect the owner accepted at the last drag-over, reported at the drop.
  DWORD m_acceptedEffect = DROPEFFECT_NONE;
};
