// The table of places on paper: the same content printed in the main text, in a table cell
// upright and turned, in a footnote and an endnote, in a text box and a sidenote, in a header
// and a footer, each place alone on its page. A row is a thing printed, answered by the size of
// the pixels of its colour on the page (as the content runs: a turned cell's answer is turned
// back), so that every place answers what the main text answers. Printed text is smoothed, so
// the text rows read what the page's metafile writes in each text colour instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SubDocMatrix.h"
#include "document/LMFieldItems.h"
#include "document/LMSeqItem.h"
#include "platform/StdCtrls.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "printing/PrintJobTestHelpers.h"

namespace lectara::matrixtest {
namespace {

// Text styles and paragraph styles of the printed content, each printing in a colour of its own.
constexpr int32_t PlainStyle = 0, LinkStyle = 1, BackedStyle = 2, HiddenStyle = 3, NumberStyle = 4,
                  CountStyle = 5, RefStyle = 6, SeqStyle = 7, NoteStyle = 8, FramedPara = 1;
constexpr TColor PaperText = 0x602020, PaperLink = 0xC00000, TextBack = 0x40E0E0,
                 HiddenColour = 0xE040E0, NumberColour = 0x2080E0, CountColour = 0x8020A0,
                 RefColour = 0x00A060, SeqColour = 0x6060E0, ParaBack = 0xE0C0A0,
                 BorderColour = 0x2040C0, PaperPicture = 0x808000, MetafileColour = 0x30C030,
                 ControlColour = 0xA0A020, MarkerColour = 0x0040A0, BoxColour = 0xC0E0A0,
                 NoteColour = 0x4080A0;

// The page is played back at a third of the printer's pixels.
constexpr int32_t Shrink = 3;

struct TPaperPlaces : jobtest::TJobFixture {
  TPaperPlaces() {
    TFontInfos& fonts = Style->GetTextStyles();
    while (fonts.Count() <= NoteStyle) fonts.Add();
    const TColor colours[] = {PaperText,   PaperLink, PaperText, HiddenColour, NumberColour,
                              CountColour, RefColour, SeqColour, NoteColour};
    for (int32_t i = 0; i <= NoteStyle; ++i) {
      fonts.Items(i)->SetColor(colours[i]);
      fonts.Items(i)->SetUnicode(false);
    }
    fonts.Items(LinkStyle)->SetJump(true);
    fonts.Items(BackedStyle)->SetBackColor(TextBack);
    fonts.Items(HiddenStyle)->SetOptions(TLMTextOptions{lmteoHidden});
    TParaInfos& paras = Style->GetParaStyles();
    while (paras.Count() <= FramedPara) paras.Add();
    paras.Items(FramedPara)->GetBackground().SetColor(ParaBack);
    paras.Items(FramedPara)->GetBorder().SetStyle(lmbSingle);
    paras.Items(FramedPara)->GetBorder().SetColor(BorderColour);
    paras.Items(FramedPara)->GetBorder().SetWidth(2);
    Style->SetFontQuality(TFontQuality::fqNonAntialiased);
    jobtest::AddDecimalList(*Style, *fonts.Items(PlainStyle), MarkerColour);
  }

