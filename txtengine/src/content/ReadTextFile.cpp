/*
 * Leaves loading and decoding to splitcore and adds the timing marks, even when the attempted read
 * failed.
 */
#include "content/ReadTextFile.h"

#include "ZvTrakLog.h"
#include "splitcore/TextFileLoad.h"

HRESULT ReadTextFile(const wchar_t* path, CWString& text) {
  bool readAttempted = false;
  HRESULT hr = splitcore::LoadTextFileDecoded(path, text, &readAttempted);
  if (readAttempted) {
    TrakLog(L"#End:kernel_file_load");
    TrakLog(L"#Start:kernel_before_split");
  }
  return hr;
}
