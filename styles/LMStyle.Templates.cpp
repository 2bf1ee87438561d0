// Style templates: ids, names and kinds, parent and next links with their rules, applying
// templates to styles and recomputing modified properties, and the template collection's
// lookups, naming, sorting, copying, merging and reference resolution.
#include "styles/LMStyle.Templates.h"

#include <algorithm>

#include "foundation/LMStr.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.Random.h"
#include "styles/LMStyle.PropTable.h"

namespace lectara {

namespace {

// Visits T and its ancestors, nearest first, while Visit answers true. A template met a
// second time ends the walk, so that no chain of parents can make it endless.
template <class Visit>
void ForEachAncestor(const TLMStyleTemplate* t, Visit&& visit) {
  // T itself is the first template visited, so a caller that wants strict ancestors must start
  // from the parent. The list lives for one walk and is searched from its beginning at each step.
  std::vector<const TLMStyleTemplate*> seen;
  for (; t; t = t->GetParent()) {
    if (std::find(seen.begin(), seen.end(), t) != seen.end()) return;
    seen.push_back(t);
    if (!visit(*t)) return;
  }
}

bool IsHeadingName(const std::wstring& name) {
  // The length test comes first and makes reading name[8] valid. "heading 1" to "heading 9" pass;
  // "heading 10" is too long and "Heading 1" differs in case.
  return name.size() == 9 && name.compare(0, 8, L"heading ") == 0 && name[8] >= L'1' &&
         name[8] <= L'9';
}

// The style-entry properties that a template's own style does not have: written never,
// and a stream that sets one fails.
template <class C>
std::vector<TPropInfo> NotValidHereProperties() {
  using P = TPublished<C>;
  // The getters stay the ordinary ones, so code can still read these values. It is setting them
  // through the published property that raises the error.
  auto fail = [](auto&&...) { RaiseLMError(TLMMessage::PropertyNotValidHere); };
  auto never = [](const TObject&) { return false; };
  std::vector<TPropInfo> props = {
      P::Int("BaseStyleNo", &C::GetBaseStyleNo, [=](C&, int32_t) { fail(); }),
      P::Str("StyleName", &C::GetStyleName, [=](C&, const std::wstring&) { fail(); }),
      P::Bool("Standard", &C::GetStandard, [=](C&, bool) { fail(); }),
      P::Int("StyleTemplateId", &C::GetStyleTemplateId, [=](C&, int32_t) { fail(); }),
  };
  for (TPropInfo& p : props) p.Stored = never;
  return props;
}

// Gives nullptr for no template, for a template outside a collection, and for a collection whose
// owner is not a style sheet. Callers of GetLMStyle must allow for that.
TLMStyle* SheetOf(const TLMStyleTemplate* t) {
  const TCollection* c = t ? t->GetCollection() : nullptr;
  return c ? dynamic_cast<TLMStyle*>(c->GetOwner()) : nullptr;
}

}  // namespace

// ---- The template's own styles ----

TClass TLMSTFontInfo::StaticClass() {
  static const TMetaClass meta("TLMSTFontInfo", TCustomLMFontInfo::StaticClass(),
                               TClassKind::ckCollectionItem,
                               NotValidHereProperties<TLMSTFontInfo>());
  return &meta;
}

TPersistent* TLMSTFontInfo::GetOwner() const { return FOwner; }

TLMStyle* TLMSTFontInfo::GetLMStyle() const { return SheetOf(FOwner); }

TClass TLMSTParaInfo::StaticClass() {
  static const TMetaClass meta("TLMSTParaInfo", TCustomLMParaInfo::StaticClass(),
                               TClassKind::ckCollectionItem,
                               NotValidHereProperties<TLMSTParaInfo>());
  return &meta;
}

TPersistent* TLMSTParaInfo::GetOwner() const { return FOwner; }

TLMStyle* TLMSTParaInfo::GetLMStyle() const { return SheetOf(FOwner); }

TClass TLMSTListInfo::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMSTListInfo, TLMListInfo>("TLMSTListInfo");
  return &meta;
}

TPersistent* TLMSTListInfo::GetOwner() const { return FOwner; }

TLMStyle* TLMSTListInfo::GetLMStyle() const { return SheetOf(FOwner); }

// ---- TLMStyleTemplate ----

