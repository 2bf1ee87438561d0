// Method events that compare by identity: code that installs a handler can later ask
// whether the installed one is its own, which a plain std::function cannot answer.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <typeinfo>

namespace lectara {

// A handler bound to an object's method (or a free function). Two events have the same
// code when they call the same method of the same class, whatever the object; they are
// equal when the object is the same too. An event made from any other callable has no
// identity and is the same as nothing else.
template <class... Args>
class TMethodEvent {
 public:
  TMethodEvent() = default;
  template <class C>
  TMethodEvent(C* object, void (C::*method)(Args...))
      : FCall([object, method](Args... args) { (object->*method)(args...); }),
        FObject(object),
        FClass(typeid(C)) {
    static_assert(sizeof(method) <= sizeof(FCode));
    std::memcpy(FCode.data(), &method, sizeof(method));
  }
  explicit TMethodEvent(void (*function)(Args...)) : FCall(function), FClass(typeid(void)) {
    std::memcpy(FCode.data(), &function, sizeof(function));
  }
  template <class F>
  static TMethodEvent FromCallable(F callable) {
    TMethodEvent e;
    e.FCall = std::move(callable);
    return e;
  }

  explicit operator bool() const { return static_cast<bool>(FCall); }
  void operator()(Args... args) const { FCall(args...); }

  bool SameCode(const TMethodEvent& other) const {
    return FCall && other.FCall && FClass != typeid(FNoIdentity) && FClass == other.FClass &&
           FCode == other.FCode;
  }
  bool operator==(const TMethodEvent& other) const {
    return SameCode(other) && FObject == other.FObject;
  }
  const void* Object() const { return FObject; }

 private:
  struct FNoIdentity {};
  std::function<void(Args...)> FCall;
  const void* FObject = nullptr;
  std::type_index FClass = typeid(FNoIdentity);
  std::array<unsigned char, 2 * sizeof(void*)> FCode{};
};

}  // namespace lectara
