// A shared library opened when it is first needed instead of at exec, so a
// run that never uses it (`--version`, a silent game, no network) does not
// load it and everything it depends on. Once open it stays open for the life
// of the process, as a linked library would.
#pragma once

namespace engine {

class SharedLibrary {
 public:
  // Opens the library by its soname; on failure logs one line naming `purpose`
  // ("HTTP requests fail") and stays closed.
  SharedLibrary(const char* soname, const char* purpose);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }

  // Points `function` at the library's `name`; false (one log line) when the
  // library is closed or lacks it.
  template <typename Function>
  bool resolve(const char* name, Function*& function) const {
    function = reinterpret_cast<Function*>(symbol(name));
    return function != nullptr;
  }

 private:
  void* symbol(const char* name) const;

  const char* soname_;
  const char* purpose_;
  void* handle_;
};

}  // namespace engine
