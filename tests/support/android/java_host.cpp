/*
 * Builds a Java class from a template and drives it over JNI from native code. start() is a chain
 * in which each step needs the one before: write the source, compile it, create the VM on the
 * compiled classes; the first failure fills `error` and ends it. The other methods look the class
 * and its static methods up by name on each call, through hostClass() and env(). They use the
 * JNIEnv of the calling thread, so they belong on the thread that called start() first, which
 * creating the VM attached.
 */
#include "tests/support/android/java_host.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/app/host_class.h"

extern char** environ;

// The VM lives until the process ends and keeps its own tables where the
// leak checker cannot see them; what it holds at exit is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, as it would match at every position without end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The template with the class path filled in, the optional block dropped
// for the variant without it.
bool writeHostSource(JavaHost::Variant variant, const fs::path& file, std::string& error) {
  std::ifstream in(std::string(TK_ANDROID_JAVA_SOURCES) + "/HostActivity.java.in");
  if (!in) {
    error = "cannot read the host template";
    return false;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  std::string source = whole.str();
  if (variant == JavaHost::Variant::WithoutSettingsRefusal) {
    const size_t begin = source.find("// @optional-begin");
    const size_t end = source.find("// @optional-end");
    // Without this check a template that lost its markers would pass the full class off as the
    // partial one.
    if (begin == std::string::npos || end == std::string::npos) {
      error = "the host template has no optional block";
      return false;
    }
    // The end marker itself stays in the source, where it is just a Java comment.
    source.erase(begin, end - begin);
  }
  const std::string classPath = tindrakel::hostActivityClass();
  const size_t slash = classPath.rfind('/');
  // "a/b/Host" gives the package "a.b" and the name "Host"; a path without a slash means the
  // default package, and the package line is left blank.
  const std::string package =
      slash == std::string::npos ? "" : replaceAll(classPath.substr(0, slash), "/", ".");
  const std::string name = slash == std::string::npos ? classPath : classPath.substr(slash + 1);
  source = replaceAll(source, "@PACKAGE_LINE@", package.empty() ? "" : "package " + package + ";");
  source = replaceAll(source, "@CLASS@", name);

  fs::create_directories(file.parent_path());
  std::ofstream out(file);
  out << source;
  if (!out) error = "cannot write " + file.string();
  return static_cast<bool>(out);
}

bool runJavac(const fs::path& source, const fs::path& classes, std::string& error) {
  // With -d, javac lays the class files out in package folders below `classes`, which makes that
  // folder a class path root for createVm().
  std::vector<std::string> args = {TK_TEST_JAVAC, "-d", classes.string(), source.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn does not search PATH, so TK_TEST_JAVAC has to be a path to the program.
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot start javac";
    return false;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "javac failed on " + source.string();
    return false;
  }
  return true;
}

// This process's own folder: tests run side by side in several processes.
// It goes when the process ends; the VM has read the class by then.
struct WorkFolder {
  fs::path path = fs::path(TK_TEST_BINARY_DIR) / "jni_host" / std::to_string(getpid());
  ~WorkFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

JavaVM* createVm(const fs::path& classes, std::string& error) {
  std::string classPath = "-Djava.class.path=" + classes.string();
  // The options only point into classPath, which therefore has to live until the VM is created.
  JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xmx64m"), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = sizeof options / sizeof options[0];
  args.options = options;
  // An option the VM does not know makes the creation fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    error = "cannot create a Java VM";
    return nullptr;
  }
  return vm;
}

}  // namespace

JavaHost* JavaHost::start(Variant variant, std::string& error) {
  static WorkFolder folder;
  // Set only once every step has succeeded, so a call after a failure begins again from the
  // template. The host is never deleted: later calls for the same variant get this same pointer.
  static JavaHost* host = nullptr;
  if (host) {
    if (host->variant_ == variant) return host;
    error = "this process already runs the other host variant";
    return nullptr;
  }
  const fs::path root = folder.path / (variant == Variant::Full ? "full" : "partial");
  // The source path mirrors the package: "a/b/Host" becomes src/a/b/Host.java, since javac wants a
  // public class in a file of its own name.
  const fs::path source = root / "src" / (std::string(tindrakel::hostActivityClass()) + ".java");
  const fs::path classes = root / "classes";
  if (!writeHostSource(variant, source, error) || !runJavac(source, classes, error)) return nullptr;
  JavaVM* vm = createVm(classes, error);
  if (!vm) return nullptr;
  host = new JavaHost(vm, variant);
  return host;
}

