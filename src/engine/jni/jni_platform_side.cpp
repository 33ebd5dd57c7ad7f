// Built only with the Java headers (see CMakeLists.txt).
#if STICKBRAWL_HAVE_JNI
#include "engine/jni/jni_platform_side.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {

// Where the Java side's messages go. Java threads may call in at any time, also while a side is
// being destroyed or after the program's statics are gone, so this is made once and never freed.
struct Sink {
  // Guards `queue` and is held during Post, so a side being destroyed waits for a message on its
  // way.
  std::mutex mutex;
  MessageQueue* queue = nullptr;
};
Sink& TheSink() {
  static Sink& sink = *std::make_unique<Sink>().release();  // never freed, on purpose
  return sink;
}

// Java text as UTF-8; false (and nothing read) when it is longer than `maxBytes` could hold.
bool ReadJavaString(JNIEnv* env, jstring s, size_t maxBytes, std::string* out) {
  // The length counts UTF-16 units and is read before anything is copied, so a huge string costs
  // no memory here.
  jsize n = env->GetStringLength(s);
  // A UTF-16 unit takes at least one byte of UTF-8.
  if (static_cast<size_t>(n) > maxBytes) return false;
  // Read as UTF-16 because JNI's own UTF-8 calls use a modified form, with surrogate pairs encoded
  // as two separate characters.
  std::u16string units(static_cast<size_t>(n), u'\0');
  if (n > 0) env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
  *out = JniPlatformSide::ToUtf8(units);
  // The exact check: 200 euro signs pass the first test for 256 bytes but take 600 bytes, and are
  // refused.
  return out->size() <= maxBytes;
}

// Runs on the calling Java thread. It copies all three strings before posting, so no Java
// reference outlives the call, and a refusal is only logged: Java sees no exception.
void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring message) {
  if (!object || !method || !message) {
    Log::Warning("android side: a message with a null object, method or text refused");
    return;
  }
  PlatformMessage m;
  if (!ReadJavaString(env, object, JniPlatformSide::kMaxNameBytes, &m.object) ||
      !ReadJavaString(env, method, JniPlatformSide::kMaxNameBytes, &m.method)) {
    Log::Warning("android side: a message whose object or method name is over " +
                 std::to_string(JniPlatformSide::kMaxNameBytes) + " bytes refused");
    return;
  }
  if (!ReadJavaString(env, message, JniPlatformSide::kMaxTextBytes, &m.text)) {
    Log::Warning("android side: a message for \"" + m.object + "\" over " +
                 std::to_string(JniPlatformSide::kMaxTextBytes) + " bytes refused");
    return;
  }
  // The lock is taken after the conversion, so a long text does not hold up other threads.
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  if (sink.queue)
    sink.queue->Post(std::move(m));
  else
    Log::Warning("android side: a message for \"" + m.object + "\" came with no engine to take it; dropped");
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// The exception is cleared first because few JNI calls are allowed while one is pending; the local
// reference keeps the object usable for toString. The general text stays when toString cannot be
// found, throws, returns null or gives over 4096 bytes.
std::string TakeJavaException(JNIEnv* env) {
  jthrowable t = env->ExceptionOccurred();
  if (!t) return {};
  env->ExceptionClear();
  std::string text = "a Java exception";
  jclass object = env->FindClass("java/lang/Object");
  // Looked up on Object, but the call is virtual and reaches the exception's own toString.
  jmethodID toString = object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
  if (toString) {
    auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (s) {
      std::string read;
      if (ReadJavaString(env, s, 4096, &read)) text = read;
      env->DeleteLocalRef(s);
    }
  } else {
    // A failed lookup leaves an exception of its own.
    env->ExceptionClear();
  }
  if (object) env->DeleteLocalRef(object);
  env->DeleteLocalRef(t);
  return text;
}

std::string JniPlatformSide::ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one makes one character: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600. The extra ++i skips the low half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Only this one unit is replaced; the next is read on its own.
      c = kReplacement;
    }
    utf8::Append(out, c);
  }
  return out;
}

