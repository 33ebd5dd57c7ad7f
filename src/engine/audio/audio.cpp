#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// ---- the sound device

namespace {

// Voices mixed at once; a clip started past that is not heard (Play returns 0).
constexpr size_t kMaxVoices = 128;

float Gain(float v) { return Clamp01(v); }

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

// The game's sounds are made in memory, mono at the engine's rate: a small mixer on SDL's own audio
// device plays them, with no decoder library behind it. The device's callback runs on SDL's audio
// thread; every change to the voices is made with the device locked.
class DeviceAudio : public AudioBackend {
 public:
  static std::unique_ptr<DeviceAudio> Open() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) {
        // No sound card is a normal desktop (a server, a container): said in the log, not on the console.
        Log::Info("audio: no sound device; sound plays to SDL's dummy driver");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
      }
      auto audio = std::unique_ptr<DeviceAudio>(new DeviceAudio());
      bool opened = false;
      {
        StderrToLog quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
          SDL_AudioSpec want{};
          want.freq = kAudioSampleRate;
          want.format = AUDIO_S16SYS;
          want.channels = 2;
          want.samples = 1024;
          want.callback = &DeviceAudio::Fill;
          want.userdata = audio.get();
          // SDL converts to whatever the device takes.
          audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
          opened = audio->device_ != 0;
          if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
      }
      if (opened) {
        SDL_PauseAudioDevice(audio->device_, 0);
        return audio;
      }
    }
    Log::Warning(std::string("audio: cannot open any sound output (") + SDL_GetError() + "); the game is silent");
    return nullptr;
  }

  ~DeviceAudio() override {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // the callback has stopped once this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
    if (!clip || clip->samples.empty()) return 0;
    Locked lock(device_);
    if (voices_.size() >= kMaxVoices) return 0;
    voices_.push_back({++next_, clip, 0, Gain(volume), loop});
    return next_;
  }

  bool IsPlaying(VoiceId v) const override {
    if (!v) return false;
    Locked lock(device_);
    return Find(v) != nullptr;
  }

  void Stop(VoiceId v) override {
    Locked lock(device_);
    std::erase_if(voices_, [&](const Voice& x) { return x.id == v; });
  }
  void SetVolume(VoiceId v, float volume) override {
    Locked lock(device_);
    if (Voice* x = Find(v)) x->volume = Gain(volume);
  }
  void StopAll() override {
    Locked lock(device_);
    voices_.clear();
  }
  int playingCount() const override {
    Locked lock(device_);
    return static_cast<int>(voices_.size());
  }
  void SetMasterVolume(float v) override {
    Locked lock(device_);
    master_ = Clamp01(v);
  }
  float masterVolume() const override {
    Locked lock(device_);
    return master_;
  }
  bool silent() const override { return false; }

 private:
  struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    size_t at;  // next sample
    float volume;
    bool loop;
  };
  class Locked {
   public:
    explicit Locked(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
    ~Locked() { SDL_UnlockAudioDevice(d_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    SDL_AudioDeviceID d_;
  };

  DeviceAudio() { voices_.reserve(kMaxVoices); }

  Voice* Find(VoiceId v) {
    for (Voice& x : voices_)
      if (x.id == v) return &x;
    return nullptr;
  }
  const Voice* Find(VoiceId v) const { return const_cast<DeviceAudio*>(this)->Find(v); }

  // On the audio thread, with the device locked by SDL: mixes every voice into interleaved stereo,
  // clipped to 16 bits; a voice that has played its clip to the end is done.
  static void SDLCALL Fill(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<DeviceAudio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
    a->mix_.assign(frames, 0.0f);
    for (Voice& v : a->voices_) {
      const std::vector<int16_t>& s = v.clip->samples;
      const float gain = v.volume * a->master_;
      for (size_t i = 0; i < frames && v.at < s.size(); ++i) {
        a->mix_[i] += s[v.at++] * gain;
        if (v.loop && v.at == s.size()) v.at = 0;
      }
    }
    std::erase_if(a->voices_, [](const Voice& v) { return v.at >= v.clip->samples.size(); });
    for (size_t i = 0; i < frames; ++i) {
      auto x = static_cast<int16_t>(std::clamp(std::lround(a->mix_[i]), -32768L, 32767L));
      out[2 * i] = out[2 * i + 1] = x;
    }
  }

  SDL_AudioDeviceID device_ = 0;
  std::vector<Voice> voices_;
  std::vector<float> mix_;
  VoiceId next_ = 0;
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
  if (auto m = DeviceAudio::Open()) {
    SetBackend(std::move(m));
  } else {
    SetBackend(std::make_unique<SilentAudio>());
  }
  return *Installed();
}

void Audio::Close() { Installed().reset(); }

}  // namespace engine
