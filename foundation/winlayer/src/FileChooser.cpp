/*
 * Runs the system open or save dialog and turns its result buffer into a folder plus a list of
 * names. DoModal lends the object's own strings and buffer to the dialog, blocks until it closes,
 * then has ParseResult split the buffer; GetPaths and GetPath join the pieces again. While the
 * dialog is up, the hook keeps m_dialog pointing at it, which is what lets Cancel close it from
 * outside DoModal.
 */
#include "winlayer/FileChooser.h"

#include <cwchar>

namespace wl {
namespace {

// Large enough for a multiple selection of many long names.
constexpr size_t kBufferChars = 65536;

// A filter is a run of NUL-terminated strings ended by an empty one, so a plain string copy would
// stop after the first. For "A\0*.a\0\0" p stops at offset 6 and six characters are copied; the
// pushed NUL then restores the empty string that ends the list.
std::wstring CopyFilter(const wchar_t* filter) {
  std::wstring copy;
  if (!filter) return copy;
  const wchar_t* p = filter;
  while (*p) p += std::wcslen(p) + 1;  // up to the empty string that ends the list
  copy.assign(filter, p - filter);
  copy.push_back(0);  // std::wstring adds the second NUL of its own
  return copy;
}

}  // namespace

CFileChooser::CFileChooser(Mode mode, const wchar_t* defaultExt, const wchar_t* fileName,
                           DWORD flags, const wchar_t* filter, HWND owner)
    : m_mode(mode),
      m_flags(flags),
      m_owner(owner),
      m_defaultExt(defaultExt ? defaultExt : L""),
      m_filter(CopyFilter(filter)),
      m_buffer(kBufferChars, 0) {
  if (fileName) {
    size_t n = std::wcslen(fileName);
    // The buffer starts zero-filled, so leaving its last element untouched keeps even a cut name
    // terminated.
    if (n >= kBufferChars) n = kBufferChars - 1;
    std::wmemcpy(m_buffer.data(), fileName, n);
  }
}

INT_PTR CFileChooser::DoModal(HWND owner) {
  m_error = 0;
  m_folder.clear();
  m_names.clear();

  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner ? owner : m_owner;
  ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  ofn.nFilterIndex = m_filterIndex;
  ofn.lpstrFile = m_buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
  ofn.lpstrInitialDir = m_initialFolder.empty() ? nullptr : m_initialFolder.c_str();
  ofn.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
  // The hook is switched on whatever flags the caller chose, because only HookProc learns the
  // dialog's window.
  ofn.Flags = m_flags | OFN_EXPLORER | OFN_ENABLEHOOK;
  ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
  ofn.lCustData = reinterpret_cast<LPARAM>(this);
  ofn.lpfnHook = &HookProc;

  BOOL ok = m_mode == kOpen ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
  m_dialog = nullptr;
  if (!ok) {
    // Zero here means the user cancelled; any other value is the dialog's failure code.
    m_error = ::CommDlgExtendedError();
    return IDCANCEL;
  }
  m_filterIndex = ofn.nFilterIndex;
  m_buffer.back() = 0;
  ParseResult(m_buffer.data(), m_buffer.size(), (m_flags & OFN_ALLOWMULTISELECT) != 0, &m_folder,
              &m_names);
  return IDOK;
}

bool CFileChooser::Cancel() {
  HWND dialog = m_dialog;
  if (!dialog || !::IsWindow(dialog)) return false;
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
  return true;
}

UINT_PTR CALLBACK CFileChooser::HookProc(HWND child, UINT msg, WPARAM, LPARAM lParam) {
  // The explorer-style hook is a child dialog of the file dialog.
  if (msg == WM_INITDIALOG) {
    auto* ofn = reinterpret_cast<OPENFILENAMEW*>(lParam);
    auto* self = reinterpret_cast<CFileChooser*>(ofn->lCustData);
    ::SetWindowLongPtrW(child, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->m_dialog = ::GetParent(child);
  } else if (msg == WM_DESTROY) {
    auto* self = reinterpret_cast<CFileChooser*>(::GetWindowLongPtrW(child, DWLP_USER));
    if (self) self->m_dialog = nullptr;
  }
  return 0;
}

void CFileChooser::ParseResult(const wchar_t* buffer, size_t capacity, bool multiSelect,
                               std::wstring* folder, std::vector<std::wstring>* names) {
  folder->clear();
  names->clear();
  if (!buffer || capacity == 0 || !buffer[0]) return;
  const wchar_t* end = buffer + capacity;
  size_t firstLen = wcsnlen(buffer, capacity);
  const wchar_t* next = buffer + firstLen + 1;
  // With several files the buffer holds folder, NUL, name, NUL, name, NUL, NUL. A single file
  // comes as one full path even under multiple selection, so the second string is empty and the
  // path is split below instead.
  if (multiSelect && next < end && *next) {
    folder->assign(buffer, firstLen);
    while (next < end && *next) {
      size_t n = wcsnlen(next, end - next);
      names->emplace_back(next, n);
      next += n + 1;
    }
    return;
  }
  std::wstring path(buffer, firstLen);
  // "C:\dir\a.txt" has its last separator at 6 and gives "C:\dir" and "a.txt"; "C:\a.txt" has it
  // at 2 and gives "C:\" and "a.txt".
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) {
    names->push_back(path);
    return;
  }
  // Keep the backslash of a drive's root ("C:\").
  folder->assign(path, 0, slash == 2 && path[1] == L':' ? 3 : slash);
  names->push_back(path.substr(slash + 1));
}

std::wstring CFileChooser::JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty()) return name;
  wchar_t last = folder.back();
  return last == L'\\' || last == L'/' ? folder + name : folder + L'\\' + name;
}

std::vector<std::wstring> CFileChooser::GetPaths() const {
  std::vector<std::wstring> paths;
  for (const std::wstring& name : m_names) paths.push_back(JoinPath(m_folder, name));
  return paths;
}

std::wstring CFileChooser::GetPath() const {
  return m_names.empty() ? std::wstring() : JoinPath(m_folder, m_names.front());
}

}  // namespace wl
