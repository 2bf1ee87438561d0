// The HTML writers' parts as they call each other: the output stream of one save, the
// routines both writers share and the two entry points the documents' hooks point at.
#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/CLMData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Markup.h"
#include "platform/Classes.h"
#include "styles/LMStyle.ListStyles.h"

namespace lectara {

class TLMHTMLListCSSList;
class TLMCPInfo;
class TLMSeqItemInfo;

// Engine-wide: the plain writer names paragraphs "p" instead of "div", the CSS writer "div"
// instead of "p".
extern bool SaveHTMLParasAsP;
extern bool SaveHTMLExParasAsDiv;

// What one save writes goes through this stream on its way to the save's buffer (the
// writers' one, LMSaveBuffer.h). For XHTML it makes the text well-formed without a DTD (every
// entity but XML's own five as a numeric reference, a bare "&" escaped, and the characters XML
// forbids left out, whether raw or as references), so that no item writer has to know; a
// reference or sequence split between writes is held until its end comes.
class TLMHTMLOutStream : public TStream {
 public:
  TLMHTMLOutStream(TStream& Target, TLMSaveOptions Options);
  // Writes what is held; an error of the target here is lost (the save already answered).
  ~TLMHTMLOutStream() override;
  TLMHTMLOutStream(const TLMHTMLOutStream&) = delete;
  TLMHTMLOutStream& operator=(const TLMHTMLOutStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  using TStream::Read;
  using TStream::Write;
  // Flushes first, so the target's position is the written length.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  void Text(std::string_view s) { Write(s.data(), static_cast<int32_t>(s.size())); }
  void Line(std::string_view s) {
    Text(s);
    Text("\r\n");
  }
  // Text that a CDATA section holds: written as it is.
  void Raw(std::string_view s);
  // Writes a reference or sequence still held as it stands; raises what the target raises.
  void Flush();

 private:
  void Put(char c);
  void EndPending();
  void ResolveEntity();
  // Hands the filtered bytes of one write to the target.
  void WriteFiltered();
  TStream& FTarget;
  const bool FXML;
  const bool FUTF8;
  // XHTML: the filtered bytes of the write in progress.
  std::string FOut;
  // An entity or a three-byte UTF-8 sequence not yet complete.
  std::string FPending;
};

// Text of the caller (titles, hints, owner's code) in the output encoding.
TLMAnsiString HTMLOutText(TCustomLMData& Data, std::wstring_view s, TLMSaveOptions Options);
// Text already escaped for markup (8-bit text, names, targets) in the output encoding; in
// XHTML without UTF-8, in the code page the page declares (text style 0's charset) with
// character references for what that code page lacks: the declared encoding need not be the
// code page the text would be converted to, and a page that declares none is UTF-8.
TLMAnsiString HTMLReferenceText(TCustomLMData& Data, std::wstring_view s, TLMSaveOptions Options);
// The code page XHTML without UTF-8 declares for Data (text style 0's charset); 0 when it
// declares none or ASCII alone, so that nothing beyond ASCII may go as bytes.
uint32_t XHTMLDeclaredCodePage(TCustomLMData& Data);
// s in CodePage (0: ASCII alone), each character CodePage lacks given to Escape with its
// code point (a lone UTF-16 half as U+FFFD).
TLMAnsiString InCodePageOrEscaped(std::wstring_view s, uint32_t CodePage,
                                  const std::function<void(TLMAnsiString&, uint32_t)>& Escape);
// The owner's extra code for Area, after a space when Space.
void WriteExtraHTMLCode(TCustomLMData& Data, TLMHTMLOutStream& Out, TLMHTMLSaveArea Area,
                        bool CSSVersion, TLMSaveOptions Options, bool Space);
// The text of item ItemNo as HTML (the CSS version converts the symbol fonts).
TLMAnsiString GetItemTextForHTML(TCustomLMData& Data, const std::wstring& Path, int32_t ItemNo,
                                 bool CSSVersion, TLMSaveOptions Options);
// The anchors of the page a root document's body is writing, for as long as it writes: the
// checkpoints of the documents the root holds (cells, notes, at any depth) are numbered after
// the root's own, so that no two anchors of the page share a name and a link anywhere on the
// page leads to the checkpoint it names.
class TLMHTMLPageAnchors {
 public:
  TLMHTMLPageAnchors(TCustomLMData& Root, const std::wstring& Prefix);
  ~TLMHTMLPageAnchors();
  TLMHTMLPageAnchors(const TLMHTMLPageAnchors&) = delete;
  TLMHTMLPageAnchors& operator=(const TLMHTMLPageAnchors&) = delete;

  // The page being written that holds Data; nullptr when none is.
  static const TLMHTMLPageAnchors* Of(TCustomLMData& Data);
  // The anchor name of a checkpoint of the root or of a document it holds; empty for another.
  std::wstring NameOf(const TLMCPInfo& Checkpoint, TLMSaveOptions Options) const;
  // The checkpoint a link "#Name" in Data means: Data's own, else the root's, else the first
  // of that name in a held document.
  const TLMCPInfo* Find(TCustomLMData& Data, const std::wstring& Name) const;

