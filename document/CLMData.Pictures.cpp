// Pictures of items saved as files beside an HTML or DocX export, and the file names they get.
#include "document/CLMData.h"

#include "document/LMGrHandler.h"
#include "platform/SysUtils.Paths.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Turns a picture into a file beside an export and returns the location to be written into the
// exported document. The absolute root data gets the first chance through SaveImage2, and
// SavePicture runs only if doDefault is still true afterwards. SavePicture picks the extension,
// gets a numbered name from GetNextFileName, and writes the picture as it is or redrawn on a
// bitmap. imgSaveNo passes by reference through the whole chain, so one export should keep using
// the same counter.
std::wstring TCustomLMData::DoSavePicture(TLMSaveFormat DocumentSaveFormat, TCustomLMData* LMData,
                                          int32_t ItemNo, const std::wstring& imgSavePrefix,
                                          const std::wstring& Path, int32_t& imgSaveNo,
                                          bool OverrideFiles, TColor CurrentFileColor,
                                          TGraphic& gr) {
  std::wstring location;
  bool doDefault = true;
  GetAbsoluteRootData()->SaveImage2(LMData, ItemNo, &gr, DocumentSaveFormat, Path, imgSavePrefix,
                                    imgSaveNo, location, doDefault);
  if (doDefault)
    location = SavePicture(DocumentSaveFormat, imgSavePrefix, Path, imgSaveNo, OverrideFiles,
                           CurrentFileColor, gr);
  return location;
}

std::wstring TCustomLMData::SavePicture(TLMSaveFormat DocumentSaveFormat,
                                        const std::wstring& imgSavePrefix, const std::wstring& Path,
                                        int32_t& imgSaveNo, bool OverrideFiles,
                                        TColor CurrentFileColor, TGraphic& gr) {
  TLMGraphicHandler* handler = GlobalGraphicHandler;
  const bool html = DocumentSaveFormat == lmsfHTML;
  // A picture that HTML shows as it is keeps its own format; anything else becomes a JPEG
  // for HTML (a bitmap when no JPEG class is known) and a bitmap for the other formats.
  const bool asItself = html && handler && handler->IsHTMLGraphic(gr);
  const bool asJpeg = html && !asItself && handler && handler->IsJpegClassAssigned();
  std::wstring ext = L".bmp";
  if (asItself)
    ext = L"." + handler->GetGraphicExt(gr);
  else if (asJpeg)
    ext = L".jpg";

  const std::wstring fileName = GetNextFileName(imgSavePrefix, Path, ext, imgSaveNo, OverrideFiles);
  std::wstring location = ExtractFilePath(imgSavePrefix);
  if (!location.empty() && location.back() != L'\\') location += L'\\';
  location += ExtractFileName(fileName);

  if (asItself) {
    gr.SaveToFile(fileName);
    return location;
  }
  TBitmap bitmap(gr.GetWidth(), gr.GetHeight(), TPixelFormat::pf32bit);
  // Transparent parts of the picture will show this colour, so clNone has to become a real one,
  // here white.
  const TColor color = CurrentFileColor == clNone ? TColor(0xFFFFFF) : CurrentFileColor;
  TCanvas& canvas = bitmap.GetCanvas();
  canvas.GetBrush().SetColor(color);
  canvas.GetPen().SetColor(color);
  const TRect whole = Rect(0, 0, gr.GetWidth(), gr.GetHeight());
  if (TLMStyle* style = GetLMStyle()) {
    style->GetGraphicInterface().FillRect(canvas, whole);
    style->GetGraphicInterface().DrawGraphic(canvas, 0, 0, gr);
  } else {
    canvas.FillRect(whole);
    canvas.Draw(0, 0, gr);
  }
  if (asJpeg) {
    std::unique_ptr<TGraphic> jpeg = handler->CreateGraphicByType(lmgtJPEG);
    jpeg->Assign(&bitmap);
    jpeg->SaveToFile(fileName);
  } else {
    bitmap.SaveToFile(fileName);
  }
  return location;
}

std::wstring TCustomLMData::GetNextFileName(const std::wstring& ImagesPrefix,
                                            const std::wstring& Path, const std::wstring& Ext,
                                            int32_t& imgSaveNo, bool OverrideFiles) {
  // A colon means the prefix already names a drive, and Path must not be put before it.
  const std::wstring stem =
      ImagesPrefix.find(L':') != std::wstring::npos ? ImagesPrefix : Path + ImagesPrefix;
  for (;;) {
    // The counter moves before the test, so on return it holds the number just used. Entering with
    // 4 tries 5 first; if that file exists and may not be overridden, or is read-only, 6 is tried
    // next.
    ++imgSaveNo;
    std::wstring name = stem + std::to_wstring(imgSaveNo) + Ext;
    if (!FileExists(name)) return name;
    if (OverrideFiles && !FileIsReadOnly(name)) return name;
  }
}

}  // namespace lectara