TClass TLMStyleTemplate::StaticClass() {
  using C = TLMStyleTemplate;
  using P = TPublished<C>;
  // Makes a property that reads as an empty string, ignores what it is given and is never written.
  // A stream that carries the name can therefore be read without changing the template.
  auto editorHook = [](const char* name) {
    TPropInfo p = P::Str(
        name, [](const C&) { return std::wstring(); }, [](C&, const std::wstring&) {});
    p.Stored = [](const TObject&) { return false; };
    return p;
  };
  static const TMetaClass meta = TMetaClass::Make<C, TCollectionItem>(
      "TLMStyleTemplate",
      {
          P::Object("TextStyle", [](const C& c) -> TPersistent* { return c.GetTextStyle(); }),
          P::Object("ParaStyle", [](const C& c) -> TPersistent* { return c.GetParaStyle(); }),
          P::Str("Name", &C::GetName, &C::SetName),
          // A stream gives ids only: the kind that decides whether a parent fits comes later
          // in the stream, and a parent may come later in the collection. UpdateReferences
          // makes the links once the templates are read.
          P::Int(
              "ParentId", &C::GetParentId,
              [](C& c, TLMStyleTemplateId v) {
                // Name stands before ParentId in this table, so it is normally known by now. If
                // the name is set later, SetName removes the parent of a "Normal" template itself.
                c.SetParentIdNoLink(c.FName == L"Normal" ? -1 : v);
              },
              -1),
          P::Int(
              "NextId", &C::GetNextId,
              [](C& c, TLMStyleTemplateId v) {
                // The pointer belonged to the former id, so it is cleared until UpdateReferences
                // looks up the new one.
                c.FNextId = v;
                c.FNext = nullptr;
              },
              -1),
          P::Enum("Kind", &C::GetKind, &C::SetKind, lmstkParaText),
          P::Bool("QuickAccess", &C::GetQuickAccess, &C::SetQuickAccess, true),
          editorHook("ValidParaPropertiesEditor"),
          editorHook("ValidTextPropertiesEditor"),
      });
  return &meta;
}

TLMStyleTemplate::TLMStyleTemplate(TCollection* collection)
    : TCollectionItem(collection),
      FTextStyle(std::make_unique<TLMSTFontInfo>(this)),
      FParaStyle(std::make_unique<TLMSTParaInfo>(this)),
      FListStyle(std::make_unique<TLMSTListInfo>(this)) {
  // The base constructor has already put this template into the collection. That is why a count of
  // 1 below means it is the first one, and why GetUniqueName is told to ignore it.
  TLMStyleTemplateCollection* templates = Templates();
  if (!templates) return;
  // Templates read with a style sheet get their names from the stream.
  const auto* sheet = dynamic_cast<const TLMStyle*>(templates->GetOwner());
  if (sheet && sheet->ComponentState().Contains(TComponentStateFlag::csLoading)) return;
  if (templates->Count() == 1) templates->ResetNameCounter();
  SetName(templates->GetUniqueName(this));
}

TLMStyleTemplate::~TLMStyleTemplate() {
  // The collection and the other templates hold plain pointers to this one, so all of them must be
  // cleared here, while the template can still be found through its collection. Parent first, then
  // children, then next links.
  DetachFromParent();
  while (!FChildren.empty()) {
    TLMStyleTemplate* child = FChildren.back();
    // For a child with a parent id, the setter takes it out of FChildren through DetachFromParent,
    // which shortens the list this loop runs on. With an id of -1 the setter returns at once, and
    // the list would never get shorter without the step below.
    child->SetParentId(-1);
    // A child whose id was already -1 (a plain copy) is let go here.
    if (!FChildren.empty() && FChildren.back() == child) {
      FChildren.pop_back();
      child->FParent = nullptr;
    }
  }
  if (TLMStyleTemplateCollection* templates = Templates()) {
    if (templates->FNormalStyleTemplate == this) templates->FNormalStyleTemplate = nullptr;
    for (int i = 0; i < templates->Count(); ++i) {
      TLMStyleTemplate* t = templates->Items(i);
      // FId is read directly, because GetId would make an id for a template that is going away.
      // The pointer test after it catches a next link whose stored id does not match.
      if (FId > 0 && t->FNextId == FId) t->SetNextId(-1);
      if (t->FNext == this) t->FNext = nullptr;
    }
  }
}

TLMStyleTemplateCollection* TLMStyleTemplate::Templates() const {
  return dynamic_cast<TLMStyleTemplateCollection*>(GetCollection());
}

bool TLMStyleTemplate::LinkingActive() const {
  const TLMStyleTemplateCollection* templates = Templates();
  // Links are made only under an owner that is a component and has finished loading. In other
  // cases the setters store ids alone. A true answer also means that Templates() is not null,
  // which SetParentId and SetNextId rely on.
  const auto* owner = templates ? dynamic_cast<const TComponent*>(templates->GetOwner()) : nullptr;
  return owner && !owner->ComponentState().Contains(TComponentStateFlag::csLoading);
}

