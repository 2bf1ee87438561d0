// The style sheet's style entries and collections, and its text styles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMTypes.FontInfoProperty.h"
#include "foundation/LMTypes.h"
#include "platform/Collections.h"
#include "platform/Filer.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

LECTARA_ENUM_NAMES(TLMFontInfoProperty, "lmfiFontName", "lmfiSize", "lmfiCharset", "lmfiUnicode",
                   "lmfiBold", "lmfiItalic", "lmfiUnderline", "lmfiStrikeout", "lmfiOverline",
                   "lmfiAllCaps", "lmfiSubSuperScriptType", "lmfiVShift", "lmfiColor",
                   "lmfiBackColor", "lmfiJump", "lmfiHoverBackColor", "lmfiHoverColor",
                   "lmfiHoverUnderline", "lmfiJumpCursor", "lmfiNextStyleNo", "lmfiProtection",
                   "lmfiCharScale", "lmfiBaseStyleNo", "lmfiBiDiMode", "lmfiCharSpacing",
                   "lmfiHTMLCode", "lmfiRTFCode", "lmfiDocXCode", "lmfiHidden", "lmfiUnderlineType",
                   "lmfiUnderlineColor", "lmfiHoverUnderlineColor", "lmfiCustom", "lmfiCustom2",
                   "lmfiCustom3", "lmfiCustom4", "lmfiCustom5")

// ---- Shared types of the style sheet ----

// A length in TLMUnits.
using TLMLength = double;

enum TLMStyleUnits : uint8_t { lmstuPixels, lmstuTwips };
LECTARA_ENUM_NAMES(TLMStyleUnits, "lmstuPixels", "lmstuTwips")
// A length in the style sheet's units (screen pixels or twips).
using TLMStyleLength = int32_t;
using TLMStyleTemplateId = int32_t;

enum TLMStyleMergeMode : uint8_t { lms_merge_SmartMerge, lms_merge_Map, lms_merge_Append };

enum TLMBiDiMode : uint8_t { lmbdUnspecified, lmbdLeftToRight, lmbdRightToLeft };
LECTARA_ENUM_NAMES(TLMBiDiMode, "lmbdUnspecified", "lmbdLeftToRight", "lmbdRightToLeft")

enum TLMSubSuperScriptType : uint8_t { lmsssNormal, lmsssSubscript, lmsssSuperScript };
LECTARA_ENUM_NAMES(TLMSubSuperScriptType, "lmsssNormal", "lmsssSubscript", "lmsssSuperScript")

enum TLMUnderlineType : uint8_t {
  lmutNormal,
  lmutThick,
  lmutDouble,
  lmutDotted,
  lmutThickDotted,
  lmutDashed,
  lmutThickDashed,
  lmutLongDashed,
  lmutThickLongDashed,
  lmutDashDotted,
  lmutThickDashDotted,
  lmutDashDotDotted,
  lmutThickDashDotDotted,
};
LECTARA_ENUM_NAMES(TLMUnderlineType, "lmutNormal", "lmutThick", "lmutDouble", "lmutDotted",
                   "lmutThickDotted", "lmutDashed", "lmutThickDashed", "lmutLongDashed",
                   "lmutThickLongDashed", "lmutDashDotted", "lmutThickDashDotted",
                   "lmutDashDotDotted", "lmutThickDashDotDotted")

enum TLMProtectOption : uint8_t {
  lmprStyleProtect,
  lmprStyleSplitProtect,
  lmprModifyProtect,
  lmprDeleteProtect,
  lmprConcateProtect,
  lmprLMFInsertProtect,
  lmprDoNotAutoSwitch,
  lmprParaStartProtect,
  lmprSticking,
  lmprSticking2,
  lmprSticking3,
  lmprStickToTop,
  lmprStickToBottom,
};
LECTARA_ENUM_NAMES(TLMProtectOption, "lmprStyleProtect", "lmprStyleSplitProtect",
                   "lmprModifyProtect", "lmprDeleteProtect", "lmprConcateProtect",
                   "lmprLMFInsertProtect", "lmprDoNotAutoSwitch", "lmprParaStartProtect",
                   "lmprSticking", "lmprSticking2", "lmprSticking3", "lmprStickToTop",
                   "lmprStickToBottom")
using TLMProtectOptions = TSet<TLMProtectOption>;

enum TLMTextOption : uint8_t {
  lmteoHTMLCode,
  lmteoRTFCode,
  lmteoDocXCode,
  lmteoDocXInRunCode,
  lmteoHidden
};
LECTARA_ENUM_NAMES(TLMTextOption, "lmteoHTMLCode", "lmteoRTFCode", "lmteoDocXCode",
                   "lmteoDocXInRunCode", "lmteoHidden")
using TLMTextOptions = TSet<TLMTextOption>;

enum TLMFontStyle : uint8_t { lmfsOverline, lmfsAllCaps };
LECTARA_ENUM_NAMES(TLMFontStyle, "lmfsOverline", "lmfsAllCaps")
using TLMFontStyles = TSet<TLMFontStyle>;

enum TLMHoverEffect : uint8_t { lmheUnderline };
LECTARA_ENUM_NAMES(TLMHoverEffect, "lmheUnderline")
using TLMHoverEffects = TSet<TLMHoverEffect>;

// ---- Unit-wide switches and values ----

// Styles appended by MergeWith get Standard False.
inline constexpr bool MergedStylesNotStandard = true;
// IsEqual and IsSimpleEqual also require an identical StyleName (case-sensitive).
inline constexpr bool CompareStyleNamesInIsEqual = false;
// Smart merging never matches a numbered list style with an existing one.
inline constexpr bool NeverReuseNumberedLists = false;

// The format canvas lays text out at FormatCanvasScale times the resolution
// (FormatCanvasPixelsPerInch pixels per inch); start-up lowers both on old systems.
extern int32_t FormatCanvasScale;
extern int32_t FormatCanvasPixelsPerInch;

// Value × FormatCanvasScale when Scaled.
int32_t ScaleToFormatCanvas(int32_t value, bool scaled);
// Round(Value ÷ FormatCanvasScale), halves to even, when Scaled.
int32_t UnscaleFromFormatCanvas(int32_t value, bool scaled);
bool RectsEqual(const TRect& a, const TRect& b);
// A point size as CSS: "10pt", "10.5pt", "10.25pt", "10.05pt".
TLMAnsiString PointsToCSSText(double points);

