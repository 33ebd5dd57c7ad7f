#include "ui/ingame_ui.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "progress/persisten_data.h"

IngameUI* IngameUI::instance = nullptr;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void IngameUI::OnCreate() { instance = this; }

void IngameUI::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void IngameUI::ShowPreGame() {
  SetShown(panelPregame, true);
  SetShown(panelInplay, false);
  SetShown(panelPostGame, false);
  engine::Log::Info("222");
  SetShown(panelHowToPlay, true);
  SetShown(panelSelectWeapon, false);
  if (howtoplayTweener) {
    howtoplayTweener->ResetToBeginning();
    howtoplayTweener->PlayForward();
  }
}

void IngameUI::ShowInplay() {
  SetShown(panelPregame, false);
  SetShown(panelInplay, true);
  SetShown(panelPostGame, false);
  engine::Log::Info("111");
}

void IngameUI::ShowTime(const std::string& time, float duration) {
  if (!lbTime) return;
  lbTime->text = time;
  auto* scale = lbTime->GetComponent<engine::TweenScale>();
  auto* alpha = lbTime->GetComponent<engine::TweenAlpha>();
  if (alpha) alpha->duration = duration;
  if (scale) {
    scale->ResetToBeginning();
    scale->PlayForward();
  }
  if (alpha) {
    alpha->ResetToBeginning();
    alpha->PlayForward();
  }
}

void IngameUI::ShowPowerUpCount() {
  const int stock[3] = {PersistenData::HealPowerUps(), PersistenData::ImmoPowerUps(),
                        PersistenData::FreezePowerUps()};
  for (int i = 0; i < 3; ++i) {
    engine::UILabel* lb = lbPowerUpCount[i].get();
    if (!lb) continue;
    if (stock[i] == 0) {
      // The button is the label's parent; once hidden here it stays hidden for the match.
      if (engine::Transform* p = lb->transform().parent()) p->gameObject()->SetActive(false);
    } else {
      lb->text = std::to_string(stock[i]);
    }
  }
  if (gridPowerUps) gridPowerUps->Reposition();
}

void IngameUI::ShowPausePanel() {
  auto paint = [this](bool on, engine::UISprite* icon, engine::UILabel* label) {
    if (icon) icon->color = on ? engine::Color::FromBytes(38, 147, 40, 255) : engine::Color(0.5f, 0.5f, 0.5f, 1);
    if (label) label->text = game ? game->Text(on ? "on" : "off") : "";
  };
  paint(PersistenData::Sound(), sprSound.get(), lbSound.get());
  paint(PersistenData::Music(), sprMusic.get(), lbMusic.get());
  SetShown(pausePanel, true);
}

void IngameUI::HidePausePanel() { SetShown(pausePanel, false); }