void TLMStyleTemplate::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TLMStyleTemplate*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  if (s == this) return;
  FTextStyle->Assign(s->FTextStyle.get());
  FParaStyle->Assign(s->FParaStyle.get());
  // Parent and next ids mean something only inside their own collection, so a copy from elsewhere
  // leaves them alone. Here the ids are stored without links. The template's own id is not copied,
  // as two templates must not share one.
  if (GetCollection() && GetCollection() == s->GetCollection()) {
    SetParentIdNoLink(s->FParentId);
    FNextId = s->FNextId;
    FNext = nullptr;
  }
  // The name goes before the kind, because SetKind corrects the kind by the current name. With the
  // old name "heading 1" still in place, a source of kind lmstkPara would be turned into
  // lmstkParaText.
  SetName(s->FName);
  SetKind(s->FKind);
  FQuickAccess = s->FQuickAccess;
  ValidTextProperties = s->ValidTextProperties;
  ValidParaProperties = s->ValidParaProperties;
}

void TLMStyleTemplate::AssignTo(TPersistent* dest) const {
  if (auto* text = dynamic_cast<TCustomLMFontInfo*>(dest)) {
    // No paragraph template is known here, so whatever the template and its ancestors do not set
    // comes from the defaults.
    ApplyToTextStyle(this, *text, nullptr);
    return;
  }
  if (auto* para = dynamic_cast<TCustomLMParaInfo*>(dest)) {
    ApplyToParaStyle(this, *para);
    return;
  }
  TCollectionItem::AssignTo(dest);
}

void TLMStyleTemplate::SetTextStyle(const TCustomLMFontInfo* value) {
  if (value != FTextStyle.get()) FTextStyle->Assign(value);
}

void TLMStyleTemplate::SetParaStyle(const TCustomLMParaInfo* value) {
  if (value != FParaStyle.get()) FParaStyle->Assign(value);
}

TLMStyleTemplateId TLMStyleTemplate::GetId() const {
  // Ids are made on first request, although the method is const. A value of 0 or less counts as no
  // id, including one read from a stream.
  if (FId > 0) return FId;
  TLMStyleTemplateCollection* templates = Templates();
  if (!templates) {
    FId = std::max(Random(2147483647), 1);
    return FId;
  }
  // Every template of the collection gets its id now, one after the other, each avoiding
  // the ids already given (no recursion through the others' getters).
  for (int i = 0; i < templates->Count(); ++i) {
    const TLMStyleTemplate* t = templates->Items(i);
    if (t->FId > 0) continue;
    for (;;) {
      // The lower bound of 1 keeps 0 out, since lookups treat ids of 0 and below as no template. A
      // draw that is forbidden or already used is thrown away and repeated.
      const TLMStyleTemplateId id = std::max(Random(2147483647), 1);
      bool taken = templates->FForbiddenIds && templates->FForbiddenIds->IndexOf(id) >= 0;
      for (int j = 0; j < templates->Count() && !taken; ++j) taken = templates->Items(j)->FId == id;
      if (taken) continue;
      t->FId = id;
      break;
    }
  }
  return FId;
}

void TLMStyleTemplate::SetName(const TLMStyleTemplateName& value) {
  if (value == FName) return;
  TLMStyleTemplateCollection* templates = Templates();
  // FNormalStyleTemplate is a shortcut to the template named "Normal" and has to follow renames.
  // It is cleared only if it points here, so that another template of that name keeps its place.
  if (FName == L"Normal" && templates && templates->FNormalStyleTemplate == this)
    templates->FNormalStyleTemplate = nullptr;
  FName = value;
  if (FName == L"Normal" && templates) templates->FNormalStyleTemplate = this;
  // The name is already stored at this point, and both steps depend on it: the kind is adjusted to
  // it, and a template named "Normal" gives up its parent.
  AdjustKindByName();
  if (FName == L"Normal") SetParentId(-1);
}

void TLMStyleTemplate::SetKind(TLMStyleTemplateKind value) {
  FKind = value;
  AdjustKindByName();
}

