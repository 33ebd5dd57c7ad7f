#pragma once
// Sounds made by a small synthesiser instead of shipped as files.
//
// A clip is a sum of tones. A tone is an oscillator (sine, square, saw, triangle or noise) whose pitch
// sweeps exponentially from startHz to endHz, shaped by an attack-decay-sustain-release envelope and
// optionally low-pass filtered (noise bursts become thuds and booms). Music is a loop of steps: each
// track a line of notes ("C4 E4 G4 - ...", "-" a rest, "." holds the note before), sequenced at a
// tempo; the clip is exactly a whole number of bars long so it loops without a seam.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
  float attack = 0.005f;  // seconds to full level
  float decay = 0.05f;    // seconds down to the sustain level
  float sustain = 0.7f;   // level while held
  float release = 0.08f;  // seconds to silence after the tone's length
};

struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440;
  float endHz = 440;
  float seconds = 0.2f;  // held this long, then released
  float startAt = 0;     // offset in the clip
  float volume = 0.5f;
  float duty = 0.5f;    // square wave: part of the cycle high
  float lowpassHz = 0;  // 0: unfiltered
  Envelope envelope;
};

// The tones summed (soft-limited) into one clip; noise is seeded by `seed`, so a clip is the same on
// every run.
AudioClip Synthesize(std::string name, const std::vector<Tone>& tones, uint32_t seed = 1);

struct MusicTrack {
  Wave wave = Wave::Square;
  std::string notes;  // one entry a step, separated by spaces
  float volume = 0.2f;
  Envelope envelope;
  float duty = 0.5f;
};

// Frequency of a note name such as "A4", "C#5", "Eb3"; 0 when it is not one.
float NoteFrequency(std::string_view note);
AudioClip Sequence(std::string name, float beatsPerMinute, int stepsPerBeat, const std::vector<MusicTrack>& tracks);

// Stock sounds: a program adds the sounds it names, each with the maker of its clip, and anything may
// then ask for one by name. A clip is made on first use and kept; adding a name twice keeps the first.
void AddStockSound(std::string name, std::function<AudioClip()> make);
// Null for a name never added. Waits for one being prepared.
AudioClipPtr StockSound(std::string_view name);
// Starts making a stock sound on a worker thread, unless it is made or being made: long clips (the
// music) are ready a moment later without holding up a frame. Nothing for a name never added.
void PrepareStockSound(std::string_view name);
// Every stock sound added so far, as PrepareStockSound: a program that will be heard starts them all at
// once, so the scenes that name them at load do not wait for them one after another.
void PrepareStockSounds();
// The clip once made; null while it is being prepared, or when nobody made or prepared it.
AudioClipPtr StockSoundIfReady(std::string_view name);
std::vector<std::string> StockSoundNames();  // in the order added
// Where nothing is ever heard (a headless run), every stock sound is an empty clip of its name and
// nothing is synthesised: making the music and the effects is a good part of a short run's time.
void SetStockSoundsSilent(bool silent);

}  // namespace engine
