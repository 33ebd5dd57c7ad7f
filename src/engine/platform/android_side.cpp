/*
 * Builds the platform side from SDL's JNIEnv and activity, and returns null when either is missing
 * or the built side is not ok.
 */
#include "engine/platform/android_side.h"

#ifdef __ANDROID__
#include <SDL.h>
#include <SDL_system.h>

#include "engine/jni/jni_platform_side.h"

namespace engine {

std::unique_ptr<PlatformSide> MakeAndroidSide(MessageQueue& queue, std::string* error) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference, ours to free
  if (!env || !activity) {
    if (error) *error = "SDL has no activity";
    return nullptr;
  }
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  auto side = std::make_unique<JniPlatformSide>(vm, env, activity, queue, error);
  // Freed before the ok() check, so the failing return does not leak it.
  env->DeleteLocalRef(activity);
  if (!side->ok()) return nullptr;
  return side;
}

}  // namespace engine
#endif