  // The content: "alpha " and "beta" on a text background, a link, hidden text, a 12 x 10
  // picture, a 16 x 8 metafile, a control, a note mark (in a note: the note's reference) and a
  // numbered sequence; then a paragraph of the page number and the page count, a framed
  // paragraph, a list item and a text box anchored there.
  void AddContent(TCustomLMData& D, bool InNote) {
    D.AddNL(L"alpha ", PlainStyle, 0);
    D.AddNL(L"beta", BackedStyle, -1);
    D.AddNL(L" Link", LinkStyle, -1);
    D.AddNL(L" secret", HiddenStyle, -1);
    auto* bmp = new TBitmap();
    bmp->SetSize(12, 10);
    bmp->GetCanvas().GetBrush().SetColor(PaperPicture);
    bmp->GetCanvas().FillRect(TRect{0, 0, 12, 10});
    D.AddPictureExTag("picture", bmp, -1, lmvaBaseline, L"");
    auto* mf = new TMetafile();
    mf->SetSize(16, 8);
    {
      TMetafileCanvas canvas(*mf, nullptr);
      canvas.GetBrush().SetColor(MetafileColour);
      canvas.FillRect(TRect{0, 0, 16, 8});
    }
    D.AddPictureExTag("metafile", mf, -1, lmvaBaseline, L"");
    auto* button = new TButton(nullptr);
    button->SetBounds(0, 0, 30, 10);
    D.AddControlEx("", button, -1, lmvaBaseline);
    const auto join = [&](TCustomLMItemInfo* Item) {
      D.AddItem(L"", Item);
      Item->SetSameAsPrev(true);
    };
    if (InNote) {
      join(new TLMNoteReferenceItemInfo(&D, RefStyle));
    } else {
      auto* note = new TLMFootnoteItemInfo(&D, RefStyle, 1, false);
      note->GetDocument()->AddNL(L"the note", NoteStyle, 0);
      join(note);
    }
    join(new TLMSeqItemInfo(&D, L"Fig", lmseqDecimal, SeqStyle, 1, false));
    D.AddNL(L"page ", PlainStyle, 0);
    join(new TLMPageNumberItemInfo(&D, lmpntDecimal, NumberStyle));
    D.AddNL(L" of ", PlainStyle, -1);
    join(new TLMPageCountItemInfo(&D, CountStyle));
    D.AddNL(L"framed", PlainStyle, FramedPara);
    const int32_t listed = D.GetItemCount();
    D.AddNL(L"listed", PlainStyle, 0);
    D.SetListMarkerInfo(listed, 0, 0, 1, 0, false);
    auto* box = new TLMTextBoxItemInfo(&D);
    box->GetDocument()->AddNL(L"box", PlainStyle, 0);
    box->GetBoxProperties().GetBackground().SetColor(BoxColour);
    join(box);
  }

  // The place alone on its page, printed with the text backgrounds of Kind.
  void Print(const TPlace& P, TLMTextBackgroundKind Kind) {
    Comp.reset();
    Doc().Clear();
    HeaderDocs.clear();
    Comp = std::make_unique<TLMPrint>();
    Comp->AssignSource(&Source);
    Comp->SetColorMode(lmcmColor);
    // A control prints the image its handler gives.
    Comp->OnPrintComponent = [](TCustomLMPrint*, TControl*, std::unique_ptr<TBitmap>& Image) {
      Image = std::make_unique<TBitmap>(30, 10, TPixelFormat::pf24bit);
      Image->GetCanvas().GetBrush().SetColor(ControlColour);
      Image->GetCanvas().FillRect(TRect{0, 0, 30, 10});
    };
    Style->SetTextBackgroundKind(Kind);
    const std::string& name = P.Name;
    if (name == "main") {
      AddContent(Doc(), false);
    } else {
      Doc().AddNL(L"Body", PlainStyle, 0);
      if (name == "cell" || name.rfind("turned", 0) == 0) {
        auto* table = new TLMTableItemInfo(1, 1, &Doc());
        TLMTableCellData* cell = table->GetCells(0, 0);
        cell->Clear();
        AddContent(*cell, false);
        if (name != "cell") {
          cell->SetRotation(name == "turned 90"    ? lmrot90
                            : name == "turned 180" ? lmrot180
                                                   : lmrot270);
          cell->SetBestHeight(320);
        }
        Doc().AddItem(L"", table);
      } else if (name == "header" || name == "footer") {
        TCustomLMData* hf = HeaderDoc({});
        AddContent(*hf, false);
        if (name == "header")
          Comp->SetHeader(hf, lmhftNormal);
        else
          Comp->SetFooter(hf, lmhftNormal);
      } else {
        TCustomLMNoteItemInfo* note = nullptr;
        if (name == "footnote") note = new TLMFootnoteItemInfo(&Doc());
        if (name == "endnote") note = new TLMEndnoteItemInfo(&Doc());
        if (name == "text box" || name == "sidenote") {
          auto* box =
              name == "text box" ? new TLMTextBoxItemInfo(&Doc()) : new TLMSidenoteItemInfo(&Doc());
          box->GetBoxProperties().GetBackground().SetColor(clNone);
          box->GetBoxProperties().WidthType = lmbwtRelMainTextArea;
          box->GetBoxProperties().Width = 100000;
          note = box;
        }
        AddContent(*note->GetDocument(), true);
        Doc().AddItem(L"", note);
        note->SetSameAsPrev(true);
      }
    }
    const size_t first = Device->Pages.size();
    Comp->FormatPages();
    Comp->Print(L"places", 1, false);
    Pixels.assign(static_cast<size_t>(W) * H, 0xFFFFFF);
    Texts.clear();
    for (size_t i = first; i < Device->Pages.size(); ++i) {
      Play(Page(i));
      ReadTexts(Page(i));
    }
  }

