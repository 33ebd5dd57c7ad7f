/*
 * Plays a list of tracks in turn on one audio source, checking every frame whether the next is
 * due. Tracks start in PlayMusic, which plays the clip if it is ready and otherwise asks for it
 * and sets waiting_; OnFrame then polls until the clip is there. The stored music setting starts
 * and stops playback through the subscription made in OnStart. currentIndex and waiting_ carry the
 * state between these paths.
 */
#include "language/music_box.h"

#include <chrono>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "progress/persisten_data.h"

namespace {
constexpr const char* kMusicBoxTemplate = "templates/music_box.json";
}

MusicBox::~MusicBox() {
  // The subscribed callback holds a bare `this`, so it must not outlive the box. OnDestroyed
  // clears the flag, so whichever of the two runs first does the work.
  if (subscribed_) PersistenData::OnMusicChange().UnsubscribeOwner(this);
}

void MusicBox::OnCreate() {
  // A different first track from one launch to the next; a test seeds it after creating the box.
  random.Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

bool MusicBox::Playing() const {
  const engine::AudioSource* src = musicSource.get();
  // A track being waited for counts as playing. Tracks are started as one-shots, so those are
  // asked about as well.
  return waiting_ || (src && (src->isPlaying() || src->oneShotsPlaying() > 0));
}

engine::AudioClipPtr MusicBox::Clip(size_t index) {
  // The clip is kept in its slot once ready and the result is null until then. The caller must
  // pass an index inside clips.
  if (!clips[index] && index < clipNames.size()) clips[index] = engine::StockSoundIfReady(clipNames[index]);
  return clips[index];
}

void MusicBox::Prepare(size_t index) {
  if (index < clips.size() && !clips[index] && index < clipNames.size()) engine::PrepareStockSound(clipNames[index]);
}

void MusicBox::PlayMusic(int index) {
  if (index < 0 || index >= static_cast<int>(clips.size())) return;
  currentIndex = index;
  const auto i = static_cast<size_t>(index);
  engine::AudioClipPtr clip = Clip(i);
  // Waiting makes sense only for a slot with a name, as there is nothing to ask for otherwise.
  waiting_ = !clip && i < clipNames.size();
  if (waiting_) {
    Prepare(i);
    return;
  }
  if (engine::AudioSource* src = musicSource.get()) src->PlayOneShot(clip, kVolumeScale);
  // The list wraps: with three tracks, starting track 2 prepares track 0.
  Prepare((i + 1) % clips.size());
}

void MusicBox::PlayRandom() {
  if (!clips.empty()) PlayMusic(random.Range(0, static_cast<int>(clips.size())));
}

void MusicBox::OnMusicChange(bool flag) {
  if (flag) {
    PlayRandom();
  } else {
    waiting_ = false;
    if (engine::AudioSource* src = musicSource.get()) src->Stop();
  }
}

void MusicBox::OnStart() {
  if (!musicSource) musicSource = GetComponent<engine::AudioSource>();
  if (!subscribed_) {
    PersistenData::OnMusicChange().Subscribe([this](bool on) { OnMusicChange(on); }, this);
    subscribed_ = true;
  }
  if (PersistenData::Music()) PlayRandom();
}

void MusicBox::OnFrame() {
  if (waiting_) {
    // currentIndex is in range here, because PlayMusic checks it before it sets waiting_. Clip has
    // now filled the slot, so PlayMusic starts the track and clears the flag.
    if (PersistenData::Music() && Clip(static_cast<size_t>(currentIndex))) PlayMusic(currentIndex);
    return;
  }
  if (clips.empty() || Playing() || !PersistenData::Music()) return;
  PlayMusic((currentIndex + 1) % static_cast<int>(clips.size()));
}

void MusicBox::OnDestroyed() {
  if (subscribed_) PersistenData::OnMusicChange().UnsubscribeOwner(this);
  subscribed_ = false;
}

MusicBox* BuildMusicBox(engine::Scene& s) {
  std::optional<engine::Template> t = engine::Template::Load(kMusicBoxTemplate);
  if (!t || !t->valid()) {
    engine::Log::Error(std::string("music: no music box at ") + kMusicBoxTemplate + "; the game plays without music");
    return nullptr;
  }
  engine::GameObject* o = t->Instantiate(s, {}, engine::Quat::Identity());
  return o ? o->GetComponent<MusicBox>() : nullptr;
}
