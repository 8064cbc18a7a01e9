#include "ctl/BkFile.h"

#include "ctl/ThemeResources.h"
#include "glint/TinyXml.h"

namespace {

// How many file elements are being read on this thread, one inside the other.
thread_local int t_includeDepth = 0;

struct IncludeLevel {
  IncludeLevel() { ++t_includeDepth; }
  ~IncludeLevel() { --t_includeDepth; }
  IncludeLevel(const IncludeLevel&) = delete;
  IncludeLevel& operator=(const IncludeLevel&) = delete;
};

std::wstring FromAnsi(const char* text) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

HRESULT CBkFile::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  // Read by Load from the element itself.
  if (IsAttributeName(name, "src")) return 1;
  return E_FAIL;
}

int CBkFile::Load(Glint::IXmlElement* element) {
  if (!CBkWnd::Load(element)) return 0;
  // From here on the element is kept, empty when nothing can be included: its container
  // drops a child whose Load answers 0.
  const char* src = element->Attribute("src");
  if (!src || !*src || t_includeDepth >= kMaxIncludeDepth) return 1;
  std::wstring directory = GetThemeDirectory();
  if (directory.empty()) return 1;
  IncludeLevel level;
  std::wstring path = directory + L"\\" + FromAnsi(src);
  Glint::TinyXml xml;
  if (!xml.LoadFile(path)) return 1;
  Glint::IXmlElement* root = xml.RootElement();
  if (!root || !root->Name()) return 1;
  CreateChildren(root);
  return 1;
}
