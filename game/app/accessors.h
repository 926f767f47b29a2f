// Member accessor pairs. Every member that other code may reach has a
// virtual getter and setter named after it; engine objects are retained by
// the setter (the old one released) and released by the destructor.
#pragma once
#include "engine/core/ref_ptr.h"

// An engine object held with one reference.
#define TK_RETAINED_PROPERTY(Type, member, Name)           \
 protected:                                                \
  engine::RefPtr<Type> member;                             \
                                                           \
 public:                                                   \
  virtual Type* get##Name() const { return member.get(); } \
  virtual void set##Name(Type* value) { member = value; }

// A plain value or a pointer that is not owned.
#define TK_PROPERTY(Type, member, Name)             \
 protected:                                         \
  Type member{};                                    \
                                                    \
 public:                                            \
  virtual Type get##Name() const { return member; } \
  virtual void set##Name(Type value) { member = value; }
