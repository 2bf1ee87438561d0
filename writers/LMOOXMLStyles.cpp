// The parts that describe a DocX document rather than hold its text: the font table, the
// style sheet, the settings and the core properties.
#include "document/LMDocParams.h"
#include "document/LMFMisc.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.OOXMLOrder.h"
#include "styles/LMStyle.Templates.h"
#include "writers/LMOOXMLWriter.h"
#include "writers/LMRTFTables.h"

namespace lectara {

namespace {

// Writes four independent parts of the package, each as an XML declaration, a root element with
// its namespaces, the content and the closing tag. The style sheet is the only involved one: it
// turns each style template into a paragraph style, a character style or both, and the helpers
// build the pieces that the two kinds share. Styles refer to each other by ids derived from
// template indexes, so the ids written and the ids referred to must be formed in the same way.
// Extra code from the owner's hooks is merged into the styles, settings and core properties.
void Write(TStream& Stream, std::string_view Text) { WriteLMFText(Stream, Text); }

// The paragraph style id of a template, also used with a "c" in front for its character style. It
// has to equal the template's position in the collection, from which SaveOOXMLStylesToStream forms
// the ids.
TLMAnsiString Index(const TLMStyleTemplate* T) { return IntToStrA(T->GetIndex()); }

// The common elements of template T's style, in the order the standard gives them (name,
// basedOn, next, link, then qFormat); Linked: the character half of a paragraph-and-text
// template.
TLMAnsiString CommonElements(TCustomLMData& Data, const TLMStyleTemplateCollection& Templates,
                             const TLMStyleTemplate* T, bool Linked) {
  const TLMStyleTemplateKind kind = T->GetKind();
  const TLMStyleTemplate* parent = T->GetParent();
  // The two halves of one template are separate styles and need different names, so "Quote" gives
  // its character half "Quote Text", altered further if that name is taken.
  const TLMStyleTemplateName name =
      Linked ? Templates.MakeNameUnique(T->GetName() + L" Text") : T->GetName();
  TLMAnsiString r = "<w:name w:val=\"" + MakeOOXMLAttrStr(name) + "\"/>";
  TLMAnsiString basedOn;
  // A paragraph style without a parent gets no basedOn element, while character styles fall back
  // on "def".
  if (kind == lmstkPara || (kind == lmstkParaText && !Linked)) {
    if (parent) basedOn = Index(parent);
  } else if (kind == lmstkText) {
    basedOn = parent ? "c" + Index(parent) : "def";
  } else {
    // A paragraph-only ancestor has no character style to be based on: the nearest one
    // that has, else the default paragraph font.
    const TLMStyleTemplate* base = parent;
    // Reaching the Normal template ends the climb as well, and gives "def" just as running out of
    // ancestors does.
    while (base && base->GetKind() == lmstkPara && base != Templates.GetNormalStyleTemplate())
      base = base->GetParent();
    basedOn = base && base != Templates.GetNormalStyleTemplate() ? "c" + Index(base) : "def";
  }
  if (!basedOn.empty()) r += "<w:basedOn w:val=\"" + basedOn + "\"/>";
  // A text-only template has no paragraph style to follow with.
  if ((kind == lmstkPara || (kind == lmstkParaText && !Linked)) && T->GetNext() &&
      T->GetNext()->GetKind() != lmstkText)
    r += "<w:next w:val=\"" + Index(T->GetNext()) + "\"/>";
  // The halves must name each other: for index 5 the paragraph style links to "c5" and the
  // character style to "5".
  if (kind == lmstkParaText)
    r += "<w:link w:val=\"" + (Linked ? Index(T) : "c" + Index(T)) + "\"/>";
  if (T->GetQuickAccess()) r += "<w:qFormat/>";
  r += Data.GetExtraDocXCode(lm_docxs_StyleTemplate, const_cast<TLMStyleTemplate*>(T),
                             T->GetIndex(), -1);
  return r;
}

// Passes on which text properties the template itself sets, and sorts the hook's code together
// with them into schema order. With nothing to say it returns an empty string, so no empty element
// is written. Both halves of a paragraph-and-text template get the same result.
TLMAnsiString TemplateRunProps(TCustomLMData& Data, const TLMStyle& Style, TLMStyleTemplate* T) {
  const TLMAnsiString r = OrderOOXMLChildrenBy(
      T->GetTextStyle()->GetOOXMLStr(Style, T->ValidTextProperties) +
          Data.GetExtraDocXCode(lm_docxs_StyleTemplateText, T, T->GetIndex(), -1),
      OOXMLRunPropertiesOrder);
  return r.empty() ? r : "<w:rPr>" + r + "</w:rPr>";
}

}  // namespace

void SaveOOXMLFontTableToStream(TCustomLMData& Data, TStream& Stream) {
  TLMRTFTables tables;
  std::unique_ptr<TLMIntegerList> templateFonts;
  Data.MakeFontTable(&tables, nullptr, templateFonts);
  Write(Stream, OOXMLDeclaration);
  Write(Stream, "<w:fonts " + GetOOXMLNamespaces({"r", "w"}) + ">");
  const TLMRTFFontTable& fonts = tables.FontTable();
  for (int32_t n = 0; n < fonts.Count(); ++n) {
    const TLMRTFFontTableItem& font = fonts.Items(n);
    // The charset is written as two hexadecimal digits, so only its low byte is kept: 204 becomes
    // CC.
    Write(Stream, "<w:font w:name=\"" + MakeOOXMLAttrStr(font.FontName) +
                      "\"><w:charset w:val=\"" + IntToHexA(font.Charset & 0xFF, 2) +
                      "\"/></w:font>");
  }
  Write(Stream, "</w:fonts>");
}

void SaveOOXMLStylesToStream(TCustomLMData& Data, TStream& Stream) {
  TLMStyle& style = *Data.GetLMStyle();
  Write(Stream, OOXMLDeclaration);
  Write(Stream, "<w:styles " + GetOOXMLNamespaces({"r", "w"}) + ">");
  // Everything a style leaves unsaid falls back on these values: no space around paragraphs,
  // single line spacing (240 with the auto rule) and Arial at 20 half-points, that is 10 points.
  // MarkerFontProps in the numbering part omits this font and size when there are no templates.
  Write(Stream,
        "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:before=\"0\" "
        "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault><w:rPrDefault><w:rPr>"
        "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr>"
        "</w:rPrDefault></w:docDefaults>");
  // Without templates the sheet holds just one default paragraph style, with id 0.
  if (!Data.UseStyleTemplates()) {
    Write(Stream,
          "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"0\"><w:name "
          "w:val=\"Normal\"/><w:qFormat/></w:style>");
  } else {
    const TLMStyleTemplateCollection& templates = style.GetStyleTemplates();
    bool defaultCharStyle = false;
    for (int i = 0; i < templates.Count(); ++i) {
      TLMStyleTemplate* t = templates.Items(i);
      const TLMStyleTemplateKind kind = t->GetKind();
      // The default character style is written once, ahead of the first template that has a
      // character style, because CommonElements may base that style on "def". A sheet of
      // paragraph-only templates does without it.
      if (kind != lmstkPara && !defaultCharStyle) {
        defaultCharStyle = true;
        Write(Stream,
              "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"def\"><w:name "
              "w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
              "<w:unhideWhenUsed/></w:style>");
      }
      // This test and the one for character styles are not exclusive: a paragraph-and-text
      // template passes both, so index 3 yields the styles "3" and "c3".
      if (kind != lmstkText) {
        Write(Stream, "<w:style w:type=\"paragraph\"" +
                          TLMAnsiString(t == templates.GetNormalStyleTemplate()
                                            ? " w:default=\"1\""
                                            : "") +
                          " w:styleId=\"" + IntToStrA(i) + "\">");
        Write(Stream, CommonElements(Data, templates, t, false));
        // Tab stops accumulate along basedOn in WordprocessingML, so the parent's tabs are needed
        // to write this template's own; a template without a parent passes null.
        const TLMTabInfos* parentTabs =
            t->GetParent() ? TLMStyleTemplate::GetTabs(t->GetParent()) : nullptr;
        TLMAnsiString p = OrderOOXMLChildren(
                              t->GetParaStyle()->GetOOXMLStr(style, 0, parentTabs,
                                                             t->ValidParaProperties),
                              TLMOOXMLSequence::ParagraphProperties) +
                          Data.GetExtraDocXCode(lm_docxs_StyleTemplatePara, t, i, -1);
        if (!p.empty()) Write(Stream, "<w:pPr>" + p + "</w:pPr>");
        Write(Stream, TemplateRunProps(Data, style, t) + "</w:style>");
      }
      if (kind != lmstkPara) {
        Write(Stream, "<w:style w:type=\"character\" w:styleId=\"c" + IntToStrA(i) + "\">");
        // The last argument is true only for the character half of a paragraph-and-text template;
        // a text-only template keeps its own name and gets no link.
        Write(Stream, CommonElements(Data, templates, t, kind == lmstkParaText));
        Write(Stream, TemplateRunProps(Data, style, t) + "</w:style>");
      }
    }
  }
  Write(Stream, "</w:styles>");
}

bool SaveOOXMLDocumentSettingsToStream(TCustomLMData& Data, TStream& Stream) {
  // The hook is called before the first write, so an exception from it leaves the stream
  // untouched.
  const TLMAnsiString hook = Data.GetExtraDocXCode(lm_docxs_Settings, nullptr, -1, -1);
  Write(Stream, OOXMLDeclaration);
  Write(Stream, "<w:settings " + GetOOXMLNamespaces({"o", "r", "m", "v", "w10", "w"}) + ">");
  // Document parameters are optional twice over: the option must be set, and the document may
  // still have none.
  if (Data.GetRTFOptions().Contains(lmrtfSaveDocParameters))
    if (TLMDocParameters* params = Data.GetDocParameters(false))
      params->SaveOOXMLDocumentSettings(Stream);
  // Mode 15 makes current Word versions lay the document out in their own mode instead of a
  // compatibility mode.
  Write(Stream, hook +
                    "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                    "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/>"
                    "</w:compat></w:settings>");
  return true;
}

// Properties can come from the document parameters or from the hook, and either is enough for the
// part to exist. Both are examined before the first write, since the decision cannot be taken back
// once the stream has text.
bool SaveOOXMLCorePropertiesToStream(TCustomLMData& Data, TStream& Stream) {
  const TLMAnsiString hook = Data.GetExtraDocXCode(lm_docxs_CoreProperties, nullptr, -1, -1);
  TLMDocParameters* params = Data.GetRTFOptions().Contains(lmrtfSaveDocParameters)
                                 ? Data.GetDocParameters(false)
                                 : nullptr;
  // Parameters with no core properties count as absent, so that they alone do not produce an empty
  // part.
  if (params && !params->HasOOXMLCoreProperties()) params = nullptr;
  if (!params && hook.empty()) return false;
  Write(Stream, OOXMLDeclaration);
  // Only the cp and dc prefixes are requested for the root, so hook code that uses another one has
  // to declare it itself.
  Write(Stream, "<cp:coreProperties " + GetOOXMLNamespaces({"cp", "dc"}) + ">");
  if (params) params->SaveOOXMLCoreProperties(Stream);
  Write(Stream, hook + "</cp:coreProperties>");
  return true;
}

}  // namespace lectara
