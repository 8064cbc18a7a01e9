// Digests, Base64 and AES of the data library. Not a singleton; holds no state and no key.
#pragma once

#include <windows.h>

#include "ZVObject.h"
#include "ZVValues.h"

struct IZQSecurityEngineVesp : IZVInterface {
  ZV_INTERFACE_ID(1030);
  virtual BOOL Reserved1() = 0;  // TRUE
  virtual void Reserved2() = 0;  // nothing
  // MD5 as 32 lowercase hexadecimal digits; a string is digested as its UTF-16LE units.
  virtual BOOL DigestString(IZVString* in, IZVString* hexOut) = 0;
  virtual BOOL DigestBuffer(IZVBuffer* in, IZVString* hexOut) = 0;
  virtual BOOL Md5(IZVBuffer* in, IZVBuffer* out) = 0;  // 16 bytes
  // Base64 text and one zero byte; FALSE for empty input.
  virtual BOOL Base64Encode(IZVBuffer* in, IZVBuffer* out) = 0;
  // floor(n / 4) * 3 bytes, each '=' of the padding decoding as a zero byte.
  virtual BOOL Base64Decode(IZVBuffer* in, IZVBuffer* out) = 0;
  virtual BOOL Sha256(IZVBuffer* in, IZVBuffer* out) = 0;  // 32 bytes
  // AES-ECB in place; mode must be 1, the key 16, 24 or 32 bytes, the data a multiple of 16
  // bytes. A signalled exitEvent (tested after blocks 0, 64, 128, ...) stops with FALSE.
  virtual BOOL AesEcbEncrypt(IZVBuffer* data, IZVBuffer* key, int mode, HANDLE exitEvent) = 0;
  virtual BOOL AesEcbDecrypt(IZVBuffer* data, IZVBuffer* key, int mode, HANDLE exitEvent) = 0;
};
