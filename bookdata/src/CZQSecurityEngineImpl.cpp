#include "CZQSecurityEngineImpl.h"

// The low-level digest and AES block functions: libcrypto's one-shot SHA256() goes through the
// provider layer, whose initialisation pins the calling module in memory for good, and this
// module must stay unloadable by the factory.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <string.h>

#include <vector>

#include "ZQTextUtil.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"

namespace {

const BYTE kNoBytes[1] = {0};

// A buffer's bytes, never null (an empty buffer may have no block).
const BYTE* BytesOf(IZVBuffer* buffer) {
  const BYTE* data = buffer->GetData();
  return data ? data : kNoBytes;
}

// Replaces out's content by the bytes; false when out cannot hold them.
BOOL StoreBytes(IZVBuffer* out, const BYTE* bytes, unsigned count) {
  BYTE* target = out->Alloc(count);
  if (!target) return FALSE;
  if (count) memcpy(target, bytes, count);
  return TRUE;
}

BOOL Md5Hex(const BYTE* bytes, unsigned count, IZVString* hexOut) {
  BYTE digest[MD5_DIGEST_LENGTH];
  MD5(bytes, count, digest);
  hexOut->SetString(BytesToHexString(digest, sizeof digest));
  return TRUE;
}

BOOL AesEcb(IZVBuffer* data, IZVBuffer* key, int mode, HANDLE exitEvent, bool encrypt) {
  if (!data || !key || mode != 1) return FALSE;
  unsigned keyBytes = key->GetSize();
  if ((keyBytes != 16 && keyBytes != 24 && keyBytes != 32) || !key->GetData()) return FALSE;
  unsigned size = data->GetSize();
  if (size % AES_BLOCK_SIZE) return FALSE;
  if (size == 0 && encrypt) return TRUE;

  AES_KEY schedule;
  int rc = encrypt ? AES_set_encrypt_key(key->GetData(), static_cast<int>(keyBytes * 8), &schedule)
                   : AES_set_decrypt_key(key->GetData(), static_cast<int>(keyBytes * 8), &schedule);
  if (rc != 0) return FALSE;
  BOOL result = TRUE;
  BYTE* block = data->GetData();
  unsigned blocks = size / AES_BLOCK_SIZE;
  if (blocks && !block) result = FALSE;
  for (unsigned k = 0; result && k < blocks; ++k, block += AES_BLOCK_SIZE) {
    if (encrypt) {
      AES_encrypt(block, block, &schedule);
    } else {
      AES_decrypt(block, block, &schedule);
    }
    // One zero-timeout test per 64 blocks lets another thread cancel a long run.
    if (exitEvent && k % 64 == 0 && WaitForSingleObject(exitEvent, 0) == WAIT_OBJECT_0) {
      TrakLog(encrypt ? L"AesECB Encode Checked : ExitEvent Happen(%d)"
                      : L"AesECB Decode Checked : ExitEvent Happen(%d)",
              static_cast<int>(reinterpret_cast<INT_PTR>(exitEvent)));
      result = FALSE;
    }
  }
  OPENSSL_cleanse(&schedule, sizeof schedule);
  return result;
}

}  // namespace

BOOL CZQSecurityEngineImpl::DigestString(IZVString* in, IZVString* hexOut) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    if (!in || !hexOut) return FALSE;
    // UTF-16LE units as they lie in memory on this little-endian platform.
    int units = in->GetLength();
    return Md5Hex(reinterpret_cast<const BYTE*>(in->GetString()), static_cast<unsigned>(units) * 2,
                  hexOut);
  });
}

BOOL CZQSecurityEngineImpl::DigestBuffer(IZVBuffer* in, IZVString* hexOut) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    if (!in || !hexOut) return FALSE;
    return Md5Hex(BytesOf(in), in->GetSize(), hexOut);
  });
}

BOOL CZQSecurityEngineImpl::Md5(IZVBuffer* in, IZVBuffer* out) {
  if (!in || !out) return FALSE;
  BYTE digest[MD5_DIGEST_LENGTH];
  MD5(BytesOf(in), in->GetSize(), digest);
  return StoreBytes(out, digest, sizeof digest);
}

BOOL CZQSecurityEngineImpl::Sha256(IZVBuffer* in, IZVBuffer* out) {
  if (!in || !out) return FALSE;
  BYTE digest[SHA256_DIGEST_LENGTH];
  SHA256_CTX context;
  if (!SHA256_Init(&context) || !SHA256_Update(&context, BytesOf(in), in->GetSize()) ||
      !SHA256_Final(digest, &context)) {
    return FALSE;
  }
  return StoreBytes(out, digest, sizeof digest);
}

BOOL CZQSecurityEngineImpl::Base64Encode(IZVBuffer* in, IZVBuffer* out) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    if (!in || !out || in->GetSize() == 0 || !in->GetData()) return FALSE;
    unsigned n = in->GetSize();
    if (n > 0x5FFFFFFDu) return FALSE;  // the text would not fit the 32-bit sizes
    unsigned textBytes = 4 * ((n + 2) / 3) + 1;
    // Encoded aside, so that in and out may be one buffer.
    std::vector<BYTE> text(textBytes);
    EVP_EncodeBlock(text.data(), in->GetData(), static_cast<int>(n));
    return StoreBytes(out, text.data(), textBytes);
  });
}

BOOL CZQSecurityEngineImpl::Base64Decode(IZVBuffer* in, IZVBuffer* out) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    if (!in || !out || in->GetSize() == 0 || !in->GetData()) return FALSE;
    unsigned n = in->GetSize();
    if (n > 0x7FFFFFFFu) return FALSE;
    unsigned bytes = n / 4 * 3;
    std::vector<BYTE> decoded(bytes + 1);
    if (EVP_DecodeBlock(decoded.data(), in->GetData(), static_cast<int>(n)) < 0) return FALSE;
    return StoreBytes(out, decoded.data(), bytes);
  });
}

BOOL CZQSecurityEngineImpl::AesEcbEncrypt(IZVBuffer* data, IZVBuffer* key, int mode,
                                          HANDLE exitEvent) {
  return AesEcb(data, key, mode, exitEvent, true);
}

BOOL CZQSecurityEngineImpl::AesEcbDecrypt(IZVBuffer* data, IZVBuffer* key, int mode,
                                          HANDLE exitEvent) {
  return AesEcb(data, key, mode, exitEvent, false);
}
