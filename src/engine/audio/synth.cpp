#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {

float AudioClip::peak() const {
  int m = 0;
  for (int16_t s : samples) m = std::max(m, std::abs(static_cast<int>(s)));
  return m / 32767.0f;
}

namespace {

float EnvelopeAt(const Envelope& e, float held, float t) {
  auto level = [&](float u) {
    if (u < e.attack) return e.attack > 0 ? u / e.attack : 1.0f;
    u -= e.attack;
    if (u < e.decay) return 1 - (1 - e.sustain) * (e.decay > 0 ? u / e.decay : 1.0f);
    return e.sustain;
  };
  if (t < held) return level(t);
  if (e.release <= 0) return 0;
  float r = (t - held) / e.release;
  return r >= 1 ? 0 : level(held) * (1 - r);
}

float ToneLength(const Tone& t) { return t.startAt + t.seconds + std::max(t.envelope.release, 0.0f); }

// Adds one tone into `out` (which starts at sample 0 of the clip), wrapping past `wrapAt` if given.
void Render(const Tone& tone, std::vector<float>& out, Random& rng) {
  const float sr = kAudioSampleRate;
  size_t first = static_cast<size_t>(std::max(0.0f, tone.startAt) * sr);
  size_t count = static_cast<size_t>((tone.seconds + std::max(tone.envelope.release, 0.0f)) * sr);
  bool expSweep = tone.startHz > 0 && tone.endHz > 0;
  double phase = 0;
  float held = 0;
  float lp = 0, lpA = tone.lowpassHz > 0 ? 1 - std::exp(-2 * kPi * tone.lowpassHz / sr) : 1;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    float t = i / sr;
    float u = tone.seconds > 0 ? std::min(t / tone.seconds, 1.0f) : 1.0f;
    float hz = expSweep ? tone.startHz * std::pow(tone.endHz / tone.startHz, u) : LerpF(tone.startHz, tone.endHz, u);
    double prev = phase;
    phase += hz / sr;
    phase -= std::floor(phase);
    float x = 0;
    switch (tone.wave) {
      case Wave::Sine: x = std::sin(2 * kPi * static_cast<float>(phase)); break;
      case Wave::Square: x = phase < tone.duty ? 1.0f : -1.0f; break;
      case Wave::Saw: x = 2 * static_cast<float>(phase) - 1; break;
      case Wave::Triangle: x = 4 * std::fabs(static_cast<float>(phase) - 0.5f) - 1; break;
      case Wave::Noise:
        // A new random level each cycle: the pitch sets how coarse the noise sounds.
        if (phase < prev || i == 0) held = rng.Range(-1.0f, 1.0f);
        x = held;
        break;
    }
    lp += lpA * (x - lp);
    out[first + i] += lp * tone.volume * EnvelopeAt(tone.envelope, tone.seconds, t);
  }
}

AudioClip ToClip(std::string name, const std::vector<float>& mix) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    // Soft knee above 0.8 so loud sums do not clip harshly.
    float x = mix[i], a = std::fabs(x);
    if (a > 0.8f) x = (x < 0 ? -1.0f : 1.0f) * (0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f));
    clip.samples[i] = static_cast<int16_t>(std::lround(Clamp(x, -1, 1) * 32767));
  }
  return clip;
}

}  // namespace

AudioClip Synthesize(std::string name, const std::vector<Tone>& tones, uint32_t seed) {
  float length = 0;
  for (const Tone& t : tones) length = std::max(length, ToneLength(t));
  std::vector<float> mix(static_cast<size_t>(std::ceil(length * kAudioSampleRate)), 0.0f);
  Random rng(seed);
  for (const Tone& t : tones) Render(t, mix, rng);
  return ToClip(std::move(name), mix);
}

