// The DocX package of a viewer's document: the parts of the numbering, font, style, settings
// and core-properties writers and of the body writer, headers and footers, notes, the
// relationships of each part and the content types, in one ZIP archive.
#include <set>

#include "document/LMRootData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMScopeExit.h"
#include "platform/StrUtils.h"
#include "viewer/LMHFSavingData.h"
#include "viewer/Lumetra.DocX.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"
#include "writers/LMDocX.h"
#include "writers/LMOOXMLWriter.h"

namespace lectara {

namespace {

constexpr const char* RelationshipsNS =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Ends with a slash because Relationship appends the kind: "styles" gives the address ending in
// relationships/styles.
constexpr const char* RelationshipTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* ContentTypesNS = "http://schemas.openxmlformats.org/package/2006/content-types";
// Lies outside the RelationshipTypes base, so Run writes this relationship by hand instead of
// through Relationship.
constexpr const char* CorePropertiesType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

struct THFSlot {
  const char* Name;
  const char* Kind;  // relationship and reference kind
  const char* RefType;
};
// The position in this table is the key: slot i pairs with HF.Docs[i], the part lmdocxpHeader + i
// and the id rIdHF followed by i. Slot 3, for example, is word/footerFirstPage.xml, a footer of
// type "first" with id rIdHF3. Reordering the rows alone would give documents the wrong kind and
// type.
constexpr THFSlot HFSlots[6] = {
    {"header", "header", "default"},          {"footer", "footer", "default"},
    {"headerFirstPage", "header", "first"},   {"footerFirstPage", "footer", "first"},
    {"headerEvenPages", "header", "even"},    {"footerEvenPages", "footer", "even"},
};

// An empty Target means the kind's own file, so ("rIdSt", "styles") points to styles.xml. Id and
// Target go into the attributes unchanged, so callers pass text already fit for an attribute
// value.
TLMAnsiString Relationship(const TLMAnsiString& Id, const TLMAnsiString& Kind,
                           const TLMAnsiString& Target = {}, bool External = false) {
  return "<Relationship Id=\"" + Id + "\" Type=\"" + RelationshipTypes + Kind + "\" Target=\"" +
         (Target.empty() ? Kind + ".xml" : Target) + "\"" +
         (External ? " TargetMode=\"External\"" : "") + "/>";
}

// PartBase comes without leading slash and extension: "word/styles" becomes /word/styles.xml.
TLMAnsiString Override(const TLMAnsiString& PartBase, const TLMAnsiString& Kind) {
  return "<Override PartName=\"/" + PartBase +
         ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." +
         Kind + "+xml\"/>";
}

// Builds the package in one pass. Small parts are composed in Buffer and moved into the archive by
// Add, while document bodies are deflated directly into an open entry. SD goes along to the body
// writers, and its catalogs and indices, with the flags below, later decide which relationships
// and content types are written; those therefore come after the parts they describe.
class TPackageWriter {
 public:
  TPackageWriter(TCustomLumetra& Viewer, TStream& Stream, bool SelectionOnly)
      : V(Viewer), D(*Viewer.LMData), SelectionOnly(SelectionOnly), SD(Zip) {
    Zip.CreateZipInStream(Stream);
  }
  bool Run();

  TLMDocXPackageSavingData& SavingData() { return SD; }

 private:
  // The whole Buffer becomes the entry, so it must hold nothing but this part; clearing it readies
  // it for the next one. A failure is thrown, which ends Run.
  void Add(const TLMAnsiString& Name) {
    if (!Zip.Add(Name, Buffer.Memory(), uint32_t(Buffer.GetSize())))
      throw EWriteError("Stream write error");
    Buffer.Clear();
  }
  void Write(std::string_view Text) { Buffer.WriteBuffer(Text.data(), int64_t(Text.size())); }
  // A part's body written straight into its entry.
  void WriteBody(TCustomLMData& Doc, const TLMAnsiString& Name, bool Selection, TColor Color,
                 TLMBackgroundData* Background) {
    // The packer allows one open entry at a time, so one body can't be started inside another. The
    // stream belongs to the packer and must not be used after CloseEntry.
    TStream* entry = Zip.OpenEntry(Name);
    if (!entry) throw EWriteError("Stream write error");
    Doc.SaveOOXMLDocumentToStream(*entry, L"", Selection, true, false, false, Color, Background,
                                  &SD);
    if (!Zip.CloseEntry()) throw EWriteError("Stream write error");
  }
  void WriteRelationships(TLMDocXPart Part, const TLMAnsiString& Name);
  void WriteContentTypes();

