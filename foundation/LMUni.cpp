// Unicode and code-page text: raw item text, conversions, and the Windows version flags.
#include "foundation/LMUni.h"

namespace lectara {

bool WindowsIsNT = true;
bool WindowsIsVistaOrLater = true;

}  // namespace lectara
