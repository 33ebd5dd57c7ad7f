#pragma once
// Keeps its object across scene loads; a second one (a scene loaded again) removes itself, so there
// is only ever one for the whole run.
#include "engine/scene/component.h"

class DontDestroyOnLoadThis : public engine::Component {
 public:
  static DontDestroyOnLoadThis* instance;

  void OnCreate() override;
  void OnDestroyed() override;
};
