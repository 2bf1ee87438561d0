// The WordprocessingML numbering part: picture bullets, one abstract numbering per list style,
// and the numbering instances, one more for each marker that restarts a numbered level.
#include <algorithm>
#include <memory>

#include "document/LMFMisc.h"
#include "document/LMGrHandler.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.OOXMLOrder.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/StrUtils.h"
#include "styles/LMStyle.ListStyles.h"
#include "writers/LMMarkerFormat.h"
#include "writers/LMOOXMLWriter.h"

namespace lectara {

namespace {

// Builds the numbering part from the list styles in a single forward pass over the stream: picture
// bullets, then abstract numberings, then instances, which is the order WordprocessingML requires.
// SaveOOXMLListTable drives the work, and the other helpers turn one level or one image into a
// fragment of markup without touching the stream. On the way it records in the saving data the
// images it stores and the numbering ids it hands out, so it has to run before anything that looks
// those ids up.
void Write(TStream& Stream, std::string_view Text) { WriteLMFText(Stream, Text); }

// Both level loops of SaveOOXMLListTable ask this, so they agree on what counts as a picture. The
// type alone is not enough: a missing graphic, a missing image list or an index outside 0 to count
// minus 1 answers false, and the level is then written by the ordinary branch as a bullet with
// empty text.
bool IsPictureLevel(const TLMListLevel& L) {
  if (L.GetListType() == lmlstPicture)
    return L.PictureExists() && L.GetPicture()->GetGraphic() != nullptr;
  if (L.GetListType() == lmlstImageList)
    return L.GetImageList() && L.GetImageIndex() >= 0 &&
           L.GetImageIndex() < L.GetImageList()->GetCount();
  return false;
}

// A type without a case falls through to "none". lmlstImageListCounter counts as decimal, in step
// with IsPictureLevel, which rejects it, and LevelText, which gives it numbered text.
const char* NumberFormat(TLMListType Type) {
  switch (Type) {
    case lmlstDecimal:
    case lmlstImageListCounter:
      return "decimal";
    case lmlstLowerAlpha:
      return "lowerLetter";
    case lmlstUpperAlpha:
      return "upperLetter";
    case lmlstLowerRoman:
      return "lowerRoman";
    case lmlstUpperRoman:
      return "upperRoman";
    case lmlstBullet:
    case lmlstPicture:
    case lmlstImageList:
    case lmlstUnicodeBullet:
      return "bullet";
  }
  return "none";
}

const char* Alignment(TLMMarkerAlignment A) {
  return A == lmmaRight ? "right" : A == lmmaCenter ? "center" : "left";
}

// The level text: a numbered level's placeholders "%N:s" become "%" and N+1.
TLMAnsiString LevelText(const TLMListLevel& L) {
  switch (L.GetListType()) {
    case lmlstBullet:
      return MakeOOXMLAttrStr(L.GetFormatString());
    case lmlstUnicodeBullet:
      return MakeOOXMLAttrStr(L.GetFormatStringW());
    // Reached only for picture levels that IsPictureLevel turned down, since accepted ones get
    // their text in SaveOOXMLListTable.
    case lmlstPicture:
    case lmlstImageList:
      return {};
    default: {
      std::wstring text;
      // Part levels count from zero and the markup from one, so "%0:s.%1:s" becomes "%1.%2". A
      // negative Level marks a literal character, copied as it is.
      for (const TLMMarkerFormatPart& part : ParseMarkerFormat(L.GetFormatString(), 1024)) {
        if (part.Level >= 0)
          text += L"%" + std::to_wstring(part.Level + 1);
        else
          text += part.Char;
      }
      return MakeOOXMLAttrStr(text);
    }
  }
}

// Returns the marker's run properties without the enclosing element and not in schema order; the
// caller sorts them and drops an empty result.
TLMAnsiString MarkerFontProps(TCustomLMData& Data, const TLMListLevel& L) {
  const TLMMarkerFont& f = *L.GetFont();
  const TFontStyles st = f.GetStyle();
  const auto has = [&](TFontStyle s) { return st.Contains(s); };
  const TLMAnsiString name = MakeOOXMLAttrStr(f.GetName());
  const TLMAnsiString fonts = "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\"/>";
  TLMAnsiString r;
  // With style templates each property is stated, even when off, so that nothing inherited from a
  // style can show through in the marker.
  if (Data.UseStyleTemplates()) {
    r = fonts + MakeOOXMLBoolProp("b", has(TFontStyle::fsBold)) +
        MakeOOXMLBoolProp("i", has(TFontStyle::fsItalic)) +
        MakeOOXMLBoolProp("strike", has(TFontStyle::fsStrikeOut)) +
        MakeOOXMLIntProp("sz", SaturateToInt32(int64_t(f.GetSize()) * 2)) +
        MakeOOXMLColorProp("color", f.GetColor()) +
        MakeOOXMLValProp("u", has(TFontStyle::fsUnderline) ? "single" : "none");
    return r;
  }
  // Without templates only differences are written. Arial and size 10 can be left out because
  // SaveOOXMLStylesToStream puts the same font and size in the document defaults; change one and
  // the other must follow.
  if (CompareText(f.GetName(), L"Arial") != 0) r += fonts;
  if (has(TFontStyle::fsBold)) r += MakeOOXMLBoolProp("b", true);
  if (has(TFontStyle::fsItalic)) r += MakeOOXMLBoolProp("i", true);
  if (has(TFontStyle::fsStrikeOut)) r += MakeOOXMLBoolProp("strike", true);
  if (has(TFontStyle::fsUnderline)) r += MakeOOXMLValProp("u", "single");
  // The element counts half-points, so size 12 gives 24. Doubling in 64 bits and then saturating
  // keeps a huge size from overflowing.
  if (f.GetSize() != 10) r += MakeOOXMLIntProp("sz", SaturateToInt32(int64_t(f.GetSize()) * 2));
  if (f.GetColor() != clWindowText) r += MakeOOXMLColorProp("color", f.GetColor());
  return r;
}

// W and H are pixels and are converted to the style's units before becoming CSS lengths. B serves
// as the bullet's id and also makes the shape's name and title distinct.
TLMAnsiString PicBullet(const TLMStyle& Style, int32_t B, int32_t W, int32_t H,
                        const TLMAnsiString& RelId) {
  const TLMAnsiString b = IntToStrA(B);
  return "<w:numPicBullet w:numPicBulletId=\"" + b + "\"><w:pict><v:shape id=\"numpic" + b +
         "\" style=\"width:" + Style.GetCSSSize(Style.PixelsToUnits(W)) +
         ";height:" + Style.GetCSSSize(Style.PixelsToUnits(H)) +
         "\" o:bullet=\"t\"><v:imagedata r:id=\"" + RelId + "\" o:title=\"numpic" + b +
         "\"/></v:shape></w:pict></w:numPicBullet>";
}

}  // namespace

void SaveOOXMLListTable(TCustomLMData& Data, TStream& Stream, TLMDocXSavingData& SavingData,
                        const TLMRTFHeaderFooters& HeaderFooters) {
  const TLMDocXPart saved = SavingData.CurPart;
  SavingData.CurPart = lmdocxpNumbering;
  // Puts the previous part back on every way out, including an exception from the stream or a
  // hook.
  TLMScopeExit restore([&] { SavingData.CurPart = saved; });
  TLMStyle& style = *Data.GetLMStyle();
  const TLMListInfos& lists = style.GetListStyles();
  Write(Stream, OOXMLDeclaration);
  Write(Stream, "<w:numbering " +
                    GetOOXMLNamespaces({"ve", "o", "r", "m", "v", "wp", "w10", "w", "wne"}) + ">");
  // Picture bullets, numbered in list and level order.
  int32_t b = 0;
  for (int i = 0; i < lists.Count(); ++i) {
    const TLMListLevelCollection& levels = lists.Items(i)->GetLevels();
    for (int k = 0; k < levels.Count(); ++k) {
      const TLMListLevel& L = *levels.Items(k);
      if (!IsPictureLevel(L)) continue;
      if (L.GetListType() == lmlstPicture) {
        TGraphic* own = L.GetPicture()->GetGraphic();
        // Bitmaps and icons go as PNG; an icon the handler cannot convert is drawn first.
        std::unique_ptr<TGraphic> made;
        // Without a graphic handler the picture is stored as it is and named with the bmp
        // extension.
        if (GlobalGraphicHandler) {
          made = GlobalGraphicHandler->ToPng(*own);
          if (!made && GlobalGraphicHandler->GetGraphicType(*own) == lmgtIcon) {
            std::unique_ptr<TBitmap> drawn = GlobalGraphicHandler->ToBitmap(*own);
            made = GlobalGraphicHandler->ToPng(*drawn);
            if (!made) made = std::move(drawn);
          }
        }
        // From here on size and extension come from gr, the graphic really stored, not from the
        // original. A converted graphic belongs to made and is destroyed at the end of this
        // iteration.
        TGraphic* gr = made ? made.get() : own;
        SavingData.HasNumPics = true;
        ++SavingData.ImageIndex;
        const std::wstring ext =
            GlobalGraphicHandler ? GlobalGraphicHandler->GetGraphicExt(*gr) : L"bmp";
        const TLMAnsiString fileName =
            "img" + IntToStrA(SavingData.ImageIndex) + "." + WideToUtf8(ext);
        TStringList& images = SavingData.GetCurCatalog().GetImages();
        // The name must be added before the relationship id is formed: the id is the list's new
        // count, so the third image becomes prId3.
        images.Add(Utf8ToWide(fileName));
        SavingData.AddGraphic(gr, fileName);
        Write(Stream, PicBullet(style, b, gr->GetWidth(), gr->GetHeight(),
                                "prId" + IntToStrA(images.Count())));
        ++b;
      } else {
        TLMAnsiString fileName, relId;
        SavingData.AddImageListImage(L.GetImageList(), L.GetImageIndex(), fileName, relId);
        if (relId.empty()) continue;
        SavingData.HasNumPics = true;
        // An image list has one size for all its images, so the bullet takes its size from the
        // list.
        Write(Stream, PicBullet(style, b, L.GetImageList()->GetWidth(),
                                L.GetImageList()->GetHeight(), relId));
        ++b;
      }
    }
  }
  // Abstract numberings.
  int32_t c = 0;
  for (int i = 0; i < lists.Count(); ++i) {
    TLMListInfo* list = lists.Items(i);
    const TLMListLevelCollection& levels = list->GetLevels();
    int numbered = 0;
    for (int k = 0; k < levels.Count(); ++k) numbered += levels.Items(k)->HasNumbering() ? 1 : 0;
    // A single level gives singleLevel; several levels that are all numbered or all unnumbered
    // give multilevel; a mixture, such as three numbered out of nine, gives hybridMultilevel, and
    // so does a list with no levels.
    const char* kind = levels.Count() == 1                               ? "singleLevel"
                       : levels.Count() > 0 && (numbered == 0 || numbered == levels.Count())
                           ? "multilevel"
                           : "hybridMultilevel";
    // The abstract id is simply the list's index, which the instances below refer to. A level of
    // -1 tells the hook that the code is for the whole list.
    Write(Stream, "<w:abstractNum w:abstractNumId=\"" + IntToStrA(i) + "\">" +
                      MakeOOXMLValProp("multiLevelType", kind) +
                      Data.GetExtraDocXCode(lm_docxs_ListStyle, list, i, -1));
    // A list with several levels is filled up to nine by repeating its last one: with three
    // levels, 3 to 8 are written from level 2. An empty list writes none, so the index below never
    // becomes -1.
    const int written = levels.Count() > 1 ? 9 : levels.Count();
    int32_t lastPicture = -1;
    for (int k = 0; k < written; ++k) {
      const int own = std::min(k, levels.Count() - 1);
      const TLMListLevel& L = *levels.Items(own);
      const TLMAnsiString ilvl = IntToStrA(k);
      if (IsPictureLevel(L)) {
        // The counter moves on only for a level of the list itself; the repeated ones reuse the
        // last picture's id.
        if (own == k) lastPicture = c++;
        Write(Stream, "<w:lvl w:ilvl=\"" + ilvl +
                          "\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"*\"/><w:lvlPicBulletId w:val=\"" +
                          IntToStrA(lastPicture) + "\"/><w:lvlJc w:val=\"" +
                          Alignment(L.GetMarkerAlignment()) + "\"/>");
      } else {
        TLMAnsiString lvl = "<w:lvl w:ilvl=\"" + ilvl + "\">";
        if (L.HasNumbering()) lvl += MakeOOXMLIntProp("start", L.GetStartFrom());
        lvl += "<w:numFmt w:val=\"" + TLMAnsiString(NumberFormat(L.GetListType())) + "\"/>";
        // A restart value of 0 means the level never restarts after a higher one; leaving the
        // element out gives the standard's default, which does restart.
        if (!L.GetOptions().Contains(lmloLevelReset)) lvl += MakeOOXMLIntProp("lvlRestart", 0);
        if (L.GetOptions().Contains(lmloLegalStyleNumbering)) lvl += MakeOOXMLBoolProp("isLgl", true);
        lvl += "<w:lvlText w:val=\"" + LevelText(L) + "\"/><w:lvlJc w:val=\"" +
               Alignment(L.GetMarkerAlignment()) + "\"/>";
        // Only the children are sorted, so the opening tag, up to the first ">", is cut off
        // beforehand and put back in front.
        Write(Stream, OrderOOXMLChildren(lvl.substr(lvl.find('>') + 1),
                                         TLMOOXMLSequence::ListLevel)
                          .insert(0, lvl.substr(0, lvl.find('>') + 1)));
      }
      // The hook gets the written level k, so it is also called for the repeated levels.
      Write(Stream, Data.GetExtraDocXCode(lm_docxs_ListStyle, list, i, k));
      // The difference is taken in 64 bits because extreme indents would overflow. With marker
      // indent 24 and left indent 48 it is -24, written as a hanging indent of 24 converted to
      // twips; zero or more becomes a first-line indent.
      const int64_t diff = int64_t(L.GetMarkerIndent()) - L.GetLeftIndent();
      const int32_t d = style.GetAsTwips(SaturateToInt32(diff < 0 ? -diff : diff));
      // A tab belongs in w:tabs, which the standard puts before w:ind.
      Write(Stream, "<w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"" +
                        IntToStrA(style.GetAsTwips(SaturateToInt32(int64_t(L.GetFirstIndent()) +
                                                                   L.GetLeftIndent()))) +
                        "\"/></w:tabs><w:ind w:left=\"" +
                        IntToStrA(style.GetAsTwips(L.GetLeftIndent())) + "\" w:" +
                        (diff < 0 ? "hanging" : "firstLine") + "=\"" + IntToStrA(d) +
                        "\"/></w:pPr>");
      if (L.UsesFont()) {
        const TLMAnsiString r =
            OrderOOXMLChildrenBy(MarkerFontProps(Data, L), OOXMLRunPropertiesOrder);
        if (!r.empty()) Write(Stream, "<w:rPr>" + r + "</w:rPr>");
      }
      Write(Stream, "</w:lvl>");
    }
    Write(Stream, "</w:abstractNum>");
  }
  // Numbering instances: each list's plain one, then one per restarting numbered marker in
  // header, footer, ..., document order, wherever the marker lives (cells, notes and text boxes
  // are written with the same ids). Each marker's id is recorded for the body.
  const TLMListInstances instances = CollectListInstances(Data, HeaderFooters);
  // The map is keyed by marker pointers, so entries from an earlier run must not survive.
  SavingData.RestartNumIds.clear();
  for (int i = 0; i < lists.Count(); ++i) {
    // Restart ids follow the plain one directly: with a first id of 4 and two restarts, the
    // markers get 5 and 6. The first ids must leave that much room between lists.
    int32_t n = instances.First[static_cast<size_t>(i)];
    Write(Stream, "<w:num w:numId=\"" + IntToStrA(n) + "\"><w:abstractNumId w:val=\"" +
                      IntToStrA(i) + "\"/></w:num>");
    for (TLMMarkerItemInfo* marker : instances.Restarts[static_cast<size_t>(i)]) {
      ++n;
      // Levels are numbered 0 to 8 here, so a deeper marker overrides level 8, the last one
      // written.
      Write(Stream, "<w:num w:numId=\"" + IntToStrA(n) + "\"><w:abstractNumId w:val=\"" +
                        IntToStrA(i) + "\"/><w:lvlOverride w:ilvl=\"" +
                        IntToStrA(std::min(marker->Level, 8)) + "\"><w:startOverride w:val=\"" +
                        IntToStrA(marker->StartFrom) + "\"/></w:lvlOverride></w:num>");
      SavingData.RestartNumIds[marker] = n;
    }
  }
  Write(Stream, "</w:numbering>");
  // The first ids: the plain instance of list k.
  TLMIntegerList& counts = *SavingData.ListOverrideOffsetsList1;
  // Stops at the shorter of the two lists; entries beyond the list styles keep their values.
  for (int i = 0; i < counts.Count() && i < lists.Count(); ++i)
    counts.Put(i, instances.First[static_cast<size_t>(i)]);
  SavingData.ListOverrideOffsetsList2->Assign(counts);
}

}  // namespace lectara
