// Settings and events that a document forwards to its root: a bare document answers the
// defaults (it is its own root and must not call itself), a sub-document reaches the root's
// settings, and the root document answers them from its settings object.
#include <gtest/gtest.h>

#include "document/CLMDataTestHelpers.h"

namespace lectara {
namespace {

using test::TStyledRoot;

// A sub-document whose parent is Parent and whose root is Parent's root.
class TChildData : public TCustomLMData {
 public:
  // Keeps only a reference, so the parent must outlive this document. In the tests below the
  // parent is therefore declared before its child.
  explicit TChildData(TCustomLMData& Parent) : FParent(Parent) {}
  TCustomLMData* GetParentData() override { return &FParent; }
  TCustomLMData* GetAbsoluteParentData() override { return &FParent; }
  // Asks the parent for its root instead of returning the parent, so a chain of any depth ends at
  // the document that answers itself: grandChild asks child, and child asks root.Data.
  TCustomLMData* GetRootData() override { return FParent.GetRootData(); }
  TCustomLMData* GetAbsoluteRootData() override { return FParent.GetAbsoluteRootData(); }

 private:
  TCustomLMData& FParent;
};

// Getters are checked against their defaults, while setters and event calls with no result only
// have to return. In-out arguments start with a recognisable value where the test has to tell an
// untouched argument from an overwritten one.
TEST(CLMDataForwardingTest, ABareDocumentAnswersEveryForwardedQuestionWithItsDefault) {
  TCustomLMData data;
  EXPECT_TRUE(data.GetOptions().Empty());
  // The value set here is not read back; the call only has to come back without forwarding to
  // itself.
  data.SetOptions(LMDefaultOptions);
  EXPECT_TRUE(data.GetLMFOptions().Empty());
  data.SetLMFOptions(LMDefaultLMFOptions);
  EXPECT_TRUE(data.GetRTFOptions().Empty());
  data.SetRTFOptions(LMDefaultRTFOptions);
  EXPECT_TRUE(data.GetLMFWarnings().Empty());
  data.SetLMFWarnings(TLMFWarnings{lmfwConvUnits});
  EXPECT_EQ(data.GetDelimiters(), L"");
  EXPECT_EQ(data.GetLMFTextStylesReadMode(), lmf_sInsertMerge);
  EXPECT_EQ(data.GetLMFParaStylesReadMode(), lmf_sInsertMerge);
  EXPECT_FALSE(data.GetWordWrap());
  EXPECT_EQ(data.GetMaxLength(), 0);
  EXPECT_TRUE(data.GetFlags().Empty());
  EXPECT_EQ(data.GetLMStyle(), nullptr);
  EXPECT_EQ(data.GetParentControl(), nullptr);
  EXPECT_EQ(data.GetRTFReadProperties(), nullptr);
  EXPECT_EQ(data.GetDocParameters(true), nullptr);
  EXPECT_EQ(data.GetNoteText(), L"");
  EXPECT_EQ(data.GetLMPalette(), nullptr);
  EXPECT_EQ(data.GetLMLogPalette(), nullptr);
  EXPECT_EQ(data.GetDoInPaletteMode(), lmpaDoNothing);
  EXPECT_EQ(data.GetThumbnailCache(), nullptr);
  EXPECT_FALSE(data.UseStyleTemplates());
  EXPECT_EQ(data.StyleTemplateInsertMode(), lmstimUseTargetFormatting);
  EXPECT_EQ(data.GetBiDiMode(), lmbdUnspecified);
  EXPECT_FALSE(data.IsAssignedOnProgress());
  data.DoProgress(lmloLMFWrite, lmpstgStarting, 0);
  EXPECT_EQ(data.GetExtraRTFCode(lm_rtfs_Doc, nullptr, 0, 0, false), "");
  EXPECT_EQ(data.GetExtraDocXCode(lm_docxs_SectProps, nullptr, 0, 0), "");
  EXPECT_EQ(data.GetExtraHTMLCode(lm_thms_Head, true), L"");
  EXPECT_EQ(data.GetParaHTMLCode(&data, 0, true, true), L"");

  // Starts at 4 rather than 0, so that a ReadHyperlink that resets the style number would be
  // noticed.
  int32_t styleNo = 4;
  TLMTag tag = L"t";
  TLMRawByteString name = "n";
  data.ReadHyperlink(L"a.htm", L"", lmlfRTF, styleNo, tag, name);
  EXPECT_EQ(styleNo, 4);
  // Preset for the same reason: the target must come back as "x", which an empty start could not
  // show.
  std::wstring target = L"x", extras;
  data.WriteHyperlink(0, &data, 0, lmsfHTML, target, extras);
  EXPECT_EQ(target, L"x");
  TLMRawByteString text;
  EXPECT_FALSE(data.SaveItemToFile(L"", &data, 0, lmsfText, false, text));
  bool invalid = false;
  EXPECT_EQ(data.ImportPicture(L"a.png", 0, 0, invalid), nullptr);
  data.ItemAction(lmiaInserting, nullptr, text, &data);
  EXPECT_EQ(data.GetItemHint(&data, -1, L"upper"), L"");
  EXPECT_EQ(data.LMFPictureNeeded(L"p", nullptr, 0, 0, true), nullptr);
  EXPECT_EQ(data.LMFControlNeeded(L"c", L""), nullptr);
  EXPECT_EQ(data.LMFImageListNeeded(L""), nullptr);
  EXPECT_EQ(data.SaveComponentToFile(L"", nullptr, lmsfHTML), L"");
  EXPECT_EQ(data.GetMagnaraInterface(), nullptr);
  EXPECT_EQ(data.GetSeqList(true), nullptr);
  EXPECT_EQ(data.GetMarkers(true), nullptr);
  EXPECT_EQ(data.GetPrintFieldList(true), nullptr);
  EXPECT_EQ(data.GetDocProperties(), nullptr);
  EXPECT_EQ(data.GetExtraDocuments(), nullptr);
  std::wstring location;
  // Starts false, so the true seen after SaveImage2 must have been written by that call: nobody
  // handled the picture and the default saving is still to be done.
  bool doDefault = false;
  data.SaveImage2(&data, 0, nullptr, lmsfHTML, L"", L"", styleNo, location, doDefault);
  EXPECT_TRUE(doDefault);
  data.HTMLSaveImage(&data, 0, L"", clNone, location, doDefault);
  data.DoStyleTemplatesChange();
  data.AfterAddStyle(nullptr);
  data.DoBeforeSaving();
  // With no root settings to hold a read state, the base call leaves the pointers null. A caller
  // has to expect that before it dereferences them.
  PLMIntegerList text1 = nullptr, para = nullptr, list = nullptr;
  PLMStyleUnits units = nullptr;
  data.InitStyleMappings(text1, para, list, units);
  EXPECT_EQ(text1, nullptr);
  EXPECT_EQ(units, nullptr);
}

TEST(CLMDataForwardingTest, TheBaseAnswersOfTheDocumentTree) {
  TCustomLMData data;
  EXPECT_EQ(data.GetRootData(), &data);
  EXPECT_EQ(data.GetAbsoluteRootData(), &data);
  EXPECT_EQ(data.GetLMData(), &data);
  EXPECT_EQ(data.GetSourceLMData(), &data);
  EXPECT_EQ(data.Edit(), &data);
  EXPECT_EQ(data.GetParentData(), nullptr);
  EXPECT_EQ(data.GetChosenLMData(), nullptr);
  // Both arguments start with values that are wrong for a document without a parent, so -1 and
  // nullptr afterwards prove that GetParentInfo wrote them.
  int32_t parentItemNo = 5;
  // Any non-null address would do here. The pointer is only compared, and nothing in the test
  // reads through it.
  TLMStoreSubLMData* location = reinterpret_cast<TLMStoreSubLMData*>(&data);
  data.GetParentInfo(parentItemNo, location);
  EXPECT_EQ(parentItemNo, -1);
  EXPECT_EQ(location, nullptr);
  EXPECT_TRUE(data.SupportsPageBreaks());
  EXPECT_FALSE(data.KeepTogether());
  EXPECT_FALSE(data.CanLoadLayout());
  EXPECT_EQ(data.GetColor(), clNone);
  EXPECT_EQ(data.GetRotation(), lmrotNone);
  EXPECT_EQ(data.GetCurParaStyleNo(), 0);
  EXPECT_EQ(data.GetURL(3), L"");
  // Preset to the opposite of the expected results: InsertFirstLMFItem must turn true into false
  // and 9 into -1.
  bool fullReformat = true;
  int32_t index = 0, newListNo = 9;
  // Gives the insertion something to go in front of: "a" is inserted at index 0, which makes two
  // items with "a" first.
  data.AddNL(L"b", 0, 0);
  TLMRawByteString s = "a";
  // Released from its unique owner because the document keeps the item itself, as the pointer
  // comparison with GetItem(0) shows. Deleting it here as well would free it twice.
  TCustomLMItemInfo* item = GetDefaultTextItemClass()->Create(&data).release();
  EXPECT_TRUE(data.InsertFirstLMFItem(index, s, item, false, fullReformat, newListNo));
  EXPECT_FALSE(fullReformat);
  EXPECT_EQ(newListNo, -1);
  ASSERT_EQ(data.GetItemCount(), 2);
  EXPECT_EQ(data.GetItem(0), item);
  EXPECT_EQ(data.GetItemTextR(0), "a");
}

// Two levels of sub-documents are used, so an answer that went only one step up to the direct
// parent would not reach the settings.
TEST(CLMDataForwardingTest, ASubDocumentReachesTheSettingsAndEventsOfItsRoot) {
  TStyledRoot root;
  // A reference to the very object the root answers from: a change made through it is seen by
  // grandChild at once, and a value set through grandChild can be read here.
  TLMRootSettings& settings = root.Data.Settings();
  TChildData child(root.Data);
  // The cast selects the constructor that takes a parent. Passing child as it is would select the
  // copy constructor instead, which could at best give a second child of root.Data and not a third
  // level.
  TChildData grandChild(static_cast<TCustomLMData&>(child));

  // Written as raw bits, so a moved option bit fails here even if the named constants move along
  // with it. 0x18083 is bits 0, 1, 7, 15 and 16; the 30 below is bits 1 to 4.
  EXPECT_EQ(grandChild.GetLMFOptions().Bits(), 0x18083u);
  EXPECT_EQ(grandChild.GetOptions(), LMDefaultOptions);
  EXPECT_EQ(grandChild.GetRTFOptions().Bits(), 30u);
  EXPECT_EQ(grandChild.GetLMFTextStylesReadMode(), lmf_sInsertMerge);
  EXPECT_EQ(grandChild.GetDelimiters().size(), 31u);
  EXPECT_EQ(grandChild.GetLMStyle(), root.Style.get());
  // Flags are not forwarded: the root carries lmflRoot while its child still answers with its own
  // empty set.
  EXPECT_TRUE(root.Data.GetFlags().Contains(lmflRoot));
  EXPECT_TRUE(child.GetFlags().Empty());

  // Setters travel the same way as getters, so the values land in the root's settings object, two
  // levels up.
  grandChild.SetLMFWarnings(TLMFWarnings{lmfwUnknownPicFmt});
  grandChild.SetOptions(TLMOptions{lmoShowItemHints});
  EXPECT_EQ(settings.LMFWarnings, TLMFWarnings{lmfwUnknownPicFmt});
  EXPECT_EQ(settings.Options, TLMOptions{lmoShowItemHints});

  std::vector<int> reports;
  EXPECT_FALSE(grandChild.IsAssignedOnProgress());
  // IsAssignedOnProgress follows this handler: it is false for grandChild before the assignment
  // and true after it, although the handler is set on the root only.
  settings.OnProgress = [&](TLMLongOperation, TLMProgressStage, uint8_t percent) {
    reports.push_back(percent);
  };
  EXPECT_TRUE(grandChild.IsAssignedOnProgress());
  grandChild.DoProgress(lmloTextWrite, lmpstgRunning, 42);
  EXPECT_EQ(reports, std::vector<int>({42}));

  TCustomLMData* heardData = nullptr;
  // The root fires the event, but lmData must still be the document the caller passed. The text
  // comes by reference, so the handler's change reaches the caller.
  settings.OnItemAction = [&](TLMItemAction, TCustomLMItemInfo*, TLMRawByteString& text,
                              TCustomLMData* lmData) {
    heardData = lmData;
    text = "changed";
  };
  TLMRawByteString text = "x";
  grandChild.ItemAction(lmiaInserting, nullptr, text, &grandChild);
  EXPECT_EQ(heardData, &grandChild);
  EXPECT_EQ(text, "changed");

  settings.OnSaveHTMLExtra = [](TLMHTMLSaveArea, bool, std::wstring& code) { code = L"<meta>"; };
  EXPECT_EQ(grandChild.GetExtraHTMLCode(lm_thms_Head, false), L"<meta>");
  // Appends instead of assigning, which shows that the handler receives the hint passed in: "up"
  // becomes "up!".
  settings.OnItemHint = [](TCustomLMData*, int32_t, std::wstring& hint) { hint += L"!"; };
  EXPECT_EQ(grandChild.GetItemHint(&grandChild, -1, L"up"), L"up!");
  settings.OnSaveParaToHTML = [](TCustomLMData*, int32_t, bool start, bool, std::wstring& code) {
    code = start ? L"\u00E9" : L"";
  };
  // The handler returns wide text and the caller gets bytes, encoded according to the save
  // options. U+00E9 becomes the two bytes C3 A9 with lmsoUTF8 and the single byte E9 without it.
  EXPECT_EQ(grandChild.GetParaHTMLCode2(&grandChild, 0, true, true, TLMSaveOptions{lmsoUTF8},
                                        root.Style.get()),
            "\xC3\xA9");
  EXPECT_EQ(grandChild.GetParaHTMLCode2(&grandChild, 0, true, true, {}, root.Style.get()), "\xE9");

  // The RTF reader settings the root was given, or none.
  EXPECT_EQ(grandChild.GetRTFReadProperties(), nullptr);
  TLMRTFReaderProperties rtf;
  // The settings hold the address of the reader and not a copy, so the same pointer must come
  // back.
  settings.RTFReadProperties = &rtf;
  EXPECT_EQ(grandChild.GetRTFReadProperties(), &rtf);
  EXPECT_EQ(rtf.ReadFromFile(L"none.rtf", &child, false), rtf_ec_Assertion);

  // A page being saved is a state of the absolute root.
  EXPECT_EQ(grandChild.GetLMFSaveScope(false), lmfss_Full);
  // Set on the root alone, yet it changes the answer of grandChild from lmfss_Full to
  // lmfss_FullInPage.
  root.Data.State.Include(lmstSavingPage);
  EXPECT_EQ(grandChild.GetLMFSaveScope(false), lmfss_FullInPage);
  root.Data.State.Exclude(lmstSavingPage);

  // The read state of an LMF read is made once by the root and shared by its sub-documents.
  PLMIntegerList text1 = nullptr, para = nullptr, list = nullptr;
  PLMStyleUnits units = nullptr;
  // Called on the deepest document first, so the read state has to be made in the root's settings.
  // The pointers returned lead to slots in that state: the list assigned below is stored through
  // text1, not in a local variable.
  grandChild.InitStyleMappings(text1, para, list, units);
  ASSERT_NE(text1, nullptr);
  *text1 = std::make_unique<TLMIntegerList>();
  *units = lmstuTwips;
  PLMIntegerList again = nullptr, para2 = nullptr, list2 = nullptr;
  PLMStyleUnits units2 = nullptr;
  // A second call must find the existing state and not make a new one: the slot address is equal,
  // and the units still read lmstuTwips.
  root.Data.InitStyleMappings(again, para2, list2, units2);
  EXPECT_EQ(again, text1);
  EXPECT_EQ(*units2, lmstuTwips);
  child.DoneStyleMappings(true);  // sub-documents never end the read
  EXPECT_NE(settings.ReadData, nullptr);
  // The same call that did nothing on the child ends the read here and leaves ReadData null.
  root.Data.DoneStyleMappings(true);
  EXPECT_EQ(settings.ReadData, nullptr);
}

TEST(CLMDataForwardingTest, TheRootAnswersItsDocumentPropertiesOnlyAsTheRoot) {
  TLMRootLMData root;
  EXPECT_EQ(root.GetDocProperties(), &root.Settings().DocProperties);
  EXPECT_EQ(root.GetExtraDocuments(), &root.Settings().ExtraDocuments);
  // Takes lmflRoot away while the settings object stays in place, so the null answer below depends
  // on the flag alone.
  root.SetFlags({});
  EXPECT_EQ(root.GetDocProperties(), nullptr);

  // Without lmflRoot, item actions go the base way: to the absolute root, here itself.
  int heard = 0;
  root.Settings().OnItemAction = [&](TLMItemAction, TCustomLMItemInfo*, TLMRawByteString&,
                                     TCustomLMData*) { ++heard; };
  TLMRawByteString text;
  root.ItemAction(lmiaInserted, nullptr, text, &root);
  EXPECT_EQ(heard, 0);
  // Only the flag changes between the two calls. With the same handler and arguments, the count
  // goes from 0 to 1.
  root.SetFlags(TLMFlags{lmflRoot});
  root.ItemAction(lmiaInserted, nullptr, text, &root);
  EXPECT_EQ(heard, 1);
}

// The defaults are spelled out member by member, so adding an option to a default set, dropping
// one or moving its bit has to be matched here.
TEST(CLMDataForwardingTest, SettingSetsHoldTheirValuesAtTheirBits) {
  EXPECT_EQ(TLMFOptions({lmfoSavePicturesBody, lmfoSaveControlsBody, lmfoSaveBinary,
                         lmfoSaveDocProperties, lmfoLoadDocProperties}),
            LMDefaultLMFOptions);
  // Six options give six bits: 0x446C is bits 2, 3, 5, 6, 10 and 14.
  EXPECT_EQ(
      TLMFOptions({lmfoIgnoreUnknownPicFmt, lmfoIgnoreUnknownCtrls, lmfoConvUnknownStylesToZero,
                   lmfoConvLargeImageIdxToZero, lmfoLoadBack, lmfoLoadLayout})
          .Bits(),
      0x446Cu);
  EXPECT_EQ(
      TLMFlags({lmflUseJumps, lmflTrim, lmflRoot, lmflCanUseCustomPPI, lmflCanProcessGetText}),
      LMDefaultFlags);
  EXPECT_EQ(TLMRTFOptions(
                {lmrtfDuplicateUnicode, lmrtfSaveEMFAsWMF, lmrtfSaveJpegAsJpeg, lmrtfSavePngAsPng}),
            LMDefaultRTFOptions);
  EXPECT_EQ(
      TLMOptions({lmoAllowSelection, lmoScrollToEnd, lmoShowPageBreaks, lmoAutoCopyUnicodeText,
                  lmoAutoCopyLMF, lmoAutoCopyImage, lmoAutoCopyRTF, lmoFormatInvalidate,
                  lmoDblClickSelectsWord, lmoRClickDeselects, lmoShowGridLines, lmoFastFormatting}),
      LMDefaultOptions);
  // The numbers themselves are pinned, because an enumerator inserted earlier in the list would
  // shift those that have no explicit value.
  EXPECT_EQ(static_cast<int>(lmfss_FullInPage), 4);
  EXPECT_EQ(static_cast<int>(lmf_sInsertMerge), 2);
}

}  // namespace
}  // namespace lectara
