// Building the viewer's document: each operation appends through the document data and
// leaves formatting to the caller; the viewer decides only the short forms' paragraph styles
// and the encoding of UTF-16 text added into an 8-bit text style.
#include "viewer/Lumetra.h"

#include <algorithm>
#include <cstdint>

#include "foundation/LMUni.h"
#include "styles/LMStyle.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// The ParaNo of -1 asks for no new paragraph, so the text continues the one the document ends
// with. AddHotspot and AddBullet use the same value when fromnewline is false. The
// default-constructed TLMTag stands for a caller that gives no tag.
void TCustomLumetra::Add(const std::wstring& s, int32_t StyleNo) {
  LMData->AddNLWTag(s, StyleNo, -1, TLMTag());
}
void TCustomLumetra::AddTag(const std::wstring& s, int32_t StyleNo, const TLMTag& Tag) {
  LMData->AddNLWTag(s, StyleNo, -1, Tag);
}
// The bytes are handed on without conversion, and no text style is looked up here. The caller must
// supply them in the encoding that StyleNo expects, unlike in AddTextNLW, which converts when the
// style needs it.
void TCustomLumetra::AddR(const TLMRawByteString& s, int32_t StyleNo) {
  LMData->AddNLRTag(s, StyleNo, -1, TLMTag());
}
void TCustomLumetra::AddRTag(const TLMRawByteString& s, int32_t StyleNo, const TLMTag& Tag) {
  LMData->AddNLRTag(s, StyleNo, -1, Tag);
}
void TCustomLumetra::AddNL(const std::wstring& s, int32_t StyleNo, int32_t ParaNo) {
  LMData->AddNLWTag(s, StyleNo, ParaNo, TLMTag());
}
void TCustomLumetra::AddNLTag(const std::wstring& s, int32_t StyleNo, int32_t ParaNo,
                              const TLMTag& Tag) {
  LMData->AddNLWTag(s, StyleNo, ParaNo, Tag);
}
void TCustomLumetra::AddNLWTag(const TLMUnicodeString& s, int32_t StyleNo, int32_t ParaNo,
                               const TLMTag& Tag) {
  LMData->AddNLWTag(s, StyleNo, ParaNo, Tag);
}
void TCustomLumetra::AddNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo) {
  LMData->AddNLR(s, StyleNo, ParaNo);
}
void TCustomLumetra::AddNLRTag(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo,
                               const TLMTag& Tag) {
  LMData->AddNLRTag(s, StyleNo, ParaNo, Tag);
}
void TCustomLumetra::AddNLATag(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo,
                               const TLMTag& Tag) {
  LMData->AddNLATag(s, StyleNo, ParaNo, Tag);
}
void TCustomLumetra::AddFmt(const std::wstring& FormatStr, std::initializer_list<TVarRec> Args,
                            int32_t StyleNo, int32_t ParaNo) {
  LMData->AddFmt(FormatStr, Args, StyleNo, ParaNo);
}
// Paragraph style 1 is fixed here, so the line is centred only if that style is set up as centred.
// AddPicture and AddControl rely on the same numbering.
void TCustomLumetra::AddCenterLine(const std::wstring& s, int32_t StyleNo) {
  LMData->AddNLTag(s, StyleNo, 1, TLMTag());
}
// Passing 0 instead of the -1 used by Add starts a new paragraph, in paragraph style 0.
void TCustomLumetra::AddFromNewLine(const std::wstring& s, int32_t StyleNo) {
  LMData->AddNLTag(s, StyleNo, 0, TLMTag());
}
// The first paragraph gets -1 and joins the end of the document, while any later ones from the
// same text get paragraph style 0. The text passes through AddTextNL to AddTextNLW, so it may be
// stored as 8-bit text.
void TCustomLumetra::AddText(const std::wstring& s, int32_t StyleNo) {
  AddTextNL(s, StyleNo, -1, 0);
}
void TCustomLumetra::AddTextFromNewLine(const std::wstring& s, int32_t StyleNo) {
  AddTextNL(s, StyleNo, 0, 0);
}
// DefAsSingleParagraph is false, so OtherParaNo stays in use on both paths of AddTextNLW.
void TCustomLumetra::AddTextNL(const std::wstring& s, int32_t StyleNo, int32_t FirstParaNo,
                               int32_t OtherParaNo) {
  AddTextNLW(s, StyleNo, FirstParaNo, OtherParaNo, false);
}
void TCustomLumetra::AddTextNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                                int32_t OtherParaNo) {
  LMData->AddTextNLR(s, StyleNo, FirstParaNo, OtherParaNo, TLMTag());
}
void TCustomLumetra::AddTextNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t FirstParaNo,
                                int32_t OtherParaNo) {
  LMData->AddTextNLA(s, StyleNo, FirstParaNo, OtherParaNo, TLMTag());
}
// There is one ParaNo because the whole text forms a single paragraph. AddTextNLW also comes here
// for its single-paragraph case once it has converted the text to 8-bit.
void TCustomLumetra::AddTextBlockNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo) {
  LMData->AddTextBlockNLA(s, StyleNo, ParaNo, TLMTag());
}

