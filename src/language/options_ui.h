#pragma once
// The options panel: sound, music and language switches. It keeps the switches' looks in step with the
// store and the language, and steps through the languages; every press is stored at once. Its layout is
// assets/ui/options.json.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "ui/game_ui.h"

namespace engine {
class GameObject;
class TweenScale;
class UILabel;
class UISprite;
}  // namespace engine

class GameLanguguage;

class OptionsUI : public GameUI {
 public:
  engine::Ref<engine::UISprite> sprSound, sprMusic;
  engine::Ref<engine::UILabel> lbSound, lbMusic;
  engine::Ref<engine::UISprite> sprSound2, sprMusic2;
  engine::Ref<engine::UILabel> lbSound2, lbMusic2;
  engine::Ref<engine::UILabel> lbLanguage;
  // Language names, in pack order; when the layout gives none, each pack's own name.
  std::vector<std::string> allLanguages;
  engine::Ref<engine::TweenScale> tweener;  // the panel's entrance
  engine::Ref<engine::GameObject> privacyPolicyPanel;
  // Where the on/off words come from; the scene's GameLanguguage when not set.
  engine::Ref<GameLanguguage> language;

  // Shows the panel with its entrance played from the start.
  void ClickShow();
  // However it is opened (the menu's button, a key), with its entrance.
  void Show() override;
  void ClickHide();
  void SoundButton();
  void MusicButton();
  void OnBtnClickShowPolicy();
  // There is no store of other games on a desktop: the channel bridge is only made ready.
  void OnBtnClickMoreGame();

  // Both sound switches show the on or off look for the stored setting.
  void checkShowSound();
  void checkShowMusic();
  // lbLanguage shows the name of the stored language (empty when the list has no such entry).
  void checkShowLanguage();
  // The next or previous language, wrapping round at either end; the whole interface is relabelled
  // at once (the stored language announces the change).
  void NextLanguageButton();
  void PrevLanguageButton();

  void OnStart() override;

 private:
  void StepLanguage(int step);
  void ShowSwitch(bool on, engine::UISprite* spr, engine::UILabel* lb);
  GameLanguguage* Language() const;
};
