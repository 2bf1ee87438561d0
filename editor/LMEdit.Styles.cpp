// The editor's current styles and the commands that restyle the selection: paragraph and
// text styles, the application's conversions, the style sheet's templates and the selected
// paragraphs' lists.
#include <memory>
#include <utility>

#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "platform/Beep.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"
#include "viewer/LMHandlers.h"

namespace lectara {

namespace {

// Bounds test that the setters and commands rely on before indexing the text styles. A null sheet
// answers false; with 4 styles, 0 to 3 pass while -1 and 4 fail.
bool NamesTextStyle(TLMStyle* Sheet, int32_t StyleNo) {
  return Sheet && StyleNo >= 0 && StyleNo < Sheet->GetTextStyles().Count();
}
// The same test against the paragraph style collection, which has its own count, so a number may
// pass one test and fail the other.
bool NamesParaStyle(TLMStyle* Sheet, int32_t StyleNo) {
  return Sheet && StyleNo >= 0 && StyleNo < Sheet->GetParaStyles().Count();
}

// The editor's conversion rule for one command: set on the data, cleared after it, also when
// the command raises.
class TConversionRule {
 public:
  // Takes over the rule slot from construction until destruction. Constructing it with an empty
  // rule is useful too: the slot can be filled afterwards and is still cleared at the end of the
  // scope.
  TConversionRule(TLMEditLMData& Data, TLMStyleConversionEvent_ Rule) : FData(Data) {
    FData.FCurStyleConversion = std::move(Rule);
  }
  // Empties the slot instead of putting back an earlier rule, so two of these must not be nested
  // on the same data: the inner one would leave the outer command without its rule.
  ~TConversionRule() { FData.FCurStyleConversion = nullptr; }
  // Not copyable, because the destructor of a copy would clear the rule while the command is still
  // using it.
  TConversionRule(const TConversionRule&) = delete;
  TConversionRule& operator=(const TConversionRule&) = delete;

 private:
  // Held by reference, so the data must outlive this object; the commands here keep it as a local.
  TLMEditLMData& FData;
};

}  // namespace

// ---- Current styles ----

int32_t TCustomLumetraEdit::GetCurParaStyleNo() {
  return GetTopLevelEditor()->EditData().FCurParaStyleNo;
}

// Returns the stored number as it is, which may be LMDefaultParaTextStyle. GetCurTextStyleNo
// instead resolves it against the current paragraph style.
int32_t TCustomLumetraEdit::GetActualCurTextStyleNo() {
  return GetTopLevelEditor()->EditData().FCurTextStyleNo;
}

// Both numbers come from the same top level editor, since a stored default is resolved against the
// paragraph style that goes with it.
int32_t TCustomLumetraEdit::GetCurTextStyleNo() {
  TLMEditLMData& data = GetTopLevelEditor()->EditData();
  return data.GetActualStyleEx(data.FCurTextStyleNo, data.FCurParaStyleNo);
}

// Runs in the innermost active editor, where the number is checked against that editor's own
// sheet. An unknown number beeps and leaves the current style alone.
void TCustomLumetraEdit::SetCurTextStyleNo(int32_t Value) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->SetCurTextStyleNo(Value);
    return;
  }
  TLMEditLMData& data = EditData();
  // LMDefaultParaTextStyle is let through before the range test because it stands for the
  // paragraph's own text style and not for an entry of the sheet.
  if (Value != LMDefaultParaTextStyle && !NamesTextStyle(GetStyle(), Value)) {
    data.Beep();
    return;
  }
  // Setting the same number again is silent, unless the force flag asks for the event even without
  // a change.
  if (Value == data.FCurTextStyleNo && !data.State.Contains(lmstForceStyleChangeEvent)) return;
  // The flag is dropped before the event is told, so a handler that sets the same number again
  // stops at the test above and does not start another round.
  data.State.Exclude(lmstForceStyleChangeEvent);
  data.FCurTextStyleNo = Value;
  CurTextStyleChange();
}

