// The harness of the editor's undo properties: an editor over a document holding every kind
// of item, and seeded scripts of random edits made through the editing document's operations.
// After every step the partial reformatting the step asked for must equal a full format at
// the same width; undoing everything must give the start's LMF bytes back, redoing everything
// the end's. An operation of the script is a row of Ops(): later editing commands add theirs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DropData.h"
#include "PasteFixtures.h"
#include "common/ClipboardPut.h"
#include "common/KeyInput.h"
#include "document/LMItem.Break.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Rect.h"
#include "document/LMItem.Tab.h"
#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Collections.h"
#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"

namespace lectara::edittest {

// xorshift32: the same script on every build.
class TRandom {
 public:
  explicit TRandom(uint32_t Seed) : FState(Seed ? Seed : 0x9E3779B9u) {}
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  // 0 .. n-1 (0 for n <= 0).
  int32_t Below(int32_t n) { return n > 0 ? static_cast<int32_t>(Next() % uint32_t(n)) : 0; }
  int32_t Between(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int32_t percent) { return Below(100) < percent; }

 private:
  uint32_t FState;
};

// A plain top-level window as the editor's parent, tall enough that no scroll bar comes and
// goes while a script runs (a partial reformat keeps the width a full one would change).
class THostWindow {
 public:
  THostWindow(int Width, int Height) {
    static const ATOM cls = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ::DefWindowProcW;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"LectaraEditTestHost";
      return ::RegisterClassW(&wc);
    }();
    (void)cls;
    FHandle = ::CreateWindowExW(0, L"LectaraEditTestHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, Width, Height,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  ~THostWindow() {
    if (FHandle) ::DestroyWindow(FHandle);
  }
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;
  HWND Handle() const { return FHandle; }

 private:
  HWND FHandle = nullptr;
};

// Text styles: 0 plain, 1 bold and larger, 2 Unicode; paragraph styles: 1 with spacing
// before and after, 2 protected from style changes; one list style with two levels.
inline void PrepareSheet(TLMStyle& Sheet) {
  TFontInfos& text = Sheet.GetTextStyles();
  while (text.Count() < 3) text.Add();
  text.Items(0)->SetUnicode(false);
  text.Items(1)->SetUnicode(false);
  text.Items(1)->SetSize(14);
  text.Items(2)->SetUnicode(true);
  TParaInfos& paras = Sheet.GetParaStyles();
  while (paras.Count() < 3) paras.Add();
  paras.Items(1)->SetSpaceBefore(6);
  paras.Items(1)->SetSpaceAfter(9);
  TLMParaOptions protect = paras.Items(2)->GetOptions();
  protect.Include(lmpaoStyleProtect);
  paras.Items(2)->SetOptions(protect);
  if (Sheet.GetListStyles().Count() == 0) {
    TLMListInfo* list = Sheet.GetListStyles().Add();
    list->GetLevels().Add()->SetListType(lmlstDecimal);
    list->GetLevels().Add();
  }
}

inline TBitmap* SmallPicture(int w, int h) {
  auto* bmp = new TBitmap(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x00FF00));
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

// The layout as text: every draw item, the document's height and width.
inline std::string LayoutText(TLMEditLMData& d) {
  std::ostringstream out;
  out << "height " << d.DocumentHeight << " width " << d.DocumentWidth << '\n';
  for (int i = 0; i < d.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* di = d.DrawItems->Get(i);
    out << i << ": " << di->GetKindCode() << ' ' << di->ItemNo << ' ' << di->Offs << ' '
        << di->Length << ' ' << di->Left << ' ' << di->Top << ' ' << di->Width << ' '
        << di->Height << ' ' << (di->FromNewLine ? 1 : 0) << (di->FromNewPara ? 1 : 0) << '\n';
  }
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    const TCustomLMItemInfo* item = d.GetItem(i);
    out << "item " << i << " di " << item->DrawItemNo << " style " << item->StyleNo << " para "
        << item->ParaNo << (item->GetSameAsPrev() ? " same" : "") << (item->GetBR() ? " br" : "")
        << '\n';
  }
  return out.str();
}

// The layout a partial reformatting left must be the one a full format makes (false, with
// both reported, where it is not).
inline bool ExpectPartialEqualsFull(TLumetraEdit& Editor, const std::string& Where) {
  const std::string partial = LayoutText(Editor.EditData());
  Editor.Format();
  const std::string full = LayoutText(Editor.EditData());
  if (partial == full) return true;
  ADD_FAILURE() << Where << "\n--- partial\n" << partial << "--- full\n" << full;
  return false;
}

// An editor of Width pixels with its own style sheet, formatted with wrapping to its width.
struct TEditFixture {
  explicit TEditFixture(int Width = 360, int Height = 4000) : Host(Width, Height) {
    Editor = std::make_unique<TLumetraEdit>(nullptr);
    Style = new TLMStyle(Editor.get());
    PrepareSheet(*Style);
    Editor->SetStyle(Style);
    TLMOptions options = Editor->GetOptions();
    options.Include(lmoClientTextWidth);
    Editor->SetOptions(options);
    Editor->SetParentWindow(Host.Handle());
    Editor->SetBounds(0, 0, Width, Height);
    Editor->GetHandle();
    // Sized with a style sheet, the empty editor got its empty paragraph: the documents are
    // built from nothing.
    Editor->Clear();
  }
  TLMEditLMData& Data() { return Editor->EditData(); }
  void Format() { Editor->Format(); }

  // The sheet's styles linked to style templates, and the editor using them: "Normal" under
  // every style, "Heading" (larger text, space before) under paragraph style 1, the
  // text-only "Strong" under text style 1. Text in a paragraph of another template than its
  // style names is adapted when it is laid out, adding the adapted styles to the sheet.
  void UseTemplates() {
    TLMStyleTemplateCollection& templates = Style->GetStyleTemplates();
    templates.Clear();
    TLMStyleTemplate* normal = templates.Add();
    normal->SetName(L"Normal");
    normal->GetTextStyle()->SetSize(10);
    normal->ValidTextProperties.Include(lmfiSize);
    TLMStyleTemplate* heading = templates.Add();
    heading->SetName(L"Heading");
    heading->GetTextStyle()->SetSize(18);
    heading->ValidTextProperties.Include(lmfiSize);
    heading->GetParaStyle()->SetSpaceBefore(12);
    heading->ValidParaProperties.Include(lmpiSpaceBefore);
    TLMStyleTemplate* strong = templates.Add();
    strong->SetName(L"Strong");
    strong->SetKind(lmstkText);
    strong->GetTextStyle()->SetSize(13);
    strong->ValidTextProperties.Include(lmfiSize);
    TParaInfos& paras = Style->GetParaStyles();
    for (int i = 0; i < paras.Count(); ++i) {
      TLMStyleTemplate* t = i == 1 ? heading : normal;
      TLMStyleTemplate::UpdateModifiedParaStyleProperties(t, *paras.Items(i));
      TLMStyleTemplate::ApplyToParaStyle(t, *paras.Items(i));
    }
    TFontInfos& text = Style->GetTextStyles();
    for (int i = 0; i < text.Count(); ++i) {
      TLMStyleTemplate* t = i == 1 ? strong : nullptr;
      text.Items(i)->SetStyleTemplateId(t ? t->GetId() : -1);
      text.Items(i)->SetParaStyleTemplateId(normal->GetId());
      TLMStyleTemplate::UpdateModifiedTextStyleProperties(t, *text.Items(i), normal);
      TLMStyleTemplate::ApplyToTextStyle(t, *text.Items(i), normal);
    }
    Editor->SetUseStyleTemplates(true);
  }

  // Every kind of item the script meets: two text styles and a Unicode one, a picture, a
  // tab, a break, a list marker, checkpoints (one persistent) and a table.
  void BuildMixed() {
    TLMEditLMData& d = Data();
    d.AddNamedCheckpointExTag(L"top", true, L"");
    d.AddNL(L"Title line", 1, 1);
    d.AddNL(L"Plain words run on ", 0, 0);
    d.AddNL(L"and bold", 1, -1);
    d.AddNLWTag(L"\u00e9t\u00e9 \u4e2d", 2, -1, L"");
    d.AddTab(0, -1);
    d.AddNL(L"after tab", 0, -1);
    d.AddPictureExTag("pic", SmallPicture(24, 16), -1, lmvaBaseline, L"");
    d.AddNL(L"line after break", 0, 0);
    d.GetItem(d.GetItemCount() - 1)->SetBR(true);
    d.AddBreak();
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"listed", 0, -1);
    d.AddNL(L"protected para", 0, 2);
    d.AddNL(L"continues", 1, -1);
    const int32_t cp = d.AddNamedCheckpointExTag(L"kept", false, L"");
    (void)cp;
    d.AddNL(L"kept here", 0, 1);
    if (d.NotAddedCP) d.NotAddedCP->Persistent = true;
    auto* table = new TLMTableItemInfo(2, 2, &d);
    table->GetCells(0, 0)->AddNL(L"a1", 0, 0);
    table->GetCells(1, 1)->AddNL(L"b2", 0, 0);
    d.AddItem(L"", table);
    d.AddNL(L"The end of it.", 0, 0);
    // Several text items per paragraph give the item operations room.
    for (int i = 0; i < 6; ++i) d.AddNL(L"more text " + std::to_wstring(i), i % 2, i % 3 ? -1 : 0);
    auto* button = new TButton();
    button->SetCaption(L"OK");
    button->SetBounds(0, 0, 60, 24);
    d.AddControlEx("button", button, -1, lmvaMiddle);
  }

  // Every kind of note after the mixed items: a footnote whose text holds its reference and an
  // endnote of its own, an endnote, a sidenote whose box is 200 wide and centred, and a text
  // box below the text.
  void BuildNotes() {
    TLMEditLMData& d = Data();
    d.AddNL(L"Noted here", 0, 0);
    auto* foot = new TLMFootnoteItemInfo(&d);
    TCustomLMData& footText = *foot->GetDocument();
    footText.AddItem(L"", new TLMNoteReferenceItemInfo(&footText));
    footText.AddNL(L" foot words", 0, -1);
    auto* inner = new TLMEndnoteItemInfo(&footText);
    inner->GetDocument()->AddNL(L"inner end", 1, 0);
    footText.AddItem(L"", inner);
    d.AddItem(L"", foot);
    d.AddNL(L" and ", 0, -1);
    auto* end = new TLMEndnoteItemInfo(&d);
    end->GetDocument()->AddNL(L"end words", 0, 0);
    d.AddItem(L"", end);
    d.AddNL(L"Boxed here", 1, 0);
    auto* side = new TLMSidenoteItemInfo(&d);
    side->GetDocument()->AddNL(L"side words", 0, 0);
    side->GetBoxProperties().Width = 200;
    side->GetBoxPosition().HorizontalPositionKind = lmfpkAlignment;
    side->GetBoxPosition().HorizontalAlignment = lmfphalCenter;
    d.AddItem(L"", side);
    auto* box = new TLMTextBoxItemInfo(&d);
    box->GetDocument()->AddNL(L"box words", 0, 0);
    box->GetBoxPosition().PositionInText = lmpitBelowText;
    d.AddItem(L"", box);
    d.AddNL(L"After the notes.", 0, 0);
  }

  // Tables to edit: a 4 x 5 table with text in its cells (two long words), two merged cells,
  // a nested table and a picture in cells; a 2 x 3 table after it; text around both.
  void BuildTables() {
    TLMEditLMData& d = Data();
    d.AddNL(L"Tables follow", 0, 0);
    auto* table = new TLMTableItemInfo(4, 5, &d);
    // Its cells restyle (the second table's do not).
    TLMTableOptions options = table->GetOptions();
    options.Include(lmtoEditing);
    table->SetOptions(options);
    for (int32_t r = 0; r < 4; ++r)
      for (int32_t c = 0; c < 5; ++c) {
        TLMTableCellData* cell = table->GetCells(r, c);
        cell->Clear();
        cell->AddNL(L"c" + std::to_wstring(r) + std::to_wstring(c), (r + c) % 2, 0);
      }
    table->GetCells(0, 0)->AddNL(L"second", 1, -1);
    // Words that set their columns' minimal widths, wherever an edit moves them.
    table->GetCells(1, 0)->AddNL(L"Overlongunbreakablewordofacell", 0, 0);
    table->GetCells(2, 3)->AddNL(L"Anotherunbreakableword", 1, -1);
    table->GetRows().MergeCells(1, 1, 2, 2, true, false);
    table->GetRows().MergeCells(3, 0, 2, 1, true, false);
    auto* inner = new TLMTableItemInfo(2, 2, table->GetCells(0, 3));
    inner->GetCells(0, 0)->AddNL(L"in", 0, 0);
    inner->GetCells(1, 1)->AddNL(L"ner", 1, 0);
    table->GetCells(0, 3)->AddItem(L"", inner);
    table->GetCells(2, 4)->AddPictureExTag("cellpic", SmallPicture(10, 8), 0, lmvaBaseline, L"");
    table->GetCells(1, 0)->SetColor(0x00E0E0FF);
    d.AddItem(L"", table);
    d.AddNL(L"Between the tables", 1, 0);
    auto* second = new TLMTableItemInfo(2, 3, &d);
    second->GetCells(1, 2)->AddNL(L"corner", 0, 0);
    d.AddItem(L"", second);
    d.AddNL(L"After the tables", 0, 0);
  }

  // The document's LMF bytes, then what its LMF leaves out: the style sheet's styles and
  // templates and the background picture.
  std::string Lmf() {
    TMemoryStream s;
    EXPECT_TRUE(Editor->SaveLMFToStream(s, false));
    std::ostringstream out;
    out << std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    TFontInfos& text = Style->GetTextStyles();
    for (int i = 0; i < text.Count(); ++i)
      out << "\ntext " << i << ' ' << text.Items(i)->GetSize() << ' ' << text.Items(i)->GetUnicode()
          << ' ' << text.Items(i)->GetStyleTemplateId() << ' '
          << text.Items(i)->GetParaStyleTemplateId();
    TParaInfos& paras = Style->GetParaStyles();
    for (int i = 0; i < paras.Count(); ++i)
      out << "\npara " << i << ' ' << paras.Items(i)->GetSpaceBefore() << ' '
          << paras.Items(i)->GetSpaceAfter() << ' ' << int(paras.Items(i)->GetAlignment()) << ' '
          << paras.Items(i)->GetStyleTemplateId();
    TLMStyleTemplateCollection& templates = Style->GetStyleTemplates();
    for (int i = 0; i < templates.Count(); ++i)
      out << "\ntemplate " << std::string(templates.Items(i)->GetName().begin(),
                                           templates.Items(i)->GetName().end());
    if (TBitmap* back = Editor->GetBackgroundBitmap())
      out << "\nbackground " << back->GetWidth() << 'x' << back->GetHeight();
    // The viewer's and the document's properties, which property edits change.
    out << "\nproperties";
    for (const TLMIntProperty p : {lmipLeftMargin, lmipTopMargin, lmipColor, lmipBackgroundStyle,
                                   lmipDPUnits, lmipDPTitlePage})
      out << ' ' << Editor->GetIntProperty(p);
    out << ' ' << Editor->GetFloatProperty(lmfpDPTopMargin) << ' '
        << WideToUtf8(Editor->GetStrProperty(lmspDPTitle));
    return out.str();
  }

  // The document saved as an editor saves what it shows: the LMF with the style sheet's text,
  // paragraph and list styles (and its templates where the editor uses them), so that a style
  // an edit leaves behind shows in the bytes.
  std::string StyledLmf() {
    const TLMFOptions options = Editor->GetLMFOptions();
    Editor->SetLMFOptions(options + TLMFOptions{lmfoSaveTextStyles, lmfoSaveParaStyles});
    TMemoryStream s;
    EXPECT_TRUE(Editor->SaveLMFToStream(s, false));
    Editor->SetLMFOptions(options);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }

  std::string LayoutText() { return edittest::LayoutText(Data()); }

  // The layout a partial reformatting left must be the one a full format makes.
  void ExpectPartialEqualsFull(const std::string& Where) {
    if (!edittest::ExpectPartialEqualsFull(*Editor, Where)) Failed = true;
  }

  // Text style 3 protected by Style3, 4 not to be changed; paragraph style 3 read-only.
  void ProtectStyles(TLMProtectOptions Style3) {
    TFontInfos& text = Style->GetTextStyles();
    while (text.Count() < 5) text.Add();
    text.Items(3)->SetProtection(Style3);
    text.Items(4)->SetProtection(TLMProtectOptions{lmprModifyProtect});
    TParaInfos& paras = Style->GetParaStyles();
    while (paras.Count() < 4) paras.Add();
    TLMParaOptions ro = paras.Items(3)->GetOptions();
    ro.Include(lmpaoReadOnly);
    paras.Items(3)->SetOptions(ro);
  }

  // The last change made one undo group: undone it gives Start's bytes back, laid out as a
  // full format lays it out, and redone the bytes it had made.
  void ExpectOneGroupUndoneAndRedone(const std::string& Start, const std::string& Where) {
    if (Data().UndoList->Count() != 1) {
      ADD_FAILURE() << Where << ": " << Data().UndoList->Count() << " undo groups";
      return;
    }
    const std::string end = Lmf();
    Data().Undo();
    EXPECT_EQ(Lmf(), Start) << Where;
    ExpectPartialEqualsFull("undo of " + Where);
    Data().Redo();
    EXPECT_EQ(Lmf(), end) << Where;
  }

  THostWindow Host;
  std::unique_ptr<TLumetraEdit> Editor;
  TLMStyle* Style = nullptr;
  bool Failed = false;
};