class TLMStyle;
class TCustomLMInfo;
class TFontInfos;
class TParaInfos;
class TParaInfo;
class TLMListInfos;
class TLMStyleTemplateCollection;
class TCustomLMRTFTables;

// What a merge tells the document whose styles it extends (the document data).
class ILMAfterAddStyle {
 public:
  virtual void AfterAddStyle(TCustomLMInfo* style) = 0;

 protected:
  ~ILMAfterAddStyle() = default;
};

// ---- Style entries ----

// A style of the style sheet: an item of one of its collections. Style numbers are
// indexes (0-based) into the same collection; -1 is none.
class TCustomLMInfo : public TCollectionItem {
  LECTARA_CLASS(TCustomLMInfo)
 public:
  explicit TCustomLMInfo(TCollection* collection);

  void Assign(const TPersistent* source) override;
  std::wstring GetDisplayName() const override { return FStyleName; }
  // The style sheet owning this style's collection; nullptr outside one.
  virtual TLMStyle* GetLMStyle() const;

  virtual bool IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                             bool ignoreID) const;
  // IsSimpleEqual with references left out, then the references checked through a
  // mapping of source indexes (this style's numbers) to own indexes (Value's numbers).
  virtual bool IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList& mapping) const;
  virtual int32_t SimilarityValue(const TCustomLMInfo& value) const;
  virtual void Reset();
  // Every concrete style converts its lengths; the base raises EAbstractError.
  virtual void ConvertToDifferentUnits(TLMStyleUnits newUnits);
  // Equal in every property (IsEqual with nothing ignored) to another style of its kind.
  virtual bool IsEqualStyle(const TCustomLMInfo& value) const;
  // For list styles: whether the style has numbering (a numbered own style is matched at
  // most once in a smart merge).
  virtual bool HasNumbering() const { return false; }
  // Replaces the style numbers this appended style holds (source indexes) by own indexes.
  // A number that is no valid source index is a damaged file: EReadError.
  virtual void RemapMergedReferences(const TLMIntegerList& mapping,
                                     const TLMIntegerList* textStyleMapping);

  int32_t GetBaseStyleNo() const { return FBaseStyleNo; }
  void SetBaseStyleNo(int32_t value) { FBaseStyleNo = value; }
  const std::wstring& GetStyleName() const { return FStyleName; }
  void SetStyleName(const std::wstring& value) { FStyleName = value; }
  bool GetStandard() const { return FStandard; }
  void SetStandard(bool value) { FStandard = value; }

 protected:
  // The mapping entry for a style number read from a file, checked.
  static int32_t MapStyleNo(int32_t styleNo, const TLMIntegerList& mapping);
  // For smart merging, with this style the source and Value an own style: whether a
  // reference of the source (SourceNo, a source index) agrees with the own style's (OwnNo)
  // through the mapping of source indexes to own indexes. A source reference to none, or to
  // a source style not mapped yet, cannot be checked and agrees.
  static bool MappedReferenceAgrees(int32_t sourceNo, int32_t ownNo, const TLMIntegerList& mapping);

 private:
  int32_t FBaseStyleNo = -1;
  std::wstring FStyleName;
  bool FStandard = true;
};

// Base of text and paragraph styles: the link to a style template (-1 and 0: none).
class TCustomFontOrParaLMInfo : public TCustomLMInfo {
  LECTARA_CLASS(TCustomFontOrParaLMInfo)
 public:
  using TCustomLMInfo::TCustomLMInfo;
  void Assign(const TPersistent* source) override;
  TLMStyleTemplateId GetStyleTemplateId() const { return FStyleTemplateId; }
  void SetStyleTemplateId(TLMStyleTemplateId value) { FStyleTemplateId = value; }

 protected:
  // Template ids and modified properties are not written while the style sheet says so.
  bool TemplateInfoStreamed() const;

 private:
  bool IsStyleTemplateIdStored() const { return FStyleTemplateId > 0 && TemplateInfoStreamed(); }
  TLMStyleTemplateId FStyleTemplateId = -1;
};

// ---- Collections ----

class TCustomLMInfos : public TCollection {
  LECTARA_CLASS(TCustomLMInfos)
 public:
  TCustomLMInfos(TClass itemClass, TPersistent* owner) : TCollection(itemClass), FOwner(owner) {}
  TPersistent* GetOwner() const override { return FOwner; }

  // Brings the styles of Styles into this collection; Mapping receives, for each source
  // index, the own index the style now has (-1: no match in map mode). TextStyleMapping
  // (may be nullptr) maps text style references of paragraph styles; LMData (may be
  // nullptr) is told about each appended style when it listens (ILMAfterAddStyle).
  void MergeWith(const TCustomLMInfos& styles, TLMStyleMergeMode mode, TLMIntegerList& mapping,
                 const TLMIntegerList* textStyleMapping, TPersistent* lmData);
  void ConvertToDifferentUnits(TLMStyleUnits newUnits);
  // Another style equal to style Index, or -1.
  int FindDuplicate(int index) const;
  // Collapses each group of equal styles into one: a non-standard style goes into the
  // group's first standard style, or into the group's lowest index when it has none
  // (standard styles always stay). Map receives, for every old index, the new index; the
  // references the remaining styles hold to this collection follow. True when a style went.
  bool MergeDuplicates(TLMIntegerList& map);

 protected:
  void AssignTo(TPersistent* dest) const override;
  // List collections keep each numbered own style for one source style in a smart merge.
  virtual bool KeepsUsedList() const { return false; }
  // After a smart merge appended Style as a copy of Source (list styles take the list id).
  virtual void MergedStyleAdded(TCustomLMInfo& style, const TCustomLMInfo& source);
  // Appends a copy of Style with Standard False; its index.
  int AddStyleCopy(const TCustomLMInfo& style);
  // Style BaseStyle when it qualifies, else the first other index (ascending) whose style
  // does; -1 when none. Qualifies takes a TStyle.
  template <class TStyle, class Pred>
  int FindStyle(int baseStyle, const Pred& qualifies) const {
    auto at = [&](int i) { return qualifies(static_cast<const TStyle&>(*Style(i))); };
    if (baseStyle >= 0 && baseStyle < Count() && at(baseStyle)) return baseStyle;
    for (int i = 0; i < Count(); ++i)
      if (i != baseStyle && at(i)) return i;
    return -1;
  }

 private:
  TCustomLMInfo* Style(int index) const { return static_cast<TCustomLMInfo*>(GetItem(index)); }
  TPersistent* FOwner;
};

