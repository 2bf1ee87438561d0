// The document layer's start-up order as the test executable ran it.
#include <gtest/gtest.h>

#include "document/LMDocumentStartup.h"
#include "document/LMGrHandler.h"
#include "foundation/LMFuncs.Hooks.h"
#include "styles/LMStylesStartup.h"

namespace lectara {
namespace {

TEST(LMDocumentStartupTest, GraphicStepsSitWhereTheOrderPutsThem) {
  std::vector<std::string> names;
  for (const TLMStartupStep& s : DocumentStartupSteps()) names.push_back(s.Name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       LMStepThemeLibrary, LMStepClipboardFormats, LMStepGraphicHandler,
                       LMStepFieldItemClasses, LMStepItemClasses, LMStepWindowsVersion,
                       LMStepGraphicHooks, LMStepLabelItemClasses, LMStepFormatCanvasScale,
                       LMStepUniscribe, LMStepGIFImage, LMStepStandardControls}));
}

TEST(LMDocumentStartupTest, HandlerClassesAndHooksAreInPlace) {
  ASSERT_TRUE(LMIsStarted());
  ASSERT_NE(GlobalGraphicHandler, nullptr);
  for (const char* name :
       {"TBitmap", "TIcon", "TMetafile", "TWICImage", "TJPEGImage", "TPngImage", "TGIFImage"})
    EXPECT_NE(GetClass(name, TClassKind::ckGraphic), nullptr) << name;
  ASSERT_NE(CreateGraphicHook, nullptr);
  ASSERT_NE(AfterImportGraphicHook, nullptr);
  std::unique_ptr<TGraphic> g = CreateGraphicHook(TMetafile::StaticClass());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ClassType(), TMetafile::StaticClass());
  AfterImportGraphicHook(*g);
  // Documents name embedded controls by class; nothing of another kind answers for them.
  for (const char* name :
       {"TButton", "TEdit", "TCheckBox", "TListBox", "TComboBox", "TMemo", "TLabel"})
    EXPECT_NE(GetClass(name), nullptr) << name;
  EXPECT_EQ(GetClass("TPanel"), nullptr);
}

TEST(LMDocumentStartupTest, ShutdownFreesTheHandlerAndResetsTheHooks) {
  TLMStartupSequence sequence;
  TLMGraphicHandler* const global = GlobalGraphicHandler;
  // A private sequence of just the document layer's own steps, undone again.
  TLMStartupSteps own;
  for (TLMStartupStep& s : DocumentStartupSteps())
    if (s.Name == LMStepGraphicHandler || s.Name == LMStepGraphicHooks) own.push_back(s);
  sequence.Start(own);
  EXPECT_NE(GlobalGraphicHandler, global);  // made anew
  sequence.Shutdown();
  EXPECT_EQ(GlobalGraphicHandler, nullptr);
  EXPECT_EQ(CreateGraphicHook, nullptr);
  sequence.Start(own);  // the test executable's state again
}

}  // namespace
}  // namespace lectara
