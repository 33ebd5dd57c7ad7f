/*
 * Turns a source's settings into voices on the audio backend. One tracked voice plays the main
 * clip, with 0 meaning none, and a separate list holds the overlapping one-shots. Each frame sends
 * a changed volume to the main voice and drops one-shots that have finished.
 */
#include "engine/audio/audio_source.h"

namespace engine {

void AudioSource::Play() {
  AudioBackend& b = Audio::backend();
  if (voice_) b.Stop(voice_);
  voice_ = clip ? b.Play(clip, Effective(volume), loop) : 0;
  appliedVolume_ = Effective(volume);
}

void AudioSource::Stop() {
  AudioBackend& b = Audio::backend();
  if (voice_) b.Stop(voice_);
  voice_ = 0;
  for (VoiceId v : shots_) b.Stop(v);
  shots_.clear();
}

bool AudioSource::isPlaying() const { return voice_ && Audio::backend().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
  if (!shot) return;
  if (VoiceId v = Audio::backend().Play(shot, Effective(volume * volumeScale), false)) shots_.push_back(v);
}

int AudioSource::oneShotsPlaying() const {
  AudioBackend& b = Audio::backend();
  std::erase_if(shots_, [&](VoiceId v) { return !b.IsPlaying(v); });
  return static_cast<int>(shots_.size());
}

void AudioSource::OnStart() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnFrame() {
  // Compares the effective volume, so muting reaches a playing clip too; one-shots keep the volume
  // they started with.
  if (voice_ && Effective(volume) != appliedVolume_) {
    appliedVolume_ = Effective(volume);
    Audio::backend().SetVolume(voice_, appliedVolume_);
  }
  if (!shots_.empty()) oneShotsPlaying();
}

void AudioSource::OnDisabled() { Stop(); }

}  // namespace engine