void TLMStyleTemplate::AdjustKindByName() {
  // Some names dictate the kind, whatever was asked for: "Normal" is lmstkPara, the nine headings
  // are lmstkParaText and "Hyperlink" is lmstkText. "caption" only refuses lmstkText, so
  // lmstkParaText stays. SetKind(lmstkText) on "heading 2" thus ends as lmstkParaText.
  if (FName == L"Normal" && FKind != lmstkPara) {
    FKind = lmstkPara;
    return;
  }
  if (FKind != lmstkParaText && IsHeadingName(FName)) {
    FKind = lmstkParaText;
    return;
  }
  if (FKind != lmstkText && FName == L"Hyperlink")
    FKind = lmstkText;
  else if (FKind == lmstkText && FName == L"caption")
    FKind = lmstkPara;
}

void TLMStyleTemplate::AddChild(TLMStyleTemplate* child) {
  if (std::find(FChildren.begin(), FChildren.end(), child) == FChildren.end())
    FChildren.push_back(child);
}

void TLMStyleTemplate::RemoveChild(TLMStyleTemplate* child) { std::erase(FChildren, child); }

void TLMStyleTemplate::DetachFromParent() {
  if (!FParent) return;
  FParent->RemoveChild(this);
  FParent = nullptr;
}

void TLMStyleTemplate::SetParentIdNoLink(TLMStyleTemplateId value) {
  // Detaching comes first so that the old parent's list of children does not keep this template
  // after the id has changed.
  DetachFromParent();
  FParentId = value;
}

void TLMStyleTemplate::SetParentId(TLMStyleTemplateId value) {
  if (FName == L"Normal") value = -1;
  if (value == FParentId) return;
  TLMStyleTemplateCollection* templates = Templates();
  const bool linking = LinkingActive();
  if (linking && FParentId > 0)
    if (TLMStyleTemplate* old = templates->FindItemById(FParentId)) old->RemoveChild(this);
  // Whatever parent this template had, it lets it go: no list of children keeps a stale
  // entry, linking or not.
  SetParentIdNoLink(value);
  // Without linking, or with no parent wanted, the id alone is kept. An id that is not found is
  // kept too, without a link, and UpdateReferences can resolve it later.
  if (!linking || value <= 0) return;
  TLMStyleTemplate* parent = templates->FindItemById(value);
  if (!parent) return;
  // Text templates may descend only from text templates, while lmstkPara and lmstkParaText mix
  // freely. On a refusal the id is reset before the error is raised, so the template is left with
  // no parent, not with its former one.
  if ((FKind == lmstkText) != (parent->FKind == lmstkText)) {
    FParentId = -1;
    RaiseLMError(TLMMessage::WrongStyleTemplateParent);
  }
  // The walk starts at the new parent itself, so this also refuses a template as its own parent.
  // If A is the parent of B, giving A the parent B walks B, then A, and stops here.
  if (IsAncestorFor(parent)) {
    FParentId = -1;
    RaiseLMError(TLMMessage::CircularStyleTemplates);
  }
  FParent = parent;
  parent->AddChild(this);
}

void TLMStyleTemplate::SetNextId(TLMStyleTemplateId value) {
  if (value == FNextId) return;
  FNextId = value;
  FNext = nullptr;
  // A next link has no kind or cycle check, so a template may name itself. An unknown id leaves
  // the pointer null.
  if (LinkingActive() && value > 0) FNext = Templates()->FindItemById(value);
}

bool TLMStyleTemplate::IsAncestorFor(const TLMStyleTemplate* styleTemplate) const {
  bool found = false;
  // Starts at the template asked about, so a template counts as its own ancestor. SetParentId and
  // AssignToStrings depend on this.
  ForEachAncestor(styleTemplate, [&](const TLMStyleTemplate& t) {
    found = &t == this;
    return !found;
  });
  return found;
}

bool TLMStyleTemplate::IsInheritedFrom(const TLMStyleTemplateName& name) const {
  bool found = false;
  // The template's own name counts as well, not just those of its parents.
  ForEachAncestor(this, [&](const TLMStyleTemplate& t) {
    found = t.FName == name;
    return !found;
  });
  return found;
}

void TLMStyleTemplate::DefineProperties(TFiler& filer) {
  TCollectionItem::DefineProperties(filer);
  // Writing goes through GetId, so a template that has no id yet gets one before it is saved and
  // links by id can be restored.
  filer.DefineProperty(
      "IDProp", [this](TReader& r) { FId = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(GetId()); }, true);
  style_props::DefinePropertySet(filer, "ValidParaProps", ValidParaProperties,
                                 !ValidParaProperties.Empty(), L"ValidParaProps");
  style_props::DefinePropertySet(filer, "ValidTextProps", ValidTextProperties,
                                 !ValidTextProperties.Empty(), L"ValidTextProps");
}

