#pragma once
// The screen of a match: the pre-game panels (how-to-play pages, the weapon choice), the in-play HUD
// (four names and health bars, the wave or level title, the power-up counters, the pause button), the
// big centre message, the pause panel and the result panel with its endless and adventure sections.
#include <array>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/template.h"
#include "ui/game_ui.h"

namespace engine {
class GameObject;
class TweenAlpha;
class TweenScale;
class UICenterOnChild;
class UIGrid;
class UILabel;
class UIScrollView;
class UISprite;
class UITweener;
class Widget;
}  // namespace engine

class CharacterInformation;
class Game;
class SelectWeaponPrefab;

class IngameUI : public GameUI {
 public:
  static IngameUI* instance;

  engine::Ref<Game> game;
  engine::Ref<engine::GameObject> panelPregame, panelInplay, panelPostGame;
  engine::Ref<engine::GameObject> panelHowToPlay, panelSelectWeapon;
  engine::Ref<engine::GameObject> x2CoinButton;
  engine::Ref<engine::UILabel> lbMapName, lbWaveName;
  engine::Ref<engine::UILabel> lbTime;  // carries a scale tween and an alpha tween
  engine::Ref<engine::UICenterOnChild> center;
  std::vector<engine::Ref<engine::GameObject>> guideObjects;  // the how-to-play pages, in order
  engine::Ref<engine::UIScrollView> scrView;
  engine::Ref<engine::UIGrid> grid;
  engine::Template selectWeaponPrefab;
  engine::Ref<engine::UILabel> lbKill, lbHeadShot, lbWaves, lbTotalScore, lbCoin;
  engine::Ref<engine::UILabel> lbKillA, lbTimeA, lbCoinA;
  engine::Ref<engine::UILabel> lbWinOrLoose;
  int currentCoinEarned = 0;
  engine::Ref<engine::GameObject> panelAdventure, panelEndless;
  engine::Ref<engine::GameObject> buttonNextLevelA;
  engine::Ref<engine::GameObject> x2CoinButtonA;
  // Under an adventure's result: "level complete" on a win; on a loss how to earn stars, and the way to
  // a stronger weapon in the shop.
  engine::Ref<engine::GameObject> adventureWonNote, adventureLostNote, adventureHelp;
  engine::Ref<engine::TweenScale> howtoplayTweener, selectWeaponTweener;
  std::vector<engine::Ref<engine::UITweener>> tweenItems;  // played as the result panel opens
  engine::Ref<engine::UILabel> lbx2CoinA, lbx2Coin;
  std::vector<engine::Ref<SelectWeaponPrefab>> currentListing;
  std::array<engine::Ref<engine::UISprite>, 4> sprHealthBar;
  std::array<engine::Ref<engine::UILabel>, 4> lbName;
  std::array<engine::Ref<engine::UILabel>, 3> lbPowerUpCount;  // heal, immortality, freeze
  engine::Ref<engine::UIGrid> gridPowerUps;
  engine::Ref<engine::UISprite> sprSound, sprMusic;
  engine::Ref<engine::UILabel> lbSound, lbMusic;
  engine::Ref<engine::GameObject> pausePanel;
  // The part of the screen the HUD leaves to the arena; the camera frames each arena inside it.
  engine::Ref<engine::Widget> arenaView;

  void ShowPreGame();
  void ShowHowToPlay();
  // Page on through the how-to-play pages, round from the last to the first and back.
  void NextGuide();
  void PrevGuide();
  // The weapon choice when a weapon is owned; else the countdown at once.
  void ShowSelectWeapon();
  bool LoadOwnedWeaponList();
  void UseWeapon(int weaponID);
  void StartPlayGame();
  void ClearList();
  void ResetPositionList();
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
  // The bonus: five times the coins of the result once more.
  static void x2Coin();
  void x2Coin2();
  // The result and pause panels' buttons: each ends the match.
  void Replay();
  void Replay_Pause();
  void NextLevel();
  void ToMenu();
  void ToMenu_Nat();
  // From a lost level's help: back to the menu with the shop open over it.
  void ToShop();
  void ShowPlayingInfo(const std::string& mapName, int waveCount);

  // Escape and a controller's Start pause the match and resume it; in the pause, B resumes too, and
  // from the result Escape and B go back to the menu. Before the fight B pauses as well; in play it
  // jumps. While the revive offer is up its own keys hold.
  void OnFrame() override;

  void OnCreate() override;
  void OnDestroyed() override;
};
