#pragma once
// The scenes the program builds by name.
namespace app {

inline constexpr const char* kOpeningScene = "gameplay";

void RegisterScenes();

}  // namespace app