// Forwards like the text style setter, but accepts just real indexes of the paragraph styles:
// there is no default marker here, and without a sheet every number beeps.
void TCustomLumetraEdit::SetCurParaStyleNo(int32_t Value) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->SetCurParaStyleNo(Value);
    return;
  }
  TLMEditLMData& data = EditData();
  if (!NamesParaStyle(GetStyle(), Value)) {
    data.Beep();
    return;
  }
  if (Value == data.FCurParaStyleNo && !data.State.Contains(lmstForceStyleChangeEvent)) return;
  data.FCurParaStyleNo = Value;
  CurParaStyleChange();
}

// Tells both the single event and the registered handlers. Without a style sheet it stays silent,
// as a style number would have nothing to refer to.
void TCustomLumetraEdit::CurTextStyleChange() {
  if (!GetStyle()) return;
  NotifyWithHandlers(&TCustomLumetraEdit::OnCurTextStyleChanged,
                     &TCustomLumetraEdit::FCurTextStyleChangeHandlers);
}

void TCustomLumetraEdit::CurParaStyleChange() {
  if (!GetStyle()) return;
  NotifyWithHandlers(&TCustomLumetraEdit::OnCurParaStyleChanged,
                     &TCustomLumetraEdit::FCurParaStyleChangeHandlers);
}

// Raises both events without comparing numbers, text style first. It speaks for this editor alone
// and does not forward.
void TCustomLumetraEdit::CallStyleChangeEvents() {
  CurTextStyleChange();
  CurParaStyleChange();
}

// ---- Styles by number ----

namespace {
// A command on a style number runs in the innermost editor: an outer one forwards it there.
// A number naming no style of the sheet beeps, and the gate may refuse. True when Editor is to
// run the command itself.
bool StyleCommandMayRun(TCustomLumetraEdit& Editor, int32_t StyleNo,
                        void (TCustomLumetraEdit::*Command)(int32_t),
                        bool (*Names)(TLMStyle*, int32_t)) {
  // Forwarding comes before the checks, so the number is judged by the sheet of the editor that
  // will use it. The command is passed as a member pointer so the inner editor repeats the whole
  // path, down any further nesting.
  if (TCustomLumetraEdit* inner = Editor.ForwardTarget()) {
    (inner->*Command)(StyleNo);
    return false;
  }
  // With no sheet the range test is skipped and the gate alone decides.
  if (Editor.GetStyle() && !Names(Editor.GetStyle(), StyleNo)) {
    Editor.EditData().Beep();
    return false;
  }
  // The gate comes last, so it is not asked about a command that was forwarded or whose number was
  // rejected.
  return Editor.BeforeChange(false);
}
}  // namespace

// Needs no conversion rule: the number itself is the new style for the paragraphs. The undo
// sequence is opened first so that the changes are recorded in it.
void TCustomLumetraEdit::ApplyParaStyle(int32_t ParaStyleNo) {
  if (!StyleCommandMayRun(*this, ParaStyleNo, &TCustomLumetraEdit::ApplyParaStyle,
                          NamesParaStyle))
    return;
  TLMEditLMData& data = EditData();
  data.BeginUndoSequence(lmutPara, true);
  data.ApplyParaStyle(ParaStyleNo, lmscParaStyle, true, true);
}

// Carried out as a conversion whose rule answers with the wanted number, which lets protected text
// be passed over piece by piece.
void TCustomLumetraEdit::ApplyTextStyle(int32_t TextStyleNo) {
  if (!StyleCommandMayRun(*this, TextStyleNo, &TCustomLumetraEdit::ApplyTextStyle,
                          NamesTextStyle))
    return;
  TLMEditLMData& data = EditData();
  TLMStyle* sheet = GetStyle();
  const TConversionRule rule(data, [sheet](TObject*, int32_t StyleNo, int32_t, int32_t UserData,
                                           bool AppliedToText, int32_t& NewStyleNo) {
    // Returning without assigning NewStyleNo leaves the value the caller put there. For example,
    // when 5 is applied over text in style 3 and style 3 has lmprStyleProtect, that piece gets no
    // new number from the rule. The protection test applies just when AppliedToText is true.
    if (AppliedToText && NamesTextStyle(sheet, StyleNo) &&
        sheet->GetTextStyles().Items(StyleNo)->GetProtection().Contains(lmprStyleProtect))
      return;
    NewStyleNo = UserData;
  });
  // The wanted style number travels as the user data and comes back to the rule as UserData.
  data.ApplyStyleConversion_(TextStyleNo, lmscTextStyle, true);
}

