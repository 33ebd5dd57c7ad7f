#pragma once
// The pictures behind the arenas: a sky or a hall in a vertical gradient with far, soft shapes (hills,
// trees, a cave's teeth, columns, a skyline, a works, snowy peaks, dunes, stars, a canyon). They are
// kept dark and low in contrast, so that stickmen, weapons and the lit tops of the floors read in
// front of them. A map's backgroundID indexes ArenaBackgroundSprites().
#include <string>
#include <vector>

// Adds the pictures to the default sprite atlas; safe to call more than once.
void RegisterArenaBackgrounds();
// Their sprite names, in backgroundID order.
const std::vector<std::string>& ArenaBackgroundSprites();
