#pragma once
// The match controller: shows the menu, starts a match in one of the two modes, owns the stickmen,
// the map, the weapons and the crates of the match, pauses and resumes, and goes back to the menu.
// One per gameplay scene, reached everywhere as Game::instance.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/game_session.h"

namespace engine {
class GameObject;
class TweenPosition;
class TweenScale;
class UISprite;
}  // namespace engine

class AdventureUI;
class BackpackUI;
class CharacterInformation;
class Controller;
class DailyMissionController;
class GameLanguguage;
class IngameUI;
class Map;
class MenuUI;
class MenuVisualEffectController;
class ShopCoinUI;
class ShowDamage;
class Weapon;

class Game : public engine::Component {
 public:
  enum class GameplayMode { ADVENTURE = 0, ENDLESS = 1 };

  static Game* instance;

  // Scene settings.
  engine::Template playerPrefab;
  std::vector<engine::Template> mapPrefabs;
  std::vector<int> mapPrefabIDs;  // the id of each entry of mapPrefabs, read once when loaded
  std::vector<engine::Template> weaponPool;
  std::vector<int> weaponPoolIDs;  // the id of each entry of weaponPool

  std::unique_ptr<GameSession> gameSession;
  std::vector<engine::Ref<CharacterInformation>> players;  // always 4 entries
  engine::Ref<Map> playingMap;
  engine::Ref<Controller> playerController;
  bool AllowComputer = true;
  engine::RoutineHandle countCoro, endgameCoro, nextGameCoro, spawnWeaponCoro, SpawnExplodingBoxCoro;
  engine::Ref<MenuUI> menuUI;
  engine::Ref<IngameUI> ingameUI;
  engine::Ref<BackpackUI> backpackUI;
  std::vector<engine::Ref<Weapon>> weaponCreated;
  std::vector<engine::Ref<Weapon>> previousSpawn;
  std::vector<engine::Vec3> weaponSpawns;
  std::vector<engine::Color> playerColors;
  std::vector<std::string> bgSprites;  // sprite names indexed by Map::backgroundID
  engine::Ref<engine::UISprite> mapBackground;
  engine::Ref<ShopCoinUI> shopcoin;
  float reDropTime = 18;
  engine::Ref<MenuVisualEffectController> visualEffect;
  engine::Ref<DailyMissionController> dailyMission;
  engine::Ref<GameLanguguage> language;
  engine::Template explodingBox;
  std::vector<engine::Ref<engine::GameObject>> createdBox;
  engine::Ref<ShowDamage> damageDisplay;
  GameplayMode playingMode = GameplayMode::ADVENTURE;
  int adventureID = -1;
  int levelID = -1;
  bool isWinAdventureMode = false;
  float timeStartAdventure = 0;
  float timeEndAdventure = 0;
  engine::Ref<AdventureUI> adventureUI;
  engine::Ref<engine::TweenPosition> buttonAdventure, buttonEndless, buttonShop, buttonDailyMisson, settingButton,
      coinTween, exitTween;
  float sinceSpawnBox = 5;
  bool alreadyShowRespawn = false;
  engine::Ref<engine::TweenScale> pauseTweener;
  engine::Ref<engine::GameObject> joystickObject;
  float sinceSpawnWeapon = 0;
  bool allowSpawn = false;

  int AlivePlayers() const;
  void LoadMenu(bool start);
  void ShowMenuButtons();
  void LoadGameplay(GameplayMode mode, int adventureID, int levelID);
  void StartNewGame();
  void ClearOlds();
  void TouchToStartGame();
  void PauseGame();
  void ResumeGame();
  void NextLevel();

  // Match set-up.
  void SpawnPlayers();
  static void SetCharacterLayer(engine::GameObject* target, int layer);
  void CreateSession();
  void SpawnMap(int mapID);
  void AfterCount();
  Weapon* SpawnWeapon(int weaponID, CharacterInformation* holder, engine::Vec3 position, bool forcePick);

  // Round end.
  void OnStickmanDie(CharacterInformation* victim, CharacterInformation* killer);

  // True while a match has its four stickmen.
  bool HasMatchPlayers() const;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;
};
