// The About box ("about_dialog.xml"), run modally over the main window. Only its controls 3301
// (close) and 3302 (OK) end it: the system menu and Alt+F4 do not. Its text 3303 shows the
// program's version from the version resource of the running program.
#pragma once

#include "WString.h"
#include "bk/BkTypes.h"
#include "dialog/BkDialog.h"

class CAboutDialog : public CBkDialog, public INotify {
 public:
  static constexpr int kCloseId = 3301;
  static constexpr int kOkId = 3302;
  static constexpr int kVersionId = 3303;
  static const wchar_t kLayout[];  // "about_dialog.xml"

  CAboutDialog();
  ~CAboutDialog() override;

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  int RegisterDropTarget() override;
  int OnNotify(const BkNotifyRecord* record) override;

  // The modal run over the owner: 1 once ended by its controls, 0 when the layout is missing.
  int Run(HWND owner) { return RunModal(kLayout, owner); }

  // "版本 1.0.0.1": the file version of the running program; empty when it has none.
  static CWString VersionLine();
};
