#pragma once
// The engine demo (`stickbrawl --demo`): bodies the size of a stickman's parts fall onto crates and
// the ground, drawn as lines and sprites; sparks burst; a label shows colour codes and Chinese text;
// a button slides a panel in and out with a tween and a click sound; music plays.
#include <cstdint>

namespace app {

inline constexpr const char* kDemoScene = "demo";

// Registers the demo's scene builder.
void RegisterDemoScene();

// Where things are on the canvas (pixels of 1920×1080), for tests that click and look: the middle of
// the button, and a point inside the panel once it is in (clear of its text and icons), in the
// panel's colour.
inline constexpr float kDemoButtonX = 1700, kDemoButtonY = 985;
inline constexpr float kDemoPanelProbeX = 545, kDemoPanelProbeY = 325;
inline constexpr uint8_t kDemoPanelR = 51, kDemoPanelG = 115, kDemoPanelB = 217;

}  // namespace app