void TLMStyleTemplate::ApplyToTextStyle(const TLMStyleTemplate* t, TCustomLMFontInfo& aTextStyle,
                                        const TLMStyleTemplate* paraStyleTemplate) {
  auto* fontInfo = dynamic_cast<TFontInfo*>(&aTextStyle);
  // m holds the properties still to be filled. Those the user-level style marks as modified are
  // taken out first, so applying a template does not overwrite them.
  TLMFontInfoProperties m = AllTextStyleProperties;
  if (fontInfo) {
    m = m - fontInfo->ModifiedProperties;
    // A paragraph template still lends its text properties below, but its id is not recorded as
    // the text template; -1 is stored instead.
    fontInfo->SetStyleTemplateId(t && t->FKind != lmstkPara ? t->GetId() : -1);
  }
  auto takeFrom = [&](const TLMStyleTemplate* start) {
    // The nearest template wins: once it supplies a property, that property leaves m and ancestors
    // further up cannot change it. If a template sets the size and its parent sets size and
    // colour, only the colour comes from the parent.
    ForEachAncestor(start, [&](const TLMStyleTemplate& a) {
      const TLMFontInfoProperties props = a.ValidTextProperties * m;
      aTextStyle.AssignSelectedProperties(*a.FTextStyle, props);
      m = m - props;
      return !m.Empty();
    });
  };
  auto takeDefaults = [&] {
    const TFontInfo defaults(nullptr);
    aTextStyle.AssignSelectedProperties(defaults, m);
    m = {};
  };
  takeFrom(t);
  // The text template has priority, and the paragraph template fills what is left. It is skipped
  // when it is the same template, already walked, or a text template.
  if (paraStyleTemplate && paraStyleTemplate != t && paraStyleTemplate->FKind != lmstkText &&
      !m.Empty()) {
    takeFrom(paraStyleTemplate);
    takeDefaults();
  }
  if (!m.Empty()) takeDefaults();
}

void TLMStyleTemplate::ApplyToParaStyle(const TLMStyleTemplate* t, TCustomLMParaInfo& aParaStyle) {
  auto* paraInfo = dynamic_cast<TParaInfo*>(&aParaStyle);
  // Without a template only the id is cleared, and the formatting stays as it is. ApplyToTextStyle
  // differs here: with no template it still fills in defaults.
  if (!t) {
    if (paraInfo) paraInfo->SetStyleTemplateId(-1);
    return;
  }
  TLMParaInfoProperties m = AllParaStyleProperties;
  if (paraInfo) {
    paraInfo->SetStyleTemplateId(t->GetId());
    m = m - paraInfo->ModifiedProperties;
  }
  bool stopped = false;
  ForEachAncestor(t, [&](const TLMStyleTemplate& a) {
    if (a.FKind == lmstkText) {
      stopped = true;
      return false;
    }
    const TLMParaInfoProperties props = a.ValidParaProperties * m;
    aParaStyle.AssignSelectedProperties(*a.FParaStyle, props);
    m = m - props;
    return true;
  });
  // A text template in the chain ends the work early. Properties not yet supplied then keep their
  // present values instead of getting defaults.
  if (stopped) return;
  const TParaInfo defaults(nullptr);
  aParaStyle.AssignSelectedProperties(defaults, m);
}

TLMTabInfos* TLMStyleTemplate::GetTabs(const TLMStyleTemplate* t) {
  TLMTabInfos* tabs = nullptr;
  ForEachAncestor(t, [&](const TLMStyleTemplate& a) {
    // Ends at the nearest template that declares tabs, even if its list is empty. The result
    // belongs to that template and must not be deleted by the caller; nullptr means that no
    // template declares tabs.
    if (a.FKind == lmstkText) return false;
    if (a.ValidParaProperties.Contains(lmpiTabs)) {
      tabs = &a.FParaStyle->GetTabs();
      return false;
    }
    return true;
  });
  return tabs;
}

