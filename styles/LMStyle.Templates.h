// Style templates: named user-level styles with a text part, a paragraph part and the masks
// of the properties they define, linked to a parent and a next template; their collection
// with lookups, naming, copying and merging.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "styles/LMStyle.h"

namespace lectara {

enum TLMStyleTemplateKind : uint8_t { lmstkParaText, lmstkPara, lmstkText };
LECTARA_ENUM_NAMES(TLMStyleTemplateKind, "lmstkParaText", "lmstkPara", "lmstkText")
using TLMStyleTemplateKinds = TSet<TLMStyleTemplateKind>;

using TLMStyleTemplateName = std::wstring;

class TLMStyleTemplate;
class TLMStyleTemplateCollection;
class TLMSTListInfo;

// The text part of a style template. The style-entry properties (StyleTemplateId,
// StyleName, Standard, BaseStyleNo) mean nothing here: a stream that sets one fails.
class TLMSTFontInfo : public TCustomLMFontInfo {
  LECTARA_CLASS(TLMSTFontInfo)
 public:
  explicit TLMSTFontInfo(TLMStyleTemplate* owner) : TCustomLMFontInfo(nullptr), FOwner(owner) {}
  TPersistent* GetOwner() const override;
  TLMStyle* GetLMStyle() const override;

 private:
  TLMStyleTemplate* FOwner;
};

// The paragraph part of a style template; the same properties mean nothing here.
class TLMSTParaInfo : public TCustomLMParaInfo {
  LECTARA_CLASS(TLMSTParaInfo)
 public:
  explicit TLMSTParaInfo(TLMStyleTemplate* owner) : TCustomLMParaInfo(nullptr), FOwner(owner) {}
  TPersistent* GetOwner() const override;
  TLMStyle* GetLMStyle() const override;

 private:
  TLMStyleTemplate* FOwner;
};

// A style template. Parent and Next are resolved from ParentId and NextId while the owning
// style sheet is not being read; Children lists the templates whose parent this one is.
class TLMStyleTemplate : public TCollectionItem {
  LECTARA_CLASS(TLMStyleTemplate)
 public:
  explicit TLMStyleTemplate(TCollection* collection);
  ~TLMStyleTemplate() override;
  TLMStyleTemplate(const TLMStyleTemplate&) = delete;
  TLMStyleTemplate& operator=(const TLMStyleTemplate&) = delete;

  void Assign(const TPersistent* source) override;
  std::wstring GetDisplayName() const override { return FName; }
  void DefineProperties(TFiler& filer) override;

  // True when StyleTemplate is this template or descends from it.
  bool IsAncestorFor(const TLMStyleTemplate* styleTemplate) const;
  // True when this template or one of its ancestors is named exactly Name.
  bool IsInheritedFrom(const TLMStyleTemplateName& name) const;

  // The operations below take the template as T, which may be nullptr (no template).

  // Fills the unmodified properties of ATextStyle from T's chain, then from
  // ParaStyleTemplate's chain, then from the defaults.
  static void ApplyToTextStyle(const TLMStyleTemplate* t, TCustomLMFontInfo& aTextStyle,
                               const TLMStyleTemplate* paraStyleTemplate);
  // Fills the unmodified properties of AParaStyle from T's chain, then from the defaults;
  // for nullptr only the link is cleared.
  static void ApplyToParaStyle(const TLMStyleTemplate* t, TCustomLMParaInfo& aParaStyle);
  // The tabs T's chain defines, or nullptr.
  static TLMTabInfos* GetTabs(const TLMStyleTemplate* t);
  // Recomputes which properties of the style were changed by hand against its templates.
  static void UpdateModifiedTextStyleProperties(const TLMStyleTemplate* t, TFontInfo& aTextStyle,
                                                const TLMStyleTemplate* paraStyleTemplate);
  static void UpdateModifiedParaStyleProperties(const TLMStyleTemplate* t, TParaInfo& aParaStyle);

  TLMSTFontInfo* GetTextStyle() const { return FTextStyle.get(); }
  void SetTextStyle(const TCustomLMFontInfo* value);
  TLMSTParaInfo* GetParaStyle() const { return FParaStyle.get(); }
  void SetParaStyle(const TCustomLMParaInfo* value);
  TLMSTListInfo* GetListStyle() const { return FListStyle.get(); }
  const TLMStyleTemplateName& GetName() const { return FName; }
  void SetName(const TLMStyleTemplateName& value);
  // Positive and unique in the collection; drawn on first read.
  TLMStyleTemplateId GetId() const;
  TLMStyleTemplateId GetParentId() const { return FParentId; }
  // Raises "Wrong kind of StyleTemplate parent" or "Circular references in StyleTemplates
  // are not allowed" (leaving no parent) when the link breaks the collection's rules.
  void SetParentId(TLMStyleTemplateId value);
  TLMStyleTemplateId GetNextId() const { return FNextId; }
  void SetNextId(TLMStyleTemplateId value);
  TLMStyleTemplateKind GetKind() const { return FKind; }
  void SetKind(TLMStyleTemplateKind value);
  bool GetQuickAccess() const { return FQuickAccess; }
  void SetQuickAccess(bool value) { FQuickAccess = value; }
  TLMStyleTemplate* GetParent() const { return FParent; }
  TLMStyleTemplate* GetNext() const { return FNext; }
  const std::vector<TLMStyleTemplate*>& GetChildren() const { return FChildren; }

