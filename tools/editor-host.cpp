// editor-host: opens a file (LMF or RTF) or an empty document in an editor control inside a
// window of its own, and runs the steps given, each through real window messages.
//
//   editor-host [FILE] [--size WxH] [--step STEP]...
//
// The steps are those of TEditorHost::RunStep (type:TEXT, key:NAME[+ctrl][+shift][+alt],
// unichar:HEX, undo, redo, paste, select:I,O,I,O, caret, the style steps parastyle:N,
// textstyle:N, template:N, paratemplate:N, texttemplate:N, list:L,LEVEL[,START], unlist,
// level:D and styles, checkpoint:NAME, cell:I,R,C, table:I, the mouse's down:, move: and up:,
// middle:, pan, scroll, readonly:1|0, save:OUT.ext, shot:OUT.bmp, grab:OUT.bmp). Each
// line a step writes is printed. With steps the host exits after the last one (status 1 when
// a step failed); without, it stays open until its window is closed.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/LMEditorStartup.h"
#include "editor/LMEdit.h"
#include "tools/EditorHost.h"

int wmain(int argc, wchar_t** argv) {
  std::wstring file;
  std::vector<std::wstring> steps;
  int width = 640, height = 480;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--step" && i + 1 < argc) {
      steps.emplace_back(argv[++i]);
    } else if (a == L"--size" && i + 1 < argc) {
      if (std::swscanf(argv[++i], L"%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
          width > 8192 || height > 8192) {
        std::fwprintf(stderr, L"bad size: %ls\n", argv[i]);
        return 2;
      }
    } else if (!a.empty() && a[0] != L'-' && file.empty()) {
      file = a;
    } else {
      std::fwprintf(stderr, L"usage: editor-host [FILE] [--size WxH] [--step STEP]...\n");
      return 2;
    }
  }
  lectara::LMStartup(lectara::EditorStartupSteps());
  int status = 0;
  {
    lectara::tools::TEditorHost host(width, height);
    if (!host.Open(file)) {
      std::fwprintf(stderr, L"%ls\n", host.Error().c_str());
      status = 1;
    }
    for (size_t i = 0; status == 0 && i < steps.size(); ++i) {
      const size_t before = host.Output().size();
      const bool ok = host.RunStep(steps[i]);
      for (size_t j = before; j < host.Output().size(); ++j)
        std::wprintf(L"%ls\n", host.Output()[j].c_str());
      if (!ok) {
        std::fwprintf(stderr, L"%ls\n", host.Error().c_str());
        status = 1;
      }
    }
    std::fflush(stdout);
    if (status == 0 && steps.empty()) {
      MSG msg;
      while (host.Window() && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
  lectara::LMShutdown();
  return status;
}
