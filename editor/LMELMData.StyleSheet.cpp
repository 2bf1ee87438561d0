// The editing data's share in changes of the style sheet: the current styles follow deleted,
// remapped and merged styles, and new style templates are re-applied to every style with undo.
#include <algorithm>
#include <vector>

#include "document/LMItem.h"
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "platform/Collections.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"

namespace lectara {

namespace {

// A current style number through a renumbering map: none (-1) and the placeholder for the
// paragraph's default text style stay, a number the map does not know becomes 0.
int32_t MapCurrentStyle(int32_t StyleNo, const TLMIntegerList& Map) {
  if (StyleNo == -1 || StyleNo == LMDefaultParaTextStyle) return StyleNo;
  if (StyleNo < 0 || StyleNo >= Map.Count()) return 0;
  return Map.Get(StyleNo);
}

// The same through the shifts a deletion of unused styles leaves (new = old + 1 - entry);
// a style the deletion took becomes 0.
int32_t ShiftCurrentStyle(int32_t StyleNo, const TLMIntegerList* Shifts) {
  if (StyleNo == -1 || StyleNo == LMDefaultParaTextStyle || !Shifts) return StyleNo;
  if (StyleNo < 0 || StyleNo >= Shifts->Count()) return 0;
  const int32_t entry = Shifts->Get(StyleNo);
  return entry <= 0 ? 0 : StyleNo + 1 - entry;
}

void MarkUsed(int32_t StyleNo, TLMIntegerList* Used) {
  if (Used && StyleNo >= 0 && StyleNo < Used->Count()) Used->Put(StyleNo, 1);
}

// Sets Editor's current styles again so that both change events fire, even for unchanged
// values; the force flag is left as it was found.
void ForceStyleEvents(TCustomLumetraEdit& Editor, int32_t TextStyleNo, int32_t ParaStyleNo) {
  TLMEditLMData& data = Editor.EditData();
  const bool wasSet = data.State.Contains(lmstForceStyleChangeEvent);
  const TLMScopeExit restore([&data, wasSet] {
    if (!wasSet) data.State.Exclude(lmstForceStyleChangeEvent);
  });
  data.State.Include(lmstForceStyleChangeEvent);
  Editor.SetCurTextStyleNo(TextStyleNo);
  data.State.Include(lmstForceStyleChangeEvent);
  Editor.SetCurParaStyleNo(ParaStyleNo);
}

}  // namespace

// ---- Deleting unused styles, remapping ----

void TLMEditLMData::MarkStylesInUse(TLMDeleteUnusedStylesData* Data) {
  if (FCurTextStyleNo != -1) FCurTextStyleNo = GetActualCurStyleNo();
  TLumetraLMData::MarkStylesInUse(Data);
  if (!Data) return;
  if (FCurTextStyleNo != -1) MarkUsed(FCurTextStyleNo, Data->FUsedTextStyles.get());
  if (FCurParaStyleNo != -1) MarkUsed(FCurParaStyleNo, Data->FUsedParaStyles.get());
}

void TLMEditLMData::AfterDeleteStyles(TLMDeleteUnusedStylesData* Data) {
  // The records hold style numbers of the sheet as it was.
  UndoList->Clear();
  RedoList->Clear();
  if (Data) {
    FCurTextStyleNo = ShiftCurrentStyle(FCurTextStyleNo, Data->FUsedTextStyles.get());
    FCurParaStyleNo = ShiftCurrentStyle(FCurParaStyleNo, Data->FUsedParaStyles.get());
    FPrevTextStyleNo = ShiftCurrentStyle(FPrevTextStyleNo, Data->FUsedTextStyles.get());
  }
  if (TCustomLumetraEdit* editor = Editor(); editor && !GetInplaceEditor()) {
    // Both are reported now, and the flag stays for the next caret update: the styles the
    // listeners know were renumbered under them.
    State.Include(lmstForceStyleChangeEvent);
    editor->SetCurTextStyleNo(FCurTextStyleNo);
    State.Include(lmstForceStyleChangeEvent);
    editor->SetCurParaStyleNo(FCurParaStyleNo);
  }
  TLumetraLMData::AfterDeleteStyles(Data);
}

void TLMEditLMData::ChangeParagraphStyles(TLMIntegerList* ParaMapList, TLMIntegerList* NewIndices,
                                          TLMIntegerList* OldIndices, int32_t& Index) {
  TLumetraLMData::ChangeParagraphStyles(ParaMapList, NewIndices, OldIndices, Index);
  if (ParaMapList) {
    FCurParaStyleNo = MapCurrentStyle(FCurParaStyleNo, *ParaMapList);
    return;
  }
  const int32_t itemNo = GetCurItemNo();
  if (itemNo >= 0 && itemNo < GetItemCount()) FCurParaStyleNo = GetParaNoNonHidden(itemNo);
}

void TLMEditLMData::ChangeTextStyles(TLMIntegerList* TextMapList, TLMIntegerList* NewIndices,
                                     TLMIntegerList* OldIndices, int32_t& Index) {
  TLumetraLMData::ChangeTextStyles(TextMapList, NewIndices, OldIndices, Index);
  if (TextMapList) {
    FCurTextStyleNo = MapCurrentStyle(FCurTextStyleNo, *TextMapList);
    return;
  }
  const int32_t itemNo = GetCurItemNo();
  if (itemNo < 0 || itemNo >= GetItemCount()) return;
  const TCustomLMItemInfo* item = GetItem(itemNo);
  int32_t styleNo = item->StyleNo >= 0 ? item->StyleNo : item->GetAssociatedTextStyleNo();
  if (styleNo < 0 || styleNo == LMDefaultParaTextStyle) styleNo = 0;
  const TLMStyle* sheet = GetLMStyle();
  if (!sheet || styleNo >= sheet->GetTextStyles().Count() ||
      sheet->GetTextStyles().Items(styleNo)->GetProtection().Contains(lmprDoNotAutoSwitch))
    styleNo = 0;
  FCurTextStyleNo = styleNo;
}

void TLMEditLMData::DoCurrentTextStyleConversion(int32_t& StyleNo, int32_t ParaNo, int32_t ItemNo,
                                                 int32_t UserData, bool /*AppliedToText*/) {
  if (!FCurStyleConversion) return;
  // The same rule and check as the text's: an answer naming no style keeps the old one.
  const int32_t newStyleNo = ConvertedStyleNo(StyleNo, ParaNo, UserData, true, false);
  Do_AssociatedTextStyleNo(ItemNo, newStyleNo);
  StyleNo = newStyleNo;
}

void TLMEditLMData::CallStyleChangeEvents() {
  TCustomLumetraEdit* editor = Editor();
  if (!editor) return;
  editor = editor->GetRootEditor()->GetTopLevelEditor();
  TLMEditLMData& data = editor->EditData();
  ForceStyleEvents(*editor, data.FCurTextStyleNo, data.FCurParaStyleNo);
}

// ---- Style templates ----

bool TLMEditLMData::ApplyChangedStyleTemplatesToParagraphs(
    const TLMStyleTemplateCollection& NewStyleTemplates, TCustomLMData* SubDoc,
    TLMIntegerList& Map) {
  TLMStyle* sheet = SubDoc ? SubDoc->GetLMStyle() : nullptr;
  if (!sheet) return false;
  const TLMStyleTemplateCollection& current = sheet->GetStyleTemplates();
  TParaInfos& styles = sheet->GetParaStyles();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TParaInfo& style = *styles.Items(i);
    const TLMStyleTemplateId id = style.GetStyleTemplateId();
    if (id <= 0) continue;
    TLMStyleTemplate::UpdateModifiedParaStyleProperties(current.FindItemById(id), style);
    const TLMStyleTemplate* t = NewStyleTemplates.FindItemById(id);
    if (t && t->GetKind() == lmstkText) {
      style.SetStyleTemplateId(-1);
      t = nullptr;
    }
    if (!t) t = NewStyleTemplates.GetNormalStyleTemplate();
    TLMStyleTemplate::ApplyToParaStyle(t, style);
  }
  return styles.MergeDuplicates(Map);
}