  TLMFontInfoProperties ValidTextProperties;
  TLMParaInfoProperties ValidParaProperties;

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  friend class TLMStyleTemplateCollection;
  TLMStyleTemplateCollection* Templates() const;
  // Links are kept only in a style sheet's collection while the sheet is not being read.
  bool LinkingActive() const;
  void AdjustKindByName();
  // Leaves the current parent (and its Children) without linking anew.
  void DetachFromParent();
  void AddChild(TLMStyleTemplate* child);
  void RemoveChild(TLMStyleTemplate* child);
  // Stores the id without checks or links (stream values and copies).
  void SetParentIdNoLink(TLMStyleTemplateId value);

  std::unique_ptr<TLMSTFontInfo> FTextStyle;
  std::unique_ptr<TLMSTParaInfo> FParaStyle;
  std::unique_ptr<TLMSTListInfo> FListStyle;
  TLMStyleTemplateName FName;
  mutable TLMStyleTemplateId FId = 0;
  TLMStyleTemplateId FParentId = -1;
  TLMStyleTemplateId FNextId = -1;
  TLMStyleTemplateKind FKind = lmstkParaText;
  bool FQuickAccess = true;
  TLMStyleTemplate* FParent = nullptr;
  TLMStyleTemplate* FNext = nullptr;
  std::vector<TLMStyleTemplate*> FChildren;
};

// The style templates of a style sheet.
class TLMStyleTemplateCollection : public TCollection {
  LECTARA_CLASS(TLMStyleTemplateCollection)
 public:
  explicit TLMStyleTemplateCollection(TPersistent* owner);
  ~TLMStyleTemplateCollection() override;
  TPersistent* GetOwner() const override { return FOwner; }

  TLMStyleTemplate* Add() { return static_cast<TLMStyleTemplate*>(TCollection::Add()); }
  // Raises EListError "List index out of bounds (%d)" for an index outside 0..Count-1.
  TLMStyleTemplate* Items(int index) const {
    return static_cast<TLMStyleTemplate*>(GetItem(index));
  }
  void Assign(const TPersistent* source) override;

  // The pattern of generated names ("Style %d").
  const std::wstring& GetDefStyleName() const { return FDefStyleName; }
  void SetDefStyleName(const std::wstring& value) { FDefStyleName = value; }
  TLMStyleTemplate* GetNormalStyleTemplate() const { return FNormalStyleTemplate; }
  // Ids that new templates must not take; created on first use.
  TLMIntegerList& GetForbiddenIds();

  void ResetNameCounter() { FNameCounter = 0; }
  // The pattern with the next number that no template other than IgnoreItem has as name.
  TLMStyleTemplateName GetUniqueName(const TLMStyleTemplate* ignoreItem);
  // Name, with "_" appended until no template has it.
  TLMStyleTemplateName MakeNameUnique(const TLMStyleTemplateName& name) const;

  // -1 for an id of 0 or less or an id no template has.
  int FindById(TLMStyleTemplateId id) const;
  TLMStyleTemplate* FindItemById(TLMStyleTemplateId id) const;
  // Exact (case-sensitive); -1 when none.
  int FindByName(const TLMStyleTemplateName& name) const;
  TLMStyleTemplate* FindItemByName(const TLMStyleTemplateName& name) const;

  // Orders the templates by name (locale-aware, case-sensitive).
  void Sort();
  // The names of the templates of the given kinds, without ExcludeThisStyle and its
  // descendants (so, its possible parents); with AssignIds each id is the entry's object.
  void AssignToStrings(TStrings& strings, bool assignIds, TLMStyleTemplateKinds kinds,
                       const TLMStyleTemplate* excludeThisStyle, bool onlyPotentialParents) const;
  // Makes this collection a copy of Source; CopyIds keeps the ids (and so the links).
  void AssignStyleTemplates(const TLMStyleTemplateCollection& source, bool copyIds);

  void ClearTextFormat(TCustomLMFontInfo& aTextStyle) const;
  void ClearParaFormat(TCustomLMParaInfo& aParaStyle) const;
  void ConvertToDifferentUnits(TLMStyleUnits newUnits);
  // Adds the templates of Value whose names are not here; Map (may be nullptr) receives the
  // index here of each of Value's templates.
  void MergeWith(const TLMStyleTemplateCollection& value, TLMIntegerList* map);
  // Resolves Parent and Next from the ids, which is what a stream read leaves (it stores
  // ids only). A parent link that would close a cycle (a template its own ancestor) is
  // dropped: the template stays without a parent.
  void UpdateReferences();

 private:
  friend class TLMStyleTemplate;
  bool IsDefStyleNameStored() const { return FDefStyleName != L"Style %d"; }

  TPersistent* FOwner;
  std::wstring FDefStyleName = L"Style %d";
  int32_t FNameCounter = 0;
  TLMStyleTemplate* FNormalStyleTemplate = nullptr;
  std::unique_ptr<TLMIntegerList> FForbiddenIds;
};

}  // namespace lectara