bool JavaHost::loadGame(std::string& error) {
  const std::string path = fs::absolute(TK_ANDROID_LIBRARY).string();
  // The VM runs JNI_OnLoad only when it really loads a library, so a second System.load would not
  // run it again. That is why later calls go around Java and call the function directly.
  if (!loaded_) {
    JNIEnv* e = env();
    jclass type = hostClass();
    jmethodID load = type ? e->GetStaticMethodID(type, "loadGame", "(Ljava/lang/String;)V") : nullptr;
    if (!load) {
      error = "the host class has no loadGame";
      return false;
    }
    jstring text = e->NewStringUTF(path.c_str());
    e->CallStaticVoidMethod(type, load, text);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(type);
    if (exceptionPending()) {
      error = "System.load failed for " + path;
      return false;
    }
    // Not reached when System.load threw, so the next call tries the load through Java again.
    loaded_ = true;
    return true;
  }
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so no second copy
  // can appear. The handle counts as one more reference, which the dlclose below gives back.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  auto* onLoad = library ? reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(library, "JNI_OnLoad")) : nullptr;
  if (onLoad) onLoad(vm_, nullptr);
  if (library) dlclose(library);
  if (!onLoad) error = "the Android library has no JNI_OnLoad";
  return onLoad != nullptr;
}

bool JavaHost::call(const char* method) {
  JNIEnv* e = env();
  jclass type = hostClass();
  jmethodID id = type ? e->GetStaticMethodID(type, method, "()V") : nullptr;
  if (id) e->CallStaticVoidMethod(type, id);
  // No Java frame returns here to free local references, so each one would stay until the thread
  // detaches.
  if (type) e->DeleteLocalRef(type);
  return id && !exceptionPending();
}

void JavaHost::setConsentStatus(int status) {
  JNIEnv* e = env();
  jclass type = hostClass();
  jmethodID id = type ? e->GetStaticMethodID(type, "setConsentStatus", "(I)V") : nullptr;
  if (id) e->CallStaticVoidMethod(type, id, static_cast<jint>(status));
  if (type) e->DeleteLocalRef(type);
  // Called for its side effect: an exception is printed and cleared, and the caller is not told.
  exceptionPending();
}

std::string JavaHost::takeCalls() {
  JNIEnv* e = env();
  jclass type = hostClass();
  jmethodID id = type ? e->GetStaticMethodID(type, "takeCalls", "()Ljava/lang/String;") : nullptr;
  // A missing method, an exception or a null result all end as an empty string.
  auto text = id ? static_cast<jstring>(e->CallStaticObjectMethod(type, id)) : nullptr;
  std::string calls;
  if (text) {
    const char* chars = e->GetStringUTFChars(text, nullptr);
    calls = chars;
    e->ReleaseStringUTFChars(text, chars);
    e->DeleteLocalRef(text);
  }
  if (type) e->DeleteLocalRef(type);
  // Clearing can wait until here because releasing strings and local references is allowed while
  // an exception is pending.
  exceptionPending();
  return calls;
}

bool JavaHost::exceptionPending() {
  JNIEnv* e = env();
  if (!e->ExceptionCheck()) return false;
  e->ExceptionDescribe();
  e->ExceptionClear();
  return true;
}

// Asked for on every use because a JNIEnv is valid on its own thread only; on a thread that is not
// attached to the VM the result is null.
JNIEnv* JavaHost::env() {
  void* e = nullptr;
  vm_->GetEnv(&e, JNI_VERSION_1_6);
  return static_cast<JNIEnv*>(e);
}

// Returns a new local reference that the caller deletes. When the lookup fails, its exception is
// cleared here, so callers have only a null to handle.
jclass JavaHost::hostClass() {
  jclass type = env()->FindClass(tindrakel::hostActivityClass());
  if (!type) exceptionPending();
  return type;
}

}  // namespace testing_support