// Four lengths in TLMUnits (page margins).
class TLMUnitsRect : public TPersistent {
  LECTARA_CLASS(TLMUnitsRect)
 public:
  explicit TLMUnitsRect(TPersistent* owner = nullptr) : FOwner(owner) {}
  TPersistent* GetOwner() const override { return FOwner; }
  void Assign(const TPersistent* source) override;
  void SetAll(TLMLength value);
  void ConvertToUnits(TLMUnits oldUnits, TLMUnits newUnits);

  TLMLength GetLeft() const { return FLeft; }
  void SetLeft(TLMLength v) { FLeft = v; }
  TLMLength GetRight() const { return FRight; }
  void SetRight(TLMLength v) { FRight = v; }
  TLMLength GetTop() const { return FTop; }
  void SetTop(TLMLength v) { FTop = v; }
  TLMLength GetBottom() const { return FBottom; }
  void SetBottom(TLMLength v) { FBottom = v; }

 private:
  TPersistent* FOwner;
  TLMLength FLeft = 0, FRight = 0, FTop = 0, FBottom = 0;
};

// ---- Text styles ----

class TLMGraphicInterface;

// An underline of any kind from Left to Right (pixels, right exclusive) centred on Y, Width
// thick; thick kinds double the width, the double kind draws two thinner lines at Y ± Width.
void DrawUnderline(TCanvas& canvas, TLMUnderlineType underlineType, TColor color, int left,
                   int right, int y, int width, TLMGraphicInterface& graphicInterface);
// The sparse dotted mark of hidden text (a dot every third pixel), 1 pixel thick, on Y.
void DrawHiddenTextUnderline(TCanvas& canvas, TColor color, int left, int right, int y,
                             TLMGraphicInterface& graphicInterface);

// The text properties of a text style (also of a style template's text part).
class TCustomLMFontInfo : public TCustomFontOrParaLMInfo {
  LECTARA_CLASS(TCustomLMFontInfo)
 public:
  explicit TCustomLMFontInfo(TCollection* collection);

  void Assign(const TPersistent* source) override;
  using TCustomFontOrParaLMInfo::Assign;
  // From a platform font: its name, size (points), colour, style and charset only.
  void Assign(const TFont& font);
  // To a platform font: name, size (SizeDouble div 2), colour, style, charset.
  void AssignTo(TFont& font) const;
  void DefineProperties(TFiler& filer) override;

  bool IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                     bool ignoreID) const override;
  int32_t SimilarityValue(const TCustomLMInfo& value) const override;
  void Reset() override;
  void ConvertToDifferentUnits(TLMStyleUnits newUnits) override;
  bool IsEqualStyle(const TCustomLMInfo& value) const override;

  // True when every property not in IgnoreList is equal.
  virtual bool IsEqual(const TCustomLMFontInfo& value, TLMFontInfoProperties ignoreList) const;
  // The properties of PossibleProps that differ between this style and Source.
  virtual TLMFontInfoProperties CalculateModifiedProperties(
      const TCustomLMFontInfo& source, TLMFontInfoProperties possibleProps) const;
  // The properties of PossibleProps that differ from the initial values.
  virtual TLMFontInfoProperties CalculateModifiedProperties2(
      TLMFontInfoProperties possibleProps) const;

  void ResetMainProperties();
  void ResetHoverProperties();
  void AssignSelectedProperties(const TCustomLMFontInfo& source, TLMFontInfoProperties props);
  bool IsSymbolCharset() const;

  // ---- Output (CSS, RTF, WordprocessingML) ----
  // The CSS declarations (" name: value;", CR LF after each when Multiline); with BaseStyle
  // only those that differ from it. UTF8 chooses the encoding of the font family; Jump
  // writes a decoration other than "none" even when the base has it too.
  virtual void SaveCSSToStream(TStream& stream, const TCustomLMFontInfo* baseStyle,
                               bool multiline, bool utf8, bool jump) const;
  // The character formatting control words, without braces, font or trailing space; colours
  // are indexes of RTFTables. With InheritedStyle the size of 20 half points is left out.
  virtual void SaveRTFToStream(TStream& stream, TCustomLMRTFTables& rtfTables,
                               const TLMStyle& lmStyle, bool inheritedStyle) const;
  // The run-property elements of Properties, without the enclosing element (UTF-8).
  virtual TLMAnsiString GetOOXMLStr(const TLMStyle& lmStyle,
                                    TLMFontInfoProperties properties) const;

  // Points (SizeDouble div 2).
  int32_t GetSize() const { return FSizeDouble / 2; }
  void SetSize(int32_t value) { FSizeDouble = value * 2; }

  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset v) { FCharset = v; }
  // Half points.
  int32_t GetSizeDouble() const { return FSizeDouble; }
  void SetSizeDouble(int32_t v) { FSizeDouble = v; }
  const std::wstring& GetFontName() const { return FFontName; }
  void SetFontName(const std::wstring& v) { FFontName = v; }
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles v) { FStyle = v; }
  // Percent of the font size; positive raises.
  int32_t GetVShift() const { return FVShift; }
  void SetVShift(int32_t v) { FVShift = v; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TColor GetBackColor() const { return FBackColor; }
  void SetBackColor(TColor v) { FBackColor = v; }
  TColor GetHoverBackColor() const { return FHoverBackColor; }
  void SetHoverBackColor(TColor v) { FHoverBackColor = v; }
  TColor GetHoverColor() const { return FHoverColor; }
  void SetHoverColor(TColor v) { FHoverColor = v; }
  TLMHoverEffects GetHoverEffects() const { return FHoverEffects; }
  void SetHoverEffects(TLMHoverEffects v) { FHoverEffects = v; }
  TLMFontStyles GetStyleEx() const { return FStyleEx; }
  void SetStyleEx(TLMFontStyles v) { FStyleEx = v; }
  TCursor GetJumpCursor() const { return FJumpCursor; }
  void SetJumpCursor(TCursor v) { FJumpCursor = v; }
  // Percent of the normal character width.
  int32_t GetCharScale() const { return FCharScale; }
  void SetCharScale(int32_t v) { FCharScale = v; }
  TLMStyleLength GetCharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(TLMStyleLength v) { FCharSpacing = v; }
  TLMBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TLMBiDiMode v) { FBiDiMode = v; }
  TLMSubSuperScriptType GetSubSuperScriptType() const { return FSubSuperScriptType; }
  void SetSubSuperScriptType(TLMSubSuperScriptType v) { FSubSuperScriptType = v; }
  TLMProtectOptions GetProtection() const { return FProtection; }
  void SetProtection(TLMProtectOptions v) { FProtection = v; }
  TLMTextOptions GetOptions() const { return FOptions; }
  void SetOptions(TLMTextOptions v) { FOptions = v; }
  TLMUnderlineType GetUnderlineType() const { return FUnderlineType; }
  void SetUnderlineType(TLMUnderlineType v) { FUnderlineType = v; }
  TColor GetUnderlineColor() const { return FUnderlineColor; }
  void SetUnderlineColor(TColor v) { FUnderlineColor = v; }
  TColor GetHoverUnderlineColor() const { return FHoverUnderlineColor; }
  void SetHoverUnderlineColor(TColor v) { FHoverUnderlineColor = v; }
  TLMStyleTemplateId GetParaStyleTemplateId() const { return FParaStyleTemplateId; }
  void SetParaStyleTemplateId(TLMStyleTemplateId v) { FParaStyleTemplateId = v; }

 protected:
  using TCustomFontOrParaLMInfo::AssignTo;

 private:
  TFontCharset FCharset = 1;
  int32_t FSizeDouble = 20;
  std::wstring FFontName = L"Arial";
  TFontStyles FStyle;
  int32_t FVShift = 0;
  TColor FColor = clWindowText;
  TColor FBackColor = clNone;
  TColor FHoverBackColor = clNone;
  TColor FHoverColor = clNone;
  TLMHoverEffects FHoverEffects;
  TLMFontStyles FStyleEx;
  TCursor FJumpCursor = 101;
  int32_t FCharScale = 100;
  TLMStyleLength FCharSpacing = 0;
  TLMBiDiMode FBiDiMode = lmbdUnspecified;
  TLMSubSuperScriptType FSubSuperScriptType = lmsssNormal;
  TLMProtectOptions FProtection;
  TLMTextOptions FOptions;
  TLMUnderlineType FUnderlineType = lmutNormal;
  TColor FUnderlineColor = clNone;
  TColor FHoverUnderlineColor = clNone;
  TLMStyleTemplateId FParaStyleTemplateId = -1;
};

