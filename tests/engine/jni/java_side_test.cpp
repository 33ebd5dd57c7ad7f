// The platform side over real JNI, against a Java VM on this machine: Java classes of tests/java play
// the phone's activity, record every call the game makes and send callbacks from their own threads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/engine.h"
#include "engine/jni/java_side.h"
#include "support/log_lines.h"

#if STICKBRAWL_HAVE_JNI
#include "engine/jni/jni_platform_side.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
// The Java VM takes faults on purpose (its safepoints, its null checks): the leak check's stop of every
// thread at exit cannot run beside it, so this program leaves leaks to the others.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

using namespace engine;

namespace {

constexpr const char* kClasses = STICKBRAWL_JAVA_CLASSES;
constexpr const char* kRecorder = "stickbrawl.test.RecordingActivity";

// Why the Java side cannot be tested here, or empty when it can.
std::string WhyNoJava() {
  if (!JavaBridgeBuilt() || std::string(kClasses).empty()) return "this build has no JDK (javac and jni.h)";
  if (FindLibJvm().empty()) return "no Java VM (libjvm.so) on this machine";
  return {};
}

#if STICKBRAWL_HAVE_JNI

struct Inbox : Component {
  struct Got {
    std::string method, text;
    std::thread::id thread;
    int64_t frame;
  };
  std::vector<Got> got;
  void OnMessage(const std::string& method, const std::string& text) override {
    got.push_back({method, text, std::this_thread::get_id(), Time::Current().frameCount()});
  }
};

class JavaSide : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = WhyNoJava(); !why.empty()) GTEST_SKIP() << why;
    setenv("STICKBRAWL_JNI_CHECK", "1", 0);  // the VM checks every JNI call made into it
    std::string error;
    side_ = StartJavaSide(kRecorder, kClasses, eng.messages(), &error);
    ASSERT_TRUE(side_) << error;
    jni = static_cast<JniPlatformSide*>(side_.get());
    inbox = eng.scene().CreateObject("SDKManager")->AddComponent<Inbox>();
    Log::ClearLines();
  }

  JNIEnv* Env() const {
    void* env = nullptr;
    jni->vm()->GetEnv(&env, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(env);
  }

  // What the activity recorded since the last take, one call a line.
  std::string TakeCalls() const {
    JNIEnv* env = Env();
    jclass cls = env->GetObjectClass(jni->activity());
    jmethodID take = env->GetMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallObjectMethod(jni->activity(), take));
    if (std::string thrown = TakeJavaException(env); !thrown.empty() || !s) return "takeCalls failed: " + thrown;
    std::u16string units(static_cast<size_t>(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(units.data()));
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
    return JniPlatformSide::ToUtf8(units);
  }

  // Calls a void method of the activity, from this (the main) thread.
  void CallJava(const char* method, const char* sig, ...) const {
    JNIEnv* env = Env();
    jclass cls = env->GetObjectClass(jni->activity());
    jmethodID m = env->GetMethodID(cls, method, sig);
    ASSERT_NE(m, nullptr) << method << sig;
    va_list args;
    va_start(args, sig);
    env->CallVoidMethodV(jni->activity(), m, args);
    va_end(args);
    ASSERT_FALSE(env->ExceptionCheck()) << TakeJavaException(env);
    env->DeleteLocalRef(cls);
  }

  // Calls the registered native method the way Java code does, with these texts (null: a null String).
  void SendAsJava(const std::u16string* object, const std::u16string* method, const std::u16string* text) const {
    JNIEnv* env = Env();
    jclass cls = env->GetObjectClass(jni->activity());
    jmethodID send = env->GetStaticMethodID(cls, "sendMessage",
                                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    auto make = [&](const std::u16string* s) -> jstring {
      return s ? env->NewString(reinterpret_cast<const jchar*>(s->data()), static_cast<jsize>(s->size())) : nullptr;
    };
    jstring o = make(object), m = make(method), t = make(text);
    env->CallStaticVoidMethod(cls, send, o, m, t);
    EXPECT_FALSE(env->ExceptionCheck()) << TakeJavaException(env);
    for (jstring s : {o, m, t})
      if (s) env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
  }

  Engine eng;
  std::unique_ptr<PlatformSide> side_;
  JniPlatformSide* jni = nullptr;
  Inbox* inbox = nullptr;
};

// Every call the ad SDK bridge and the channel bridge make, with the arguments the Java side gets.
TEST_F(JavaSide, EveryOutgoingCallReachesTheActivityWithItsArguments) {
  struct Case {
    std::string method;
    std::vector<PlatformArg> args;
    std::string recorded;
  };
  const std::string toast = "广告未准备好，请稍后再试";
  const std::vector<Case> cases = {
      {"initBanner", {"banner-id", "open-1", 101, -1}, "initBanner(banner-id, open-1, 101, -1)"},
      {"initInterstitialAd", {"inter-id", "", 102, 3}, "initInterstitialAd(inter-id, , 102, 3)"},
      {"initNativeBanner", {"nb-id", "open-3", 103, 0}, "initNativeBanner(nb-id, open-3, 103, 0)"},
      {"initNativeInterstitialAd", {"ni-id", "o", 104, 1}, "initNativeInterstitialAd(ni-id, o, 104, 1)"},
      {"initRewardVideo", {"rv-id", "o", 2712, -1}, "initRewardVideo(rv-id, o, 2712, -1)"},
      {"initNativePatch", {"np-id", "o", 106, -1}, "initNativePatch(np-id, o, 106, -1)"},
      {"initSpecAd", {"icon-id", "o", 107, -1}, "initSpecAd(icon-id, o, 107, -1)"},
      {"initFullVideo", {"fv-id", "o", INT32_MAX, INT32_MIN}, "initFullVideo(fv-id, o, 2147483647, -2147483648)"},
      {"showBanner", {101}, "showBanner(101)"},
      {"closeBanner", {101}, "closeBanner(101)"},
      {"showNativeBanner", {103}, "showNativeBanner(103)"},
      {"closeNativeBanner", {103}, "closeNativeBanner(103)"},
      {"showInterstitialAd", {2712}, "showInterstitialAd(2712)"},
      {"showNativeInterstitialAd", {104}, "showNativeInterstitialAd(104)"},
      {"closeNativeInterstitialAd", {104}, "closeNativeInterstitialAd(104)"},
      {"showNativePatch", {106}, "showNativePatch(106)"},
      {"closeNativePatch", {106}, "closeNativePatch(106)"},
      {"showSpecAd", {107}, "showSpecAd(107)"},
      {"showFullVideo", {108}, "showFullVideo(108)"},
      {"showRewardVideo", {2712}, "showRewardVideo(2712)"},
      {"jump", {3}, "jump(3)"},
      {"onQuitGame", {}, "onQuitGame()"},
      {"showToast", {toast}, "showToast(" + toast + ")"},
      {"login", {}, "login()"},
      {"verified", {}, "verified()"},
      // Text the Java side gets whole: past the first plane, a NUL inside, bytes that are not UTF-8.
      {"showToast", {"🎮 ready"}, "showToast(🎮 ready)"},
      {"showToast", {std::string("a\0b", 3)}, "showToast(" + std::string("a\0b", 3) + ")"},
      {"showToast", {"bad \xFF\xC0\x80 end \xE4\xB8"}, "showToast(bad \uFFFD\uFFFD\uFFFD end \uFFFD\uFFFD)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    side_->Call(c.method, c.args);
    EXPECT_EQ(TakeCalls(), c.recorded);
  }
  EXPECT_TRUE(test_support::NothingLogged());
}

// A method the activity lacks, with this signature, or one that throws, is one line; later calls are unharmed.
TEST_F(JavaSide, ACallTheActivityCannotTakeIsOneLineAndHarmsNoLaterCall) {
  struct Case {
    std::string method;
    std::vector<PlatformArg> args;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"showSplash", {1}, "android side: the activity has no method showSplash(I)V; the call goes nowhere"},
      {"showBanner",
       {"101"},
       "android side: the activity has no method showBanner(Ljava/lang/String;)V; the call goes nowhere"},
      {"explode", {}, "android side: explode()V threw java.lang.IllegalStateException: the activity refuses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Log::ClearLines();
    side_->Call(c.method, c.args);
    EXPECT_TRUE(test_support::Logged(c.line));
    EXPECT_EQ(Log::Lines().size(), 1u);
    side_->Call("showBanner", {7});
    EXPECT_EQ(TakeCalls(), "showBanner(7)");
  }
}

// Four Java threads send 10,000 callbacks at once while frames run: each arrives once, in its
// thread's order, on the main thread, at the start of a frame after it was sent.
TEST_F(JavaSide, CallbacksFromFourJavaThreadsArriveOnceInOrderOnTheMainThread) {
  constexpr int kThreads = 4, kEach = 2500;
  constexpr size_t kAll = size_t{kThreads} * kEach;
  eng.StepFrame();
  JNIEnv* env = Env();
  jstring object = env->NewStringUTF("SDKManager"), method = env->NewStringUTF("onAdReady");
  CallJava("startSenders", "(Ljava/lang/String;Ljava/lang/String;II)V", object, method, kThreads, kEach);
  env->DeleteLocalRef(object);
  env->DeleteLocalRef(method);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (inbox->got.size() < kAll && std::chrono::steady_clock::now() < deadline) {
    eng.StepFrame();
    std::this_thread::yield();
  }
  CallJava("joinSenders", "()V");
  eng.StepFrame();  // nothing more may come
  ASSERT_EQ(inbox->got.size(), kAll);
  std::vector<int> next(kThreads, 0);
  int64_t frames = 0, lastFrame = -1;
  for (const Inbox::Got& g : inbox->got) {
    EXPECT_EQ(g.thread, std::this_thread::get_id());
    EXPECT_EQ(g.method, "onAdReady");
    size_t colon = g.text.find(':');
    ASSERT_NE(colon, std::string::npos) << g.text;
    int thread = std::stoi(g.text.substr(0, colon)), seq = std::stoi(g.text.substr(colon + 1));
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << g.text;
    EXPECT_EQ(seq, next[thread]++) << "thread " << thread;
    if (g.frame != lastFrame) ++frames, lastFrame = g.frame;
  }
  for (int n : next) EXPECT_EQ(n, kEach);
  EXPECT_GE(frames, 1);
  EXPECT_EQ(eng.messages().size(), 0u);
}

// What the Java side sends is checked before it is queued: a refused message is one line and queues
// nothing; text is handed on as UTF-8, a broken surrogate as U+FFFD.
TEST_F(JavaSide, MessagesAreCheckedAsTheyComeFromJava) {
  const std::u16string obj = u"SDKManager", method = u"onAdClose";
  const std::u16string atLimit(JniPlatformSide::kMaxTextBytes, u'a');
  const std::u16string overLimit(JniPlatformSide::kMaxTextBytes + 1, u'a');
  // Three bytes of UTF-8 each: a third as many units already fill the limit.
  const std::u16string wideOverLimit(JniPlatformSide::kMaxTextBytes / 3 + 1, u'中');
  const std::u16string longName(JniPlatformSide::kMaxNameBytes + 1, u'n');
  const std::u16string brokenSurrogate = u"{\"type\":\"40\"}\xD800";
  const std::u16string emoji = u"\U0001F3AE";
  struct Case {
    const char* what;
    const std::u16string *object, *method, *text;
    std::string delivered;  // empty: refused
    std::string line;
  };
  const std::vector<Case> cases = {
      {"null text", &obj, &method, nullptr, "", "android side: a message with a null object, method or text refused"},
      {"null object", nullptr, &method, &emoji, "",
       "android side: a message with a null object, method or text refused"},
      {"text over the limit", &obj, &method, &overLimit, "",
       "android side: a message for \"SDKManager\" over 1048576 bytes refused"},
      {"wide text over the limit", &obj, &method, &wideOverLimit, "",
       "android side: a message for \"SDKManager\" over 1048576 bytes refused"},
      {"long object name", &longName, &method, &emoji, "",
       "android side: a message whose object or method name is over 256 bytes refused"},
      {"text at the limit", &obj, &method, &atLimit, std::string(JniPlatformSide::kMaxTextBytes, 'a'), ""},
      {"broken surrogate", &obj, &method, &brokenSurrogate, "{\"type\":\"40\"}\uFFFD", ""},
      {"past the first plane", &obj, &method, &emoji, "\U0001F3AE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::ClearLines();
    inbox->got.clear();
    SendAsJava(c.object, c.method, c.text);
    eng.StepFrame();
    if (c.delivered.empty()) {
      EXPECT_TRUE(inbox->got.empty());
      EXPECT_TRUE(test_support::Logged(c.line));
      EXPECT_EQ(Log::Lines().size(), 1u);
    } else {
      ASSERT_EQ(inbox->got.size(), 1u);
      EXPECT_EQ(inbox->got[0].method, "onAdClose");
      EXPECT_EQ(inbox->got[0].text, c.delivered);
      EXPECT_TRUE(test_support::NothingLogged());
    }
  }
}

// Once the side is gone its engine gets nothing; a side made later takes the messages again.
TEST_F(JavaSide, ASideThatIsGoneTakesNoMoreMessages) {
  JNIEnv* env = Env();
  jclass cls = env->GetObjectClass(jni->activity());
  auto global = static_cast<jclass>(env->NewGlobalRef(cls));
  env->DeleteLocalRef(cls);
  jmethodID sendFromThread = env->GetStaticMethodID(global, "sendFromThread",
                                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  auto send = [&] {
    jstring o = env->NewStringUTF("SDKManager"), m = env->NewStringUTF("onAdReady"), t = env->NewStringUTF("{}");
    env->CallStaticVoidMethod(global, sendFromThread, o, m, t);
    ASSERT_FALSE(env->ExceptionCheck()) << TakeJavaException(env);
    for (jstring s : {o, m, t}) env->DeleteLocalRef(s);
  };
  side_.reset();
  jni = nullptr;
  send();
  eng.StepFrame();
  EXPECT_TRUE(inbox->got.empty());
  EXPECT_TRUE(
      test_support::Logged("android side: a message for \"SDKManager\" came with no engine to take it; dropped"));

  std::string error;
  auto again = StartJavaSide(kRecorder, kClasses, eng.messages(), &error);
  ASSERT_TRUE(again) << error;
  send();
  eng.StepFrame();
  EXPECT_EQ(inbox->got.size(), 1u);
  env->DeleteGlobalRef(global);
}

// A class that cannot be the activity is one line naming why; nothing is made.
TEST_F(JavaSide, AClassThatCannotBeTheActivityIsRefusedWithOneLine) {
  struct Case {
    std::string className, classPath, error;
  };
  const std::string classes = kClasses;
  const std::vector<Case> cases = {
      {"stickbrawl.test.NoSuchThing", classes,
       "no Java class stickbrawl.test.NoSuchThing on the class path \"" + classes +
           "\" (java.lang.NoClassDefFoundError: stickbrawl/test/NoSuchThing)"},
      {"stickbrawl.test.NoCallbacks", classes,
       "the Java class stickbrawl.test.NoCallbacks: its class declares no static native void sendMessage(String, "
       "String, String)"},
      {"stickbrawl.test.FailingStart", classes,
       "the Java class stickbrawl.test.FailingStart could not be made: java.lang.IllegalStateException: no ad "
       "networks here"},
      {"java.lang.Runnable", classes, "the Java class java.lang.Runnable has no public constructor without arguments"},
      {kRecorder, "/elsewhere",
       "the Java VM of this run already has the class path \"" + classes + "\", not \"/elsewhere\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    std::string error;
    EXPECT_EQ(StartJavaSide(c.className, c.classPath, eng.messages(), &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // The side made before is still the one that takes messages.
  const std::u16string object = u"SDKManager", method = u"onAdReady", text = u"{}";
  SendAsJava(&object, &method, &text);
  eng.StepFrame();
  EXPECT_EQ(inbox->got.size(), 1u);
}

#endif  // STICKBRAWL_HAVE_JNI

// libjvm is looked for under JAVA_HOME alone when it is set.
TEST(JavaVmSearch, AJavaHomeWithoutAVmFindsNone) {
  const char* before = std::getenv("JAVA_HOME");
  std::string saved = before ? before : "";
  setenv("JAVA_HOME", STICKBRAWL_TEST_TMP, 1);
  std::string searched;
  EXPECT_EQ(FindLibJvm(&searched), "");
  EXPECT_EQ(searched, std::string("JAVA_HOME=") + STICKBRAWL_TEST_TMP);
  if (before)
    setenv("JAVA_HOME", saved.c_str(), 1);
  else
    unsetenv("JAVA_HOME");
}

#if !STICKBRAWL_HAVE_JNI
TEST(JavaSide, NeedsAJdk) { GTEST_SKIP() << WhyNoJava(); }
#endif

}  // namespace
