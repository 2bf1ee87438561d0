// The item-class registry and factory, the extra-property key tables, their LMF line writers
// and the line parser.
#include "document/LMItem.h"

#include <array>

#include "document/LMFMisc.h"
#include "document/LMItem.Break.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMStr.h"

namespace lectara {

// ---- Registry ----

namespace {

// Entries in registration order; the list frees them with itself. Created by the start-up
// step or the first registration, freed by the shut-down step.
TLMList* ItemClassRegistry = nullptr;
// Null until SetDefaultTextItemClass is called; CreateItemByStyleNo then falls back to
// TLMTextItemInfo.
TCustomLMItemInfoClass DefaultTextItemClass = nullptr;

// The kinds the engine builds itself; their classes come with their own units. A number
// whose class is not built in answers nil, as an unknown kind does.
TCustomLMItemInfoClass BuiltInItemClass(int32_t StyleNo) {
  // These case labels must stay the same set as in IsBuiltInStyleNo, because CreateItemByStyleNo
  // asks that function first and comes here only when it answers true.
  switch (StyleNo) {
    case -1:
      return TLMBreakItemInfo::ItemClass();
    case -3:
      return TLMGraphicItemInfo::ItemClass();
    case -4:
      return TLMHotspotItemInfo::ItemClass();
    case -5:
      return TLMControlItemInfo::ItemClass();
    case -6:
      return TLMBulletItemInfo::ItemClass();
    case -10:
      return TLMHotGraphicItemInfo::ItemClass();
    case -11:
      return TLMMarkerItemInfo::ItemClass();
    case -12:
      return TLMTabItemInfo::ItemClass();
    default:
      return nullptr;
  }
}

// -1 .. -9 and the text style numbers are reserved.
constexpr int32_t LastReservedStyleNo = -9;

// Decides whether the factory looks at the built-in classes or at the registry. A number listed
// here but not in BuiltInItemClass would yield no item, since the registry is no longer consulted
// for it.
bool IsBuiltInStyleNo(int32_t StyleNo) {
  switch (StyleNo) {
    case -1:
    case -3:
    case -4:
    case -5:
    case -6:
    case -10:
    case -11:
    case -12:
      return true;
    default:
      return false;
  }
}

// Linear search from the first entry. The result still belongs to the list, so it must not be
// deleted or kept beyond FreeItemClassRegistry.
const TLumetraItemTypeInfo* FindRegistered(int32_t StyleNo) {
  if (!ItemClassRegistry) return nullptr;
  for (int i = 0; i < ItemClassRegistry->Count(); ++i) {
    const auto* entry = static_cast<const TLumetraItemTypeInfo*>(ItemClassRegistry->Get(i));
    if (entry->StyleNo == StyleNo) return entry;
  }
  return nullptr;
}

}  // namespace

// Does nothing when the list exists, so RegisterItemClass can call it each time without losing
// earlier entries.
void EnsureItemClassRegistry() {
  if (!ItemClassRegistry) ItemClassRegistry = new TLMList();
}

void FreeItemClassRegistry() { FreeAndNilObject(ItemClassRegistry); }

int ItemClassRegistryCount() { return ItemClassRegistry ? ItemClassRegistry->Count() : 0; }

const TLumetraItemTypeInfo* ItemClassRegistryEntry(int Index) {
  // Without a registry the index is out of bounds of an empty list, and raises as such.
  if (!ItemClassRegistry) TLMList().Get(Index);
  return static_cast<const TLumetraItemTypeInfo*>(ItemClassRegistry->Get(Index));
}

// Binds a class to a style number for good: registering the same pair again is harmless, while a
// second class for a taken number raises.
void RegisterItemClass(int32_t StyleNo, TCustomLMItemInfoClass ItemClass) {
  EnsureItemClassRegistry();
  // The bound itself is reserved: -9 and 0 raise, -100 goes on to the duplicate check.
  if (StyleNo >= LastReservedStyleNo) RaiseLMError(TLMMessage::ItemTypeRegistered);
  if (const TLumetraItemTypeInfo* entry = FindRegistered(StyleNo)) {
    if (entry->ItemClass == ItemClass) return;
    RaiseLMError(TLMMessage::ItemTypeRegistered);
  }
  // The list takes ownership of the new entry. The duplicate check above keeps it to one entry per
  // number, so the search order in FindRegistered cannot change the answer.
  ItemClassRegistry->Add(new TLumetraItemTypeInfo(StyleNo, ItemClass));
}

TCustomLMItemInfoClass GetDefaultTextItemClass() { return DefaultTextItemClass; }

void SetDefaultTextItemClass(TCustomLMItemInfoClass ItemClass) { DefaultTextItemClass = ItemClass; }

// Tries three sources by number: 0 and up gives the text class, then the built-in kinds, then the
// registry. So 5 makes a text item and -12 a tab, while -2 returns null, being neither built in
// nor allowed in the registry. Callers must handle null.
std::unique_ptr<TCustomLMItemInfo> CreateItemByStyleNo(int32_t StyleNo, TPersistent* LMData) {
  TCustomLMItemInfoClass itemClass = nullptr;
  if (StyleNo >= 0) {
    itemClass = DefaultTextItemClass ? DefaultTextItemClass : TLMTextItemInfo::ItemClass();
  } else if (IsBuiltInStyleNo(StyleNo)) {
    itemClass = BuiltInItemClass(StyleNo);
  } else if (const TLumetraItemTypeInfo* entry = FindRegistered(StyleNo)) {
    itemClass = entry->ItemClass;
  }
  if (!itemClass) return nullptr;
  std::unique_ptr<TCustomLMItemInfo> item = itemClass->Create(LMData);
  // Set after construction because one class can serve many numbers: the text class stands for
  // every style from 0 up and cannot know which one was asked for.
  item->StyleNo = StyleNo;
  return item;
}

// ---- Extra properties ----

namespace {

// Indexed by the enum value, so the order must follow TLMExtraItemProperty: "vshift" is 1 and
// "valign" is 22. The same words are written to LMF and matched on reading; renaming one makes
// existing files' values arrive as custom properties.
constexpr std::array<std::string_view, LMExtraItemPropertyLast + 1> ExtraIntKeys = {
    "",           "vshift",      "vshiftabs",       "width",         "height",    "transparent",
    "tmode",      "tcolor",      "minheightonpage", "spacing",       "resizable", "unremovable",
    "nohtmlsize", "ainterval",   "visible",         "hidden",        "shared",    "borderwidth",
    "color",      "bordercolor", "outerhspacing",   "outervspacing", "valign"};

// Indexed by TLMExtraItemStrProperty. A key that also stood in ExtraIntKeys would never be reached
// on reading, as the integer table is searched first.
constexpr std::array<std::string_view, LMExtraItemStrPropertyLast + 1> ExtraStrKeys = {
    "", "hint", "alt", "filename", "tag"};

}  // namespace

// A value past the table gives an empty view instead of reading out of bounds.
std::string_view ExtraIntPropertyKey(TLMExtraItemProperty Prop) {
  return Prop < ExtraIntKeys.size() ? ExtraIntKeys[Prop] : std::string_view();
}

std::string_view ExtraStrPropertyKey(TLMExtraItemStrProperty Prop) {
  return Prop < ExtraStrKeys.size() ? ExtraStrKeys[Prop] : std::string_view();
}

// Exact, case-sensitive match, so "Width" is unknown. The search starts at 1, which keeps the
// unnamed slot 0 from matching a line with nothing before its equals sign.
TLMExtraItemProperty ExtraIntPropertyFromName(const TLMAnsiString& Name) {
  for (size_t i = 1; i < ExtraIntKeys.size(); ++i)
    if (ExtraIntKeys[i] == Name) return static_cast<TLMExtraItemProperty>(i);
  return lmepUnknown;
}

TLMExtraItemStrProperty ExtraStrPropertyFromName(const TLMAnsiString& Name) {
  for (size_t i = 1; i < ExtraStrKeys.size(); ++i)
    if (ExtraStrKeys[i] == Name) return static_cast<TLMExtraItemStrProperty>(i);
  return lmespUnknown;
}

// Name goes out as it is and must contain no equals sign, because ReadExtraPropertyLine cuts at
// the first one.
void WriteExtraCustomIntProperty(TStream& Stream, const TLMAnsiString& Name, int32_t Value) {
  WriteLMFLine(Stream, Name + "=" + IntToStrA(Value));
}

void WriteExtraCustomStrProperty(TStream& Stream, const TLMAnsiString& Name,
                                 const TLMUnicodeString& Value) {
  WriteLMFLine(Stream, Name + "=" + UnicodeToLMFString(Value));
}

void WriteExtraIntProperty(TStream& Stream, TLMExtraItemProperty Prop, int32_t Value) {
  WriteExtraCustomIntProperty(Stream, TLMAnsiString(ExtraIntPropertyKey(Prop)), Value);
}

void WriteExtraStrProperty(TStream& Stream, TLMExtraItemStrProperty Prop,
                           const TLMUnicodeString& Value) {
  WriteExtraCustomStrProperty(Stream, TLMAnsiString(ExtraStrPropertyKey(Prop)), Value);
}

// Splits at the first equals sign, so "tag=a=b" gives the name "tag" and the value "a=b". A line
// without one is ignored.
void TCustomLMItemInfo::ReadExtraPropertyLine(const TLMRawByteString& s, bool UTF8Strings) {
  const size_t eq = s.find('=');
  if (eq == TLMRawByteString::npos) return;
  const TLMAnsiString name = s.substr(0, eq);
  const TLMAnsiString value = s.substr(eq + 1);
  if (const TLMExtraItemProperty prop = ExtraIntPropertyFromName(name); prop != lmepUnknown) {
    // A value that is not a number is stored as 0 rather than rejecting the line.
    SetExtraIntProperty(prop, StrToIntDefA(value, 0));
  } else if (const TLMExtraItemStrProperty sprop = ExtraStrPropertyFromName(name);
             sprop != lmespUnknown) {
    SetExtraStrProperty(sprop, LMFStringToUnicode(value, UTF8Strings));
  } else {
    // Names in neither table are passed on, not dropped. A number written by
    // WriteExtraCustomIntProperty comes back through here as text.
    SetExtraCustomProperty(name, LMFStringToUnicode(value, UTF8Strings));
  }
}

}  // namespace lectara
