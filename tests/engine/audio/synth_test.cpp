// The synthesiser's clips, and playing them through the silent back end and the SDL_mixer one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

float Rms(const AudioClip& c) {
  double sum = 0;
  for (int16_t s : c.samples) sum += (s / 32767.0) * (s / 32767.0);
  return c.samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / c.samples.size()));
}

TEST(Synth, StockSoundsHaveTheirLengthsAndAreHeard) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const std::vector<Case> cases = {
      {"punch", 0.08f, 0.25f},     {"hit", 0.08f, 0.25f},   {"shot", 0.1f, 0.3f},        {"explosion", 0.8f, 1.6f},
      {"pickup", 0.15f, 0.4f},     {"coin", 0.2f, 0.6f},    {"click", 0.02f, 0.08f},     {"death", 0.6f, 1.2f},
      {"jump", 0.1f, 0.3f},        {"music_menu", 4, 20},   {"music_battle", 4, 20},
  };
  EXPECT_EQ(cases.size(), StockSoundNames().size());
  for (const Case& c : cases) {
    AudioClipPtr clip = StockSound(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
    EXPECT_GT(clip->peak(), 0.1f) << c.name;
    EXPECT_GT(Rms(*clip), 0.01f) << c.name;
    EXPECT_LE(clip->peak(), 1.0f) << c.name;
    EXPECT_EQ(StockSound(c.name), clip) << "made once and shared";
  }
  EXPECT_EQ(StockSound("no such sound"), nullptr);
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
  const std::vector<Case> cases = {{"A4", 440},      {"A5", 880},  {"C4", 261.63f}, {"C#4", 277.18f},
                                   {"Eb3", 155.56f}, {"a3", 220},  {"H4", 0},       {"A", 0},
                                   {"A45", 0},       {"", 0},      {"-", 0}};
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
  src->clip = StockSound("explosion");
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
    src->PlayOneShot(StockSound("shot"), 0.5f);
    eng.StepFrame();
  }
  EXPECT_EQ(src->oneShotsPlaying(), 3);
  EXPECT_FALSE(src->isPlaying()) << "one-shots are not the source's clip";
  Seconds(0.5f);
  EXPECT_EQ(src->oneShotsPlaying(), 0);

  src->clip = StockSound("music_battle");
  src->loop = true;
  src->Play();
  src->PlayOneShot(StockSound("coin"));
  EXPECT_EQ(Audio::backend().playingCount(), 2);
  eng.scene().Destroy(obj);
  eng.StepFrame();
  EXPECT_EQ(Audio::backend().playingCount(), 0) << "a destroyed source leaves nothing playing";

  AudioSource* empty = eng.scene().CreateObject("quiet")->AddComponent<AudioSource>();
  empty->Play();  // no clip: nothing happens
  empty->PlayOneShot(nullptr);
  EXPECT_FALSE(empty->isPlaying());
}

TEST(MixerPlayback, PlaysThroughSdlMixerOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log::SetQuiet(true);
  AudioBackend& b = Audio::OpenDevice();
  Log::SetQuiet(false);
  if (b.silent()) GTEST_SKIP() << "SDL_mixer could not open even the dummy driver";
  VoiceId loop = b.Play(StockSound("music_menu"), 0.5f, true);
  VoiceId click = b.Play(StockSound("click"), 1, false);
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
  for (int i = 0; i < 40; ++i) many.push_back(b.Play(StockSound("explosion"), 0.1f, false));
  for (VoiceId v : many) EXPECT_TRUE(b.IsPlaying(v));
  b.StopAll();
  for (VoiceId v : many) EXPECT_FALSE(b.IsPlaying(v));
  Audio::Close();
}

}  // namespace
