#pragma once
// On a phone the platform side is SDL's activity, reached over JNI with SDL's own JNIEnv.
#include <memory>
#include <string>

#include "engine/app/platform_side.h"

namespace engine {

#ifdef __ANDROID__
// The activity of SDL's Java side as the platform side, its callbacks into `queue`; null with a line
// in *error when the activity's class declares no native sendMessage.
std::unique_ptr<PlatformSide> MakeAndroidSide(MessageQueue& queue, std::string* error);
#endif

}  // namespace engine
