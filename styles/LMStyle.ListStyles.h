// List styles of the style sheet: marker fonts, list levels and their collection, list
// styles and the list style collection with its searches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/LMFuncs.Markup.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "styles/LMStyle.h"

namespace lectara {

// Lists of a style sheet are created with random ids; when this were True, list styles would
// not stream "LstID".
inline constexpr bool OmitStreamedListIDs = false;

enum TLMListType : uint8_t {
  lmlstBullet,
  lmlstPicture,
  lmlstImageList,
  lmlstDecimal,
  lmlstLowerAlpha,
  lmlstUpperAlpha,
  lmlstLowerRoman,
  lmlstUpperRoman,
  lmlstImageListCounter,
  lmlstUnicodeBullet,
};
LECTARA_ENUM_NAMES(TLMListType, "lmlstBullet", "lmlstPicture", "lmlstImageList", "lmlstDecimal",
                   "lmlstLowerAlpha", "lmlstUpperAlpha", "lmlstLowerRoman", "lmlstUpperRoman",
                   "lmlstImageListCounter", "lmlstUnicodeBullet")

enum TLMMarkerAlignment : uint8_t { lmmaLeft, lmmaRight, lmmaCenter };
LECTARA_ENUM_NAMES(TLMMarkerAlignment, "lmmaLeft", "lmmaRight", "lmmaCenter")

enum TLMListLevelOption : uint8_t { lmloContinuous, lmloLevelReset, lmloLegalStyleNumbering };
LECTARA_ENUM_NAMES(TLMListLevelOption, "lmloContinuous", "lmloLevelReset",
                   "lmloLegalStyleNumbering")
using TLMListLevelOptions = TSet<TLMListLevelOption>;

// A marker's text pattern (UTF-16).
using TLMMarkerFormatString = std::wstring;
using TLMMarkerFormatStringW = std::wstring;

// What a document data offers list levels while it streams them: the image list that a
// stored image-list tag stands for (nullptr when it has none).
class ILMImageListSource {
 public:
  virtual TCustomImageList* LMFImageListNeeded(int32_t tag) = 0;

 protected:
  ~ILMImageListSource() = default;
};

// The font of a marker: Arial 8 points unless changed; streams only what differs from that.
class TLMMarkerFont : public TFont {
  LECTARA_CLASS(TLMMarkerFont)
 public:
  TLMMarkerFont();
  using TFont::Assign;
  // Same height, style, colour and charset, names equal ignoring case.
  bool IsEqual(const TFont& font) const;
  // Arial 8 points, clWindowText, default charset, no style.
  bool IsDefault() const;

 private:
  bool IsNameStored() const { return GetName() != L"Arial"; }
  bool IsHeightStored() const { return GetSize() != 8; }
};

class TLMListInfo;
class TLMListInfos;
class TLMStyle;
class TLMHTMLListCSSList;

// The CSS list-style-type a bullet character stands for.
enum class TLMHTMLBulletKind : uint8_t { None, Disc, Circle, Square };

// One nesting depth of a list style.
class TLMListLevel : public TCollectionItem {
  LECTARA_CLASS(TLMListLevel)
 public:
  explicit TLMListLevel(TCollection* collection);
  ~TLMListLevel() override;

  void Assign(const TPersistent* source) override;
  std::wstring GetDisplayName() const override;
  void DefineProperties(TFiler& filer) override;

  bool UsesFont() const;
  bool HasNumbering() const;
  bool HasVariableWidth() const;
  bool HasPicture() const;
  void ConvertToDifferentUnits(TLMStyleUnits newUnits, const TLMStyle* lmStyle);
  // Equal in every property a marker is drawn from (StartFrom only for numbered levels).
  bool IsSimpleEqual(const TLMListLevel& value) const;
  int32_t SimilarityValue(const TLMListLevel& value) const;

  // The list style owning the level's collection, or nullptr.
  TLMListInfo* GetListInfo() const;