std::u16string JniPlatformSide::ToUtf16(const std::string& text) {
  // The smallest value that needs 0, 1, 2 or 3 further bytes, indexed by `extra`. C0 80 decodes to
  // 0, below 0x80, and is refused as overlong.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    // -1 marks a byte that cannot start a character: a continuation byte, or F8 and above.
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Checked before the loop reads ahead, so a character cut off at the end of the text does not
    // read past it.
    bool good = extra >= 0 && i + static_cast<size_t>(extra) < n;
    // The mask keeps the lead byte's value bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
    char32_t c = extra <= 0 ? b : b & (0x3F >> extra);
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
    for (int k = 1; good && k <= extra; ++k) {
      good = (s[i + k] & 0xC0) == 0x80;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
    if (good && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) good = false;
    // One byte is given up at a time: E2 82 41 yields two U+FFFD and then "A", so a broken
    // character does not swallow the good one after it.
    if (!good) {
      out += static_cast<char16_t>(kReplacement);
      ++i;  // take up again at the next byte
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top bits 0x3D give D83D
    // and low ten bits 0x200 give DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Call fills its values by the same two cases, so a new argument kind must be added in both
// places.
std::string JniPlatformSide::Signature(const std::vector<PlatformArg>& args) {
  std::string sig = "(";
  for (const PlatformArg& a : args) sig += std::holds_alternative<std::string>(a) ? "Ljava/lang/String;" : "I";
  return sig + ")V";
}

// activity_ stays null until the native method is bound; ok(), Call and the destructor all take
// null as "not set up".
JniPlatformSide::JniPlatformSide(JavaVM* vm, JNIEnv* env, jobject activity, MessageQueue& queue, std::string* error)
    : vm_(vm), queue_(&queue) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
  };
  if (!vm || !env || !activity) {
    fail("no activity object");
    return;
  }
  static char name[] = "sendMessage";
  static char sig[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
  JNINativeMethod native{name, sig, reinterpret_cast<void*>(&SendMessage)};
  jclass cls = env->GetObjectClass(activity);
  bool bound = false;
  // The native method may be declared by a class the activity's class extends (never by Object).
  auto c = static_cast<jclass>(env->NewLocalRef(cls));
  // RegisterNatives fails on a class that only inherits the method, so each class up the chain is
  // tried. Object has no superclass and is skipped. `c` is a reference of its own, so the loop can
  // delete it while `cls` stays valid.
  while (c && !bound) {
    jclass up = env->GetSuperclass(c);
    if (up) {
      bound = env->RegisterNatives(c, &native, 1) == JNI_OK;
      // A failed try leaves an exception that would spoil the next one.
      TakeJavaException(env);
    }
    env->DeleteLocalRef(c);
    c = bound ? nullptr : up;
    if (bound && up) env->DeleteLocalRef(up);
  }
  if (!bound) {
    env->DeleteLocalRef(cls);
    fail("its class declares no static native void sendMessage(String, String, String)");
    return;
  }
  // Local references do not last beyond the caller's frame; Call needs these later. The activity's
  // own class is kept, not the declaring one, so that its own methods are found as well as
  // inherited ones.
  class_ = static_cast<jclass>(env->NewGlobalRef(cls));
  env->DeleteLocalRef(cls);
  activity_ = env->NewGlobalRef(activity);
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  // Done last: a message arriving before this goes to the earlier side's queue, or is dropped with
  // a warning.
  sink.queue = queue_;
}

JniPlatformSide::~JniPlatformSide() {
  if (!activity_) return;  // never took the messages
  {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // If a later side has put in another queue, that one stays.
    if (sink.queue == queue_) sink.queue = nullptr;
  }
  if (JNIEnv* env = Env()) {
    env->DeleteGlobalRef(activity_);
    env->DeleteGlobalRef(class_);
  }
}

// A JNIEnv is valid only on its own thread, so it is asked for on each use and not stored. A
// daemon thread does not hold up the VM's shutdown.
JNIEnv* JniPlatformSide::Env() const {
  void* env = nullptr;
  if (vm_->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED) {
    // Outgoing calls belong to the main thread; a thread the VM does not know is attached for good.
    if (vm_->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
  }
  return static_cast<JNIEnv*>(env);
}

void JniPlatformSide::Call(const std::string& method, const std::vector<PlatformArg>& args) {
  if (!activity_) return;
  JNIEnv* env = Env();
  if (!env) {
    Log::Warning("android side: no Java thread for the call " + method);
    return;
  }
  const std::string sig = Signature(args);
  // The signature is part of the key, so overloads such as show(int) and show(String) get separate
  // entries.
  const std::string id = method + sig;
  auto found = methods_.find(id);
  if (found == methods_.end()) {
    jmethodID m = env->GetMethodID(class_, method.c_str(), sig.c_str());
    if (!m) {
      TakeJavaException(env);
      Log::Warning("android side: the activity has no method " + method + sig + "; the call goes nowhere");
    }
    // A null result is stored too, so a missing method is looked up and warned about only once.
    found = methods_.emplace(id, m).first;
  }
  if (!found->second) return;
  // One slot for each possible string, plus spare ones for the exception, class and text
  // TakeJavaException may hold.
  if (env->PushLocalFrame(static_cast<jint>(args.size()) + 4) != JNI_OK) {
    Log::Warning("android side: no room for the call " + method + ": " + TakeJavaException(env));
    return;
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (const auto* s = std::get_if<std::string>(&args[i])) {
      std::u16string units = ToUtf16(*s);
      // The length is passed along, so a zero character inside the text does not end it.
      values[i].l = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    } else {
      values[i].i = std::get<int32_t>(args[i]);
    }
  }
  // If making a string failed, the method is not called, and the check below reports that
  // exception instead.
  if (!env->ExceptionCheck()) env->CallVoidMethodA(activity_, found->second, values.data());
  if (std::string thrown = TakeJavaException(env); !thrown.empty())
    Log::Warning("android side: " + method + sig + " threw " + thrown);
  env->PopLocalFrame(nullptr);
}

}  // namespace engine

#endif
