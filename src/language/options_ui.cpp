/*
 * Runs an options panel whose switches mirror settings held in PersistenData rather than in the
 * component. A press writes the new value to the store, then the matching checkShow method reads
 * the store back and redraws both copies of the switch. OnStart calls the same methods for the
 * first display. The on and off words come from the language pack in use.
 */
#include "language/options_ui.h"

#include "ads/sdk_manager.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "language/game_languguage.h"
#include "progress/persisten_data.h"

namespace {
const engine::Color kOnColour = engine::Color::FromBytes(38, 147, 40, 255);
constexpr engine::Color kOffColour{0.5f, 0.5f, 0.5f, 1};
}  // namespace

GameLanguguage* OptionsUI::Language() const {
  // A linked component wins; otherwise the scene is searched on each call and the result is not
  // kept. The scene can be asked only once this component sits on an object.
  if (GameLanguguage* l = language.get()) return l;
  return gameObject() ? scene().FindObjectOfType<GameLanguguage>(true) : nullptr;
}

void OptionsUI::ShowSwitch(bool on, engine::UISprite* spr, engine::UILabel* lb) {
  if (spr) spr->color = on ? kOnColour : kOffColour;
  if (lb) {
    GameLanguguage* l = Language();
    // Without a language component the word is left empty, while the colour above still shows the
    // state.
    lb->text = l ? l->UsingPack()[on ? "on" : "off"] : std::string();
  }
}

void OptionsUI::ClickShow() { Show(); }

void OptionsUI::Show() {
  GameUI::Show();
  if (engine::TweenScale* t = tweener.get()) {
    // Without the reset, reopening the panel could find the tween where the last opening left it.
    t->ResetToBeginning();
    t->PlayForward();
  }
}

void OptionsUI::ClickHide() { Hide(); }

void OptionsUI::SoundButton() {
  PersistenData::SetSound(!PersistenData::Sound());
  checkShowSound();
}

void OptionsUI::MusicButton() {
  PersistenData::SetMusic(!PersistenData::Music());
  checkShowMusic();
}

void OptionsUI::OnBtnClickShowPolicy() {
  if (privacyPolicyPanel) privacyPolicyPanel->SetActive(true);
}

void OptionsUI::OnBtnClickMoreGame() { (void)SDKManager::GetInstance(); }

void OptionsUI::checkShowSound() {
  bool on = PersistenData::Sound();
  ShowSwitch(on, sprSound.get(), lbSound.get());
  ShowSwitch(on, sprSound2.get(), lbSound2.get());
}

void OptionsUI::checkShowMusic() {
  bool on = PersistenData::Music();
  ShowSwitch(on, sprMusic.get(), lbMusic.get());
  ShowSwitch(on, sprMusic2.get(), lbMusic2.get());
}

void OptionsUI::checkShowLanguage() {
  if (!lbLanguage) return;
  int i = PersistenData::Language();
  lbLanguage->text = i >= 0 && i < static_cast<int>(allLanguages.size()) ? allLanguages[static_cast<size_t>(i)] : "";
}

void OptionsUI::StepLanguage(int step) {
  int count = static_cast<int>(allLanguages.size());
  if (count == 0) return;
  // A stored index out of range (a damaged store) shows language 0, so it steps from there.
  int now = PersistenData::Language();
  if (now < 0 || now >= count) now = 0;
  // Adding count keeps the left side from going negative, as % in C++ keeps the sign. With four
  // languages, stepping back from 0 gives (0 - 1 + 4) % 4 = 3, and stepping on from 3 gives 8 % 4
  // = 0.
  PersistenData::SetLanguage((now + step + count) % count);
  checkShowLanguage();
}

void OptionsUI::NextLanguageButton() { StepLanguage(1); }
void OptionsUI::PrevLanguageButton() { StepLanguage(-1); }

void OptionsUI::OnStart() {
  // Comes before checkShowLanguage, which would find no name in an empty list.
  if (allLanguages.empty())
    if (GameLanguguage* l = Language()) allLanguages = l->LanguageNames();
  checkShowSound();
  checkShowMusic();
  checkShowLanguage();
}