namespace {
// A paragraph style that exists, for a look-up that must not fail on a number the data will
// refuse anyway.
int32_t ClampPara(TLMStyle& Style, int32_t ParaNo) {
  // An empty style list needs its own answer: std::clamp(ParaNo, 0, -1) has its bounds reversed,
  // which is undefined behaviour. With three styles, -1 gives 0 and 7 gives 2.
  const int32_t count = Style.GetParaStyles().Count();
  return count == 0 ? 0 : std::clamp(ParaNo, 0, count - 1);
}
}  // namespace

// Works out which text style the text will really have, then stores it in that style's encoding:
// converted to the code page for an 8-bit style, as UTF-16 bytes otherwise. Both paths hand on the
// caller's StyleNo and FirstParaNo, not the values resolved for the test.
void TCustomLumetra::AddTextNLW(const TLMUnicodeString& s, int32_t StyleNo, int32_t FirstParaNo,
                                int32_t OtherParaNo, bool DefAsSingleParagraph) {
  const TLMRawByteString raw = UnicodeStringToRawBytes(s);
  if (FStyle) {
    // The paragraph only chooses the style for the test: the items keep FirstParaNo.
    const bool defaultStyle = StyleNo < 0 || StyleNo == INT32_MAX;
    // A default text style can depend on the paragraph, and -1 does not name one. The last item's
    // ParaNo is used then: if it is 2, the test uses paragraph style 2, and an empty document
    // gives 0. With an explicit StyleNo the -1 is left alone and ClampPara turns it into 0.
    int32_t para = FirstParaNo;
    if (FirstParaNo == -1 && defaultStyle) {
      const int32_t count = LMData->GetItemCount();
      para = count > 0 ? LMData->GetItem(count - 1)->ParaNo : 0;
    }
    // Any negative StyleNo is passed as INT32_MAX, so the look-up sees a single value for "default
    // style".
    const int32_t actual =
        LMData->GetActualStyleEx(defaultStyle ? INT32_MAX : StyleNo, ClampPara(*FStyle, para));
    TFontInfos& styles = FStyle->GetTextStyles();
    // The range tests must come before Items(actual). A style number outside the list is not an
    // error here: the text goes on to the UTF-16 call at the end.
    if (actual >= 0 && actual < styles.Count() && !styles.Items(actual)->GetUnicode()) {
      // The code page comes from the resolved style, since StyleNo may be a default marker with no
      // code page of its own. Characters that the code page lacks cannot be kept in the 8-bit
      // text.
      const TLMAnsiString text = RawUnicodeToAnsi(LMData->GetStyleCodePage(actual), raw);
      // A single paragraph has no later ones, so OtherParaNo is dropped on this branch.
      if (DefAsSingleParagraph)
        AddTextBlockNLA(text, StyleNo, FirstParaNo);
      else
        LMData->AddTextNLR(text, StyleNo, FirstParaNo, OtherParaNo, TLMTag());
      // Without this return the text would be appended a second time, as UTF-16.
      return;
    }
  }
  // Reached when the viewer has no FStyle, when the style number is out of range, or when the
  // style is a Unicode one.
  LMData->AddTextNLWRaw(raw, StyleNo, FirstParaNo, OtherParaNo, DefAsSingleParagraph);
}

void TCustomLumetra::AddItem(const std::wstring& Text, TCustomLMItemInfo* Item) {
  LMData->AddItem(Text, Item);
}
void TCustomLumetra::AddItemR(const TLMRawByteString& Text, TCustomLMItemInfo* Item,
                              bool AdjustPara) {
  LMData->AddItemR(Text, Item, AdjustPara);
}
void TCustomLumetra::AddTab(int32_t TextStyleNo, int32_t ParaNo) {
  LMData->AddTab(TextStyleNo, ParaNo);
}
void TCustomLumetra::AddBreak() { LMData->AddBreakTag(TLMTag()); }
void TCustomLumetra::AddBreakTag(const TLMTag& Tag) { LMData->AddBreakTag(Tag); }
void TCustomLumetra::AddBreakEx(TLMStyleLength Width, TLMBreakStyle Style, TColor Color) {
  LMData->AddBreakEx(Width, Style, Color);
}
void TCustomLumetra::AddBreakExTag(TLMStyleLength Width, TLMBreakStyle Style, TColor Color,
                                   const TLMTag& Tag) {
  LMData->AddBreakExTag(Width, Style, Color, Tag);
}

