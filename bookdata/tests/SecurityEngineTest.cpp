// The security engine through the factory against the standard vectors: RFC 1321 (MD5),
// FIPS 180-2 (SHA-256), RFC 4648 (Base64), FIPS-197 appendix C (AES).
#include <gtest/gtest.h>

#include <string>

#include "DataTestSupport.h"
#include "ZQSecurityEngine.h"

namespace {

// Checks the digests, Base64 and AES of the engine created under id 1030, first against published
// vectors and then with input it must refuse. The fixture gives each test its own engine, and Hex
// and Text turn the literals into bytes. Digest and Base64 calls write to a separate output
// object, while AES works in place, so its tests compare the data buffer before and after the
// call. Hex takes two digits per byte, "0a" giving 10, and drops an odd last digit.
Bytes Hex(const char* hex) {
  Bytes bytes;
  for (; hex[0] && hex[1]; hex += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(std::string(hex, 2), nullptr, 16)));
  return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The module is loaded before the engine is requested. A failed assertion in SetUp keeps the test
// body from running, so the tests use the engine without checking it for null.
class Security : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LoadDataModule(), nullptr);
    ASSERT_EQ(engine.CreateInstance(1030), S_OK);
  }
  CZVPtr<IZQSecurityEngineVesp> engine;
};

}  // namespace

