// Paragraph styles: indents, spacing, alignment, line spacing, border, background, tab
// Declared after the style sheet's base declarations, which include this header at their end:
// the guard below comes after that include, so any include order works.
#include "styles/LMStyle.h"

#ifndef LECTARA_STYLES_LMSTYLE_PARASTYLES_H
#define LECTARA_STYLES_LMSTYLE_PARASTYLES_H
// stops, options and outline level; their collection with its fallback style and searches.

#include <cstdint>
#include <memory>

#include "foundation/LMClasses.h"
#include "foundation/LMTypes.ParaInfoProperty.h"
#include "styles/LMStyle.Borders.h"
#include "styles/LMStyle.Tabs.h"

namespace lectara {

LECTARA_ENUM_NAMES(TLMParaInfoProperty, "lmpiFirstIndent", "lmpiLeftIndent", "lmpiRightIndent",
                   "lmpiSpaceBefore", "lmpiSpaceAfter", "lmpiAlignment", "lmpiLastLineAlignment",
                   "lmpiNextParaNo", "lmpiDefStyleNo", "lmpiLineSpacing", "lmpiLineSpacingType",
                   "lmpiBackground_Color", "lmpiBackground_BO_Left", "lmpiBackground_BO_Top",
                   "lmpiBackground_BO_Right", "lmpiBackground_BO_Bottom", "lmpiBorder_Color",
                   "lmpiBorder_Style", "lmpiBorder_Width", "lmpiBorder_InternalWidth",
                   "lmpiBorder_BO_Left", "lmpiBorder_BO_Top", "lmpiBorder_BO_Right",
                   "lmpiBorder_BO_Bottom", "lmpiBorder_Vis_Left", "lmpiBorder_Vis_Top",
                   "lmpiBorder_Vis_Right", "lmpiBorder_Vis_Bottom", "lmpiNoWrap", "lmpiReadOnly",
                   "lmpiStyleProtect", "lmpiDoNotWantReturns", "lmpiKeepLinesTogether",
                   "lmpiKeepWithNext", "lmpiTabs", "lmpiBiDiMode", "lmpiOutlineLevel", "lmpiCustom",
                   "lmpiCustom2", "lmpiCustom3", "lmpiCustom4", "lmpiCustom5")

enum TLMAlignment : uint8_t { lmaLeft, lmaRight, lmaCenter, lmaJustify, lmaDistribute };
LECTARA_ENUM_NAMES(TLMAlignment, "lmaLeft", "lmaRight", "lmaCenter", "lmaJustify", "lmaDistribute")

// Alignment of the last line of justified and distributed paragraphs.
enum TLMLastLineAlignment : uint8_t {
  lmllaDefault,
  lmllaLeft,
  lmllaRight,
  lmllaCenter,
  lmllaJustify
};
LECTARA_ENUM_NAMES(TLMLastLineAlignment, "lmllaDefault", "lmllaLeft", "lmllaRight", "lmllaCenter",
                   "lmllaJustify")

enum TLMLineSpacingType : uint8_t {
  lmlsPercent,
  lmlsSpaceBetween,
  lmlsLineHeightAtLeast,
  lmlsLineHeightExact
};
LECTARA_ENUM_NAMES(TLMLineSpacingType, "lmlsPercent", "lmlsSpaceBetween", "lmlsLineHeightAtLeast",
                   "lmlsLineHeightExact")
// A percentage for lmlsPercent, else a TLMStyleLength.
using TLMLineSpacingValue = int32_t;

// Stored as one byte, bit n = value n.
enum TLMParaOption : uint8_t {
  lmpaoNoWrap,
  lmpaoReadOnly,
  lmpaoStyleProtect,
  lmpaoDoNotWantReturns,
  lmpaoKeepLinesTogether,
  lmpaoKeepWithNext,
  lmpaoWidowOrphanControl
};
LECTARA_ENUM_NAMES(TLMParaOption, "lmpaoNoWrap", "lmpaoReadOnly", "lmpaoStyleProtect",
                   "lmpaoDoNotWantReturns", "lmpaoKeepLinesTogether", "lmpaoKeepWithNext",
                   "lmpaoWidowOrphanControl")
using TLMParaOptions = TSet<TLMParaOption>;

// The paragraph properties of a paragraph style (also of a style template's paragraph
// part). Lengths are in the style sheet's units.
class TCustomLMParaInfo : public TCustomFontOrParaLMInfo {
  LECTARA_CLASS(TCustomLMParaInfo)
 public:
  explicit TCustomLMParaInfo(TCollection* collection);
  ~TCustomLMParaInfo() override;