float NoteFrequency(std::string_view note) {
  if (note.size() < 2) return 0;
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = note[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return 0;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') ++semi, ++i;
  else if (note[i] == 'b') --semi, ++i;
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return 0;
  int octave = note[i] - '0';
  int midi = 12 * (octave + 1) + semi;
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

AudioClip Sequence(std::string name, float beatsPerMinute, int stepsPerBeat, const std::vector<MusicTrack>& tracks) {
  if (beatsPerMinute <= 0 || stepsPerBeat <= 0) return AudioClip{std::move(name), kAudioSampleRate, {}};
  const float step = 60.0f / beatsPerMinute / stepsPerBeat;
  std::vector<std::vector<std::string>> parsed;
  size_t steps = 0;
  for (const MusicTrack& t : tracks) {
    std::istringstream in(t.notes);
    std::vector<std::string> cells;
    for (std::string c; in >> c;) cells.push_back(c);
    steps = std::max(steps, cells.size());
    parsed.push_back(std::move(cells));
  }
  const size_t bar = 4 * static_cast<size_t>(stepsPerBeat);
  steps = std::max<size_t>(bar, (steps + bar - 1) / bar * bar);
  const size_t loopSamples = static_cast<size_t>(std::lround(steps * step * kAudioSampleRate));

  // Rendered with room for the last notes' tails, which then wrap round to the start.
  std::vector<float> mix(loopSamples + kAudioSampleRate * 2, 0.0f);
  Random rng(7);
  for (size_t k = 0; k < tracks.size(); ++k) {
    const auto& cells = parsed[k];
    for (size_t s = 0; s < cells.size(); ++s) {
      float hz = NoteFrequency(cells[s]);
      if (hz <= 0) continue;
      size_t hold = 1;
      while (s + hold < cells.size() && cells[s + hold] == ".") ++hold;
      Tone tone;
      tone.wave = tracks[k].wave;
      tone.startHz = tone.endHz = hz;
      tone.startAt = s * step;
      tone.seconds = hold * step * 0.85f;
      tone.volume = tracks[k].volume;
      tone.duty = tracks[k].duty;
      tone.envelope = tracks[k].envelope;
      Render(tone, mix, rng);
    }
  }
  for (size_t i = loopSamples; i < mix.size(); ++i) mix[i % loopSamples] += mix[i];
  mix.resize(loopSamples);
  return ToClip(std::move(name), mix);
}

namespace {

Envelope Env(float attack, float decay, float sustain, float release) { return {attack, decay, sustain, release}; }

AudioClip MakeStock(std::string_view n) {
  std::string name(n);
  if (n == "punch")
    return Synthesize(name, {{Wave::Noise, 4000, 2000, 0.06f, 0, 0.7f, 0.5f, 1400, Env(0.001f, 0.04f, 0.2f, 0.05f)},
                             {Wave::Sine, 180, 50, 0.09f, 0, 0.8f, 0.5f, 0, Env(0.001f, 0.06f, 0.3f, 0.05f)}});
  if (n == "hit")
    return Synthesize(name, {{Wave::Square, 320, 90, 0.08f, 0, 0.3f, 0.3f, 0, Env(0.001f, 0.05f, 0.3f, 0.05f)},
                             {Wave::Noise, 6000, 3000, 0.05f, 0, 0.4f, 0.5f, 3000, Env(0.001f, 0.03f, 0.2f, 0.03f)}});
  if (n == "shot")
    return Synthesize(name, {{Wave::Noise, 12000, 4000, 0.1f, 0, 0.7f, 0.5f, 6000, Env(0.001f, 0.06f, 0.15f, 0.08f)},
                             {Wave::Square, 1200, 150, 0.09f, 0, 0.22f, 0.5f, 0, Env(0.001f, 0.05f, 0.3f, 0.04f)},
                             {Wave::Sine, 90, 40, 0.1f, 0, 0.5f, 0.5f, 0, Env(0.001f, 0.05f, 0.4f, 0.06f)}});
  if (n == "explosion")
    return Synthesize(name, {{Wave::Noise, 8000, 2000, 0.7f, 0, 0.9f, 0.5f, 900, Env(0.002f, 0.5f, 0.3f, 0.5f)},
                             {Wave::Sine, 70, 25, 0.6f, 0, 0.8f, 0.5f, 0, Env(0.002f, 0.4f, 0.4f, 0.3f)},
                             {Wave::Noise, 3000, 800, 0.22f, 0, 0.4f, 0.5f, 2500, Env(0.001f, 0.15f, 0.2f, 0.1f)}});
  if (n == "pickup")
    return Synthesize(name, {{Wave::Square, 523, 1046, 0.1f, 0, 0.25f, 0.5f, 0, Env(0.002f, 0.05f, 0.6f, 0.05f)},
                             {Wave::Square, 784, 1568, 0.12f, 0.08f, 0.22f, 0.5f, 0, Env(0.002f, 0.05f, 0.6f, 0.08f)}});
  if (n == "coin")
    return Synthesize(name, {{Wave::Square, 988, 988, 0.07f, 0, 0.25f, 0.5f, 0, Env(0.001f, 0.02f, 0.8f, 0.01f)},
                             {Wave::Square, 1319, 1319, 0.22f, 0.07f, 0.25f, 0.5f, 0, Env(0.001f, 0.1f, 0.5f, 0.2f)}});
  if (n == "click")
    return Synthesize(name, {{Wave::Sine, 1500, 900, 0.02f, 0, 0.4f, 0.5f, 0, Env(0.001f, 0.015f, 0.0f, 0.01f)}});
  if (n == "death")
    return Synthesize(name, {{Wave::Saw, 440, 70, 0.65f, 0, 0.3f, 0.5f, 2500, Env(0.005f, 0.2f, 0.7f, 0.2f)},
                             {Wave::Square, 220, 40, 0.65f, 0, 0.12f, 0.5f, 0, Env(0.005f, 0.2f, 0.7f, 0.2f)}});
  if (n == "jump")
    return Synthesize(name, {{Wave::Square, 220, 660, 0.12f, 0, 0.28f, 0.25f, 0, Env(0.002f, 0.05f, 0.6f, 0.05f)}});
  if (n == "music_menu")
    return Sequence(name, 100, 2,
                    {{Wave::Triangle,
                      "E5 . G5 A5 G5 . E5 D5 C5 . D5 E5 D5 . - - E5 . G5 A5 C6 . A5 G5 E5 . D5 C5 D5 . - -", 0.22f,
                      Env(0.01f, 0.1f, 0.6f, 0.1f)},
                     {Wave::Square,
                      "C3 - G3 - A2 - E3 - F2 - C3 - G2 - D3 - C3 - G3 - A2 - E3 - F2 - G2 - C3 - - -", 0.1f,
                      Env(0.005f, 0.1f, 0.5f, 0.1f), 0.3f}});
  if (n == "music_battle")
    return Sequence(
        name, 140, 4,
        {{Wave::Saw,
          "A2 - A2 A3 A2 - A2 A3 A2 - A2 A3 G2 - G2 G3 F2 - F2 F3 F2 - F2 F3 E2 - E2 E3 E2 - G2 G3 "
          "A2 - A2 A3 A2 - A2 A3 A2 - A2 A3 G2 - G2 G3 F2 - F2 F3 F2 - F2 F3 E2 - E2 E3 E2 - E2 E3",
          0.14f, Env(0.002f, 0.08f, 0.3f, 0.04f)},
         {Wave::Square,
          "A4 . . . C5 . E5 . D5 . C5 . B4 . G4 . A4 . . . F4 . A4 . G4 . . . E4 . . . "
          "A4 . . . C5 . E5 . G5 . E5 . D5 . C5 . B4 . . . G4 . B4 . A4 . . . - . . .",
          0.1f, Env(0.005f, 0.1f, 0.6f, 0.05f), 0.25f},
         {Wave::Noise,
          "C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - "
          "C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 C8 C8 C8",
          0.06f, Env(0.001f, 0.03f, 0.0f, 0.02f)}});
  return {};
}

}  // namespace

const std::vector<std::string>& StockSoundNames() {
  static const std::vector<std::string> names = {"punch", "hit",   "shot",  "explosion",  "pickup",      "coin",
                                                 "click", "death", "jump",  "music_menu", "music_battle"};
  return names;
}

AudioClipPtr StockSound(std::string_view name) {
  static std::mutex m;
  static std::map<std::string, AudioClipPtr, std::less<>> made;
  std::lock_guard lock(m);
  if (auto it = made.find(name); it != made.end()) return it->second;
  if (std::find(StockSoundNames().begin(), StockSoundNames().end(), name) == StockSoundNames().end()) return nullptr;
  auto clip = std::make_shared<AudioClip>(MakeStock(name));
  made.emplace(std::string(name), clip);
  return clip;
}

}  // namespace engine
