// The one way engine nodes are made: allocate without throwing, run the
// initialiser, hand the creator's reference to the autorelease pool.
#pragma once
#include <new>
#include <utility>

namespace engine {

template <typename T, typename Init, typename... Args>
T* createNode(Init init, Args&&... args) {
  T* node = new (std::nothrow) T();
  if (node && (node->*init)(std::forward<Args>(args)...)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

}  // namespace engine
