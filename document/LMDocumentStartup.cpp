// The document layer's start-up order: the style sheet layer's steps with its own put in place.
#include "document/LMDocumentStartup.h"

#include "document/LMGrHandler.h"
#include "document/LMItem.h"
#include "document/LMLabelItem.h"
#include "foundation/LMFuncs.Hooks.h"
#include "platform/StdCtrls.h"
#include "styles/LMStylesStartup.h"

namespace lectara {

namespace {

std::unique_ptr<TGraphic> CreateGraphicThroughHandler(TClass graphicClass) {
  return GlobalGraphicHandler->CreateGraphic(graphicClass);
}

void AfterImportThroughHandler(TGraphic& graphic) {
  GlobalGraphicHandler->AfterImportGraphic(graphic);
}

void SetGraphicHooks() {
  CreateGraphicHook = CreateGraphicThroughHandler;
  AfterImportGraphicHook = AfterImportThroughHandler;
}

void ResetGraphicHooks() {
  CreateGraphicHook = nullptr;
  AfterImportGraphicHook = nullptr;
}

void StartItemClasses() {
  EnsureItemClassRegistry();
  SetDefaultTextItemClass(TLMTextItemInfo::ItemClass());
}

void StopItemClasses() {
  FreeItemClassRegistry();
  SetDefaultTextItemClass(nullptr);
}

}  // namespace

TLMStartupSteps DocumentStartupSteps() {
  TLMStartupSteps steps = StylesStartupSteps();
  // The handler right after the clipboard formats; the item classes before the Windows
  // version is read; the hooks that reach the handler once that version is known; the GIF
  // class; last the standard controls, so that documents embedding them read by class name.
  InsertStartupStepsAfter(
      steps, LMStepClipboardFormats,
      {{LMStepGraphicHandler, CreateGlobalGraphicHandler, FreeGlobalGraphicHandler}});
  InsertStartupStepsBefore(steps, LMStepWindowsVersion,
                           {{LMStepFieldItemClasses, RegisterFieldItemClasses, nullptr},
                            {LMStepItemClasses, StartItemClasses, StopItemClasses}});
  InsertStartupStepsAfter(steps, LMStepWindowsVersion,
                          {{LMStepGraphicHooks, SetGraphicHooks, ResetGraphicHooks},
                           {LMStepLabelItemClasses, RegisterLabelItemClasses, nullptr}});
  steps.push_back({LMStepGIFImage, RegisterGIFGraphic, nullptr});
  steps.push_back(
      {LMStepStandardControls, RegisterStandardControlClasses, UnregisterStandardControlClasses});
  return steps;
}

}  // namespace lectara
