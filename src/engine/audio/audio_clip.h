#pragma once
// A sound as PCM: mono, 16-bit, at the engine's sample rate. Clips are shared and never change once
// made, so every player holds them by shared pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

constexpr int kAudioSampleRate = 44100;

struct AudioClip {
  std::string name;
  int sampleRate = kAudioSampleRate;
  std::vector<int16_t> samples;

  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
  // Largest absolute sample, 0..1.
  float peak() const;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
