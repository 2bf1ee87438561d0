// The document layer's start-up order: the style sheet layer's steps with its own put in place.
#include "document/LMDocumentStartup.h"

#include "document/LMGrHandler.h"
#include "document/LMItem.h"
#include "foundation/LMFuncs.Hooks.h"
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
  // class last of all.
  InsertStartupStepsAfter(
      steps, LMStepClipboardFormats,
      {{LMStepGraphicHandler, CreateGlobalGraphicHandler, FreeGlobalGraphicHandler}});
  InsertStartupStepsBefore(steps, LMStepWindowsVersion,
                           {{LMStepItemClasses, StartItemClasses, StopItemClasses}});
  InsertStartupStepsAfter(steps, LMStepWindowsVersion,
                          {{LMStepGraphicHooks, SetGraphicHooks, ResetGraphicHooks}});
  steps.push_back({LMStepGIFImage, RegisterGIFGraphic, nullptr});
  return steps;
}

}  // namespace lectara