// Text in the form an item holds it (UTF-16 code units for a Unicode item).
inline TLMRawByteString ItemForm(TCustomLMItemInfo* Item, const std::wstring& Text) {
  if (Item->ItemOptions.Contains(TLMItemOption::lmioUnicode))
    return UnicodeStringToRawBytes(Text);
  return TLMRawByteString(Text.begin(), Text.end());
}

// The document's items as text: paragraphs split by "|", items by "/"; a tab shows as "T", a
// list marker as "M", another non-text item as its style number in angle brackets.
inline std::string ItemsText(TLMEditLMData& d) {
  std::string s;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    if (i > 0) s += d.IsParaStart(i) ? "|" : "/";
    TCustomLMItemInfo* item = d.GetItem(i);
    if (item->StyleNo == -12)
      s += "T";
    else if (item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo)
      s += "M";
    else if (item->StyleNo < 0)
      s += "<" + std::to_string(item->StyleNo) + ">";
    else
      for (wchar_t c : d.GetItemText(i)) s += static_cast<char>(c);
  }
  return s;
}

// An item that continues its line keeps no flag of a line start (a line or page break, the
// clearing of floating boxes): saved with it, the flag would read back as something else.
inline bool ExpectLineStartFlagsOnlyOnLineStarts(TLMEditLMData& d, const std::string& Where) {
  const TLMItemOptions lineStart{TLMItemOption::lmioBR, TLMItemOption::lmioPageBreakBefore,
                                 TLMItemOption::lmioClearLeft, TLMItemOption::lmioClearRight};
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    const TLMItemOptions o = d.GetItem(i)->ItemOptions;
    if (o.Contains(TLMItemOption::lmioSameAsPrev) && !(o * lineStart).Empty()) {
      ADD_FAILURE() << Where << ": item " << i << " continues its line with the options "
                    << o.Bits();
      return false;
    }
  }
  return true;
}

class TEditScript;
// One kind of random edit: false when it finds nothing to do in this document.
using TEditOp = std::function<bool(TEditScript& Script, std::string& How)>;

// Runs random edits on a fixture's document, each reformatting what it touched.
class TEditScript {
 public:
  TEditScript(TEditFixture& F, uint32_t Seed) : F(F), Rnd(Seed) {}

  TEditFixture& F;
  TRandom Rnd;
  std::vector<std::string> Log;
  // States[n]: the LMF while the undo list holds n groups (Run with KeepStates).
  std::vector<std::string> States;

  TLMEditLMData& D() { return F.Data(); }
  int32_t Count() { return D().GetItemCount(); }
  // A text item with character positions: a damaged file's UTF-16 text of odd length has none
  // (the operations refuse it; the script does not pick it).
  bool IsText(int32_t i) {
    const TCustomLMItemInfo* item = D().GetItem(i);
    return item->StyleNo >= 0 &&
           !(item->ItemOptions.Contains(TLMItemOption::lmioUnicode) && item->ItemText.size() % 2);
  }
  // An item with caret positions: not text, or text with character positions.
  bool HasPositions(int32_t i) { return D().GetItem(i)->StyleNo < 0 || IsText(i); }
  int32_t Length(int32_t i) {
    TCustomLMItemInfo* item = D().GetItem(i);
    return RawTextLength(item->ItemText, item->ItemOptions);
  }
  // A random item satisfying Pred, -1 when none (tries a few, then walks).
  int32_t Pick(const std::function<bool(int32_t)>& Pred) {
    const int32_t n = Count();
    if (n == 0) return -1;
    const int32_t start = Rnd.Below(n);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = (start + k) % n;
      if (Pred(i)) return i;
    }
    return -1;
  }

  // Before an edit: the draw items of items First..Last (clamped), to be laid out again.
  void Touch(int32_t First, int32_t Last) {
    TLMEditLMData& d = D();
    First = std::max(First, 0);
    Last = std::min(Last, Count() - 1);
    FStart = FEnd = -1;
    FItem = First;
    if (d.DrawItems->Count() == 0 || Last < First) return;
    int32_t s = -1, e = -1;
    for (int32_t i = First; i <= Last && s < 0; ++i) s = d.GetItem(i)->DrawItemNo;
    for (int32_t i = Last; i >= First && e < 0; --i)
      if (d.GetItem(i)->DrawItemNo >= 0) d.Item2LastDrawItem(i, e);
    if (s < 0 || e < 0) {
      s = 0;
      e = d.DrawItems->Count() - 1;
    }
    FStart = s;
    FEnd = e;
  }
  // After it: the partial reformatting of what Touch named, or a full format where the
  // operation said the document's width may change. As a command does, the caret then stands
  // at the edit's place: the line whose stops it kept may be laid out anew or gone (a full
  // format puts it at the start itself).
  void Reformat(int32_t ItemsInserted, bool Full = false) {
    TLMEditLMData& d = D();
    if (Full || FStart < 0 || d.DrawItems->Count() == 0) {
      F.Format();
      return;
    }
    d.FormatParas(FStart, FEnd, ItemsInserted);
    const int32_t item = std::clamp(FItem, 0, Count() - 1);
    d.SetCaretToItemPos(item, d.GetOffsBeforeItem(item));
  }
  // The paragraph around item i, as item numbers.
  void ParaOf(int32_t i, int32_t& First, int32_t& Last) {
    First = i;
    while (First > 0 && !D().IsParaStartNonHidden(First)) --First;
    Last = D().GetParaEndItemNo(i);
  }

  static std::vector<std::pair<const char*, TEditOp>>& Ops();
  // Kinds of edit made only by scripts that name them in Only (the table scripts, the typing
  // over selections).
  static std::vector<std::pair<const char*, TEditOp>>& NamedOnlyOps();
  // When not empty, the only kinds of edit the script makes (by name).
  std::vector<std::string> Only;
  // Kinds of edit this script makes besides Ops() (the edits of notes, on documents with notes).
  std::vector<std::pair<const char*, TEditOp>> Extra;

  // One random edit of a registered kind.
  void Step() {
    std::vector<std::pair<const char*, TEditOp>> chosen;
    if (!Only.empty())
      for (auto* list : {&Ops(), &NamedOnlyOps()})
        for (const auto& entry : *list)
          if (std::find(Only.begin(), Only.end(), entry.first) != Only.end())
            chosen.push_back(entry);
    if (Only.empty()) {
      chosen = Ops();
      chosen.insert(chosen.end(), Extra.begin(), Extra.end());
    }
    auto& ops = Only.empty() && Extra.empty() ? Ops() : chosen;
    for (int tries = 0; tries < 20; ++tries) {
      auto& [name, op] = ops[static_cast<size_t>(Rnd.Below(static_cast<int32_t>(ops.size())))];
      std::string how;
      if (op(*this, how)) {
        Log.push_back(std::string(name) + " " + how);
        return;
      }
    }
  }

  // 1..MaxOps edits in groups of 1..5, some in group mode; checked after every step. With
  // KeepStates, the document's LMF after every group is kept by the undo list's count then.
  void Run(int32_t MaxOps, bool KeepStates = false) {
    if (KeepStates) States.assign(1, F.Lmf());
    const int32_t total = Rnd.Between(1, MaxOps);
    int32_t done = 0;
    while (done < total) {
      const bool grouped = Rnd.Chance(30);
      if (grouped) D().SetUndoGroupMode(true);
      D().BeginUndoSequence(lmutModifyItem, true);
      Log.push_back(grouped ? "-- group (group mode)" : "-- group");
      const int32_t k = std::min(Rnd.Between(1, 5), total - done);
      for (int32_t j = 0; j < k; ++j) {
        FileCellTyping();
        Step();
        F.ExpectPartialEqualsFull("after " + Log.back() + "\nof the script\n" + Trace());
        if (!ExpectLineStartFlagsOnlyOnLineStarts(D(), "after " + Log.back() + "\n" + Trace()))
          F.Failed = true;
        if (F.Failed) return;
      }
      FileCellTyping();
      D().Change();
      D().EndUndoSequence();
      if (grouped) D().SetUndoGroupMode(false);
      done += k;
      if (KeepStates) {
        States.resize(static_cast<size_t>(D().UndoList->Count()) + 1);
        States.back() = F.Lmf();
      }
    }
  }

  // Typing waiting in the open cell's editor filed in the editor's list, as the opening of any
  // command files it: the steps recording straight into the script's group, opened before the
  // typing, come after it there as they did in the document, and the states kept by the list's
  // count see the typing where the list has it.
  void FileCellTyping() {
    TCustomLumetraEdit* cell = F.Editor->ForwardTarget();
    if (cell && cell->EditData().UndoList->Count() > 0) D().FinalizeUndoGroup();
  }

  std::string Trace() const {
    std::string s;
    for (const std::string& l : Log) s += l + "\n";
    return s;
  }

 private:
  int32_t FStart = -1, FEnd = -1;
  int32_t FItem = 0;  // the first item Touch named
};

