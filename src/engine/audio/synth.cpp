/*
 * Renders tones into mono PCM clips and keeps a bank of named sounds made on demand. Effects and
 * music share one path: each tone is added to a float mix through its oscillator, low-pass and
 * envelope, and the mix is then limited to 16 bits. Music also folds late tails back to the start
 * of the loop. The bank runs a maker in the caller or on a worker thread, with one mutex over its
 * maps, and hands out the shared result.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <future>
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

// Level of the envelope `t` seconds into a tone held for `held` seconds. The fade starts from the
// level reached at `held`, so a tone let go during its attack does not jump. With the default
// envelope, held 0.2 and t 0.24 give r = 0.5 and 0.7 * 0.5 = 0.35.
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
  // A geometric sweep needs both ends above zero; otherwise the pitch moves linearly. Halfway from
  // 220 to 880 Hz it is at 440, where a linear sweep would be at 550.
  bool expSweep = tone.startHz > 0 && tone.endHz > 0;
  double phase = 0;
  float held = 0;
  // One-pole low-pass: `lpA` is the share of the gap to the input closed each sample, and 1 passes
  // the input unchanged.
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
    // Joins the straight part at 0.8 and levels off at 1: a sum of 1.0 becomes 0.8 + 0.2 *
    // tanh(1), about 0.95.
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
  // One generator serves the tones in order, so reordering or adding a noise tone changes the
  // noise after it.
  Random rng(seed);
  for (const Tone& t : tones) Render(t, mix, rng);
  return ToClip(std::move(name), mix);
}

float NoteFrequency(std::string_view note) {
  // This also turns away the one-character cells "-" and ".", and Sequence skips a frequency of 0.
  if (note.size() < 2) return 0;
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = note[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return 0;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#')
    ++semi, ++i;
  else if (note[i] == 'b')
    --semi, ++i;
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return 0;
  int octave = note[i] - '0';
  // Semitones on the MIDI scale, where 69 is A4: "A4" gives 12 * 5 + 9 = 69 and 440 Hz, "Eb3"
  // gives 48 + 3 = 51 and about 155.6 Hz.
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
  // Rounded up to whole bars of four beats, and at least one: at 4 steps a beat, 17 steps become
  // 32.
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
      // Let go at 85% of its steps, so the release begins before the next cell.
      tone.seconds = hold * step * 0.85f;
      tone.volume = tracks[k].volume;
      tone.duty = tracks[k].duty;
      tone.envelope = tracks[k].envelope;
      Render(tone, mix, rng);
    }
  }
  // The modulo lets a tail longer than the loop go round more than once.
  for (size_t i = loopSamples; i < mix.size(); ++i) mix[i % loopSamples] += mix[i];
  mix.resize(loopSamples);
  return ToClip(std::move(name), mix);
}

namespace {

// `m` guards the other fields. A name is in `made` or `making`, not both: TakeIfDone moves it
// across, while its maker stays.
struct StockBank {
  std::mutex m;
  std::vector<std::string> names;  // in the order added
  std::map<std::string, std::function<AudioClip()>, std::less<>> makers;
  std::map<std::string, AudioClipPtr, std::less<>> made;
  std::map<std::string, std::shared_future<AudioClipPtr>, std::less<>> making;  // on a worker thread
  bool silent = false;
};

StockBank& Bank() {
  static StockBank bank;
  return bank;
}

// With the bank locked: a clip made on a worker and now done moves to `made`.
AudioClipPtr TakeIfDone(StockBank& b, std::string_view name) {
  auto it = b.making.find(name);
  if (it == b.making.end() || it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
  AudioClipPtr clip = it->second.get();
  b.made.emplace(std::string(name), clip);
  b.making.erase(it);
  return clip;
}

}  // namespace

void AddStockSound(std::string name, std::function<AudioClip()> make) {
  StockBank& b = Bank();
  std::lock_guard lock(b.m);
  if (!make || b.makers.count(name)) return;
  b.names.push_back(name);
  b.makers.emplace(std::move(name), std::move(make));
}

std::vector<std::string> StockSoundNames() {
  StockBank& b = Bank();
  std::lock_guard lock(b.m);
  return b.names;
}

void SetStockSoundsSilent(bool silent) {
  StockBank& b = Bank();
  std::lock_guard lock(b.m);
  b.silent = silent;
}

AudioClipPtr StockSound(std::string_view name) {
  StockBank& b = Bank();
  std::unique_lock lock(b.m);
  if (auto it = b.made.find(name); it != b.made.end()) return it->second;
  // Silence does not cancel work under way: a clip already being made is still waited for below.
  if (b.silent && !b.making.count(name)) {
    if (!b.makers.count(name)) return nullptr;
    auto clip = std::make_shared<AudioClip>(AudioClip{std::string(name), kAudioSampleRate, {}});
    b.made.emplace(std::string(name), clip);
    return clip;
  }
  if (auto it = b.making.find(name); it != b.making.end()) {
    // The copy outlives the map entry, which another caller may erase, and the wait is done
    // unlocked so the bank stays usable.
    std::shared_future<AudioClipPtr> pending = it->second;
    lock.unlock();
    pending.wait();
    lock.lock();
    if (AudioClipPtr clip = TakeIfDone(b, name)) return clip;
    auto made = b.made.find(name);  // another caller took it meanwhile
    return made != b.made.end() ? made->second : nullptr;
  }
  auto maker = b.makers.find(name);
  if (maker == b.makers.end()) return nullptr;
  // The maker runs with the bank locked, so it must not call back into the stock sound functions:
  // the mutex is not recursive.
  auto clip = std::make_shared<AudioClip>(maker->second());
  b.made.emplace(std::string(name), clip);
  return clip;
}

void PrepareStockSound(std::string_view name) {
  StockBank& b = Bank();
  std::lock_guard lock(b.m);
  if (b.made.count(name) || b.making.count(name)) return;
  auto maker = b.makers.find(name);
  if (maker == b.makers.end()) return;
  if (b.silent) {
    b.made.emplace(std::string(name), std::make_shared<AudioClip>(AudioClip{std::string(name), kAudioSampleRate, {}}));
    return;
  }
  std::function<AudioClip()> make = maker->second;  // the worker keeps its own copy
  // The future must be kept, since the last one from std::async blocks in its destructor until the
  // work ends. The worker touches no bank state, so it needs no lock.
  b.making.emplace(std::string(name), std::async(std::launch::async, [make] {
                                        return AudioClipPtr(std::make_shared<AudioClip>(make()));
                                      }).share());
}

void PrepareStockSounds() {
  // StockSoundNames returns a copy and frees the lock, which PrepareStockSound takes again for
  // each name.
  for (const std::string& name : StockSoundNames()) PrepareStockSound(name);
}

AudioClipPtr StockSoundIfReady(std::string_view name) {
  StockBank& b = Bank();
  std::lock_guard lock(b.m);
  if (auto it = b.made.find(name); it != b.made.end()) return it->second;
  return TakeIfDone(b, name);
}

}  // namespace engine