 private:
  TCustomLMData& FRoot;
  const std::wstring FPrefix;
  std::unordered_map<const TLMCPInfo*, int32_t> FNumbers;  // held documents' checkpoints
  std::unordered_map<std::wstring, const TLMCPInfo*> FNames;  // the first of each name
  TLMHTMLPageAnchors* FOuter;
};
// "<a ...>" for the hyperlink of item ItemNo; empty when the owner gives neither a target nor
// extras. ExtraAttributes goes first, after a space. A target "#name" that names a checkpoint
// of Data leads to the anchor written for it with CPPrefix (the anchors' prefix of Data's save),
// or, inside a page being written, to the page's anchor for the checkpoint it names.
TLMAnsiString GetHTMLHyperlinkTag(TCustomLMData& Data, int32_t ItemNo,
                                  const TLMAnsiString& ExtraAttributes, TLMSaveOptions Options,
                                  const std::wstring& CPPrefix);
// Items of the level are written in "ol" (they show a number), so "li" carries its number.
inline bool IsOrderedList(const TLMListLevel& Level, bool UseCSS) {
  return std::string_view(Level.GetHTMLListTag(UseCSS)) == "ol";
}
// The prefix of anchor names when the caller gives none (one string for every cell's save).
inline const std::wstring HTMLDefaultCheckpointPrefix = L"LumetraCheckpoint";
// "<a name=...></a>" for Checkpoint (nothing for nullptr); Counter numbers unnamed anchors
// and grows with each anchor written. Inside a page being written, the page names it.
void WriteHTMLCheckpointAnchor(TCustomLMData& Data, TLMHTMLOutStream& Out,
                               const TLMCPInfo* Checkpoint, int32_t& Counter,
                               const std::wstring& Prefix, bool NewLine, TLMSaveOptions Options);
// The kinds of note that go after the body, in that order.
enum class TLMHTMLNoteKind : uint8_t { Footnotes, Endnotes, Sidenotes };
// The notes of the root document of one kind: a rule before the first, then each note's
// anchor and document. Nothing in a document that is not the root.
void SaveNotesToHTML(TCustomLMData& Data, const std::wstring& Path,
                     const std::wstring& ImagesPrefix, const std::wstring& CPPrefix,
                     TLMHTMLOutStream& Out, bool UseCSS, TLMSaveOptions Options,
                     TColor& CurrentFileColor, int32_t& imgSaveNo, TLMList* Bullets,
                     TLMHTMLListCSSList* ListBullets, TLMHTMLNoteKind Kind);
// The location of a background picture as an attribute value (XML-escaped), and inside CSS
// url() (quotes and parentheses percent-encoded; a style attribute escapes it further).
TLMAnsiString HTMLLocationAttr(TCustomLMData& Data, const std::wstring& Location,
                               TLMSaveOptions Options);
TLMAnsiString CSSURLText(TCustomLMData& Data, const std::wstring& Location, TLMSaveOptions Options);
// Text inside a double-quoted attribute value: "&", "<" and the double quote escaped.
TLMAnsiString HTMLAttrValue(std::string_view s);
// The tail of a page: the owner's end code and the closing tags.
void WriteHTMLTail(TCustomLMData& Data, TLMHTMLOutStream& Out, bool CSSVersion,
                   TLMSaveOptions Options);
// The charset name of the head ("UTF-8" with lmsoUTF8); empty when text style 0's charset
// has no name.
TLMAnsiString HTMLCharsetName(TCustomLMData& Data, TLMSaveOptions Options);
// The XML declaration line of XHTML.
void WriteXMLDeclaration(TLMHTMLOutStream& Out, const TLMAnsiString& Charset);
// The whole save of one document as the hook runs it: output stream, the Bullets list made
// when none is passed, and False for any exception.
bool LMWriteHTML(TCustomLMData& Data, TStream& Stream, const std::wstring& Path,
                 const std::wstring& Title, const std::wstring& ImagesPrefix,
                 TLMSaveOptions Options, TColor Color, int32_t& imgSaveNo, int32_t LeftMargin,
                 int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin,
                 TLMBackgroundData* Background, TLMList* Bullets);
bool LMWriteHTMLEx(TCustomLMData& Data, TStream& Stream, const std::wstring& Path,
                   const std::wstring& Title, const std::wstring& ImagesPrefix,
                   const std::wstring& ExtraStyles, const std::wstring& ExternalCSS,
                   const std::wstring& CPPrefix, TLMSaveOptions Options, TColor Color,
                   TColor& CurrentFileColor, int32_t& imgSaveNo, int32_t LeftMargin,
                   int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin,
                   TLMBackgroundData* Background, TLMList* Bullets,
                   TLMHTMLListCSSList* ListBullets);

}  // namespace lectara
