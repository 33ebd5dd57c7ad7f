// The synthesiser's clips, and playing them through the silent back end and the sound device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <thread>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Clips made the way a program makes its sounds: a held square tone, and a two-second loop.
AudioClipPtr Beep(const char* name, float seconds) {
  Tone t;
  t.wave = Wave::Square;
  t.seconds = seconds;
  t.volume = 0.4f;
  t.envelope.release = 0.02f;
  return std::make_shared<AudioClip>(Synthesize(name, {t}));
}
AudioClipPtr Loop() {
  return std::make_shared<AudioClip>(Sequence("loop", 120, 2, {{Wave::Square, "C4 E4 G4 C5", 0.2f, Envelope{}}}));
}

// Where nothing is heard, no sound is made: every stock sound is an empty clip of its name, asked for
// at once or prepared, and a sound never added is still none.
TEST(Synth, SilentStockSoundsAreEmptyAndNeverMade) {
  int made = 0;
  AddStockSound("test_silent_now", [&] {
    ++made;
    return *Beep("test_silent_now", 1);
  });
  AddStockSound("test_silent_later", [&] {
    ++made;
    return *Beep("test_silent_later", 1);
  });
  SetStockSoundsSilent(true);
  AudioClipPtr now = StockSound("test_silent_now");
  PrepareStockSound("test_silent_later");
  AudioClipPtr later = StockSoundIfReady("test_silent_later");
  const AudioClipPtr none = StockSound("test_never_added");
  SetStockSoundsSilent(false);
  EXPECT_EQ(made, 0);
  ASSERT_TRUE(now && later);
  EXPECT_EQ(now->name, "test_silent_now");
  EXPECT_TRUE(now->samples.empty());
  EXPECT_TRUE(later->samples.empty());
  EXPECT_EQ(none, nullptr);
}

TEST(Synth, StockSoundsAreThoseAddedMadeOnceAndShared) {
  int made = 0;
  AddStockSound("test_blip", [&] {
    ++made;
    return *Beep("test_blip", 0.1f);
  });
  AddStockSound("test_blip", [] { return *Beep("other", 1); });  // the first maker stays
  EXPECT_EQ(made, 0) << "made on first use, not when added";
  AudioClipPtr clip = StockSound("test_blip");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "test_blip");
  EXPECT_NEAR(clip->length(), 0.12f, 0.01f);
  EXPECT_EQ(StockSound("test_blip"), clip);
  EXPECT_EQ(made, 1);
  auto names = StockSoundNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "test_blip"), 1);
  EXPECT_EQ(StockSound("no such sound"), nullptr);
  AddStockSound("test_nothing", nullptr);
  EXPECT_EQ(StockSound("test_nothing"), nullptr) << "a sound without a maker is not added";
}

TEST(Synth, TonesFollowTheirSettings) {
  // One second of 441 Hz: 441 upward zero crossings; the envelope ends in silence.
  Tone t;
  t.wave = Wave::Sine;
  t.startHz = t.endHz = 441;
  t.seconds = 1;
  t.volume = 0.5f;
  t.envelope = {0.01f, 0.0f, 1.0f, 0.1f};
  AudioClip c = Synthesize("a", {t});
  EXPECT_NEAR(static_cast<double>(c.samples.size()), 1.1 * kAudioSampleRate, 1);
  int crossings = 0;
  for (size_t i = 1; i < static_cast<size_t>(kAudioSampleRate); ++i)
    crossings += c.samples[i - 1] < 0 && c.samples[i] >= 0;
  EXPECT_NEAR(crossings, 441, 2);
  EXPECT_NEAR(c.peak(), 0.5f, 0.01f);
  EXPECT_LT(std::abs(c.samples.back()), 50);

  // A sweep down has fewer crossings in its second half than in its first.
  t.startHz = 2000;
  t.endHz = 200;
  AudioClip sweep = Synthesize("s", {t});
  int first = 0, second = 0;
  for (size_t i = 1; i < static_cast<size_t>(kAudioSampleRate); ++i) {
    bool up = sweep.samples[i - 1] < 0 && sweep.samples[i] >= 0;
    (i < kAudioSampleRate / 2 ? first : second) += up;
  }
  EXPECT_GT(first, 2 * second);

  // Noise is seeded: one seed, one clip.
  t.wave = Wave::Noise;
  t.startHz = t.endHz = 8000;
  EXPECT_EQ(Synthesize("n", {t}, 3).samples, Synthesize("n", {t}, 3).samples);
  EXPECT_NE(Synthesize("n", {t}, 3).samples, Synthesize("n", {t}, 4).samples);
}

