// The phone's side over JNI against a desktop Java VM: what one outgoing call costs (a method call on
// the activity, text converted on the way), and what one callback costs from a Java thread's send to
// its delivery on the main thread. Needs the Java test classes (build/tests/java-classes).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/jni/java_side.h"

#if STICKBRAWL_HAVE_JNI
#include "engine/jni/jni_platform_side.h"
#endif

namespace {

#ifndef STICKBRAWL_JAVA_CLASSES
#define STICKBRAWL_JAVA_CLASSES ""
#endif

#if STICKBRAWL_HAVE_JNI
struct Counter : engine::Component {
  int64_t got = 0;
  void OnMessage(const std::string&, const std::string&) override { ++got; }
};

// One engine and side for every benchmark of the run (a process has one Java VM).
struct Side {
  engine::Engine engine;
  std::unique_ptr<engine::PlatformSide> side;
  std::string error;
  Counter* counter = nullptr;
  Side() {
    side = engine::StartJavaSide("stickbrawl.test.RecordingActivity", STICKBRAWL_JAVA_CLASSES, engine.messages(),
                                 &error);
    counter = engine.scene().CreateObject("SDKManager")->AddComponent<Counter>();
  }
};
Side& TheSide() {
  static Side s;
  return s;
}

void Calls(benchmark::State& state, const char* method, std::vector<engine::PlatformArg> args) {
  Side& s = TheSide();
  if (!s.side) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  auto* jni = static_cast<engine::JniPlatformSide*>(s.side.get());
  JNIEnv* env = nullptr;
  jni->vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  jclass cls = env->GetObjectClass(jni->activity());
  jmethodID take = env->GetMethodID(cls, "takeCalls", "()Ljava/lang/String;");
  int64_t n = 0;
  for (auto _ : state) {
    s.side->Call(method, args);
    if (++n % 4096 == 0) {  // the recorder's list is emptied now and then, out of the timing
      state.PauseTiming();
      env->DeleteLocalRef(env->CallObjectMethod(jni->activity(), take));
      state.ResumeTiming();
    }
  }
  env->DeleteLocalRef(env->CallObjectMethod(jni->activity(), take));
  env->DeleteLocalRef(cls);
}

void BM_CallWithASlot(benchmark::State& state) { Calls(state, "showBanner", {2712}); }
void BM_CallWithText(benchmark::State& state) {
  Calls(state, "initRewardVideo", {"945123456-reward", "open-id-77", 2712, -1});
}
void BM_CallWithChineseText(benchmark::State& state) { Calls(state, "showToast", {"广告未准备好，请稍后再试"}); }

// 10,000 callbacks from four Java threads, each delivered on the main thread: seconds per callback.
void BM_CallbacksFromFourThreads(benchmark::State& state) {
  Side& s = TheSide();
  if (!s.side) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  auto* jni = static_cast<engine::JniPlatformSide*>(s.side.get());
  JNIEnv* env = nullptr;
  jni->vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  jclass cls = env->GetObjectClass(jni->activity());
  jmethodID start = env->GetMethodID(cls, "startSenders", "(Ljava/lang/String;Ljava/lang/String;II)V");
  jmethodID join = env->GetMethodID(cls, "joinSenders", "()V");
  jstring object = env->NewStringUTF("SDKManager"), method = env->NewStringUTF("onAdReady");
  constexpr int kEach = 2500;
  for (auto _ : state) {
    const int64_t before = s.counter->got;
    env->CallVoidMethod(jni->activity(), start, object, method, 4, kEach);
    while (s.counter->got - before < 4 * kEach) s.engine.DeliverMessages();
    env->CallVoidMethod(jni->activity(), join);
  }
  state.SetItemsProcessed(state.iterations() * 4 * kEach);
  env->DeleteLocalRef(object);
  env->DeleteLocalRef(method);
  env->DeleteLocalRef(cls);
}

BENCHMARK(BM_CallWithASlot);
BENCHMARK(BM_CallWithText);
BENCHMARK(BM_CallWithChineseText);
BENCHMARK(BM_CallbacksFromFourThreads)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
