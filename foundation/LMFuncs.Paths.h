// Recognising URLs and e-mail addresses; roots, folders and relative forms of paths and URLs.
#pragma once

#include "foundation/LMTypes.h"

namespace lectara {

// An application may recognise more URLs than the prefix test does; none is set by default.
using TLMURLDetectionHook = bool (*)(const TLMUnicodeString& text);
extern TLMURLDetectionHook URLDetectionHook;

// True when the hook says so, or when the text starts (ASCII case ignored) with a known
// scheme or "www." / "ftp." and has more after it.
bool LooksLikeURL(const TLMUnicodeString& text);
// True when the text has an "@" and its last "." comes after the first "@".
bool LooksLikeEmail(const TLMUnicodeString& text);

// "scheme://host" of a URL (the scheme part empty when there is none): up to, not including,
// the first "/", backslash or "?" after the scheme.
TLMUnicodeString GetURLRoot(const TLMUnicodeString& url);
// GetURLRoot for a text holding "://", else the drive of a file path ("C:", "\\server\share").
TLMUnicodeString GetURLOrPathRoot(const TLMUnicodeString& text);
// The text after its root, up to and including its last ":", "/" or backslash.
TLMUnicodeString GetURLOrPathFolder(const TLMUnicodeString& text);
TLMUnicodeString BackslashesToSlashes(const TLMUnicodeString& text);
// A "file:" URL (scheme in any case) as a Windows path; any other text unchanged.
TLMUnicodeString FileURLToPath(const TLMUnicodeString& text);
// Target as seen from the document at Base, with "/" separators ("../c/g.png"); Target
// unchanged when it has a query ("?") or lies under another root (roots compared exactly).
TLMUnicodeString MakeRelativePathOrURL(const TLMUnicodeString& base, const TLMUnicodeString& target);

}  // namespace lectara
