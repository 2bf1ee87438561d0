// The platform's object model: class references with published properties, the class
// registry, persistent objects and components with owners and notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Classes.h"
#include "platform/TypInfo.h"

namespace lectara {

class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;
class TFiler;

LECTARA_EXCEPTION(EComponentError, Exception);

// What a class is, as far as the class registry and the stream reader care: a lookup
// for one kind never answers a class of another (a graphic name never makes a control).
enum class TClassKind : uint8_t {
  ckObject,
  ckPersistent,
  ckComponent,
  ckControl,
  ckGraphic,
  ckCollection,
  ckCollectionItem,
};

// ---- Published properties ----

enum class TPropKind : uint8_t {
  pkInteger,  // up to 32 bits signed (ordinal range in MinValue..MaxValue)
  pkInt64,
  pkEnumeration,  // streamed as the value's name
  pkBoolean,      // streamed as the false/true value types
  pkSet,          // streamed as member names
  pkFloat,
  pkString,      // UTF-16
  pkAnsiString,  // 8-bit, streamed as short or long string
  pkObject,      // a nested persistent object (its properties stream under "Name.") or a collection
};

// Integer properties whose values the platform streams by name where it has one.
enum class TIntIdents : uint8_t { iiNone, iiColor, iiCursor, iiCharset };

// How a float property streams (the platform writes each float type in its own form).
enum class TFloatKind : uint8_t { fkExtended, fkDouble, fkSingle, fkCurrency, fkDate };

// One published property of a class: its stream name, type, accessors, default and
// stored rule. A property is written only when its stored rule holds and its value is
// not the default (strings: not empty, unless marked as storing the empty string; floats
// without a default: not 0; ordinals without a default: always).
struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::pkInteger;
  const TEnumInfo* Enum = nullptr;  // enumeration and set member names
  TIntIdents Idents = TIntIdents::iiNone;
  TFloatKind FloatKind = TFloatKind::fkExtended;
  int64_t MinValue = std::numeric_limits<int32_t>::min();
  int64_t MaxValue = std::numeric_limits<int32_t>::max();
  std::optional<int64_t> OrdDefault;  // ordinals, booleans, sets (the set's bits)
  double FloatDefault = 0;
  std::function<int64_t(const TObject&)> GetOrd;
  std::function<void(TObject&, int64_t)> SetOrd;
  std::function<double(const TObject&)> GetFloat;
  std::function<void(TObject&, double)> SetFloat;
  std::function<std::wstring(const TObject&)> GetStr;
  std::function<void(TObject&, const std::wstring&)> SetStr;
  std::function<TPersistent*(const TObject&)> GetObject;
  std::function<bool(const TObject&)> Stored;  // empty: always stored
  // A string whose fresh object holds a text of its own: an empty value must be written, or
  // reading it back would leave the fresh object's text in its place.
  bool EmptyStored = false;

  bool IsStored(const TObject& instance) const { return !Stored || Stored(instance); }
  bool IsDefault(const TObject& instance) const;

  // Adds a stored rule: a method of C answering whether the property is written.
  template <class C>
  TPropInfo StoredBy(bool (C::*isStored)() const) && {
    Stored = [isStored](const TObject& o) { return (static_cast<const C&>(o).*isStored)(); };
    return std::move(*this);
  }
  TPropInfo StoringEmpty() && {
    EmptyStored = true;
    return std::move(*this);
  }
};