// The undo groups of the editor and of the cell editors open in it: a cell's step undone or
// redone waits in its editor's lists until that editor closes.
inline int32_t UndoCount(TCustomLumetraEdit& Editor, bool Redo = false) {
  int32_t n = 0;
  for (TCustomLumetraEdit* e = &Editor; e; e = e->ForwardTarget())
    n += (Redo ? e->EditData().RedoList : e->EditData().UndoList)->Count();
  return n;
}

// One undo (or redo) step as a user takes it, the messages it posts pumped as a message loop
// would: with a cell editor open through the editor, which undoes in the cell first and closes
// the cell's editor before a step of its own; else straight in the document.
inline void UndoStep(TEditFixture& F, bool Redo) {
  if (F.Editor->ForwardTarget()) {
    if (Redo)
      F.Editor->Redo();
    else
      F.Editor->Undo();
  } else if (Redo) {
    F.Data().Redo();
  } else {
    F.Data().Undo();
  }
  if (F.Editor->ForwardTarget()) test::PumpKeyMessages();
}

// ---- The elementary operations as script steps ----

namespace ops {

inline const wchar_t* const Words[] = {L"x", L"ab", L" ", L"word ", L"\u00e9", L"long piece "};

inline bool InsertSubstring(TEditScript& S, std::string& How) {
  const int32_t i = S.Pick([&](int32_t k) { return S.IsText(k); });
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(1, S.Length(i) + 1);
  const std::wstring w = Words[S.Rnd.Below(6)];
  How = std::to_string(i) + "@" + std::to_string(at);
  S.Touch(i, i);
  S.D().Do_InsertSubstring(i, at, ItemForm(S.D().GetItem(i), w));
  S.Reformat(0);
  return true;
}

inline bool DeleteSubstring(TEditScript& S, std::string& How) {
  const int32_t i = S.Pick([&](int32_t k) { return S.IsText(k) && S.Length(k) > 0; });
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(1, S.Length(i));
  const int32_t n = S.Rnd.Chance(20) ? -1 : S.Rnd.Between(1, S.Length(i) - at + 1);
  How = std::to_string(i) + "@" + std::to_string(at) + "x" + std::to_string(n);
  S.Touch(i, i);
  S.D().Do_DeleteSubstring(i, at, n);
  S.Reformat(0);
  return true;
}

inline bool InsertTextItem(TEditScript& S, std::string& How) {
  const int32_t at = S.Rnd.Below(S.Count() + 1);
  // The first item starts the document's first paragraph.
  // Nor does a line continue after a full-width item (a table, a break): the layout starts a
  // paragraph there whatever the item says.
  const bool canContinue = at > 0 && !S.D().GetItem(at - 1)->GetBoolValue(lmbpFullWidth);
  const bool same = canContinue && S.Rnd.Chance(60);
  const bool br = !same && canContinue && S.Rnd.Chance(30);
  const int32_t style = S.Rnd.Below(3);
  const int32_t para = S.Rnd.Below(3);
  How = std::to_string(at) + (same ? " same" : br ? " br" : " para") + std::to_string(para);
  int32_t first = at - 1, last = at;
  if (at < S.Count()) {
    int32_t f = 0;
    S.ParaOf(at, f, last);
  }
  S.Touch(first, last);
  TLMEditLMData& d = S.D();
  const int32_t paraNo = same ? (at > 0 ? d.GetItem(at - 1)->ParaNo : 0) : para;
  std::unique_ptr<TCustomLMItemInfo> item(d.CreateTextItem(TLMTag(), paraNo, style, same, br));
  TLMRawByteString text = ItemForm(item.get(), Words[S.Rnd.Below(6)]);
  bool full = false;
  d.Do_InsertItem(at, text, item.get(), false, full);
  item.release();
  S.Reformat(1, full);
  return true;
}

// Whether removing items First..Last leaves a document whose first item starts a paragraph.
inline bool CanRemove(TEditScript& S, int32_t First, int32_t Last) {
  if (Last - First + 1 >= S.Count()) return false;
  if (Last + 1 >= S.Count()) return true;
  TCustomLMItemInfo* next = S.D().GetItem(Last + 1);
  if (First == 0 && next->GetSameAsPrev()) return false;
  if (First > 0 && S.D().GetItem(First - 1)->GetBoolValue(lmbpFullWidth) &&
      (next->GetSameAsPrev() || next->GetBR()))
    return false;
  return true;
}

// Items First..Last deleted as the editor deletes them: the paragraphs after them whose list
// numbers or sequence numbers (notes' marks among them) change are laid out again too.
// With One the single item goes through the one-item deletion.
inline void DeleteAndReformat(TEditScript& S, int32_t First, int32_t Last, bool One) {
  TLMEditLMData& d = S.D();
  int32_t from = -1, lastMarker = -1, lastSeq = -1;
  std::unique_ptr<TLMIntegerList> listNos;
  std::unique_ptr<TStringList> seqNames;
  d.PrepareForUpdateRangeAfterMarkersOrSeq(First, Last, true, from, lastMarker, lastSeq, listNos,
                                           seqNames);
  int32_t f = 0, last = Last;
  if (Last + 1 < S.Count()) S.ParaOf(Last + 1, f, last);
  S.Touch(First - 1, last);
  bool full = false;
  if (One)
    d.Do_DeleteItem(First, full);
  else
    d.Do_DeleteItems(First, Last, full);
  S.Reformat(-(Last - First + 1), full);
  d.UpdateAfterMarkersOrSeq(d.GetFirstParaItem(std::min(First, d.GetItemCount() - 1)), lastMarker,
                            lastSeq, listNos.get(), seqNames.get());
}

inline bool DeleteItem(TEditScript& S, std::string& How) {
  const int32_t i = S.Pick([&](int32_t k) { return CanRemove(S, k, k); });
  if (i < 0) return false;
  How = std::to_string(i);
  DeleteAndReformat(S, i, i, true);
  return true;
}

inline bool DeleteItems(TEditScript& S, std::string& How) {
  const int32_t i = S.Rnd.Below(S.Count());
  const int32_t j = std::min(S.Count() - 1, i + S.Rnd.Below(4));
  if (!CanRemove(S, i, j)) return false;
  How = std::to_string(i) + ".." + std::to_string(j);
  DeleteAndReformat(S, i, j, false);
  return true;
}

inline bool StyleNo(TEditScript& S, std::string& How) {
  const int32_t i = S.Pick([&](int32_t k) { return S.IsText(k); });
  if (i < 0) return false;
  const int32_t style = S.Rnd.Below(3);
  TLMEditLMData& d = S.D();
  // Style 2 is the script sheet's Unicode style; a loaded document's sheet says its own.
  TFontInfos& texts = d.GetLMStyle()->GetTextStyles();
  if (style >= texts.Count()) return false;
  const bool toUnicode = texts.Items(style)->GetUnicode();
  How = std::to_string(i) + " to " + std::to_string(style);
  S.Touch(i, i);
  // The style leaves the bytes as they are: across the Unicode flag the text is converted too
  // (Latin-1 both ways), as an editing command would.
  const bool wasUnicode = d.GetItem(i)->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  const TLMRawByteString text = d.GetItemTextR(i);
  TLMRawByteString converted;
  if (!wasUnicode && toUnicode) {
    for (char c : text) converted += {c, '\0'};
    d.Do_ChangeTextR(i, converted);
    d.Do_StyleNo(i, style);
  } else if (wasUnicode && !toUnicode) {
    for (size_t k = 0; k < text.size(); k += 2) converted += text[k];
    d.Do_StyleNo(i, style);
    d.Do_ChangeTextR(i, converted);
  } else {
    d.Do_StyleNo(i, style);
  }
  S.Reformat(0);
  return true;
}

inline bool Para(TEditScript& S, std::string& How) {
  int32_t first = 0, last = 0;
  S.ParaOf(S.Rnd.Below(S.Count()), first, last);
  const int32_t para = S.Rnd.Below(3);
  How = std::to_string(first) + ".." + std::to_string(last) + " to " + std::to_string(para);
  S.Touch(first, last);
  bool full = false;
  S.D().Do_Para(first, last, para, full);
  S.Reformat(0, full);
  return true;
}

inline bool NewLine(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) {
    return k > 0 && d.GetItem(k)->StyleNo >= 0 &&
           d.GetItem(k - 1)->StyleNo != TLMMarkerItemInfo::MarkerStyleNo &&
           !d.GetItem(k - 1)->GetBoolValue(lmbpFullWidth);
  });
  if (i < 0) return false;
  const bool same = !d.GetItem(i)->GetSameAsPrev();
  How = std::to_string(i) + (same ? " joins" : " starts");
  int32_t f = 0, last = 0;
  S.ParaOf(i, f, last);
  if (i + 1 < S.Count()) S.ParaOf(i + 1, f, last);
  S.Touch(i - 1, last);
  bool full = false;
  d.Do_NewLine(i, same, S.Rnd.Below(3), full);
  S.Reformat(0, full);
  return true;
}

inline bool BR(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) {
    return k > 0 && !d.GetItem(k)->GetSameAsPrev() && d.GetItem(k)->StyleNo >= 0 &&
           !d.GetItem(k - 1)->GetBoolValue(lmbpFullWidth);
  });
  if (i < 0) return false;
  How = std::to_string(i);
  int32_t f = 0, last = 0;
  S.ParaOf(i, f, last);
  S.Touch(i - 1, last);
  bool full = false;
  d.Do_BR(i, !d.GetItem(i)->GetBR(), full);
  S.Reformat(0, full);
  return true;
}

inline bool Tag(TEditScript& S, std::string& How) {
  const int32_t i = S.Rnd.Below(S.Count());
  How = std::to_string(i);
  S.Touch(i, i);
  S.D().Do_Tag(i, S.Rnd.Chance(50) ? TLMTag() : TLMTag(L"t" + std::to_wstring(S.Rnd.Below(9))),
               false);
  S.Reformat(0);
  return true;
}

inline bool Checkpoint(TEditScript& S, std::string& How) {
  const int32_t i = S.Rnd.Below(S.Count());
  TLMEditLMData& d = S.D();
  S.Touch(i, i);
  if (d.GetItem(i)->GetCheckpoint()) {
    How = "delete " + std::to_string(i);
    d.Do_DeleteCP(i);
  } else {
    How = "add " + std::to_string(i);
    auto cp = std::make_unique<TLMCPInfo>();
    cp->Name = L"cp" + std::to_wstring(S.Rnd.Below(100));
    cp->Persistent = S.Rnd.Chance(50);
    d.Do_AddCP(i, cp.get());
    cp.release();
  }
  S.Reformat(0);
  return true;
}

inline bool ChangeText(TEditScript& S, std::string& How) {
  const int32_t i = S.Pick([&](int32_t k) { return S.IsText(k); });
  if (i < 0) return false;
  How = std::to_string(i);
  S.Touch(i, i);
  S.D().Do_ChangeTextR(i, ItemForm(S.D().GetItem(i), std::wstring(Words[S.Rnd.Below(6)]) + L"z"));
  S.Reformat(0);
  return true;
}

inline bool Concate(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) {
    if (k + 1 >= S.Count() || !S.IsText(k) || !S.IsText(k + 1)) return false;
    TCustomLMItemInfo* a = d.GetItem(k);
    TCustomLMItemInfo* b = d.GetItem(k + 1);
    return b->GetSameAsPrev() && a->StyleNo == b->StyleNo && a->GetTag() == b->GetTag() &&
           a->ItemOptions.Contains(TLMItemOption::lmioUnicode) ==
               b->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  });
  if (i < 0) return false;
  How = std::to_string(i);
  int32_t f = 0, last = 0;
  S.ParaOf(i, f, last);
  S.Touch(i, last);
  d.Do_Concate(i);
  S.Reformat(-1);
  return true;
}

inline bool PageBreak(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return k > 0 && !d.GetItem(k)->GetSameAsPrev(); });
  if (i < 0) return false;
  How = std::to_string(i);
  // A page break ends a line break: the item may start a paragraph of its own then.
  int32_t f = 0, last = 0;
  S.ParaOf(i, f, last);
  S.Touch(i - 1, last);
  d.Do_PageBreak(i, !d.GetItem(i)->GetPageBreakBefore());
  S.Reformat(0);
  return true;
}