  // The texts a page's metafile writes, by the colour each is written in.
  void ReadTexts(HENHMETAFILE Emf) {
    uint32_t colour = 0;
    for (const jobtest::TRec& r : jobtest::RecordsOf(Emf)) {
      if (r.Type == EMR_SETTEXTCOLOR) colour = r.Colour;
      if (r.Type != EMR_EXTTEXTOUTW) continue;
      std::string& out = Texts[colour];
      for (const wchar_t c : r.Text) out += c < 128 ? static_cast<char>(c) : '?';
    }
  }
  // What was written in a colour, or "none".
  std::string TextIn(TColor C) const {
    const auto it = Texts.find(static_cast<uint32_t>(C) & 0xFFFFFF);
    return it == Texts.end() ? "none" : it->second;
  }

  // A page's metafile played over the picture, a printer pixel to a third of a pixel.
  void Play(HENHMETAFILE Emf) {
    ENHMETAHEADER h{};
    ::GetEnhMetaFileHeader(Emf, sizeof h, &h);
    const auto px = [&](LONG F, LONG Dev, LONG Mm) {
      return static_cast<LONG>(static_cast<int64_t>(F) * Dev / (int64_t{Mm} * 100) / Shrink);
    };
    const RECT r{px(h.rclFrame.left, h.szlDevice.cx, h.szlMillimeters.cx),
                 px(h.rclFrame.top, h.szlDevice.cy, h.szlMillimeters.cy),
                 px(h.rclFrame.right, h.szlDevice.cx, h.szlMillimeters.cx),
                 px(h.rclFrame.bottom, h.szlDevice.cy, h.szlMillimeters.cy)};
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = ::CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bmp =
        ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    std::copy(Pixels.begin(), Pixels.end(), bits);
    ::PlayEnhMetaFile(dc, Emf, &r);
    ::GdiFlush();
    for (size_t i = 0; i < Pixels.size(); ++i) Pixels[i] = bits[i] & 0xFFFFFF;
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
  }

  // The size of the pixels of a colour, "WxH" as the content runs (Upright: as the page runs),
  // or "none".
  std::string Size(const TPlace& P, TColor C, bool Upright = false) {
    const uint32_t rgb = Pixel(C);
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        if (Pixels[static_cast<size_t>(y) * W + x] == rgb) {
          l = std::min(l, x);
          t = std::min(t, y);
          r = std::max(r, x + 1);
          b = std::max(b, y + 1);
        }
    if (l == INT32_MAX) return "none";
    const bool turned = !Upright && (P.Name == "turned 90" || P.Name == "turned 270");
    return std::to_string(turned ? b - t : r - l) + "x" + std::to_string(turned ? r - l : b - t);
  }
  // The height of the pixels of a colour as the content runs (a paragraph's width is its
  // place's).
  std::string Height(const TPlace& P, TColor C) {
    const std::string s = Size(P, C);
    const size_t x = s.find('x');
    return x == std::string::npos ? s : "h " + s.substr(x + 1);
  }

  // The place's page printed with the text backgrounds of Kind, printed again only when the
  // place or the kind changed.
  void PrintOnce(const TPlace& P, TLMTextBackgroundKind Kind) {
    if (P.Name == Printed && Kind == PrintedKind) return;
    Print(P, Kind);
    Printed = P.Name;
    PrintedKind = Kind;
  }

