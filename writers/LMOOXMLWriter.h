// The WordprocessingML writers of a DocX package as they call each other: the body of a
// document, the numbering part, and the font table, styles, settings and core properties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/CLMData.RTFWriter.h"
#include "document/CLMData.h"
#include "document/LMSavingData.h"

namespace lectara {

class TCustomLumetra;

// The first line of every XML part, with its CR LF.
inline constexpr std::string_view OOXMLDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The body writer, installed as the documents' DocX hook. Exceptions of items, hooks and the
// stream pass to the caller.
bool LMWriteOOXMLDocument(TCustomLMData& Data, TStream& Stream, const std::wstring& Path,
                          bool SelectionOnly, bool RootDocument, bool InCell, bool HiddenParent,
                          TColor Color, TLMBackgroundData* Background,
                          TLMDocXSavingData& SavingData);

// "<Tag>Text</Tag>", keeping a leading or trailing space with xml:space="preserve".
void WriteOOXMLTextElement(TStream& Stream, std::string_view Tag, std::string_view Text);
// Whether runs of text style StyleNo are DocX text: no code option, or only DocX code or only
// DocX in-run code (hidden aside).
bool ShouldSaveTextToDocX(TCustomLMData& Data, int32_t StyleNo);



// The numbering part; fills the saving data's numbering ids (plain per list, and one per
// restarting numbered marker).
void SaveOOXMLListTable(TCustomLMData& Data, TStream& Stream, TLMDocXSavingData& SavingData,
                        const TLMRTFHeaderFooters& HeaderFooters);

void SaveOOXMLFontTableToStream(TCustomLMData& Data, TStream& Stream);
void SaveOOXMLStylesToStream(TCustomLMData& Data, TStream& Stream);
bool SaveOOXMLDocumentSettingsToStream(TCustomLMData& Data, TStream& Stream);
// False (and nothing written) when there are no core properties.
bool SaveOOXMLCorePropertiesToStream(TCustomLMData& Data, TStream& Stream);

// The viewer's DocX package, installed as its hook; False on any failure.
bool LMWriteDocXPackage(TCustomLumetra& Viewer, TStream& Stream, bool SelectionOnly);

}  // namespace lectara
