// The RTF style sheet group: from the standard paragraph and text styles, or from the style
// templates with their based-on, next and link relations.
#include "foundation/LMFuncs.Rtf.h"
#include "styles/LMStyle.Templates.h"
#include "writers/LMRTFWriter.h"

namespace lectara {

namespace {

TLMAnsiString EscapedName(TLMRTFWriterState& W, const std::wstring& Name) {
  return UnicodeToRTFPlain(Name, W.Style.GetDefCodePage(),
                           W.Options.Contains(lmrtfDuplicateUnicode));
}

}  // namespace

// A style's RTF number comes from its index. Text styles are shifted by the number of paragraph
// styles so that the two ranges do not overlap: with five paragraph styles, text style 2 is \cs7.
// Skipped non-standard styles leave gaps and the numbers of the others stay put.
void WriteRTFStyleSheet(TLMRTFWriterState& W) {
  W.Write("{\\stylesheet");
  TParaInfos& paraStyles = W.Style.GetParaStyles();
  for (int n = 0; n < paraStyles.Count(); ++n) {
    const TParaInfo* p = paraStyles.Items(n);
    if (!p->GetStandard()) continue;
    W.Write("{\\s" + IntToStrA(n));
    W.WriteParaStyleCodes(n, true, nullptr, nullptr);
    W.Write(EscapedName(W, p->GetStyleName()) + ";}");
  }
  TFontInfos& textStyles = W.Style.GetTextStyles();
  for (int s = 0; s < textStyles.Count(); ++s) {
    const TFontInfo* f = textStyles.Items(s);
    if (!f->GetStandard()) continue;
    W.Write("{\\*\\cs" + IntToStrA(s + paraStyles.Count()));
    W.WriteTextStyleCodes(s, true, nullptr, false);
    W.Write(EscapedName(W, f->GetStyleName()) + ";}");
  }
  W.Write("}");
}

// A position in the map is an RTF style number, and its value is the template's index. One -1
// stands for the default paragraph font, before the first template that is not purely a paragraph
// one; a paragraph-and-text template takes two places. The kinds paragraph, paragraph-and-text,
// text give 0, -1, 1, 1, 2. WriteRTFTemplateStyleSheet must count n by the same rules, or
// relations would name the wrong styles.
void FillRTFStyleSheetMap(const TLMStyleTemplateCollection& Templates, TCustomLMRTFTables& Tables) {
  Tables.ClearStyleSheetMap();
  bool defaultFont = false;
  for (int k = 0; k < Templates.Count(); ++k) {
    const TLMStyleTemplateKind kind = Templates.Items(k)->GetKind();
    if (kind != lmstkPara && !defaultFont) {
      Tables.AddStyleSheetMap(-1);
      defaultFont = true;
    }
    Tables.AddStyleSheetMap(k);
    if (kind == lmstkParaText) Tables.AddStyleSheetMap(k);
  }
}

void WriteRTFTemplateStyleSheet(TLMRTFWriterState& W, const TLMIntegerList* StyleTemplateToFont) {
  const TLMStyleTemplateCollection& templates = W.Style.GetStyleTemplates();
  // The map is complete before the first style is written, because a based-on or next relation may
  // point to a template further down.
  FillRTFStyleSheetMap(templates, W.Tables);
  W.Write("{\\stylesheet");
  int32_t n = 0;
  int32_t defaultFont = -1;
  // The RTF number of a related template; -1 when it is not in the collection.
  auto relatedNo = [&](TLMStyleTemplateId id, bool charStyle) {
    const int index = templates.FindById(id);
    return index < 0 ? -1 : W.Tables.GetStyleSheetIndex(index, charStyle);
  };
  auto fontOf = [&](int k) {
    const int32_t f =
        StyleTemplateToFont && k < StyleTemplateToFont->Count() ? StyleTemplateToFont->Get(k) : -1;
    if (f >= 0) W.Write("\\f" + IntToStrA(f));
  };
  for (int k = 0; k < templates.Count(); ++k) {
    TLMStyleTemplate* t = templates.Items(k);
    const TLMStyleTemplateKind kind = t->GetKind();
    if (kind != lmstkPara && defaultFont < 0) {
      W.Write("{\\*\\cs" + IntToStrA(n) +
              " \\additive \\ssemihidden \\sunhideused Default Paragraph Font;}");
      defaultFont = n++;
    }
    if (kind == lmstkText) {
      W.Write("{\\*\\cs" + IntToStrA(n) + " \\additive");
    } else {
      W.Write("{\\s" + IntToStrA(n));
      // The template is applied to a temporary style, which is passed in place of a style number;
      // the text attributes below are made the same way.
      TParaInfo para(nullptr);
      TLMStyleTemplate::ApplyToParaStyle(t, para);
      W.WriteParaStyleCodes(-1, true, nullptr, &para);
    }
    if (t->GetParentId() > 0) {
      const int32_t based = relatedNo(t->GetParentId(), kind == lmstkText);
      if (based >= 0) W.Write("\\sbasedon" + IntToStrA(based));
    }
    // A character style's relations name character styles: the linked one of a paragraph
    // template, as for its based-on style.
    if (t->GetNextId() > 0 && t->GetNextId() != t->GetId()) {
      const int32_t next = relatedNo(t->GetNextId(), kind == lmstkText);
      if (next >= 0) W.Write("\\snext" + IntToStrA(next));
    }
    // The linked character style follows directly, so its number is n + 1. That half points back
    // with n - 1 after n has moved on.
    if (kind == lmstkParaText) W.Write("\\slink" + IntToStrA(n + 1));
    fontOf(k);
    const bool inherited = kind == lmstkText || t->GetParentId() > 0;
    {
      TFontInfo font(nullptr);
      TLMStyleTemplate::ApplyToTextStyle(t, font, nullptr);
      W.WriteTextStyleCodes(-1, true, &font, inherited);
    }
    W.Write(W.Data.GetExtraRTFCode(lm_rtfs_StyleTemplate, t, k, -1, true));
    W.Write(EscapedName(W, t->GetName()) + ";}");
    ++n;
    if (kind != lmstkParaText) continue;
    W.Write("{\\*\\cs" + IntToStrA(n) + " \\additive");
    W.Write("\\slink" + IntToStrA(n - 1));
    if (t->GetParentId() > 0) {
      // A character style cannot build on the Normal paragraph style, so a template whose parent
      // is Normal bases its text half on the default paragraph font. Its number is known here,
      // since this kind of template has already caused that entry to be written.
      const TLMStyleTemplate* normal = templates.GetNormalStyleTemplate();
      const int32_t based = normal && t->GetParentId() == normal->GetId()
                                ? defaultFont
                                : relatedNo(t->GetParentId(), true);
      if (based >= 0) W.Write("\\sbasedon" + IntToStrA(based));
    }
    fontOf(k);
    {
      TFontInfo font(nullptr);
      TLMStyleTemplate::ApplyToTextStyle(t, font, nullptr);
      W.WriteTextStyleCodes(-1, true, &font, true);
    }
    W.Write(W.Data.GetExtraRTFCode(lm_rtfs_StyleTemplateText, t, k, -1, true));
    ++n;
    // Both halves come from one template name, so the text half gets a suffix and is then made
    // unique among the templates.
    W.Write(EscapedName(W, templates.MakeNameUnique(t->GetName() + L" Text")) + ";}");
  }
  W.Write("}");
}

}  // namespace lectara