// ---- The application's conversions ----

void TCustomLumetraEdit::ApplyStyleConversion(int32_t UserData, bool Recursive) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->ApplyStyleConversion(UserData, Recursive);
    return;
  }
  TLMEditLMData& data = EditData();
  // Without a selection only the current text style changes: nothing for the gate.
  if (data.SelectionExists(false, true) && !BeforeChange(false)) return;
  // Without a handler there is no one to choose the new styles, so the command ends with nothing
  // changed.
  if (!OnStyleConversion) return;
  // Adapts the application's event to the internal rule: the paragraph style number, the third
  // argument, is not handed on. The captured editor is needed just until the conversion returns,
  // when the rule is cleared.
  const TConversionRule rule(data, [this](TObject* Sender, int32_t StyleNo, int32_t, int32_t Data,
                                          bool AppliedToText, int32_t& NewStyleNo) {
    OnStyleConversion(Sender, StyleNo, Data, AppliedToText, NewStyleNo);
  });
  data.ApplyStyleConversion_(UserData, lmscTextStyleConversion, Recursive);
}

// The paragraph counterpart. It asks the gate even without a selection, and opens an undo sequence
// itself before applying.
void TCustomLumetraEdit::ApplyParaStyleConversion(int32_t UserData, bool Recursive) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->ApplyParaStyleConversion(UserData, Recursive);
    return;
  }
  // A missing handler is tested first, so the gate is not troubled for a command that can do
  // nothing.
  if (!OnParaStyleConversion || !BeforeChange(false)) return;
  TLMEditLMData& data = EditData();
  data.BeginUndoSequence(lmutPara, true);
  const TConversionRule rule(data, [this](TObject* Sender, int32_t StyleNo, int32_t, int32_t Data,
                                          bool AppliedToText, int32_t& NewStyleNo) {
    OnParaStyleConversion(Sender, StyleNo, Data, AppliedToText, NewStyleNo);
  });
  data.ApplyParaStyle(UserData, lmscParaStyleConversion, Recursive, true);
}

// ---- Style templates ----

