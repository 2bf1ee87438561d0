// What a viewer, a printer and the writers do with a document once it is loaded, as one path
// that the sweeps and the damaged-file tests share: formatting at two widths, painting,
// scrolling, selecting everything and copying it (the clipboard's formats written to memory,
// so that test programs running side by side never meet on the system clipboard), pagination
// on a stand-in printer with the first pages printed and the last saved as LMF, and the whole
// document saved as LMF, RTF, DocX and HTML (plain and XHTML). A viewer made for one input
// reads LMF or RTF with the plug-in's settings or those an input asks for.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImgList.h"
#include "platform/Printers.h"
#include "printing/PrinterStandIn.h"
#include "printing/PtblLM.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {

using TPathBytes = std::vector<uint8_t>;

// An A4 printer at 600 dpi in the library's place while it lives, recording what it prints.
class TStandInPrinter {
 public:
  TStandInPrinter() {
    FPrinter = std::make_unique<TPrinter>([] {
      TPrinterSystemState s;
      s.Printers.push_back({L"Stand-in", L"drv", L"port"});
      s.DefaultPrinter = L"Stand-in";
      return s;
    });
    auto device =
        std::make_unique<TRecordingPrinterDevice>(jobtest::PageWidth, jobtest::PageHeight);
    FDevice = device.get();
    FPrinter->SetDevice(std::move(device));
    SetPrinter(FPrinter.get());
  }
  ~TStandInPrinter() { SetPrinter(nullptr); }
  TStandInPrinter(const TStandInPrinter&) = delete;
  TStandInPrinter& operator=(const TStandInPrinter&) = delete;

 private:
  std::unique_ptr<TPrinter> FPrinter;
  TRecordingPrinterDevice* FDevice = nullptr;
};

// The image list number 42 that bullets and hotspots name: three 8 x 8 images.
inline TCustomImageList* PathImages() {
  static const std::unique_ptr<TCustomImageList> list = [] {
    auto l = std::make_unique<TCustomImageList>(8, 8);
    l->Tag = 42;
    for (int i = 0; i < 3; ++i) {
      TBitmap image(8, 8, TPixelFormat::pf24bit);
      image.GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x0000FF << (8 * i)));
      image.GetCanvas().FillRect(TRect{0, 0, 8, 8});
      l->Add(image, nullptr);
    }
    return l;
  }();
  return list.get();
}

inline const TLMFOptions PathLMFOptions{lmfoIgnoreUnknownPicFmt,
                                        lmfoIgnoreUnknownCtrls,
                                        lmfoConvLargeImageIdxToZero,
                                        lmfoLoadBack,
                                        lmfoLoadLayout,
                                        lmfoLoadDocProperties,
                                        lmfoSaveTextStyles,
                                        lmfoSaveParaStyles,
                                        lmfoSaveDocProperties,
                                        lmfoSaveLayout,
                                        lmfoSaveBack,
                                        lmfoSavePicturesBody,
                                        lmfoSaveControlsBody};

// How one input is read: the viewers' settings that differ from input to input.
struct TReadSettings {
  bool Binary = false;
  bool ToZero = true;
  bool Templates = false;
  TLMFReaderStyleMode TextMode = lmf_sInsertMerge;
  TLMFReaderStyleMode ParaMode = lmf_sInsertMerge;
  TLMReaderStyleMode RTFMode = lmrsUseClosest;  // text and paragraph styles of RTF
};

struct TPathSteps {
  int Width = 300;       // of the first formatting; the second is twice as wide
  bool Display = true;   // formatted, painted, scrolled, searched, selected and copied
  bool Paginate = true;  // paginated on the stand-in printer, the first pages printed
  bool Write = true;     // saved as RTF, DocX and HTML
  int32_t PrintedPages = 2;
};

// A viewer made for one input, inside a window the caller keeps.
class TPathViewer {
 public:
  TPathViewer(HWND Host, const TReadSettings& S) {
    FViewer = std::make_unique<TLumetra>(nullptr);
    auto* style = new TLMStyle(FViewer.get());
    // Its printer canvas is the stand-in's 600-dpi memory context, never a real printer's.
    style->SetGraphicInterface(std::make_unique<jobtest::TTestPrinterGI>());
    FViewer->SetStyle(style);
    FViewer->SetParentWindow(Host);
    FViewer->SetBounds(0, 0, 300, 200);
    ApplyReadSettings(*FViewer, S);
    FViewer->GetHandle();
  }
  // Reads and writes LMF as the viewers of the path do, with the input's settings (an editor
  // reading the same inputs takes them too).
  static void ApplyReadSettings(TCustomLumetra& Viewer, const TReadSettings& S) {
    TLMFOptions options = PathLMFOptions;
    if (S.Binary) options.Include(lmfoSaveBinary);
    if (S.ToZero) options.Include(lmfoConvUnknownStylesToZero);
    Viewer.SetLMFOptions(options);
    Viewer.SetLMFTextStylesReadMode(S.TextMode);
    Viewer.SetLMFParaStylesReadMode(S.ParaMode);
    Viewer.SetUseStyleTemplates(S.Templates);
    TLMRTFReaderProperties& rtf = Viewer.GetRTFReadProperties();
    rtf.TextStyleMode = rtf.ParaStyleMode = S.RTFMode;
    Viewer.OnLMFImageListNeeded = [](TObject*, const TLMTag& tag, TCustomImageList*& list) {
      list = tag == L"42" ? PathImages() : nullptr;
    };
  }
  TLumetra& V() { return *FViewer; }
  TCustomLMData& Data() { return *FViewer->LMData; }
  TLMStyle& Sheet() { return *FViewer->GetStyle(); }