void TLMStyleTemplate::UpdateModifiedTextStyleProperties(
    const TLMStyleTemplate* t, TFontInfo& aTextStyle, const TLMStyleTemplate* paraStyleTemplate) {
  aTextStyle.ModifiedProperties = {};
  // p holds the properties not yet compared. A property is compared with the nearest template that
  // declares it and then leaves p, the same order of priority in which ApplyToTextStyle hands out
  // values.
  TLMFontInfoProperties p = AllTextStyleProperties;
  bool skipParaChain = !t && !paraStyleTemplate;
  auto compareWith = [&](const TLMStyleTemplate& a) {
    const TLMFontInfoProperties props = p * a.ValidTextProperties;
    aTextStyle.IncludeModifiedProperties(*a.FTextStyle, props);
    p = p - props;
  };
  if (t && t->FKind != lmstkPara) {
    ForEachAncestor(t, [&](const TLMStyleTemplate& a) {
      if (p.Empty()) return false;
      compareWith(a);
      // The last template compared decides: a chain that ends in a text template lets the
      // paragraph template's chain follow.
      skipParaChain = a.FKind != lmstkText;
      return true;
    });
  }
  if (!skipParaChain && paraStyleTemplate && paraStyleTemplate != t && !p.Empty()) {
    ForEachAncestor(paraStyleTemplate, [&](const TLMStyleTemplate& a) {
      if (p.Empty()) return false;
      compareWith(a);
      return true;
    });
  }
  // What remains was declared by none of the templates walked, so there is no template value to
  // compare it with.
  if (!p.Empty()) aTextStyle.IncludeModifiedProperties2(p);
}

void TLMStyleTemplate::UpdateModifiedParaStyleProperties(const TLMStyleTemplate* t,
                                                         TParaInfo& aParaStyle) {
  aParaStyle.ModifiedProperties = {};
  TLMParaInfoProperties p = AllParaStyleProperties;
  bool ended = false;
  ForEachAncestor(t, [&](const TLMStyleTemplate& a) {
    if (p.Empty()) return false;
    if (a.FKind == lmstkText) {
      ended = true;
      return false;
    }
    const TLMParaInfoProperties props = p * a.ValidParaProperties;
    aParaStyle.IncludeModifiedProperties(*a.FParaStyle, props);
    p = p - props;
    return true;
  });
  // When a text template cut the walk short, the remaining properties stay unmarked. This matches
  // ApplyToParaStyle, which gives them no defaults in that case.
  if (!ended && !p.Empty()) aParaStyle.IncludeModifiedProperties2(p);
}

// ---- TLMStyleTemplateCollection ----

TClass TLMStyleTemplateCollection::StaticClass() {
  using C = TLMStyleTemplateCollection;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCollection>(
      "TLMStyleTemplateCollection",
      {P::Str("DefStyleName", &C::GetDefStyleName, &C::SetDefStyleName)
           .StoredBy(&C::IsDefStyleNameStored)});
  return &meta;
}

TLMStyleTemplateCollection::TLMStyleTemplateCollection(TPersistent* owner)
    : TCollection(TLMStyleTemplate::StaticClass()), FOwner(owner) {}

TLMStyleTemplateCollection::~TLMStyleTemplateCollection() {
  // The templates unlink themselves from each other and from this collection as they go,
  // which needs the whole collection still alive.
  Clear();
}

TLMIntegerList& TLMStyleTemplateCollection::GetForbiddenIds() {
  // The list is created on first use. GetId tests the pointer itself, so making ids does not
  // create it.
  if (!FForbiddenIds) FForbiddenIds = std::make_unique<TLMIntegerList>();
  return *FForbiddenIds;
}

TLMStyleTemplateName TLMStyleTemplateCollection::GetUniqueName(const TLMStyleTemplate* ignoreItem) {
  auto taken = [&](const std::wstring& name) {
    for (int i = 0; i < Count(); ++i)
      if (Items(i) != ignoreItem && Items(i)->GetName() == name) return true;
    return false;
  };
  // A pattern without a number gives one name only: counting would never end.
  if (Format(FDefStyleName, {1}) == Format(FDefStyleName, {2})) {
    // Underscores make the difference here: if the pattern gives "Body" and both "Body" and
    // "Body_" exist, the result is "Body__".
    std::wstring name = Format(FDefStyleName, {1});
    while (taken(name)) name += L"_";
    return name;
  }
  // The counter goes back to 0 at the largest 32-bit value, because one more increment would
  // overflow. It is kept between calls, so the search goes on after the last number given: with
  // the counter at 2 the next try is 3, even if 1 has become free.
  if (FNameCounter == 2147483647) FNameCounter = 0;
  for (;;) {
    ++FNameCounter;
    std::wstring name = Format(FDefStyleName, {FNameCounter});
    if (!taken(name)) return name;
    if (FNameCounter == 2147483647) FNameCounter = 0;
  }
}

TLMStyleTemplateName TLMStyleTemplateCollection::MakeNameUnique(
    const TLMStyleTemplateName& name) const {
  TLMStyleTemplateName result = name;
  while (FindByName(result) >= 0) result += L"_";
  return result;
}

