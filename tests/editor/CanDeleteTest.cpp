// Whether a selection may be deleted: each refusal alone, against selections just beside it
// that are allowed.
#include <gtest/gtest.h>

#include <string>

#include "EditScript.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara::edittest {
namespace {

// Text style 3 may not be deleted whole, 4 may not change; paragraph style 3 is read-only.
// Items: 0 "alpha" | 1 "beta"(3) | 2 "gamma"; 3 "delta"(4); 4 "ro text" (read-only);
// 5 "plain"; 6 "kept" with a persistent checkpoint | 7 "end".
struct TDoc {
  TDoc() {
    F.ProtectStyles(TLMProtectOptions{lmprDeleteProtect});
    TLMEditLMData& d = F.Data();
    d.AddNL(L"alpha", 0, 0);
    d.AddNL(L"beta", 3, -1);
    d.AddNL(L"gamma", 0, -1);
    d.AddNL(L"delta", 4, 0);
    d.AddNL(L"ro text", 0, 3);
    d.AddNL(L"plain", 0, 0);
    d.AddNamedCheckpointExTag(L"kept", false, L"");
    d.AddNL(L"kept", 0, 0);
    d.AddNL(L"end", 0, -1);
    d.GetItem(6)->GetCheckpoint()->Persistent = true;
    F.Format();
  }
  bool CanDelete(int32_t s, int32_t so, int32_t e, int32_t eo) {
    F.Data().SetSelectionBounds(s, so, e, eo);
    // The caret went to the selection's end and took its paragraph's style as the current
    // one; each refusal is tested alone, the current style's own in a test of its own.
    F.Data().SetCurParaStyleNo(0);
    return F.Data().CanDelete();
  }
  TEditFixture F;
};

TEST(CanDelete, EachRefusalAlone) {
  const struct {
    const char* Name;
    int32_t S, SO, E, EO;
    bool Expected;
  } cases[] = {
      {"plain text", 0, 1, 0, 3, true},
      {"a delete-protected middle item", 0, 2, 2, 2, false},
      {"a delete-protected item in part", 1, 2, 1, 3, true},
      {"a delete-protected item whole", 1, 1, 1, 5, false},
      {"a delete-protected item ending the selection untouched", 0, 2, 1, 1, true},
      {"a modify-protected partial end", 2, 2, 3, 3, false},
      {"a modify-protected partial start", 3, 2, 5, 3, false},
      {"a modify-protected item whole", 2, 2, 3, 6, true},
      {"a read-only paragraph in part", 4, 2, 4, 4, false},
      {"a read-only paragraph entered from before", 3, 6, 4, 3, false},
      {"a read-only paragraph left to after", 4, 3, 5, 3, false},
      {"a read-only paragraph whole", 4, 1, 4, 8, true},
      {"merging a paragraph with a persistent checkpoint", 5, 2, 6, 2, false},
      {"up to the end of the paragraph before it", 5, 2, 5, 6, true},
      {"inside the paragraph with the checkpoint", 6, 1, 7, 2, true},
  };
  for (const auto& c : cases) {
    TDoc t;
    EXPECT_EQ(t.CanDelete(c.S, c.SO, c.E, c.EO), c.Expected) << c.Name;
  }
}

TEST(CanDelete, ACurrentReadOnlyParagraphStyleRefuses) {
  TDoc t;
  // The current styles follow the caret: the selection first, then the style to test.
  t.F.Data().SetSelectionBounds(0, 1, 0, 3);
  t.F.Data().SetCurParaStyleNo(3);
  EXPECT_FALSE(t.F.Data().CanDelete());
  t.F.Data().SetCurParaStyleNo(0);
  EXPECT_TRUE(t.F.Data().CanDelete());
}

TEST(CanDelete, TheDeletingEventHasTheLastWord) {
  TDoc t;
  int asked = 0;
  t.F.Editor->OnDeleting = [&](TObject* Sender, bool& allow) {
    EXPECT_EQ(Sender, t.F.Editor.get());
    ++asked;
    allow = false;
  };
  EXPECT_FALSE(t.CanDelete(0, 1, 0, 3));
  EXPECT_EQ(asked, 1);
  // Not asked when protection already refuses.
  EXPECT_FALSE(t.CanDelete(1, 1, 1, 5));
  EXPECT_EQ(asked, 1);
}

TEST(CanDelete, NothingSelectedMayAlwaysBeDeleted) {
  TDoc t;
  t.F.Data().SetSelectionBounds(4, 3, 4, 3);
  EXPECT_TRUE(t.F.Data().CanDelete());
}

}  // namespace
}  // namespace lectara::edittest

namespace lectara::edittest {
namespace {

// Paragraph "p0" | "p1" | "p2"; paragraph "q0" | "q1"; one persistent checkpoint on Source.
struct TCheckpoints {
  explicit TCheckpoints(int32_t Source, int32_t Other = -1) {
    TLMEditLMData& d = F.Data();
    for (const wchar_t* w : {L"p0", L"p1", L"p2"}) d.AddNL(w, 0, w[1] == L'0' ? 0 : -1);
    d.AddNL(L"q0", 0, 0);
    d.AddNL(L"q1", 0, -1);
    for (int32_t i : {Source, Other}) {
      if (i < 0) continue;
      d.SetCheckpointInfo(i, L"", L"cp" + std::to_wstring(i), false);
      d.GetItem(i)->GetCheckpoint()->Persistent = true;
    }
    F.Format();
  }
  TEditFixture F;
};

TEST(PersistentCheckpoints, MoveToTheNextItemOfTheParagraphElseThePrevious) {
  const struct {
    int32_t Source, Other;
    bool Backward, Ok;
    int32_t Target;  // where the source's checkpoint is afterwards (-1: stays)
  } cases[] = {
      {1, -1, false, true, 2},   // next item of the paragraph
      {1, -1, true, true, 0},    // asked backward
      {2, -1, false, true, 1},   // the next starts a paragraph
      {4, -1, false, true, 3},   // the last item: the previous one
      {1, 2, false, true, 0},    // the next has one already
      {0, -1, false, true, 1},   // a paragraph start forward
      {0, -1, true, false, -1},  // nor backward from a paragraph start
      {3, 4, false, false, -1},  // next taken, and it starts its paragraph
  };
  for (const auto& c : cases) {
    TCheckpoints t(c.Source, c.Other);
    TLMEditLMData& d = t.F.Data();
    d.BeginUndoSequence(lmutModifyItem, true);
    EXPECT_EQ(d.MovePersistentCheckpoint(c.Source, c.Backward), c.Ok) << c.Source;
    const int32_t at = c.Target < 0 ? c.Source : c.Target;
    const TLMCPInfo* cp = d.GetItem(at)->GetCheckpoint();
    ASSERT_NE(cp, nullptr) << c.Source << " -> " << at;
    EXPECT_EQ(cp->Name, L"cp" + std::to_wstring(c.Source)) << c.Source << " -> " << at;
    EXPECT_TRUE(cp->Persistent) << c.Source;
  }
  TCheckpoints none(-1);
  EXPECT_TRUE(none.F.Data().MovePersistentCheckpoint(1, false));
}

}  // namespace
}  // namespace lectara::edittest