inline bool TableProperty(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return dynamic_cast<TLMTableItemInfo*>(d.GetItem(k)); });
  if (i < 0) return false;
  const bool width = S.Rnd.Chance(50);
  How = std::to_string(i) + (width ? " border" : " color");
  S.Touch(i, i);
  // Laid out as the editor's commands lay out an item whose least width changed: the whole
  // document where the width rule asks for it.
  const int32_t before = d.CalculateMinItemWidthPlusEx(i);
  if (width)
    d.Do_ModifyItemIntProperty(i, nullptr, "BorderWidth", S.Rnd.Below(4), true, true, nullptr);
  else
    d.Do_ModifyItemIntProperty(i, nullptr, "Color", S.Rnd.Below(0xFFFFFF), false, false, nullptr);
  S.Reformat(0, WidthChangeRequiresFullReformat(i, before, &d));
  return true;
}

inline bool Resize(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return dynamic_cast<TLMControlItemInfo*>(d.GetItem(k)); });
  if (i < 0) return false;
  const int32_t w = S.Rnd.Between(10, 500), h = S.Rnd.Between(10, 60);
  How = std::to_string(i) + " to " + std::to_string(w) + "x" + std::to_string(h);
  // Laid out as far as the width asks, by the operation itself.
  d.Do_Resize(i, w, h, true);
  return true;
}

inline bool Background(TEditScript& S, std::string& How) {
  const int32_t w = S.Rnd.Between(0, 3) * 8;
  How = std::to_string(w);
  std::unique_ptr<TBitmap> picture(w ? SmallPicture(w, w / 2) : nullptr);
  S.D().Do_SetBackgroundImage(picture.get());
  return true;
}

inline bool StyleTemplates(TEditScript& S, std::string& How) {
  TLMStyleTemplateCollection templates(nullptr);
  templates.AssignStyleTemplates(S.F.Style->GetStyleTemplates(), true);
  if (templates.Count() > 0 && S.Rnd.Chance(40)) {
    How = "delete";
    delete templates.Items(templates.Count() - 1);
  } else {
    How = "add";
    templates.Add()->SetName(L"Template " + std::to_wstring(S.Rnd.Below(1000)));
  }
  S.D().Do_ChangeStyleTemplates(templates);
  // Text adapted to its paragraph's template is laid out in the style the templates now give.
  S.F.Format();
  return true;
}

// A style of the sheet edited as a style command does: its old styles remembered first.
inline bool EditStyles(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  d.Do_RememberStyles(&d, d.GetUndoList());
  const int32_t text = S.Rnd.Below(2), para = S.Rnd.Below(3);
  const int32_t size = S.Rnd.Between(8, 16), space = S.Rnd.Below(12);
  How = "text " + std::to_string(text) + " size " + std::to_string(size) + ", para " +
        std::to_string(para) + " space " + std::to_string(space);
  S.F.Style->GetTextStyles().Items(text)->SetSize(size);
  S.F.Style->GetParaStyles().Items(para)->SetSpaceAfter(space);
  S.F.Format();
  return true;
}

// Every item's paragraph (or text) style through a map that swaps two of them.
inline bool ChangeAll(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const bool paras = S.Rnd.Chance(50);
  const int32_t count = paras ? S.F.Style->GetParaStyles().Count() : 2;
  TLMIntegerList map;
  for (int32_t i = 0; i < count; ++i) map.Add(i);
  const int32_t a = S.Rnd.Below(count), b = S.Rnd.Below(count);
  // Text styles of one kind only, as the items' bytes stay what they are (a damaged document's
  // own style sheet may make either of the first two Unicode).
  TFontInfos& text = S.F.Style->GetTextStyles();
  if (!paras && text.Items(a)->GetUnicode() != text.Items(b)->GetUnicode()) return false;
  map.Put(a, b);
  map.Put(b, a);
  How = std::string(paras ? "paras " : "text ") + std::to_string(a) + "<->" + std::to_string(b);
  if (paras) {
    d.Do_ChangeAllParas(&map, &d, d.GetUndoList(), nullptr);
  } else {
    for (int32_t i = count; i < S.F.Style->GetTextStyles().Count(); ++i) map.Add(i);
    d.Do_ChangeAllTextStyles(&map, &d, d.GetUndoList(), nullptr);
  }
  S.F.Format();
  return true;
}

// An edit that opens an undo group of its own (unless the script's group is in group mode or
// it joins the typing before): the group before it ends where the edit starts.
inline void InOwnGroup(TEditScript& S, const std::function<void()>& Edit) {
  TLMEditLMData& d = S.D();
  const std::string before = S.States.empty() ? std::string() : S.F.Lmf();
  const int32_t groups = d.UndoList->Count();
  // The script's empty group gives its place to the edit's first one.
  const int32_t base = groups - (d.UndoList->Last() && d.UndoList->Last()->Count() == 0 ? 1 : 0);
  Edit();
  // A command that records nothing drops its group, and with it the script's empty group it
  // took the place of: the script's next steps need one to record into.
  if (d.UndoList->Count() < groups) d.BeginUndoSequence(lmutModifyItem, true);
  const int32_t now = d.UndoList->Count();
  if (!S.States.empty() && now > groups) {
    S.States.resize(std::max(S.States.size(), static_cast<size_t>(now)));
    S.States[static_cast<size_t>(now) - 1] = before;
  }
  if (!S.States.empty() && now - base > 1) {
    // An edit that made several groups (the typing of two cells, a row a Tab appended) passed
    // through documents the script never saw: those counts check nothing.
    S.States[static_cast<size_t>(base)] = before;
    for (int32_t k = base + 1; k < now; ++k) S.States[static_cast<size_t>(k)].clear();
  }
}

// Where the table steps act: a table the script picks (of those Also accepts) and a random
// cell of its grid.
struct TTableCell {
  int32_t Item = -1;
  TLMTableItemInfo* Table = nullptr;
  int32_t Rows = 0, Cols = 0, Row = 0, Col = 0;
};

inline std::optional<TTableCell> PickTableCell(
    TEditScript& S, const std::function<bool(const TLMTableItemInfo&)>& Also = nullptr) {
  TLMEditLMData& d = S.D();
  TTableCell p;
  p.Item = S.Pick([&](int32_t k) {
    auto* t = dynamic_cast<TLMTableItemInfo*>(d.GetItem(k));
    return t && (!Also || Also(*t));
  });
  if (p.Item < 0) return std::nullopt;
  p.Table = static_cast<TLMTableItemInfo*>(d.GetItem(p.Item));
  p.Rows = p.Table->GetRowCount();
  p.Cols = p.Table->GetColCount();
  if (p.Rows == 0 || p.Cols == 0) return std::nullopt;
  p.Row = S.Rnd.Below(p.Rows);
  p.Col = S.Rnd.Below(p.Cols);
  return p;
}

// A click outside: an open cell's editor closes, handing its typing to the document.
inline void CloseCellEditors(TLMEditLMData& d) {
  int32_t er = -1, ec = -1;
  for (int32_t k = 0; k < d.GetItemCount(); ++k)
    if (auto* table = dynamic_cast<TLMTableItemInfo*>(d.GetItem(k));
        table && table->GetEditedCell(er, ec))
      table->CloseInplaceEditor(true);
  test::PumpKeyMessages();
}

// Typing in a table's cell as a user types: the cell's editor opened as a click opens it, a
// character typed at a random place through WM_CHAR, sometimes a walk to another cell with
// Tab, Shift+Tab or an arrow (Tab in the last cell appends a row) and a character typed there,
// then the editor closed as a click outside closes it. Each cell's typing is one step of the
// document's undo.
// A character typed through WM_CHAR at a random caret place of an open cell editor.
inline void TypeInCell(TEditScript& S, TCustomLumetraEdit& Editor, std::string& How) {
  static const std::wstring chars[] = {L"a", L"b", L" ", L"\u00e9", L"\xD83D\xDE00"};
  TLMEditLMData& cell = Editor.EditData();
  int32_t k = -1;
  for (int32_t n = cell.GetItemCount(), start = S.Rnd.Below(n), j = 0; j < n && k < 0; ++j)
    if (cell.GetItem((start + j) % n)->StyleNo >= 0) k = (start + j) % n;
  if (k >= 0) {
    const int32_t at = S.Rnd.Between(cell.GetOffsBeforeItem(k), cell.GetOffsAfterItem(k));
    cell.SetCaretToItemPos(k, at);
    How += " type@" + std::to_string(k) + ":" + std::to_string(at);
  }
  for (wchar_t unit : chars[S.Rnd.Below(5)]) ::SendMessageW(Editor.GetHandle(), WM_CHAR, unit, 1);
  test::PumpKeyMessages();
}

// A cell's typing takes nothing else: the script's next steps go into a group of their own.
inline void AfterCellTyping(TEditScript& S) {
  TLMEditLMData& d = S.D();
  if (!S.States.empty()) {
    const size_t n = static_cast<size_t>(d.UndoList->Count());
    S.States.resize(std::max(S.States.size(), n + 1));
    S.States[n] = S.F.Lmf();
  }
  d.BeginUndoSequence(lmutModifyItem, true);
}

inline bool CellTyping(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  if (d.UndoList->GroupModeCount > 0 || S.F.Editor->ForwardTarget()) return false;
  const std::optional<TTableCell> p = PickTableCell(S);
  if (!p) return false;
  const int32_t i = p->Item;
  auto* t = p->Table;
  int32_t r = p->Row, c = p->Col;
  if (!t->GetRows().GetMainCell(r, c, r, c)) return false;
  static const struct {
    UINT Key;
    bool Shift;
    const char* Name;
  } walks[] = {{VK_TAB, false, "tab"},  {VK_TAB, true, "shift+tab"}, {VK_RIGHT, false, "right"},
               {VK_LEFT, false, "left"}, {VK_DOWN, false, "down"},    {VK_UP, false, "up"}};
  How = "cell " + std::to_string(i) + " " + std::to_string(r) + "," + std::to_string(c);
  const auto typeOne = [&](TCustomLumetraEdit& e) { TypeInCell(S, e, How); };
  InOwnGroup(S, [&] {
    t->EditCellEx(r, c, true);
    test::PumpKeyMessages();
    auto* e = S.F.Editor->ForwardTarget();
    if (!e) return;
    typeOne(*e);
    int32_t row = -1, col = -1;
    t->GetEditedCell(row, col);
    if (S.Rnd.Chance(40)) {
      const auto& w = walks[S.Rnd.Below(6)];
      How += std::string(" ") + w.Name;
      // An arrow leaves the cell from its end (Right, Down) or its start (Left, Up).
      TLMEditLMData& cell = e->EditData();
      const int32_t last = cell.GetItemCount() - 1;
      if (w.Key == VK_RIGHT || w.Key == VK_DOWN)
        cell.SetCaretToItemPos(last, cell.GetOffsAfterItem(last));
      else if (w.Key != VK_TAB)
        cell.SetCaretToItemPos(0, cell.GetOffsBeforeItem(0));
      test::PressKey(e->GetHandle(), w.Key, test::TKeyMods{false, w.Shift, false});
      test::PumpKeyMessages();
      // In another cell (a walk may stay: Shift+Tab in the first cell), one character again:
      // a cell's step is then undone at once.
      int32_t r2 = -1, c2 = -1;
      TCustomLumetraEdit* next = S.F.Editor->ForwardTarget();
      if (next && (next != e || !t->GetEditedCell(r2, c2) || r2 != row || c2 != col))
        typeOne(*next);
    }
    CloseCellEditors(d);
  });
  AfterCellTyping(S);
  return true;
}