// Builders of published-property table rows for class C, one line per property:
//   P::Int("BaseStyleNo", &C::GetBaseStyleNo, &C::SetBaseStyleNo, -1)
// Getters and setters may be member functions or callables taking the object.
template <class C>
struct TPublished {
  template <class G, class S>
  static TPropInfo Int(const char* name, G get, S set, std::optional<int64_t> def = std::nullopt) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    TPropInfo p = Ordinal<V>(name, TPropKind::pkInteger, get, set, def);
    p.MinValue = std::numeric_limits<V>::min();
    p.MaxValue = std::numeric_limits<V>::max();
    return p;
  }
  template <class G, class S>
  static TPropInfo Int64(const char* name, G get, S set, std::optional<int64_t> def = 0) {
    TPropInfo p = Ordinal<int64_t>(name, TPropKind::pkInt64, get, set, def);
    p.MinValue = std::numeric_limits<int64_t>::min();
    p.MaxValue = std::numeric_limits<int64_t>::max();
    return p;
  }
  template <class G, class S>
  static TPropInfo Color(const char* name, G get, S set,
                         std::optional<int64_t> def = std::nullopt) {
    return WithIdents(Int(name, get, set, def), TIntIdents::iiColor);
  }
  template <class G, class S>
  static TPropInfo Cursor(const char* name, G get, S set,
                          std::optional<int64_t> def = std::nullopt) {
    return WithIdents(Int(name, get, set, def), TIntIdents::iiCursor);
  }
  template <class G, class S>
  static TPropInfo Charset(const char* name, G get, S set,
                           std::optional<int64_t> def = std::nullopt) {
    return WithIdents(Int(name, get, set, def), TIntIdents::iiCharset);
  }
  template <class G, class S>
  static TPropInfo Bool(const char* name, G get, S set, std::optional<bool> def = std::nullopt) {
    std::optional<int64_t> d;
    if (def) d = *def ? 1 : 0;
    TPropInfo p = Ordinal<bool>(name, TPropKind::pkBoolean, get, set, d);
    p.MinValue = 0;
    p.MaxValue = 1;
    return p;
  }
  template <class G, class S, class E = std::remove_cvref_t<std::invoke_result_t<G, const C&>>>
  static TPropInfo Enum(const char* name, G get, S set,
                        std::type_identity_t<std::optional<E>> def = std::nullopt) {
    std::optional<int64_t> d;
    if (def) d = static_cast<int64_t>(*def);
    TPropInfo p = Ordinal<E>(name, TPropKind::pkEnumeration, get, set, d);
    p.Enum = &EnumInfo(E{});
    p.MinValue = 0;
    p.MaxValue = p.Enum->Count() - 1;
    return p;
  }
  // Sets default to empty, as the platform's set properties usually do.
  template <class G, class S, class T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>>
  static TPropInfo Set(const char* name, G get, S set,
                       std::type_identity_t<std::optional<T>> def = T{}) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TPropKind::pkSet;
    p.Enum = &EnumInfo(decltype(SetElement(static_cast<T*>(nullptr))){});
    if (def) p.OrdDefault = static_cast<int64_t>(def->Bits());
    p.GetOrd = [get](const TObject& o) {
      return static_cast<int64_t>(std::invoke(get, static_cast<const C&>(o)).Bits());
    };
    p.SetOrd = [set](TObject& o, int64_t v) {
      std::invoke(set, static_cast<C&>(o), T::FromBits(static_cast<uint64_t>(v)));
    };
    return p;
  }
  template <class G, class S>
  static TPropInfo Float(const char* name, G get, S set, double def = 0,
                         TFloatKind kind = TFloatKind::fkExtended) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TPropKind::pkFloat;
    p.FloatKind = kind;
    p.FloatDefault = def;
    p.GetFloat = [get](const TObject& o) {
      return static_cast<double>(std::invoke(get, static_cast<const C&>(o)));
    };
    p.SetFloat = [set](TObject& o, double v) { std::invoke(set, static_cast<C&>(o), v); };
    return p;
  }
  template <class G, class S>
  static TPropInfo Str(const char* name, G get, S set) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TPropKind::pkString;
    p.GetStr = [get](const TObject& o) {
      return std::wstring(std::invoke(get, static_cast<const C&>(o)));
    };
    p.SetStr = [set](TObject& o, const std::wstring& v) {
      std::invoke(set, static_cast<C&>(o), v);
    };
    return p;
  }
  // A nested persistent object or collection owned by the instance and edited in place.
  template <class G>
  static TPropInfo Object(const char* name, G get) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TPropKind::pkObject;
    p.GetObject = [get](const TObject& o) -> TPersistent* {
      return std::invoke(get, static_cast<const C&>(o));
    };
    return p;
  }

 private:
  template <class E>
  static E SetElement(TSet<E>*);  // only named in decltype
  template <class V, class G, class S>
  static TPropInfo Ordinal(const char* name, TPropKind kind, G get, S set,
                           std::optional<int64_t> def) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.OrdDefault = def;
    p.GetOrd = [get](const TObject& o) {
      return static_cast<int64_t>(std::invoke(get, static_cast<const C&>(o)));
    };
    p.SetOrd = [set](TObject& o, int64_t v) {
      std::invoke(set, static_cast<C&>(o), static_cast<V>(v));
    };
    return p;
  }
  static TPropInfo WithIdents(TPropInfo p, TIntIdents idents) {
    p.Idents = idents;
    return p;
  }
};

// ---- Class references ----

class TMetaClass {
 public:
  using TNewObject = TObject* (*)();
  using TNewComponent = TComponent* (*)(TComponent* owner);
  using TNewItem = TCollectionItem* (*)(TCollection* collection);

  // A class reference for T derived from Base; its kind is Base's unless given. The
  // factories are T's constructors that fit (none for an abstract class).
  template <class T, class Base>
  static TMetaClass Make(const char* name, std::initializer_list<TPropInfo> props = {},
                         std::optional<TClassKind> kind = std::nullopt);

  TMetaClass(std::string name, TClass parent, TClassKind kind, std::vector<TPropInfo> props);
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass(TMetaClass&&) = default;

