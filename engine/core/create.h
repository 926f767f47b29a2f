// The one way to make a reference-counted object. It is allocated without
// throwing; given an initialiser first (a member function or any callable
// taking the object, returning bool), the object is default-constructed and
// initialised with the remaining arguments, otherwise every argument goes to
// the constructor. The creator's reference is handed to the autorelease pool.
// Null, with nothing leaked, when allocation or the initialiser fails.
// A class with a private constructor befriends it with ENGINE_CREATABLE.
#pragma once
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T, typename... Args>
struct IsInitialiser : std::false_type {};
template <typename T, typename Init, typename... Rest>
struct IsInitialiser<T, Init, Rest...> : std::is_invocable_r<bool, Init, T&, Rest...> {};

template <typename T, typename... Args>
T* create(Args&&... args) {
  if constexpr (IsInitialiser<T, Args...>::value) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    auto initialise = [object](auto&& init, auto&&... rest) {
      return std::invoke(std::forward<decltype(init)>(init), *object, std::forward<decltype(rest)>(rest)...);
    };
    if (!initialise(std::forward<Args>(args)...)) {
      delete object;
      return nullptr;
    }
    object->autorelease();
    return object;
  } else {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object) object->autorelease();
    return object;
  }
}

}  // namespace engine

// Lets engine::create reach a private constructor; declares nothing else.
#define ENGINE_CREATABLE                     \
  template <typename Created, typename... A> \
  friend Created* ::engine::create(A&&...)
