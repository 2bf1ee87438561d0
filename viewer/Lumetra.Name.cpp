// The defaults a viewer takes from the registry when it is first named while being designed.
#include "viewer/Lumetra.h"

#include <array>

#include "platform/Registry.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// Boolean values "lmf01".."lmf15", in reading order, and the LMF option each switches.
constexpr std::array<TLMFOption, 15> DesignLMFOptions{
    lmfoSaveBack,
    lmfoSaveLayout,
    lmfoSaveBinary,
    lmfoSavePicturesBody,
    lmfoSaveControlsBody,
    lmfoLoadBack,
    lmfoLoadLayout,
    lmfoIgnoreUnknownPicFmt,
    lmfoIgnoreUnknownCtrls,
    lmfoConvUnknownStylesToZero,
    lmfoConvLargeImageIdxToZero,
    lmfoSaveDocProperties,
    lmfoLoadDocProperties,
    lmfoIgnoreUnknownCtrlProperties,
    lmfoSaveStyleTemplatesOnlyNames,
};

// Style handling: mapped (0) or merged (1, 2) styles, read and saved alike.
void ApplyStyleDefaults(TCustomLumetra& V, bool Merge) {
  const TLMFReaderStyleMode mode = Merge ? lmf_sInsertMerge : lmf_sInsertMap;
  V.SetLMFTextStylesReadMode(mode);
  V.SetLMFParaStylesReadMode(mode);
  TLMFOptions options = V.GetLMFOptions();
  if (Merge) {
    options.Include(lmfoSaveTextStyles);
    options.Include(lmfoSaveParaStyles);
  } else {
    options.Exclude(lmfoSaveTextStyles);
    options.Exclude(lmfoSaveParaStyles);
  }
  V.SetLMFOptions(options);
  TLMRTFReaderProperties& rtf = V.GetRTFReadProperties();
  rtf.TextStyleMode = rtf.ParaStyleMode = Merge ? lmrsAddIfNeeded : lmrsUseClosest;
}

void ReadDesignDefaults(TCustomLumetra& V) {
  TRegistry reg;
  if (!reg.OpenKey(L"Software\\TLumetra", false)) return;
  try {
    const int32_t styles = reg.ReadInteger(L"Styles");
    if (styles == 0 || styles == 1 || styles == 2) ApplyStyleDefaults(V, styles != 0);
    V.SetUseStyleTemplates(styles == 2);
  } catch (const ERegistryException&) {
    ApplyStyleDefaults(V, true);
  }
  try {
    const int32_t tags = reg.ReadInteger(L"Tags");
    TLMOptions options = V.GetOptions();
    if (tags == 0) options.Exclude(lmoTagsArePChars);
    if (tags == 1) options.Include(lmoTagsArePChars);
    V.SetOptions(options);
  } catch (const ERegistryException&) {
  }
  TLMFOptions options = V.GetLMFOptions();
  // The first value that cannot be read ends the list; those before it stay applied.
  for (size_t i = 0; i < DesignLMFOptions.size(); ++i) {
    const std::wstring name = (i < 9 ? L"lmf0" : L"lmf") + std::to_wstring(i + 1);
    try {
      if (reg.ReadBool(name))
        options.Include(DesignLMFOptions[i]);
      else
        options.Exclude(DesignLMFOptions[i]);
    } catch (const ERegistryException&) {
      break;
    }
  }
  V.SetLMFOptions(options);
}

}  // namespace

void TCustomLumetra::SetName(const std::wstring& Value) {
  const TComponentState state = ComponentState();
  if (state.Contains(TComponentStateFlag::csDesigning) &&
      !state.Contains(TComponentStateFlag::csLoading) && GetName().empty() &&
      !LMData->State.Contains(lmstNameSet)) {
    // The registry only offers defaults: whatever fails there, the renaming goes on.
    try {
      ReadDesignDefaults(*this);
    } catch (...) {
    }
  }
  LMData->State.Include(lmstNameSet);
  TLMScroller::SetName(Value);
}

}  // namespace lectara
