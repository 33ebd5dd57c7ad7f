#pragma once
// The platform side over JNI: outgoing calls are void methods of an activity object, their signature
// made from the arguments' kinds ("showBanner", {2712} calls void showBanner(int)); the activity's
// class gets the native method
//   static native void sendMessage(String object, String method, String message)
// through RegisterNatives, and whatever Java thread calls it posts into the engine's message queue,
// which the main thread delivers at the start of the next frame. Nothing here touches the scene.
#include <jni.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/app/platform_side.h"

namespace engine {

class JniPlatformSide : public PlatformSide {
 public:
  // Longest message accepted from the Java side (its text, in UTF-8 bytes); object and method names
  // are at most kMaxNameBytes. Longer ones are refused with one line.
  static constexpr size_t kMaxTextBytes = size_t{1} << 20;
  static constexpr size_t kMaxNameBytes = 256;

  // `env` is the calling (main) thread's; a global reference to `activity` is kept. Messages go to
  // `queue` from now on (the latest side made takes them), until this side is destroyed. On failure
  // (the class declares no such native method) *error says why and the side makes no calls.
  JniPlatformSide(JavaVM* vm, JNIEnv* env, jobject activity, MessageQueue& queue, std::string* error = nullptr);
  ~JniPlatformSide() override;
  JniPlatformSide(const JniPlatformSide&) = delete;
  JniPlatformSide& operator=(const JniPlatformSide&) = delete;

  bool ok() const { return activity_ != nullptr; }
  jobject activity() const { return activity_; }
  JavaVM* vm() const { return vm_; }

  // A method the activity lacks, or one that throws, is one warning line; the next call is unharmed.
  void Call(const std::string& method, const std::vector<PlatformArg>& args) override;

  // The JNI signature of a void method taking `args`: "(Ljava/lang/String;I)V".
  static std::string Signature(const std::vector<PlatformArg>& args);
  // Java text to UTF-8 and back; an unpaired surrogate, or a byte that is not UTF-8, becomes U+FFFD.
  static std::string ToUtf8(const std::u16string& text);
  static std::u16string ToUtf16(const std::string& text);

 private:
  JNIEnv* Env() const;
  JavaVM* vm_;
  jobject activity_ = nullptr;
  jclass class_ = nullptr;
  MessageQueue* queue_;
  // Looked up once per method and signature; null when the activity has none.
  std::unordered_map<std::string, jmethodID> methods_;
};

// The text of a pending Java exception (its toString()), cleared; empty when none is pending.
std::string TakeJavaException(JNIEnv* env);

}  // namespace engine