TEST(Synth, NotesAndLoops) {
  struct Case {
    const char* note;
    float hz;
  };
  const std::vector<Case> cases = {{"A4", 440},      {"A5", 880}, {"C4", 261.63f}, {"C#4", 277.18f},
                                   {"Eb3", 155.56f}, {"a3", 220}, {"H4", 0},       {"A", 0},
                                   {"A45", 0},       {"", 0},     {"-", 0}};
  for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.note), c.hz, 0.01f) << c.note;

  // Six steps at 120 bpm, two a beat, round up to a whole bar of eight: 2 seconds exactly.
  AudioClip loop = Sequence("m", 120, 2, {{Wave::Square, "C4 . E4 - G4 C5", 0.3f, Envelope{}}});
  EXPECT_EQ(loop.samples.size(), static_cast<size_t>(2 * kAudioSampleRate));
  EXPECT_GT(loop.peak(), 0.2f);
  EXPECT_TRUE(Sequence("bad", 0, 2, {}).samples.empty());
}

class SilentPlayback : public ::testing::Test {
 protected:
  void SetUp() override { Audio::SetBackend(std::make_unique<SilentAudio>()); }
  void TearDown() override { Audio::Close(); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) eng.StepFrame();
  }
  Engine eng;
};

TEST_F(SilentPlayback, PlaysForTheClipsLengthOnTheEnginesClock) {
  AudioSource* src = eng.scene().CreateObject("speaker")->AddComponent<AudioSource>();
  src->clip = Beep("boom", 1);
  float len = src->clip->length();
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Seconds(len - 0.1f);
  EXPECT_TRUE(src->isPlaying());
  Seconds(0.2f);
  EXPECT_FALSE(src->isPlaying());

  src->loop = true;
  src->Play();
  Seconds(len * 3);
  EXPECT_TRUE(src->isPlaying()) << "a loop plays until stopped";
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(Audio::backend().silent());
}

TEST_F(SilentPlayback, OneShotsOverlapAndGoWithTheirSource) {
  GameObject* obj = eng.scene().CreateObject("gun");
  AudioSource* src = obj->AddComponent<AudioSource>();
  for (int i = 0; i < 3; ++i) {
    src->PlayOneShot(Beep("shot", 0.15f), 0.5f);
    eng.StepFrame();
  }
  EXPECT_EQ(src->oneShotsPlaying(), 3);
  EXPECT_FALSE(src->isPlaying()) << "one-shots are not the source's clip";
  Seconds(0.5f);
  EXPECT_EQ(src->oneShotsPlaying(), 0);

  src->clip = Loop();
  src->loop = true;
  src->Play();
  src->PlayOneShot(Beep("coin", 0.3f));
  EXPECT_EQ(Audio::backend().playingCount(), 2);
  eng.scene().Destroy(obj);
  eng.StepFrame();
  EXPECT_EQ(Audio::backend().playingCount(), 0) << "a destroyed source leaves nothing playing";

  AudioSource* empty = eng.scene().CreateObject("quiet")->AddComponent<AudioSource>();
  empty->Play();  // no clip: nothing happens
  empty->PlayOneShot(nullptr);
  EXPECT_FALSE(empty->isPlaying());
}