namespace {

// A copy of Source made by the sheet's style class Class, changed by Change, then found in or
// added to the sheet by Add; Fallback when the class makes no such style.
template <class TInfo, class TChange, class TAdd>
int32_t ThroughCopy(TClass Class, TInfo* Source, int32_t Fallback, TChange Change, TAdd Add) {
  // The copy belongs to this unique_ptr and is destroyed on return. Add therefore gets a reference
  // valid just for its call, and Source itself is left unmodified, since other text may use that
  // style.
  std::unique_ptr<TCollectionItem> made(Class->NewItem(nullptr));
  // Also covers a class that makes an item of another type: the cast gives null and the caller
  // keeps its old number.
  auto* copy = dynamic_cast<TInfo*>(made.get());
  if (!copy) return Fallback;
  copy->Assign(Source);
  Change(*copy);
  return Add(*copy);
}

// A paragraph style P restyled by template T (below 0: reset to its templates).
int32_t ParaStyleByTemplate(TLMEditLMData& Data, bool UseTemplates, int32_t P, int32_t T,
                            bool Reset) {
  // Unknown and protected styles come back unchanged, so the conversion leaves such paragraphs as
  // they were. A negative T with templates switched off gives style 0. Otherwise a changed copy is
  // looked up or added, so paragraphs that end up alike can share a style.
  TLMStyle* sheet = Data.GetLMStyle();
  if (!NamesParaStyle(sheet, P)) return P;
  TParaInfo* para = sheet->GetParaStyles().Items(P);
  if (para->GetOptions().Contains(lmpaoStyleProtect)) return P;
  if (T < 0 && !UseTemplates) return 0;
  TLMStyleTemplateCollection& templates = sheet->GetStyleTemplates();
  const auto change = [&](TParaInfo& Copy) {
    // A number past the end is treated like a negative one: with 3 templates, both -1 and 3 clear
    // the format.
    if (T < 0 || T >= templates.Count()) {
      templates.ClearParaFormat(Copy);
      return;
    }
    // Resetting forgets which properties were changed by hand, so the template can set them.
    // Otherwise they are first worked out against the template the copy still has; after
    // ApplyToParaStyle that comparison would be too late.
    if (Reset)
      Copy.ModifiedProperties = {};
    else
      TLMStyleTemplate::UpdateModifiedParaStyleProperties(
          templates.FindItemById(Copy.GetStyleTemplateId()), Copy);
    TLMStyleTemplate::ApplyToParaStyle(templates.Items(T), Copy);
  };
  return ThroughCopy(sheet->GetParaStyleClass(), para, P, change,
                     [&](TParaInfo& Copy) { return Data.GetOrAddParaStyle(Copy); });
}

// A text style S in a paragraph of style P restyled by template T (below 0: reset to the
// paragraph's templates).
int32_t TextStyleByTemplate(TLMEditLMData& Data, bool UseTemplates, int32_t S, int32_t P,
                            int32_t T, bool Reset) {
  TLMStyle* sheet = Data.GetLMStyle();
  // The resolved number is used for the lookup and the protection test, but the early exits return
  // S itself. Text left alone thus keeps its stored number instead of having a default replaced by
  // the resolved one.
  const int32_t actual = Data.GetActualStyleEx(S, P);
  if (!NamesTextStyle(sheet, actual)) return S;
  TFontInfo* text = sheet->GetTextStyles().Items(actual);
  if (text->GetProtection().Contains(lmprStyleProtect)) return S;
  if (T < 0 && !UseTemplates) return 0;
  TLMStyleTemplateCollection& templates = sheet->GetStyleTemplates();
  const auto change = [&](TFontInfo& Copy) {
    if (T < 0 || T >= templates.Count()) {
      templates.ClearTextFormat(Copy);
      return;
    }
    // May be null, when P names no style or its template is not found; the text is then restyled
    // without a paragraph template to inherit from.
    const TLMStyleTemplate* paraTemplate =
        NamesParaStyle(sheet, P)
            ? templates.FindItemById(sheet->GetParaStyles().Items(P)->GetStyleTemplateId())
            : nullptr;
    if (Reset)
      Copy.ModifiedProperties = {};
    else
      TLMStyleTemplate::UpdateModifiedTextStyleProperties(
          templates.FindItemById(Copy.GetStyleTemplateId()), Copy, paraTemplate);
    // If the paragraph uses template 2 and template 2 is applied to its text, own becomes null and
    // the text follows the paragraph. Without a paragraph template nothing is inherited, so the
    // normal template stays as own.
    const TLMStyleTemplate* own = templates.Items(T);
    // The paragraph's own template (or the normal one) is what the text already inherits.
    if (paraTemplate && (own == paraTemplate || own == templates.GetNormalStyleTemplate()))
      own = nullptr;
    TLMStyleTemplate::ApplyToTextStyle(own, Copy, paraTemplate);
  };
  return ThroughCopy(sheet->GetTextStyleClass(), text, S, change,
                     [&](TFontInfo& Copy) { return Data.GetOrAddTextStyle(Copy); });
}

// Null for a negative number, so the commands' kind tests, which begin with the pointer, let a
// reset request through.
const TLMStyleTemplate* TemplateOf(TLMStyle* Sheet, int32_t TemplateNo) {
  if (!Sheet || TemplateNo < 0 || TemplateNo >= Sheet->GetStyleTemplates().Count()) return nullptr;
  return Sheet->GetStyleTemplates().Items(TemplateNo);
}

}  // namespace

// Negative numbers pass even with templates off, because they ask for a reset. The template
// commands call this before forwarding, so a number must suit this editor as well as the inner
// one, which tests it again.
bool TCustomLumetraEdit::StyleTemplateUsable(int32_t TemplateNo) {
  // Off, or a number past the sheet's templates: the system's beep, as for a kind that does
  // not fit.
  if (TemplateNo >= 0 && (!GetUseStyleTemplates() || !TemplateOf(GetStyle(), TemplateNo))) {
    SystemBeep();
    return false;
  }
  return true;
}

