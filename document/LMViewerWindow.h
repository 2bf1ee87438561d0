// What the layers below the viewer see of a window that is a viewer. They know the viewer
// class by name only, and hand it on to the items they print: a control item asks the
// viewer's print component for the control's picture.
#pragma once

namespace lectara {

class TControl;
class TLMScroller;

class ILMViewerWindow {
 public:
  virtual TLMScroller* AsViewer() = 0;

 protected:
  ~ILMViewerWindow() = default;
};

// The viewer that Control is, nullptr for any other window (or none).
TLMScroller* ViewerOfControl(TControl* Control);

}  // namespace lectara
