/*
 * Finds libjvm on disk at run time, starts one Java VM for the process and wraps an object of a
 * named class as the platform side. StartJavaSide drives it: StartVm hands back the running VM or
 * loads the library FindLibJvm picks, then the class is looked up, constructed and given to
 * JniPlatformSide. The VM, its class path and a mutex sit in one shared record, so later calls
 * reuse the VM. Without STICKBRAWL_HAVE_JNI only the search works, and a start gives null with an
 * error.
 */
#include "engine/jni/java_side.h"

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

#if STICKBRAWL_HAVE_JNI
#include <dlfcn.h>

#include "engine/jni/jni_platform_side.h"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// The places libjvm lies under a Java home, newest layout first.
std::vector<fs::path> LibJvmUnder(const fs::path& home) {
  // The last two paths reach into the jre directory that JDKs before 9 carry.
  return {home / "lib/server/libjvm.so", home / "lib/client/libjvm.so", home / "jre/lib/amd64/server/libjvm.so",
          home / "jre/lib/server/libjvm.so"};
}

}  // namespace

std::string FindLibJvm(std::string* searched) {
  std::vector<fs::path> homes;
  const char* javaHome = std::getenv("JAVA_HOME");
  // An empty JAVA_HOME counts as not set.
  if (javaHome && *javaHome) {
    homes.emplace_back(javaHome);
    if (searched) *searched = std::string("JAVA_HOME=") + javaHome;
  } else {
    homes.emplace_back("/usr/lib/jvm/default-java");
    std::error_code ec;
    std::vector<fs::path> more;
    // With the error code a missing directory gives an empty loop, not an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/jvm", ec))
      if (entry.path().filename() != "default-java") more.push_back(entry.path());
    // Directory order is unspecified; sorting makes the pick repeatable. default-java was left out
    // above, so it stays first and is not tried twice.
    std::sort(more.begin(), more.end());
    homes.insert(homes.end(), more.begin(), more.end());
    if (searched) *searched = "/usr/lib/jvm (JAVA_HOME is not set)";
  }
  // All four layouts of one home are tried before the next home, so an old layout in default-java
  // wins over a new one in a later directory.
  for (const fs::path& home : homes)
    for (const fs::path& lib : LibJvmUnder(home)) {
      std::error_code ec;
      if (fs::is_regular_file(lib, ec)) return lib.string();
    }
  return {};
}

#if STICKBRAWL_HAVE_JNI

namespace {

using CreateJavaVM = jint(JNICALL*)(JavaVM**, void**, void*);

// The process's one Java VM: a VM cannot be started again once it is gone, so it stays to the end.
struct Vm {
  std::mutex mutex;
  JavaVM* vm = nullptr;
  std::string classPath;
};
Vm& TheVm() {
  static Vm& vm = *std::make_unique<Vm>().release();  // never freed, on purpose
  return vm;
}

// The lock is held for the whole start, so two threads cannot both create a VM. `error` is written
// without a check and must not be null; StartJavaSide passes its own string.
JavaVM* StartVm(const std::string& classPath, std::string* error) {
  Vm& v = TheVm();
  std::lock_guard lock(v.mutex);
  if (v.vm) {
    // The class path is fixed when the VM is created. The texts are compared as they are:
    // "a.jar:b.jar" and "b.jar:a.jar" count as different.
    if (classPath != v.classPath) {
      *error = "the Java VM of this run already has the class path \"" + v.classPath + "\", not \"" + classPath + "\"";
      return nullptr;
    }
    return v.vm;
  }
  std::string searched;
  const std::string lib = FindLibJvm(&searched);
  if (lib.empty()) {
    *error = "no Java VM found (libjvm.so under " + searched + "); install default-jdk-headless";
    return nullptr;
  }
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at a later
  // call.
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    const char* why = dlerror();
    *error = "cannot load the Java VM " + lib + " (" + (why ? why : "unknown reason") + ")";
    return nullptr;
  }
  auto create = reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
  if (!create) {
    *error = lib + " has no JNI_CreateJavaVM";
    return nullptr;
  }
  std::string pathOption = "-Djava.class.path=" + classPath;
  // -Xrs: the game keeps its own handling of Ctrl-C and the like.
  std::vector<std::string> texts = {pathOption, "-Xrs"};
  if (const char* check = std::getenv("STICKBRAWL_JNI_CHECK"); check && *check == '1') texts.push_back("-Xcheck:jni");
  // The options point into the strings of `texts`, so that list must be complete first: a later
  // push_back could move the strings and leave the pointers dangling.
  std::vector<JavaVMOption> options(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An option the VM does not know makes the start fail instead of being dropped silently.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  void* env = nullptr;
  if (jint rc = create(&vm, &env, &args); rc != JNI_OK) {
    *error = "the Java VM " + lib + " did not start (JNI error " + std::to_string(rc) + ")";
    return nullptr;
  }
  // Recorded only after success, so after a failed start the next call begins again with the
  // search.
  v.vm = vm;
  v.classPath = classPath;
  Log::Info("java: started " + lib + " with class path \"" + classPath + "\"");
  return vm;
}

}  // namespace