// Expects the caller to hold a TConversionRule on the same data, as nothing here clears the slot.
// The template number is not captured: it arrives as UserData from the apply call that follows.
void TCustomLumetraEdit::InstallTemplateRule(bool Text, bool Reset) {
  TLMEditLMData& data = EditData();
  const bool use = GetUseStyleTemplates();
  // The rule captures the data pointer and a snapshot of the templates switch, so all pieces of
  // one command are judged by the same setting.
  TLMEditLMData* d = &data;
  if (Text)
    data.FCurStyleConversion = [d, use, Reset](TObject*, int32_t StyleNo, int32_t ParaStyleNo,
                                               int32_t UserData, bool, int32_t& NewStyleNo) {
      NewStyleNo = TextStyleByTemplate(*d, use, StyleNo, ParaStyleNo, UserData, Reset);
    };
  else
    data.FCurStyleConversion = [d, use, Reset](TObject*, int32_t StyleNo, int32_t, int32_t UserData,
                                               bool, int32_t& NewStyleNo) {
      NewStyleNo = ParaStyleByTemplate(*d, use, StyleNo, UserData, Reset);
    };
}

void TCustomLumetraEdit::RunTemplateCommand(bool Text, bool Reset,
                                            const std::function<void(TLMEditLMData&)>& Apply) {
  if (!BeforeChange(false)) return;
  TLMEditLMData& data = EditData();
  data.BeginUndoSequence(lmutStyleTemplate, true);
  // Constructed empty, for its destructor: it clears whatever InstallTemplateRule sets on the next
  // line, also when Apply raises.
  const TConversionRule rule(data, nullptr);
  InstallTemplateRule(Text, Reset);
  Apply(data);
}

// Paragraphs can't take a template of the text kind, which beeps. The kind is tested after
// forwarding, on the sheet of the editor that does the work.
void TCustomLumetraEdit::ApplyParaStyleTemplate(int32_t TemplateNo, bool ResetAdditionalFormatting,
                                                bool Recursive) {
  if (!StyleTemplateUsable(TemplateNo)) return;
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->ApplyParaStyleTemplate(TemplateNo, ResetAdditionalFormatting, Recursive);
    return;
  }
  const TLMStyleTemplate* t = TemplateOf(GetStyle(), TemplateNo);
  if (t && t->GetKind() == lmstkText) {
    SystemBeep();
    return;
  }
  RunTemplateCommand(false, ResetAdditionalFormatting, [&](TLMEditLMData& data) {
    data.ApplyParaStyle(TemplateNo,
                        ResetAdditionalFormatting ? lmscParaStyleTemplateReset
                                                  : lmscParaStyleTemplateNoReset,
                        Recursive, true);
  });
}

void TCustomLumetraEdit::ApplyTextStyleTemplate(int32_t TemplateNo, bool ResetAdditionalFormatting,
                                                bool Recursive) {
  if (!StyleTemplateUsable(TemplateNo)) return;
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->ApplyTextStyleTemplate(TemplateNo, ResetAdditionalFormatting, Recursive);
    return;
  }
  const TLMStyleTemplate* t = TemplateOf(GetStyle(), TemplateNo);
  // The normal template is excepted from the kind test, so it can be applied to text although it
  // is a paragraph template.
  if (t && t->GetKind() == lmstkPara &&
      t != GetStyle()->GetStyleTemplates().GetNormalStyleTemplate()) {
    SystemBeep();
    return;
  }
  RunTemplateCommand(true, ResetAdditionalFormatting, [&](TLMEditLMData& data) {
    data.ApplyStyleConversion_(TemplateNo,
                               ResetAdditionalFormatting ? lmscTextStyleTemplateReset
                                                         : lmscTextStyleTemplateNoReset,
                               Recursive);
  });
}

