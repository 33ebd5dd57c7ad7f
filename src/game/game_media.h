#pragma once
// The game's own sounds and sprites, added to the engine's stock sounds and default sprite atlas.
// The templates name the sounds (a punch, a shot, the music of the menu and of the fight); the screens
// and the arena draw the sprites (coin, crate, bullet, crown, the power-ups). Safe to call more than once.

// punch, hit, shot, explosion, pickup, coin, click, death, jump, swing, launcher, boing, and the music tracks
// music_menu, music_battle, music_result (each also loops without a seam).
void RegisterGameSounds();
// coin, skull, shield (immortal), snowflake (freeze), heal (cross), crate, bullet, crown.
void RegisterGameSprites();
// Every sprite set a match may draw, the weapon icons of the catalogue too, added to the atlas at once,
// so it is built once. The scene adds the same sets later, which changes nothing then.
void RegisterMatchSprites();
// RegisterMatchSprites, and then the painting of the whole atlas started on a worker: for a run that
// will draw on the GPU, before its window opens, so the pictures are painted while it does (the
// software renderer paints each sprite itself when it first draws it).
void PaintMatchSpritesSoon();