// One of a table's edits at a random place, as an application makes it: grid edits, edits of
// a selected rectangle (merge, unmerge, split, clearing, insertions and deletions beside it),
// the cell, row, border and table setters and background pictures. Empty where the pick does
// not fit the table.
inline std::function<void()> RandomTableEdit(TEditScript& S, const TTableCell& P,
                                             std::string& How) {
  const int32_t rows = P.Rows, cols = P.Cols, r = P.Row, c = P.Col;
  auto* t = P.Table;
  const int32_t n = S.Rnd.Between(1, 2), copy = S.Rnd.Chance(50) ? -1 : S.Rnd.Below(rows);
  const bool decrease = S.Rnd.Chance(50);
  // A rectangle from (r, c) selected first by the selection's edits.
  const int32_t dr = S.Rnd.Below(std::min(rows - r, 3)), dc = S.Rnd.Below(std::min(cols - c, 3));
  const std::string at = std::to_string(r) + "," + std::to_string(c);
  const std::string rect = at + "+" + std::to_string(dr) + "," + std::to_string(dc);
  auto selected = [=](std::function<void()> Edit) {
    return [=] {
      t->Select(r, c, dr, dc);
      Edit();
    };
  };
  std::function<void()> edit;
  switch (S.Rnd.Below(17)) {
    case 0:
      How = "insert rows " + std::to_string(r) + "+" + std::to_string(n);
      edit = [=] { t->InsertRows(r, n, copy); };
      break;
    case 1:
      How = "insert cols " + std::to_string(c) + "+" + std::to_string(n);
      edit = [=] { t->InsertCols(c, n, copy < cols ? copy : -1); };
      break;
    case 2:
      if (rows < 2) return {};
      How = "delete rows " + std::to_string(r) + "+" + std::to_string(n);
      edit = [=] { t->DeleteRows(r, std::min(n, rows - 1), decrease); };
      break;
    case 3:
      if (cols < 2) return {};
      How = "delete cols " + std::to_string(c) + "+" + std::to_string(n);
      edit = [=] { t->DeleteCols(c, std::min(n, cols - 1), decrease); };
      break;
    case 4:
      How = "merge " + at;
      edit = [=] { t->MergeCells(r, c, n + 1, n, true); };
      break;
    case 5:
      How = "unmerge all";
      edit = [=] { t->UnmergeCells(0, 0, cols, rows, true, true); };
      break;
    case 6:
      How = "row page break " + std::to_string(r);
      edit = [=] { t->SetRowPageBreakBefore(!t->GetRows().GetRow(r)->FPageBreakBefore, r); };
      break;
    case 7:
      How = "merge selected " + rect;
      edit = selected([=] { t->MergeSelectedCells(decrease); });
      break;
    case 8:
      How = "unmerge selected " + rect + (decrease ? " rows" : " cols");
      edit = selected([=] { t->UnmergeSelectedCells(decrease || n == 2, !decrease || n == 2); });
      break;
    case 9: {
      const int32_t parts = S.Rnd.Below(4);
      How = "split selected " + rect + (decrease ? " into rows " : " into cols ") +
            std::to_string(parts);
      edit = selected([=] {
        if (decrease)
          t->SplitSelectedCellsHorizontally(parts);
        else
          t->SplitSelectedCellsVertically(parts);
      });
      break;
    }
    case 10: {
      const int32_t side = S.Rnd.Below(4);
      static const char* const sides[] = {"cols left", "cols right", "rows above", "rows below"};
      How = std::string("insert ") + sides[side] + " of " + rect + " +" + std::to_string(n);
      edit = selected([=] {
        switch (side) {
          case 0: t->InsertColsLeft(n); break;
          case 1: t->InsertColsRight(n); break;
          case 2: t->InsertRowsAbove(n); break;
          default: t->InsertRowsBelow(n); break;
        }
      });
      break;
    }
    case 11:
      // Never the whole table: a table without rows or columns is left to its own tests.
      if (decrease ? dr + 1 >= rows : dc + 1 >= cols) return {};
      How = std::string("delete selected ") + (decrease ? "rows " : "cols ") + rect;
      edit = selected([=] {
        if (decrease)
          t->DeleteSelectedRows();
        else
          t->DeleteSelectedCols();
      });
      break;
    case 12:
      How = "clear selected " + rect;
      edit = selected([=] { t->DeletePartiallySelected(); });
      break;
    case 13: {
      if (!t->GetCells(r, c)) return {};
      const int32_t which = S.Rnd.Below(12);
      const int32_t v = S.Rnd.Below(4);
      How = "cell setter " + std::to_string(which) + " " + at + " " + std::to_string(v);
      edit = [=] {
        switch (which) {
          case 0: t->SetCellColor(v ? static_cast<TColor>(0x101010 * v) : clNone, r, c); break;
          case 1: t->SetCellVAlign(static_cast<TLMCellVAlign>(v), r, c); break;
          case 2: t->SetCellRotation(static_cast<TLMDocRotation>(v), r, c); break;
          case 3: t->SetCellBorderColor(static_cast<TColor>(0x202020 * v), r, c); break;
          case 4: t->SetCellBestWidth(v * 25 - (v == 3 ? 100 : 0), r, c); break;
          case 5: t->SetCellBestHeight(v * 10, r, c); break;
          case 6: t->SetCellHint(std::wstring(static_cast<size_t>(v), L'h'), r, c); break;
          case 7: t->SetCellVisibleBorders(v & 1, v & 2, v == 0, true, r, c); break;
          case 8:
            t->SetCellBorderLightColor(v ? static_cast<TColor>(0x303030 * v) : clNone, r, c);
            break;
          case 9: t->SetCellBackgroundStyle(static_cast<TLMItemBackgroundStyle>(v), r, c); break;
          case 10: t->SetCellTag(std::wstring(static_cast<size_t>(v), L't'), r, c); break;
          default: {
            // The cell keeps a copy; sizes tell the pictures apart in the bytes.
            std::unique_ptr<TBitmap> picture(v ? SmallPicture(4 * v, 3 * v) : nullptr);
            t->SetCellBackgroundImage(picture.get(), r, c);
            break;
          }
        }
      };
      break;
    }
    case 14: {
      const int32_t v = S.Rnd.Below(3);
      How = "row setters " + std::to_string(r) + " " + std::to_string(v);
      // One step, as a dialog that sets them together makes it.
      edit = [=] {
        t->InTableUndoGroup(lmutTableRow, [&] {
          t->SetRowVAlign(static_cast<TLMCellVAlign>(v), r);
          t->SetRowKeepTogether(v == 1, r);
          t->SetTableVisibleBorders(v != 1, true, v != 2, true);
        });
      };
      break;
    }
    case 15: {
      const int32_t which = S.Rnd.Below(4);
      const int32_t v = S.Rnd.Below(4);
      How = "table setter " + std::to_string(which) + " " + std::to_string(v);
      edit = [=] {
        switch (which) {
          case 0: t->SetBorderLightColor(v ? static_cast<TColor>(0x404040 * v) : clNone); break;
          case 1: t->SetCellBorderLightColor(v ? static_cast<TColor>(0x111111 * v) : clNone); break;
          case 2: t->SetBackgroundStyle(static_cast<TLMItemBackgroundStyle>(v)); break;
          default: {
            std::unique_ptr<TBitmap> picture(v ? SmallPicture(5 * v, 2 * v) : nullptr);
            t->SetBackgroundImage(picture.get());
            break;
          }
        }
      };
      break;
    }
    default:
      How = decrease ? "delete empty rows" : "delete empty cols";
      edit = [=] {
        if (decrease)
          t->DeleteEmptyRows();
        else
          t->DeleteEmptyCols();
      };
      break;
  }
  return edit;
}

// One of the table's edits at a random place (each an undo group of its own), the table laid
// out again.
inline bool TableGrid(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const std::optional<TTableCell> p = PickTableCell(S);
  if (!p) return false;
  const std::function<void()> edit = RandomTableEdit(S, *p, How);
  if (!edit) return false;
  const int32_t i = p->Item;
  S.Touch(i, i);
  // The table's grid operations leave the layout to their caller, which brackets them as an
  // item modification: the whole document where the table's least width changes it.
  const int32_t before = d.CalculateMinItemWidthPlusEx(i);
  InOwnGroup(S, [&] {
    edit();
    // A deletion goes on in a cell's editor, where a user types next; the script's next steps
    // are the document's own, with no cell edited.
    CloseCellEditors(d);
  });
  // A selection left over would be what the next steps type over.
  d.Deselect(nullptr, false);
  S.Reformat(0, WidthChangeRequiresFullReformat(i, before, &d));
  return true;
}

// Typing in a cell around an application's edit of the table whose cell is being edited (a
// merge of its cells, rows inserted or deleted, a setter): the cell's editor opened as a click
// opens it and a character typed, the table edited by program inside the editor's item
// modification bracket, as an application brackets it, then a character typed in the cell
// again (its editor opened anew where the edit closed it), and the editor closed as a click
// outside closes it.
inline bool CellTypingAroundTableEdit(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  if (d.UndoList->GroupModeCount > 0 || S.F.Editor->ForwardTarget()) return false;
  const std::optional<TTableCell> p = PickTableCell(S);
  if (!p) return false;
  auto* t = p->Table;
  int32_t r = p->Row, c = p->Col;
  if (!t->GetRows().GetMainCell(r, c, r, c)) return false;
  std::string edited;
  const std::function<void()> edit = RandomTableEdit(S, *p, edited);
  if (!edit) return false;
  How = "cell " + std::to_string(p->Item) + " " + std::to_string(r) + "," + std::to_string(c);
  InOwnGroup(S, [&] {
    t->EditCellEx(r, c, true);
    test::PumpKeyMessages();
    if (TCustomLumetraEdit* e = S.F.Editor->ForwardTarget()) TypeInCell(S, *e, How);
    How += " then " + edited;
    const int32_t item = d.GetItemNo(t);
    int32_t modify = 0;
    S.F.Editor->BeginItemModify(item, modify);
    edit();
    S.F.Editor->EndItemModify(item, modify);
    test::PumpKeyMessages();
    t->Deselect();
    if (!S.F.Editor->ForwardTarget()) {
      int32_t mr = -1, mc = -1;
      if (r >= t->GetRowCount() || c >= t->GetColCount() ||
          !t->GetRows().GetMainCell(r, c, mr, mc))
        return;
      How += " reopened " + std::to_string(mr) + "," + std::to_string(mc);
      t->EditCellEx(mr, mc, true);
      test::PumpKeyMessages();
    }
    if (TCustomLumetraEdit* e = S.F.Editor->ForwardTarget()) TypeInCell(S, *e, How);
    CloseCellEditors(d);
  });
  d.Deselect(nullptr, false);
  AfterCellTyping(S);
  return true;
}

// A character typed at a random place of a text item, in one of the text styles.
// A typing group takes nothing else: the script's next steps go into a group of their own.
inline void CloseLoneTyping(TEditScript& S) {
  TLMEditLMData& d = S.D();
  TLMUndoInfos* last = d.UndoList->Last();
  if (!last || !last->IsLoneTyping()) return;
  const size_t n = static_cast<size_t>(d.UndoList->Count());
  if (!S.States.empty()) {
    S.States.resize(std::max(S.States.size(), n + 1));
    S.States[n] = S.F.Lmf();
  }
  d.BeginUndoSequence(lmutModifyItem, true);
}

inline bool Type(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  // The editor never types in group mode (that is for insertions it brackets).
  if (d.UndoList->GroupModeCount > 0) return false;
  // Typing next to typing would join its step, which undo takes back a character at a time:
  // a step of the script is a group undone at once.
  for (int32_t g = d.UndoList->Count() - 1; g >= 0; --g) {
    TLMUndoInfos* group = d.UndoList->GetGroup(g);
    if (group->Count() == 0) continue;
    if (group->IsLoneTyping()) return false;
    break;
  }
  const int32_t i = S.Pick([&](int32_t k) { return S.IsText(k); });
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(1, S.Length(i) + 1);
  const int32_t style = S.Rnd.Chance(70) ? d.GetItem(i)->StyleNo : S.Rnd.Below(3);
  // As the keyboard types: WM_CHAR through the editor's window, a character above U+FFFF as
  // its two halves, a tab as a tab item.
  static const std::wstring chars[] = {L"a", L"b", L" ", L"\u00e9", L"x", L"\t",
                                       L"\xD83D\xDE00"};
  const std::wstring& c = chars[S.Rnd.Below(7)];
  How = std::to_string(i) + "@" + std::to_string(at) + " style " + std::to_string(style) +
        (c == L"\t" ? " tab" : c.size() > 1 ? " pair" : "");
  d.SetCaretToItemPos(i, at);
  d.SetCurTextStyleNo(style);
  d.SetCurParaStyleNo(d.GetItem(i)->ParaNo);
  InOwnGroup(S, [&] {
    for (wchar_t unit : c) ::SendMessageW(S.F.Editor->GetHandle(), WM_CHAR, unit, 1);
  });
  CloseLoneTyping(S);
  return true;
}

// A tab item put at a random caret position as the editor inserts items.
inline bool InsertAtCaret(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return S.HasPositions(k); });
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(d.GetOffsBeforeItem(i), d.GetOffsAfterItem(i));
  How = std::to_string(i) + "@" + std::to_string(at);
  d.SetCaretToItemPos(i, at);
  d.SetCurTextStyleNo(S.Rnd.Below(2));
  d.SetCurParaStyleNo(d.GetItem(i)->ParaNo);
  InOwnGroup(S, [&] {
    d.BeginUndoSequence(lmutInsert, true);
    TCustomLMItemInfo* tab = new TLMTabItemInfo(&d);
    TLMRawByteString text, split;
    d.InsertSomething(tab, text, split, false, false, true);
  });
  return true;
}