  const std::string& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  TClassKind Kind() const { return FKind; }
  bool InheritsFrom(TClass ancestor) const;
  // True when the class or an ancestor is of that kind (a control is also a component).
  bool IsKind(TClassKind kind) const;

  // Published properties in stream order, the base class's first; a redeclared property
  // replaces the inherited one in its place.
  const std::vector<const TPropInfo*>& Properties() const { return FAll; }
  // Case-insensitive, as the platform looks properties up; nullptr when none.
  const TPropInfo* FindProperty(std::string_view name) const;

  // Virtual constructors; a class without the matching one raises EAbstractError.
  TObject* NewInstance() const;
  TComponent* NewComponent(TComponent* owner) const;
  TCollectionItem* NewItem(TCollection* collection) const;

  TNewObject FNewObject = nullptr;
  TNewComponent FNewComponent = nullptr;
  TNewItem FNewItem = nullptr;

 private:
  std::string FName;
  TClass FParent;
  TClassKind FKind;
  std::vector<TPropInfo> FOwn;
  std::vector<const TPropInfo*> FAll;
};

// Declares a class's class reference; the definition lives in the class's source file.
#define LECTARA_CLASS(T)                  \
 public:                                  \
  static ::lectara::TClass StaticClass(); \
  ::lectara::TClass ClassType() const override { return StaticClass(); }

// ---- Class registry ----

void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
// nullptr for a name no registered class has (case-insensitive).
TClass GetClass(std::string_view name);
// Only a class of that kind (or derived from one of that kind) answers.
TClass GetClass(std::string_view name, TClassKind kind);
// Raises EClassNotFound "Class %s not found".
TClass FindClass(std::string_view name);

// ---- Persistent objects ----

class TPersistent : public TObject {
  LECTARA_CLASS(TPersistent)
 public:
  // Copies Source into this object; raises EConvertError "Cannot assign a %s to a %s"
  // when neither side knows the conversion (Source may be nullptr: "nil").
  virtual void Assign(const TPersistent* source);
  // The object that owns this one in streams' dotted paths and display names.
  virtual TPersistent* GetOwner() const { return nullptr; }
  virtual std::wstring GetNamePath() const;
  // Extra stream values beyond the published properties (TFiler::DefineProperty).
  virtual void DefineProperties(TFiler& filer);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

// ---- Components ----

enum class TComponentStateFlag : uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
LECTARA_ENUM_NAMES(TComponentStateFlag, "csLoading", "csReading", "csWriting", "csDestroying",
                   "csDesigning", "csAncestor", "csUpdating", "csFixups", "csFreeNotification",
                   "csInline", "csDesignInstance")
using TComponentState = TSet<TComponentStateFlag>;

enum class TOperation : uint8_t { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent* child)>;

// A component belongs to its owner, which frees it; one without an owner belongs to
// whoever made it. Freeing a component tells every component that asked for it
// (FreeNotification) and removes it from its owner.
class TComponent : public TPersistent {
  LECTARA_CLASS(TComponent)
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }
  const std::wstring& GetName() const { return FName; }
  // Raises EComponentError for a name that is no identifier or that another component
  // of the same owner has (case-insensitive).
  virtual void SetName(const std::wstring& name);
  std::wstring GetNamePath() const override { return FName; }
  int32_t Tag = 0;

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  TComponent* FindComponent(std::wstring_view name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  TComponentState ComponentState() const { return FComponentState; }
  void Destroying();

  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Child components written after this one's properties in a component stream.
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* parent);

  // Called once a component stream has been read completely (csLoading is cleared).
  virtual void Loaded();
  virtual void Notification(TComponent* component, TOperation operation);

 protected:
  friend class TReader;
  friend class TWriter;
  void SetComponentState(TComponentState state) { FComponentState = state; }

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);
  bool NeverStored() const { return false; }

  TComponent* FOwner = nullptr;
  std::wstring FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
};

// ---- Inline definitions ----

template <class T, class Base>
TMetaClass TMetaClass::Make(const char* name, std::initializer_list<TPropInfo> props,
                            std::optional<TClassKind> kind) {
  TClass parent = Base::StaticClass();
  TMetaClass meta(name, parent, kind ? *kind : parent->Kind(), std::vector<TPropInfo>(props));
  if constexpr (!std::is_abstract_v<T>) {
    if constexpr (std::is_base_of_v<TCollectionItem, T> && std::is_constructible_v<T, TCollection*>)
      meta.FNewItem = [](TCollection* c) -> TCollectionItem* { return new T(c); };
    else if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
      meta.FNewComponent = [](TComponent* o) -> TComponent* { return new T(o); };
    else if constexpr (std::is_default_constructible_v<T>)
      meta.FNewObject = []() -> TObject* { return new T(); };
  }
  return meta;
}

}  // namespace lectara
