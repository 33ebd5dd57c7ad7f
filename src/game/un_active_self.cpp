/*
 * Starts a routine that waits `ti`, then deactivates the object owning it.
 */
#include "game/un_active_self.h"

#include "engine/scene/game_object.h"

void UnActiveSelf::OnStart() { StartRoutine(HideLater()); }

engine::Routine UnActiveSelf::HideLater() {
  co_await engine::Wait(ti);
  gameObject()->SetActive(false);
}
