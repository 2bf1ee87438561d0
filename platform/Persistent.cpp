// Class references, the class registry, persistent objects and components.
#include "platform/Persistent.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/StrUtils.h"

namespace lectara {

namespace {

// Folds only the bytes A to Z, so the result depends on no locale and bytes outside ASCII pass
// through unchanged. The registry stores and looks up its keys through this: "TPersistent" becomes
// "tpersistent".
std::string AsciiLowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ASCII letters, digits and underscore, with no digit first: "Button1" passes, "1Button" does not.
// An empty text fails, so SetName, which allows an empty name, tests for that first.
bool IsValidIdent(std::wstring_view s) {
  if (s.empty()) return false;
  auto alpha = [](wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
  };
  if (!alpha(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(),
                     [&](wchar_t c) { return alpha(c) || (c >= L'0' && c <= L'9'); });
}

// Lock guards Classes. The map holds plain class references and frees none of them.
struct TClassRegistry {
  std::mutex Lock;
  std::map<std::string, TClass> Classes;  // lower-case name -> class
};

TClassRegistry& Registry() {
  // Built on the first call, so a class can be registered from another file's static initialiser,
  // whatever the order of initialisation.
  static TClassRegistry registry;
  return registry;
}

}  // namespace

int TEnumInfo::Value(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Names[static_cast<size_t>(i)], name)) return i;
  return -1;
}

// ---- TPropInfo ----

bool TPropInfo::IsDefault(const TObject& instance) const {
  switch (Kind) {
    case TPropKind::pkFloat:
      return GetFloat(instance) == FloatDefault;
    case TPropKind::pkString:
    case TPropKind::pkAnsiString:
      // An empty string counts as the default unless EmptyStored is set; then no string value is
      // the default.
      return !EmptyStored && GetStr(instance).empty();
    case TPropKind::pkObject:
      return false;
    default:
      // Without an OrdDefault the answer is False for any value, so such a property is written
      // whenever its stored rule holds.
      return OrdDefault && GetOrd(instance) == *OrdDefault;
  }
}

// ---- TMetaClass ----

TMetaClass::TMetaClass(std::string name, TClass parent, TClassKind kind,
                       std::vector<TPropInfo> props)
    : FName(std::move(name)), FParent(parent), FKind(kind), FOwn(std::move(props)) {
  // FAll starts as a copy of the parent's pointers, which point into the FOwn of the ancestors;
  // those class references must outlive this one. FOwn must not change after this constructor, or
  // the pointers into it would dangle. Moving the object keeps them valid, since a moved vector
  // keeps its buffer.
  if (FParent) FAll = FParent->FAll;
  // A property redeclared by a descendant takes the inherited one's place in stream order.
  for (const TPropInfo& p : FOwn) {
    const auto inherited = std::find_if(FAll.begin(), FAll.end(), [&](const TPropInfo* q) {
      return SameText(q->Name, p.Name);
    });
    // With A and B inherited and B and C declared here, FAll becomes A, the new B, C.
    if (inherited != FAll.end())
      *inherited = &p;
    else
      FAll.push_back(&p);
  }
}

bool TMetaClass::InheritsFrom(TClass ancestor) const {
  // Starts at this class, so a class inherits from itself. Classes are compared by address, not by
  // name.
  for (TClass c = this; c; c = c->FParent)
    if (c == ancestor) return true;
  return false;
}

bool TMetaClass::IsKind(TClassKind kind) const {
  for (TClass c = this; c; c = c->FParent)
    if (c->FKind == kind) return true;
  return false;
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
  for (const TPropInfo* p : FAll)
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

TObject* TMetaClass::NewInstance() const {
  // Make sets at most one of the three factories, so a class made through NewComponent or NewItem
  // raises here.
  if (!FNewObject) throw EAbstractError("Cannot create an instance of " + FName);
  return FNewObject();
}

TComponent* TMetaClass::NewComponent(TComponent* owner) const {
  if (!FNewComponent) throw EAbstractError("Cannot create an instance of " + FName);
  return FNewComponent(owner);
}

TCollectionItem* TMetaClass::NewItem(TCollection* collection) const {
  if (!FNewItem) throw EAbstractError("Cannot create an instance of " + FName);
  return FNewItem(collection);
}

// ---- TObject ----

TClass TObject::StaticClass() {
  // The root is built without Make, so it has no parent and no factory, and NewInstance on it
  // raises.
  static const TMetaClass meta("TObject", nullptr, TClassKind::ckObject, {});
  return &meta;
}

TClass TObject::ClassType() const { return StaticClass(); }

// ClassType is virtual, so the name is that of the object's actual class.
const std::string& TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }

// ---- Registry ----