int TLMStyleTemplateCollection::FindById(TLMStyleTemplateId id) const {
  // An id of -1 stands for no parent or no next template, so it must not match anything. Comparing
  // through GetId gives ids to templates that have none, even in this const lookup.
  if (id <= 0) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetId() == id) return i;
  return -1;
}

TLMStyleTemplate* TLMStyleTemplateCollection::FindItemById(TLMStyleTemplateId id) const {
  const int i = FindById(id);
  return i < 0 ? nullptr : Items(i);
}

int TLMStyleTemplateCollection::FindByName(const TLMStyleTemplateName& name) const {
  // The comparison is exact, case included, and the first of several equal names is returned.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetName() == name) return i;
  return -1;
}

TLMStyleTemplate* TLMStyleTemplateCollection::FindItemByName(
    const TLMStyleTemplateName& name) const {
  const int i = FindByName(name);
  return i < 0 ? nullptr : Items(i);
}

void TLMStyleTemplateCollection::Sort() {
  std::vector<TLMStyleTemplate*> order;
  for (int i = 0; i < Count(); ++i) order.push_back(Items(i));
  // Links are pointers and ids, so they survive the new order; indexes taken before the sort do
  // not. Templates that compare equal keep their relative order.
  std::stable_sort(order.begin(), order.end(),
                   [](const TLMStyleTemplate* a, const TLMStyleTemplate* b) {
                     return AnsiCompareStr(a->GetName(), b->GetName()) < 0;
                   });
  for (int i = 0; i < static_cast<int>(order.size()); ++i)
    order[static_cast<size_t>(i)]->SetIndex(i);
}

void TLMStyleTemplateCollection::AssignToStrings(TStrings& strings, bool assignIds,
                                                 TLMStyleTemplateKinds kinds,
                                                 const TLMStyleTemplate* excludeThisStyle,
                                                 bool) const {
  const TUpdateBlock block(strings);
  strings.Clear();
  for (int i = 0; i < Count(); ++i) {
    const TLMStyleTemplate* t = Items(i);
    if (!kinds.Contains(t->GetKind()) || t == excludeThisStyle) continue;
    // Descendants of the excluded template are left out along with it, so none of the listed
    // templates would close a cycle if chosen as its parent.
    if (excludeThisStyle && excludeThisStyle->IsAncestorFor(t)) continue;
    // The id travels as the entry's object, as the platform's string lists carry numbers.
    TObject* object =
        assignIds ? reinterpret_cast<TObject*>(static_cast<intptr_t>(t->GetId())) : nullptr;
    strings.AddObject(t->GetName(), object);
  }
}

void TLMStyleTemplateCollection::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMStyleTemplateCollection*>(source)) {
    AssignStyleTemplates(*other, false);
    return;
  }
  TCollection::Assign(source);
}

namespace {
// Sets a link through the template's setter; a link that breaks the collection's rules is
// dropped (the setter leaves none) instead of stopping the copy half-way.
void LinkOrDrop(TLMStyleTemplate& t, TLMStyleTemplateId parentId) {
  // The setter has already reset the parent id when it raises, so swallowing the error leaves a
  // template with no parent. Other kinds of exception still pass through.
  try {
    t.SetParentId(parentId);
  } catch (const ELumetraError&) {
  }
}
}  // namespace

