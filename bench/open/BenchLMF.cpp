/*
 * Turns generated content into an engine document in two steps that are tied together by style
 * numbers. The style sheet is rebuilt first, its text, paragraph and list styles added in a fixed
 * order; the paragraphs are then appended run by run and name those styles by index. A change to
 * the order in which styles are added must therefore be matched where they are picked. Pictures
 * are copied into new bitmaps and handed over to the document.
 */
#include "bench/open/BenchLMF.h"

#include <cstring>
#include <memory>

#include "document/LMItem.Rect.h"
#include "styles/LMStyle.ListStyles.h"
#include "platform/Graphics.h"

namespace lectara::bench {

namespace {

void SetUpStyles(TLMStyle& style) {
  TFontInfos& texts = style.GetTextStyles();
  texts.Clear();
  // Styles are added in enum order after clearing, so that a run's Style value can serve directly
  // as the index of its text style.
  for (int s = 0; s < btsCount; ++s) {
    const BenchTextStyleInfo& info = TextStyleInfo(static_cast<BenchTextStyle>(s));
    TFontInfo* f = texts.Add();
    f->SetFontName(info.FontName);
    f->SetSize(info.Size);
    f->SetColor(static_cast<TColor>(info.Color));
    TFontStyles fs;
    if (info.Bold) fs.Include(TFontStyle::fsBold);
    if (info.Italic) fs.Include(TFontStyle::fsItalic);
    if (info.Underline) fs.Include(TFontStyle::fsUnderline);
    f->SetStyle(fs);
    f->SetJump(s == btsLink);
    f->SetUnicode(true);
  }
  TParaInfos& paras = style.GetParaStyles();
  paras.Clear();
  for (int k = 0; k < BenchParaStyleCount; ++k) {
    TParaInfo* p = paras.Add();
    switch (k) {
      case bpkHeading1: p->SetSpaceBefore(12), p->SetSpaceAfter(6); break;
      case bpkHeading2: p->SetSpaceBefore(6), p->SetSpaceAfter(3); break;
      case bpkJustified: p->SetAlignment(lmaJustify); break;
      case bpkCentred: p->SetAlignment(lmaCenter); break;
      case bpkIndented: p->SetLeftIndent(36), p->SetFirstIndent(18); break;
      default: break;
    }
  }
  // List 0 bullets, list 1 numbers, indented as the RTF's lists (36 pt text, 18 pt hanging).
  TLMListInfos& lists = style.GetListStyles();
  lists.Clear();
  // The order of this list fixes the list numbers: BuildDocument picks 0 for bullets and 1 for
  // decimal markers.
  for (const TLMListType type : {lmlstUnicodeBullet, lmlstDecimal}) {
    TLMListLevel* level = lists.Add()->GetLevels().Add();
    level->SetListType(type);
    if (type == lmlstUnicodeBullet)
      level->SetFormatStringW(L"\u2022");
    else
      level->SetFormatString(L"%0:s.");
    level->SetStartFrom(1);
    level->SetMarkerIndent(18);
    level->SetLeftIndent(36);
  }
}

std::unique_ptr<TBitmap> MakeBitmap(const BenchPicture& pic) {
  auto bmp = std::make_unique<TBitmap>(pic.Width, pic.Height, TPixelFormat::pf24bit);
  // Copied row by row because the rows of a 24-bit bitmap are padded to a multiple of 4 bytes
  // while Bgr is packed: a width of 5 takes 15 bytes here but 16 in the bitmap.
  for (int32_t y = 0; y < pic.Height; ++y)
    std::memcpy(bmp->GetScanLine(y), &pic.Bgr[static_cast<size_t>(y) * static_cast<size_t>(pic.Width) * 3],
                static_cast<size_t>(pic.Width) * 3);
  return bmp;
}

}  // namespace

void BuildDocument(const BenchContent& Content, TCustomLMData& Data, TLMStyle& Style) {
  SetUpStyles(Style);
  for (const BenchParagraph& para : Content.Paragraphs) {
    const int32_t paraNo =
        para.Kind == bpkBullet || para.Kind == bpkNumbered ? bpkBody : para.Kind;
    // Taken before the runs are added, so that it names the paragraph's first item when the list
    // marker is set afterwards.
    const int32_t firstItemNo = Data.GetItemCount();
    bool first = true;
    for (const BenchRun& run : para.Runs) {
      // Only the first run carries the paragraph style; the -1 of later runs, and of the picture,
      // continues the same paragraph.
      Data.AddNLTag(run.Text, run.Style, first ? paraNo : -1, run.Url);
      first = false;
    }
    if (para.Kind == bpkBullet || para.Kind == bpkNumbered)
      Data.SetListMarkerInfo(firstItemNo, para.Kind == bpkBullet ? 0 : 1, 0, 1, paraNo, false);
    if (para.Picture >= 0)
      Data.AddPictureEx("", MakeBitmap(Content.Pictures[static_cast<size_t>(para.Picture)]).release(),
                        -1, lmvaBaseline);
  }
}

}  // namespace lectara::bench
