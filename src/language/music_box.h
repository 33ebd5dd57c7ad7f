#pragma once
// The background music: the authored tracks one after another in list order, round and round, from a
// random one. It follows the music switch at once: off stops the track playing, on starts a random
// track afresh. The sound switch is not its business.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

class MusicBox : public engine::Component {
 public:
  static constexpr float kVolumeScale = 0.75f;

  engine::Ref<engine::AudioSource> musicSource;  // the one on the same object, looked up at start
  std::vector<engine::AudioClipPtr> clips;
  // Stock sound names standing for the clips not made yet (an empty clip slot). A track is made on a
  // worker when it is due (and the next one while it plays), so no frame waits for the synthesiser; a
  // track due before it is made starts as soon as it is.
  std::vector<std::string> clipNames;
  int currentIndex = 0;  // the track last started
  // Its own draws, so the music never moves those of a match.
  engine::Random random;

  // Starts track `index` (nothing for an index outside the list), or waits for it to be made.
  void PlayMusic(int index);
  void OnMusicChange(bool flag);

  ~MusicBox() override;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool Playing() const;
  engine::AudioClipPtr Clip(size_t index);
  void PlayRandom();
  void Prepare(size_t index);
  bool subscribed_ = false;
  bool waiting_ = false;  // track currentIndex is due but not made yet
};

// Builds the scene's music box from assets/templates/music_box.json; nullptr (with an error line) when
// the file is missing or broken, and the game goes on without music.
MusicBox* BuildMusicBox(engine::Scene& s);