  bool Load(const TPathBytes& Bytes) {
    TMemoryStream s;
    Fill(s, Bytes);
    return FViewer->LoadLMFFromStream(s);
  }
  bool Insert(const TPathBytes& Bytes, int32_t Index) {
    TMemoryStream s;
    Fill(s, Bytes);
    return FViewer->InsertLMFFromStream(s, Index);
  }
  bool LoadRTF(const TPathBytes& Bytes) {
    TMemoryStream s;
    Fill(s, Bytes);
    return FViewer->LoadRTFFromStream(s);
  }
  bool Save(TPathBytes& Bytes) {
    TMemoryStream s;
    const bool ok = FViewer->SaveLMFToStream(s, false);
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    Bytes.assign(p, p + s.GetSize());
    return ok;
  }
  // Laid out and painted as a viewer shows it, at Width: a control that was never placed saves
  // itself hidden, so both sides of a round trip are shown alike.
  void Show(int Width) {
    FViewer->SetBounds(0, 0, Width, 200);
    FViewer->Format();
    FViewer->ScrollTo(1 << 20);
    Paint();
  }
  void Paint() {
    ::RedrawWindow(FViewer->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

  // What the plug-in and a host do with the document.
  void RunWholePath(const TPathSteps& Steps) {
    TLumetra& v = *FViewer;
    if (Steps.Display) {
      for (const int w : {Steps.Width, Steps.Width * 2}) {
        v.SetBounds(0, 0, w, 200);
        v.Format();
        Paint();
      }
      v.ScrollTo(1 << 20);
      v.SelectAll();
      v.SearchText(L"e", TLMSearchOptions{});
      Paint();
      v.SelectAll();
      // The copy's formats, as the clipboard would get them.
      TMemoryStream lmf, rtf;
      v.SaveLMFToStream(lmf, true);
      v.SaveRTFToStream(rtf, true);
      v.LMData->GetSelTextR(true);
      v.LMData->GetSelTextR(false);
      PumpMessages();
    }
    if (Steps.Paginate) {
      TLMPrint print;
      print.AssignSource(&v);
      const int32_t pages = print.FormatPages();
      if (pages > 0) {
        print.PrintPages(1, std::min(pages, Steps.PrintedPages), L"sweep", 1, false);
        TMemoryStream page;
        print.SavePageAsLMF(page, pages);
      }
      // The stand-in's records go with the input, so that a leak check sees none of them.
      if (auto* device = dynamic_cast<TRecordingPrinterDevice*>(&Printer().GetDevice())) {
        decltype(device->Pages)().swap(device->Pages);
        decltype(device->Calls)().swap(device->Calls);
        decltype(device->Titles)().swap(device->Titles);
        decltype(device->CopiesAtStart)().swap(device->CopiesAtStart);
      }
    }
    if (Steps.Write) {
      TMemoryStream rtf, docx, html, xhtml;
      v.SaveRTFToStream(rtf, false);
      v.SaveDocXToStream(docx, false);
      // HTML pictures are named, not written, or the sweeps would fill a folder; the DocX
      // package above converted every picture it holds.
      v.OnSaveImage2 = [](TObject*, TGraphic*, TLMSaveFormat Format, const std::wstring&,
                          const std::wstring&, int32_t& No, std::wstring& Location,
                          bool& DoDefault) {
        if (Format != lmsfHTML) return;
        Location = L"picture" + std::to_wstring(No++) + L".png";
        DoDefault = false;
      };
      v.SaveHTMLToStream(html, L"", L"T", L"img", {});
      TLMSaveOptions x;
      x.Include(lmsoXHTML);
      x.Include(lmsoUTF8);
      v.SaveHTMLToStreamEx(xhtml, L"", L"T", L"img", L"", L"", L"", x);
      v.OnSaveImage2 = nullptr;
    }
  }

 private:
  static void Fill(TMemoryStream& S, const TPathBytes& Bytes) {
    if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.SetPosition(0);
  }
  std::unique_ptr<TLumetra> FViewer;
};

// The bytes around At, control bytes but line ends as <XX>.
inline std::string ShownBytes(const TPathBytes& B, size_t At) {
  const size_t from = At > 400 ? At - 400 : 0;
  std::string out = from > 0 ? "..." : "";
  for (size_t i = from; i < B.size() && i < At + 400; ++i) {
    const uint8_t c = B[i];
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
    } else if (c != '\r') {
      static const char digits[] = "0123456789ABCDEF";
      out += std::string("<") + digits[c >> 4] + digits[c & 15] + ">";
    }
  }
  return out;
}

// Empty when Second equals First; else where and how they differ.
inline std::string SavesDiffer(const TPathBytes& First, const TPathBytes& Second) {
  if (Second == First) return {};
  size_t at = 0;
  while (at < First.size() && at < Second.size() && First[at] == Second[at]) ++at;
  return "the save read back saves other bytes from byte " + std::to_string(at) + ":\n" +
         ShownBytes(First, at) + "\nagainst\n" + ShownBytes(Second, at);
}

}  // namespace lectara::test
