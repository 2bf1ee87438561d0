// The layout layer's start-up order: the document layer's steps with its own (the thumbnail
// maker, the animators) put in place.
#include "layout/LMLayoutStartup.h"

#include "document/LMDocumentStartup.h"
#include "layout/LMAnimate.h"
#include "layout/LMThumbMaker.h"

namespace lectara {

TLMStartupSteps LayoutStartupSteps() {
  TLMStartupSteps steps = DocumentStartupSteps();
  // The thumbnail maker after the item kinds of the page fields, before the default text item
  // class is set.
  InsertStartupStepsBefore(
      steps, LMStepItemClasses,
      {{LMStepThumbnailMaker, CreateGlobalThumbnailMaker, FreeGlobalThumbnailMaker}});
  InsertAnimatorStartupSteps(steps);
  return steps;
}

}  // namespace lectara
