// The installed font faces, the face taken for a missing one, and the face that draws the
// characters a font lacks.
#include "styles/LMFontFaces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

namespace lectara {

namespace {

struct TFace {
  std::wstring Name;
  BYTE PitchAndFamily = 0;
  bool RangesKnown = false;
  std::vector<std::pair<wchar_t, wchar_t>> Ranges;  // inclusive, ascending
};

struct TFaces {
  bool Ready = false;
  std::vector<TFace> List;  // in the system's enumeration order
  std::unordered_map<std::wstring, size_t> ByName;  // upper-case name to index
  std::unordered_map<std::wstring, bool> Substitutes;
  std::unordered_map<std::wstring, std::wstring> Resolved;
  size_t Generation = 0;  // changes when the faces are read again
};

TFaces& Faces() {
  static TFaces faces;
  return faces;
}

std::wstring Upper(std::wstring s) {
  if (!s.empty()) ::CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

int CALLBACK AddFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) {
  auto& faces = *reinterpret_cast<TFaces*>(param);
  const std::wstring name = lf->lfFaceName;
  // Vertical variants of East Asian faces draw their text turned.
  if (name.empty() || name[0] == L'@') return 1;
  const std::wstring key = Upper(name);
  if (faces.ByName.count(key)) return 1;
  faces.ByName.emplace(key, faces.List.size());
  TFace& f = faces.List.emplace_back();
  f.Name = name;
  f.PitchAndFamily = lf->lfPitchAndFamily;
  return 1;
}

void ReadSubstitutes(TFaces& faces) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                      0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  for (DWORD i = 0;; ++i) {
    std::array<wchar_t, 256> name{};
    DWORD size = static_cast<DWORD>(name.size());
    if (::RegEnumValueW(key, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // "Name,charset" substitutes only for that charset: not for every text.
    std::wstring n(name.data(), size);
    if (n.find(L',') == std::wstring::npos) faces.Substitutes.emplace(Upper(n), true);
  }
  ::RegCloseKey(key);
}

TFaces& Loaded() {
  TFaces& faces = Faces();
  if (faces.Ready) return faces;
  faces.Ready = true;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (dc) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(dc, &lf, AddFace, reinterpret_cast<LPARAM>(&faces), 0);
    ::DeleteDC(dc);
  }
  ReadSubstitutes(faces);
  return faces;
}

const TFace* FindFace(TFaces& faces, const std::wstring& name) {
  const auto it = faces.ByName.find(Upper(name));
  return it == faces.ByName.end() ? nullptr : &faces.List[it->second];
}

// Faces of each kind in the order they are taken, before any other installed face of the kind:
// the usual ones and their metric-compatible stand-ins.
const std::vector<const wchar_t*>& PreferredFaces(TLMFaceKind kind) {
  static const std::vector<const wchar_t*> serif{L"Times New Roman", L"Liberation Serif", L"Tinos",
                                                 L"DejaVu Serif", L"Nimbus Roman", L"Georgia"};
  static const std::vector<const wchar_t*> sans{L"Arial", L"Liberation Sans", L"Arimo",
                                                L"DejaVu Sans", L"Nimbus Sans", L"Tahoma", L"Verdana"};
  static const std::vector<const wchar_t*> mono{L"Courier New", L"Liberation Mono", L"Cousine",
                                                L"DejaVu Sans Mono", L"Nimbus Mono PS", L"Lucida Console"};
  static const std::vector<const wchar_t*> none;
  switch (kind) {
    case TLMFaceKind::Serif: return serif;
    case TLMFaceKind::Sans: return sans;
    case TLMFaceKind::Mono: return mono;
    default: return none;
  }
}

TLMFaceKind KindOf(BYTE pitchAndFamily) {
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return TLMFaceKind::Mono;
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return TLMFaceKind::Serif;
  if ((pitchAndFamily & 0xF0) == FF_SWISS) return TLMFaceKind::Sans;
  return TLMFaceKind::Unknown;
}

// The installed faces of Kind, preferred ones first.
std::vector<size_t> FacesOfKind(TFaces& faces, TLMFaceKind kind) {
  std::vector<size_t> order;
  for (const wchar_t* name : PreferredFaces(kind))
    if (const TFace* f = FindFace(faces, name)) order.push_back(static_cast<size_t>(f - faces.List.data()));
  for (size_t i = 0; i < faces.List.size(); ++i)
    if (KindOf(faces.List[i].PitchAndFamily) == kind && std::find(order.begin(), order.end(), i) == order.end())
      order.push_back(i);
  return order;
}

void LoadRanges(TFace& face) {
  face.RangesKnown = true;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!dc) return;
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(lf.lfFaceName, face.Name.c_str(), LF_FACESIZE);
  HFONT font = ::CreateFontIndirectW(&lf);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  if (const DWORD size = font ? ::GetFontUnicodeRanges(dc, nullptr) : 0; size >= sizeof(GLYPHSET)) {
    std::vector<uint8_t> buffer(size);
    auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
    if (::GetFontUnicodeRanges(dc, set) == size)
      for (DWORD i = 0; i < set->cRanges; ++i) {
        const unsigned first = set->ranges[i].wcLow;
        const unsigned last = std::min(0xFFFFu, first + set->ranges[i].cGlyphs - 1);
        if (set->ranges[i].cGlyphs > 0)
          face.Ranges.emplace_back(static_cast<wchar_t>(first), static_cast<wchar_t>(last));
      }
    std::sort(face.Ranges.begin(), face.Ranges.end());
  }
  if (old) ::SelectObject(dc, old);
  if (font) ::DeleteObject(font);
  ::DeleteDC(dc);
}

bool Covers(TFace& face, wchar_t c) {
  if (!face.RangesKnown) LoadRanges(face);
  auto it = std::upper_bound(face.Ranges.begin(), face.Ranges.end(), std::make_pair(c, static_cast<wchar_t>(0xFFFF)));
  return it != face.Ranges.begin() && c <= std::prev(it)->second;
}

// Characters that draw nothing of their own: a font need not have them.
bool DrawsNothing(wchar_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

bool IsFaceInstalled(const std::wstring& Face) {
  TFaces& faces = Loaded();
  return FindFace(faces, Face) != nullptr || faces.Substitutes.count(Upper(Face)) != 0;
}

std::wstring InstalledFaceFor(const std::wstring& Face, const std::wstring& Alt, TLMFaceKind Kind) {
  TFaces& faces = Loaded();
  std::wstring key = Upper(Face);
  key += L'\n';
  key += Upper(Alt);
  key += static_cast<wchar_t>(L'0' + static_cast<int>(Kind));
  if (const auto it = faces.Resolved.find(key); it != faces.Resolved.end()) return it->second;
  std::wstring result = Face;
  if (!Face.empty() && !IsFaceInstalled(Face)) {
    if (!Alt.empty() && IsFaceInstalled(Alt)) {
      result = Alt;
    } else if (Kind != TLMFaceKind::Unknown) {
      const std::vector<size_t> order = FacesOfKind(faces, Kind);
      if (!order.empty()) result = faces.List[order.front()].Name;
    }
  }
  faces.Resolved.emplace(std::move(key), result);
  return result;
}

namespace {

// Per character: what is known of it in one face (a value of TCharState, or the index of the
// installed face that has it where the face lacks it).
enum TCharState : int16_t { csUnknown = -3, csPresent = -2, csNoFace = -1 };

std::vector<int16_t>& CharStates(TFaces& faces, const std::wstring& face) {
  static std::unordered_map<std::wstring, std::vector<int16_t>> states;
  static size_t generation = 0;
  if (generation != faces.Generation) {
    states.clear();
    generation = faces.Generation;
  }
  std::vector<int16_t>& v = states[Upper(face)];
  if (v.empty()) v.assign(0x10000, csUnknown);
  return v;
}

// The installed faces in the order a fallback tries them for a font of Kind: its own kind
// first, then the sans faces (which cover the most scripts), then every other one.
const std::vector<size_t>& FallbackOrder(TFaces& faces, TLMFaceKind kind) {
  static std::array<std::vector<size_t>, 4> orders;
  static size_t generation = 0;
  if (generation != faces.Generation) {
    for (std::vector<size_t>& o : orders) o.clear();
    generation = faces.Generation;
  }
  std::vector<size_t>& order = orders[static_cast<size_t>(kind)];
  if (!order.empty() || faces.List.empty()) return order;
  order = FacesOfKind(faces, kind);
  for (size_t i : FacesOfKind(faces, TLMFaceKind::Sans))
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  for (size_t i = 0; i < faces.List.size(); ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  return order;
}

}  // namespace

namespace {

// The characters of Str[0, Length) that count and that the font selected into DC lacks, with
// what is known of each character in that face (States) and the face itself (Own, nullptr
// where it is not installed under that name); false where there are none.
bool MissingChars(HDC DC, const wchar_t* Str, int Length, const std::function<bool(wchar_t)>& Counts,
                  std::vector<int16_t>*& States, std::vector<wchar_t>& Missing, const TFace*& Own) {
  if (!DC || !Str || Length <= 0) return false;
  // The characters that count, before anything is asked of the system: most text has none.
  std::vector<wchar_t> counted;
  for (int i = 0; i < Length; ++i) {
    const wchar_t c = Str[i];
    if (c >= 0x0250 && !DrawsNothing(c) && (!Counts || Counts(c))) counted.push_back(c);
  }
  if (counted.empty()) return false;
  std::array<wchar_t, LF_FACESIZE> current{};
  if (::GetTextFaceW(DC, LF_FACESIZE, current.data()) <= 0) return false;
  TFaces& faces = Loaded();
  std::vector<int16_t>& states = CharStates(faces, current.data());
  States = &states;
  Own = FindFace(faces, current.data());
  // The characters that count and whose state in this face is not known yet.
  std::vector<wchar_t> ask;
  for (const wchar_t c : counted) {
    const int16_t st = states[c];
    if (st == csUnknown)
      ask.push_back(c);
    else if (st != csPresent)
      Missing.push_back(c);
  }
  if (!ask.empty()) {
    std::vector<WORD> glyphs(ask.size());
    if (::GetGlyphIndicesW(DC, ask.data(), static_cast<int>(ask.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
      return false;
    for (size_t i = 0; i < ask.size(); ++i) {
      if (glyphs[i] != 0xFFFF) {
        states[ask[i]] = csPresent;
      } else {
        Missing.push_back(ask[i]);
      }
    }
  }
  return !Missing.empty();
}

// The kind of face whose fallback order serves a font whose face is Own.
TLMFaceKind FallbackKind(const TFace* Own) {
  const TLMFaceKind kind = Own ? KindOf(Own->PitchAndFamily) : TLMFaceKind::Unknown;
  return kind == TLMFaceKind::Unknown ? TLMFaceKind::Sans : kind;
}

// The first face other than Own in Kind's fallback order that has C (its index), csNoFace
// where none has it; States (of Own's face, whose kind Kind is) keeps the answer. A fact of
// C and the face alone: every text that asks gets the same answer.
int16_t FirstFaceWith(TFaces& Faces, std::vector<int16_t>& States, TLMFaceKind Kind,
                      const TFace* Own, wchar_t C) {
  int16_t& st = States[C];
  if (st != csUnknown) return st;
  st = csNoFace;
  for (size_t i : FallbackOrder(Faces, Kind))
    if (&Faces.List[i] != Own && Covers(Faces.List[i], C)) {
      st = static_cast<int16_t>(i);
      break;
    }
  return st;
}

}  // namespace

bool HasGlyphsToFallBack(HDC DC, const wchar_t* Str, int Length,
                         const std::function<bool(wchar_t)>& Counts) {
  std::vector<int16_t>* states = nullptr;
  std::vector<wchar_t> missing;
  const TFace* own = nullptr;
  if (!MissingChars(DC, Str, Length, Counts, states, missing, own)) return false;
  TFaces& faces = Loaded();
  const TLMFaceKind kind = FallbackKind(own);
  return std::any_of(missing.begin(), missing.end(), [&](wchar_t c) {
    return FirstFaceWith(faces, *states, kind, own, c) >= 0;
  });
}

std::wstring GlyphFallbackFace(HDC DC, const wchar_t* Str, int Length,
                               const std::function<bool(wchar_t)>& Counts) {
  std::vector<int16_t>* states = nullptr;
  std::vector<wchar_t> missing;
  const TFace* own = nullptr;
  if (!MissingChars(DC, Str, Length, Counts, states, missing, own)) return {};
  TFaces& faces = Loaded();
  const TLMFaceKind kind = FallbackKind(own);
  // The answer is the first face in the fallback order that has every missing character,
  // whatever texts were asked before: the same text measures and draws alike everywhere.
  for (const wchar_t c : missing)
    if (FirstFaceWith(faces, *states, kind, own, c) == csNoFace) return {};
  auto coversAll = [&](TFace& face) {
    return &face != own &&
           std::all_of(missing.begin(), missing.end(), [&](wchar_t c) { return Covers(face, c); });
  };
  // No face before the first one that has the first missing character has them all.
  const auto first = static_cast<size_t>((*states)[missing.front()]);
  if (coversAll(faces.List[first])) return faces.List[first].Name;
  for (size_t i : FallbackOrder(faces, kind))
    if (coversAll(faces.List[i])) return faces.List[i].Name;
  return {};
}

TGlyphFallbackScope::TGlyphFallbackScope(HDC DC, const void* Str, int Length, bool Unicode,
                                         const std::function<bool(wchar_t)>& Counts) {
  if (!DC || !Unicode || Length <= 0) return;
  const std::wstring face = GlyphFallbackFace(DC, static_cast<const wchar_t*>(Str), Length, Counts);
  if (face.empty()) return;
  LOGFONTW lf{};
  HGDIOBJ current = ::GetCurrentObject(DC, OBJ_FONT);
  if (!current || ::GetObjectW(current, sizeof(lf), &lf) != sizeof(lf)) return;
  ::lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  lf.lfCharSet = DEFAULT_CHARSET;
  // Made for the scope alone: a font kept beyond it would outlive every viewer that drew it.
  HFONT font = ::CreateFontIndirectW(&lf);
  if (!font) return;
  FFont = font;
  FDC = DC;
  FOld = ::SelectObject(DC, font);
}

TGlyphFallbackScope::~TGlyphFallbackScope() {
  if (FDC && FOld) ::SelectObject(FDC, FOld);
  if (FFont) ::DeleteObject(FFont);
}

void ForgetInstalledFaces() {
  const size_t generation = Faces().Generation + 1;
  Faces() = TFaces();
  Faces().Generation = generation;
}

}  // namespace lectara
