#pragma once
// The match controller: shows the menu, starts a match in one of the two modes, owns the stickmen,
// the map, the weapons and the crates of the match, pauses and resumes, and goes back to the menu.
// One per gameplay scene, reached everywhere as Game::instance.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/arena_framing.h"
#include "game/game_session.h"
#include "game/tuning.h"

namespace engine {
class GameObject;
class PhysicsWorld;
class TweenPosition;
class SpriteRenderer;
class TweenScale;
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
  // DUEL: two stickmen, the human slot armed with duelWeaponID at the release, no drops and no crates,
  // over at the first death. A lab for weighing weapons and arenas.
  enum class GameplayMode { ADVENTURE = 0, ENDLESS = 1, DUEL = 2 };

  static Game* instance;

  // Scene settings.
  engine::Template playerPrefab;
  std::vector<engine::Template> mapPrefabs;
  std::vector<int> mapPrefabIDs;  // the id of each entry of mapPrefabs, read once when loaded
  std::vector<engine::Template> weaponPool;
  std::vector<int> weaponPoolIDs;  // the id of each entry of weaponPool

  std::unique_ptr<GameSession> gameSession = std::make_unique<GameSession>();
  std::vector<engine::Ref<CharacterInformation>> players = std::vector<engine::Ref<CharacterInformation>>(
      4);  // always 4 entries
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
  std::vector<std::string> bgSprites;   // sprite names indexed by Map::backgroundID
  std::vector<engine::Color> bgColors;  // their tints, same index; white where missing
  // The picture behind the arena. A world sprite, not a widget: the UI draws over the world.
  engine::Ref<engine::SpriteRenderer> mapBackground;
  engine::Ref<ShopCoinUI> shopcoin;
  float reDropTime = Tuning::Current().weaponDropEvery;
  engine::Ref<MenuVisualEffectController> visualEffect;
  engine::Ref<DailyMissionController> dailyMission;
  engine::Ref<GameLanguguage> language;
  engine::Template explodingBox;
  std::vector<engine::Ref<engine::GameObject>> createdBox;
  engine::Ref<ShowDamage> damageDisplay;
  GameplayMode playingMode = GameplayMode::ADVENTURE;
  int adventureID = -1;
  // Every round of the match is played on this map when it is 0 or more (set before LoadGameplay).
  int forcedMapID = -1;
  int duelWeaponID = -1;  // -1: the duel is fought unarmed
  int startWeapon = -1;   // the weapon in the human's hands at the match's first release; -1: none
  int levelID = -1;
  bool isWinAdventureMode = false;
  float timeStartAdventure = 0;
  float timeEndAdventure = 0;
  engine::Ref<AdventureUI> adventureUI;
  engine::Ref<engine::TweenPosition> buttonAdventure, buttonEndless, buttonShop, buttonDailyMisson, settingButton,
      coinTween, exitTween;
  float sinceSpawnBox = Tuning::Current().firstCrate;
  bool alreadyShowRespawn = false;
  engine::Ref<engine::TweenScale> pauseTweener;
  engine::Ref<engine::GameObject> joystickObject;
  float sinceSpawnWeapon = 0;
  bool allowSpawn = false;
  // The result of the round: "" until its message shows, then "youwin", "youloose" or "gameover".
  std::string resultKey;
  // True once the result panel is open; a headless run ends its match here.
  bool postGameShown = false;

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
  // Each stickman of the match is on its own physics layer, slot i on kFirstPlayerLayer + i. The parts
  // of one stickman never touch each other, while two stickmen fight body to body: the gameplay scene
  // declares that rule to its physics world.
  static constexpr int kFirstPlayerLayer = 9;
  static constexpr int kPlayerLayers = 4;
  static void DeclarePlayerLayers(engine::PhysicsWorld& physics);
  // Every layer but the stickmen's (what they hold or fire takes its holder's layer): the arena,
  // its crates and turrets, loose weapons.
  static uint32_t ArenaLayers();
  static void SetCharacterLayer(engine::GameObject* target, int layer);
  void CreateSession();
  void SpawnMap(int mapID);
  void AfterCount();
  Weapon* SpawnWeapon(int weaponID, CharacterInformation* holder, engine::Vec3 position, bool forcePick);
  // "3", "2", "1" `waitTime` apart, "fight" for 0.5 s, then the release.
  engine::Routine coroCount(float waitTime);
  // Every `delayTime` seconds of play: the unclaimed weapons of the last drop go, a new set falls.
  engine::Routine coroSpawnWeapon(float delayTime);
  // One crate every `delayTime` seconds once sinceSpawnBox has run out.
  engine::Routine coroSpawnExplodingBox(float delayTime);

  // Round end, waves and revive.
  void OnStickmanDie(CharacterInformation* victim, CharacterInformation* killer);
  // The revive offer, once per wave or level; a second death ends the round.
  void ShowCallRespawn();
  void Revive();
  void EndGame();
  engine::Routine coroEndgame();
  engine::Routine coroNextWave();
  bool IsNextLevelUnlocked() const;
  bool CanHaveNextLevel() const;
  void SetStarAndUnlockNext(int star);

  // True while a match has its four stickmen.
  bool HasMatchPlayers() const;
  // True while the match flow itself holds the stickmen still: before the first release, from the
  // wave change's freeze to the next release, and under the revive offer. Only the match lets them
  // go then; a freeze power-up ending meanwhile leaves them held.
  bool HoldsPlayers() const { return holding_; }

  // The text of a key in the current language pack; empty without a pack.
  std::string Text(const std::string& key) const;
  // The id a template's Map (or Weapon) component carries; -1 when it has none.
  static int MapIDOf(const engine::Template& t);
  static int WeaponIDOf(const engine::Template& t);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  void StopGameRoutines();
  // Closes a revive offer that is open or still due, so none outlives its match.
  void DropReviveOffer();
  // After a revive: opponents that died while the human was down still end the wave or level.
  void CheckRoundCleared();
  void RebuildBackpack();
  void DestroyBullets();
  CharacterInformation* Human() const;
  // Levels in `adventure`, and adventures in the catalogue; 0 when there is none.
  static int LevelCount(int adventure);
  static int AdventureCount();
  void ShowBackground(int index);
  // The maps the endless waves rotate over: all but those whose Map says "adventureOnly" (the
  // adventures' finales, whose fights are won by knocking others into the water and are no wave to
  // meet at random).
  std::vector<int> RotationMapIDs() const;
  static bool MapInRotation(const engine::Template& t);
  // Fills mapPrefabIDs and weaponPoolIDs from the templates when they were not given.
  void EnsureIDs();
  static void DestroyNowOrSoon(engine::GameObject* obj);
  // The camera frames the arena in play inside what the HUD leaves free; back to its own view for
  // the menu.
  void FrameCamera(const engine::GameObject* map);

  std::optional<CameraFrame> cameraHome_;  // the camera's authored view, taken on first framing
  std::optional<std::pair<engine::Vec3, engine::Vec2>> backgroundHome_;  // the picture's place and size then
  bool roundOver_ = false;           // EndGame ran in this match: later deaths change nothing
  bool holding_ = false;             // see HoldsPlayers
  bool paused_ = false;              // between PauseGame and ResumeGame
  bool overlayBeforePause_ = false;  // the controls were shown when the pause came
};