// A random range of up to five items, from a place in item a to one in item b (b >= a);
// false when an end has no character positions.
inline bool RandomRange(TEditScript& S, int32_t& a, int32_t& ao, int32_t& b, int32_t& bo) {
  TLMEditLMData& d = S.D();
  a = S.Rnd.Below(S.Count());
  b = std::min(S.Count() - 1, a + S.Rnd.Below(5));
  if (!S.HasPositions(a) || !S.HasPositions(b)) return false;
  ao = S.Rnd.Between(d.GetOffsBeforeItem(a), d.GetOffsAfterItem(a));
  bo = S.Rnd.Between(d.GetOffsBeforeItem(b), d.GetOffsAfterItem(b));
  return true;
}

// A random range selected that the editor may delete; false (nothing selected) when there is none.
inline bool SelectDeletableRange(TEditScript& S, int32_t& a, int32_t& ao, int32_t& b, int32_t& bo) {
  TLMEditLMData& d = S.D();
  if (!RandomRange(S, a, ao, b, bo)) return false;
  if (a == b && ao >= bo) return false;
  d.SetSelectionBounds(a, ao, b, bo);
  if (!d.SelectionExists(false, false) || !d.CanDelete()) {
    d.Deselect(nullptr, false);
    return false;
  }
  return true;
}

// The selection deleted as the editor deletes it, in an undo group of its own.
inline bool DeleteSelection(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  int32_t a = 0, ao = 0, b = 0, bo = 0;
  if (!SelectDeletableRange(S, a, ao, b, bo)) return false;
  How = std::to_string(a) + ":" + std::to_string(ao) + ".." + std::to_string(b) + ":" +
        std::to_string(bo);
  InOwnGroup(S, [&] { EXPECT_TRUE(d.DeleteSelection_()) << How; });
  return true;
}

// A character that comes as WM_UNICHAR over a random selection, the current text style
// Unicode or 8-bit (then it goes on as WM_CHAR): the selection goes, the character takes its
// place.
inline bool UnicharOverSelection(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  if (d.UndoList->GroupModeCount > 0) return false;
  int32_t a = 0, ao = 0, b = 0, bo = 0;
  if (!SelectDeletableRange(S, a, ao, b, bo)) return false;
  static const WPARAM chars[] = {L'a', 0xE9, 0x4E2D, 0x1F600};
  const WPARAM c = chars[S.Rnd.Below(4)];
  const int32_t style = S.Rnd.Below(3);
  How = std::to_string(a) + ":" + std::to_string(ao) + ".." + std::to_string(b) + ":" +
        std::to_string(bo) + " style " + std::to_string(style) + " char " + std::to_string(c);
  d.SetCurTextStyleNo(style);
  InOwnGroup(S, [&] { ::SendMessageW(S.F.Editor->GetHandle(), WM_UNICHAR, c, 0); });
  CloseLoneTyping(S);
  return true;
}

// A random selection (either way round, sometimes made with Shift and the arrow keys) or, one
// time in five, the caret alone, for the style commands; false when the place has no
// character positions.
inline bool SelectForStyles(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  int32_t a = 0, ao = 0, b = 0, bo = 0;
  if (!RandomRange(S, a, ao, b, bo)) return false;
  d.Deselect(nullptr, false);
  if (S.Rnd.Chance(20)) {
    d.SetCaretToItemPos(a, ao);
    How = "caret " + std::to_string(a) + ":" + std::to_string(ao);
    return true;
  }
  // Made as a user makes it: Shift with Left, Right, Home or End in the editor's window, from a
  // caret away from tables (whose cells the keys would open).
  bool nearTable = false;
  for (int32_t k = std::max(0, a - 6); k < std::min(S.Count(), a + 7); ++k)
    nearTable = nearTable || dynamic_cast<TLMTableItemInfo*>(d.GetItem(k));
  if (!nearTable && S.Rnd.Chance(25)) {
    static const struct {
      UINT Key;
      const char* Name;
    } keys[] = {{VK_LEFT, "left"}, {VK_RIGHT, "right"}, {VK_HOME, "home"}, {VK_END, "end"}};
    d.SetCaretToItemPos(a, ao);
    How = "keys from " + std::to_string(a) + ":" + std::to_string(ao);
    for (int32_t n = S.Rnd.Between(1, 4); n > 0; --n) {
      const auto& k = keys[S.Rnd.Below(4)];
      How += std::string(" shift+") + k.Name;
      test::PressKey(S.F.Editor->GetHandle(), k.Key, test::TKeyMods{false, true, false});
    }
    if (!S.F.Editor->ForwardTarget()) return true;
    CloseCellEditors(d);
    d.Deselect(nullptr, false);
  }
  if (S.Rnd.Chance(30))
    d.SetSelectionBounds(b, bo, a, ao);
  else
    d.SetSelectionBounds(a, ao, b, bo);
  How = std::to_string(a) + ":" + std::to_string(ao) + ".." + std::to_string(b) + ":" +
        std::to_string(bo);
  return true;
}

// A style command of the editor on a random selection, with a style number below Count.
inline bool StyleCommand(TEditScript& S, std::string& How, const char* What, int32_t Count,
                         void (TCustomLumetraEdit::*Command)(int32_t)) {
  if (!SelectForStyles(S, How)) return false;
  const int32_t style = S.Rnd.Below(Count);
  How += std::string(" ") + What + " " + std::to_string(style);
  InOwnGroup(S, [&] { (S.F.Editor.get()->*Command)(style); });
  return true;
}
// A paragraph style given to the selection's paragraphs.
inline bool ApplyParaStyle(TEditScript& S, std::string& How) {
  return StyleCommand(S, How, "para", S.F.Style->GetParaStyles().Count(),
                      &TCustomLumetraEdit::ApplyParaStyle);
}
// A text style (8-bit or Unicode) given to the selected text.
inline bool ApplyTextStyle(TEditScript& S, std::string& How) {
  return StyleCommand(S, How, "text", 3, &TCustomLumetraEdit::ApplyTextStyle);
}

// A paragraph or text style given to a rectangle of a table's cells (a table that lets its
// cells be edited), as the editor gives it to a cell selection.
inline bool CellRestyle(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const std::optional<TTableCell> p = PickTableCell(S, [](const TLMTableItemInfo& t) {
    return t.GetOptions().Contains(lmtoEditing) && t.GetRowCount() > 0 && t.GetColCount() > 0;
  });
  if (!p) return false;
  const int32_t i = p->Item, rows = p->Rows, cols = p->Cols, r = p->Row, c = p->Col;
  auto* t = p->Table;
  const int32_t dr = S.Rnd.Below(std::min(rows - r, 3)), dc = S.Rnd.Below(std::min(cols - c, 3));
  const bool para = S.Rnd.Chance(50);
  const int32_t style = S.Rnd.Below(para ? S.F.Style->GetParaStyles().Count() : 3);
  How = std::to_string(i) + " " + std::to_string(r) + "," + std::to_string(c) + "+" +
        std::to_string(dr) + "," + std::to_string(dc) + (para ? " para " : " text ") +
        std::to_string(style);
  S.Touch(i, i);
  InOwnGroup(S, [&] {
    d.Deselect(nullptr, false);
    t->Select(r, c, dr, dc);
    if (para)
      S.F.Editor->ApplyParaStyle(style);
    else
      S.F.Editor->ApplyTextStyle(style);
  });
  d.Deselect(nullptr, false);
  S.Reformat(0);
  return true;
}

// The application's conversion: styles 0 and 1 swapped, and with UserData 1, 8-bit text made
// Unicode (style 2) and Unicode text made 8-bit (style 0).
inline bool StyleConversion(TEditScript& S, std::string& How) {
  if (!SelectForStyles(S, How)) return false;
  const int32_t mode = S.Rnd.Below(2);
  How += mode ? " conversion across" : " conversion swap";
  S.F.Editor->OnStyleConversion = [](TObject*, int32_t StyleNo, int32_t UserData, bool,
                                     int32_t& NewStyleNo) {
    if (UserData == 0 && StyleNo < 2) NewStyleNo = 1 - StyleNo;
    if (UserData == 1) NewStyleNo = StyleNo == 2 ? 0 : StyleNo < 2 ? 2 : StyleNo;
  };
  InOwnGroup(S, [&] { S.F.Editor->ApplyStyleConversion(mode); });
  S.F.Editor->OnStyleConversion = nullptr;
  return true;
}

// The editor's style-template commands on a random selection: a template as a style gallery
// applies it, as paragraph or as text template (a number past the sheet's beeps), or the
// sheet's templates replaced with one of them given another size.
inline bool TemplateCommand(TEditScript& S, std::string& How) {
  if (!SelectForStyles(S, How)) return false;
  TLMStyleTemplateCollection& sheet = S.F.Style->GetStyleTemplates();
  const int32_t no = S.Rnd.Below(sheet.Count() + 1) - (S.Rnd.Chance(20) ? 1 : 0);
  const bool reset = S.Rnd.Chance(50);
  TCustomLumetraEdit& e = *S.F.Editor;
  switch (S.Rnd.Below(4)) {
    case 0:
      How += " template " + std::to_string(no);
      InOwnGroup(S, [&] { e.ApplyStyleTemplate(no); });
      break;
    case 1:
      How += " para template " + std::to_string(no) + (reset ? " reset" : "");
      InOwnGroup(S, [&] { e.ApplyParaStyleTemplate(no, reset); });
      break;
    case 2:
      How += " text template " + std::to_string(no) + (reset ? " reset" : "");
      InOwnGroup(S, [&] { e.ApplyTextStyleTemplate(no, reset); });
      break;
    default: {
      if (sheet.Count() == 0) return false;
      TLMStyleTemplateCollection changed(nullptr);
      changed.AssignStyleTemplates(sheet, true);
      const int32_t k = S.Rnd.Below(changed.Count());
      const int32_t size = S.Rnd.Between(8, 20);
      How += " change templates " + std::to_string(k) + " size " + std::to_string(size);
      changed.Items(k)->GetTextStyle()->SetSize(size);
      changed.Items(k)->ValidTextProperties.Include(lmfiSize);
      InOwnGroup(S, [&] { e.ChangeStyleTemplates(changed); });
    }
  }
  return true;
}

// Pieces of the fixtures as a copy gives them: each fixture that loads into an editor of the
// script's style sheet (its styles mapped onto the sheet's), a random range of it saved as
// LMF and as RTF. Cut once, the same on every run.
struct TFragment {
  std::string Name;
  bool Rtf;
  test::TBytes Bytes;
};

inline const std::vector<TFragment>& PasteFragments() {
  static const std::vector<TFragment> fragments = [] {
    std::vector<TFragment> all;
    TRandom rnd(4711);
    for (const TPasteInput& in : PasteInputs()) {
      TEditFixture src;
      src.Editor->SetLMFTextStylesReadMode(lmf_sIgnore);
      src.Editor->SetLMFParaStylesReadMode(lmf_sIgnore);
      TLMFOptions options = src.Editor->GetLMFOptions();
      options.Include(lmfoConvUnknownStylesToZero);
      options.Include(lmfoIgnoreUnknownPicFmt);
      src.Editor->SetLMFOptions(options);
      TMemoryStream s;
      FillStream(s, in.Bytes);
      const bool loaded = in.Rtf ? src.Editor->LoadRTFFromStream(s) : src.Editor->LoadLMFFromStream(s);
      TLMEditLMData& d = src.Data();
      if (!loaded || d.GetItemCount() == 0) continue;
      src.Format();
      const int32_t a = rnd.Below(d.GetItemCount());
      const int32_t b = std::min(d.GetItemCount() - 1, a + rnd.Below(6));
      d.SetSelectionBounds(a, rnd.Between(d.GetOffsBeforeItem(a), d.GetOffsAfterItem(a)), b,
                           d.GetOffsAfterItem(b));
      for (const bool rtf : {false, true}) {
        TMemoryStream out;
        if (!(rtf ? src.Editor->SaveRTFToStream(out, true) : src.Editor->SaveLMFToStream(out, true)))
          continue;
        const auto* p = static_cast<const uint8_t*>(out.Memory());
        all.push_back({in.Name, rtf, test::TBytes(p, p + out.GetSize())});
      }
    }
    return all;
  }();
  return fragments;
}

// A random item beside which a block may go in: not into or beside a damaged file's UTF-16
// text of odd length, which has no character positions for the caret or a join; -1 for none.
inline int32_t PickInsertionItem(TEditScript& S) {
  const auto whole = [&](int32_t k) { return k < 0 || k >= S.Count() || S.HasPositions(k); };
  return S.Pick([&](int32_t k) { return whole(k - 1) && whole(k) && whole(k + 1); });
}

// A fragment pasted at a random caret position, in an undo group of its own.
inline bool Paste(TEditScript& S, std::string& How) {
  const std::vector<TFragment>& fragments = PasteFragments();
  if (fragments.empty()) return false;
  TLMEditLMData& d = S.D();
  const TFragment& piece = fragments[static_cast<size_t>(S.Rnd.Below(static_cast<int32_t>(fragments.size())))];
  const int32_t i = PickInsertionItem(S);
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(d.GetOffsBeforeItem(i), d.GetOffsAfterItem(i));
  How = piece.Name + (piece.Rtf ? " as RTF at " : " as LMF at ") + std::to_string(i) + "@" +
        std::to_string(at);
  d.SetCaretToItemPos(i, at);
  d.SetCurTextStyleNo(S.Rnd.Below(2));
  d.SetCurParaStyleNo(d.GetItem(i)->ParaNo);
  S.F.Editor->GetRTFReadProperties();
  InOwnGroup(S, [&] { PasteInto(d, piece.Bytes, piece.Rtf); });
  return true;
}

