// The platform's picture holder and its registry of picture file extensions.
#include "platform/Graphics.h"

#include <algorithm>
#include <mutex>

#include "platform/Filer.h"
#include "platform/Graphics.Shared.h"
#include "platform/Imaging.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"

namespace lectara {

using namespace graphics_detail;

namespace {

// Maps picture file extensions to graphic classes and lets a picture own one graphic of such a
// class. The registry is a single list, newest entry first, read and changed under its mutex.
// Loading finds a class from the file extension, the leading bytes or a stored class name, creates
// an object, fills it and only then passes it to SetGraphic, so a failed load leaves the picture
// as it was. SetGraphic hooks the new graphic's change event and reports the replacement.
struct TFileFormat {
  std::wstring Extension;  // lower case, no dot
  std::wstring Description;
  TClass GraphicClass;
};

struct TFileFormats {
  std::mutex Lock;
  std::vector<TFileFormat> List;
};

// The first call makes the list, once even when threads race for it. It is never deleted, so it
// still answers while static objects are being destroyed.
TFileFormats& Formats() {
  static TFileFormats* formats = [] {
    auto* f = new TFileFormats;
    const TClass bitmap = TBitmap::StaticClass(), icon = TIcon::StaticClass(),
                 metafile = TMetafile::StaticClass(), jpeg = TJPEGImage::StaticClass(),
                 png = TPngImage::StaticClass(), gif = TGIFImage::StaticClass(),
                 wic = TWICImage::StaticClass();
    // The preferred extension of a class stands first here. After the reversal it is the last
    // entry of its class, so GraphicExtension gives jpg for JPEG, emf for metafiles and tif for
    // the WIC class.
    f->List = {{L"bmp", L"Bitmaps", bitmap},
               {L"ico", L"Icons", icon},
               {L"emf", L"Enhanced Metafiles", metafile},
               {L"wmf", L"Metafiles", metafile},
               {L"jpg", L"JPEG Image File", jpeg},
               {L"jpeg", L"JPEG Image File", jpeg},
               {L"jpe", L"JPEG Image File", jpeg},
               {L"jfif", L"JPEG Image File", jpeg},
               {L"png", L"Portable Network Graphics", png},
               {L"gif", L"GIF Image", gif},
               {L"tif", L"TIFF Image", wic},
               {L"tiff", L"TIFF Image", wic}};
    // Kept newest first, like later registrations.
    std::reverse(f->List.begin(), f->List.end());
    return f;
  }();
  return *formats;
}

std::wstring NormalExtension(std::wstring_view extension) {
  if (!extension.empty() && extension.front() == L'.') extension.remove_prefix(1);
  return AnsiLowerCase(extension);
}

// The extension of a file name with its dot; empty when the last part has none.
std::wstring FileExtension(const std::wstring& fileName) {
  // Searching for path separators along with the dot keeps folder names out: C:\a.b\file stops at
  // the backslash and gives nothing, while x.tar.gz gives .gz.
  const size_t dot = fileName.find_last_of(L".\\/:");
  if (dot == std::wstring::npos || fileName[dot] != L'.') return {};
  return fileName.substr(dot);
}

// These classes are fixed: LoadFromStream does not ask the registry, so registrations have no
// effect on it. Null means the format has no class here.
TClass ClassForFileFormat(TPictureFileFormat format) {
  switch (format) {
    case TPictureFileFormat::pffBMP:
      return TBitmap::StaticClass();
    case TPictureFileFormat::pffPNG:
      return TPngImage::StaticClass();
    case TPictureFileFormat::pffJPEG:
      return TJPEGImage::StaticClass();
    case TPictureFileFormat::pffGIF:
      return TGIFImage::StaticClass();
    case TPictureFileFormat::pffICO:
      return TIcon::StaticClass();
    case TPictureFileFormat::pffEMF:
    case TPictureFileFormat::pffWMF:
      return TMetafile::StaticClass();
    default:
      return nullptr;
  }
}

}  // namespace

// Older entries for the same extension stay in the list, so they answer again once the newer class
// is unregistered.
void RegisterGraphicFileFormat(std::wstring_view extension, std::wstring_view description,
                               TClass graphicClass) {
  if (!graphicClass || !graphicClass->IsKind(TClassKind::ckGraphic))
    throw EInvalidGraphic("Invalid graphic class");
  TFileFormats& f = Formats();
  std::lock_guard lock(f.Lock);
  // A later registration of an extension takes it over, as on the platform.
  f.List.insert(f.List.begin(),
                {NormalExtension(extension), std::wstring(description), graphicClass});
}

void UnregisterGraphicClass(TClass graphicClass) {
  TFileFormats& f = Formats();
  std::lock_guard lock(f.Lock);
  std::erase_if(f.List, [&](const TFileFormat& e) { return e.GraphicClass == graphicClass; });
}

TClass GraphicClassForExtension(std::wstring_view extension) {
  const std::wstring ext = NormalExtension(extension);
  TFileFormats& f = Formats();
  std::lock_guard lock(f.Lock);
  for (const TFileFormat& e : f.List)
    if (e.Extension == ext) return e.GraphicClass;
  return nullptr;
}

std::wstring GraphicExtension(TClass graphicClass) {
  TFileFormats& f = Formats();
  std::lock_guard lock(f.Lock);
  // A class with no entry of its own takes the extension of its nearest registered ancestor. The
  // result has no dot.
  for (TClass c = graphicClass; c; c = c->ClassParent()) {
    // Registrations are kept newest first: the class's first one is its last entry.
    std::wstring found;
    for (const TFileFormat& e : f.List)
      if (e.GraphicClass == c) found = e.Extension;
    if (!found.empty()) return found;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// TPicture

TClass TPicture::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TPicture, TPersistent>("TPicture");
  return &meta;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(*this);
}

void TPicture::Watch() {
  // The handler belongs to the graphic, so each newly owned one has to be hooked, or its edits
  // would not reach OnChange.
  if (FGraphic) FGraphic->OnChange = [this](TGraphic&) { Changed(); };
}

void TPicture::SetGraphic(const TGraphic* value) {
  // Assigning the graphic already owned does nothing. Another one is copied, and the copy is
  // complete before the old graphic goes: if Assign throws, the picture is unchanged.
  if (value == FGraphic.get()) return;
  std::unique_ptr<TGraphic> copy;
  if (value) {
    copy = NewGraphic(value->ClassType());
    copy->Assign(value);
  }
  SetGraphic(std::move(copy));
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> value) {
  // Takes ownership and destroys the previous graphic, so references to that one end here. Changed
  // runs last, which lets a handler see the new graphic.
  FGraphic = std::move(value);
  Watch();
  Changed();
}

TBitmap& TPicture::GetBitmap() {
  // Asking for the bitmap can change the picture: a graphic of another kind, or none, is replaced
  // by a new bitmap and OnChange fires.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) SetGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*FGraphic);
}

void TPicture::LoadFromFile(const std::wstring& fileName) {
  const std::wstring ext = FileExtension(fileName);
  TClass cls = GraphicClassForExtension(ext);
  if (!cls) throw EInvalidGraphic(L"Unknown picture file extension (" + ext + L")");
  std::unique_ptr<TGraphic> graphic = NewGraphic(cls);
  graphic->LoadFromFile(fileName);
  SetGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::wstring& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::LoadFromStream(TStream& stream) {
  const int64_t start = stream.GetPosition();
  // Peeks at up to 64 bytes and goes back, so the graphic reads from its own first byte. The count
  // in got keeps the zero padding of a short stream out of the test.
  uint8_t head[64]{};
  const int32_t got = stream.Read(head, sizeof(head));
  stream.SetPosition(start);
  TClass cls =
      ClassForFileFormat(ImageFormatFromBytes(head, static_cast<size_t>(std::max(got, 0))));
  if (!cls) InvalidGraphic();
  std::unique_ptr<TGraphic> graphic = NewGraphic(cls);
  graphic->LoadFromStream(stream);
  SetGraphic(std::move(graphic));
}

void TPicture::SaveToStream(TStream& stream) {
  if (FGraphic) FGraphic->SaveToStream(stream);
}

void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    SetGraphic(std::unique_ptr<TGraphic>());
  } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
    SetGraphic(picture->GetGraphic());
  } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* dest) const {
  if (FGraphic && dest && dest->ClassType() == FGraphic->ClassType()) {
    dest->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(dest);
}

void TPicture::DefineProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
      FGraphic != nullptr);
}

