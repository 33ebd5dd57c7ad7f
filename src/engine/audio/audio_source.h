#pragma once
// Plays clips from a scene object. Play() starts `clip` (restarting it if it was playing); one-shots
// overlap each other and the main clip, and are not part of isPlaying(). Destroying or disabling the
// source stops what it plays.
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void Play();
  void Stop();  // the main clip and the one-shots
  bool isPlaying() const;
  void PlayOneShot(const AudioClipPtr& shot, float volumeScale = 1);
  int oneShotsPlaying() const;

  void OnStart() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  float Effective(float v) const { return mute ? 0.0f : v; }
  VoiceId voice_ = 0;
  float appliedVolume_ = -1;
  mutable std::vector<VoiceId> shots_;
};

}  // namespace engine
