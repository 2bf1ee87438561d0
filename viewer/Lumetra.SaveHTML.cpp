// HTML saving through the viewer: the viewer's margins, colour and background go to the
// writer, and the state of the save (picture file prefix, options, colour, running picture
// number) stays in the viewer for SavePicture.
#include "viewer/Lumetra.h"

#include "platform/Classes.h"
#include "platform/SysUtils.Paths.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// Runs Save on a file created anew; False on any failure.
template <class F>
bool SaveToNewFile(const std::wstring& FileName, F Save) {
  // The try covers opening the file as well as writing it, so a name that cannot be created gives
  // the same False as a failed write, and no exception reaches the caller.
  try {
    TFileStream stream(FileName, fmCreate);
    // Save gets the folder part of the name with its closing delimiter: for C:\Out\page.html the
    // path is C:\Out\.
    return Save(stream, ExtractFilePath(FileName));
  } catch (...) {
    return false;
  }
}

}  // namespace

// The four fields are set before the writer runs, because SavePicture takes no prefix, options or
// colour of its own and reads them from the viewer.
bool TCustomLumetra::SaveHTMLToStream(TStream& Stream, const std::wstring& Path,
                                      const std::wstring& Title, const std::wstring& ImagesPrefix,
                                      TLMSaveOptions Options) {
  imgSavePrefix = ImagesPrefix;
  // GetBackgroundColor replaces a clNone viewer colour with the style sheet's colour or clWindow.
  CurrentFileColor = GetBackgroundColor();
  SaveOptions = Options;
  // Numbering starts again with each save; a call of SavePicture goes on from the number held
  // here.
  imgSaveNo = 0;
  return LMData->SaveHTMLToStream(Stream, Path, Title, ImagesPrefix, Options, CurrentFileColor,
                                  imgSaveNo, FLeftMargin, FTopMargin, FRightMargin, FBottomMargin,
                                  Background.get(), nullptr);
}

// The file form only supplies a stream and a folder; the fields for SavePicture are set in the
// stream form it calls.
bool TCustomLumetra::SaveHTML(const std::wstring& FileName, const std::wstring& Title,
                              const std::wstring& ImagesPrefix, TLMSaveOptions Options) {
  return SaveToNewFile(FileName, [&](TStream& stream, const std::wstring& path) {
    return SaveHTMLToStream(stream, path, Title, ImagesPrefix, Options);
  });
}

// Unlike SaveHTMLToStream, this leaves CurrentFileColor alone beforehand: the background goes in
// as a separate argument, so the field holds an earlier save's colour until the writer fills it.
bool TCustomLumetra::SaveHTMLToStreamEx(TStream& Stream, const std::wstring& Path,
                                        const std::wstring& Title, const std::wstring& ImagesPrefix,
                                        const std::wstring& ExtraStyles,
                                        const std::wstring& ExternalCSS,
                                        const std::wstring& CPPrefix, TLMSaveOptions Options) {
  imgSavePrefix = ImagesPrefix;
  SaveOptions = Options;
  imgSaveNo = 0;
  // The writer sets CurrentFileColor to the colour the file is written with.
  return LMData->SaveHTMLToStreamEx(Stream, Path, Title, ImagesPrefix, ExtraStyles, ExternalCSS,
                                    CPPrefix, Options, GetBackgroundColor(), CurrentFileColor,
                                    imgSaveNo, FLeftMargin, FTopMargin, FRightMargin, FBottomMargin,
                                    Background.get(), nullptr, nullptr);
}

bool TCustomLumetra::SaveHTMLEx(const std::wstring& FileName, const std::wstring& Title,
                                const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                                const std::wstring& ExternalCSS, const std::wstring& CPPrefix,
                                TLMSaveOptions Options) {
  return SaveToNewFile(FileName, [&](TStream& stream, const std::wstring& path) {
    return SaveHTMLToStreamEx(stream, path, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix,
                              Options);
  });
}

// Works from what the latest save left in the viewer, so a save has to set the prefix, options,
// colour and number first. The options kept from it decide whether existing images may be
// overwritten.
std::wstring TCustomLumetra::SavePicture(TLMSaveFormat DocumentSaveFormat, const std::wstring& Path,
                                         TGraphic& gr) {
  return LMData->SavePicture(DocumentSaveFormat, imgSavePrefix, Path, imgSaveNo,
                             SaveOptions.Contains(lmsoOverrideImages), CurrentFileColor, gr);
}

}  // namespace lectara
