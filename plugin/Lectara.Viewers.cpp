// The viewers the plug-in opened for the host: the eleven steps of opening, the lookup that
// answers only our own viewers, the host's commands and searches, and the two handlers that
// report the scroll position and open hyperlinks.
#include "plugin/Lectara.Viewers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "plugin/Lectara.Host.h"
#include "plugin/listplug.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// The viewers ListLoadW made. The host knows them only by window handle; a handle is taken
// for a viewer only when the window-to-control lookup answers one of these (an embedded
// control's window, another module's window or a stale handle is not one). The list owns
// them, so a library unloaded with viewers still open frees them.
std::vector<std::unique_ptr<TLumetra>>& OpenViewers() {
  static std::vector<std::unique_ptr<TLumetra>> viewers;
  return viewers;
}

TLumetra* FindViewer(HWND wnd) {
  if (!wnd) return nullptr;
  const TWinControl* control = FindControl(wnd);
  if (!control) return nullptr;
  for (const std::unique_ptr<TLumetra>& viewer : OpenViewers())
    if (viewer.get() == control) return viewer.get();
  return nullptr;
}

// Reports the share of the document above the window's bottom edge to the host window.
void OnViewerScrolled(TObject* sender) {
  auto* viewer = dynamic_cast<TCustomLumetra*>(sender);
  if (!viewer || !viewer->HandleAllocated() || !viewer->GetParentWindow()) return;
  // The document coordinate of the window's bottom edge, in 32-bit arithmetic.
  const auto y =
      static_cast<int32_t>(static_cast<int64_t>(viewer->GetVScrollPos()) * viewer->GetVSmallStep() +
                           viewer->GetClientHeight());
  const int32_t percent = ScrollPercent(y, viewer->GetDocumentHeight());
  ::PostMessageW(viewer->GetParentWindow(), WM_COMMAND, PercentWParam(percent),
                 reinterpret_cast<LPARAM>(viewer->GetHandle()));
}

// Opens the target of the activated hyperlink with the shell, unless it must not be run.
void OnViewerJump(TObject* sender, int32_t id) {
  auto* viewer = dynamic_cast<TCustomLumetra*>(sender);
  if (!viewer) return;
  TCustomLMFormattedData* data = nullptr;
  int32_t itemNo = -1;
  viewer->GetJumpPointLocation(id, data, itemNo);
  if (!data || itemNo < 0) return;
  const std::optional<std::wstring> target = SafeShellTarget(data->GetItemTag(itemNo));
  if (!target) return;
  ::ShellExecuteW(nullptr, L"open", target->c_str(), nullptr, nullptr, SW_SHOW);
}

void ExecuteScrolled(TObject* sender) {
  try {
    OnViewerScrolled(sender);
  } catch (...) {
    // A report the host misses is sent again with the next scroll.
  }
}

void ExecuteJump(TObject* sender, int32_t id) {
  try {
    OnViewerJump(sender, id);
  } catch (...) {
    // A failed shell call on a hyperlink is not reported.
  }
}

}  // namespace

std::unique_ptr<TLumetra> NewPluginViewer(HWND parent, int32_t showFlags) {
  auto viewer = std::make_unique<TLumetra>(nullptr);
  viewer->SetParentWindow(parent);
  // Made hidden and shown once formatted: the first paint is of the formatted document, and
  // the passes that set the scroll bars do not repaint a visible bar each time (Wine draws a
  // visible bar at once on every change, about 13 ms each).
  viewer->SetVisible(false);
  viewer->GetHandle();
  // The host sizes the viewer to its lister window once it is opened; taking that size now
  // formats the document once at its real width, not first at a throwaway one.
  RECT client{};
  if (parent && ::GetClientRect(parent, &client))
    viewer->SetBounds(0, 0, client.right - client.left, client.bottom - client.top);
  viewer->SetStyle(new TLMStyle(viewer.get()));  // owned by the viewer
  viewer->SetAnimationMode(lmaniOnFormat);
  if (showFlags & lcp_wraptext) {
    TLMOptions options = viewer->GetOptions();
    options.Include(lmoClientTextWidth);
    viewer->SetOptions(options);
  }
  viewer->SetLMFTextStylesReadMode(lmf_sInsertMerge);
  viewer->SetLMFParaStylesReadMode(lmf_sInsertMerge);
  TLMFOptions lmfOptions = viewer->GetLMFOptions();
  for (const TLMFOption option :
       {lmfoIgnoreUnknownPicFmt, lmfoIgnoreUnknownCtrls, lmfoConvUnknownStylesToZero,
        lmfoConvLargeImageIdxToZero, lmfoLoadBack, lmfoLoadLayout})
    lmfOptions.Include(option);
  viewer->SetLMFOptions(lmfOptions);
  viewer->OnJump = ExecuteJump;
  viewer->OnVScrolled = ExecuteScrolled;
  viewer->OnResize = ExecuteScrolled;
  return viewer;
}

