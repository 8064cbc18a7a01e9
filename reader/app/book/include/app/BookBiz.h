// The reader's object for one open document: it owns the document's frame, its reading view and
// its reading background, opens the document at the position the reading history remembers,
// and offers the reader's operations on it. It is also the engine's notifier and image
// provider; the engine's references never delete it (the list of open books does). Its
// navigation holder knows it only as the document it serves (IBookNavgtOwner).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "IZQFrame.h"
#include "WString.h"
#include "ZVObject.h"
#include "ZVPtr.h"
#include "app/BookNavgtOwner.h"
#include "app/BookViewPort.h"
#include "kit/Gdi.h"

class BookList;
class BookNavgtBiz;
class CBookBkImage;

// The main-window timer that selects the reported chapter in the navigation panel.
enum : UINT_PTR { kChapterSyncTimerId = 1000 };
enum : UINT { kChapterSyncDelayMs = 300 };
// Posted to the main window when the document's extent changes (wParam width, lParam height).
enum : UINT { MessageExtentChanged = 2025 };

// Document kinds of BookBiz::GetDocumentKind.
enum : int { kDocumentOther = 0, kDocumentPdf = 1, kDocumentTxt = 2 };
// Fit types.
enum : int { kFitNone = 0, kFitWidth = 1, kFitPage = 2 };

class BookBiz : public CZVObjectRoot<IZQImageProvider, 0>,
                public CZVObjectRoot<IZQFrameNotifier, 0>,
                public IBookNavgtOwner {
 public:
  typedef CZVObjectRoot<IZQImageProvider, 0> ImageRoot;
  typedef CZVObjectRoot<IZQFrameNotifier, 0> NotifierRoot;

  explicit BookBiz(BookList* list);
  ~BookBiz() override;
  BookBiz(const BookBiz&) = delete;
  BookBiz& operator=(const BookBiz&) = delete;

  // Life cycle, driven by BookList.
  void Init(HWND mainWindow);
  // One of the open results of BookList.h (1 opened).
  int Open(const wchar_t* path);
  void Uninit();

  // Queries.
  const CWString& GetPath() const { return m_path; }
  CWString GetTitle() const;
  int GetDocumentKind() const;
  bool IsTxt() const override { return GetDocumentKind() == kDocumentTxt; }
  bool IsPdf() const override { return GetDocumentKind() == kDocumentPdf; }
  int GetPageMode();  // 1, 3 or -1
  int GetCurrentPage();
  int GetPageCount();
  bool CanTurn(bool forward);
  bool CanScrollFurther(bool forward);
  bool IsAtZoomLimit(bool top);
  bool GetZoomList(std::vector<int>* out);
  int ComputeFitZoom();
  // The zoom a step from current reaches over the zoom list (never against the direction).
  int NextZoom(int current, bool up);
  int GetSelectionKind();
  int GetReadingColour();
  bool IsFullScreen() override;

  // Commands; those returning int give the current page afterwards (0 without frame).
  int FirstPage();
  int LastPage();
  int PrevPage();
  int NextPage();
  int ScrollLines(int lines);
  int GotoPage(int page);
  int ScrollPageUp();
  int ScrollPageDown();
  int ScrollLeft();
  int ScrollRight();
  void TogglePageMode();
  void SetFitType(int type);
  void ZoomStep(int n, int anchorX, int anchorY);
  void SetZoom(int percent);
  void SetReadingColour(int scheme);
  void ApplyDocumentSettings();
  void ApplyColours();
  void ApplyDisplayOptions();
  bool CopySelectedText();
  bool CopySelectedImage();
  bool SaveSelectedImage(const wchar_t* path);
  // stopped (when given) tells a user's stop of a long export from a refusal; fileError (when
  // given) the system's error when the text was had but the file could not be written (0
  // otherwise). A failed write leaves a file already there as it was.
  bool SaveText(const wchar_t* path, bool* stopped = nullptr, DWORD* fileError = nullptr);
  void ShowPrint();
  HRESULT Print(HDC printer, int kind, const ZQPageRange* ranges, int count);
  void ShowNavigationPage(int type);
  void OnChapterTimer();

  // Parts and state the view and the list reach.
  IZQFrame* GetFrame() const { return m_frame.p; }
  IBookView* GetView() const { return m_view.get(); }
  BookNavgtBiz* GetNavigation() const { return m_navigation.get(); }
  BookList* GetList() const { return m_list; }
  HWND GetMainWindow() const { return m_mainWindow; }
  CBookBkImage* GetBackgroundImage() const { return m_backgroundImage.get(); }
  HBITMAP GetTexture() const { return m_texture.Get(); }
  int GetOpenResult() const { return m_openResult; }
  bool GetTextSelect() const { return m_textSelect; }
  void SetTextSelect(bool on) { m_textSelect = on; }
  bool GetFitActive() const { return m_fitActive; }
  void SetFitActive(bool on) { m_fitActive = on; }
  int GetFitType() const { return m_fitType; }
  void SetFitTypeValue(int type) { m_fitType = type; }
  const CWString& GetChapterId() const { return m_chapterId; }
  IZQImageProvider* ImageProviderPart() { return static_cast<IZQImageProvider*>(this); }
  IZQFrameNotifier* NotifierPart() { return static_cast<IZQFrameNotifier*>(this); }

  // IZQImageProvider
  HRESULT GetBackgroundImage(int width, int height, RECT area, HBITMAP* out) override;

  // IZQFrameNotifier
  HRESULT OnExtentChanged(int width, int height) override;
  HRESULT OnScrollPosChanged(int x, int y) override;
  HRESULT OnPageChanged() override;
  HRESULT ReservedNotify4() override { return S_OK; }
  HRESULT OnChapterChanged(IZQDocumentCategory* heading) override;
  HRESULT ReservedNotify6() override { return S_OK; }
  HRESULT OnContextMenu() override;
  HRESULT OnThumbnailReady(int index) override;
  HRESULT OnBookmarksChanged() override;
  HRESULT OnPasswordRequest(IZVString* password) override;
  HRESULT ReservedNotify11(int, int) override { return S_OK; }
  HRESULT OnSearchResult(int current, int total) override;
  HRESULT OnPageShown(int page) override;
  HRESULT OnError(int code, int a, int b) override;
  HRESULT OnPrintPreviewReady(HBITMAP preview, int page) override;
  HRESULT OnOpenStatistics(int openMs, int fileSize) override;

  // The zoom list of every document; a pdf merges its fit zoom in.
  static const int kZoomValues[8];

 private:
  void UpdateZoomControls(int fitType, bool showTip);

  HWND m_mainWindow = nullptr;
  BookList* m_list = nullptr;
  CZVPtr<IZQFrame> m_frame;
  CWString m_path;
  int m_openResult = 0;
  kit::CBitmap m_texture;  // the desk texture, made on the first colours
  // Made by Init, gone at Uninit in the reverse of this order: the navigation holder, the view,
  // the background picture.
  std::unique_ptr<CBookBkImage> m_backgroundImage;
  std::unique_ptr<IBookView> m_view;
  std::unique_ptr<BookNavgtBiz> m_navigation;
  bool m_textSelect = false;
  bool m_fitActive = false;
  int m_fitType = kFitNone;
  CWString m_chapterId;
};