  void Assign(const TPersistent* source) override;
  // Name, Standard and the template link stay.
  void Reset() override;
  void ResetMainProperties();
  void ResetBorderAndBackProperties();
  // Copies the properties of Props; the references (next paragraph style, default text
  // style) belong to TParaInfo and are not copied here.
  void AssignSelectedProperties(const TCustomLMParaInfo& source, TLMParaInfoProperties props);
  // 0 < OutlineLevel <= MaxLevel.
  bool IsHeading(int32_t maxLevel) const { return FOutlineLevel > 0 && FOutlineLevel <= maxLevel; }

  // True when every property not in IgnoreList is equal. The option lmpaoWidowOrphanControl
  // has no property of its own and is not compared here.
  virtual bool IsEqual(const TCustomLMParaInfo& value, TLMParaInfoProperties ignoreList) const;
  // Every formatting property equal, the option set compared whole.
  bool IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                     bool ignoreID) const override;
  int32_t SimilarityValue(const TCustomLMInfo& value) const override;
  bool IsEqualStyle(const TCustomLMInfo& value) const override;
  // The properties of PossibleProps that differ between this style and Source.
  virtual TLMParaInfoProperties CalculateModifiedProperties(
      const TCustomLMParaInfo& source, TLMParaInfoProperties possibleProps) const;
  // The properties of PossibleProps that differ from the initial values.
  virtual TLMParaInfoProperties CalculateModifiedProperties2(
      TLMParaInfoProperties possibleProps) const;
  void ConvertToDifferentUnits(TLMStyleUnits newUnits) override;

  // ---- Output ----
  // The CSS declarations (" name: value;", CR LF after each when Multiline); with BaseStyle
  // only those that differ from it. IgnoreLeftAlignment leaves out a left alignment that
  // no base asks to override; IgnoreLeftIndents leaves out the first and left indents.
  virtual void SaveCSSToStream(TStream& stream, const TCustomLMParaInfo* baseStyle, bool multiline,
                               bool ignoreLeftAlignment, bool ignoreLeftIndents) const;
  // The paragraph formatting control words, without a group and without "\pard"; lengths in
  // twips, colours as indexes of RTFTables. Tab stops at or before MinAllowedTabPos (the
  // sheet's units) are left out. A non-empty FILIText (a list level's indents) replaces
  // the first and left indents.
  virtual void SaveRTFToStream(TStream& stream, TCustomLMRTFTables& rtfTables,
                               TLMStyleLength minAllowedTabPos, const TLMAnsiString& fiLiText,
                               const TLMStyle& lmStyle) const;
  // The paragraph-property elements of Properties, without the enclosing element. Tab
  // stops at or before MinAllowedTabPos are written as clearing tabs; with ParentTabs (the
  // stops the style inherits) so is every inherited stop that the style does not have.
  virtual TLMAnsiString GetOOXMLStr(const TLMStyle& lmStyle, TLMStyleLength minAllowedTabPos,
                                    const TLMTabInfos* parentTabs,
                                    TLMParaInfoProperties properties) const;

  // First-line indent relative to LeftIndent; negative makes a hanging indent.
  TLMStyleLength GetFirstIndent() const { return FFirstIndent; }
  void SetFirstIndent(TLMStyleLength v) { FFirstIndent = v; }
  TLMStyleLength GetLeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(TLMStyleLength v) { FLeftIndent = v; }
  TLMStyleLength GetRightIndent() const { return FRightIndent; }
  void SetRightIndent(TLMStyleLength v) { FRightIndent = v; }
  // Negative spacing is stored as 0.
  TLMStyleLength GetSpaceBefore() const { return FSpaceBefore; }
  void SetSpaceBefore(TLMStyleLength v) { FSpaceBefore = v < 0 ? 0 : v; }
  TLMStyleLength GetSpaceAfter() const { return FSpaceAfter; }
  void SetSpaceAfter(TLMStyleLength v) { FSpaceAfter = v < 0 ? 0 : v; }
  TLMAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TLMAlignment v) { FAlignment = v; }
  TLMLastLineAlignment GetLastLineAlignment() const { return FLastLineAlignment; }
  void SetLastLineAlignment(TLMLastLineAlignment v) { FLastLineAlignment = v; }
  TLMBorder& GetBorder() const { return *FBorder; }
  void SetBorder(const TLMBorder& value) { FBorder->Assign(&value); }
  TLMBackgroundRect& GetBackground() const { return *FBackground; }
  void SetBackground(const TLMBackgroundRect& value) { FBackground->Assign(&value); }
  TLMLineSpacingValue GetLineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(TLMLineSpacingValue v) { FLineSpacing = v; }
  TLMLineSpacingType GetLineSpacingType() const { return FLineSpacingType; }
  void SetLineSpacingType(TLMLineSpacingType v) { FLineSpacingType = v; }
  TLMParaOptions GetOptions() const { return FOptions; }
  void SetOptions(TLMParaOptions v) { FOptions = v; }
  TLMBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TLMBiDiMode v) { FBiDiMode = v; }
  // 1 to 9 make a heading.
  int32_t GetOutlineLevel() const { return FOutlineLevel; }
  void SetOutlineLevel(int32_t v) { FOutlineLevel = v; }
  TLMTabInfos& GetTabs() const { return *FTabs; }
  void SetTabs(const TLMTabInfos& value) { FTabs->Assign(&value); }

 private:
  TLMStyleLength FFirstIndent = 0;
  TLMStyleLength FLeftIndent = 0;
  TLMStyleLength FRightIndent = 0;
  TLMStyleLength FSpaceBefore = 0;
  TLMStyleLength FSpaceAfter = 0;
  TLMAlignment FAlignment = lmaLeft;
  TLMLastLineAlignment FLastLineAlignment = lmllaDefault;
  std::unique_ptr<TLMBorder> FBorder;
  std::unique_ptr<TLMBackgroundRect> FBackground;
  TLMLineSpacingValue FLineSpacing = 100;
  TLMLineSpacingType FLineSpacingType = lmlsPercent;
  TLMParaOptions FOptions;
  TLMBiDiMode FBiDiMode = lmbdUnspecified;
  int32_t FOutlineLevel = 0;
  std::unique_ptr<TLMTabInfos> FTabs;
};

