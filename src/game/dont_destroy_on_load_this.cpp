/*
 * A static pointer, claimed in OnCreate and released in OnDestroyed, decides which object
 * survives.
 */
#include "game/dont_destroy_on_load_this.h"

#include "engine/scene/scene.h"

DontDestroyOnLoadThis* DontDestroyOnLoadThis::instance = nullptr;

void DontDestroyOnLoadThis::OnCreate() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
}

void DontDestroyOnLoadThis::OnDestroyed() {
  // A rejected duplicate also ends here and must not clear the survivor's pointer.
  if (instance == this) instance = nullptr;
}
