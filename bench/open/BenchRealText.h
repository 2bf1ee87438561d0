// The benchmark's real-text documents: paragraphs of this machine's own documentation
// (gathered by bench/open/real-text.sh into one UTF-8 file), loaded through the engine's
// plain-text loading and saved as LMF; and the runs of each script they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lectara::bench {

struct RealTextDocument {
  std::wstring TextPath;  // the same text as UTF-16 plain text (for the rich-edit control)
  std::wstring LmfPath;
  int64_t LmfBytes = 0, SourceBytes = 0, Characters = 0, Paragraphs = 0;
  std::wstring Text;  // one paragraph a line
};

// The first paragraphs of the UTF-8 file Source up to about TargetBytes of it, written to
// Folder\Name.txt and Folder\Name.lmf; False when the source cannot be read or holds nothing.
bool MakeRealTextDocument(const std::wstring& Source, int64_t TargetBytes,
                          const std::wstring& Folder, const wchar_t* Name, RealTextDocument& Doc);

// Runs of one script: neutral characters (spaces, digits, punctuation) belong to the run they
// are in, and a change of script starts a new run, as shaping sees text.
struct ScriptRunCount {
  const char* Script;
  int64_t Runs = 0, Characters = 0;
};
std::vector<ScriptRunCount> CountRunsByScript(const std::wstring& Text);

}  // namespace lectara::bench