// A text style of the style sheet.
class TFontInfo : public TCustomLMFontInfo {
  LECTARA_CLASS(TFontInfo)
 public:
  explicit TFontInfo(TCollection* collection);

  void Assign(const TPersistent* source) override;
  using TCustomLMFontInfo::Assign;
  void DefineProperties(TFiler& filer) override;

  bool IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                     bool ignoreID) const override;
  bool IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList& mapping) const override;
  int32_t SimilarityValue(const TCustomLMInfo& value) const override;
  void Reset() override;
  bool IsEqual(const TCustomLMFontInfo& value, TLMFontInfoProperties ignoreList) const override;
  TLMFontInfoProperties CalculateModifiedProperties(
      const TCustomLMFontInfo& source, TLMFontInfoProperties possibleProps) const override;
  TLMFontInfoProperties CalculateModifiedProperties2(
      TLMFontInfoProperties possibleProps) const override;
  void RemapMergedReferences(const TLMIntegerList& mapping,
                             const TLMIntegerList* textStyleMapping) override;

  void IncludeModifiedProperties(const TCustomLMFontInfo& source,
                                 TLMFontInfoProperties possibleProps);
  void IncludeModifiedProperties2(TLMFontInfoProperties possibleProps);

  // ---- Applying the style to a canvas and drawing its text ----
  // A Windows logical font for this style (the underline left out when ExcludeUnderline).
  void AssignToLogFont(LOGFONTW& logFont, TCanvas& canvas, bool canUseCustomPPI,
                       bool canUseFontQuality, bool excludeUnderline, bool toFormatCanvas,
                       const TLMStyle* lmStyle) const;
  // Selects the style's font into Canvas (through the canvas font, or a logical font with a
  // scaled character width), then its spacing and reading direction.
  void Apply(TCanvas& canvas, TLMBiDiMode defBiDiMode, bool canUseCustomPPI,
             bool canUseFontQuality, PLMExtraFontInfo extraFontInfo, bool ignoreSubSuperScript,
             bool toFormatCanvas, TLMStyle& lmStyle) const;
  void ApplyBiDiMode(TCanvas& canvas, TLMBiDiMode defBiDiMode, bool toFormatCanvas,
                     TLMGraphicInterface& graphicInterface) const;
  // Font colour and brush for the draw state (selected, hovered, disabled, printed).
  void ApplyColor(TCanvas& canvas, const TLMStyle& lmStyle, TLMTextDrawStates drawState,
                  bool printing, TLMColorMode colorMode) const;
  void ApplyTextColor(TCanvas& canvas, const TLMStyle& lmStyle, TLMTextDrawStates drawState,
                      bool printing, TLMColorMode colorMode) const;
  void ApplyBackColor(TCanvas& canvas, const TLMStyle& lmStyle, TLMTextDrawStates drawState,
                      bool printing, TLMColorMode colorMode) const;
  // Whether the canvas's font object can express the style (no horizontal scaling).
  bool CanApplyToCanvasFont() const { return GetCharScale() == 100; }
  // Pixels: the font height of a sub/superscript run on Canvas; 0 for a normal style.
  int GetSubSuperScriptHeight(TCanvas& canvas, TLMGraphicInterface& graphicInterface) const;
  // Paints a run of raw text S (UTF-16 when Unicode) in the rectangle Left, Top, Width,
  // Height (pixels), the text starting SpaceAtLeft after Left: background, text, marks of
  // special characters, and the lines the style draws itself. Canvas carries the style's
  // font and colours already.
  virtual void Draw(const TLMRawByteString& s, TCanvas& canvas, int thisStyleNo,
                    int spaceAtLeft, int left, int top, int width, int height, int textWidth,
                    int spaceCount, TLMStyle& lmStyle, TLMTextDrawStates drawState,
                    bool printing, bool previewCorrection, bool forMetafile,
                    TLMColorMode colorMode, TLMBiDiMode defBiDiMode, TCanvas* refCanvas,
                    TLMGraphicInterface& graphicInterface, int leftNoExpIndex,
                    int rightNoExpIndex) const;

  int32_t GetNextStyleNo() const { return FNextStyleNo; }
  void SetNextStyleNo(int32_t v) { FNextStyleNo = v; }
  bool GetUnicode() const { return FUnicode; }
  void SetUnicode(bool v) { FUnicode = v; }
  bool GetJump() const { return FJump; }
  void SetJump(bool v) { FJump = v; }
  TLMFontInfoProperties ModifiedProperties;

 private:
  int32_t FNextStyleNo = -1;
  bool FUnicode = true;
  bool FJump = false;
};

