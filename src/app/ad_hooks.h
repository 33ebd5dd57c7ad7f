#pragma once
// The ad layer in the program: started once the first scene is up, told when a fight is on (no ad
// covers the screen then), and, for a run played by the computer, a viewer that sits through the
// stand-in ads as a person would: it waits out a reward video and closes what opened.
#include <optional>

#include "ads/qel_type.h"

namespace engine {
class Scene;
}

namespace app {

void StartAds(engine::Scene& scene, std::optional<Channel> channel);
// True while a match is fought: released stickmen, no pause, no result.
bool FightInProgress();
// Adds the viewer of stand-in ads to `scene` (a run with --autoplay).
void AddAdViewer(engine::Scene& scene);

}  // namespace app
