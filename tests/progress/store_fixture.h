#pragma once
// An engine of its own with an empty store in memory, a quiet log, no subscribers left over and the
// real calendar again at the end.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"
#include "progress/persisten_data.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::ClearLines();
    engine.SetPrefs(std::make_unique<engine::MemoryPrefs>());
  }
  void TearDown() override {
    PersistenData::SetTodayForTests(nullptr);
    PersistenData::OnCoinChange().Clear();
    PersistenData::OnLanguageChange().Clear();
    PersistenData::OnMusicChange().Clear();
    engine::Log::SetQuiet(false);
  }
  engine::Prefs& prefs() { return engine.prefs(); }
  static int ErrorLines() {
    int n = 0;
    for (auto& l : engine::Log::Lines()) n += l.level == engine::LogLevel::Error;
    return n;
  }

  engine::Engine engine;
};
