#pragma once
// The image strip ("imglisth"): skins side by side, entry i drawing the skin named by key
// "skin<i>" with the value of key "sub<i>".
#include <windows.h>

#include <string>
#include <unordered_map>

#include "bk/BkWnd.h"
#include "bk/Services.h"

class CBkImageListHWnd : public CBkWnd {
 public:
  // More entries than this are not kept (a layout typo must not fill memory).
  static constexpr int kMaxImages = 1024;

  CBkImageListHWnd() = default;
  ~CBkImageListHWnd() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("imglisth", tag); }
  const char* GetClass() override { return "imglisth"; }
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void Reset() override;

  int GetImageCount() const { return m_count; }
  // Null for a missing key or one without a skin.
  CBkSkinBase* SkinOf(const std::string& key) const;
  // -1 for a missing key.
  int SubOf(const std::string& key) const;

  // Cuts "k=v,k=v" into pairs; empty pieces and pieces without "=" are dropped.
  template <class F>
  static void ForEachPair(const char* text, F f);

 private:
  void ParseSkinList(const char* text);
  void ParseSubList(const char* text);

  CBkSkinBase* m_sizeSkin = nullptr;
  int m_count = 0;
  std::string m_skinList;
  std::string m_subList;
  std::unordered_map<std::string, CBkSkinBase*> m_skins;
  std::unordered_map<std::string, int> m_subs;
};

template <class F>
void CBkImageListHWnd::ForEachPair(const char* text, F f) {
  std::string all = text ? text : "";
  all += ',';
  size_t start = 0;
  for (size_t comma = all.find(',', start); comma != std::string::npos;
       start = comma + 1, comma = all.find(',', start)) {
    std::string piece = all.substr(start, comma - start);
    size_t eq = piece.find('=');
    if (piece.empty() || eq == std::string::npos) continue;
    f(piece.substr(0, eq), piece.substr(eq + 1));
  }
}
