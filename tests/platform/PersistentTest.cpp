// Class references, the class registry, assignment errors and component ownership.
#include <gtest/gtest.h>

#include "platform/Collections.h"
#include "platform/Persistent.h"

using namespace lectara;

namespace {

// A component that counts its own destruction and drops its pointer to a watched component when
// that one is removed. Both pointers start null, so a probe does nothing extra until a test sets
// them.
class TProbe : public TComponent {
  LECTARA_CLASS(TProbe)
 public:
  using TComponent::TComponent;
  ~TProbe() override {
    // The counter belongs to the test and must outlive the probe.
    if (Destroyed) *Destroyed += 1;
  }
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Without this, Watched would still point at the component after it is freed.
    if (operation == TOperation::opRemove && component == Watched) Watched = nullptr;
  }
  int* Destroyed = nullptr;
  TComponent* Watched = nullptr;
};

TClass TProbe::StaticClass() {
  // Built once, on the first call. Later calls return the same address, which is why the tests can
  // compare class references as plain pointers.
  static const TMetaClass meta = TMetaClass::Make<TProbe, TComponent>("TProbe");
  return &meta;
}

// Stand-ins for the kinds the registry keeps apart.
class TFakeGraphic : public TPersistent {
  LECTARA_CLASS(TFakeGraphic)
};
TClass TFakeGraphic::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TFakeGraphic, TPersistent>("TFakeGraphic", {}, TClassKind::ckGraphic);
  return &meta;
}

class TFakeControl : public TComponent {
  LECTARA_CLASS(TFakeControl)
 public:
  using TComponent::TComponent;
};
TClass TFakeControl::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TFakeControl, TComponent>("TFakeControl", {}, TClassKind::ckControl);
  return &meta;
}

// A descendant that redeclares the inherited "Tag" (a different default).
class TRetagged : public TComponent {
  LECTARA_CLASS(TRetagged)
 public:
  using TComponent::TComponent;
};
TClass TRetagged::StaticClass() {
  using P = TPublished<TRetagged>;
  // The property is spelled "tag" to show that redeclaring ignores case. Its setter doubles the
  // value, so a write through this entry can be told from one through the inherited entry.
  static const TMetaClass meta = TMetaClass::Make<TRetagged, TComponent>(
      "TRetagged", {P::Int(
                       "tag", [](const TRetagged& c) { return c.Tag; },
                       [](TRetagged& c, int32_t v) { c.Tag = v * 2; }, 7)});
  return &meta;
}

}  // namespace

TEST(TMetaClass, RedeclaredPropertyTakesTheInheritedPlace) {
  const auto& own = TRetagged::StaticClass()->Properties();
  const auto& base = TComponent::StaticClass()->Properties();
  ASSERT_EQ(own.size(), base.size());
  const TPropInfo* found = TRetagged::StaticClass()->FindProperty("Tag");
  ASSERT_NE(found, nullptr);
  // An appended entry would also come last, so it is the equal sizes above that show the inherited
  // entry was replaced and not merely joined by a second one.
  EXPECT_EQ(found, own.back());
  EXPECT_EQ(*found->OrdDefault, 7);
  TRetagged c(nullptr);
  // Writing 4 must run the redeclared setter, which stores 4 * 2 = 8.
  found->SetOrd(c, 4);
  EXPECT_EQ(c.Tag, 8);
}

TEST(TMetaClass, NamesParentsAndFactories) {
  EXPECT_EQ(TProbe::StaticClass()->ClassName(), "TProbe");
  EXPECT_TRUE(TProbe::StaticClass()->InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(TProbe::StaticClass()->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(TComponent::StaticClass()->InheritsFrom(TProbe::StaticClass()));
  TComponent owner(nullptr);
  // The new component belongs to owner, so the test must not delete it.
  TComponent* made = TProbe::StaticClass()->NewComponent(&owner);
  EXPECT_EQ(made->ClassName(), "TProbe");
  EXPECT_EQ(made->Owner(), &owner);
  // An abstract class has no constructor to call.
  EXPECT_THROW(TStrings::StaticClass()->NewInstance(), EAbstractError);
}

TEST(ClassRegistry, LookupsByNameAndKind) {
  RegisterClasses(
      {TProbe::StaticClass(), TFakeGraphic::StaticClass(), TFakeControl::StaticClass()});
  EXPECT_EQ(GetClass("tprobe"), TProbe::StaticClass());
  EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
  try {
    FindClass("TNoSuchThing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TNoSuchThing not found");
  }
  EXPECT_EQ(GetClass("TFakeGraphic", TClassKind::ckGraphic), TFakeGraphic::StaticClass());
  EXPECT_EQ(GetClass("TFakeGraphic", TClassKind::ckControl), nullptr);
  EXPECT_EQ(GetClass("TFakeControl", TClassKind::ckGraphic), nullptr);
  EXPECT_EQ(GetClass("TFakeControl", TClassKind::ckControl), TFakeControl::StaticClass());
  // A control class is found under the component kind as well as its own, but not under the
  // graphic kind.
  EXPECT_EQ(GetClass("TFakeControl", TClassKind::ckComponent), TFakeControl::StaticClass());
  UnRegisterClass(TProbe::StaticClass());
  EXPECT_EQ(GetClass("TProbe"), nullptr);
}

TEST(TPersistent, AssignWithoutConversionRaises) {
  TStringList strings;
  TComponent component(nullptr);
  try {
    // The message names the source class first and the target second; a null source is called
    // "nil".
    strings.Assign(&component);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TStringList");
  }
  try {
    component.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a nil to a TComponent");
  }
}

TEST(TComponent, OwnerFreesOwnedAndNotifies) {
  int destroyed = 0;
  // Has no owner, so it survives the block below and is deleted by hand.
  auto* watcher = new TProbe(nullptr);
  {
    TComponent owner(nullptr);
    auto* a = new TProbe(&owner);
    auto* b = new TProbe(&owner);
    // Both probes share one counter: it reads 1 after a is deleted and 2 once the owner has freed
    // b.
    a->Destroyed = b->Destroyed = &destroyed;
    a->SetName(L"First");
    // Names must be unique within an owner regardless of case, so "first" collides with "First".
    // The next name is refused because it starts with a digit.
    EXPECT_THROW(b->SetName(L"first"), EComponentError);
    EXPECT_THROW(b->SetName(L"9lives"), EComponentError);
    EXPECT_EQ(owner.FindComponent(L"FIRST"), a);
    watcher->Watched = b;
    // The watcher is outside this owner, so it signs up with b to be told of its removal.
    b->FreeNotification(watcher);
    delete a;  // freeing one directly removes it from its owner
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(watcher->Watched, nullptr);
  delete watcher;
}