// The plain text of the same fixtures, a random range of each, as UTF-16.
inline const std::vector<std::wstring>& TextFragments() {
  static const std::vector<std::wstring> texts = [] {
    std::vector<std::wstring> all;
    TRandom rnd(815);
    for (const TPasteInput& in : PasteInputs()) {
      TEditFixture src;
      TMemoryStream s;
      FillStream(s, in.Bytes);
      if (!(in.Rtf ? src.Editor->LoadRTFFromStream(s) : src.Editor->LoadLMFFromStream(s))) continue;
      TLMEditLMData& d = src.Data();
      if (d.GetItemCount() == 0) continue;
      src.Format();
      const int32_t a = rnd.Below(d.GetItemCount());
      const int32_t b = std::min(d.GetItemCount() - 1, a + rnd.Below(6));
      d.SetSelectionBounds(a, d.GetOffsBeforeItem(a), b, d.GetOffsAfterItem(b));
      const std::wstring text = src.Editor->GetSelTextW();
      if (!text.empty()) all.push_back(text);
    }
    return all;
  }();
  return texts;
}

// A random fragment's LMF, RTF or UTF-16 text as the block a copy or a drag source makes.
inline bool RandomBlock(TEditScript& S, test::TClipBlock& Block, std::string& How) {
  const std::vector<TFragment>& fragments = PasteFragments();
  const std::vector<std::wstring>& texts = TextFragments();
  const auto total = static_cast<int32_t>(fragments.size() + texts.size());
  if (total == 0) return false;
  const auto pick = static_cast<size_t>(S.Rnd.Below(total));
  if (pick < fragments.size()) {
    const TFragment& piece = fragments[pick];
    const std::string bytes(piece.Bytes.begin(), piece.Bytes.end());
    Block = piece.Rtf ? test::TClipBlock{RTFClipboardFormat, bytes}
                      : test::TClipBlock{LMFClipboardFormat, test::LmfClipBlock(bytes)};
    How = piece.Name + (piece.Rtf ? " as RTF" : " as LMF");
  } else {
    Block = {CF_UNICODETEXT, test::WideClipText(texts[pick - fragments.size()])};
    How = "text " + std::to_string(pick - fragments.size());
  }
  return true;
}

// A random block and a random position where it may go in (item I, offset At).
inline bool RandomBlockAt(TEditScript& S, test::TClipBlock& Block, int32_t& I, int32_t& At,
                          std::string& How) {
  I = PickInsertionItem(S);
  if (I < 0 || !RandomBlock(S, Block, How)) return false;
  At = S.Rnd.Between(S.D().GetOffsBeforeItem(I), S.D().GetOffsAfterItem(I));
  How += " at " + std::to_string(I) + "@" + std::to_string(At);
  return true;
}

// A fragment's LMF, RTF or text put on the system clipboard and pasted by the editor at a
// random caret position.
inline bool ClipboardPaste(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  test::TClipBlock block{CF_UNICODETEXT, {}};
  int32_t i = 0, at = 0;
  if (!RandomBlockAt(S, block, i, at, How)) return false;
  if (!test::PutOnClipboard(S.F.Host.Handle(), {block})) return false;
  d.SetCaretToItemPos(i, at);
  S.F.Editor->SetCurTextStyleNo(S.Rnd.Below(3));
  d.SetCurParaStyleNo(d.GetItem(i)->ParaNo);
  InOwnGroup(S, [&] { S.F.Editor->Paste(); });
  return true;
}

// A fragment's LMF, RTF or text dragged in from another program and dropped through the
// editor's drop target at the point of a random position.
inline bool Drop(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  test::TClipBlock block{CF_UNICODETEXT, {}};
  int32_t i = 0, at = 0;
  if (!RandomBlockAt(S, block, i, at, How)) return false;
  d.Deselect(nullptr, false);
  TData data;
  data.P->Blocks[block.Format] = block.Bytes;
  const POINTL pt = ScreenPointOf(*S.F.Editor, i, at);
  InOwnGroup(S, [&] {
    if (DropThrough(S.F.Editor->GetDropTarget(), data.P, pt) == DROPEFFECT_NONE) How += " (none)";
  });
  // The dropped range is selected: the next steps place their own caret.
  if (S.F.Editor->SelectionExists()) S.F.Editor->Deselect();
  return true;
}

// A random selection dragged and dropped at the point of a random position of the same
// editor, as a user drags text: a move, or with Ctrl now and then a copy.
inline bool DragSelection(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  int32_t a = 0, ao = 0, b = 0, bo = 0;
  if (!RandomRange(S, a, ao, b, bo) || (a == b && ao >= bo)) return false;
  const int32_t i = PickInsertionItem(S);
  if (i < 0) return false;
  d.SetSelectionBounds(a, ao, b, bo);
  if (!d.SelectionExists(false, false)) {
    d.Deselect(nullptr, false);
    return false;
  }
  const int32_t at = S.Rnd.Between(d.GetOffsBeforeItem(i), d.GetOffsAfterItem(i));
  const bool copy = S.Rnd.Chance(20);
  How = std::to_string(a) + ":" + std::to_string(ao) + ".." + std::to_string(b) + ":" +
        std::to_string(bo) + (copy ? " copied to " : " moved to ") + std::to_string(i) + "@" +
        std::to_string(at);
  DWORD effect = DROPEFFECT_NONE;
  DragTo(S.F.Editor->GetDropTarget(), ScreenPointOf(*S.F.Editor, i, at), copy ? MK_CONTROL : 0,
         effect);
  InOwnGroup(S, [&] { d.DoDrag(); });
  SetDoDragDropFunc({});
  if (effect == DROPEFFECT_NONE) How += " (none)";
  if (S.F.Editor->SelectionExists()) S.F.Editor->Deselect();
  return true;
}

// A text item split at a random place inside it, as the editor's command splits it.
inline bool SplitAtCaret(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return S.IsText(k) && S.Length(k) >= 2; });
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(2, S.Length(i));
  How = std::to_string(i) + "@" + std::to_string(at);
  d.SetCaretToItemPos(i, at);
  InOwnGroup(S, [&] { d.SplitAtCaret(); });
  return true;
}

// A page break put before a paragraph by the editor's command, the caret at its start.
inline bool InsertPageBreak(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) {
    return k > 0 && S.IsText(k) && d.IsParaStartNonHidden(k) && !d.GetItem(k)->GetPageBreakBefore();
  });
  if (i < 0) return false;
  How = std::to_string(i);
  d.SetCaretToItemPos(i, d.GetOffsBeforeItem(i));
  InOwnGroup(S, [&] { d.InsertPageBreak(); });
  return true;
}

// The list command on a random selection of paragraphs: markers of list 0 put on (a random
// level, some restarting), taken off, or shifted a level up or down.
inline bool ListParagraphs(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t a = S.Pick([&](int32_t k) { return S.HasPositions(k); });
  if (a < 0) return false;
  const int32_t b = std::min(S.Count() - 1, a + S.Rnd.Below(6));
  if (!S.HasPositions(b)) return false;
  d.SetSelectionBounds(a, d.GetOffsBeforeItem(a), b, d.GetOffsAfterItem(b));
  const int32_t kind = S.Rnd.Below(3);
  const int32_t level = kind == 2 ? (S.Rnd.Chance(50) ? 1 : -1) : S.Rnd.Between(-1, 2);
  const bool restart = S.Rnd.Chance(30);
  const TLMParaListOperation op = kind == 0 ? lmplopChange : kind == 1 ? lmplopRemove : lmplopLevel;
  How = std::string(kind == 0 ? "on" : kind == 1 ? "off" : "level") + " " + std::to_string(a) +
        ".." + std::to_string(b) + " level " + std::to_string(level) + (restart ? " restart" : "");
  InOwnGroup(S, [&] { d.ApplyListStyle(0, level, 3, restart, false, op); });
  return true;
}

// A key pressed as the keyboard sends it, the caret at a random place; Mods (called once the
// place is chosen) gives the modifiers held.
template <class TMods>
inline bool KeyAtRandomCaret(TEditScript& S, std::string& How, UINT Key, TMods Mods) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return S.HasPositions(k); });
  if (i < 0) return false;
  const int32_t at = S.Rnd.Between(d.GetOffsBeforeItem(i), d.GetOffsAfterItem(i));
  const test::TKeyMods mods = Mods();
  How = std::to_string(i) + "@" + std::to_string(at) + (mods.Shift ? " shift" : "");
  d.Deselect(nullptr, false);
  d.SetCaretToItemPos(i, at);
  InOwnGroup(S, [&] { test::PressKey(S.F.Editor->GetHandle(), Key, mods); });
  return true;
}

// Enter or Shift+Enter.
inline bool Enter(TEditScript& S, std::string& How) {
  return KeyAtRandomCaret(S, How, VK_RETURN,
                          [&] { return test::TKeyMods{false, S.Rnd.Chance(30), false}; });
}

// BackSpace and Delete, with Ctrl or without.
inline bool DeleteKey(TEditScript& S, std::string& How, UINT Key, bool Ctrl) {
  return KeyAtRandomCaret(S, How, Key, [&] { return test::TKeyMods{Ctrl, false, false}; });
}
inline bool BackSpace(TEditScript& S, std::string& How) {
  return DeleteKey(S, How, VK_BACK, false);
}
inline bool CtrlBackSpace(TEditScript& S, std::string& How) {
  return DeleteKey(S, How, VK_BACK, true);
}
inline bool Delete(TEditScript& S, std::string& How) {
  return DeleteKey(S, How, VK_DELETE, false);
}
inline bool CtrlDelete(TEditScript& S, std::string& How) {
  return DeleteKey(S, How, VK_DELETE, true);
}

// The release of a resize drag: a resizable picture or control to a random size in pixels,
// border included (a drag past the centre reports 0 or less, which counts as 1). The resize
// opens its own group, whose state before the script keeps as for any command.
inline bool MouseResize(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) {
    return dynamic_cast<TLMRectItemInfo*>(d.GetItem(k)) && d.GetItem(k)->GetBoolValue(lmbpResizable);
  });
  if (i < 0) return false;
  const int32_t w = S.Rnd.Between(-20, 300), h = S.Rnd.Between(-20, 200);
  How = std::to_string(i) + " to " + std::to_string(w) + "x" + std::to_string(h);
  // The release records the resize as an undo step of its own.
  InOwnGroup(S, [&] { d.ResizeItem(i, w, h); });
  return true;
}

// One item's properties changed through the editor's setters: a random item and a setter
// that fits its kind (tag, extra properties, alignment, text, a break's line, a picture, a
// control's name or size).
inline bool ItemProperty(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  TCustomLumetraEdit& e = *S.F.Editor;
  const int32_t i = S.Rnd.Below(S.Count());
  TCustomLMItemInfo* item = d.GetItem(i);
  const int32_t style = item->StyleNo;
  const bool rect = dynamic_cast<TLMRectItemInfo*>(item) != nullptr;
  const TLMVAlign aligns[] = {lmvaBaseline, lmvaMiddle, lmvaAbsTop, lmvaAbsBottom};
  const TLMVAlign align = aligns[S.Rnd.Below(4)];
  const TLMTag tag = S.Rnd.Chance(50) ? TLMTag() : TLMTag(L"p" + std::to_wstring(S.Rnd.Below(9)));
  std::function<void()> set;
  switch (S.Rnd.Below(5)) {
    case 0:
      How = "tag";
      set = [&] { e.SetItemTagEd(i, tag); };
      break;
    case 1: {
      const TLMExtraItemProperty props[] = {lmepSpacing, lmepBorderWidth, lmepOuterVSpacing};
      const TLMExtraItemProperty prop = props[S.Rnd.Below(3)];
      // Now and then a value past what the item takes, held by its setter.
      const int32_t value = S.Rnd.Chance(15) ? (S.Rnd.Chance(50) ? INT32_MAX : -1) : S.Rnd.Below(4);
      How = "extra " + std::to_string(prop) + "=" + std::to_string(value);
      set = [&, prop, value] { e.SetItemExtraIntPropertyEd(i, prop, value, true); };
      break;
    }
    case 2:
      How = "hint";
      set = [&] { e.SetItemExtraStrPropertyEd(i, lmespHint, L"h" + std::to_wstring(S.Rnd.Below(9)), true); };
      break;
    case 3:
      if (!rect) return false;
      How = "valign";
      set = [&] { e.SetItemVAlignEd(i, align); };
      break;
    default:
      if (style >= 0) {
        if (!S.IsText(i)) return false;
        How = "text";
        set = [&] { e.SetItemTextEdW(i, std::wstring(ops::Words[S.Rnd.Below(6)]) + L"q"); };
      } else if (style == -1) {
        How = "break";
        set = [&] { e.SetBreakInfoEd(i, S.Rnd.Between(1, 4), lmbsDotted, clNone, tag); };
      } else if (style == -3 || style == -10) {
        How = "picture";
        set = [&] {
          std::unique_ptr<TBitmap> picture(SmallPicture(S.Rnd.Between(8, 40), S.Rnd.Between(8, 30)));
          if (e.SetPictureInfoEd(i, "pic", picture.get(), align, tag)) picture.release();
        };
      } else if (style == -5) {
        const bool resize = S.Rnd.Chance(50);
        How = resize ? "control size" : "control";
        const int32_t w = S.Rnd.Between(10, 400), h = S.Rnd.Between(10, 60);
        set = [&, resize, w, h] {
          if (resize)
            e.ResizeControl(i, w, h);
          else
            e.SetControlInfoEd(i, "button", align, tag);
        };
      } else {
        return false;
      }
  }
  How = std::to_string(i) + " " + How;
  InOwnGroup(S, set);
  return true;
}

