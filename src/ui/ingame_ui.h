#pragma once
// The screen of a match: the pre-game, in-play and post-game panels, the four names and health bars,
// the wave or level title, the big centre message, the power-up counters and the pause panel.
#include <array>
#include <string>

#include "engine/core/ref.h"
#include "ui/game_ui.h"

namespace engine {
class GameObject;
class TweenAlpha;
class TweenScale;
class UIGrid;
class UILabel;
class UISprite;
}  // namespace engine

class CharacterInformation;
class Game;

class IngameUI : public GameUI {
 public:
  static IngameUI* instance;

  engine::Ref<Game> game;
  engine::Ref<engine::GameObject> panelPregame, panelInplay, panelPostGame;
  engine::Ref<engine::GameObject> panelHowToPlay, panelSelectWeapon;
  engine::Ref<engine::UILabel> lbMapName, lbWaveName;
  engine::Ref<engine::UILabel> lbTime;  // carries a scale tween and an alpha tween
  engine::Ref<engine::TweenScale> howtoplayTweener;
  std::array<engine::Ref<engine::UISprite>, 4> sprHealthBar;
  std::array<engine::Ref<engine::UILabel>, 4> lbName;
  std::array<engine::Ref<engine::UILabel>, 3> lbPowerUpCount;  // heal, immortality, freeze
  engine::Ref<engine::UIGrid> gridPowerUps;
  engine::Ref<engine::UISprite> sprSound, sprMusic;
  engine::Ref<engine::UILabel> lbSound, lbMusic;
  engine::Ref<engine::GameObject> pausePanel;
  // The result panel.
  engine::Ref<engine::UILabel> lbWinOrLoose;  // the result's words
  engine::Ref<engine::UILabel> lbKill, lbHeadShot, lbWaves, lbTotalScore, lbCoin;
  engine::Ref<engine::GameObject> buttonNextLevelA;
  int currentCoinEarned = 0;

  void ShowPreGame();
  void ShowInplay();
  // The centre message; the empty text clears it.
  void ShowTime(const std::string& time, float duration);
  void ShowPowerUpCount();
  void ShowPausePanel();
  void HidePausePanel();
  // The result panel: opens it and fills it from the human's stickman.
  void ShowPostGame();
  void ShowGameStats(CharacterInformation* info);
  // Coins of a result (see ShowGameStats); an adventure level's time bonus halves to even at 22.5 s.
  static int EndlessScore(int kills, int headShots, int waves);
  static int EndlessCoins(int score);
  static int AdventureCoins(bool won, int kills, float seconds);
  // The result panel's buttons: each ends the match.
  void Replay();
  void NextLevel();
  void ToMenu();

  // Escape and a controller's Start pause the match and resume it; in the pause, B resumes too, and
  // from the result Escape and B go back to the menu. Before the fight B pauses as well; in play it
  // jumps. While the revive offer is up its own keys hold.
  void OnFrame() override;

  void OnCreate() override;
  void OnDestroyed() override;
};