bool JavaBridgeBuilt() { return true; }

std::unique_ptr<PlatformSide> StartJavaSide(const std::string& className, const std::string& classPath,
                                            MessageQueue& queue, std::string* error) {
  std::string why;
  auto failed = [&](const std::string& text) -> std::unique_ptr<PlatformSide> {
    if (error) *error = text;
    return nullptr;
  };
  JavaVM* vm = StartVm(classPath, &why);
  if (!vm) return failed(why);
  void* raw = nullptr;
  // The VM may have been started from another thread; this one then has no JNIEnv until it is
  // attached.
  if (vm->GetEnv(&raw, JNI_VERSION_1_6) == JNI_EDETACHED && vm->AttachCurrentThread(&raw, nullptr) != JNI_OK)
    return failed("cannot attach this thread to the Java VM");
  auto* env = static_cast<JNIEnv*>(raw);
  std::string binaryName = className;
  // FindClass wants slashes: "com.game.Main" becomes "com/game/Main".
  std::replace(binaryName.begin(), binaryName.end(), '.', '/');
  // A native thread does not return to Java, which would free its local references. The frame
  // drops the class and the object on every return below; the side holds global references of its
  // own.
  if (env->PushLocalFrame(8) != JNI_OK) return failed("the Java VM is out of memory: " + TakeJavaException(env));
  struct Frame {
    JNIEnv* env;
    ~Frame() { env->PopLocalFrame(nullptr); }
  } frame{env};
  jclass cls = env->FindClass(binaryName.c_str());
  if (!cls) {
    // The pending exception has to be cleared before further JNI calls are made.
    std::string thrown = TakeJavaException(env);
    return failed("no Java class " + className + " on the class path \"" + classPath + "\" (" + thrown + ")");
  }
  jmethodID ctor = env->GetMethodID(cls, "<init>", "()V");
  if (!ctor) {
    // Called only to clear the pending exception; its text is not used.
    TakeJavaException(env);
    return failed("the Java class " + className + " has no public constructor without arguments");
  }
  jobject activity = env->NewObject(cls, ctor);
  if (std::string thrown = TakeJavaException(env); !thrown.empty() || !activity)
    return failed("the Java class " + className + " could not be made: " + (thrown.empty() ? "no object" : thrown));
  auto side = std::make_unique<JniPlatformSide>(vm, env, activity, queue, &why);
  // A side that failed to bind is destroyed here; its destructor then has nothing to undo.
  if (!side->ok()) return failed("the Java class " + className + ": " + why);
  return side;
}

#else

bool JavaBridgeBuilt() { return false; }

// Same signature as the real one, so callers need no #if of their own.
std::unique_ptr<PlatformSide> StartJavaSide(const std::string& className, const std::string&, MessageQueue&,
                                            std::string* error) {
  if (error) *error = "this build has no Java bridge (it was made without a JDK), so " + className + " cannot be used";
  return nullptr;
}

#endif

}  // namespace engine
