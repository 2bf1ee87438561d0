// The cast by class reference, for hot paths where dynamic_cast is slow.
#pragma once

#include "platform/Classes.h"

namespace lectara {

// Object as T when its class reference inherits from T's, else nullptr. A walk of parent
// pointers where dynamic_cast compares type names string by string (MinGW's static builds);
// for classes declared with their class reference, whose references follow the C++ bases, so
// that both casts answer alike.
template <class T, class U>
T* ClassCast(U* object) {
  return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}
template <class T, class U>
const T* ClassCast(const U* object) {
  return ClassCast<T>(const_cast<U*>(object));
}

}  // namespace lectara