void TLMStyleTemplateCollection::AssignStyleTemplates(const TLMStyleTemplateCollection& source,
                                                      bool copyIds) {
  if (&source == this) return;
  // The base class copies the templates without their links, as Assign skips ids from another
  // collection. The code below relies on copies standing at the same indexes as their sources.
  TCollection::Assign(&source);
  const int n = std::min(Count(), source.Count());
  if (copyIds) {
    // All ids are set before the first link is made, since a parent may stand later in the
    // collection and is looked up by id.
    for (int i = 0; i < n; ++i) Items(i)->FId = source.Items(i)->GetId();
    for (int i = 0; i < n; ++i) {
      LinkOrDrop(*Items(i), source.Items(i)->GetParentId());
      Items(i)->SetNextId(source.Items(i)->GetNextId());
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    const TLMStyleTemplate* s = source.Items(i);
    // The copies have ids of their own, so links are carried over by position: if the source's
    // parent has index 4, the parent here is the template at index 4.
    if (s->GetParent()) LinkOrDrop(*Items(i), Items(s->GetParent()->GetIndex())->GetId());
    if (s->GetNext()) Items(i)->SetNextId(Items(s->GetNext()->GetIndex())->GetId());
  }
}

void TLMStyleTemplateCollection::ClearTextFormat(TCustomLMFontInfo& aTextStyle) const {
  aTextStyle.SetStyleTemplateId(-1);
  auto* fontInfo = dynamic_cast<TFontInfo*>(&aTextStyle);
  if (!fontInfo) {
    aTextStyle.Reset();
    return;
  }
  // The marks must go first, because ApplyToTextStyle leaves modified properties untouched and the
  // old formatting would stay.
  fontInfo->ModifiedProperties = {};
  const TLMStyleTemplate* paraTemplate = FindItemById(fontInfo->GetParaStyleTemplateId());
  // Text with a jump returns to the "Hyperlink" template if the collection has one. Other text
  // gets no text template and takes its look from the paragraph's template and the defaults.
  const TLMStyleTemplate* t = fontInfo->GetJump() ? FindItemByName(L"Hyperlink") : nullptr;
  TLMStyleTemplate::ApplyToTextStyle(t, aTextStyle, paraTemplate);
}

void TLMStyleTemplateCollection::ClearParaFormat(TCustomLMParaInfo& aParaStyle) const {
  if (auto* paraInfo = dynamic_cast<TParaInfo*>(&aParaStyle)) paraInfo->ModifiedProperties = {};
  if (FNormalStyleTemplate) {
    TLMStyleTemplate::ApplyToParaStyle(FNormalStyleTemplate, aParaStyle);
    // ApplyToParaStyle records the id only on a TParaInfo, so it is set here for other paragraph
    // styles too.
    aParaStyle.SetStyleTemplateId(FNormalStyleTemplate->GetId());
  } else {
    aParaStyle.Reset();
    aParaStyle.SetStyleTemplateId(-1);
  }
}

void TLMStyleTemplateCollection::ConvertToDifferentUnits(TLMStyleUnits newUnits) {
  for (int i = 0; i < Count(); ++i) {
    Items(i)->GetTextStyle()->ConvertToDifferentUnits(newUnits);
    Items(i)->GetParaStyle()->ConvertToDifferentUnits(newUnits);
  }
}

void TLMStyleTemplateCollection::MergeWith(const TLMStyleTemplateCollection& value,
                                           TLMIntegerList* map) {
  if (map) map->Clear();
  std::vector<std::pair<TLMStyleTemplate*, const TLMStyleTemplate*>> added;
  const int sourceCount = value.Count();
  for (int i = 0; i < sourceCount; ++i) {
    const TLMStyleTemplate* s = value.Items(i);
    // Templates are matched by name. One that exists here keeps its own formatting and links; only
    // missing ones are copied.
    int index = FindByName(s->GetName());
    if (index < 0) {
      TLMStyleTemplate* t = Add();
      t->Assign(s);
      added.emplace_back(t, s);
      index = Count() - 1;
    }
    // The map gets one entry per source template, in source order. Merging Normal, Quote into
    // Normal, Title appends Quote at index 2 and gives the map 0, 2.
    if (map) map->Add(index);
  }
  // Links wait for a second pass, because a parent may be added after its child. They are found by
  // name, since the ids of the source do not apply here.
  for (auto [t, s] : added) {
    if (s->GetParent())
      if (const TLMStyleTemplate* p = FindItemByName(s->GetParent()->GetName()))
        LinkOrDrop(*t, p->GetId());
    if (s->GetNext())
      if (const TLMStyleTemplate* n = FindItemByName(s->GetNext()->GetName()))
        t->SetNextId(n->GetId());
  }
}

void TLMStyleTemplateCollection::UpdateReferences() {
  // All links are dropped before any is rebuilt from the stored ids. The lists are cleared
  // directly, not through the setters, which would also change the ids.
  for (int i = 0; i < Count(); ++i) {
    TLMStyleTemplate* t = Items(i);
    t->FParent = nullptr;
    t->FNext = nullptr;
    t->FChildren.clear();
  }
  for (int i = 0; i < Count(); ++i) {
    TLMStyleTemplate* t = Items(i);
    if (t->FParentId > 0)
      if (TLMStyleTemplate* parent = FindItemById(t->FParentId)) {
        // Links come from a file here: one that closes a cycle is dropped, so that every
        // walk up the parents ends.
        if (t->IsAncestorFor(parent)) {
          // The test sees the links made so far, so it is the last link of a cycle that goes. If A
          // and B name each other, A gets the parent B first, and then B loses its parent id.
          t->FParentId = -1;
        } else {
          t->FParent = parent;
          parent->AddChild(t);
        }
      }
    // An id that matches no template leaves the pointer null and stays stored.
    if (t->FNextId > 0) t->FNext = FindItemById(t->FNextId);
  }
}

}  // namespace lectara
