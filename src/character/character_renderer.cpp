#include "character/character_renderer.h"

void CharacterRenderer::SetColor(engine::Color, bool) {}
void CharacterRenderer::FlashColorOnHit() {}
void CharacterRenderer::OnFrame() {}
