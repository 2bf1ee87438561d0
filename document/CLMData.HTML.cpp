// The document's side of HTML writing: the entry points the writers' layer installs, the
// file variants and the questions both HTML writers ask of a document.
#include "document/CLMData.HTMLWriter.h"
#include "platform/Classes.h"
#include "platform/SysUtils.Paths.h"
#include "styles/LMStyle.h"

namespace lectara {

// Passes a document's HTML saving on to two installable functions and answers questions that arise
// while writing. Both pointers start as null, and until one is set the matching stream method
// returns false. The file methods create the file, derive the folder from its name and call the
// stream methods, turning exceptions into false. The last two methods decide whether a text style
// can be expressed in HTML and save a background picture, returning its location.
TLMSaveHTMLToStreamFunc LMSaveHTMLToStream = nullptr;
TLMSaveHTMLToStreamExFunc LMSaveHTMLToStreamEx = nullptr;

bool TCustomLMData::SaveHTMLToStreamEx(TStream& Stream, const std::wstring& Path,
                                       const std::wstring& Title, const std::wstring& ImagesPrefix,
                                       const std::wstring& ExtraStyles,
                                       const std::wstring& ExternalCSS,
                                       const std::wstring& CPPrefix, TLMSaveOptions Options,
                                       TColor Color, TColor& CurrentFileColor, int32_t& imgSaveNo,
                                       int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                                       int32_t BottomMargin, TLMBackgroundData* Background,
                                       TLMList* Bullets, TLMHTMLListCSSList* ListBullets) {
  // Each pointer is tested on its own, so installing the plain writer does not enable this one,
  // nor the other way round.
  if (!LMSaveHTMLToStreamEx) return false;
  return LMSaveHTMLToStreamEx(*this, Stream, Path, Title, ImagesPrefix, ExtraStyles, ExternalCSS,
                              CPPrefix, Options, Color, CurrentFileColor, imgSaveNo, LeftMargin,
                              TopMargin, RightMargin, BottomMargin, Background, Bullets,
                              ListBullets);
}

bool TCustomLMData::SaveHTMLToStream(TStream& Stream, const std::wstring& Path,
                                     const std::wstring& Title, const std::wstring& ImagesPrefix,
                                     TLMSaveOptions Options, TColor Color, int32_t& imgSaveNo,
                                     int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                                     int32_t BottomMargin, TLMBackgroundData* Background,
                                     TLMList* Bullets) {
  if (!LMSaveHTMLToStream) return false;
  return LMSaveHTMLToStream(*this, Stream, Path, Title, ImagesPrefix, Options, Color, imgSaveNo,
                            LeftMargin, TopMargin, RightMargin, BottomMargin, Background, Bullets);
}

bool TCustomLMData::SaveHTML(const std::wstring& FileName, const std::wstring& Title,
                             const std::wstring& ImagesPrefix, TLMSaveOptions Options, TColor Color,
                             int32_t& imgSaveNo, int32_t LeftMargin, int32_t TopMargin,
                             int32_t RightMargin, int32_t BottomMargin,
                             TLMBackgroundData* Background) {
  // Any exception, from creating the file or from writing it, becomes a plain false, so the caller
  // can't tell the causes apart. imgSaveNo is a reference and may already have advanced by then.
  try {
    TFileStream file(FileName, fmCreate);
    // Path is the folder part of the file name, so "C:\out\page.html" yields "C:\out\". The final
    // nullptr means that no bullet list is shared with the writer.
    return SaveHTMLToStream(file, ExtractFilePath(FileName), Title, ImagesPrefix, Options, Color,
                            imgSaveNo, LeftMargin, TopMargin, RightMargin, BottomMargin, Background,
                            nullptr);
  } catch (...) {
    return false;
  }
}

bool TCustomLMData::SaveHTMLEx(const std::wstring& FileName, const std::wstring& Title,
                               const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                               const std::wstring& ExternalCSS, const std::wstring& CPPrefix,
                               TLMSaveOptions Options, TColor Color, TColor& CurrentFileColor,
                               int32_t& imgSaveNo, int32_t LeftMargin, int32_t TopMargin,
                               int32_t RightMargin, int32_t BottomMargin,
                               TLMBackgroundData* Background) {
  try {
    // The stream lives only inside the try block, so it is destroyed on return as well as when an
    // exception leaves the block.
    TFileStream file(FileName, fmCreate);
    // The two null pointers at the end stand for Bullets and ListBullets. CurrentFileColor and
    // imgSaveNo are passed by reference, so changes made by the writer reach the caller.
    return SaveHTMLToStreamEx(file, ExtractFilePath(FileName), Title, ImagesPrefix, ExtraStyles,
                              ExternalCSS, CPPrefix, Options, Color, CurrentFileColor, imgSaveNo,
                              LeftMargin, TopMargin, RightMargin, BottomMargin, Background, nullptr,
                              nullptr);
  } catch (...) {
    return false;
  }
}

bool TCustomLMData::CanSaveStyleToHTML(int32_t StyleNo) {
  TLMStyle* style = GetLMStyle();
  // Without a style collection there are no options that could rule HTML out.
  if (!style) return true;
  TLMTextOptions options = style->GetTextStyles().Items(StyleNo)->GetOptions();
  // These two options don't count against a style, so they are removed from the local set before
  // the test. A style with only lmteoHidden gives true; one that has a further option as well
  // gives false.
  options.Exclude(lmteoHidden);
  options.Exclude(lmteoHTMLCode);
  return options.Empty();
}

std::wstring TCustomLMData::SaveBackgroundToHTML(TGraphic& Bitmap, TColor Color,
                                                 const std::wstring& Path,
                                                 const std::wstring& ImagesPrefix,
                                                 int32_t& imgSaveNo, TLMSaveOptions Options) {
  std::wstring location;
  bool doDefault = true;
  // HTMLSaveImage gets the first chance to store the picture and fill location; the default saving
  // follows only if doDefault is still true. The -1 is passed in place of an item number, as a
  // background belongs to no item.
  HTMLSaveImage(this, -1, Path, Color, location, doDefault);
  if (doDefault)
    location = DoSavePicture(lmsfHTML, this, -1, ImagesPrefix, Path, imgSaveNo,
                             Options.Contains(lmsoOverrideImages), Color, Bitmap);
  // Runs for both sources of location, since HTML addresses use forward slashes: "images\bg.png"
  // becomes "images/bg.png".
  for (wchar_t& c : location)
    if (c == L'\\') c = L'/';
  return location;
}

}  // namespace lectara
