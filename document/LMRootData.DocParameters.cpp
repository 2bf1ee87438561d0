// The root document's parameters: made on first request, owned by the root.
#include "document/LMRootData.h"

#include <memory>

#include "document/LMDocParams.h"

namespace lectara {

TLMDocParameters* TLMRootLMData::GetDocParameters(bool AllowCreate) {
  if (!FDocParameters && AllowCreate) FDocParameters = std::make_unique<TLMDocParameters>();
  return FDocParameters.get();
}

}  // namespace lectara
