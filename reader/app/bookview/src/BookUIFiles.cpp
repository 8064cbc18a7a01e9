// The view's dialogs: saving the selected image, exporting the text, the password of a
// protected document, the print dialog and the boxes that answer a refusal.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "app/BookBiz.h"
#include "app/BookPasswordUI.h"
#include "app/BookSearchWin.h"
#include "app/BookUI.h"
#include "app/ImageFiles.h"
#include "app/PrintDlg.h"
#include "app/ReaderMessageBox.h"
#include "app/SaveNotice.h"
#include "app/VespCursor.h"
#include "winlayer/FileChooser.h"

namespace {

bool RunFileChooser(const BookFileChoice& choice, HWND owner, std::wstring* path) {
  wl::CFileChooser chooser(wl::CFileChooser::kSave,
                           choice.defaultExt.empty() ? nullptr : choice.defaultExt.c_str(),
                           choice.fileName.c_str(), choice.flags,
                           choice.filter.empty() ? nullptr : choice.filter.c_str(), owner);
  if (chooser.DoModal(owner) != IDOK) return false;
  *path = chooser.GetPath();
  return !path->empty();
}

BookFileChooser s_chooser = &RunFileChooser;

const wchar_t kImageFormatRefusedText[] = L"不支持该图像格式，请保存为BMP、JPEG或PNG文件。";

}  // namespace

void BookUI::SetFileChooser(BookFileChooser chooser) {
  s_chooser = chooser ? chooser : &RunFileChooser;
}

BookFileChoice BookUI::SaveImageChoice(const wchar_t* title) {
  BookFileChoice choice;
  choice.defaultExt = L"bmp";
  choice.fileName = title ? title : L"";
  choice.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  choice.filter = MakeFilterString(
      L"BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png||");
  return choice;
}

BookFileChoice BookUI::ExportTextChoice(const wchar_t* title) {
  BookFileChoice choice;
  // A save dialog must take a new file's name: no "file must exist"; a name typed without an
  // ending is given ".txt".
  choice.defaultExt = L"txt";
  choice.fileName = std::wstring(title ? title : L"") + L".txt";
  choice.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
  choice.filter = MakeFilterString(L"文本文件 (*.txt)|*.txt||");
  return choice;
}

void BookUI::ShowMessage(const wchar_t* text, const wchar_t* title, int kind) {
  ReaderMessageBox box(text, title, kind, 0);
  box.RunModal(L"messagebox.xml", m_mainWindow);
}

int BookUI::SaveImageAs() {
  if (!m_book) return 1;
  const CWString title = m_book->GetTitle();
  std::wstring path;
  if (!s_chooser(SaveImageChoice(title.GetString()), m_mainWindow, &path)) return 1;
  // An ending without a format writes nothing: said as such, not as the document's refusal.
  if (!ImageMimeTypeOfPath(path.c_str()))
    ShowMessage(kImageFormatRefusedText, L"图像另存为", 1);
  else if (!m_book->SaveSelectedImage(path.c_str()))
    ShowMessage(L"此文档不允许导出图像。", L"图像另存为", 1);
  return 1;
}

void BookUI::ExportText() {
  if (!m_book) return;
  const CWString title = m_book->GetTitle();
  std::wstring path;
  if (!s_chooser(ExportTextChoice(title.GetString()), m_mainWindow, &path)) return;
  bool stopped = false;
  DWORD fileError = 0;
  if (m_book->SaveText(path.c_str(), &stopped, &fileError)) {
    // Said over the page, where the user waited for it.
    ShowSavedTip(GetViewWindow() ? GetViewWindow() : m_mainWindow, path);
  } else if (fileError) {
    // The document gave its text; the file could not be written: said as such, with the place.
    ShowMessage(SaveFailureText(path, fileError).c_str(), L"保存失败", 1);
  } else if (!stopped) {
    ShowMessage(L"此文档不允许导出文本。", L"导出TXT", 1);
  }
}

bool BookUI::AskPassword(CWString* password) {
  if (!password) return false;
  BookPasswordUI dialog;
  if (m_book) dialog.SetFilePath(m_book->GetPath().GetString());
  if (dialog.RunModal(L"book_password.xml", m_mainWindow) != 1) return false;
  std::wstring text = dialog.GetPassword();
  dialog.Wipe();
  *password = text.c_str();
  BookPasswordUI::WipeString(text);
  return true;
}

void BookUI::ShowWrongPassword() {
  ShowMessage(L"您输入的密码有误，请重新输入", L"密码错误", 2);
}

void BookUI::OpenPrintDialog() {
  HWND host = m_fullScreen.PagePanelHost();
  CPrintDlg* dialog = CPrintDlg::Instance();
  if (!dialog || !host || !::IsWindow(host) || !::IsWindowEnabled(host)) return;
  m_fullScreen.HideFloatBar(false);
  // The search box stays out of reach while the modal dialog runs over the page panel.
  CBkFloatingWindow::EnableWindow(FALSE, m_aids.SearchBox());
  dialog->Run(host);
  CBkFloatingWindow::EnableWindow(TRUE, m_aids.SearchBox());
}