TEST_F(Security, Md5OfBuffersAndStrings) {
  const struct {
    const char* message;
    const wchar_t* digest;
  } rfc1321[] = {
      {"", L"d41d8cd98f00b204e9800998ecf8427e"},
      {"a", L"0cc175b9c0f1b6a831c399e269772661"},
      {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       L"d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       L"57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& v : rfc1321) {
    CZVString hex;
    EXPECT_TRUE(engine->DigestBuffer(NewBuffer(Text(v.message)).p, hex.p));
    EXPECT_STREQ(hex.c_str(), v.digest) << v.message;
    // DigestBuffer answers 32 lowercase hex digits as text, whereas Md5 answers the 16 raw bytes.
    CZVPtr<IZVBuffer> raw = NewBuffer({});
    EXPECT_TRUE(engine->Md5(NewBuffer(Text(v.message)).p, raw.p));
    EXPECT_EQ(raw->GetSize(), 16u);
  }
  CZVPtr<IZVBuffer> never;
  ASSERT_EQ(never.CreateInstance(4), S_OK);
  CZVString hex;
  EXPECT_TRUE(engine->DigestBuffer(never.p, hex.p)) << "a buffer that never held bytes is empty";
  EXPECT_STREQ(hex.c_str(), L"d41d8cd98f00b204e9800998ecf8427e");

  // A string is digested as its UTF-16LE units: 61 00 62 00 63 00.
  EXPECT_TRUE(engine->DigestString(NewString(L"abc").p, hex.p));
  EXPECT_STREQ(hex.c_str(), L"ce1473cf80c6b3fda8e3dfc006adc315");
  // One unit, digested as the two bytes 66 4E.
  EXPECT_TRUE(engine->DigestString(NewString(L"\x4E66").p, hex.p));
  EXPECT_STREQ(hex.c_str(), L"cea18c979ebd7afb3616391fdd29e4ac");

  // A marker text: calls refused for a null argument must leave the output as it was, so callers
  // have to look at the result and not at the text.
  hex->SetString(L"kept");
  EXPECT_FALSE(engine->DigestString(nullptr, hex.p));
  EXPECT_FALSE(engine->DigestBuffer(nullptr, hex.p));
  EXPECT_FALSE(engine->DigestString(NewString(L"a").p, nullptr));
  EXPECT_FALSE(engine->Md5(nullptr, NewBuffer({}).p));
  EXPECT_STREQ(hex.c_str(), L"kept");
}

TEST_F(Security, Sha256) {
  // The second message is 56 bytes long. With the padding byte and the 8-byte length it comes to
  // 65, one more than a 64-byte block holds, so it exercises a second block.
  const struct {
    const char* message;
    const char* digest;
  } vectors[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const auto& v : vectors) {
    CZVPtr<IZVBuffer> out = NewBuffer({});
    EXPECT_TRUE(engine->Sha256(NewBuffer(Text(v.message)).p, out.p));
    // The output is 32 raw bytes, so the expected digits are decoded before comparing.
    EXPECT_EQ(BufferBytes(out.p), Hex(v.digest)) << v.message;
  }
  EXPECT_FALSE(engine->Sha256(NewBuffer({1}).p, nullptr));
}

TEST_F(Security, Base64EncodeAddsOneZeroByte) {
  const struct {
    const char* data;
    const char* text;
  } rfc4648[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                 {"abc", "YWJj"}};
  for (const auto& v : rfc4648) {
    CZVPtr<IZVBuffer> out = NewBuffer({});
    EXPECT_TRUE(engine->Base64Encode(NewBuffer(Text(v.data)).p, out.p));
    Bytes expected = Text(v.text);
    // The zero byte counts in the buffer's size: "Zg==" comes back as 5 bytes, not 4.
    expected.push_back(0);
    EXPECT_EQ(BufferBytes(out.p), expected) << v.data;
  }
  // Holds a byte beforehand to show that refused input leaves the output unchanged.
  CZVPtr<IZVBuffer> out = NewBuffer({7});
  EXPECT_FALSE(engine->Base64Encode(NewBuffer({}).p, out.p)) << "empty input";
  EXPECT_EQ(BufferBytes(out.p), Bytes{7});
}

TEST_F(Security, Base64DecodeAsOneBlock) {
  const struct {
    const char* text;
    Bytes data;
  } cases[] = {
      {"Zm9vYmFy", Text("foobar")},
      {"Zg==", Bytes{'f', 0, 0}},  // each '=' decodes as a zero byte
      {"Zm8=", Bytes{'f', 'o', 0}},
  };
  for (const auto& c : cases) {
    CZVPtr<IZVBuffer> out = NewBuffer({});
    EXPECT_TRUE(engine->Base64Decode(NewBuffer(Text(c.text)).p, out.p)) << c.text;
    EXPECT_EQ(BufferBytes(out.p), c.data) << c.text;
  }
  // Blanks around the text are skipped; the block is floor(8 / 4) x 3 bytes long.
  CZVPtr<IZVBuffer> out = NewBuffer({});
  EXPECT_TRUE(engine->Base64Decode(NewBuffer(Text("  Zm9v\r\n")).p, out.p));
  // The size is worked out from the whole input, blanks included: 2 + 4 + 2 characters give 6
  // bytes although the text holds only 3. What the last three contain is not pinned here.
  ASSERT_EQ(out->GetSize(), 6u);
  EXPECT_EQ(Bytes(out->GetData(), out->GetData() + 3), Text("foo"));

  // Not a multiple of 4, a character outside the alphabet, the encoder's own zero byte.
  for (const Bytes& invalid : {Text("Zg="), Text("Zm9v!A=="), Concat({Text("Zg=="), Bytes{0}})}) {
    // "Zm9v!A==" has a valid length and fails on the '!' alone. The last case is 5 bytes long, so
    // output of Base64Encode must lose its final zero byte before it can be decoded.
    EXPECT_FALSE(engine->Base64Decode(NewBuffer(invalid).p, NewBuffer({}).p))
        << ::testing::PrintToString(invalid);
  }
  EXPECT_FALSE(engine->Base64Decode(NewBuffer({}).p, NewBuffer({}).p));
}

TEST_F(Security, AesEcbFips197Vectors) {
  const Bytes plain = Hex("00112233445566778899aabbccddeeff");
  // The key's length selects the variant: 16, 24 or 32 bytes for AES-128, AES-192 and AES-256.
  const struct {
    const char* key;
    const char* cipher;
  } fips197[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& v : fips197) {
    CZVPtr<IZVBuffer> key = NewBuffer(Hex(v.key));
    // Two blocks: ECB transforms each on its own.
    CZVPtr<IZVBuffer> data = NewBuffer(Concat({plain, plain}));
    EXPECT_TRUE(engine->AesEcbEncrypt(data.p, key.p, 1, nullptr));
    // Equal plain blocks give equal cipher blocks. Chaining between blocks would make the second
    // one differ.
    EXPECT_EQ(BufferBytes(data.p), Concat({Hex(v.cipher), Hex(v.cipher)})) << v.key;
    // Decrypts the very buffer that was just encrypted, so data must come back to the plain text
    // in place.
    EXPECT_TRUE(engine->AesEcbDecrypt(data.p, key.p, 1, nullptr));
    EXPECT_EQ(BufferBytes(data.p), Concat({plain, plain})) << v.key;
  }
}

TEST_F(Security, AesRefusesBadArgumentsWithoutTouchingTheData) {
  const Bytes key16(16, 1);
  // Each case breaks one argument and keeps the others valid, so the refusal can only come from
  // that one. The 32 bytes under mode 2 are two whole blocks, for example.
  const struct {
    const char* what;
    Bytes key;
    size_t size;
    int mode;
  } cases[] = {
      {"20-byte key", Bytes(20, 1), 16, 1},
      {"17 bytes of data", key16, 17, 1},
      {"mode 0", key16, 16, 0},
      {"mode 2", key16, 32, 2},
  };
  for (const auto& c : cases) {
    Bytes original(c.size, 0x5A);
    CZVPtr<IZVBuffer> data = NewBuffer(original);
    EXPECT_FALSE(engine->AesEcbEncrypt(data.p, NewBuffer(c.key).p, c.mode, nullptr)) << c.what;
    EXPECT_FALSE(engine->AesEcbDecrypt(data.p, NewBuffer(c.key).p, c.mode, nullptr)) << c.what;
    EXPECT_EQ(BufferBytes(data.p), original) << c.what;
  }
  // No data means no blocks to transform, which counts as success here, unlike the empty input
  // that Base64Encode refuses. A null data or key buffer still fails.
  EXPECT_TRUE(engine->AesEcbEncrypt(NewBuffer({}).p, NewBuffer(key16).p, 1, nullptr))
      << "empty data";
  EXPECT_TRUE(engine->AesEcbDecrypt(NewBuffer({}).p, NewBuffer(key16).p, 1, nullptr));
  EXPECT_FALSE(engine->AesEcbEncrypt(nullptr, NewBuffer(key16).p, 1, nullptr));
  EXPECT_FALSE(engine->AesEcbEncrypt(NewBuffer(Bytes(16)).p, nullptr, 1, nullptr));
}

TEST_F(Security, ASignalledExitEventStopsAfterTheFirstBlock) {
  // Has to exist before the AES calls, since their log lines are compared below.
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  const Bytes key(32, 7);
  const Bytes original(65 * 16, 0x33);
  // Manual-reset and signalled from the start, so it stays signalled through both the encrypt and
  // the decrypt run. The owner object keeps the handle, and exitEvent only borrows it.
  kit::CHandle exitEventOwner(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  HANDLE exitEvent = exitEventOwner.Get();
  for (bool encrypt : {true, false}) {
    CZVPtr<IZVBuffer> data = NewBuffer(original);
    CZVPtr<IZVBuffer> k = NewBuffer(key);
    BOOL ok = encrypt ? engine->AesEcbEncrypt(data.p, k.p, 1, exitEvent)
                      : engine->AesEcbDecrypt(data.p, k.p, 1, exitEvent);
    EXPECT_FALSE(ok);
    Bytes after = BufferBytes(data.p);
    // Unlike a refusal for bad arguments, a stop leaves the buffer partly transformed: block 0 is
    // changed although the call answers false. A caller must not take false to mean that the data
    // is intact.
    EXPECT_NE(Bytes(after.begin(), after.begin() + 16),
              Bytes(original.begin(), original.begin() + 16));
    EXPECT_EQ(Bytes(after.begin() + 16, after.end()), Bytes(original.begin() + 16, original.end()))
        << "blocks 1 to 64 stay as they were";
  }
  const std::wstring handle = std::to_wstring(reinterpret_cast<INT_PTR>(exitEvent));
  // One line per run, in call order, each ending in the handle's value as a decimal number.
  EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{
                             L"AesECB Encode Checked : ExitEvent Happen(" + handle + L")",
                             L"AesECB Decode Checked : ExitEvent Happen(" + handle + L")"}));
  // Not signalled (or no event): every block.
  ResetEvent(exitEvent);
  CZVPtr<IZVBuffer> data = NewBuffer(original);
  EXPECT_TRUE(engine->AesEcbEncrypt(data.p, NewBuffer(key).p, 1, exitEvent));
  Bytes after = BufferBytes(data.p);
  // All 65 plain blocks are equal, so all cipher blocks must be too. A stop after the first would
  // leave the last one at 0x33 and break this.
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 16), Bytes(after.end() - 16, after.end()));
}

TEST_F(Security, EveryCreationIsANewObject) {
  CZVPtr<IZQSecurityEngineVesp> second;
  ASSERT_EQ(second.CreateInstance(1030), S_OK);
  // Both objects are alive at this point, so different addresses prove different objects.
  EXPECT_NE(second.p, engine.p);
  EXPECT_EQ(engine->GetID(), 1030u);
  EXPECT_TRUE(engine->Reserved1());
}
