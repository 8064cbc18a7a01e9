/*
 * Drives a single log device without the controller and works out independently what its file
 * should contain. Tests create a device, open and write it through the thin wrappers, then compare
 * the bytes on disk with PlainFile and Prefix, or take a scrambled file apart with ReadChunks.
 */
#include "DeviceTestSupport.h"

namespace trak_test {

wl::CComRef<ILogOutputDevice> MakeDevice(LONG type) {
  wl::CComRef<ILogOutputDevice> d;
  CreateBuiltinDevice(type, d.Receive());
  return d;
}

HRESULT Configure(ILogOutputDevice* d, const std::wstring& config) {
  return d->Configure(B(config.c_str()));
}

HRESULT Open(ILogOutputDevice* d, const std::wstring& config) { return d->Open(B(config.c_str())); }

HRESULT Write(ILogOutputDevice* d, ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
              LogClass cls, const wchar_t* tag, const wchar_t* text) {
  return d->Write(seq, time, msec, tid, cls, B(tag), B(text));
}

std::wstring QueryPath(ILogOutputDevice* d) {
  wl::CBstr v;
  if (FAILED(d->QueryInfo(B(L"path"), v.Receive())) || v.IsNull()) return L"";
  return std::wstring(v.Get(), v.Length());
}

std::wstring Prefix(ULONGLONG time, ULONG msec, LogClass cls, ULONG tid, const std::wstring& tag,
                    size_t tagWidth) {
  std::wstring padded = tag;
  // The check also guards the subtraction, which is unsigned and would wrap for a tag longer than
  // the width.
  if (padded.size() < tagWidth) padded.append(tagWidth - padded.size(), L' ');
  return LocalStamp(time) + L"." + Dec(msec, 3) + L" " + Dec(cls, 2) + L" [" + Hex(tid, 4) +
         L"] {" + padded + L"} ";
}

std::vector<unsigned char> PlainFile(const std::vector<std::wstring>& lines) {
  std::vector<unsigned char> out = {0xFF, 0xFE};
  for (const std::wstring& l : lines) {
    std::vector<unsigned char> b = Utf16(l + L"\r\n");
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

bool ReadChunks(const std::vector<unsigned char>& file, const char key[8],
                std::vector<std::vector<unsigned char>>& chunks) {
  chunks.clear();
  size_t pos = 0;
  while (pos < file.size()) {
    if (file.size() - pos < 4) return false;
    // The length is stored lowest byte first: 2, 0, 0, 0 means two bytes follow.
    size_t len =
        file[pos] | (file[pos + 1] << 8) | (file[pos + 2] << 16) | ((size_t)file[pos + 3] << 24);
    pos += 4;
    // Comparing with what is left avoids a sum that could overflow.
    if (file.size() - pos < len) return false;
    std::vector<unsigned char> c(file.begin() + pos, file.begin() + pos + len);
    // The key starts again at its first byte in every chunk.
    for (size_t i = 0; i < c.size(); ++i) c[i] ^= (unsigned char)key[i % 8];
    chunks.push_back(c);
    pos += len;
  }
  return true;
}

}  // namespace trak_test