HWND OpenViewer(HWND parent, const wchar_t* fileName, int32_t showFlags) {
  // The viewer is freed on every way out until it is listed.
  std::unique_ptr<TLumetra> viewer = NewPluginViewer(parent, showFlags);
  const HWND wnd = viewer->GetHandle();
  viewer->LoadLMF(fileName);  // a file that cannot be read leaves an empty document
  viewer->Format();
  viewer->SetVisible(true);
  OpenViewers().push_back(std::move(viewer));
  return wnd;
}

TLumetra* FindPluginViewer(HWND wnd) { return FindViewer(wnd); }

void CloseViewer(HWND wnd) {
  TLumetra* viewer = FindViewer(wnd);
  if (!viewer) return;
  auto& viewers = OpenViewers();
  const auto it =
      std::find_if(viewers.begin(), viewers.end(),
                   [&](const std::unique_ptr<TLumetra>& v) { return v.get() == viewer; });
  // Unlisted first, so nothing its destruction raises finds it again.
  std::unique_ptr<TLumetra> closing = std::move(*it);
  viewers.erase(it);
  closing.reset();
}

int32_t SendViewerCommand(HWND wnd, int32_t command, int32_t parameter) {
  TLumetra* viewer = FindViewer(wnd);
  if (!viewer) return LISTPLUGIN_ERROR;
  switch (command) {
    case lc_copy:
      viewer->CopyDef();
      break;
    case lc_newparams: {
      TLMOptions options = viewer->GetOptions();
      const bool wrap = (parameter & lcp_wraptext) != 0;
      if (wrap == options.Contains(lmoClientTextWidth)) break;
      if (wrap)
        options.Include(lmoClientTextWidth);
      else
        options.Exclude(lmoClientTextWidth);
      viewer->SetOptions(options);
      viewer->Format();
      break;
    }
    case lc_selectall:
      viewer->SelectAll();
      viewer->Invalidate();
      break;
    case lc_setpercent: {
      // The bottom edge of the window at that share of the document. The viewer scrolls in
      // whole steps and would stop at the step above the position; rounded up to the next
      // step, 100 shows the document's end and reports 100 again.
      const int64_t y =
          static_cast<int64_t>(::MulDiv(parameter, viewer->GetDocumentHeight(), 100)) -
          viewer->GetClientHeight() + std::max(viewer->GetVSmallStep(), 1) - 1;
      viewer->ScrollTo(static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
      break;
    }
    default:
      break;
  }
  return LISTPLUGIN_OK;
}

int32_t SearchViewerText(HWND wnd, const wchar_t* text, int32_t searchFlags) {
  TLumetra* viewer = FindViewer(wnd);
  if (!viewer || !text || !*text) return LISTPLUGIN_ERROR;
  TLMSearchOptions options;
  if (searchFlags & lcs_matchcase) options.Include(lmsroMatchCase);
  if (searchFlags & lcs_wholewords) options.Include(lmsroWholeWord);
  const bool down = (searchFlags & lcs_backwards) == 0;
  if (down) options.Include(lmsroDown);
  // A search that turns back from the last match leaves from the selection's other end,
  // so that it does not find the same match again.
  if (viewer->SelectionExists() && viewer->LMData->IsForwardSelection() != down)
    options.Include(lmsroSmartStart);
  return viewer->SearchText(text, options) ? LISTPLUGIN_OK : LISTPLUGIN_ERROR;
}

void FreeOpenViewers() {
  auto& viewers = OpenViewers();
  while (!viewers.empty()) {
    std::unique_ptr<TLumetra> closing = std::move(viewers.back());
    viewers.pop_back();
    closing.reset();
  }
}

}  // namespace lectara