TEST(DevicePlayback, PlaysOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log::SetQuiet(true);
  AudioBackend& b = Audio::OpenDevice();
  Log::SetQuiet(false);
  if (b.silent()) GTEST_SKIP() << "SDL could not open even the dummy driver";
  VoiceId loop = b.Play(Loop(), 0.5f, true);
  VoiceId click = b.Play(Beep("click", 0.01f), 1, false);
  EXPECT_TRUE(b.IsPlaying(loop));
  EXPECT_TRUE(b.IsPlaying(click));
  // The dummy driver plays in real time: the 30 ms click ends, the loop does not.
  for (int i = 0; i < 200 && b.IsPlaying(click); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(b.IsPlaying(click));
  EXPECT_TRUE(b.IsPlaying(loop));
  b.Stop(loop);
  EXPECT_FALSE(b.IsPlaying(loop));
  EXPECT_EQ(b.Play(nullptr, 1, false), 0u);
  // Many at once: channels grow rather than refuse.
  std::vector<VoiceId> many;
  for (int i = 0; i < 40; ++i) many.push_back(b.Play(Beep("boom", 1), 0.1f, false));
  for (VoiceId v : many) EXPECT_TRUE(b.IsPlaying(v));
  b.StopAll();
  for (VoiceId v : many) EXPECT_FALSE(b.IsPlaying(v));
  Audio::Close();
}

// What the device is given, read back: SDL's disk driver writes the mixed stream to a file, in the
// format asked for (16-bit stereo at the engine's rate).
TEST(DevicePlayback, TheMixedStreamIsEachVoiceAtItsVolumeOnBothChannels) {
  const std::string out = std::string(STICKBRAWL_TEST_TMP) + "/device-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  Log::SetQuiet(true);
  AudioBackend& b = Audio::OpenDevice();
  Log::SetQuiet(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (b.silent()) GTEST_SKIP() << "SDL could not open its disk driver";

  // A ramp that is never zero, so where it starts in the stream is plain.
  AudioClip ramp{"ramp", kAudioSampleRate, {}};
  for (int i = 0; i < 2000; ++i) ramp.samples.push_back(static_cast<int16_t>(i % 2 ? 1000 + i : -1000 - i));
  auto clip = std::make_shared<const AudioClip>(ramp);
  struct Case {
    const char* what;
    float volume, master;
    bool loop;
  };
  for (const Case& c : {Case{"half volume", 0.5f, 1, false}, Case{"full, master at a quarter", 1, 0.25f, false},
                        Case{"looped", 1, 1, true}}) {
    SCOPED_TRACE(c.what);
    b.StopAll();
    b.SetMasterVolume(c.master);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // silence between the cases
    const auto before = std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0;
    VoiceId v = b.Play(clip, c.volume, c.loop);
    ASSERT_NE(v, 0u);
    // Twice the clip's length and more (45 ms each) on the driver's real-time clock.
    for (int i = 0; i < 100 && (c.loop ? i < 20 : b.IsPlaying(v)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(b.IsPlaying(v), c.loop);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    std::ifstream in(out, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(before));
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int16_t> stream(bytes.size() / 2);
    std::memcpy(stream.data(), bytes.data(), stream.size() * 2);
    auto first = std::find_if(stream.begin(), stream.end(), [](int16_t x) { return x != 0; });
    ASSERT_NE(first, stream.end()) << "nothing was heard";
    const size_t at = static_cast<size_t>(first - stream.begin()) & ~size_t(1);  // a whole frame
    const size_t frames = (stream.size() - at) / 2;
    const size_t want = c.loop ? 2 * ramp.samples.size() : ramp.samples.size() + 500;
    ASSERT_GE(frames, want);
    int wrong = 0;
    for (size_t i = 0; i < want; ++i) {
      const bool playing = c.loop || i < ramp.samples.size();
      const long expect = playing ? std::lround(ramp.samples[i % ramp.samples.size()] * c.volume * c.master) : 0;
      const int16_t left = stream[at + 2 * i], right = stream[at + 2 * i + 1];
      if (left != expect || right != expect) ++wrong;
      if (wrong == 1 && (left != expect || right != expect))
        ADD_FAILURE() << "frame " << i << ": " << left << ", " << right << " instead of " << expect;
    }
    EXPECT_EQ(wrong, 0);
  }
  Audio::Close();
  std::filesystem::remove(out);
}

}  // namespace
