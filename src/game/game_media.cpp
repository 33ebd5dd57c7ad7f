/*
 * Builds the game's sounds from synthesizer settings and its sprites from geometric shapes, so
 * neither comes from a recorded or drawn asset here. Sounds are registered by name with a
 * callback, and MakeSound does the synthesis when that callback runs. Sprites go in as one painter
 * function, AddGameSprites, which fills an atlas with pictures and with aliases to them.
 * RegisterMatchSprites adds the arena backgrounds and the weapon icons to these, and
 * PaintMatchSpritesSoon must register everything before it starts the painting.
 */
#include "game/game_media.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_atlas.h"
#include "game/arena_backgrounds.h"
#include "game/weapon_icons.h"
#include "progress/storage.h"

namespace {

using namespace engine;
using namespace engine::shapes;

// Attack, decay and release are times, while sustain is the level held between decay and release.
Envelope Env(float attack, float decay, float sustain, float release) { return {attack, decay, sustain, release}; }

// Copies are joined with nothing between them, so a repeated phrase must end in a space, or its
// last step and the first of the next copy run together. Repeat("C3 - ", 2) gives "C3 - C3 - ". A
// count of zero or less gives an empty string.
std::string Repeat(const std::string& steps, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += steps;
  return out;
}

// Picks the recipe by exact name. The effects list voices that sound together or one after
// another, and the music tracks list parts that step side by side. All parts of a track must come
// to the same number of steps to loop together: in music_menu the melody is 32 * 2 + 32 = 96 steps
// and the bass 32 * 3 = 96.
AudioClip MakeSound(std::string_view n) {
  std::string name(n);
  if (n == "punch")
    return Synthesize(name, {{Wave::Noise, 4000, 2000, 0.06f, 0, 0.7f, 0.5f, 1400, Env(0.001f, 0.04f, 0.2f, 0.05f)},
                             {Wave::Sine, 180, 50, 0.09f, 0, 0.8f, 0.5f, 0, Env(0.001f, 0.06f, 0.3f, 0.05f)}});
  if (n == "hit")
    return Synthesize(name, {{Wave::Square, 320, 90, 0.08f, 0, 0.3f, 0.3f, 0, Env(0.001f, 0.05f, 0.3f, 0.05f)},
                             {Wave::Noise, 6000, 3000, 0.05f, 0, 0.4f, 0.5f, 3000, Env(0.001f, 0.03f, 0.2f, 0.03f)}});
  if (n == "shot")
    return Synthesize(name, {{Wave::Noise, 12000, 4000, 0.1f, 0, 0.7f, 0.5f, 6000, Env(0.001f, 0.06f, 0.15f, 0.08f)},
                             {Wave::Square, 1200, 150, 0.09f, 0, 0.22f, 0.5f, 0, Env(0.001f, 0.05f, 0.3f, 0.04f)},
                             {Wave::Sine, 90, 40, 0.1f, 0, 0.5f, 0.5f, 0, Env(0.001f, 0.05f, 0.4f, 0.06f)}});
  if (n == "explosion")
    return Synthesize(name, {{Wave::Noise, 8000, 2000, 0.7f, 0, 0.9f, 0.5f, 900, Env(0.002f, 0.5f, 0.3f, 0.5f)},
                             {Wave::Sine, 70, 25, 0.6f, 0, 0.8f, 0.5f, 0, Env(0.002f, 0.4f, 0.4f, 0.3f)},
                             {Wave::Noise, 3000, 800, 0.22f, 0, 0.4f, 0.5f, 2500, Env(0.001f, 0.15f, 0.2f, 0.1f)}});
  if (n == "pickup")
    return Synthesize(name, {{Wave::Square, 523, 1046, 0.1f, 0, 0.25f, 0.5f, 0, Env(0.002f, 0.05f, 0.6f, 0.05f)},
                             {Wave::Square, 784, 1568, 0.12f, 0.08f, 0.22f, 0.5f, 0, Env(0.002f, 0.05f, 0.6f, 0.08f)}});
  // Two notes in a row: the second voice starts at 0.07, just as the first one's 0.07 is over.
  if (n == "coin")
    return Synthesize(name, {{Wave::Square, 988, 988, 0.07f, 0, 0.25f, 0.5f, 0, Env(0.001f, 0.02f, 0.8f, 0.01f)},
                             {Wave::Square, 1319, 1319, 0.22f, 0.07f, 0.25f, 0.5f, 0, Env(0.001f, 0.1f, 0.5f, 0.2f)}});
  // With a sustain of 0 the tone has died away after 0.001 + 0.015 = 0.016, inside its length of
  // 0.02.
  if (n == "click")
    return Synthesize(name, {{Wave::Sine, 1500, 900, 0.02f, 0, 0.4f, 0.5f, 0, Env(0.001f, 0.015f, 0.0f, 0.01f)}});
  if (n == "death")
    return Synthesize(name, {{Wave::Saw, 440, 70, 0.65f, 0, 0.3f, 0.5f, 2500, Env(0.005f, 0.2f, 0.7f, 0.2f)},
                             {Wave::Square, 220, 40, 0.65f, 0, 0.12f, 0.5f, 0, Env(0.005f, 0.2f, 0.7f, 0.2f)}});
  if (n == "jump")
    return Synthesize(name, {{Wave::Square, 220, 660, 0.12f, 0, 0.28f, 0.25f, 0, Env(0.002f, 0.05f, 0.6f, 0.05f)}});
  // A punch thrown: air rushing past, rising then falling.
  if (n == "swing")
    return Synthesize(name,
                      {{Wave::Noise, 1800, 5200, 0.09f, 0, 0.45f, 0.5f, 2600, Env(0.03f, 0.05f, 0.5f, 0.06f)},
                       {Wave::Noise, 5200, 1500, 0.06f, 0.09f, 0.3f, 0.5f, 2000, Env(0.005f, 0.04f, 0.4f, 0.05f)}});
  // A grenade leaving its tube: a hollow thump.
  if (n == "launcher")
    return Synthesize(name, {{Wave::Sine, 140, 55, 0.14f, 0, 0.9f, 0.5f, 0, Env(0.001f, 0.08f, 0.4f, 0.08f)},
                             {Wave::Noise, 2500, 600, 0.08f, 0, 0.45f, 0.5f, 900, Env(0.001f, 0.05f, 0.2f, 0.05f)}});
  // A bouncing shot: a springy wobble up.
  if (n == "boing")
    return Synthesize(name, {{Wave::Triangle, 260, 780, 0.16f, 0, 0.5f, 0.5f, 0, Env(0.002f, 0.06f, 0.6f, 0.08f)},
                             {Wave::Square, 520, 1560, 0.1f, 0.02f, 0.12f, 0.3f, 0, Env(0.002f, 0.04f, 0.4f, 0.05f)}});
  // The tracks the music box plays one after another: each a few repeats of its phrase, long enough
  // not to wear thin, and a whole number of bars so it also loops without a seam.
  if (n == "music_menu")
    return Sequence(
        name, 100, 2,
        {{Wave::Triangle,
          Repeat("E5 . G5 A5 G5 . E5 D5 C5 . D5 E5 D5 . - - E5 . G5 A5 C6 . A5 G5 E5 . D5 C5 D5 . - - ", 2) +
              "A5 . G5 E5 G5 . A5 C6 D6 . C6 A5 G5 . - - E5 . G5 A5 G5 . E5 D5 C5 . D5 E5 C5 . - -",
          0.22f, Env(0.01f, 0.1f, 0.6f, 0.1f)},
         {Wave::Square, Repeat("C3 - G3 - A2 - E3 - F2 - C3 - G2 - D3 - C3 - G3 - A2 - E3 - F2 - G2 - C3 - - - ", 3),
          0.1f, Env(0.005f, 0.1f, 0.5f, 0.1f), 0.3f}});
  // Each part is 256 steps long: the bass and the noise repeat 64 steps four times, and the lead
  // plays two different 64-step phrases twice each. Changing one phrase or its count means
  // changing the others to match.
  if (n == "music_battle")
    return Sequence(name, 140, 4,
                    {{Wave::Saw,
                      Repeat("A2 - A2 A3 A2 - A2 A3 A2 - A2 A3 G2 - G2 G3 F2 - F2 F3 F2 - F2 F3 E2 - E2 E3 E2 - G2 G3 "
                             "A2 - A2 A3 A2 - A2 A3 A2 - A2 A3 G2 - G2 G3 F2 - F2 F3 F2 - F2 F3 E2 - E2 E3 E2 - E2 E3 ",
                             4),
                      0.14f, Env(0.002f, 0.08f, 0.3f, 0.04f)},
                     {Wave::Square,
                      Repeat("A4 . . . C5 . E5 . D5 . C5 . B4 . G4 . A4 . . . F4 . A4 . G4 . . . E4 . . . "
                             "A4 . . . C5 . E5 . G5 . E5 . D5 . C5 . B4 . . . G4 . B4 . A4 . . . - . . . ",
                             2) +
                          Repeat("E5 . . . D5 . C5 . B4 . C5 . D5 . . . C5 . . . B4 . A4 . G4 . . . E4 . . . "
                                 "F4 . A4 . C5 . F5 . E5 . . . D5 . C5 . B4 . G4 . B4 . E5 . . . . . - . . . ",
                                 2),
                      0.1f, Env(0.005f, 0.1f, 0.6f, 0.05f), 0.25f},
                     {Wave::Noise,
                      Repeat("C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - "
                             "C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 - C8 C8 C8 C8 ",
                             4),
                      0.06f, Env(0.001f, 0.03f, 0.0f, 0.02f)}});
  // After the fight: slower, in a major key, win or lose.
  if (n == "music_result")
    return Sequence(
        name, 88, 2,
        {{Wave::Sine,
          Repeat("G4 . B4 . D5 . . . C5 . B4 . A4 . . . B4 . G4 . E4 . . . F#4 . A4 . G4 . . . ", 2) +
              "D5 . C5 . B4 . G4 . A4 . B4 . C5 . . . B4 . A4 . G4 . F#4 . G4 . . . . . . .",
          0.24f, Env(0.02f, 0.2f, 0.6f, 0.3f)},
         {Wave::Triangle, Repeat("G2 . D3 . G3 . D3 . C3 . G3 . C4 . G3 . E3 . B3 . E4 . B3 . D3 . A3 . G3 . D3 . ", 3),
          0.16f, Env(0.01f, 0.2f, 0.5f, 0.2f)},
         {Wave::Square, Repeat("- - B5 - - - D6 - - - E6 - - - D6 - - - B5 - - - G5 - - - A5 - - - B5 - ", 3), 0.04f,
          Env(0.002f, 0.05f, 0.2f, 0.1f), 0.2f}});
  // An unknown name gives an empty clip and no message.
  return {};
}

// Each entry must match a name tested in MakeSound. An entry without a branch there would register
// an empty clip, and a branch without an entry here would not be registered at all.
constexpr const char* kSounds[] = {"punch",    "hit",   "shot",       "explosion",    "pickup",
                                   "coin",     "click", "death",      "jump",         "swing",
                                   "launcher", "boing", "music_menu", "music_battle", "music_result"};

// Within a picture the fills are painted in list order, so the largest and rearmost shape comes
// first. The coin's rim, for instance, is a full disc of 0.94 that the 0.8 disc then covers except
// for its edge.
void AddGameSprites(SpriteAtlas& a) {
  // Shape coordinates on a square icon run from -1 to 1 with y upwards. The unit is half the
  // height, so the bullet, 64 by 32, has -2 to 2 along x and its tip lies at 1.2 + 0.55 = 1.75.
  const Vec2 icon{64, 64};
  const Color kWhite = Color::White();
  a.Add("coin", icon,
        {Fill(Circle({0, 0}, 0.94f), Rgb(214, 150, 20)), Fill(Circle({0, 0}, 0.8f), Rgb(255, 204, 51)),
         Fill(Polygon(StarPoints(5, 0.5f, 0.22f)), Rgb(230, 165, 25))});
  // The eyes, the nose and the gaps between the teeth are cut out of the outline rather than
  // painted, so whatever lies behind the skull shows through them.
  a.Add("skull", icon,
        {Fill(Minus(Union({Circle({0, 0.18f}, 0.72f), Box({0, -0.5f}, {0.42f, 0.32f}, 0.1f)}),
                    Union({Circle({-0.28f, 0.12f}, 0.19f), Circle({0.28f, 0.12f}, 0.19f),
                           Polygon({{0, -0.06f}, {-0.11f, -0.28f}, {0.11f, -0.28f}}),
                           Segment({-0.15f, -0.58f}, {-0.15f, -0.9f}, 0.04f), Segment({0, -0.58f}, {0, -0.9f}, 0.04f),
                           Segment({0.15f, -0.58f}, {0.15f, -0.9f}, 0.04f)})),
              kWhite)});
  // The outer edge; the smaller grey polygon painted over it leaves a white border.
  auto shield = Polygon({{-0.72f, 0.78f}, {0, 0.92f}, {0.72f, 0.78f}, {0.72f, 0.12f}, {0, -0.9f}, {-0.72f, 0.12f}},
                        0.05f);
  a.Add("shield", icon,
        {Fill(shield, kWhite),
         Fill(Polygon({{-0.5f, 0.6f}, {0, 0.7f}, {0.5f, 0.6f}, {0.5f, 0.12f}, {0, -0.6f}, {-0.5f, 0.12f}}),
              Gray(0.82f))});
  {
    // Six arms of three segments each, 18 shapes in all, merged into one so that overlaps near the
    // centre are filled once.
    std::vector<Sdf> arms;
    for (int i = 0; i < 6; ++i) {
      // Each arm is modelled pointing straight up, which is 90 degrees, so the rotation below is
      // deg - 90: 0 for the first arm, 60 for the second, 300 for the last.
      float deg = 90.0f + 60.0f * i;
      arms.push_back(Rotated(Segment({0, 0}, {0, 0.9f}, 0.08f), deg - 90));
      // The two side twigs leave the arm at 0.5 and mirror each other in x.
      arms.push_back(Rotated(Segment({0, 0.5f}, {0.24f, 0.74f}, 0.06f), deg - 90));
      arms.push_back(Rotated(Segment({0, 0.5f}, {-0.24f, 0.74f}, 0.06f), deg - 90));
    }
    // The list is moved into the union, so arms must not be read after this.
    a.Add("snowflake", icon, {Fill(Union(std::move(arms)), kWhite)});
  }
  // Box takes half sizes, so swapping 0.26 and 0.82 turns the upright bar into the crossbar of a
  // plus.
  a.Add("heal", icon, {Fill(Union({Box({0, 0}, {0.26f, 0.82f}, 0.08f), Box({0, 0}, {0.82f, 0.26f}, 0.08f)}), kWhite)});
  // The diagonal plank runs to 0.8, past the panel's half size of 0.74, so that it reaches the
  // corners; the intersection trims it to the panel.
  a.Add("crate", icon,
        {Fill(Box({0, 0}, {0.92f, 0.92f}, 0.05f), Rgb(120, 74, 32)),
         Fill(Box({0, 0}, {0.74f, 0.74f}), Rgb(176, 118, 58)),
         Fill(Intersect(Segment({-0.8f, -0.8f}, {0.8f, 0.8f}, 0.12f), Box({0, 0}, {0.74f, 0.74f})), Rgb(120, 74, 32))});
  // A round pointing right, twice as wide as it is high.
  a.Add("bullet", {64, 32},
        {Fill(Union({Box({0.7f, 0}, {0.5f, 0.55f}), Circle({1.2f, 0}, 0.55f)}), Rgb(184, 110, 60)),
         Fill(Box({-0.6f, 0}, {1.1f, 0.6f}, 0.08f), Rgb(222, 176, 70)),
         Fill(Box({-1.62f, 0}, {0.1f, 0.68f}), Rgb(170, 130, 50))});
  // The band and the balls on the three points come after the body because they lie on top of it.
  a.Add("crown", icon,
        {Fill(Polygon({{-0.85f, -0.62f},
                       {0.85f, -0.62f},
                       {0.95f, 0.5f},
                       {0.48f, 0.02f},
                       {0, 0.66f},
                       {-0.48f, 0.02f},
                       {-0.95f, 0.5f}},
                      0.03f),
              Rgb(255, 196, 40)),
         Fill(Box({0, -0.5f}, {0.82f, 0.1f}), Rgb(220, 150, 20)),
         Fill(Union({Circle({-0.95f, 0.55f}, 0.1f), Circle({0, 0.7f}, 0.1f), Circle({0.95f, 0.55f}, 0.1f)}),
              Rgb(255, 230, 120))});
  // An alias gives an existing picture a second name, so a change to the shield shows under its
  // aliases too.
  a.AddAlias("immortal", "shield");
  a.AddAlias("freeze", "snowflake");
  a.AddAlias("cross", "heal");
  // The catalogue's power-up icons.
  a.AddAlias("powerup_heal", "heal");
  a.AddAlias("powerup_immortal", "shield");
  a.AddAlias("powerup_freeze", "snowflake");
  // The star is not drawn in this function, so this alias relies on the atlas having it already;
  // the same goes for the heart and the arrow below.
  a.AddAlias("no_weapon_sprite", "star");  // bare fists, as the attack button shows a punch

  // The daily missions' icons, by MissionType: kill, shoot, clear a wave, deal damage, run, pick up a
  // weapon, head shot.
  a.Add("target", icon,
        {Fill(Ring({0, 0}, 0.78f, 0.12f), kWhite), Fill(Ring({0, 0}, 0.42f, 0.1f), kWhite),
         Fill(Circle({0, 0}, 0.14f), kWhite)});
  // The digit is the mission type's number, so reordering those types means reordering these
  // aliases.
  a.AddAlias("mission0", "skull");
  a.AddAlias("mission1", "bullet");
  a.AddAlias("mission2", "crown");
  a.AddAlias("mission3", "heart");
  a.AddAlias("mission4", "arrow");
  a.AddAlias("mission5", "crate");
  a.AddAlias("mission6", "target");
}

}  // namespace

void RegisterGameSounds() {
  // The callback keeps its own copy of the pointer, which stays valid after the loop because the
  // names are string literals. Nothing is synthesized here.
  for (const char* name : kSounds) AddStockSound(name, [name] { return MakeSound(name); });
}

// The set is added under the name "game"; the scene builder makes this same call again after a
// match has registered its sprites.
void RegisterGameSprites() { SpriteAtlas::AddToDefault("game", AddGameSprites); }

void PaintMatchSpritesSoon() {
  // Registration comes first so that the painting starts with every set in the atlas.
  RegisterMatchSprites();
  SpriteAtlas::PaintDefaultSoon();
}

// Needs no scene: it reads the catalogue itself, so it can run before one is built.
void RegisterMatchSprites() {
  RegisterGameSprites();
  RegisterArenaBackgrounds();
  // The catalogue as the scene's Storage reads it, so the icons are the same set.
  Storage catalogue;
  // If the catalogue does not load, only the weapon icons are left out; the game sprites and
  // backgrounds are already registered. The local Storage and its weapon list are gone once this
  // returns.
  if (catalogue.Load(catalogue.catalogue)) RegisterWeaponIcons(catalogue.weapons);
}
