// The sample document: every kind of content the viewer shows, in a few screens of text.
#include "tools/SampleDocument.h"

#include <cwchar>
#include <memory>

#include "document/CLMData.h"
#include "document/LMFieldItems.h"
#include "document/LMItem.Break.h"
#include "document/LMItem.Rect.h"
#include "document/LMRootData.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.h"
#include "tables/LMTable.h"

namespace lectara::tools {

namespace {

// Text styles by number.
enum : int32_t { tsBody, tsHeading, tsSubheading, tsLink, tsEmphasis };
// Paragraph styles by number.
enum : int32_t { psBody, psHeading, psCentered };
// List styles by number.
enum : int32_t { lsBullets, lsNumbers };

// Styles are referred to by position, so the order of the AddFont and Add calls below has to match
// the ts, ps and ls enums. Each collection is cleared first, so that numbering starts at 0
// whatever the style sheet held before.
void AddStyles(TLMStyle& style) {
  TFontInfos& text = style.GetTextStyles();
  text.Clear();
  text.AddFont(L"Arial", 10, clBlack, clNone, {});
  text.AddFont(L"Arial", 18, TColor(0x804000), clNone, TFontStyles{TFontStyle::fsBold});
  text.AddFont(L"Arial", 13, TColor(0x606060), clNone, TFontStyles{TFontStyle::fsBold});
  // The fourth font added, so it gets number 3, which is tsLink. The pointer is kept to mark this
  // one style as a jump.
  TFontInfo* link =
      text.AddFont(L"Arial", 10, clBlue, clNone, TFontStyles{TFontStyle::fsUnderline});
  link->SetJump(true);
  text.AddFont(L"Times New Roman", 11, TColor(0x000080), clNone, TFontStyles{TFontStyle::fsItalic});
  const wchar_t* const textNames[] = {L"Body", L"Heading", L"Subheading", L"Link", L"Emphasis"};
  // The loop runs to the collection's count, not the array's length, so a font added above needs a
  // name here too, or the index runs past textNames.
  for (int i = 0; i < text.Count(); ++i) {
    text.Items(i)->SetUnicode(true);
    text.Items(i)->SetStyleName(textNames[i]);
  }

  TParaInfos& para = style.GetParaStyles();
  para.Clear();
  TParaInfo* body = para.Add();
  body->SetSpaceAfter(6);
  TParaInfo* heading = para.Add();
  heading->SetSpaceBefore(12);
  heading->SetSpaceAfter(6);
  TParaInfo* centered = para.Add();
  centered->SetAlignment(lmaCenter);
  const wchar_t* const paraNames[] = {L"Body", L"Heading", L"Centered"};
  // The same rule holds here: one name for each paragraph style added, in the same order.
  for (int i = 0; i < para.Count(); ++i) para.Items(i)->SetStyleName(paraNames[i]);

  // One level each: bullets, and numbers "1.", "2.", ... in the body text's font (marker and
  // text indents in pixels).
  TFont markerFont;
  markerFont.SetName(L"Arial");
  markerFont.SetSize(10);
  TLMListInfos& lists = style.GetListStyles();
  lists.Clear();
  // The order of the types sets the list numbers: the bullet list becomes 0 (lsBullets), the
  // decimal one 1 (lsNumbers).
  for (const TLMListType type : {lmlstUnicodeBullet, lmlstDecimal}) {
    TLMListLevel* level = lists.Add()->GetLevels().Add();
    level->SetListType(type);
    level->SetFont(&markerFont);
    // A bullet's format string is the marker itself. In the decimal one, %0:s is replaced by the
    // level's counter, so the first entry shows "1.".
    if (type == lmlstUnicodeBullet)
      level->SetFormatStringW(L"\u2022");
    else
      level->SetFormatString(L"%0:s.");
    level->SetStartFrom(1);
    // The marker starts at 12 and the text at 32, which leaves 20 pixels for the marker and its
    // gap.
    level->SetMarkerIndent(12);
    level->SetLeftIndent(32);
  }
}

// A paragraph of body text that is an entry of list listNo.
void AddListEntry(TCustomLMData& doc, int32_t listNo, const wchar_t* text) {
  // Taken before the text is added, because the count then equals the index the new item will get:
  // with 7 items present, the entry becomes item 7.
  const int32_t itemNo = doc.GetItemCount();
  doc.AddNL(text, tsBody, psBody);
  doc.SetListMarkerInfo(itemNo, listNo, 0, 1, psBody, false);
}

// A small picture drawn here, so the sample needs no file: a framed sky over a hill.
std::unique_ptr<TBitmap> SamplePicture() {
  auto bmp = std::make_unique<TBitmap>(96, 48, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp->GetCanvas();
  canvas.GetBrush().SetColor(TColor(0xF0C080));
  // Painting goes from back to front: the sky covers the whole bitmap, the hill then overwrites
  // rows 30 to 47, and a 16 x 16 square (68 to 84, 6 to 22) goes on top of the sky.
  canvas.FillRect(TRect{0, 0, 96, 48});
  canvas.GetBrush().SetColor(TColor(0x30A030));
  canvas.FillRect(TRect{0, 30, 96, 48});
  canvas.GetBrush().SetColor(TColor(0x00D0FF));
  canvas.FillRect(TRect{68, 6, 84, 22});
  return bmp;
}

// Used twice by BuildSampleDocument: once as the styled paragraphs and four more times as text to
// scroll, so a new entry here adds five paragraphs to the sample.
const wchar_t* const Paragraphs[] = {
    L"Lectara shows LMF documents inside the file manager's lister window. The text wraps at "
    L"the window's width when word wrap is on, and the scroll bar follows the host's "
    L"percentage commands.",
    L"Every paragraph here uses a paragraph style of the document's own style sheet; every "
    L"run of text uses one of its text styles. Select text with the mouse and copy it with "
    L"the host's copy command.",
    L"Searching starts from the selection and runs forwards or backwards, with or without "
    L"matching case and whole words.",
};

// A table: a merged heading row, cell colours, colour and 3-D borders, rules, a link and a
// nested table.
void AddSampleTable(TCustomLMData& doc) {
  // Nothing here deletes the table: it is filled through this plain pointer and handed to the
  // document by AddItem at the end. Row 0 is the merged heading, rows 1 to 3 take the texts in
  // rows.
  auto* table = new TLMTableItemInfo(4, 3, &doc);
  table->SetBorderWidth(2);
  table->SetBorderStyle(lmtbRaised);
  table->SetCellBorderWidth(1);
  table->SetCellBorderStyle(lmtbColor);
  table->SetCellBorderColor(TColor(0x808080));
  table->SetCellHPadding(4);
  table->SetCellVPadding(2);
  table->SetColor(TColor(0xF8F0E8));
  table->SetHRuleWidth(1);
  table->SetHRuleColor(TColor(0xC0C0C0));
  // From cell (0, 0), 3 columns wide and 1 row high. The whole heading row is then reached through
  // cell (0, 0).
  table->MergeCells(0, 0, 3, 1, false);
  TLMTableCellData* head = table->GetCells(0, 0);
  head->Clear();
  head->AddNL(L"Table of content kinds", tsSubheading, psCentered);
  head->SetColor(TColor(0xE0C090));
  const wchar_t* rows[3][3] = {{L"Kind", L"Shown as", L"Notes"},
                               {L"Text", L"runs of styled text", L"wraps in its cell"},
                               {L"Link", L"", L"opens in the browser"}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      // Shifted by one to skip the merged heading: rows[1][1], "runs of styled text", lands in
      // cell (2, 1), which also receives the nested table below.
      TLMTableCellData* cell = table->GetCells(r + 1, c);
      cell->Clear();
      cell->AddNL(rows[r][c], r == 0 ? tsEmphasis : tsBody, psBody);
      if (r == 0) cell->SetColor(TColor(0xF0E0D0));
    }
  TLMTableCellData* link = table->GetCells(3, 1);
  // Paragraph style -1 continues the paragraph that the loop began in this cell. The last argument
  // is the link's target, kept as the item's tag.
  link->AddNLTag(L"the project page", tsLink, -1, L"https://example.com/lectara");
  // A nested table with its own colour border.
  TLMTableCellData* holder = table->GetCells(2, 1);
  // The parent passed is the cell that will hold the table, not the document.
  auto* inner = new TLMTableItemInfo(2, 2, holder);
  inner->SetBorderWidth(1);
  inner->SetBorderStyle(lmtbColor);
  inner->SetBorderColor(TColor(0x0000C0));
  inner->SetCellBorderWidth(1);
  inner->SetCellBorderStyle(lmtbLowered);
  inner->SetColor(clNone);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      TLMTableCellData* cell = inner->GetCells(r, c);
      cell->Clear();
      // Row 0 reads "nested", "table" and row 1 reads "a", "b"; the cell coloured below is the one
      // with "b".
      cell->AddNL(r == 0 ? (c == 0 ? L"nested" : L"table") : (c == 0 ? L"a" : L"b"), tsBody,
                  psBody);
    }
  inner->GetCells(1, 1)->SetColor(TColor(0xC0FFC0));
  // Added after the cell's text, so the nested table comes below it. The outer table goes into the
  // document last, when its contents are complete.
  holder->AddItem(L"", inner);
  doc.AddItem(L"", table);
}

}  // namespace

// Appends the content from top to bottom, so the order of the calls is the order on screen.
// AddStyles has to come first, since the calls below name styles by number.
void BuildSampleDocument(TLMStyle& style, TCustomLMData& doc) {
  AddStyles(style);
  doc.AddNL(L"Lectara sample document", tsHeading, psHeading);
  doc.AddNL(L"A rich-text document in the engine's own format.", tsEmphasis, psBody);
  doc.AddBreakEx(2, lmbsLine, TColor(0x808080));

  doc.AddNL(L"Styled paragraphs", tsSubheading, psHeading);
  for (const wchar_t* text : Paragraphs) doc.AddNL(text, tsBody, psBody);

  doc.AddNL(L"Lists", tsSubheading, psHeading);
  for (const wchar_t* entry : {L"Headings and paragraphs", L"Pictures and lines",
                               L"Hyperlinks and tabs", L"Text in many scripts"})
    AddListEntry(doc, lsBullets, entry);
  for (const wchar_t* entry :
       {L"Open the file in the lister window.", L"Search with the host's find command.",
        L"Copy the selection to the clipboard."})
    AddListEntry(doc, lsNumbers, entry);

  doc.AddNL(L"A picture", tsSubheading, psHeading);
  // release() gives up the unique_ptr's hold, so the bitmap is not freed when this statement ends
  // and the document receives a live pointer.
  doc.AddPictureEx("sky", SamplePicture().release(), psCentered, lmvaBaseline);

  doc.AddNL(L"A hyperlink and a tab", tsSubheading, psHeading);
  doc.AddNL(L"Visit ", tsBody, psBody);
  // With -1 the link stays on the line begun by "Visit "; the tab and "Value" below join "Name" in
  // the same way.
  doc.AddNLTag(L"the project page", tsLink, -1, L"https://example.com/lectara");
  doc.AddNL(L"Name", tsBody, psBody);
  doc.AddTab(tsBody, -1);
  doc.AddNL(L"Value", tsBody, -1);

  doc.AddNL(L"A table", tsSubheading, psHeading);
  AddSampleTable(doc);

  doc.AddNL(L"Text in other scripts", tsSubheading, psHeading);
  doc.AddNL(L"Ελληνικά: Καλημέρα κόσμε.", tsBody, psBody);
  doc.AddNL(L"Русский: Съешь же ещё этих мягких французских булок.", tsBody, psBody);
  doc.AddNL(L"ქართული: ზღვა და მთა.", tsBody, psBody);
  doc.AddBreakEx(1, lmbsLine, TColor(0x808080));

  doc.AddNL(L"More text to scroll", tsSubheading, psHeading);
  for (int round = 0; round < 4; ++round)
    for (const wchar_t* text : Paragraphs) doc.AddNL(text, tsBody, psBody);
  doc.AddNL(L"End of the sample.", tsEmphasis, psCentered);
}

// Sets up an empty root document, lets build fill it and saves it to memory. The callback lets the
// sample, the long table and the RTF conversion in make-sample share the same save settings.
std::string DocumentLMFBytes(const std::function<void(TLMStyle&, TCustomLMData&)>& build) {
  // Declared before doc, which keeps a pointer to it: locals are destroyed in reverse order, so
  // the style sheet outlives the document.
  TLMStyle style(nullptr);
  // The RTF conversion casts the reference it gets back to TLMRootLMData, so the document has to
  // be of that type.
  TLMRootLMData doc;
  doc.Settings().Style = &style;
  // This is a copy; the two flags take effect only once it is passed back through SetLMFOptions.
  TLMFOptions options = doc.GetLMFOptions();
  options.Include(lmfoSaveTextStyles);
  options.Include(lmfoSaveParaStyles);
  doc.SetLMFOptions(options);
  build(style, doc);
  TMemoryStream stream;
  if (!doc.SaveLMFToStream(stream, false, clNone, nullptr, nullptr, true)) return {};
  // The size is passed explicitly because the data is binary and may contain zero bytes. The
  // string copies it before the stream goes away.
  return std::string(static_cast<const char*>(stream.Memory()),
                     static_cast<size_t>(stream.GetSize()));
}

std::string SampleLMFBytes() { return DocumentLMFBytes(BuildSampleDocument); }

void BuildLongTableDocument(TLMStyle& style, TCustomLMData& doc) {
  AddStyles(style);
  doc.AddNL(L"Long table", tsHeading, psHeading);
  // One heading row plus 150 body rows, numbered 1 to 150.
  constexpr int32_t Rows = 151;
  auto* table = new TLMTableItemInfo(Rows, 3, &doc);
  table->SetHeadingRowCount(1);
  table->SetCellBorderWidth(1);
  table->SetCellBorderStyle(lmtbColor);
  table->SetCellBorderColor(TColor(0x808080));
  const wchar_t* heads[] = {L"HeadA", L"HeadB", L"Page"};
  for (int32_t c = 0; c < 3; ++c) {
    TLMTableCellData* cell = table->GetCells(0, c);
    cell->Clear();
    cell->AddNL(heads[c], tsEmphasis, psBody);
    cell->SetColor(TColor(0xF0E0D0));
  }
  // The page a heading row is printed on.
  TLMTableCellData* page = table->GetCells(0, 2);
  // Style -1 keeps the space on the line of "Page", and SetSameAsPrev does the same for the number
  // item, giving a heading such as "Page 3".
  page->AddNL(L" ", tsEmphasis, -1);
  auto* number = new TLMPageNumberItemInfo(page);
  page->AddItem(L"", number);
  number->SetSameAsPrev(true);
  const wchar_t letters[] = L"ABC";
  for (int32_t r = 1; r < Rows; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      TLMTableCellData* cell = table->GetCells(r, c);
      cell->Clear();
      wchar_t token[16];
      // Row 60, column 1 gives "T0060B". A token is six characters, well within the 16 of the
      // buffer.
      std::swprintf(token, 16, L"T%04d%lc", r, letters[c]);
      cell->AddNL(token, tsBody, psBody);
    }
  // A cell longer than a page.
  TLMTableCellData* tall = table->GetCells(LongTableTallRow, 1);
  // The cell keeps its own token as the first line, so it ends up with 131 paragraphs: "T0060B",
  // then "Tall001" to "Tall130".
  for (int32_t k = 1; k <= LongTableTallLines; ++k) {
    wchar_t line[16];
    std::swprintf(line, 16, L"Tall%03d", k);
    tall->AddNL(line, tsBody, psBody);
  }
  doc.AddItem(L"", table);
  doc.AddNL(L"End of the long table.", tsEmphasis, psBody);
}

std::string LongTableLMFBytes() { return DocumentLMFBytes(BuildLongTableDocument); }

}  // namespace lectara::tools
