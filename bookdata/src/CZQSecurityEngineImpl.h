// Digests, Base64 and AES over libcrypto. Holds no state; every creation is a new object.
#pragma once

#include "ZQSecurityEngine.h"

class CZQSecurityEngineImpl : public CZVObjectRoot<IZQSecurityEngineVesp, 1030> {
 public:
  BOOL Reserved1() override { return TRUE; }
  void Reserved2() override {}
  BOOL DigestString(IZVString* in, IZVString* hexOut) override;
  BOOL DigestBuffer(IZVBuffer* in, IZVString* hexOut) override;
  BOOL Md5(IZVBuffer* in, IZVBuffer* out) override;
  BOOL Base64Encode(IZVBuffer* in, IZVBuffer* out) override;
  BOOL Base64Decode(IZVBuffer* in, IZVBuffer* out) override;
  BOOL Sha256(IZVBuffer* in, IZVBuffer* out) override;
  BOOL AesEcbEncrypt(IZVBuffer* data, IZVBuffer* key, int mode, HANDLE exitEvent) override;
  BOOL AesEcbDecrypt(IZVBuffer* data, IZVBuffer* key, int mode, HANDLE exitEvent) override;
};