bool TLMEditLMData::ApplyChangedStyleTemplatesToText(
    const TLMStyleTemplateCollection& NewStyleTemplates, TCustomLMData* SubDoc,
    TLMIntegerList& Map) {
  TLMStyle* sheet = SubDoc ? SubDoc->GetLMStyle() : nullptr;
  if (!sheet) return false;
  const TLMStyleTemplateCollection& current = sheet->GetStyleTemplates();
  TFontInfos& styles = sheet->GetTextStyles();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TFontInfo& style = *styles.Items(i);
    if (style.GetStyleTemplateId() <= 0 && style.GetParaStyleTemplateId() <= 0) continue;
    const TLMStyleTemplate* oldPara = current.FindItemById(style.GetParaStyleTemplateId());
    TLMStyleTemplate::UpdateModifiedTextStyleProperties(
        current.FindItemById(style.GetStyleTemplateId()), style, oldPara);
    const TLMStyleTemplate* t = NewStyleTemplates.FindItemById(style.GetStyleTemplateId());
    const TLMStyleTemplate* p = NewStyleTemplates.FindItemById(style.GetParaStyleTemplateId());
    if (t && t->GetKind() == lmstkPara) {
      style.SetStyleTemplateId(-1);
      t = nullptr;
    }
    if (p && p->GetKind() == lmstkText) {
      style.SetParaStyleTemplateId(-1);
      p = nullptr;
    }
    if (style.GetStyleTemplateId() > 0 &&
        style.GetStyleTemplateId() == style.GetParaStyleTemplateId()) {
      style.SetStyleTemplateId(-1);
      t = nullptr;
    }
    if (oldPara && !p) {
      p = NewStyleTemplates.GetNormalStyleTemplate();
      style.SetParaStyleTemplateId(p ? p->GetId() : -1);
    }
    TLMStyleTemplate::ApplyToTextStyle(t, style, p);
  }
  if (!styles.MergeDuplicates(Map)) return false;
  // What else in the sheet names a text style follows the merge.
  TParaInfos& paras = sheet->GetParaStyles();
  for (int32_t i = 0; i < paras.Count(); ++i) {
    TParaInfo& para = *paras.Items(i);
    const int32_t def = para.GetDefStyleNo();
    if (def >= 0 && def < Map.Count()) para.SetDefStyleNo(Map.Get(def));
  }
  const int32_t defUnicode = sheet->GetDefUnicodeStyle();
  if (defUnicode >= 0 && defUnicode < Map.Count()) sheet->SetDefUnicodeStyle(Map.Get(defUnicode));
  return true;
}

