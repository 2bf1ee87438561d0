// Property tables of style kinds: one row per named property (a value of the kind's property
// enumeration) saying how two styles compare in it, how it is copied and whether it differs
// from its initial value. Comparison, partial copying and the modified-property searches of a
// style kind all walk its one table. Included by the style sources only.
#pragma once

#include <string>

#include "foundation/LMStr.h"
#include "platform/Filer.h"
#include "platform/TypInfo.h"

namespace lectara::style_props {

template <class C, class E>
struct TStyleProp {
  E Prop;
  bool (*Equal)(const C& a, const C& b);
  void (*Copy)(C& dest, const C& source);
  // Whether the value differs from the initial one; nullptr where no table asks.
  bool (*Modified)(const C& a);
};

// A property compared and copied whole through its getter and setter.
template <class C, auto Get, auto Set, class E>
constexpr TStyleProp<C, E> Field(E prop) {
  return {prop, [](const C& a, const C& b) { return (a.*Get)() == (b.*Get)(); },
          [](C& d, const C& s) { (d.*Set)((s.*Get)()); }, nullptr};
}

// The same, knowing the initial value.
template <class C, auto Get, auto Set, auto Initial, class E>
constexpr TStyleProp<C, E> Field(E prop) {
  TStyleProp<C, E> row = Field<C, Get, Set>(prop);
  row.Modified = [](const C& a) { return (a.*Get)() != Initial; };
  return row;
}

// One member Bit of a set-valued property; its initial value is "not included".
template <class C, auto Get, auto Set, auto Bit, class E>
constexpr TStyleProp<C, E> Flag(E prop) {
  return {
      prop,
      [](const C& a, const C& b) { return (a.*Get)().Contains(Bit) == (b.*Get)().Contains(Bit); },
      [](C& d, const C& s) {
        auto v = (d.*Get)();
        if ((s.*Get)().Contains(Bit))
          v.Include(Bit);
        else
          v.Exclude(Bit);
        (d.*Set)(v);
      },
      [](const C& a) { return (a.*Get)().Contains(Bit); }};
}

// True when A and B agree in every property of the table not in IgnoreList.
template <class Table, class C, class TSetOfE>
bool PropsEqual(const Table& table, const C& a, const C& b, TSetOfE ignoreList) {
  for (const auto& p : table)
    if (!ignoreList.Contains(p.Prop) && !p.Equal(a, b)) return false;
  return true;
}

// Copies the properties of the table that are in Props.
template <class Table, class C, class TSetOfE>
void CopyProps(const Table& table, C& dest, const C& source, TSetOfE props) {
  for (const auto& p : table)
    if (props.Contains(p.Prop)) p.Copy(dest, source);
}

// The properties of PossibleProps (and of the table) whose values are not the initial ones.
template <class Table, class C, class TSetOfE>
TSetOfE PropsModified(const Table& table, const C& a, TSetOfE possibleProps) {
  TSetOfE result;
  for (const auto& p : table)
    if (possibleProps.Contains(p.Prop) && p.Modified && p.Modified(a)) result.Include(p.Prop);
  return result;
}

// Defines the "ModifiedProps" stream property of a style: the set of the properties in which
// it differs from its style template, as enumeration names. Reading replaces Props; names
// this version does not know are skipped; a value that is no set raises "Invalid value of
// property %s" with Label (the reader drains a set that fails half-way).
template <class E>
void DefineModifiedProps(TFiler& filer, TSet<E>& props, bool hasData, const wchar_t* label) {
  filer.DefineProperty(
      "ModifiedProps",
      [&props, label](TReader& r) {
        if (r.NextValue() != TValueType::vaSet)
          RaiseLMError(TLMMessage::InvalidPropertyValue, {label});
        props = {};
        r.ReadSetMembers([&props](const std::string& name) {
          const int v = EnumInfo(E{}).Value(name);
          if (v >= 0) props.Include(static_cast<E>(v));
        });
      },
      [&props](TWriter& w) { w.WriteSet(props.Bits(), EnumInfo(E{})); }, hasData);
}

}  // namespace lectara::style_props
