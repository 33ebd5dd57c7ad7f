#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/app/engine.h"
#include "engine/core/log.h"

namespace engine {

// ---- silent

double SilentAudio::Now() const {
  Engine* e = Engine::Current();
  if (!e) return 0;
  return clock_ == Clock::Real ? e->time().unscaledTime() : e->time().time();
}

VoiceId SilentAudio::Play(const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->samples.empty()) return 0;
  voices_.push_back({++next_, Now(), clip->length(), loop});
  return next_;
}

void SilentAudio::Stop(VoiceId voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

bool SilentAudio::IsPlaying(VoiceId voice) const {
  double now = Now();
  // Finished voices are forgotten as they are noticed.
  std::erase_if(voices_, [&](const Voice& v) { return !v.loop && now >= v.start + v.length; });
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void SilentAudio::SetVolume(VoiceId, float) {}
void SilentAudio::StopAll() { voices_.clear(); }

int SilentAudio::playingCount() const {
  IsPlaying(0);
  return static_cast<int>(voices_.size());
}

// ---- SDL_mixer

namespace {

constexpr int kMaxChannels = 128;
// Finished plays per channel, counted on the audio thread; a voice is playing while the count is below
// its ordinal on that channel.
std::atomic<uint64_t> g_finished[kMaxChannels];

void OnChannelFinished(int channel) {
  if (channel >= 0 && channel < kMaxChannels) g_finished[channel].fetch_add(1, std::memory_order_release);
}

int MixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

// What the sound libraries print of their own on standard error while the device is probed (ALSA and
// its plugins talk there when there is no sound card) goes to the log as info lines instead.
class StderrToLog {
 public:
  StderrToLog() {
    std::fflush(stderr);
    char name[] = "/tmp/stickbrawl-audio-XXXXXX";
    capture_ = mkstemp(name);
    if (capture_ < 0) return;
    unlink(name);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(capture_, STDERR_FILENO) < 0) {
      if (saved_ >= 0) close(saved_);
      close(capture_);
      capture_ = saved_ = -1;
    }
  }
  ~StderrToLog() {
    if (capture_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    lseek(capture_, 0, SEEK_SET);
    // Bounded: a library gone chatty must not fill the log.
    while (text.size() < 64 * 1024 && (n = read(capture_, buf, sizeof buf)) > 0)
      text.append(buf, static_cast<size_t>(n));
    close(capture_);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) Log::Info("audio: " + text.substr(start, end - start));
      start = end + 1;
    }
  }
  StderrToLog(const StderrToLog&) = delete;
  StderrToLog& operator=(const StderrToLog&) = delete;

 private:
  int capture_ = -1;
  int saved_ = -1;
};

class MixerAudio : public AudioBackend {
 public:
  static std::unique_ptr<MixerAudio> Open() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) {
        // No sound card is a normal desktop (a server, a container): said in the log, not on the console.
        Log::Info("audio: no sound device; sound plays to SDL's dummy driver");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
      }
      bool opened = false;
      {
        StderrToLog quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
          opened = Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
          if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
      }
      if (opened) return std::unique_ptr<MixerAudio>(new MixerAudio());
    }
    Log::Warning(std::string("audio: cannot open any sound output (") + Mix_GetError() + "); the game is silent");
    return nullptr;
  }

  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
    if (!clip || clip->samples.empty()) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && channels_ < kMaxChannels) {
      channels_ = std::min(kMaxChannels, channels_ * 2);
      Mix_AllocateChannels(channels_);
      plays_.resize(channels_, 0);
      ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= kMaxChannels) return 0;
    Mix_Volume(ch, MixVolume(volume));
    uint64_t ordinal = ++plays_[ch];
    return (static_cast<uint64_t>(ch) << 48) | ordinal;
  }

  bool IsPlaying(VoiceId v) const override {
    if (!v) return false;
    int ch = static_cast<int>(v >> 48);
    uint64_t ordinal = v & ((uint64_t(1) << 48) - 1);
    return ch < kMaxChannels && g_finished[ch].load(std::memory_order_acquire) < ordinal;
  }

  void Stop(VoiceId v) override {
    if (IsPlaying(v)) Mix_HaltChannel(static_cast<int>(v >> 48));
  }
  void SetVolume(VoiceId v, float volume) override {
    if (IsPlaying(v)) Mix_Volume(static_cast<int>(v >> 48), MixVolume(volume));
  }
  void StopAll() override { Mix_HaltChannel(-1); }
  int playingCount() const override { return Mix_Playing(-1); }
  void SetMasterVolume(float v) override {
    master_ = Clamp01(v);
    Mix_MasterVolume(MixVolume(master_));
  }
  float masterVolume() const override { return master_; }
  bool silent() const override { return false; }

 private:
  MixerAudio() {
    for (auto& f : g_finished) f.store(0);
    channels_ = 32;
    Mix_AllocateChannels(channels_);
    plays_.assign(channels_, 0);
    Mix_ChannelFinished(OnChannelFinished);
  }

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    Chunk c;
    c.clip = clip;
    c.stereo.resize(clip->samples.size() * 2);
    for (size_t i = 0; i < clip->samples.size(); ++i) c.stereo[2 * i] = c.stereo[2 * i + 1] = clip->samples[i];
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.stereo.data()), static_cast<Uint32>(c.stereo.size() * 2));
    return chunks_.emplace(clip.get(), std::move(c)).first->second.chunk;
  }

  struct Chunk {
    AudioClipPtr clip;  // kept alive while the device may read it
    std::vector<int16_t> stereo;
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const AudioClip*, Chunk> chunks_;
  std::vector<uint64_t> plays_;
  int channels_ = 0;
  float master_ = 1;
};

std::unique_ptr<AudioBackend>& Installed() {
  static std::unique_ptr<AudioBackend> b;
  return b;
}

}  // namespace

AudioBackend& Audio::backend() {
  static SilentAudio fallback;
  auto& b = Installed();
  return b ? *b : fallback;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  auto& b = Installed();
  b.reset();  // a device closes before another opens
  b = std::move(backend);
}

AudioBackend& Audio::OpenDevice() {
  auto& b = Installed();
  if (b && !b->silent()) return *b;
  if (auto m = MixerAudio::Open()) {
    SetBackend(std::move(m));
  } else {
    SetBackend(std::make_unique<SilentAudio>());
  }
  return *Installed();
}

void Audio::Close() { Installed().reset(); }

}  // namespace engine