// The checkpoint commands: set or replaced on an item, removed, or put after a random caret
// (at the document's end the command aborts having changed nothing).
inline bool CheckpointCommand(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  TCustomLumetraEdit& e = *S.F.Editor;
  const int32_t i = S.Pick([&](int32_t k) { return S.HasPositions(k); });
  if (i < 0) return false;
  const std::wstring name = L"c" + std::to_wstring(S.Rnd.Below(100));
  switch (S.Rnd.Below(3)) {
    case 0:
      How = "set " + std::to_string(i);
      InOwnGroup(S, [&] { e.SetCheckpointInfoEd(i, L"", name, S.Rnd.Chance(50)); });
      return true;
    case 1:
      if (!d.GetItem(i)->GetCheckpoint()) return false;
      How = "remove " + std::to_string(i);
      InOwnGroup(S, [&] { e.RemoveCheckpointEd(i); });
      return true;
    default: {
      const int32_t at = S.Rnd.Between(d.GetOffsBeforeItem(i), d.GetOffsAfterItem(i));
      How = "insert at " + std::to_string(i) + "@" + std::to_string(at);
      d.Deselect(nullptr, false);
      d.SetCaretToItemPos(i, at);
      InOwnGroup(S, [&] {
        try {
          e.InsertCheckpoint(L"", name, false);
        } catch (const EAbort&) {
          How += " (the end)";
        }
      });
      return true;
    }
  }
}

// The text-flow flags of the first section of a random selection.
inline bool ClearTextFlow(TEditScript& S, std::string& How) {
  if (!SelectForStyles(S, How)) return false;
  const bool left = S.Rnd.Chance(50), right = S.Rnd.Chance(50);
  How += std::string(" clear ") + (left ? "L" : "") + (right ? "R" : "");
  InOwnGroup(S, [&] { S.F.Editor->ClearTextFlow(left, right); });
  return true;
}

// A viewer or document property set by the editor as an undoable edit, laid out at once.
inline bool ViewerProperty(TEditScript& S, std::string& How) {
  TCustomLumetraEdit& e = *S.F.Editor;
  const int32_t k = S.Rnd.Below(4);
  // Each edit opens an undo group of its own.
  switch (k) {
    case 0:
    case 1: {
      const TLMIntProperty props[] = {lmipLeftMargin, lmipTopMargin,   lmipColor,
                                      lmipBackgroundStyle, lmipDPUnits, lmipDPTitlePage};
      const TLMIntProperty prop = props[S.Rnd.Below(6)];
      const int32_t value = prop == lmipColor ? S.Rnd.Below(3) * 0x7F7F7F : S.Rnd.Below(3) * 2;
      How = "int " + std::to_string(prop) + "=" + std::to_string(value);
      InOwnGroup(S, [&] { e.SetIntPropertyEd(prop, value, true); });
      break;
    }
    case 2: {
      const int32_t n = S.Rnd.Below(3);
      How = "title " + std::to_string(n);
      InOwnGroup(S, [&] {
        e.SetStrPropertyEd(lmspDPTitle, n ? L"Title " + std::to_wstring(n) : L"", true);
      });
      break;
    }
    default: {
      const double value = 0.5 + 0.25 * S.Rnd.Below(3);
      How = "top margin " + std::to_string(value);
      InOwnGroup(S, [&] { e.SetFloatPropertyEd(lmfpDPTopMargin, value, true); });
      break;
    }
  }
  S.Reformat(0, true);
  return true;
}

// The page break before the caret's paragraph taken away by the editor's command.
inline bool RemovePageBreak(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return S.HasPositions(k) && d.GetItem(k)->GetPageBreakBefore(); });
  if (i < 0) return false;
  How = std::to_string(i);
  d.Deselect(nullptr, false);
  d.SetCaretToItemPos(i, d.GetOffsBeforeItem(i));
  InOwnGroup(S, [&] { S.F.Editor->RemoveCurrentPageBreak(); });
  return true;
}

// The navigation keys pressed as the keyboard brings them from a random caret position, Ctrl
// and Shift at random, then an editing key at the caret or over the selection they made: the
// keys move the caret and the selection and change nothing.
inline bool Navigate(TEditScript& S, std::string& How) {
  static const struct {
    UINT Key;
    const char* Name;
  } keys[] = {{VK_LEFT, "left"}, {VK_RIGHT, "right"}, {VK_UP, "up"},     {VK_DOWN, "down"},
              {VK_HOME, "home"}, {VK_END, "end"},     {VK_PRIOR, "pgup"}, {VK_NEXT, "pgdn"}},
    edits[] = {{VK_BACK, "back"}, {VK_DELETE, "delete"}, {VK_RETURN, "enter"}};
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick([&](int32_t k) { return S.HasPositions(k); });
  if (i < 0 || d.DrawItems->Count() == 0) return false;
  const int32_t at = S.Rnd.Between(d.GetOffsBeforeItem(i), d.GetOffsAfterItem(i));
  How = std::to_string(i) + "@" + std::to_string(at);
  d.Deselect(nullptr, false);
  d.SetCaretToItemPos(i, at);
  const HWND window = S.F.Editor->GetHandle();
  const int32_t groups = d.UndoList->Count();
  const std::string lmf = S.F.Lmf();
  for (int32_t n = S.Rnd.Between(1, 4); n > 0; --n) {
    const auto& k = keys[S.Rnd.Below(8)];
    const test::TKeyMods mods{S.Rnd.Chance(30), S.Rnd.Chance(40), false};
    How += std::string(" ") + (mods.Ctrl ? "ctrl+" : "") + (mods.Shift ? "shift+" : "") + k.Name;
    test::PressKey(window, k.Key, mods);
  }
  EXPECT_EQ(d.UndoList->Count(), groups) << How;
  EXPECT_EQ(S.F.Lmf(), lmf) << How;
  const auto& e = edits[S.Rnd.Below(3)];
  How += std::string(" then ") + e.Name;
  // Enter over a selection deletes it in a group of its own first, as BackSpace does: pressed
  // apart, each group's state is known to the script.
  if (e.Key == VK_RETURN && S.F.Editor->SelectionExists()) {
    How += " over the selection";
    InOwnGroup(S, [&] { test::PressKey(window, VK_BACK); });
  }
  InOwnGroup(S, [&] { test::PressKey(window, e.Key); });
  // The next steps place their own caret; a selection left over would be typed over.
  if (S.F.Editor->SelectionExists()) S.F.Editor->Deselect();
  return true;
}

// A note of the main text (footnote, endnote, sidenote or text box) given a new text as one
// undoable step: another note's text, a text of its own, or none.
inline bool NoteText(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const auto isNote = [&](int32_t k) {
    return dynamic_cast<TCustomLMNoteItemInfo*>(d.GetItem(k)) != nullptr;
  };
  const int32_t i = S.Pick(isNote);
  if (i < 0) return false;
  auto* note = static_cast<TCustomLMNoteItemInfo*>(d.GetItem(i));
  TLMMemoryStream text;
  TStream* stream = &text;
  switch (S.Rnd.Below(3)) {
    case 0: {
      const int32_t from = S.Pick(isNote);
      How = std::to_string(i) + " from " + std::to_string(from);
      static_cast<TCustomLMNoteItemInfo*>(d.GetItem(from))->GetDocument()->SaveLMFToStream(text,
                                                                                            false);
      break;
    }
    case 1: {
      TLMNoteData words(note, &d);
      words.AddNL(std::wstring(ops::Words[S.Rnd.Below(6)]) + L" note", S.Rnd.Below(3), 0);
      words.AddNL(L"second line", 0, 0);
      words.SaveLMFToStream(text, false);
      How = std::to_string(i) + " new words";
      break;
    }
    default:
      stream = nullptr;
      How = std::to_string(i) + " emptied";
  }
  InOwnGroup(S, [&] { note->ReplaceDocumentEd(stream); });
  return true;
}

// A value of a sidenote's or text box's box changed through the editor's extra-property
// setter (now and then one outside what the value takes).
inline bool BoxValue(TEditScript& S, std::string& How) {
  TLMEditLMData& d = S.D();
  const int32_t i = S.Pick(
      [&](int32_t k) { return dynamic_cast<TLMSidenoteItemInfo*>(d.GetItem(k)) != nullptr; });
  if (i < 0) return false;
  const int32_t prop = S.Rnd.Chance(50) ? S.Rnd.Between(500, 509) : S.Rnd.Between(600, 621);
  const int32_t value = S.Rnd.Chance(10) ? S.Rnd.Between(-3, 12) : S.Rnd.Below(4);
  How = std::to_string(i) + " " + std::to_string(prop) + "=" + std::to_string(value);
  InOwnGroup(S, [&] { S.F.Editor->SetItemExtraIntPropertyExEd(i, prop, value, true); });
  return true;
}

inline std::vector<std::pair<const char*, TEditOp>> NoteOps() {
  return {{"note-text", NoteText}, {"box-value", BoxValue}};
}

}  // namespace ops

inline std::vector<std::pair<const char*, TEditOp>>& TEditScript::Ops() {
  static std::vector<std::pair<const char*, TEditOp>> list = {
      {"insert-text", ops::InsertSubstring}, {"delete-text", ops::DeleteSubstring},
      {"insert-item", ops::InsertTextItem},  {"delete-item", ops::DeleteItem},
      {"delete-items", ops::DeleteItems},    {"style", ops::StyleNo},
      {"para", ops::Para},                   {"new-line", ops::NewLine},
      {"br", ops::BR},                       {"tag", ops::Tag},
      {"checkpoint", ops::Checkpoint},       {"change-text", ops::ChangeText},
      {"concate", ops::Concate},             {"page-break", ops::PageBreak},
      {"table-property", ops::TableProperty},
      {"table-grid", ops::TableGrid},         {"cell-typing", ops::CellTyping},
      {"cell-typing-around-table-edit", ops::CellTypingAroundTableEdit},
      {"resize", ops::Resize},               {"background", ops::Background},
      {"style-templates", ops::StyleTemplates}, {"edit-styles", ops::EditStyles},
      {"change-all", ops::ChangeAll},         {"delete-selection", ops::DeleteSelection},
      {"type", ops::Type},                     {"insert-at-caret", ops::InsertAtCaret},
      {"split-at-caret", ops::SplitAtCaret},   {"page-break-command", ops::InsertPageBreak},
      {"paste", ops::Paste},                   {"enter", ops::Enter},
      {"backspace", ops::BackSpace},           {"ctrl-backspace", ops::CtrlBackSpace},
      {"delete", ops::Delete},                 {"ctrl-delete", ops::CtrlDelete},
      {"para-style", ops::ApplyParaStyle},     {"text-style", ops::ApplyTextStyle},
      {"style-conversion", ops::StyleConversion}, {"template-command", ops::TemplateCommand},
      {"lists", ops::ListParagraphs},          {"clipboard-paste", ops::ClipboardPaste},
      {"item-property", ops::ItemProperty},   {"checkpoint-command", ops::CheckpointCommand},
      {"clear-text-flow", ops::ClearTextFlow}, {"remove-page-break", ops::RemovePageBreak},
      {"navigate", ops::Navigate},            {"drop", ops::Drop},
      {"drag", ops::DragSelection},           {"mouse-resize", ops::MouseResize},
      {"viewer-property", ops::ViewerProperty},
  };
  return list;
}

inline std::vector<std::pair<const char*, TEditOp>>& TEditScript::NamedOnlyOps() {
  static std::vector<std::pair<const char*, TEditOp>> list = {
      {"cell-restyle", ops::CellRestyle},
      {"unichar-over-selection", ops::UnicharOverSelection},
  };
  return list;
}

}  // namespace lectara::edittest
