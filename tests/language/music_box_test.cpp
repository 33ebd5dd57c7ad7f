// The music box: tracks one after another in list order from a random one, round and round; the music
// switch stops the track at once and starts a fresh random one; the sound switch leaves it alone; a
// track still being made starts when it is ready, without the list moving on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/scene/template.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_components.h"
#include "language/language_components.h"
#include "language/music_box.h"
#include "progress/persisten_data.h"
#include "support/log_lines.h"

namespace {

using engine::AudioClipPtr;

// Runs a MusicBox inside a stepped engine and judges it by two things: its currentIndex, and
// whether its AudioSource has a one-shot playing. The fixture puts in a silent audio backend and
// in-memory prefs before each test, so a test only has to build a box, step frames and turn the
// PersistenData switches. Boxes are seeded, and a second generator with the same seed foretells
// their draws. Switch changes are checked straight after the call, with no frame between. The
// later tests name stock sounds instead of handing over clips, and load a box from a template.
AudioClipPtr Track(const std::string& name, float seconds) {
  engine::Tone t;
  t.seconds = seconds;
  t.envelope = {0.001f, 0.01f, 0.8f, 0.001f};
  return std::make_shared<engine::AudioClip>(engine::Synthesize(name, {t}));
}

class MusicBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    // Cleared here so that a test can claim nothing was logged since its own start.
    engine::Log::ClearLines();
    engine::Audio::SetBackend(std::make_unique<engine::SilentAudio>());
    eng.SetPrefs(std::make_unique<engine::MemoryPrefs>());
  }
  void TearDown() override {
    // The backend and the quiet flag are set through static calls and not held by the fixture, so
    // they are undone here.
    engine::Audio::Close();
    engine::Log::SetQuiet(false);
  }

  // A box of three tracks of 0.25, 0.5 and 0.75 s, its draws seeded by `seed`.
  MusicBox* MakeBox(uint64_t seed) {
    engine::GameObject* o = eng.scene().CreateObject("music");
    // Heard() follows this pointer, so it speaks of the box built last.
    source = o->AddComponent<engine::AudioSource>();
    auto* box = o->AddComponent<MusicBox>();
    box->clips = {Track("a", 0.25f), Track("b", 0.5f), Track("c", 0.75f)};
    // Seeded before any frame runs, so the box's first draw is the first draw of this seed.
    box->random.Seed(seed);
    return box;
  }
  bool Heard() const { return source->oneShotsPlaying() > 0; }

  engine::Engine eng;
  engine::AudioSource* source = nullptr;
};

TEST_F(MusicBoxTest, StartsARandomTrackThenFollowsTheListRoundAndRound) {
  for (uint64_t seed : {1u, 2u, 3u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::Random twin(seed);
    // The same seed and the same range as the box's three clips give the same index.
    const int first = twin.Range(0, 3);
    MusicBox* box = MakeBox(seed);
    eng.StepFrame();
    ASSERT_TRUE(Heard());
    ASSERT_EQ(box->currentIndex, first);
    // Each change of track: which one, and after how many frames of the one before.
    std::vector<int> order{first};
    std::vector<int> lasted;
    int frames = 0;
    // Six entries make five changes, enough to wrap from any start: from 2 the order is 2, 0, 1,
    // 2, 0, 1.
    while (order.size() < 6) {
      eng.StepFrame();
      ++frames;
      ASSERT_TRUE(Heard()) << "a track is playing on every frame: the next starts in the frame the last ends";
      if (box->currentIndex != order.back()) {
        order.push_back(box->currentIndex);
        lasted.push_back(frames);
        frames = 0;
      }
      // The longest track lasts 0.75 * 60 = 45 frames, so 120 ends the loop when the box is stuck
      // on one track.
      ASSERT_LT(frames, 120);
    }
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 3);
    // lasted[i] belongs to order[i]; the last track in order has no length, as it is still
    // playing. For 0.25 s the aim is 15 frames, and 14 to 16 pass.
    for (size_t i = 0; i < lasted.size(); ++i) {
      const float seconds = box->clips[static_cast<size_t>(order[i])]->length();
      EXPECT_NEAR(lasted[i], seconds * 60, 1.5) << "track " << order[i] << " played to its end";
    }
    // The seeds share one engine, so this box goes before the next one is built.
    eng.scene().Destroy(box->gameObject());
    eng.StepFrame();
  }
}

