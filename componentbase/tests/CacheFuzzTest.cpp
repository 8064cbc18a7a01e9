// Bounded, seeded fuzzing of the module cache lines ("ObjCache.ini" is outside input: any text
// may stand in it). No case may crash or hang; a class comes only from a number in its module's
// section, and a module that cannot be loaded fails its creations cleanly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cwctype>
#include <random>
#include <set>
#include <string>

#include "ComBaseFixture.h"

namespace {

const int kCases = 400;  // each a module with up to a dozen lines

std::wstring RandomName(std::mt19937& random) {
  static const wchar_t alphabet[] = L"aZ09 \t=[];:,.\x4e2d\xFFFF\\";
  std::wstring s(random() % 12, L'a');
  for (wchar_t& c : s) c = alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
  return s;
}

std::wstring RandomToken(std::mt19937& random) {
  static const wchar_t* fixed[] = {
      L"0", L"-5", L"4294967295", L"4294967296", L"007", L"18446744073709551616", L""};
  switch (random() % 3) {
    case 0:
      return fixed[random() % 7];
    case 1:
      return std::to_wstring(random() % 100000);
    default:
      return RandomName(random);
  }
}

std::wstring RandomLine(std::mt19937& random) {
  static const wchar_t* keys[] = {L"object",  L"OBJECT", L" object ", L"obj",
                                  L"objects", L"",       L"Size",     L"\tObject"};
  std::wstring line = keys[random() % 8];
  if (random() % 10) line += L"=";
  for (int n = random() % 7; n > 0; --n) {
    line += std::wstring(1 + random() % 3, L' ');
    line += RandomToken(random);
  }
  if (random() % 50 == 0) line += std::wstring(11000, L'9');  // past what a section read takes
  return line;
}

// Every number the text holds, as a class id could be read from it.
std::set<unsigned> NumbersIn(const std::wstring& text) {
  std::set<unsigned> out;
  for (size_t i = 0; i < text.size();) {
    if (!iswdigit(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && iswdigit(text[j])) ++j;
    if (j - i <= 10) {
      unsigned long long v = std::stoull(text.substr(i, j - i));
      if (v <= 0xFFFFFFFFull) out.insert(static_cast<unsigned>(v));
    }
    i = j;
  }
  return out;
}

}  // namespace

TEST(CacheFuzz, AnyCacheTextRegistersOnlyClassesItNames) {
  IZVFactory* factory = LoadComBase();
  ASSERT_NE(factory, nullptr);
  TempFolder dir;
  std::mt19937 random(1102);
  std::set<unsigned> known;
  for (unsigned id = factory->GetFirstClassId(); id; id = factory->GetNextClassId(id))
    known.insert(id);

  for (int i = 0; i < kCases; ++i) {
    // Not a module: whatever the cache says of it is all the factory can know.
    const std::wstring module = dir / (L"Zc" + std::to_wstring(i) + L".dll");
    WriteTextFile(module, std::string(1 + random() % 64, 'x'));
    struct _stat64 st;
    ASSERT_EQ(_wstat64(module.c_str(), &st), 0);
    std::wstring size = std::to_wstring(st.st_size), time = std::to_wstring(st.st_mtime);
    if (random() % 10 == 0) size = RandomToken(random);
    if (random() % 10 == 0) time = RandomToken(random);

    std::wstring section = L"Size=" + size + L"\nTime=" + time + L"\n";
    for (int n = random() % 13; n > 0; --n) section += RandomLine(random) + L"\n";
    std::wstring block = section;
    for (wchar_t& c : block)
      if (c == L'\n') c = 0;
    block.push_back(0);
    const std::wstring cache = dir / (L"c" + std::to_wstring(i) + L".ini");
    WritePrivateProfileSectionW(module.c_str(), block.c_str(), cache.c_str());

    factory->RegisterModules(module.c_str(), cache.c_str());

    const std::set<unsigned> named = NumbersIn(section);
    std::set<unsigned> now;
    size_t steps = 0;
    for (unsigned id = factory->GetFirstClassId(); id && steps <= known.size() + 16;
         id = factory->GetNextClassId(id), ++steps)
      now.insert(id);
    ASSERT_LE(steps, known.size() + 8) << "case " << i;  // the walk ends
    for (unsigned id : now) {
      if (known.count(id)) continue;
      EXPECT_TRUE(named.count(id)) << "case " << i << " class " << id;
      known.insert(id);
      if (i % 16 == 0) {
        IZVInterface* object = nullptr;
        EXPECT_EQ(factory->CreateObject(id, &object), E_FAIL) << "case " << i;
        EXPECT_EQ(object, nullptr);
      }
    }
  }
}