// The fallback style answered for a bad style number: in no collection, reporting the
// style sheet it was made for.
class TErrFontInfo : public TFontInfo {
  LECTARA_CLASS(TErrFontInfo)
 public:
  explicit TErrFontInfo(TLMStyle* lmStyle) : TFontInfo(nullptr), FLMStyle(lmStyle) {}
  TLMStyle* GetLMStyle() const override { return FLMStyle; }

 private:
  TLMStyle* FLMStyle;
};

// The text styles of a style sheet.
class TFontInfos : public TCustomLMInfos {
  LECTARA_CLASS(TFontInfos)
 public:
  TFontInfos(TClass itemClass, TPersistent* owner) : TCustomLMInfos(itemClass, owner) {}
  ~TFontInfos() override;

  TFontInfo* Add() { return static_cast<TFontInfo*>(TCollection::Add()); }
  // Size in points.
  TFontInfo* AddFont(const std::wstring& name, int32_t size, TColor color, TColor backColor,
                     TFontStyles style);
  TFontInfo* AddFontEx(const std::wstring& name, int32_t size, TColor color, TColor backColor,
                       TFontStyles style, TFontCharset charset);
  // An index outside 0..Count-1 answers the fallback style (white on red), never raises.
  TFontInfo* Items(int index);
  void SetItems(int index, const TFontInfo* value) { SetItem(index, value); }
  TFontInfo* GetInvalidItem();
  void SetInvalidItem(const TFontInfo* value);
  // Whether the fallback style has been made (GetInvalidItem makes it).
  bool HasInvalidItem() const { return FInvalidItem != nullptr; }

  // Searches for a style equal to style BaseStyle except for the attributes sought:
  // BaseStyle itself first, then the others in index order; -1 when none.
  int FindStyleWithCharset(int baseStyle, TFontCharset charset) const;
  int FindStyleWithFontStyle(int baseStyle, TFontStyles value, TFontStyles mask) const;
  // Size in points; only styles with an even SizeDouble qualify.
  int FindStyleWithFontSize(int baseStyle, int32_t size) const;
  int FindStyleWithColor(int baseStyle, TColor color, TColor backColor) const;
  int FindStyleWithFontName(int baseStyle, const std::wstring& fontName) const;
  // Size in points, style, name, charset and colour of the font.
  int FindStyleWithFont(int baseStyle, const TFont& font) const;
  // A style equal to Style in the properties of Mask.
  int FindSuchStyle(int baseStyle, const TFontInfo& style, TLMFontInfoProperties mask) const;
  // The same, appending a copy of Style (Standard False) when none is found.
  int FindSuchStyleEx(int baseStyle, const TFontInfo& style, TLMFontInfoProperties mask);

  // 0: the canvas font's resolution is used.
  int32_t PixelsPerInch = 0;

 private:
  TFontInfo* Style(int index) const { return static_cast<TFontInfo*>(GetItem(index)); }
  std::unique_ptr<TErrFontInfo> FInvalidItem;
};

// ---- The style sheet ----

class TLMGraphicInterface;
enum TLMTabAlign : uint8_t;

// The style sheet component: owns the style collections and one graphic interface (chosen by
// TextEngine), holds the colours, cursors and switches that viewing and editing read, draws
// checkpoints and page breaks, and converts lengths between its units. Documents refer to
// styles by number (0-based index); one style sheet may serve several documents.
class TLMStyle : public TComponent {
  LECTARA_CLASS(TLMStyle)
 public:
  explicit TLMStyle(TComponent* owner);
  ~TLMStyle() override;

  // Resolves the style templates' links, which stay ids while the sheet is read.
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  // ---- Collections ----
  TFontInfos& GetTextStyles() const { return *FTextStyles; }
  // Copies Value (Assign) unless it is the own collection.
  void SetTextStyles(const TFontInfos* value);
  TParaInfos& GetParaStyles() const { return *FParaStyles; }
  void SetParaStyles(const TParaInfos* value);
  virtual TClass GetParaStyleClass() const;
  TLMListInfos& GetListStyles() const { return *FListStyles; }
  void SetListStyles(const TLMListInfos* value);
  virtual TClass GetListStyleClass() const;
  // The only way to the style templates: those of the end of the main chain (the sheet's
  // own when MainLMStyle is nullptr).
  TLMStyleTemplateCollection& GetStyleTemplates() const;
  // Copies Value into the own templates; raises ELumetraError while MainLMStyle is set
  // (unless Value is the own collection, which changes nothing).
  void SetStyleTemplates(const TLMStyleTemplateCollection* value);
  // Recomputes the modified-property sets of every paragraph and text style from their
  // templates.
  void UpdateModifiedProperties();
  // Two default paragraph styles: "Paragraph Style" and "Centered".
  void ResetParaStyles();
  // The index of a paragraph style equal to ParaStyle in all properties (style 0 tested
  // first); a copy (Standard false) is appended when there is none.
  virtual int FindParaStyle(const TParaInfo& paraStyle);
  // Six default text styles: normal, heading, subheading, keywords and two jump styles.
  void ResetTextStyles();
  // Appends a default text style; its index.
  int AddTextStyle();
  void DeleteTextStyle(int index);
  virtual TClass GetTextStyleClass() const;
  // The index of a text style equal to TextStyle in all properties (style 0 tested first); a
  // copy (Standard false) is appended when there is none.
  virtual int FindTextStyle(const TFontInfo& textStyle);

  // ---- Graphic interface ----
  TLMGraphicInterface& GetGraphicInterface() const { return *FGraphicInterface; }
  TLMTextEngine GetTextEngine() const { return FTextEngine; }
  // A different engine replaces the graphic interface.
  void SetTextEngine(TLMTextEngine value);
  // Replaces the graphic interface with another implementation (a measuring stand-in, a
  // recording one); nullptr is ignored.
  void SetGraphicInterface(std::unique_ptr<TLMGraphicInterface> value);

  // ---- Main style sheet ----
  TLMStyle* GetMainLMStyle() const { return FMainLMStyle; }
  // The sheet itself, or a sheet whose main chain leads back to this one, stores nullptr.
  void SetMainLMStyle(TLMStyle* value);
  // The end of the main chain: the sheet whose style templates this one uses (itself when
  // MainLMStyle is nullptr).
  const TLMStyle& GetTemplatesOwner() const;

