// The scroller's drop-target hooks: a scroller accepts nothing, and the interface object
// hands every call to its owner's hook with the arguments unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/LMScroll.h"

using namespace lectara;

namespace {

// Writes one short entry per hook call, with the argument that matters where there is one, and
// answers differently from the plain scroller, so a forwarded call can be told from a default
// answer.
class TDropScroller : public TLMScroller {
 public:
  using TLMScroller::TLMScroller;
  std::vector<std::string> Calls;
  bool OleDragAccept(int32_t X, int32_t Y) override {
    Calls.push_back("accept " + std::to_string(X) + "," + std::to_string(Y));
    return true;
  }
  void OleDragEnter(IDataObject*, int32_t KeyState, TPoint Pt, int32_t PossibleEffects,
                    int32_t& Effect) override {
    Calls.push_back("enter " + std::to_string(KeyState) + " " + std::to_string(Pt.X));
    // Keeps only the lowest bit of what is offered: 3 gives 1. The drag-over hook sets 2, so each
    // result can be traced to its own call.
    Effect = PossibleEffects & 1;
  }
  void OleDragLeave() override { Calls.push_back("leave"); }
  bool OleDragOverCaret(int32_t, int32_t) override {
    Calls.push_back("caret");
    return true;
  }
  void OleDragOver(int32_t, TPoint Pt, int32_t, int32_t& Effect) override {
    Calls.push_back("over " + std::to_string(Pt.Y));
    Effect = 2;
  }
  void OleReleaseDropTarget() override { Calls.push_back("release"); }
  int32_t OleDrop(IDataObject*, bool Move, int32_t, TPoint, int32_t) override {
    Calls.push_back(Move ? "drop move" : "drop copy");
    return Move ? 2 : 1;
  }
  bool OleCanAcceptFormat(uint16_t Format) override {
    Calls.push_back("format " + std::to_string(Format));
    return Format == CF_UNICODETEXT;
  }
};

}  // namespace

TEST(ScrollerOle, AScrollerAcceptsNothing) {
  TLMScroller s(nullptr);
  // A value neither hook would plausibly write: both get it by reference and have to leave it
  // alone.
  int32_t effect = 7;
  EXPECT_FALSE(s.OleDragAccept(1, 1));
  EXPECT_FALSE(s.OleDragOverCaret(1, 1));
  EXPECT_FALSE(s.OleCanAcceptFormat(CF_TEXT));
  EXPECT_EQ(s.OleDrop(nullptr, true, 0, TPoint{}, 3), 0);
  s.OleDragEnter(nullptr, 0, TPoint{}, 3, effect);
  s.OleDragOver(0, TPoint{}, 3, effect);
  EXPECT_EQ(effect, 7);
}

TEST(ScrollerOle, TheInterfaceObjectForwardsToItsOwner) {
  TDropScroller s(nullptr);
  int32_t effect = 0;
  {
    TLMScrollerInternalIfcObject ifc(&s);
    // S_FALSE is a success code too: OLE answers it when the thread had already been initialised.
    EXPECT_TRUE(ifc.InitRes == S_OK || ifc.InitRes == S_FALSE);
    ifc.OleDragEnter(nullptr, 4, TPoint{10, 20}, 3, effect);
    EXPECT_EQ(effect, 1);
    EXPECT_TRUE(ifc.OleDragAccept(10, 20));
    EXPECT_TRUE(ifc.OleDragOverCaret(11, 21));
    ifc.OleDragOver(0, TPoint{11, 21}, 3, effect);
    EXPECT_EQ(effect, 2);
    EXPECT_TRUE(ifc.OleCanAcceptFormat(CF_UNICODETEXT));
    EXPECT_EQ(ifc.OleDrop(nullptr, true, 0, TPoint{}, 3), 2);
    ifc.OleDragLeave();
    ifc.OleReleaseDropTarget();
  }
  // The interface object is destroyed before this comparison, so a further call made by its
  // destructor would show. The numbers come from different arguments: 10 is the X of the enter, 21
  // the Y of the move, 13 the value of CF_UNICODETEXT.
  const std::vector<std::string> expected{"enter 4 10", "accept 10,20", "caret", "over 21",
                                          "format 13",  "drop move",    "leave", "release"};
  EXPECT_EQ(s.Calls, expected);
}
