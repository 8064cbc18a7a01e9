#pragma once
// The platform's open and save file dialogs (explorer style), run modally. While a dialog is
// up its window is known (GetDialogWindow), so another part of the program can cancel it.
//
//   wl::CFileChooser open(wl::CFileChooser::kOpen, nullptr, nullptr,
//                         OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, L"Text\0*.txt\0\0");
//   if (open.DoModal(owner) == IDOK)
//     for (const std::wstring& path : open.GetPaths()) ...
#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

namespace wl {

class CFileChooser {
 public:
  enum Mode { kOpen, kSave };

  // filter: the double-NUL-ended list of description and pattern pairs
  // ("Text (*.txt)\0*.txt\0\0"), or null. defaultExt: appended to names typed without an
  // extension (no dot), or null. fileName: the initial name, or null. flags: OFN_ flags;
  // OFN_EXPLORER and OFN_ENABLEHOOK are always added (the hook is what finds the window).
  CFileChooser(Mode mode, const wchar_t* defaultExt = nullptr, const wchar_t* fileName = nullptr,
               DWORD flags = OFN_HIDEREADONLY, const wchar_t* filter = nullptr,
               HWND owner = nullptr);
  CFileChooser(const CFileChooser&) = delete;
  CFileChooser& operator=(const CFileChooser&) = delete;

  void SetInitialFolder(const wchar_t* folder) { m_initialFolder = folder ? folder : L""; }
  void SetTitle(const wchar_t* title) { m_title = title ? title : L""; }

  // IDOK or IDCANCEL (also when the dialog failed: GetError then tells the common-dialog
  // error code, 0 for a plain cancel). owner null: the owner given at construction.
  INT_PTR DoModal(HWND owner = nullptr);

  // The dialog window while DoModal runs, else null.
  HWND GetDialogWindow() const { return m_dialog; }
  // Cancels a running dialog (WM_COMMAND IDCANCEL to it); false when none is up. A prompt
  // the dialog shows over itself (overwrite, file not found) keeps it up until answered.
  bool Cancel();

  DWORD GetError() const { return m_error; }
  DWORD GetFilterIndex() const { return m_filterIndex; }

  // The chosen files as full paths (one for a single choice).
  std::vector<std::wstring> GetPaths() const;
  // The first chosen file as a full path (empty when none).
  std::wstring GetPath() const;
  // The chosen files' folder and their names within it.
  const std::wstring& GetFolder() const { return m_folder; }
  const std::vector<std::wstring>& GetFileNames() const { return m_names; }

  // Reads the result buffer. Without multiple selection it holds one full path; with it,
  // either one full path followed by two NULs or (several files) the folder followed by
  // NUL-separated names and two NULs.
  static void ParseResult(const wchar_t* buffer, size_t capacity, bool multiSelect,
                          std::wstring* folder, std::vector<std::wstring>* names);
  // The folder and name joined with one backslash.
  static std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

 private:
  static UINT_PTR CALLBACK HookProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);

  Mode m_mode;
  DWORD m_flags;
  HWND m_owner;
  std::wstring m_defaultExt;
  std::wstring m_filter;  // with its NULs
  std::wstring m_initialFolder;
  std::wstring m_title;
  std::vector<wchar_t> m_buffer;
  HWND volatile m_dialog = nullptr;
  DWORD m_error = 0;
  DWORD m_filterIndex = 0;
  std::wstring m_folder;
  std::vector<std::wstring> m_names;
};

}  // namespace wl