void TLMEditLMData::ChangeStyleTemplates(const TLMStyleTemplateCollection& NewStyleTemplates) {
  TLMStyle* sheet = GetLMStyle();
  if (!UseStyleTemplates() || !sheet) {
    Beep();
    return;
  }
  // The new templates may be the sheet's own collection, which the change replaces.
  TLMStyleTemplateCollection templates(nullptr);
  templates.AssignStyleTemplates(NewStyleTemplates, true);
  // Every document of this style sheet: the merges below renumber the sheet once, and each of
  // them must follow that one renumbering (their cells with them).
  std::vector<TCustomLMData*> docs;
  if (TStrings* extra = GetExtraDocuments())
    for (int32_t i = 0; i < extra->Count(); ++i) {
      auto* doc = dynamic_cast<TCustomLMData*>(extra->GetObject(i));
      if (doc && doc != this && doc->GetLMStyle() == sheet &&
          std::find(docs.begin(), docs.end(), doc) == docs.end())
        docs.push_back(doc);
    }
  docs.push_back(this);
  TLMUndoList* list = GetUndoList();
  for (TCustomLMData* doc : docs) Do_RememberStyles(doc, list);
  TLMIntegerList map;
  if (ApplyChangedStyleTemplatesToParagraphs(templates, this, map))
    for (TCustomLMData* doc : docs) Do_ChangeAllParas(&map, doc, list, nullptr);
  if (ApplyChangedStyleTemplatesToText(templates, this, map))
    for (TCustomLMData* doc : docs) Do_ChangeAllTextStyles(&map, doc, list, nullptr);
  Do_ChangeStyleTemplates(templates);
  CallStyleChangeEvents();
}

}  // namespace lectara
