#pragma once
// Where sounds go. A back end plays clips as voices: mixed onto SDL's sound device, or a silent one for
// headless runs and tests that keeps the same playing state by the clips' lengths on the engine's
// clock, with no device. AudioSource components talk to Audio::backend().
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = uint64_t;  // 0: no voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a clip; 0 when it cannot play (no clip, an empty one, or no free channel).
  virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void StopAll() = 0;
  virtual int playingCount() const = 0;
  // Volume over every voice (the options' sound setting), 0..1.
  virtual void SetMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
  virtual bool silent() const = 0;
};

// Keeps playing state without a device.
class SilentAudio : public AudioBackend {
 public:
  enum class Clock { Real, Game };
  explicit SilentAudio(Clock clock = Clock::Real) : clock_(clock) {}
  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;
  int playingCount() const override;
  void SetMasterVolume(float v) override { master_ = v; }
  float masterVolume() const override { return master_; }
  bool silent() const override { return true; }

 private:
  double Now() const;
  struct Voice {
    VoiceId id;
    double start;
    double length;
    bool loop;
  };
  Clock clock_;
  mutable std::vector<Voice> voices_;
  VoiceId next_ = 0;
  float master_ = 1;
};

class Audio {
 public:
  // The back end in use: the one installed, else a silent one.
  static AudioBackend& backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Opens the sound device through SDL; where there is no sound card it falls back to SDL's
  // dummy driver, then to silence (each with a warning line). Returns the back end now in use.
  static AudioBackend& OpenDevice();
  // Back to silence; closes the device if it was open.
  static void Close();
};

}  // namespace engine
