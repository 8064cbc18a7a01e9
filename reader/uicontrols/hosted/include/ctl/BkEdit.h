#pragma once
// "edit": a superclassed native EDIT with skin colours, a painted border, an empty-field hint,
// a byte-counted length limit and key notifications.
#include <windows.h>

#include <string>

#include "ctl/BkRealCtrl.h"
#include "ctl/ColorSkins.h"
#include "kit/Gdi.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

constexpr uint32_t BKN_EDIT_RETURN = 0x10000301;
constexpr uint32_t BKN_EDIT_ESCAPE = 0x10000302;
constexpr uint32_t BKN_EDIT_CHANGE = 0x10000303;

// The colours of an edit in one state.
typedef BkEditColors EditColors;

enum class EditState { Normal, Hover, ReadOnly, Disabled };

// The colours of a state from the edit skin of that name; without an edit skin, the system's
// window colours with grey for the disabled text. `hint` receives the hint's text colour.
EditColors EditColorsFor(const char* skinName, EditState state, COLORREF* hint);

class CBkEdit : public wl::CWindowObject, public CBkRealCtrl {
 public:
  CBkEdit() = default;
  ~CBkEdit() override;

  WL_SUPERCLASS(nullptr, L"EDIT")

  WL_BEGIN_MSG_MAP(CBkEdit)
  WL_MESSAGE_HANDLER(WM_CREATE, OnCreate)
  WL_MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
  WL_MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
  WL_MESSAGE_HANDLER(WM_KEYDOWN, OnWindowKeyDown)
  WL_MESSAGE_HANDLER(WM_KEYUP, OnWindowKeyUp)
  WL_MESSAGE_HANDLER(WM_SYSKEYDOWN, OnSysKeyDown)
  WL_MESSAGE_HANDLER(WM_CHAR, OnChar)
  WL_MESSAGE_HANDLER(WM_PASTE, OnPaste)
  WL_MESSAGE_HANDLER(EM_REPLACESEL, OnReplaceSel)
  WL_MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDlgCode)
  WL_MESSAGE_HANDLER(wl::Reflected(WM_COMMAND), OnReflectedCommand)
  WL_MESSAGE_HANDLER(wl::Reflected(WM_CTLCOLOREDIT), OnCtlColor)
  WL_MESSAGE_HANDLER(wl::Reflected(WM_CTLCOLORSTATIC), OnCtlColor)
  WL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMoveMsg)
  WL_MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeaveMsg)
  WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnButtonUp)
  WL_MESSAGE_HANDLER(WM_NCCALCSIZE, OnNcCalcSize)
  WL_MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
  WL_MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
  WL_MESSAGE_HANDLER(WM_PRINT, OnPrint)
  WL_MESSAGE_HANDLER(WM_SETFONT, OnSetFont)
  WL_END_MSG_MAP()

  BOOL IsClass(const char* tag) override { return IsAttributeName("edit", tag); }
  const char* GetClass() override { return "edit"; }
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int Release() override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void Reset() override;
  void OnCreated(HWND host) override;

  void SetText(const wchar_t* text) override;

  // The window text (the hint while it is shown), kept as the remembered text.
  const wchar_t* GetEditText();
  void SelectAll();
  bool HintShown() const { return m_hintShown; }
  const std::wstring& DefaultText() const { return m_defaultText; }
  // The state the colours are taken from now.
  EditState CurrentState();

 protected:
  // The native window over the control's rectangle, with the edit's creation steps.
  bool CreateEditWindow(HWND parent, DWORD style, int limit);
  void ShowHint();
  std::wstring WindowText() const;
  // The text of the window outside the selection, and the selection.
  void Selection(size_t* start, size_t* end) const;
  // Inserts what fits of `text` at the selection; true when the budget applies.
  bool InsertWithinBudget(const std::wstring& text);

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnWindowKeyDown(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnWindowKeyUp(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSysKeyDown(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnPaste(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnReplaceSel(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnGetDlgCode(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnReflectedCommand(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnCtlColor(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnMouseMoveMsg(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnMouseLeaveMsg(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnButtonUp(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSetFont(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnPrint(UINT, WPARAM, LPARAM, BOOL& handled);
  // The non-client ring (the window less the client area) in the state's colours.
  void PaintRing(HDC dc);
  // The client area in window coordinates; `window` gets the window's own rectangle at 0, 0.
  RECT ClientInWindow(RECT* window) const;
  // The height of one line of the window's font; 0 before it has one.
  int LineHeight();

  int m_readonly = 0;
  int m_number = 0;
  int m_multiline = 0;
  int m_wantreturnFlag = 0;
  int m_vscroll = 0;
  int m_password = 0;
  int m_wrap = 0;
  int m_mouseMovesToWindow = 1;
  int m_right = 0;
  int m_widecharMaxlength = 0;
  int m_maxlength = 0;
  int m_shadow = 0;
  bool m_hintShown = false;
  int m_focusSelAll = 0;
  bool m_selectedAllSinceFocus = false;
  bool m_mouseTracking = false;
  kit::CBrush m_textBrush;
  std::wstring m_rememberedText;
  std::wstring m_defaultText;
  // Set while the edit changes its own text (hint shown or removed): no change is reported.
  int m_settingText = 0;
};