TEST_F(MusicBoxTest, MusicSwitchStopsAtOnceAndOnStartsAFreshRandomTrack) {
  // One Range call here stands for one draw in the box. A draw made while the music is off would
  // put the two out of step and fail a later round. A fresh draw may repeat the stopped track, so
  // comparing with the twin is the only sound test.
  engine::Random twin(5);
  MusicBox* box = MakeBox(5);
  eng.StepFrame();
  EXPECT_EQ(box->currentIndex, twin.Range(0, 3));
  eng.RunFrames(10);
  PersistenData::SetMusic(false);
  EXPECT_FALSE(Heard()) << "stopped at once, not at the end of the track";
  // 120 frames are 2 s, longer than any of the three tracks, so a box that still moved on at a
  // track's end would be heard by now.
  eng.RunFrames(120);
  EXPECT_FALSE(Heard()) << "and no next track while the music is off";
  for (int round = 0; round < 4; ++round) {
    PersistenData::SetMusic(true);
    EXPECT_TRUE(Heard());
    EXPECT_EQ(box->currentIndex, twin.Range(0, 3)) << "a new draw, not the track stopped";
    eng.RunFrames(3);
    PersistenData::SetMusic(false);
    EXPECT_FALSE(Heard());
  }
}

TEST_F(MusicBoxTest, StoredMusicOffPlaysNothingAndTheSoundSwitchLeavesMusicAlone) {
  // Switched off before the box exists, so the box has to read the stored value and cannot rely on
  // a change being announced.
  PersistenData::SetMusic(false);
  MusicBox* box = MakeBox(1);
  eng.RunFrames(60);
  EXPECT_FALSE(Heard());
  PersistenData::SetMusic(true);
  ASSERT_TRUE(Heard());
  const int playing = box->currentIndex;
  PersistenData::SetSound(false);
  // Five frames are fewer than the 15 of the shortest track, so the index has no reason to change
  // by itself.
  eng.RunFrames(5);
  EXPECT_TRUE(Heard()) << "sound effects off, music on";
  EXPECT_EQ(box->currentIndex, playing);
}

TEST_F(MusicBoxTest, ATrackStillBeingMadeStartsWhenReadyAndTheNextIsMadeMeanwhile) {
  std::string slow = "test_slow_track", next = "test_next_track";
  engine::AddStockSound(slow, [] {
    // Keeps the clip unfinished past the first frame. The silence expected there also needs the
    // making to happen off the thread that steps the frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return *Track("slow", 0.5f);
  });
  engine::AddStockSound(next, [] { return *Track("next", 0.25f); });
  // A seed whose first draw is the slow track.
  uint64_t seed = 1;
  while (engine::Random(seed).Range(0, 2) != 0) ++seed;
  engine::GameObject* o = eng.scene().CreateObject("music");
  source = o->AddComponent<engine::AudioSource>();
  auto* box = o->AddComponent<MusicBox>();
  // One empty slot for each name; slot 0 holds its clip once the track is heard.
  box->clips.resize(2);
  box->clipNames = {slow, next};
  box->random.Seed(seed);
  eng.StepFrame();
  ASSERT_EQ(box->currentIndex, 0);
  EXPECT_FALSE(Heard()) << "not made yet";
  int frames = 0;
  while (!Heard() && frames < 600) {
    eng.StepFrame();
    // Stepping takes little real time, so the sleep gives the maker some: 600 rounds wait at least
    // 1.2 s for a track delayed by 0.15 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++frames;
    ASSERT_EQ(box->currentIndex, 0) << "waiting for it, the list does not move on";
  }
  ASSERT_TRUE(Heard()) << "the slow track never started";
  EXPECT_EQ(box->currentIndex, 0);
  EXPECT_TRUE(box->clips[0]);
  // No frame is stepped during this wait, so the next track must have been asked for already.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(engine::StockSoundIfReady(next)) << "the track after it was made while it played";
}

TEST_F(MusicBoxTest, ShippedBoxHasThreeSynthesisedTracksAndTheLoaderSaysWhatItRefuses) {
  engine::RegisterUIComponents();
  RegisterLanguageComponents();
  MusicBox* box = BuildMusicBox(eng.scene());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->clipNames, (std::vector<std::string>{"music_menu", "music_battle", "music_result"}));
  ASSERT_TRUE(box->musicSource);
  EXPECT_GT(box->musicSource->volume, 0);
  EXPECT_FALSE(box->musicSource->loop) << "the box moves on at each track's end";
  EXPECT_TRUE(test_support::NothingLogged());

  engine::Template bad(nlohmann::json::parse(R"({"name": "bad", "components": [
      {"type": "MusicBox", "clips": ["music_menu", "no_such_track", 4], "volume": 3}]})"),
                       "bad");
  engine::GameObject* o = bad.Instantiate(eng.scene(), {}, {});
  ASSERT_NE(o, nullptr);
  // Each bad value is refused by itself: the object is still built and keeps the one good name.
  EXPECT_EQ(o->GetComponent<MusicBox>()->clipNames, (std::vector<std::string>{"music_menu"}));
  for (const char* line : {"template bad: MusicBox on \"bad\": volume must be 0 to 1",
                           "template bad: MusicBox on \"bad\": clips \"no_such_track\" is not the name of a sound",
                           "template bad: MusicBox on \"bad\": clips 4 is not the name of a sound"})
    EXPECT_TRUE(test_support::Logged(line));
}

}  // namespace
