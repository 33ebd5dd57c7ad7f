#pragma once
// Template loaders of the stickman body: the hub, balance and locomotion, the body parts. Safe to call
// more than once.
#include "engine/core/ref.h"

namespace engine {
class Component;
class FieldReader;
}  // namespace engine
class CharacterInformation;

void RegisterBodyComponents();

// Links a part's hub: the path in the field "info", else the template root's CharacterInformation.
void LinkCharacterInfo(const engine::FieldReader& r, engine::Component* owner, engine::Ref<CharacterInformation>& info);
