// Creators: creation by exact tag, last-in-first-out reuse, one keeping of a control given back
// twice, and deletion at shut-down of everything made, exactly once, whoever deleted what before.
#include <gtest/gtest.h>

#include <set>

#include "bk/BkPanel.h"
#include "ctl/BkCreator.h"

namespace {

// A control that counts its destructions and has an own field to reset.
class CCountedControl : public CBkWnd {
 public:
  ~CCountedControl() override { ++Destroyed(); }
  BOOL IsClass(const char* tag) override { return IsAttributeName("counted", tag); }
  const char* GetClass() override { return "counted"; }
  void Reset() override {
    CBkWnd::Reset();
    m_own = 0;
  }
  static int& Destroyed() {
    static int count = 0;
    return count;
  }
  int m_own = 0;
};

class COtherControl : public CBkWnd {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("other", tag); }
  const char* GetClass() override { return "other"; }
};

// A creator that counts its deletions.
class CCountedCreator : public CBkCreator<CCountedControl> {
 public:
  CCountedCreator(const char* tag, int* deleted) : CBkCreator(tag), m_deleted(deleted) {}
  ~CCountedCreator() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

// A container whose destructor deletes a child directly, as some composites do.
class CDeletingPanel : public CBkPanel {
 public:
  ~CDeletingPanel() override { delete m_victim; }
  BOOL IsClass(const char* tag) override { return IsAttributeName("deleting", tag); }
  const char* GetClass() override { return "deleting"; }
  CBkWnd* m_victim = nullptr;
};

TEST(Creator, CreatesOnlyForItsExactTag) {
  CBkCreator<CCountedControl> creator("counted");
  struct Case {
    const char* tag;
    bool made;
  } cases[] = {{"counted", true}, {"Counted", false}, {"", false}, {nullptr, false},
               {"counted ", false}, {"count", false}};
  for (const Case& c : cases) {
    CBkWnd* w = creator.Create(c.tag);
    EXPECT_EQ(c.made, w != nullptr) << (c.tag ? c.tag : "(null)");
  }
  EXPECT_STREQ("counted", creator.GetTag());
  EXPECT_EQ(1, creator.DestroyAll());
}

TEST(Creator, ReusesLastInFirstOutWithAFreshState) {
  CBkCreator<CCountedControl> creator("counted");
  auto* a = static_cast<CCountedControl*>(creator.Acquire("counted"));
  auto* b = static_cast<CCountedControl*>(creator.Acquire("counted"));
  ASSERT_TRUE(a && b);
  a->m_own = 5;
  a->SetID(9);
  a->SetAttribute("drag", "1", 1);
  EXPECT_EQ(1, creator.Recycle(a));
  EXPECT_EQ(2, creator.Recycle(b));
  EXPECT_EQ(b, creator.Acquire("counted"));
  CBkWnd* again = creator.Acquire("counted");
  EXPECT_EQ(a, again);
  EXPECT_EQ(0, a->m_own);
  EXPECT_EQ(0, a->GetID());
  EXPECT_EQ(0, a->GetDrag());
  ASSERT_NE(nullptr, a->GetEffects());  // its effect list exists again
  // The free list is empty now: the next one is new.
  CBkWnd* c = creator.Acquire("counted");
  EXPECT_NE(a, c);
  EXPECT_NE(b, c);
  int before = CCountedControl::Destroyed();
  creator.DestroyAll();
  EXPECT_EQ(before + 3, CCountedControl::Destroyed());
}

TEST(Creator, AControlGivenBackTwiceIsKeptOnce) {
  CBkCreator<CCountedControl> creator("counted");
  CBkWnd* a = creator.Acquire("counted");
  EXPECT_EQ(1, creator.Recycle(a));
  EXPECT_EQ(1, creator.Recycle(a));
  EXPECT_EQ(a, creator.Acquire("counted"));
  CBkWnd* second = creator.Acquire("counted");
  EXPECT_NE(a, second);  // never handed to two containers
  creator.DestroyAll();
}

TEST(Creator, RefusesForeignControlsAndAdoptsClones) {
  CBkCreator<CCountedControl> creator("counted");
  COtherControl other;
  EXPECT_EQ(0, creator.Recycle(&other));
  EXPECT_EQ(0, creator.Recycle(nullptr));
  EXPECT_EQ(nullptr, creator.Lists().IsFree(&other) ? &other : nullptr);

  auto* made = static_cast<CCountedControl*>(creator.Acquire("counted"));
  auto* clone = new CCountedControl(*made);
  EXPECT_EQ(1, creator.Recycle(clone));
  EXPECT_EQ(2u, creator.Lists().LiveCount());
  int before = CCountedControl::Destroyed();
  creator.DestroyAll();
  EXPECT_EQ(before + 2, CCountedControl::Destroyed());
}

// A control deleted elsewhere (the host deletes it on request) leaves the creator: shut-down does
// not delete it again, and it is never handed out again.
TEST(Creator, ControlsDeletedElsewhereAreNotFreedTwice) {
  CBkCreator<CCountedControl> creator("counted");
  CBkWnd* a = creator.Acquire("counted");
  CBkWnd* b = creator.Acquire("counted");
  CBkWnd* c = creator.Acquire("counted");
  creator.Recycle(c);
  int before = CCountedControl::Destroyed();
  delete a;  // in use, deleted by its host
  delete c;  // recycled, then deleted
  EXPECT_EQ(before + 2, CCountedControl::Destroyed());
  CBkWnd* next = creator.Acquire("counted");
  EXPECT_NE(nullptr, next);
  EXPECT_EQ(2u, creator.Lists().LiveCount());
  creator.DestroyAll();
  EXPECT_EQ(before + 4, CCountedControl::Destroyed());
  (void)b;
}

TEST(Creator, DestructorsThatDeleteOthersDuringShutdown) {
  CBkCreator<CCountedControl> leaves("counted");
  CBkCreator<CDeletingPanel> panels("deleting");
  auto* panel = static_cast<CDeletingPanel*>(panels.Acquire("deleting"));
  CBkWnd* leaf = leaves.Acquire("counted");
  panel->m_victim = leaf;
  int before = CCountedControl::Destroyed();
  panels.DestroyAll();
  leaves.DestroyAll();
  EXPECT_EQ(before + 1, CCountedControl::Destroyed());
}

// Many controls made and deleted elsewhere: the lists keep only what still exists.
TEST(Creator, ListsForgetDeletedControls) {
  CBkCreator<CCountedControl> creator("counted");
  for (int i = 0; i < 1000; ++i) delete creator.Acquire("counted");
  EXPECT_EQ(0u, creator.Lists().LiveCount());
  CBkWnd* kept = creator.Acquire("counted");
  creator.Recycle(kept);
  EXPECT_EQ(kept, creator.Acquire("counted"));
  creator.DestroyAll();
}

TEST(Registry, RegisterCreatorKeepsTheFirstForATag) {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  pool.Clear();
  EXPECT_EQ(0, RegisterCreator(nullptr));
  auto* first = new CBkCreator<CCountedControl>("counted");
  EXPECT_EQ(1, RegisterCreator(first));
  // A refused creator stays the caller's: usable, and freed by the caller once.
  int deleted = 0;
  auto* refused = new CCountedCreator("counted", &deleted);
  EXPECT_EQ(0, RegisterCreator(refused));
  EXPECT_EQ(0, deleted);
  EXPECT_STREQ("counted", refused->GetTag());
  delete refused;
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(1, RegisterCreatorOf<COtherControl>(pool, "other"));
  EXPECT_EQ(0, RegisterCreatorOf<COtherControl>(pool, "other"));  // freed by the helper

  CBkWnd* w = pool.CreateByTag("counted");
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(1u, first->Lists().LiveCount());
  EXPECT_EQ(nullptr, pool.CreateByTag("Counted"));
  EXPECT_EQ(nullptr, pool.CreateByTag(""));
  EXPECT_EQ(1, pool.Recycle(w));
  EXPECT_EQ(w, pool.CreateByTag("counted"));

  int before = CCountedControl::Destroyed();
  pool.Clear();
  EXPECT_EQ(before + 1, CCountedControl::Destroyed());
  EXPECT_FALSE(pool.HasTag("counted"));
  pool.Clear();  // harmless again
}

}  // namespace
