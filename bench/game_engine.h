#pragma once
// An engine set up as the game's own runs set it up (every component type, the atlas's sprite sizes),
// quiet, for a bench to load a scene into.
#include <cstdint>
#include <memory>

#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/window/frame.h"

inline std::unique_ptr<engine::Engine> MakeGameEngine(uint64_t seed) {
  engine::Log::SetQuiet(true);
  app::RegisterComponentTypes();
  engine::UseAtlasSpriteSizes();
  engine::EngineConfig config;
  config.seed = seed;
  return std::make_unique<engine::Engine>(config);
}