void RegisterClass(TClass cls) {
  TClassRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  // A later class of the same name, ignoring case, replaces the earlier one.
  r.Classes[AsciiLowerCase(cls->ClassName())] = cls;
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  // The lock is taken anew for each class, so another thread may see only some of them registered.
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass cls) {
  TClassRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  const auto it = r.Classes.find(AsciiLowerCase(cls->ClassName()));
  // The entry goes only if it still refers to this class; one that has since taken over the name
  // stays.
  if (it != r.Classes.end() && it->second == cls) r.Classes.erase(it);
}

TClass GetClass(std::string_view name) {
  TClassRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  const auto it = r.Classes.find(AsciiLowerCase(name));
  return it == r.Classes.end() ? nullptr : it->second;
}

TClass GetClass(std::string_view name, TClassKind kind) {
  TClass cls = GetClass(name);
  // A class of the wrong kind gives nullptr, just like an unknown name.
  return cls && cls->IsKind(kind) ? cls : nullptr;
}

TClass FindClass(std::string_view name) {
  TClass cls = GetClass(name);
  if (!cls) throw EClassNotFound("Class " + std::string(name) + " not found");
  return cls;
}

// ---- TPersistent ----

TClass TPersistent::StaticClass() {
  // The kind is given because Make would otherwise take ckObject from the parent.
  static const TMetaClass meta =
      TMetaClass::Make<TPersistent, TObject>("TPersistent", {}, TClassKind::ckPersistent);
  return &meta;
}

void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    // The source gets the chance to convert itself. If its AssignTo is the base one, that calls
    // AssignError on this object, so the message names both classes.
    source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  const std::string sourceName = source ? source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

std::wstring TPersistent::GetNamePath() const { return Utf8ToWide(ClassName()); }

void TPersistent::DefineProperties(TFiler&) {}

// ---- TComponent ----

TClass TComponent::StaticClass() {
  using C = TComponent;
  using P = TPublished<C>;
  // The name is written in the component's header, never as a property.
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TComponent",
      {P::Str("Name", &C::GetName, &C::SetName).StoredBy(&C::NeverStored),
       P::Int(
           "Tag", [](const C& c) { return c.Tag; }, [](C& c, int32_t v) { c.Tag = v; }, 0)},
      TClassKind::ckComponent);
  return &meta;
}

TComponent::TComponent(TComponent* owner) {
  // The owner's Notification runs while only the TComponent part exists, so handlers must not rely
  // on the derived class yet. The name is still empty, so the duplicate check cannot raise.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole owned tree before any partner hears of the removal, so handlers can see
  // csDestroying.
  Destroying();
  // Each side of a free notification knows the other; tell every partner, most recent first.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->Notification(this, TOperation::opRemove);
    // Repeats the unlinking for a partner whose Notification override does not call the inherited
    // one.
    other->RemoveNotification(this);
  }
  DestroyComponents();
  // FOwner is already nullptr when the owner frees this component through DestroyComponents.
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(TComponentStateFlag::csDestroying)) return;
  FComponentState.Include(TComponentStateFlag::csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetName(const std::wstring& name) {
  if (name == FName) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(L"'" + name + L"' is not a valid component name");
  if (!name.empty() && FOwner) {
    TComponent* other = FOwner->FindComponent(name);
    // Finding itself is allowed, so a name can change only in case, as from "edit" to "Edit".
    if (other && other != this)
      throw EComponentError(L"A component named " + name + L" already exists");
  }
  FName = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::wstring_view name) const {
  // Unnamed components are never found, so one owner can hold several.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // Checked before the old owner lets go, so a clash leaves the ownership as it was.
  if (!component->FName.empty() && FindComponent(component->FName))
    throw EComponentError(L"A component named " + component->FName + L" already exists");
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Sent before the removal, so handlers still see the component with its owner.
  Notification(component, TOperation::opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Frees the last inserted first. Clearing FOwner beforehand keeps the destructor from calling
    // RemoveComponent, so the owner broadcasts no opRemove here; only free notification partners
    // are told. The list is read again each round because a destructor may change it.
    Remove(c);
    delete c;
  }
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  std::erase(FComponents, component);
  component->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  // The link is recorded on both sides, once each, so whichever component is freed first tells the
  // other and no stale pointer stays in its list.
  if (!component || component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
      component->FFreeNotifies.end())
    component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

// Drops this side of the link only; nothing happens when the component is not in the list.
void TComponent::RemoveNotification(TComponent* component) { std::erase(FFreeNotifies, component); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::SetParentComponent(TComponent*) {}

// An override must call this one, or csLoading stays set.
void TComponent::Loaded() { FComponentState.Exclude(TComponentStateFlag::csLoading); }

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component) RemoveFreeNotification(component);
  // A copy: a handler may free components of this one.
  const std::vector<TComponent*> owned = FComponents;
  // Passes the news down the ownership tree. The component itself is skipped, and with it whatever
  // it owns.
  for (TComponent* c : owned)
    if (c != component) c->Notification(component, operation);
}

}  // namespace lectara