  // ---- HTML and CSS output ----
  // Disc, circle or square for a one-character bullet that shows as one; None otherwise.
  TLMHTMLBulletKind GetHTMLBulletKind() const;
  // "ol" for numbered levels, else "ul".
  const char* GetHTMLOpenTagForCSS() const;
  // The tag HTMLOpenTag and HTMLCloseTag write: that of GetHTMLOpenTagForCSS, but without CSS a
  // numbered level whose markers show nothing opens "ul", whose type attribute can say "none".
  const char* GetHTMLListTag(bool useCSS) const;
  // The CSS of the level's indents and marker kind, relative to the previous level.
  TLMAnsiString GetHTMLOpenCSS(const TLMStyle& lmStyle) const;
  // The indents of the level as CSS for its items written as plain paragraphs.
  TLMAnsiString GetIndentCSSForTextVersion(const TLMStyle& lmStyle) const;
  // "<ol ...>" or "<ul ...>" without a line end: a class of ListBullets (or a style
  // attribute) with UseCSS, else a type attribute.
  void HTMLOpenTag(TStream& stream, bool useCSS, const TLMStyle& lmStyle,
                   TLMSaveOptions saveOptions, const TLMHTMLListCSSList* listBullets) const;
  void HTMLCloseTag(TStream& stream, bool useCSS) const;

  TLMListType GetListType() const { return FListType; }
  void SetListType(TLMListType v) { FListType = v; }
  int32_t GetStartFrom() const { return FStartFrom; }
  void SetStartFrom(int32_t v) { FStartFrom = v; }
  // Not owned.
  TCustomImageList* GetImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* v) { FImageList = v; }
  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t v) { FImageIndex = v; }
  const TLMMarkerFormatString& GetFormatString() const { return FFormatString; }
  void SetFormatString(const TLMMarkerFormatString& v) { FFormatString = v; }
  const TLMMarkerFormatStringW& GetFormatStringW() const { return FFormatStringW; }
  void SetFormatStringW(const TLMMarkerFormatStringW& v) { FFormatStringW = v; }
  TLMStyleLength GetLeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(TLMStyleLength v) { FLeftIndent = v; }
  TLMStyleLength GetFirstIndent() const { return FFirstIndent; }
  void SetFirstIndent(TLMStyleLength v) { FFirstIndent = v; }
  TLMStyleLength GetMarkerIndent() const { return FMarkerIndent; }
  void SetMarkerIndent(TLMStyleLength v) { FMarkerIndent = v; }
  TLMMarkerAlignment GetMarkerAlignment() const { return FMarkerAlignment; }
  void SetMarkerAlignment(TLMMarkerAlignment v) { FMarkerAlignment = v; }
  TLMListLevelOptions GetOptions() const { return FOptions; }
  void SetOptions(TLMListLevelOptions v) { FOptions = v; }

  // The picture and the font exist only once read or assigned: Get... creates them (as a
  // stream read does); ...Exists tells whether they exist.
  TPicture* GetPicture() const;
  // A picture holding a graphic is copied (and its graphic made transparent); anything else
  // frees the level's picture.
  void SetPicture(const TPicture* value);
  bool PictureExists() const { return FPicture != nullptr; }
  TLMMarkerFont* GetFont() const;
  void SetFont(const TFont* value);
  bool FontExists() const { return FFont != nullptr; }

 private:
  // The document data streaming this level's list style collection, or nullptr.
  TPersistent* StreamingLMData() const;
  bool IsFormatStringDefault() const { return FFormatString == L"\u00B7"; }

  TLMListType FListType = lmlstBullet;
  int32_t FStartFrom = 1;
  TCustomImageList* FImageList = nullptr;
  int32_t FImageIndex = 0;
  TLMMarkerFormatString FFormatString = L"\u00B7";
  TLMMarkerFormatStringW FFormatStringW;
  TLMStyleLength FLeftIndent = 0;
  TLMStyleLength FFirstIndent = 10;
  TLMStyleLength FMarkerIndent = 0;
  TLMMarkerAlignment FMarkerAlignment = lmmaLeft;
  TLMListLevelOptions FOptions{lmloContinuous, lmloLevelReset};
  mutable std::unique_ptr<TPicture> FPicture;
  mutable std::unique_ptr<TLMMarkerFont> FFont;
};

// The levels of one list style (0-based; level n is nesting depth n + 1).
class TLMListLevelCollection : public TCollection {
  LECTARA_CLASS(TLMListLevelCollection)
 public:
  explicit TLMListLevelCollection(TPersistent* owner);
  TPersistent* GetOwner() const override { return FOwner; }

