#include "ads/go_placeholders.h"

#include "engine/time/time.h"

void GOAD::OnFrame() {
  if (!isClose || !completion_) return;
  isClose = false;
  Completion done = std::move(completion_);
  completion_ = nullptr;
  done();
}

void GOFB::OnHideGame(bool isGameShown) { engine::Time::Current().timeScale = isGameShown ? 1.0f : 0.0f; }
