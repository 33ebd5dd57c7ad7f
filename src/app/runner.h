#pragma once
// Runs the program for a parsed command line: builds the engine, opens the store, loads the opening
// scene and drives frames, headless or in a window.
#include <iosfwd>
#include <vector>

#include "app/options.h"

namespace app {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the run could not do what was asked (missing assets, a screenshot not written)
constexpr int kExitUsage = 2;
constexpr int kExitNoWindow = 3;  // no display to open a window on

int Run(const Options& options, std::ostream& out, std::ostream& err);

// Registers every component type that templates may name. Safe to call more than once.
void RegisterComponentLoaders();
// The loaders and the program's scenes.
void RegisterComponentTypes();

// The ids of the maps in the assets, from the Map component at each template's root, in order.
std::vector<int> MapIDs();

}  // namespace app