// A paragraph style of the style sheet.
class TParaInfo : public TCustomLMParaInfo {
  LECTARA_CLASS(TParaInfo)
 public:
  explicit TParaInfo(TCollection* collection) : TCustomLMParaInfo(collection) {}

  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;
  void Reset() override;

  bool IsEqual(const TCustomLMParaInfo& value, TLMParaInfoProperties ignoreList) const override;
  bool IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                     bool ignoreID) const override;
  bool IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList& mapping) const override;
  void RemapMergedReferences(const TLMIntegerList& mapping,
                             const TLMIntegerList* textStyleMapping) override;

  void IncludeModifiedProperties(const TCustomLMParaInfo& source,
                                 TLMParaInfoProperties possibleProps);
  void IncludeModifiedProperties2(TLMParaInfoProperties possibleProps);

  // The paragraph style of a paragraph started after one of this style (-1: the same).
  int32_t GetNextParaNo() const { return FNextParaNo; }
  void SetNextParaNo(int32_t v) { FNextParaNo = v; }
  // The text style that the paragraph's default text style number stands for (-1: style 0).
  int32_t GetDefStyleNo() const { return FDefStyleNo; }
  void SetDefStyleNo(int32_t v) { FDefStyleNo = v; }
  // The properties in which the style differs from its style template.
  TLMParaInfoProperties ModifiedProperties;

 private:
  int32_t FNextParaNo = -1;
  int32_t FDefStyleNo = -1;
};

// The fallback style answered for a bad paragraph style number: in no collection,
// reporting the style sheet it was made for.
class TErrParaInfo : public TParaInfo {
  LECTARA_CLASS(TErrParaInfo)
 public:
  explicit TErrParaInfo(TLMStyle* lmStyle) : TParaInfo(nullptr), FLMStyle(lmStyle) {}
  TLMStyle* GetLMStyle() const override { return FLMStyle; }

 private:
  TLMStyle* FLMStyle;
};

// The paragraph styles of a style sheet.
class TParaInfos : public TCustomLMInfos {
  LECTARA_CLASS(TParaInfos)
 public:
  TParaInfos(TClass itemClass, TPersistent* owner) : TCustomLMInfos(itemClass, owner) {}
  ~TParaInfos() override;

  TParaInfo* Add() { return static_cast<TParaInfo*>(TCollection::Add()); }
  // An index outside 0..Count-1 answers the fallback style (style 0 in a red frame), never
  // raises.
  TParaInfo* Items(int index);
  void SetItems(int index, const TParaInfo* value) { SetItem(index, value); }
  TParaInfo* GetInvalidItem();
  void SetInvalidItem(const TParaInfo* value);
  // Whether the fallback style has been made (GetInvalidItem makes it).
  bool HasInvalidItem() const { return FInvalidItem != nullptr; }

  // Style BaseStyle when it has Alignment, else the first other style equal to it apart
  // from the alignment that has it; -1 when none.
  int FindStyleWithAlignment(int baseStyle, TLMAlignment alignment) const;
  // A style equal to Style in the properties of Mask: BaseStyle first, then the others in
  // index order; -1 when none.
  int FindSuchStyle(int baseStyle, const TParaInfo& style, TLMParaInfoProperties mask) const;
  // The same, appending a copy of Style (Standard False) when none is found.
  int FindSuchStyleEx(int baseStyle, const TParaInfo& style, TLMParaInfoProperties mask);

 private:
  TParaInfo* Style(int index) const { return static_cast<TParaInfo*>(GetItem(index)); }
  std::unique_ptr<TErrParaInfo> FInvalidItem;
};

}  // namespace lectara

#endif  // LECTARA_STYLES_LMSTYLE_PARASTYLES_H