// Picks paragraphs or text from the template's kind and the selection. A text template goes to the
// text, and a paragraph template other than Normal to the paragraphs. Normal, a negative number or
// another kind goes to the paragraphs when nothing is selected or when the selection spans several
// paragraphs or a whole one, and otherwise to the text.
void TCustomLumetraEdit::ApplyStyleTemplate(int32_t TemplateNo, bool Recursive) {
  if (!StyleTemplateUsable(TemplateNo)) return;
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->ApplyStyleTemplate(TemplateNo, Recursive);
    return;
  }
  TLMEditLMData& data = EditData();
  const TLMStyleTemplate* t = TemplateOf(GetStyle(), TemplateNo);
  const bool normal = t && t->GetName() == L"Normal";
  bool toParagraphs = t && t->GetKind() == lmstkPara && !normal;
  const bool selected = data.SelectionExists(true, false);
  if (!(t && t->GetKind() == lmstkText) &&
      (!selected || data.IsMultiParagraphSelection() || data.IsWholeParagraphSelection()))
    toParagraphs = true;
  if (!BeforeChange(false)) return;
  data.BeginUndoSequence(lmutStyleTemplate, true);
  data.SetUndoGroupMode(true);
  const TConversionRule rule(data, nullptr);
  // Declared after the rule, so it is destroyed first: the undo group closes before the rule is
  // cleared, on an exception too.
  const TLMScopeExit groupEnd([&data] { data.SetUndoGroupMode(false); });
  if (toParagraphs) {
    InstallTemplateRule(false, true);
    data.ApplyParaStyle(TemplateNo, lmscParaStyleTemplateReset, Recursive, true);
  }
  // A reset, TemplateNo below 0, may need both passes: with a whole paragraph selected it restyles
  // the paragraph and then its text. The second pass installs a new rule in the same slot,
  // replacing the paragraph one.
  if (!toParagraphs || (TemplateNo < 0 && data.SelectionExists(true, false))) {
    InstallTemplateRule(true, true);
    // Normal is passed as -1, so the text rule clears the text's own format instead of linking the
    // text to that template.
    data.ApplyStyleConversion_(normal ? -1 : TemplateNo, lmscTextStyleTemplateReset, Recursive);
  }
}

void TCustomLumetraEdit::ChangeStyleTemplates(const TLMStyleTemplateCollection& NewStyleTemplates) {
  // The templates belong to the main document.
  TCustomLumetraEdit* root = GetRootEditor();
  if (root && root != this) {
    // An inner editor that shares the root's sheet is refused with a beep; one with a different
    // sheet hands the new templates to the root.
    if (root->GetStyle() == GetStyle()) {
      SystemBeep();
      return;
    }
    root->ChangeStyleTemplates(NewStyleTemplates);
    return;
  }
  if (!BeforeChange(false)) return;
  TLMEditLMData& data = EditData();
  // Refused without templates: no group, no change to report.
  if (!data.UseStyleTemplates()) {
    data.Beep();
    return;
  }
  data.BeginUndoSequence(lmutStyleTemplate, true);
  {
    // The inner scope ends the undo sequence before the change is reported and the document
    // reformatted, and also when ChangeStyleTemplates raises.
    const TLMScopeExit groupEnd([&data] { data.EndUndoSequence(); });
    data.ChangeStyleTemplates(NewStyleTemplates);
  }
  Change();
  ReformatAll();
}

// ---- List paragraphs ----

namespace {
// The innermost editor runs the list operation when its gate agrees.
void RunListOperation(TCustomLumetraEdit& Editor, int32_t ListNo, int32_t Level, int32_t StartFrom,
                      bool UseStartFrom, bool Recursive, TLMParaListOperation Operation) {
  // Goes straight to the top level editor, so both the gate and the data belong to the editor that
  // holds the caret's paragraphs.
  TCustomLumetraEdit* top = Editor.GetTopLevelEditor();
  if (!top->BeforeChange(false)) return;
  top->EditData().ApplyListStyle(ListNo, Level, StartFrom, UseStartFrom, Recursive, Operation);
}
}  // namespace

void TCustomLumetraEdit::ApplyListStyle(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom,
                                        bool AUseStartFrom, bool ARecursive) {
  RunListOperation(*this, AListNo, AListLevel, AStartFrom, AUseStartFrom, ARecursive,
                   lmplopChange);
}

// Passes -1 for list, level and start, since the operation is what matters here.
void TCustomLumetraEdit::RemoveLists(bool ARecursive) {
  RunListOperation(*this, -1, -1, -1, false, ARecursive, lmplopRemove);
}

// The delta travels in the level argument. ChangeListLevels(-1) thus passes the same numbers as
// RemoveLists(false), and just the operation tells the two apart.
void TCustomLumetraEdit::ChangeListLevels(int32_t LevelDelta) {
  RunListOperation(*this, -1, LevelDelta, -1, false, false, lmplopLevel);
}

}  // namespace lectara