  TLMListLevel* Add() { return static_cast<TLMListLevel*>(TCollection::Add()); }
  TLMListLevel* Insert(int index) { return static_cast<TLMListLevel*>(TCollection::Insert(index)); }
  // Raises EListError "List index out of bounds (%d)" for an index outside 0..Count-1.
  TLMListLevel* Items(int index) const { return static_cast<TLMListLevel*>(GetItem(index)); }
  bool IsSimpleEqual(const TLMListLevelCollection& value) const;
  void ConvertToDifferentUnits(TLMStyleUnits newUnits, const TLMStyle* lmStyle);

 private:
  TPersistent* FOwner;
};

// A list style: its levels, a preview switch and a list id kept across copies.
class TLMListInfo : public TCustomLMInfo {
  LECTARA_CLASS(TLMListInfo)
 public:
  explicit TLMListInfo(TCollection* collection);
  ~TLMListInfo() override;

  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

  bool IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                     bool ignoreID) const override;
  bool IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList& mapping) const override;
  int32_t SimilarityValue(const TCustomLMInfo& value) const override;
  void ConvertToDifferentUnits(TLMStyleUnits newUnits) override;
  bool HasNumbering() const override;
  // True also for a list without levels.
  bool AllNumbered() const;
  bool HasVariableWidth() const;

  TLMListLevelCollection& GetLevels() const { return *FLevels; }
  void SetLevels(const TLMListLevelCollection* value);
  bool GetOneLevelPreview() const { return FOneLevelPreview; }
  void SetOneLevelPreview(bool v) { FOneLevelPreview = v; }
  // 1..2147483646, drawn on first read and kept.
  int32_t GetListID() const;

  // Adds the CSS of each level to Bullets; a text new to Bullets is written (when Stream is
  // given) as a rule numbered Index, after the line Title when Index is 0, and Index grows.
  void SaveCSSToStream(TStream* stream, TLMHTMLListCSSList& bullets,
                       TLMSaveCSSOptions saveOptions, int& index,
                       const TLMAnsiString& title) const;

 private:
  friend class TLMListInfos;
  std::unique_ptr<TLMListLevelCollection> FLevels;
  bool FOneLevelPreview = false;
  mutable int32_t FListID = 0;
};

class TLMStyleTemplate;

// The list style a style template owns; it reports its template as its owner.
class TLMSTListInfo : public TLMListInfo {
  LECTARA_CLASS(TLMSTListInfo)
 public:
  explicit TLMSTListInfo(TLMStyleTemplate* owner) : TLMListInfo(nullptr), FOwner(owner) {}
  TPersistent* GetOwner() const override;
  TLMStyle* GetLMStyle() const override;

 private:
  TLMStyleTemplate* FOwner;
};

// The list styles of a style sheet.
class TLMListInfos : public TCustomLMInfos {
  LECTARA_CLASS(TLMListInfos)
 public:
  TLMListInfos(TClass itemClass, TPersistent* owner) : TCustomLMInfos(itemClass, owner) {}

  TLMListInfo* Add() { return static_cast<TLMListInfo*>(TCollection::Add()); }
  TLMListInfo* Insert(int index) { return static_cast<TLMListInfo*>(TCollection::Insert(index)); }
  // Raises EListError "List index out of bounds (%d)" for an index outside 0..Count-1.
  TLMListInfo* Items(int index) const { return static_cast<TLMListInfo*>(GetItem(index)); }

  // The first list style equal to Style with list ids ignored; else, with AddIfNotFound,
  // the index of an appended copy; else -1.
  int FindSuchStyle(const TLMListInfo& style, bool addIfNotFound);
  // The first list style with levels equal to Levels; else, with AddIfNotFound, the index of
  // an appended one-level-preview style named StyleNameForAdding; else -1.
  int FindStyleWithLevels(const TLMListLevelCollection& levels,
                          const std::wstring& styleNameForAdding, bool addIfNotFound);
  // Refills Bullets with the distinct level CSS texts of all list styles, numbered from 0,
  // writing a rule for each (when Stream is given) under the line Title.
  void SaveCSSToStream(TStream* stream, TLMHTMLListCSSList& bullets,
                       TLMSaveCSSOptions saveOptions, const TLMAnsiString& title) const;

  // Set to the document data only while the LMF reader or writer streams this collection.
  TPersistent* FLMData = nullptr;
  // True only while the LMF reader replaces a style sheet's list styles by a file's.
  bool FLumetraAllowAssignListID = false;

 protected:
  bool KeepsUsedList() const override { return true; }
  void MergedStyleAdded(TCustomLMInfo& style, const TCustomLMInfo& source) override;
};

}  // namespace lectara
