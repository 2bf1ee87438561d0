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
#include "platform/Graphics.h"
#include "platform/Types.h"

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
// A cursor id of the platform's cursor table (negative: standard cursors).
using TCursor = int16_t;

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

 protected:
  void AssignTo(TPersistent* dest) const override;
  // List collections keep each numbered own style for one source style in a smart merge.
  virtual bool KeepsUsedList() const { return false; }
  // After a merge appended Style as a copy of Source (list styles take the list id).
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

// The style sheet component: owns the text styles and says in which units its lengths
// are and whether template information is streamed. (Its remaining parts come with the
// style sheet itself.)
class TLMStyle : public TComponent {
  LECTARA_CLASS(TLMStyle)
 public:
  explicit TLMStyle(TComponent* owner);
  ~TLMStyle() override;

  TFontInfos& GetTextStyles() const { return *FTextStyles; }
  TParaInfos& GetParaStyles() const { return *FParaStyles; }
  TLMStyleUnits Units = lmstuPixels;
  // Set by the LMF writer while it writes collections without template information.
  bool IgnoreStyleTemplates = false;
  // Whether new text styles start with Unicode True.
  bool DefaultUnicodeStyles = true;

  // V (in this style sheet's units) in Units; twips to pixels never gives 0 for a
  // non-zero V. On a nil style sheet, V is taken to be in the other unit.
  static TLMStyleLength GetAsDifferentUnits(const TLMStyle* style, TLMStyleLength v,
                                            TLMStyleUnits units);
  virtual TClass GetTextStyleClass() const;
  virtual TClass GetParaStyleClass() const;

  // V (in this style sheet's units) in screen pixels; twips never give 0 for a non-zero V.
  int32_t GetAsPixels(TLMStyleLength v) const;
  // V in device pixels along X or Y of Sad (screen pixels when Sad is nullptr).
  int32_t GetAsDevicePixelsX(TLMStyleLength v, const TLMScreenAndDevice* sad) const;
  int32_t GetAsDevicePixelsY(TLMStyleLength v, const TLMScreenAndDevice* sad) const;
  // Screen pixels in this style sheet's units.
  TLMStyleLength PixelsToUnits(int32_t value) const;

 private:
  std::unique_ptr<TFontInfos> FTextStyles;
  std::unique_ptr<TParaInfos> FParaStyles;
};

}  // namespace lectara

// The style kinds that build on the declarations above.
#include "styles/LMStyle.Borders.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Tabs.h"