  // ---- Hover ----
  // The text style's hover colour, or the sheet's when the style has none.
  TColor GetHoverColor(int styleNo) const;
  // Color, or the sheet's HoverColor when Color is clNone.
  TColor EffectiveHoverColor(TColor color) const;
  // Whether text of the style looks different under the mouse.
  bool StyleHoverSensitive(int styleNo);

  // ---- Drawing ----
  // A mark for a checkpoint at (X, Y) and a dotted line over the area; no mark for
  // ItemNo -1. Afterwards the pen is solid and the brush clear.
  void DrawCheckpoint(TCanvas& canvas, int x, int y, int areaLeft, int width, TPersistent* lmData,
                      int itemNo, int xShift, bool raiseEvent, TControl* control);
  // A line over the document's width (asked of LMData, an ILMFormattedArea; 0 when it is
  // none) ending in a small triangle. Afterwards the pen is solid and the brush clear.
  void DrawPageBreak(TCanvas& canvas, int y, int xShift, TLMPageBreakType pageBreakType,
                     TControl* control, TPersistent* lmData, int itemNo);

  // Fills Rect with paragraph style ParaNo's background colour (its offsets not applied).
  void DrawParaBack(TCanvas& canvas, int paraNo, const TRect& rect, bool printing,
                    TLMColorMode colorMode);

  // ---- Applying and drawing text styles; each fires its event first ----
  // Text style StyleNo's font, spacing and direction. A handler that declines on a format
  // canvas gets its font enlarged by FormatCanvasScale.
  void ApplyStyle(TCanvas& canvas, int styleNo, TLMBiDiMode defBiDiMode, bool canUseCustomPPI,
                  bool canUseFontQuality, PLMExtraFontInfo extraFontInfo,
                  bool ignoreSubSuperScript, bool toFormatCanvas);
  // Font colour and brush (both, only the brush, only the font colour) for the draw state.
  void ApplyStyleColor(TCanvas& canvas, int styleNo, TLMTextDrawStates drawState, bool printing,
                       TLMColorMode colorMode);
  void ApplyStyleBackColor(TCanvas& canvas, int styleNo, TLMTextDrawStates drawState,
                           bool printing, TLMColorMode colorMode);
  void ApplyStyleTextColor(TCanvas& canvas, int styleNo, TLMTextDrawStates drawState,
                           bool printing, TLMColorMode colorMode);
  // A run of text drawn by its text style (TFontInfo::Draw) with this sheet's interface.
  void DrawStyleText(const TLMRawByteString& s, TCanvas& canvas, int itemNo, int offsetInItem,
                     int styleNo, TPersistent* lmData, int spaceAtLeft, int left, int top,
                     int width, int height, int textWidth, int spaceCount,
                     TLMTextDrawStates drawState, bool printing, bool previewCorrection,
                     bool forMetafile, TLMColorMode colorMode, TLMBiDiMode defBiDiMode,
                     TCanvas* refCanvas, int leftNoExpIndex, int rightNoExpIndex);
  // Characters Index1..Index2 (1-based, inclusive) of the run drawn again in the selected
  // look, clipped to their area; the clip region is restored afterwards.
  void DrawSelectedStyleText(const TLMRawByteString& s, TCanvas& canvas, int itemNo,
                             int offsetInItem, int styleNo, TPersistent* lmData, int spaceAtLeft,
                             int left, int top, int width, int height, int textWidth,
                             int spaceCount, TLMTextDrawStates drawState, bool printing,
                             bool previewCorrection, bool forMetafile, TLMColorMode colorMode,
                             TLMBiDiMode defBiDiMode, TCanvas* refCanvas, int index1, int index2,
                             int leftNoExpIndex, int rightNoExpIndex);
  // Fills the rectangle with the style's background for the draw state. Under
  // lmtbkSimple the fill happens even when the handler declines.
  void DrawTextBack(TCanvas& canvas, int itemNo, int styleNo, TPersistent* lmData, int left,
                    int top, int width, int height, TLMTextDrawStates drawState, bool printing,
                    TLMColorMode colorMode);

  TLMApplyStyleEvent OnApplyStyle;
  TLMAfterApplyStyleEvent OnAfterApplyStyle;
  TLMApplyStyleColorEvent OnApplyStyleColor;
  TLMDrawStyleTextEvent OnDrawStyleText;
  TLMDrawTextBackEvent OnDrawTextBack;

  // ---- Tabs ----
  // The stop a tab character at device position X (of a line of paragraph style ParaNo,
  // with indents in device pixels) jumps to: Position in device pixels, with the stop's
  // leader and alignment. An indent right of X acts as a stop; beyond the last stop the
  // default stops every DefTabWidth follow.
  void GetNextTab(int paraNo, int x, const TLMScreenAndDevice& sad, int& position,
                  std::wstring& leader, TLMTabAlign& align, TLMBiDiMode defBiDiMode, int leftIndent,
                  int rightIndent);

