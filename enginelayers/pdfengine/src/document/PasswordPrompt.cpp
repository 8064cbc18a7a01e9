/*
 * Reads the file's bytes once and opens them without a password first, then asks the notifier for
 * as long as the open reports that one is needed. Any other status ends the loop and becomes the
 * result.
 */
#include "document/PasswordPrompt.h"

#include <windows.h>

#include "PDFDoc.h"
#include "ZQErrors.h"
#include "ZVIds.h"
#include "ZvTrakLog.h"

namespace pdfengine {
namespace {

// A broken notifier that answers "OK" for ever must not keep the open going.
const int kMostTries = 100;

std::string Encode(const wchar_t* text, UINT codePage) {
  int n = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  // The count includes the terminator: "abc" gives n = 4 and a string of length 3, whose own
  // closing null takes the fourth byte.
  if (n > 1) WideCharToMultiByte(codePage, 0, text, -1, &s[0], n, nullptr, nullptr);
  return s;
}

HRESULT ResultOf(OpenStatus status) {
  switch (status) {
    case OpenStatus::kOk: return S_OK;
    case OpenStatus::kCannotRead: return E_FAIL;
    default: return ZQ_E_BAD_DOCUMENT;
  }
}

// Wipes the reader's copy of the answer as well.
void Clear(IZVString* answer) {
  const wchar_t* text = answer->GetString();
  if (text && *text) {
    std::wstring blank(wcslen(text), L' ');
    answer->SetString(blank.c_str());
  }
  answer->SetString(L"");
}

}  // namespace

PromptedOpen OpenWithPassword(const std::wstring& path, IZQFrameNotifier* notifier) {
  PromptedOpen out;
  out.source = ReadPdfSource(path);
  OpenedPdf opened = OpenPdf(out.source, nullptr);
  for (int tries = 0; opened.status == OpenStatus::kNeedPassword; ++tries) {
    CZVPtr<IZVString> answer;
    if (!notifier || tries >= kMostTries || FAILED(answer.CreateInstance(ZVClassId::String))) {
      out.result = ZQ_E_OPEN_CANCELLED;
      return out;
    }
    TrakLog(L"pdf: the file asks for a password");
    if (FAILED(notifier->OnPasswordRequest(answer.p))) {
      // The notifier may have filled in the answer before it reported the cancel.
      Clear(answer.p);
      out.result = ZQ_E_OPEN_CANCELLED;
      return out;
    }
    const wchar_t* text = answer->GetString() ? answer->GetString() : L"";
    // Newer files take the password as UTF-8, older ones in the system's code page.
    std::string tries2[2] = {Encode(text, CP_UTF8), Encode(text, CP_ACP)};
    // Must follow both encodings, since text points into the answer.
    Clear(answer.p);
    for (int i = 0; i < 2 && opened.status == OpenStatus::kNeedPassword; ++i) {
      // A plain ASCII password is the same in both encodings, so a wrong one is not tried twice.
      if (i == 1 && tries2[1] == tries2[0]) break;
      opened = OpenPdf(out.source, &tries2[i]);
      // A copy, because both tries are wiped below whether or not the file opened.
      if (opened.status == OpenStatus::kOk) out.password = tries2[i];
    }
    WipePassword(&tries2[0]);
    WipePassword(&tries2[1]);
    if (opened.status == OpenStatus::kNeedPassword) {
      TrakLog(L"pdf: wrong password");
      notifier->OnError(ZQ_ERROR_WRONG_PASSWORD, 0, 0);
    }
  }
  out.result = ResultOf(opened.status);
  if (SUCCEEDED(out.result)) out.doc = std::move(opened.doc);
  return out;
}

}  // namespace pdfengine
