// The password dialog of a protected document ("book_password.xml": 1074 OK, 1075 Cancel,
// 1006 close, 1081 the masked password edit, 1078 the name of the file that asks, since the
// main window's title names whichever tab is current). Run modally for one request: 1 after OK (the
// password is then kept until read), 2 after Cancel, close or Esc (nothing kept). The text is
// wiped from memory and from the edit as soon as it is no longer needed, and never logged.
#pragma once

#include <string>
#include <vector>

#include "bk/BkTypes.h"
#include "dialog/BkDialog.h"

class BookPasswordUI : public CBkDialog, public INotify {
 public:
  enum { kOkId = 1074, kCancelId = 1075, kCloseId = 1006, kEditId = 1081, kFileNameId = 1078 };

  BookPasswordUI();
  ~BookPasswordUI() override;
  BookPasswordUI(const BookPasswordUI&) = delete;
  BookPasswordUI& operator=(const BookPasswordUI&) = delete;

  // The file the dialog asks for (its name is shown); set before the run.
  void SetFilePath(const wchar_t* path);

  // A copy of the password stored by OK (empty otherwise). The caller wipes its copy with
  // WipeString once the document has it.
  std::wstring GetPassword() const;
  // Overwrites and forgets the stored password.
  void Wipe();
  // Overwrites a string's characters before emptying it.
  static void WipeString(std::wstring& text);

  int RegisterDropTarget() override;
  int OnNotify(const BkNotifyRecord* record) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;

 private:
  void Accept();
  void Cancel();
  // Empties the edit's window.
  void ClearEdit();

  std::vector<wchar_t> m_password;  // without the terminating null
  std::wstring m_fileName;
};
