/*
 * Finds the stickman's CharacterStanding through the hub above this part and hands it the part's
 * contacts, dropping them if there is none.
 */
#include "character/part_check_support.h"

#include "character/character_information.h"
#include "character/character_standing.h"
#include "engine/scene/game_object.h"

void PartCheckSupport::OnStart() {
  if (!info) info = GetComponentInParent<CharacterInformation>();
  if (!standing && info) standing = info->GetComponent<CharacterStanding>();
}

void PartCheckSupport::Report(const engine::Collision& c) {
  if (CharacterStanding* s = standing.get()) s->PartContact(c);
}
