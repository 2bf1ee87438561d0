// Event types of the viewer through which an application extends saving and loading (extra
// markup, hyperlink targets, pictures, controls and image lists the document names) and
// answers its smart pop-up button. Sender is the viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/CLMData.h"
#include "document/LMItem.h"
#include "foundation/LMFuncs.Markup.h"
#include "platform/Graphics.h"

namespace lectara {

class TCustomImageList;
class TLMSmartPopupButton;
class ILMMagnaraInterface;

using TLMSaveRTFExtraEvent =
    std::function<void(TObject* Sender, TLMRTFSaveArea Area, TObject* Obj, int32_t Index1,
                       int32_t Index2, bool InStyleSheet, TLMAnsiString& RTFCode)>;
using TLMSaveDocXExtraEvent =
    std::function<void(TObject* Sender, TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                       int32_t Index2, TLMAnsiString& DocXCode)>;
using TLMSaveHTMLExtraEvent = std::function<void(TObject* Sender, TLMHTMLSaveArea Area,
                                                 bool CSSVersion, std::wstring& HTMLCode)>;
using TLMSaveParaToHTMLEvent =
    std::function<void(TObject* Sender, TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                       bool CSSVersion, std::wstring& HTMLCode)>;
using TLMReadHyperlinkEvent = std::function<void(
    TObject* Sender, const std::wstring& Target, const std::wstring& Extras,
    TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag, TLMRawByteString& ItemName)>;
using TLMWriteHyperlinkEvent =
    std::function<void(TObject* Sender, int32_t id, TCustomLMData* LMData, int32_t ItemNo,
                       TLMSaveFormat SaveFormat, std::wstring& Target, std::wstring& Extras)>;
// Text receives the item's whole export text when DoDefault is cleared.
using TLMSaveItemToFileEvent = std::function<void(
    TObject* Sender, const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
    TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text, bool& DoDefault)>;
// Sizes in pixels, 0 for the picture's own. The handler may mark the location invalid through
// the viewer's CurPictureInvalid.
using TLMImportPictureEvent =
    std::function<void(TObject* Sender, const std::wstring& Location, int32_t Width, int32_t Height,
                       std::unique_ptr<TGraphic>& Graphic)>;
using TLMControlActionEvent = std::function<void(TObject* Sender, TLMControlAction ControlAction,
                                                 int32_t ItemNo, TControl*& Control)>;
// The document and item are in the style sheet's LMData and ItemNo while it runs.
using TLMSaveImage2Event =
    std::function<void(TObject* Sender, TGraphic* Graphic, TLMSaveFormat SaveFormat,
                       const std::wstring& Path, const std::wstring& ImagePrefix,
                       int32_t& ImageSaveNo, std::wstring& Location, bool& DoDefault)>;
using TLMSaveComponentToFileEvent =
    std::function<void(TObject* Sender, const std::wstring& Path, TComponent* SaveMe,
                       TLMSaveFormat SaveFormat, std::wstring& OutStr)>;
using TLMHTMLSaveImageEvent = std::function<void(
    TObject* Sender, TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
    TColor BackgroundColor, std::wstring& Location, bool& DoDefault)>;
using TLMLMFPictureNeededEvent =
    std::function<void(TObject* Sender, const std::wstring& ItemName, TCustomLMItemInfo* Item,
                       int32_t Index1, int32_t Index2, std::unique_ptr<TGraphic>& Graphic)>;
using TLMLMFControlNeededEvent = std::function<void(TObject* Sender, const std::wstring& ItemName,
                                                    const TLMTag& ItemTag, TControl*& Control)>;
using TLMLMFImageListNeededEvent =
    std::function<void(TObject* Sender, const TLMTag& ImageListTag, TCustomImageList*& ImageList)>;
using TLMSmartPopupClickEvent = std::function<void(TObject* Sender, TLMSmartPopupButton* Button)>;
// Supplies the interface of a page-layout product attached to the viewer (none here).
using TLMGetMGAInterfaceEvent = std::function<ILMMagnaraInterface*()>;
// The data's own hyperlink-drawing hook: R in document coordinates.
using TLMDataDrawHyperlinkEvent =
    std::function<void(TCustomLMData* LMData, int32_t ItemNo, const TRect& R)>;

}  // namespace lectara
