#pragma once
// Doubles of the control layer's services, honouring the contracts the core relies on.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bk/BkPanel.h"
#include "bk/Services.h"

namespace bktest {

// One creator per class: recycled objects first, DestroyAll deletes everything it made.
template <class T>
class CTestCreator : public ICreator {
 public:
  explicit CTestCreator(const char* tag) : m_tag(tag) {}
  ~CTestCreator() override { DestroyAll(); }
  CBkWnd* Create(const char* tag) override {
    if (!tag || m_tag != tag) return nullptr;
    T* made = new T;
    m_made.push_back(made);
    return made;
  }
  CBkWnd* Acquire(const char* tag) override {
    if (!tag || m_tag != tag) return nullptr;
    if (!m_free.empty()) {
      CBkWnd* w = m_free.back();
      m_free.pop_back();
      return w;
    }
    return Create(tag);
  }
  int Recycle(CBkWnd* object) override {
    if (!object) return 0;
    object->Reset();
    if (std::find(m_free.begin(), m_free.end(), object) == m_free.end()) m_free.push_back(object);
    return static_cast<int>(m_free.size());
  }
  int DestroyAll() override {
    std::vector<CBkWnd*> made;
    made.swap(m_made);
    m_free.clear();
    for (CBkWnd* w : made) delete w;
    return 1;
  }
  const char* GetTag() override { return m_tag.c_str(); }
  size_t FreeCount() const { return m_free.size(); }
  size_t MadeCount() const { return m_made.size(); }

 private:
  std::string m_tag;
  std::vector<CBkWnd*> m_made;
  std::vector<CBkWnd*> m_free;
};

// A drawn skin: one colour per state (hover, pressed), fills its rectangle.
class CTestSkin : public CBkSkinBase {
 public:
  CTestSkin(COLORREF normal, COLORREF hover = CLR_INVALID, COLORREF pressed = CLR_INVALID)
      : m_normal(normal), m_hover(hover), m_pressed(pressed) {}
  BOOL IsClass(const char* tag) override { return IsAttributeName("testskin", tag); }
  const char* GetClass() override { return "testskin"; }
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  int IsSingleState() override { return m_hover == CLR_INVALID && m_pressed == CLR_INVALID; }
  void GetSize(SIZE* out) override {
    if (out) *out = SIZE{0, 0};
  }
  void OnRelease() override { ++*ReleaseCounter(); }
  static int* ReleaseCounter() {
    static int count = 0;
    return &count;
  }
  uint32_t lastState = 0xFFFFFFFF;
  RECT lastRect{};

 private:
  COLORREF m_normal, m_hover, m_pressed;
};

class CTestTaborder : public IBkTaborder {
 public:
  void Add(IBkWnd* control) override { controls.push_back(control); }
  void Clear() override { controls.clear(); }
  void SetCurrent(IBkWnd* control, int) override { current = control; }
  void SetCurrentByOrder(int, int) override {}
  IBkWnd* GetCurrent() override { return current; }
  void Prev() override {}
  void Next() override {}
  void SetFocusColor(COLORREF c) override { color = c; }
  COLORREF GetFocusColor() override { return color; }
  IBkWnd* GetDefault() override { return def; }
  IBkWnd* SetDefault(IBkWnd* control) override {
    if (control && control->GetAccept()) {
      def = control;
    } else {
      def = nullptr;
      for (IBkWnd* c : controls)
        if (c->GetAccept()) {
          def = c;
          break;
        }
    }
    return def;
  }
  void Remove(IBkWnd* control) override {
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
    if (current == control) current = nullptr;
    if (def == control) def = nullptr;
  }
  std::vector<IBkWnd*> controls;
  IBkWnd* current = nullptr;
  IBkWnd* def = nullptr;
  COLORREF color = 0xFF0000;
};

class CTestDropTarget : public IBkDropTarget {
 public:
  BOOL Register(HWND) override { return TRUE; }
  HRESULT DoDrag(const BkDragRecord*) override { return E_FAIL; }
  void Arm(int, int) override { armed = true; }
  void Disarm() override {
    armed = false;
    ++disarms;
  }
  void GetDropPoint(POINT* out) override {
    if (out) *out = POINT{0, 0};
  }
  const FORMATETC* GetFormatEtc() override { return nullptr; }
  BkFileList* GetDroppedFiles() override { return nullptr; }
  void GetDragStart(POINT* out) override {
    if (out) *out = POINT{0, 0};
  }
  BkDragRecord* GetDragRecord() override { return &record; }
  void Revoke() override {}
  BkDragRecord record{};
  bool armed = false;
  int disarms = 0;
};

// An owner that keeps every record and answers with a set effect for drag-overs.
class CTestOwner : public INotify {
 public:
  int OnNotify(const BkNotifyRecord* r) override {
    records.push_back(*r);
    if ((r->code == BKN_DRAGOVER || r->code == BKN_DRAGOVER_INTERNAL) && r->data)
      reinterpret_cast<BkDragRecord*>(r->data)->effect = answerEffect;
    return 0;
  }
  std::vector<BkNotifyRecord> records;
  int answerEffect = 1;
};

// A plain control ("ctl") that counts what reaches it and answers as told.
class CTestControl : public CBkWnd {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName(GetClass(), tag); }
  const char* GetClass() override { return "ctl"; }
  int OnMouseMove(UINT f, int x, int y) override {
    ++moves;
    return CBkWnd::OnMouseMove(f, x, y);
  }
  int OnLButtonDown(UINT f, int x, int y) override {
    ++downs;
    CBkWnd::OnLButtonDown(f, x, y);
    return downAnswer;
  }
  int OnLButtonUp(UINT f, int x, int y, int real) override {
    ++ups;
    CBkWnd::OnLButtonUp(f, x, y, real);
    return upAnswer;
  }
  int OnMouseEnter() override {
    ++enters;
    return CBkWnd::OnMouseEnter();
  }
  int OnMouseLeave() override {
    ++leaves;
    return CBkWnd::OnMouseLeave();
  }
  void Reset() override {
    CBkWnd::Reset();
    moves = downs = ups = enters = leaves = 0;
    downAnswer = upAnswer = 0;
  }
  int moves = 0, downs = 0, ups = 0, enters = 0, leaves = 0;
  int downAnswer = 0, upAnswer = 0;
};

// A "text" control: on a background container it takes presses without the capture.
class CTestText : public CTestControl {
 public:
  const char* GetClass() override { return "text"; }
};

class CTestPanel : public CBkPanel {
 public:
  void OnChildCreated(Glint::IXmlElement* element, CBkWnd* control) override;
  std::vector<std::string> seenTags;
  std::vector<CBkWnd*> seenControls;
};

// The skins of a theme's "bkskin.xml" for the drawn test skin (root "skins", children
// "testskin" with name, color and hover): the pool is emptied and refilled, the first skin of a
// name staying. 0 when the file cannot be read or has another root (the pool is left alone).
int LoadTestSkinXml(Glint::IXml* xml, const std::wstring& path);

// Registers the creators of the test classes once per process: "ctl", "text", "pan", "div".
void RegisterTestCreators();

// Parses a layout and loads its root into a new control of the root's tag, as the host does.
// Null when the text is not XML or the root tag is unknown.
CBkWnd* LoadLayout(const char* xml, HWND host = nullptr);

}  // namespace bktest