  // ---- Units (the style sheet's lengths are TLMStyleLength values in Units) ----
  // The unit of every TLMStyleLength of the sheet. Setting it only relabels the lengths;
  // ConvertToDifferentUnits converts them.
  TLMStyleUnits Units = lmstuPixels;
  // Screen pixels; twips never give 0 for a non-zero V.
  int32_t GetAsPixels(TLMStyleLength v) const;
  // Device pixels of PSaD (screen pixels when nullptr).
  int32_t GetAsDevicePixelsX(TLMStyleLength v, const TLMScreenAndDevice* psad) const;
  int32_t GetAsDevicePixelsY(TLMStyleLength v, const TLMScreenAndDevice* psad) const;
  int32_t GetAsTwips(TLMStyleLength v) const;
  // English metric units (635 a twip).
  uint32_t GetAsEMU(TLMStyleLength v) const;
  double GetAsPoints(TLMStyleLength v) const;
  // V (in this style sheet's units) in Units. On a nil style sheet, V is taken to be in the
  // other unit.
  static TLMStyleLength GetAsDifferentUnits(const TLMStyle* style, TLMStyleLength v,
                                            TLMStyleUnits units);
  TLMStyleLength GetAsDifferentUnits(TLMStyleLength v, TLMStyleUnits units) const {
    return GetAsDifferentUnits(this, v, units);
  }
  // V given in Units, in this style sheet's units.
  TLMStyleLength DifferentUnitsToUnits(TLMStyleLength v, TLMStyleUnits units) const;
  TLMStyleLength TwipsToUnits(int32_t value) const { return TwipsToUnitsEx(value, Units); }
  TLMStyleLength PixelsToUnits(int32_t value) const { return PixelsToUnitsEx(value, Units); }
  TLMLength GetAsLMUnits(TLMStyleLength v, TLMUnits lmUnits) const {
    return GetAsLMUnitsEx(v, Units, lmUnits);
  }
  TLMStyleLength LMUnitsToUnits(TLMLength value, TLMUnits lmUnits) const {
    return LMUnitsToUnitsEx(value, lmUnits, Units);
  }
  // The same with the units as a parameter.
  static int32_t GetAsPixelsEx(TLMStyleLength v, TLMStyleUnits units);
  static int32_t GetAsTwipsEx(TLMStyleLength v, TLMStyleUnits units);
  static TLMStyleLength TwipsToUnitsEx(int32_t value, TLMStyleUnits units);
  static TLMStyleLength PixelsToUnitsEx(int32_t value, TLMStyleUnits units);
  static TLMLength GetAsLMUnitsEx(TLMStyleLength v, TLMStyleUnits units, TLMUnits lmUnits);
  static TLMStyleLength LMUnitsToUnitsEx(TLMLength value, TLMUnits lmUnits, TLMStyleUnits units);
  // Screen pixels and twips at the current resolution; twips never give 0 pixels for a
  // non-zero value.
  static int32_t PixelsToTwips(int32_t value);
  static int32_t TwipsToPixels(int32_t value);
  static int32_t LMUnitsToPixels(TLMLength value, TLMUnits lmUnits);
  static TLMLength PixelsToLMUnits(int32_t value, TLMUnits lmUnits);
  // Converts every length of the style sheet, then sets Units.
  void ConvertToDifferentUnits(TLMStyleUnits newUnits);
  void ConvertToTwips() { ConvertToDifferentUnits(lmstuTwips); }
  void ConvertToPixels() { ConvertToDifferentUnits(lmstuPixels); }
  // Pixel units: "15px"; twip units: points ("0.75pt").
  TLMAnsiString GetCSSSize(TLMStyleLength value) const;
  TLMAnsiString GetCSSSizeInPoints(TLMStyleLength value) const;

  // ---- CSS of the whole sheet ----
  // The style block of an HTML export: text styles as classes "lmts<n>", paragraph styles as
  // "lmps<n>", then the list rules. Raises what the stream raises.
  void SaveCSSToStream(TStream& stream, TLMSaveCSSOptions options) const;
  // The same into a new (or truncated) file; False on any failure, which may leave a partly
  // written file.
  bool SaveCSS(const std::wstring& fileName, TLMSaveCSSOptions options) const;

  // ---- Published properties ----
  int32_t GetSpacesInTab() const { return FSpacesInTab; }
  void SetSpacesInTab(int32_t v) { FSpacesInTab = v; }
  TLMStyleLength GetDefTabWidth() const { return FDefTabWidth; }
  void SetDefTabWidth(TLMStyleLength v) { FDefTabWidth = v; }
  TCursor GetJumpCursor() const { return FJumpCursor; }
  void SetJumpCursor(TCursor v) { FJumpCursor = v; }
  TCursor GetLineSelectCursor() const { return FLineSelectCursor; }
  void SetLineSelectCursor(TCursor v) { FLineSelectCursor = v; }
  bool GetFullRedraw() const { return FFullRedraw; }
  void SetFullRedraw(bool v) { FFullRedraw = v; }
  bool GetUseSound() const { return FUseSound; }
  void SetUseSound(bool v) { FUseSound = v; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TColor GetHoverColor() const { return FHoverColor; }
  void SetHoverColor(TColor v) { FHoverColor = v; }
  TColor GetCurrentItemColor() const { return FCurrentItemColor; }
  void SetCurrentItemColor(TColor v) { FCurrentItemColor = v; }
  TColor GetSelColor() const { return FSelColor; }
  void SetSelColor(TColor v) { FSelColor = v; }
  TColor GetSelTextColor() const { return FSelTextColor; }
  void SetSelTextColor(TColor v) { FSelTextColor = v; }
  TColor GetInactiveSelColor() const { return FInactiveSelColor; }
  void SetInactiveSelColor(TColor v) { FInactiveSelColor = v; }
  TColor GetInactiveSelTextColor() const { return FInactiveSelTextColor; }
  void SetInactiveSelTextColor(TColor v) { FInactiveSelTextColor = v; }
  TColor GetCheckpointColor() const { return FCheckpointColor; }
  void SetCheckpointColor(TColor v) { FCheckpointColor = v; }
  TColor GetCheckpointEvColor() const { return FCheckpointEvColor; }
  void SetCheckpointEvColor(TColor v) { FCheckpointEvColor = v; }
  TColor GetPageBreakColor() const { return FPageBreakColor; }
  void SetPageBreakColor(TColor v) { FPageBreakColor = v; }
  TColor GetSoftPageBreakColor() const { return FSoftPageBreakColor; }
  void SetSoftPageBreakColor(TColor v) { FSoftPageBreakColor = v; }
  TColor GetLiveSpellingColor() const { return FLiveSpellingColor; }
  void SetLiveSpellingColor(TColor v) { FLiveSpellingColor = v; }
  TColor GetFloatingLineColor() const { return FFloatingLineColor; }
  void SetFloatingLineColor(TColor v) { FFloatingLineColor = v; }
  TColor GetSpecialCharactersColor() const { return FSpecialCharactersColor; }
  void SetSpecialCharactersColor(TColor v) { FSpecialCharactersColor = v; }
  TColor GetGridColor() const { return FGridColor; }
  void SetGridColor(TColor v) { FGridColor = v; }
  TColor GetGridReadOnlyColor() const { return FGridReadOnlyColor; }
  void SetGridReadOnlyColor(TColor v) { FGridReadOnlyColor = v; }
  TPenStyle GetGridStyle() const { return FGridStyle; }
  void SetGridStyle(TPenStyle v) { FGridStyle = v; }
  TPenStyle GetGridReadOnlyStyle() const { return FGridReadOnlyStyle; }
  void SetGridReadOnlyStyle(TPenStyle v) { FGridReadOnlyStyle = v; }
  TLMSelectionMode GetSelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(TLMSelectionMode v) { FSelectionMode = v; }
  TLMSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TLMSelectionStyle v) { FSelectionStyle = v; }
  TLMTextBackgroundKind GetTextBackgroundKind() const { return FTextBackgroundKind; }
  void SetTextBackgroundKind(TLMTextBackgroundKind v) { FTextBackgroundKind = v; }
  TColor GetFieldHighlightColor() const { return FFieldHighlightColor; }
  void SetFieldHighlightColor(TColor v) { FFieldHighlightColor = v; }
  TLMFieldHighlightType GetFieldHighlightType() const { return FFieldHighlightType; }
  void SetFieldHighlightType(TLMFieldHighlightType v) { FFieldHighlightType = v; }
  TColor GetDisabledFontColor() const { return FDisabledFontColor; }
  void SetDisabledFontColor(TColor v) { FDisabledFontColor = v; }
  TLMSeqType GetFootnoteNumbering() const { return FFootnoteNumbering; }
  void SetFootnoteNumbering(TLMSeqType v) { FFootnoteNumbering = v; }
  TLMSeqType GetEndnoteNumbering() const { return FEndnoteNumbering; }
  void SetEndnoteNumbering(TLMSeqType v) { FEndnoteNumbering = v; }
  TLMSeqType GetSidenoteNumbering() const { return FSidenoteNumbering; }
  void SetSidenoteNumbering(TLMSeqType v) { FSidenoteNumbering = v; }
  bool GetFootnotePageReset() const { return FFootnotePageReset; }
  void SetFootnotePageReset(bool v) { FFootnotePageReset = v; }
  TLMLineWrapMode GetLineWrapMode() const { return FLineWrapMode; }
  void SetLineWrapMode(TLMLineWrapMode v) { FLineWrapMode = v; }
  int32_t GetDefUnicodeStyle() const { return FDefUnicodeStyle; }
  void SetDefUnicodeStyle(int32_t v) { FDefUnicodeStyle = v; }
  TLMCodePage GetDefCodePage() const { return FDefCodePage; }
  void SetDefCodePage(TLMCodePage v) { FDefCodePage = v; }
  TFontQuality GetFontQuality() const { return FFontQuality; }
  void SetFontQuality(TFontQuality v) { FFontQuality = v; }
  TLMSelectionHandleKind GetSelectionHandleKind() const { return FSelectionHandleKind; }
  void SetSelectionHandleKind(TLMSelectionHandleKind v) { FSelectionHandleKind = v; }