void TPicture::ReadData(TStream& stream) {
  uint8_t length = 0;
  // The data is one length byte, the class name, then the graphic's own data; a seven-letter name
  // is preceded by 7. Length 0 means an empty picture.
  if (stream.Read(&length, 1) != 1) InvalidGraphic();
  const std::vector<uint8_t> name = ReadCounted(stream, length);
  if (name.empty()) {
    SetGraphic(std::unique_ptr<TGraphic>());
    return;
  }
  // Only a graphic class answers: a stored name never makes an object of another kind.
  const std::string className(name.begin(), name.end());
  TClass cls = nullptr;
  {
    // The lock ends with this block. std::mutex is not recursive, so a graphic that used the
    // registry while being created or read would deadlock under it.
    TFileFormats& f = Formats();
    std::lock_guard lock(f.Lock);
    for (const TFileFormat& e : f.List)
      if (SameText(e.GraphicClass->ClassName(), className)) cls = e.GraphicClass;
  }
  if (!cls) cls = GetClass(className, TClassKind::ckGraphic);
  if (!cls) throw EInvalidGraphic("Unknown picture format");
  std::unique_ptr<TGraphic> graphic = NewGraphic(cls);
  graphic->ReadData(stream);
  SetGraphic(std::move(graphic));
}

void TPicture::WriteData(TStream& stream) {
  const std::string name = FGraphic ? FGraphic->ClassName() : std::string();
  // The length has to fit one byte, so a name is cut at 255 characters. With no graphic a single 0
  // is written, which ReadData takes as an empty picture.
  const auto length = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
  stream.WriteBuffer(&length, 1);
  if (length) stream.WriteBuffer(name.data(), length);
  if (FGraphic) FGraphic->WriteData(stream);
}

}  // namespace lectara