// The checkpoint forms share one data call and return its result unchanged. This one leaves
// RaiseEvent off, and only the two Ex forms let the caller turn it on.
int32_t TCustomLumetra::AddCheckpoint() {
  return LMData->AddNamedCheckpointExTag(L"", false, TLMTag());
}
int32_t TCustomLumetra::AddCheckpointTag(const TLMTag& Tag) {
  return LMData->AddNamedCheckpointExTag(L"", false, Tag);
}
int32_t TCustomLumetra::AddNamedCheckpoint(const std::wstring& CpName) {
  return LMData->AddNamedCheckpointExTag(CpName, false, TLMTag());
}
int32_t TCustomLumetra::AddNamedCheckpointEx(const std::wstring& CpName, bool RaiseEvent) {
  return LMData->AddNamedCheckpointExTag(CpName, RaiseEvent, TLMTag());
}
int32_t TCustomLumetra::AddNamedCheckpointExTag(const std::wstring& CpName, bool RaiseEvent,
                                                const TLMTag& Tag) {
  return LMData->AddNamedCheckpointExTag(CpName, RaiseEvent, Tag);
}

// ImageIndex is passed twice, so the hot image equals the normal one: 3 becomes 3 and 3.
// AddHotspotEx takes a separate hot image. A true fromnewline gives paragraph style 0, a false one
// -1.
void TCustomLumetra::AddHotspot(int32_t ImageIndex, TCustomImageList* ImageList, bool fromnewline) {
  LMData->AddHotspotExTag("", ImageIndex, ImageIndex, ImageList, fromnewline ? 0 : -1, TLMTag());
}
void TCustomLumetra::AddHotspotEx(const TLMAnsiString& Name, int32_t ImageIndex,
                                  int32_t HotImageIndex, TCustomImageList* ImageList,
                                  int32_t ParaNo) {
  LMData->AddHotspotEx(Name, ImageIndex, HotImageIndex, ImageList, ParaNo);
}
void TCustomLumetra::AddHotspotExTag(const TLMAnsiString& Name, int32_t ImageIndex,
                                     int32_t HotImageIndex, TCustomImageList* ImageList,
                                     int32_t ParaNo, const TLMTag& Tag) {
  LMData->AddHotspotExTag(Name, ImageIndex, HotImageIndex, ImageList, ParaNo, Tag);
}
void TCustomLumetra::AddBullet(int32_t ImageIndex, TCustomImageList* ImageList, bool fromnewline) {
  LMData->AddBulletExTag("", ImageIndex, ImageList, fromnewline ? 0 : -1, TLMTag());
}
void TCustomLumetra::AddBulletEx(const TLMAnsiString& Name, int32_t ImageIndex,
                                 TCustomImageList* ImageList, int32_t ParaNo) {
  LMData->AddBulletEx(Name, ImageIndex, ImageList, ParaNo);
}
void TCustomLumetra::AddBulletExTag(const TLMAnsiString& Name, int32_t ImageIndex,
                                    TCustomImageList* ImageList, int32_t ParaNo,
                                    const TLMTag& Tag) {
  LMData->AddBulletExTag(Name, ImageIndex, ImageList, ParaNo, Tag);
}

// The picture gets paragraph style 1 and baseline alignment. To place one in the current
// paragraph, call AddPictureEx with a ParaNo of -1.
void TCustomLumetra::AddPicture(TGraphic* gr) {
  LMData->AddPictureExTag("", gr, 1, lmvaBaseline, TLMTag());
}
void TCustomLumetra::AddPictureEx(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                  TLMVAlign VAlign) {
  LMData->AddPictureExTag(Name, gr, ParaNo, VAlign, TLMTag());
}
void TCustomLumetra::AddPictureExTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                     TLMVAlign VAlign, const TLMTag& Tag) {
  LMData->AddPictureExTag(Name, gr, ParaNo, VAlign, Tag);
}
void TCustomLumetra::AddHotPicture(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                   TLMVAlign VAlign) {
  LMData->AddHotPictureTag(Name, gr, ParaNo, VAlign, TLMTag());
}
void TCustomLumetra::AddHotPictureTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                      TLMVAlign VAlign, const TLMTag& Tag) {
  LMData->AddHotPictureTag(Name, gr, ParaNo, VAlign, Tag);
}

// Either value of center starts a new paragraph, in style 1 or 0. Placing a control within the
// current paragraph takes AddControlEx with -1.
void TCustomLumetra::AddControl(TControl* ctrl, bool center) {
  LMData->AddControlExTag("", ctrl, center ? 1 : 0, lmvaBaseline, TLMTag());
}
void TCustomLumetra::AddControlEx(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo,
                                  TLMVAlign VAlign) {
  LMData->AddControlEx(Name, ctrl, ParaNo, VAlign);
}
void TCustomLumetra::AddControlExTag(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo,
                                     TLMVAlign VAlign, const TLMTag& Tag) {
  LMData->AddControlExTag(Name, ctrl, ParaNo, VAlign, Tag);
}
// The mode goes straight to the document data. AddTextNLW does not consult it when it chooses
// between 8-bit and UTF-16 text.
void TCustomLumetra::SetAddParagraphMode(bool AllowNewPara) {
  LMData->SetAddParagraphMode(AllowNewPara);
}

}  // namespace lectara