  std::unique_ptr<TLMPrint> Comp;
  const int32_t W = jobtest::PaperWidth / Shrink, H = jobtest::PaperHeight / Shrink;
  std::vector<uint32_t> Pixels;
  std::map<uint32_t, std::string> Texts;
  std::string Printed;
  TLMTextBackgroundKind PrintedKind = lmtbkItems;
};

TEST(SubDocMatrix, ThingsPrintedInEveryPlaceAsInTheMainText) {
  const auto started = std::chrono::steady_clock::now();
  TPaperPlaces t;
  std::vector<TPlace> places;
  for (const char* name : {"main", "cell", "turned 90", "turned 180", "turned 270", "footnote",
                           "endnote", "text box", "sidenote", "header", "footer"})
    places.push_back({name, nullptr, 0, 0});
  using TPaperRow = TRow<TPaperPlaces>;
  const auto colour = [](TLMTextBackgroundKind Kind, TColor C) {
    return [Kind, C](TPaperPlaces& p, const TPlace& P) {
      p.PrintOnce(P, Kind);
      return p.Size(P, C);
    };
  };
  const auto height = [](TColor C) {
    return [C](TPaperPlaces& p, const TPlace& P) {
      p.PrintOnce(P, lmtbkItems);
      return p.Height(P, C);
    };
  };
  const auto text = [](TColor C) {
    return [C](TPaperPlaces& p, const TPlace& P) {
      p.PrintOnce(P, lmtbkItems);
      return p.TextIn(C);
    };
  };
  const std::vector<TPaperRow> rows = {
      {"text background (items)", colour(lmtbkItems, TextBack), true},
      {"paragraph background", height(ParaBack), true},
      {"paragraph border", height(BorderColour), true},
      {"picture", colour(lmtbkItems, PaperPicture), true},
      {"metafile", colour(lmtbkItems, MetafileColour), true},
      {"control (OnPrintComponent)", colour(lmtbkItems, ControlColour), true},
      // A box is placed on the page upright, whatever turns the text of its anchor (the
      // box's rectangle is the page's); a box in a note's document is not placed: only boxes
      // whose document is a formatted one are (a note's is not).
      {"box anchored there",
       [](TPaperPlaces& p, const TPlace& P) {
         p.PrintOnce(P, lmtbkItems);
         return p.Size(P, BoxColour, true);
       },
       true,
       {{"footnote", "none"}, {"endnote", "none"}, {"text box", "none"}, {"sidenote", "none"}}},
      {"text background (simple)", colour(lmtbkSimple, TextBack), true},
      {"text in the link colour", text(PaperLink)},
      {"hidden text", text(HiddenColour)},
      {"sequence number", text(SeqColour)},
      {"page number", text(NumberColour)},
      {"page count", text(CountColour)},
      {"list marker", text(MarkerColour)},
      // Endnotes are numbered in small roman numerals and sidenotes in small letters; a text box
      // has no number, and a reference inside one shows "?".
      {"note mark or reference",
       text(RefColour),
       false,
       {{"endnote", "i"}, {"text box", "?"}, {"sidenote", "a"}}},
      // The content's own footnote, which a note's content does not hold; a header's or
      // footer's footnotes are not placed on the page. A cell whose text runs vertically
      // gives its page its footnotes as an upright cell does.
      {"footnote text",
       text(NoteColour),
       false,
       {{"footnote", "none"},
        {"endnote", "none"},
        {"text box", "none"},
        {"sidenote", "none"},
        {"header", "none"},
        {"footer", "none"}}},
      {"text background (lines)", colour(lmtbkLines, TextBack), true},
  };
  const TGrid grid = RunRows<TPaperPlaces>(t, places, rows, [](const TPlace&) {});
  EXPECT_TRUE(grid.AllOk()) << grid.Text();
  std::printf("%s", grid.Text().c_str());
  std::printf("paper table: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));
}

}  // namespace
}  // namespace lectara::matrixtest