  // The picture drawn for one that cannot be read: the library's bitmap resource
  // LM_BAD_PICTURE until another is set; made on first use.
  TPicture& GetInvalidPicture() const;
  // Copies Value; nullptr frees the picture (the next read makes the resource bitmap again).
  void SetInvalidPicture(const TPicture* value);

  TLMStyleHoverSensitiveEvent OnStyleHoverSensitive;
  TLMDrawCheckpointEvent OnDrawCheckpoint;
  TLMDrawPageBreakEvent OnDrawPageBreak;
  TLMDrawParaRectEvent OnDrawParaBack;

  // Set by the LMF writer while it writes collections without template information.
  bool IgnoreStyleTemplates = false;
  // Whether new text styles start with Unicode true.
  bool DefaultUnicodeStyles = true;
  // Set by the viewer while it writes a sub-document copy, so that templates are written
  // although MainLMStyle is set.
  bool SaveStyleTemplatesForNonMain = false;
  // The item being drawn, filled just before a drawing event fires; meaningless otherwise.
  int32_t ItemNo = -1;
  int32_t OffsetInItem = 0;
  TPersistent* LMData = nullptr;

 protected:
  // Makes the graphic interface that TextEngine and the Uniscribe library call for, when
  // there is none.
  virtual void CreateGraphicInterface();

 private:
  std::unique_ptr<TFontInfos> FTextStyles;
  std::unique_ptr<TParaInfos> FParaStyles;
  std::unique_ptr<TLMListInfos> FListStyles;
  std::unique_ptr<TLMStyleTemplateCollection> FStyleTemplates;
  std::unique_ptr<TLMGraphicInterface> FGraphicInterface;
  mutable std::unique_ptr<TPicture> FInvalidPicture;
  bool IsStyleTemplatesStored() const { return FMainLMStyle == nullptr; }
  TLMStyle* FMainLMStyle = nullptr;
  TLMTextEngine FTextEngine = lmteUniscribe;
  int32_t FSpacesInTab = 0;
  TLMStyleLength FDefTabWidth = 48;
  TCursor FJumpCursor = 101;
  TCursor FLineSelectCursor = 106;
  bool FFullRedraw = false;
  bool FUseSound = true;
  TColor FColor = clWindow;
  TColor FHoverColor = clNone;
  TColor FCurrentItemColor = clNone;
  TColor FSelColor = clHighlight;
  TColor FSelTextColor = clHighlightText;
  TColor FInactiveSelColor = clHighlight;
  TColor FInactiveSelTextColor = clHighlightText;
  TColor FCheckpointColor = clGreen;
  TColor FCheckpointEvColor = clLime;
  TColor FPageBreakColor = clBtnShadow;
  TColor FSoftPageBreakColor = clBtnFace;
  TColor FLiveSpellingColor = clRed;
  TColor FFloatingLineColor = 0x00BDA28A;
  TColor FSpecialCharactersColor = clNone;
  TColor FGridColor = clBtnFace;
  TColor FGridReadOnlyColor = clBtnFace;
  TPenStyle FGridStyle = TPenStyle::psDot;
  TPenStyle FGridReadOnlyStyle = TPenStyle::psClear;
  TLMSelectionMode FSelectionMode = lmsmWord;
  TLMSelectionStyle FSelectionStyle = lmssItems;
  TLMTextBackgroundKind FTextBackgroundKind = lmtbkItems;
  TColor FFieldHighlightColor = clBtnFace;
  TLMFieldHighlightType FFieldHighlightType = lmfhCurrent;
  TColor FDisabledFontColor = clNone;
  TLMSeqType FFootnoteNumbering = lmseqDecimal;
  TLMSeqType FEndnoteNumbering = lmseqLowerRoman;
  TLMSeqType FSidenoteNumbering = lmseqLowerAlpha;
  bool FFootnotePageReset = true;
  TLMLineWrapMode FLineWrapMode = lmWrapNormal;
  int32_t FDefUnicodeStyle = -1;
  TLMCodePage FDefCodePage = 0;
  TFontQuality FFontQuality = TFontQuality::fqDefault;
  TLMSelectionHandleKind FSelectionHandleKind = lmshkWedge;
};

}  // namespace lectara

// The style kinds that build on the declarations above.
#include "styles/LMStyle.Borders.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Tabs.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Templates.h"