  TCustomLumetra& V;
  TCustomLMData& D;
  const bool SelectionOnly;
  // Must stay declared before SD, which is constructed from it.
  TLMZipPacker Zip;
  TLMDocXPackageSavingData SD;
  TLMMemoryStream Buffer;
  // Each flag is set before the relationships and content types are written, and both test the
  // same flags, so they agree on which optional parts exist.
  bool CoreWritten = false, SettingsWritten = false, HeadersSaved = false, HasLists = false;
  TLMRTFHeaderFooters HF;
};

void TPackageWriter::WriteRelationships(TLMDocXPart Part, const TLMAnsiString& Name) {
  const TLMDocXRelationCatalog* catalog = SD.PeekCatalog(Part);
  // A part with no links, pictures or picture bullets gets no relationships file. The main part
  // always gets one, as it always refers to the font table and styles.
  if (Part != lmdocxpMain && (!catalog || catalog->IsEmpty()) && !SD.HasImageListImagesFor(Part))
    return;
  Write(OOXMLDeclaration);
  Write(TLMAnsiString("<Relationships xmlns=\"") + RelationshipsNS + "\">");
  if (Part == lmdocxpMain) {
    Write(Relationship("rIdFT", "fontTable") + Relationship("rIdSt", "styles"));
    if (HeadersSaved)
      for (int i = 0; i < 6; ++i)
        if (HF.Docs[i])
          Write(Relationship("rIdHF" + IntToStrA(i), HFSlots[i].Kind,
                             TLMAnsiString(HFSlots[i].Name) + ".xml"));
    if (SD.FootnoteIndex) Write(Relationship("rIdFn", "footnotes"));
    if (SD.EndnoteIndex) Write(Relationship("rIdEn", "endnotes"));
    if (HasLists) Write(Relationship("rIdNm", "numbering"));
    if (SettingsWritten) Write(Relationship("rIdSet", "settings"));
  }
  const bool percent = D.GetOptions().Contains(lmoPercentEncodedURL);
  // Ids count from 1, so link 0 is hrId1, and the part's body has to use the same numbering. The
  // target lies outside the package, hence the external mode.
  if (catalog && catalog->Hyperlinks())
    for (int n = 0; n < catalog->Hyperlinks()->Count(); ++n)
      Write(Relationship("hrId" + IntToStrA(n + 1), "hyperlink",
                         MakeOOXMLURLStr(catalog->Hyperlinks()->Get(n), percent), true));
  if (catalog && catalog->Images())
    for (int n = 0; n < catalog->Images()->Count(); ++n)
      Write(Relationship("prId" + IntToStrA(n + 1), "image",
                         "media/" + MakeOOXMLAttrStr(catalog->Images()->Get(n))));
  // Each saved index is a bit mask of parts: bit Part is set when that part uses the picture, so
  // one bullet file can be related to several parts.
  const auto& lists = SD.ImageLists();
  for (size_t l = 0; l < lists.size(); ++l)
    for (size_t k = 0; k < lists[l].SavedIndices.size(); ++k)
      if (lists[l].SavedIndices[k] & (1u << Part)) {
        // Image 3 of list 1 gets id prId1_3 and target media/bullet1_3 with the list's extension.
        // The underscore keeps these ids apart from the catalog pictures' prId1, prId2 and so on.
        const TLMAnsiString suffix = IntToStrA(int32_t(l)) + "_" + IntToStrA(int32_t(k));
        Write(Relationship("prId" + suffix, "image",
                           "media/bullet" + suffix + "." + ImageListPicExt(lists[l].PicsType)));
      }
  Write("</Relationships>");
  Add(Name);
}

// Has to run after every other part, since it reads the catalogs of all parts and the picture
// flags in SD.
void TPackageWriter::WriteContentTypes() {
  Write(OOXMLDeclaration);
  Write(TLMAnsiString("<Types xmlns=\"") + ContentTypesNS +
        "\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" ContentType=\"application/xml\"/>");
  // Extensions compared without case, as the package's part names are.
  std::set<std::wstring, bool (*)(const std::wstring&, const std::wstring&)> defaults(
      [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
  // Keeps extension and image subtype in one string, so the set drops repeats: ten png pictures
  // leave a single "png=png", and "emf" is stored as "emf=x-emf".
  auto addExt = [&](std::wstring ext) {
    const std::wstring sub = ext == L"emf"   ? L"x-emf"
                             : ext == L"wmf" ? L"x-wmf"
                             : ext == L"ico" ? L"x-icon"
                                             : ext;
    defaults.insert(ext + L"=" + sub);
  };
  for (int p = 0; p < LMDocXPartCount; ++p)
    if (const TLMDocXRelationCatalog* c = SD.PeekCatalog(TLMDocXPart(p)); c && c->Images())
      for (int n = 0; n < c->Images()->Count(); ++n) {
        const std::wstring name = c->Images()->Get(n);
        // The last dot counts, so "a.b.png" gives "png"; a name without a dot adds nothing.
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos) addExt(name.substr(dot + 1));
      }
  if (SD.HasBitmaps) addExt(L"bmp");
  if (SD.HasIcons) addExt(L"ico");
  if (SD.HasPng) addExt(L"png");
  for (const std::wstring& pair : defaults) {
    const size_t eq = pair.find(L'=');
    Write("<Default Extension=\"" + MakeOOXMLAttrStr(pair.substr(0, eq)) +
          "\" ContentType=\"image/" + MakeOOXMLAttrStr(pair.substr(eq + 1)) + "\"/>");
  }
  Write(Override("word/document", "document.main"));
  if (SD.FootnoteIndex) Write(Override("word/footnotes", "footnotes"));
  if (SD.EndnoteIndex) Write(Override("word/endnotes", "endnotes"));
  Write(Override("word/styles", "styles") + Override("word/fontTable", "fontTable"));
  if (HasLists) Write(Override("word/numbering", "numbering"));
  if (HeadersSaved)
    for (int i = 0; i < 6; ++i)
      if (HF.Docs[i]) Write(Override(TLMAnsiString("word/") + HFSlots[i].Name, HFSlots[i].Kind));
  if (SettingsWritten) Write(Override("word/settings", "settings"));
  if (CoreWritten)
    Write("<Override PartName=\"/docProps/core.xml\" "
          "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
  Write("</Types>");
  Add("[Content_Types].xml");
}

// Answers False before anything is written when there is no style. The order of steps matters:
// numbering before the bodies, headers before the main body, notes after it.
bool TPackageWriter::Run() {
  TLMStyle* style = D.GetLMStyle();
  if (!style) return false;
  if (!SelectionOnly) D.DoBeforeSaving();
  // When this answers False, Add is skipped and Buffer isn't cleared, so the code relies on
  // nothing having been written to it; the settings below follow the same rule.
  CoreWritten = SaveOOXMLCorePropertiesToStream(D, Buffer);
  if (CoreWritten) Add("docProps/core.xml");
  SettingsWritten = SaveOOXMLDocumentSettingsToStream(D, Buffer);
  if (SettingsWritten) Add("word/settings.xml");
  HasLists = style->GetListStyles().Count() > 0;
  // Called once on either path below, as soon as the header documents are known and before any
  // body is written. The header documents fill the list tables first, the main document last.
  auto writeNumbering = [&] {
    if (!HasLists) return;
    D.MakeRTFTables(nullptr, SD.ListOverrideOffsetsList1.get(), false);
    for (TCustomLMData* doc : HF.Docs)
      if (doc) doc->FillRTFTables(nullptr, SD.ListOverrideOffsetsList1.get());
    D.FillRTFTables(nullptr, SD.ListOverrideOffsetsList1.get());
    SaveOOXMLListTable(D, Buffer, SD, HF);
    Add("word/numbering.xml");
  };
  HeadersSaved = V.UsesHeaderFooterPass(SelectionOnly);
  if (HeadersSaved) {
    // Declared before the scope exit so that it still exists when the styles are restored. After
    // this block HF.Docs is only tested for null.
    TLMHFSavingData hf;
    hf.StoreStylesCount(style);
    // Styles added for the headers and footers go again before the main body is written (and on
    // every exit): a style the body adds stays, and none of its items is left naming a style
    // that goes.
    TLMScopeExit restore([&] { hf.RestoreStylesCount(style); });
    const auto& docs = V.GetRTFReadProperties().HeaderFooterLMData;
    // A header's item adapted while it is written names a style that the restore frees; it
    // gets its own number back then.
    for (TCustomLMData* doc : docs) hf.RememberItemStyles(doc);
    // All six documents are prepared before the first is written, because the numbering part
    // covers the lists of all of them.
    for (int i = 0; i < 6; ++i) {
      hf.ProcessLMData(i, docs[size_t(i)], &V);
      hf.GetLMDataByIndex(i, HF.Docs[i]);
    }
    writeNumbering();
    for (int i = 0; i < 6; ++i) {
      if (!HF.Docs[i]) continue;
      SD.CurPart = TLMDocXPart(lmdocxpHeader + i);
      WriteBody(*HF.Docs[i], TLMAnsiString("word/") + HFSlots[i].Name + ".xml", false, clNone,
                nullptr);
      WriteRelationships(SD.CurPart, TLMAnsiString("word/_rels/") + HFSlots[i].Name + ".xml.rels");
      // Collected before the main body is written with the same SD. Slot 5 adds a footerReference
      // of type "even" with id rIdHF5, the id WriteRelationships gives that file; an empty slot
      // leaves a gap in the numbers.
      SD.SectProps += TLMAnsiString("<w:") + HFSlots[i].Kind + "Reference w:type=\"" +
                      HFSlots[i].RefType + "\" r:id=\"rIdHF" + IntToStrA(i) + "\"/>";
    }
  } else {
    writeNumbering();
  }
  SD.CurPart = lmdocxpMain;
  WriteBody(D, "word/document.xml", SelectionOnly, V.GetColor(), V.Background.get());
  SaveOOXMLFontTableToStream(D, Buffer);
  Add("word/fontTable.xml");
  SaveOOXMLStylesToStream(D, Buffer);
  Add("word/styles.xml");
  WriteRelationships(lmdocxpMain, "word/_rels/document.xml.rels");
  if (SD.HasNumPics) WriteRelationships(lmdocxpNumbering, "word/_rels/numbering.xml.rels");
  // The two special notes for the line between text and notes. They take the ids -1 and 0, which
  // the real notes must not reuse.
  static constexpr const char* separators =
      "<w:%1 w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr><w:spacing w:after=\"0\" "
      "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:separator/></w:r></w:p></w:%1><w:%1 "
      "w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr><w:spacing w:after=\"0\" "
      "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:continuationSeparator/></w:r></w:p>"
      "</w:%1>";
  // An index of 0 means no notes of this kind and no part. "footnote" gives the root w:footnotes
  // and the file word/footnotes.xml.
  auto notes = [&](int32_t Index, TLMMemoryStream* Bodies, const char* Kind, TLMDocXPart Part) {
    if (!Index) return;
    const TLMAnsiString kind = Kind;
    Write(OOXMLDeclaration);
    Write("<w:" + kind + "s " +
          GetOOXMLNamespaces({"ve", "o", "r", "m", "v", "wp", "w10", "w", "wne"}) + ">");
    TLMAnsiString sep = separators;
    // Searches from the start after each replacement, which ends only because the kind itself
    // doesn't contain %1.
    for (size_t at = sep.find("%1"); at != TLMAnsiString::npos; at = sep.find("%1"))
      sep.replace(at, 2, kind);
    Write(sep);
    if (Bodies) Buffer.WriteBuffer(Bodies->Memory(), Bodies->GetSize());
    Write("</w:" + kind + "s>");
    Add("word/" + kind + "s.xml");
    WriteRelationships(Part, "word/_rels/" + kind + "s.xml.rels");
  };
  // The notes can be written only now, after the main body, from the indices and streams held in
  // SD.
  notes(SD.FootnoteIndex, SD.FootnotesStream.get(), "footnote", lmdocxpFootnotes);
  notes(SD.EndnoteIndex, SD.EndnotesStream.get(), "endnote", lmdocxpEndnotes);
  Write(OOXMLDeclaration);
  Write(TLMAnsiString("<Relationships xmlns=\"") + RelationshipsNS + "\">" +
        Relationship("rId1", "officeDocument", "word/document.xml"));
  if (CoreWritten)
    Write(TLMAnsiString("<Relationship Id=\"rId2\" Type=\"") + CorePropertiesType +
          "\" Target=\"docProps/core.xml\"/>");
  Write("</Relationships>");
  Add("_rels/.rels");
  WriteContentTypes();
  return Zip.Close();
}

}  // namespace

// Every exception from the writing becomes False, and the stream may then already hold part of an
// archive. The writer is declared before the scope exit, so it's still alive when progress is
// ended, whether Run succeeded or not.
bool LMWriteDocXPackage(TCustomLumetra& Viewer, TStream& Stream, bool SelectionOnly) {
  if (!Viewer.LMData) return false;
  TPackageWriter writer(Viewer, Stream, SelectionOnly);
  TLMScopeExit endProgress([&] { writer.SavingData().Progress.End(); });
  try {
    return writer.Run();
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
