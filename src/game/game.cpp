#include "game/game.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <string>

#include "ads/qel_global.h"
#include "character/camera_shake_controller.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_step.h"
#include "combat/bullet.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/controller.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "game/map.h"
#include "game/tuning.h"
#include "language/game_languguage.h"
#include "progress/backpack_ui.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/shop_coin_ui.h"
#include "progress/storage.h"
#include "ui/adventure_ui.h"
#include "ui/ingame_ui.h"
#include "ui/menu_ui.h"
#include "ui/menu_visual_effect_controller.h"
#include "ui/watch_video_continue.h"

Game* Game::instance = nullptr;

namespace {
constexpr int kKeyKillOpponents = 104;  // H
constexpr int kKeyGiveWeapon = 111;     // O
constexpr float kNormalStep = 1.0f / 60;

const Tuning& Tune() { return Tuning::Current(); }

engine::Random& Rng() { return engine::Engine::Current()->random(); }

std::string PositionText(const engine::Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

// The fields of the first component of `type` in a template's root; null when it has none.
const nlohmann::json* ComponentData(const engine::Template& t, const char* type) {
  const auto& d = t.data();
  if (!d.is_object()) return nullptr;
  auto comps = d.find("components");
  if (comps == d.end() || !comps->is_array()) return nullptr;
  for (const auto& c : *comps)
    if (c.is_object() && c.value("type", "") == type) return &c;
  return nullptr;
}

// The id field of the first component of `type` in a template's root.
int ComponentID(const engine::Template& t, const char* type) {
  const nlohmann::json* c = ComponentData(t, type);
  auto id = c ? c->find("id") : nlohmann::json::const_iterator{};
  return c && id != c->end() && id->is_number_integer() ? id->get<int>() : -1;
}
}  // namespace

int Game::MapIDOf(const engine::Template& t) { return ComponentID(t, "Map"); }

bool Game::MapInRotation(const engine::Template& t) {
  const nlohmann::json* map = ComponentData(t, "Map");
  auto only = map ? map->find("adventureOnly") : nlohmann::json::const_iterator{};
  return !(map && only != map->end() && only->is_boolean() && only->get<bool>());
}

std::vector<int> Game::RotationMapIDs() const {
  std::vector<int> ids;
  for (size_t i = 0; i < mapPrefabIDs.size() && i < mapPrefabs.size(); ++i)
    if (MapInRotation(mapPrefabs[i])) ids.push_back(mapPrefabIDs[i]);
  // Every map kept for the adventures would leave the rotation empty: then it takes them all.
  return ids.empty() ? mapPrefabIDs : ids;
}

int Game::WeaponIDOf(const engine::Template& t) { return ComponentID(t, "Weapon"); }

std::string Game::Text(const std::string& key) const { return language ? language->UsingPack()[key] : std::string(); }

void Game::EnsureIDs() {
  if (mapPrefabIDs.size() != mapPrefabs.size()) {
    mapPrefabIDs.clear();
    for (auto& t : mapPrefabs) mapPrefabIDs.push_back(MapIDOf(t));
  }
  if (weaponPoolIDs.size() != weaponPool.size()) {
    weaponPoolIDs.clear();
    for (auto& t : weaponPool) weaponPoolIDs.push_back(WeaponIDOf(t));
  }
}

// Out of the physics world at once (a replay builds the new match in the same frame, in the same
// places), gone at the end of the frame.
void Game::DestroyNowOrSoon(engine::GameObject* obj) {
  if (!obj) return;
  obj->SetActive(false);
  obj->scene().Destroy(obj);
}

// An index with no picture keeps the one shown.
void Game::ShowBackground(int index) {
  if (!mapBackground || index < 0 || index >= static_cast<int>(bgSprites.size())) return;
  mapBackground->sprite = bgSprites[index];
  mapBackground->color = index < static_cast<int>(bgColors.size()) ? bgColors[index] : engine::Color::White();
}

// --- life of the component ---

void Game::OnCreate() {
  instance = this;
  gameSession = std::make_unique<GameSession>();
  players.assign(4, {});
  weaponCreated.clear();
  previousSpawn.clear();
  createdBox.clear();
  EnsureIDs();
  if (shopcoin) shopcoin->ShowCoinTopRight(true);
}

void Game::OnStart() {
  engine::Time::Current().targetFrameRate = 60;
  LoadMenu(true);
}

void Game::OnFrame() {
  const engine::Input& in = engine::Input::Current();
  if (in.GetKeyDown(kKeyKillOpponents) && HasMatchPlayers()) {
    CharacterInformation* human = playerController ? playerController->info.get() : nullptr;
    for (int i = 1; i < 4; ++i)
      if (players[i])
        if (auto* h = players[i]->GetComponent<CharacterHealth>()) h->TakeDamage(1000, human, false);
  }
  if (in.GetKeyDown(kKeyGiveWeapon) && HasMatchPlayers() && !weaponPool.empty()) {
    int id = scene().engine()->random().Range(0, static_cast<int>(weaponPool.size()));
    SpawnWeapon(id, playerController ? playerController->info.get() : nullptr, {}, true);
  }
}

void Game::OnPhysicsStep() {
  // The dead lie where they fell but are no longer in the way of the living: a body tangled in a
  // corpse, or pinned under one, could not get up. Two slots touch only while neither is a corpse.
  engine::Engine* e = scene().engine();
  if (!e) return;
  // A slot out of play (a duel's empty ones) has no bodies in the world: left as it is.
  auto corpse = [&](int i) {
    return i < static_cast<int>(players.size()) && players[i] && !players[i]->isAlive &&
           players[i]->gameObject()->activeInHierarchy();
  };
  for (int i = 0; i < kPlayerLayers; ++i)
    for (int j = i + 1; j < kPlayerLayers; ++j)
      e->physics().SetLayerCollision(kFirstPlayerLayer + i, kFirstPlayerLayer + j, !corpse(i) && !corpse(j));
}

void Game::OnDestroyed() {
  for (auto& p : players)
    if (p)
      if (auto* h = p->GetComponent<CharacterHealth>()) h->OnStickmanDie.UnsubscribeOwner(this);
  if (instance == this) instance = nullptr;
}

// --- menu and match lifecycle ---

int Game::AlivePlayers() const {
  int n = 0;
  for (auto& p : players)
    if (p && p->isAlive) ++n;
  return n;
}

bool Game::HasMatchPlayers() const {
  if (players.size() != 4) return false;
  for (auto& p : players)
    if (!p) return false;
  return true;
}

void Game::StopGameRoutines() {
  countCoro.Stop();
  spawnWeaponCoro.Stop();
  // The drop routine runs up to its first wait as it starts: a timer that ran out on the last step
  // of the match before must find the drops shut, or a set would fall on the pre-game screen.
  allowSpawn = false;
  SpawnExplodingBoxCoro.Stop();
  endgameCoro.Stop();
  if (nextGameCoro) {
    // Stopped in its slow motion (a replay or the menu from the pause): its restore will not come.
    engine::Time& time = engine::Time::Current();
    time.timeScale = paused_ ? 0.0f : 1.0f;
    time.fixedDeltaTime = kNormalStep;
  }
  nextGameCoro.Stop();
}

void Game::DropReviveOffer() {
  CancelInvoke("ShowCallRespawn");
  for (WatchVideoContinue* offer : scene().FindObjectsOfType<WatchVideoContinue>(true)) offer->HidePanel();
}

CharacterInformation* Game::Human() const { return playerController ? playerController->info.get() : nullptr; }

int Game::AdventureCount() {
  Storage* storage = Storage::instance();
  return storage ? static_cast<int>(storage->adventures.size()) : 0;
}

int Game::LevelCount(int adventure) {
  if (adventure < 0 || adventure >= AdventureCount()) return 0;
  return static_cast<int>(Storage::instance()->adventures[adventure].connectedPrefabID.size());
}

void Game::RebuildBackpack() {
  if (!backpackUI) return;
  std::vector<int> owned;
  for (size_t i = 0; i < weaponPool.size(); ++i)
    if (PersistenData::checkHasItem("Weapon" + std::to_string(weaponPoolIDs[i]))) owned.push_back(weaponPoolIDs[i]);
  backpackUI->backPackWeapons = owned;
  backpackUI->SetBackPackButtons();
}

void Game::DestroyBullets() {
  for (Bullet* b : scene().FindObjectsOfType<Bullet>(true)) DestroyNowOrSoon(b->gameObject());
}

void Game::LoadMenu(bool start) {
  ShowBackground(1);
  if (cameraHome_) FrameCamera(nullptr);
  if (adventureUI) adventureUI->Hide();
  if (shopcoin) shopcoin->ShowCoinTopRight(true);
  StopGameRoutines();
  DropReviveOffer();
  ClearOlds();
  resultKey.clear();
  postGameShown = false;
  if (menuUI) menuUI->Show();
  if (ingameUI) ingameUI->Hide();
  if (visualEffect) visualEffect->Show(start);
  Invoke("CheckMissions", 0.1f, [this] {
    if (dailyMission) dailyMission->CheckMissions();
  });
  if (start)
    Invoke("ShowMenuButtons", 0.5f, [this] { ShowMenuButtons(); });
  else
    ShowMenuButtons();
}

void Game::ShowMenuButtons() {
  engine::TweenPosition* tweens[] = {buttonAdventure.get(),   buttonEndless.get(), buttonShop.get(),
                                     buttonDailyMisson.get(), settingButton.get(), coinTween.get(),
                                     exitTween.get()};
  for (auto* t : tweens)
    if (t) t->ResetToBeginning();
  for (auto* t : tweens)
    if (t) t->PlayForward();
}

void Game::LoadGameplay(GameplayMode mode, int adventure, int level) {
  if (adventureUI) adventureUI->Hide();
  adventureID = adventure;
  levelID = level;
  playingMode = mode;
  if (visualEffect) visualEffect->Hide();
  if (menuUI) menuUI->Hide();
  if (ingameUI) ingameUI->Show();
  StartNewGame();
}

void Game::StartNewGame() {
  isWinAdventureMode = false;
  startWeapon = -1;
  resultKey.clear();
  postGameShown = false;
  roundOver_ = false;
  EnsureIDs();
  RebuildBackpack();
  if (playerController) playerController->gameObject()->SetActive(true);
  if (shopcoin) shopcoin->ShowCoinTopRight(false);
  ClearOlds();
  StopGameRoutines();
  // A revive offer due from the last match would freeze this one.
  DropReviveOffer();
  if (ingameUI) ingameUI->ShowPreGame();
  holding_ = true;  // fresh stickmen wait, held still, for the release
  SpawnPlayers();
  gameSession->ResetSessionData(RotationMapIDs());

  if (playingMode == GameplayMode::ADVENTURE) {
    // A level the catalogue does not have keeps the rotation's map instead of reading past the list.
    Storage* storage = Storage::instance();
    const bool known = storage && adventureID >= 0 && adventureID < static_cast<int>(storage->adventures.size()) &&
                       levelID >= 0 &&
                       levelID < static_cast<int>(storage->adventures[adventureID].connectedPrefabID.size());
    if (known)
      gameSession->currentMapID = storage->adventures[adventureID].connectedPrefabID[levelID];
    else
      engine::Log::Error("Game: adventure " + std::to_string(adventureID) + " level " + std::to_string(levelID) +
                         " is not in the catalogue; playing map " + std::to_string(gameSession->currentMapID));
  }
  if (forcedMapID >= 0) {
    gameSession->availableMapIDs.assign(1, forcedMapID);
    gameSession->currentMapID = forcedMapID;
  }
  CreateSession();
  const bool duel = playingMode == GameplayMode::DUEL;
  // A duel is fought by the first two slots; the others leave the world and never count as alive.
  for (int i = 2; duel && i < 4; ++i)
    if (players[i]) {
      players[i]->isAlive = false;
      players[i]->gameObject()->SetActive(false);
    }
  // Nor do they show on the HUD; the next match of another kind shows all four again.
  for (int i = 0; ingameUI && i < 4; ++i) {
    const bool shown = !duel || i < 2;
    if (engine::UILabel* label = ingameUI->lbName[i].get()) label->gameObject()->SetActive(shown);
    if (engine::UISprite* bar = ingameUI->sprHealthBar[i].get())
      if (engine::Transform* frame = bar->transform().parent()) frame->gameObject()->SetActive(shown);
  }

  Map* map = playingMap.get();
  for (int i = 0; i < 4; ++i) {
    if (!players[i] || !map || i >= static_cast<int>(map->spawnPosition.size()) || !map->spawnPosition[i]) continue;
    engine::GameObject* root = players[i]->tweener ? players[i]->tweener->gameObject() : players[i]->gameObject();
    root->transform().SetPosition(map->spawnPosition[i]->transform().position());
  }
  if (map && !map->spawnPosition.empty() && map->spawnPosition[0])
    engine::Log::Error("pos   " + PositionText(map->spawnPosition[0]->transform().position()));
  if (ingameUI) ingameUI->ShowPowerUpCount();
  allowSpawn = false;  // before the routine's first look: no drop until the release
  if (!duel) spawnWeaponCoro = StartRoutine(coroSpawnWeapon(reDropTime));
}

void Game::ClearOlds() {
  holding_ = false;
  for (auto& p : players)
    if (p) DestroyNowOrSoon(p->gameObject());
  for (auto& w : weaponCreated)
    if (w) DestroyNowOrSoon(w->gameObject());
  weaponCreated.clear();
  for (auto& box : createdBox)
    if (box) DestroyNowOrSoon(box.get());
  createdBox.clear();
  if (playingMap) DestroyNowOrSoon(playingMap->gameObject());
}

void Game::TouchToStartGame() {
  if (ingameUI) ingameUI->ShowInplay();
  countCoro.Stop();
  countCoro = StartRoutine(coroCount(Tune().countStep));
}

void Game::PauseGame() {
  // A second pause over the first keeps what the first saw.
  if (!paused_) overlayBeforePause_ = playerController && playerController->gameObject()->activeSelf();
  paused_ = true;
  engine::Time::Current().timeScale = 0;
  if (ingameUI) ingameUI->ShowPausePanel();
  if (playerController) playerController->HideController(true);
  if (pauseTweener) {
    pauseTweener->ResetToBeginning();
    pauseTweener->PlayForward();
  }
  QelGlobal::StartAds().CallAds("nat");
}

void Game::ResumeGame() {
  const bool wasPaused = paused_;
  paused_ = false;
  engine::Time::Current().timeScale = 1;
  if (ingameUI) ingameUI->HidePausePanel();
  if (joystickObject) joystickObject->SetActive(true);
  if (!playerController) return;
  // The match goes on as it was: the controls only in play (not in a countdown, a wave change or
  // under the result), the overlay only where it was shown.
  if (!wasPaused || (allowSpawn && !roundOver_))
    playerController->ShowController();
  else if (overlayBeforePause_)
    playerController->gameObject()->SetActive(true);
}

void Game::NextLevel() {
  levelID += 1;
  Storage* storage = Storage::instance();
  const int adventures = storage ? static_cast<int>(storage->adventures.size()) : 0;
  const int levels = adventureID >= 0 && adventureID < adventures
                         ? static_cast<int>(storage->adventures[adventureID].connectedPrefabID.size())
                         : 0;
  if (levelID >= levels && adventureID < adventures - 1) {
    levelID = 0;
    adventureID += 1;
  }
}

// --- match set-up ---

void Game::SpawnPlayers() {
  for (int i = 0; i < 4; ++i) {
    players[i] = nullptr;
    engine::GameObject* obj = playerPrefab.Instantiate(scene(), {}, engine::Quat::Identity());
    CharacterInformation* info = obj ? obj->GetComponent<CharacterInformation>() : nullptr;
    if (!info) {
      engine::Log::Error("Game: the stickman template has no CharacterInformation at its root");
      if (obj) DestroyNowOrSoon(obj);
      continue;
    }
    players[i] = info;
    CharacterHealth* health = obj->GetComponent<CharacterHealth>();
    if (health) {
      health->OnStickmanDie.Subscribe(
          [this](CharacterInformation* victim, CharacterInformation* killer) { OnStickmanDie(victim, killer); }, this);
      if (ingameUI) health->sprHealthBar = ingameUI->sprHealthBar[i];
    }
    const std::string name = i == 0 ? Text("youhere") : Text("enemyhere") + " " + std::to_string(i + 1);
    obj->name = name;
    engine::UILabel* label = ingameUI ? ingameUI->lbName[i].get() : nullptr;
    if (label) label->text = name;
    if (i < static_cast<int>(playerColors.size())) {
      const engine::Color c = playerColors[i];
      info->SetColor(c);
      if (ingameUI && ingameUI->sprHealthBar[i]) ingameUI->sprHealthBar[i]->color = {c.r, c.g, c.b, 160 / 255.0f};
      if (label) label->color = c;
    }
    // Every stickman has its controller for the computer, whether the template brought one or not.
    if (!obj->GetComponent<AIController>()) obj->AddComponent<AIController>();
  }
  for (int i = 0; i < 4; ++i)
    if (players[i]) SetCharacterLayer(players[i]->gameObject(), kFirstPlayerLayer + i);
  if (playerController) playerController->SetControl(players[0].get(), this);
  if (players[0])
    if (auto* ai = players[0]->GetComponent<AIController>()) ai->SetEnabled(false);
  for (int i = 1; i < 4; ++i)
    if (players[i])
      if (auto* ai = players[i]->GetComponent<AIController>()) {
        ai->SetEnabled(AllowComputer);
        ai->RegisterEnemies(players);
      }
  const bool adventure = playingMode == GameplayMode::ADVENTURE;
  for (int i = 0; i < 4; ++i) {
    if (!players[i]) continue;
    auto* health = players[i]->GetComponent<CharacterHealth>();
    if (!health) continue;
    if (playingMode == GameplayMode::DUEL) {
      // Even bodies, so that a duel weighs the weapon and nothing else.
      health->SetMaxHealth(Tune().EnemyHealth(true, 0));
    } else if (i == 0) {
      health->damageReduceMultiplier = Tune().humanDamageTaken;
      health->SetMaxHealth(Tune().HumanHealth(adventure));
    } else {
      health->SetMaxHealth(Tune().EnemyHealth(adventure, adventureID));
    }
  }
}

void Game::DeclarePlayerLayers(engine::PhysicsWorld& physics) {
  for (int l = kFirstPlayerLayer; l < kFirstPlayerLayer + kPlayerLayers; ++l) physics.SetLayerCollision(l, l, false);
}

uint32_t Game::ArenaLayers() {
  uint32_t players = 0;
  for (int l = kFirstPlayerLayer; l < kFirstPlayerLayer + kPlayerLayers; ++l) players |= engine::LayerBit(l);
  return engine::kAllLayers & ~players;
}

void Game::SetCharacterLayer(engine::GameObject* target, int layer) {
  if (!target) return;
  target->SetLayer(layer);
  // The count is read on every pass: the tree may change under a layer callback.
  for (int i = 0; i < target->transform().childCount(); ++i)
    SetCharacterLayer(target->transform().GetChild(i)->gameObject(), layer);
}

void Game::CreateSession() {
  const bool endless = playingMode == GameplayMode::ENDLESS;
  const int wave = gameSession->sessionCount;
  for (int i = 0; i < 4; ++i) {
    if (!players[i]) continue;
    auto* health = players[i]->GetComponent<CharacterHealth>();
    if (!health) continue;
    if (!endless || i == 0)
      health->Respawn(-1);
    else
      health->Respawn(Tune().EnemyWaveHealth(wave));
  }
  for (int i = 1; i < 4; ++i)
    if (players[i])
      if (auto* ai = players[i]->GetComponent<AIController>()) ai->startDelay = Tune().computerStartDelay;
  if (ingameUI && ingameUI->lbWaveName) {
    if (playingMode == GameplayMode::DUEL) {
      // A duel belongs to no adventure: its title is the weapon it is fought with.
      const Storage* storage = Storage::instance();
      const WeaponRecord* w = storage ? storage->FindWeapon(duelWeaponID) : nullptr;
      ingameUI->lbWaveName->text = w ? w->itemName : Text("noweapon");
    } else {
      ingameUI->lbWaveName->text = endless ? std::to_string(wave + 1) + " " + Text("wavethis")
                                           : Text("adventure" + std::to_string(adventureID)) + "-" + Text("level") +
                                                 " " + std::to_string(levelID + 1);
    }
  }
  if (playerController) {
    playerController->holdAttack = false;
    playerController->canControl = false;
  }
  SpawnMap(gameSession->currentMapID);
  alreadyShowRespawn = false;
}

void Game::SpawnMap(int mapID) {
  if (playingMap) DestroyNowOrSoon(playingMap->gameObject());
  playingMap = nullptr;
  EnsureIDs();
  for (size_t i = 0; i < mapPrefabs.size(); ++i) {
    if (mapPrefabIDs[i] != mapID) continue;
    engine::GameObject* obj = mapPrefabs[i].Instantiate(scene(), {}, engine::Quat::Identity());
    playingMap = obj ? obj->GetComponent<Map>() : nullptr;
    if (!playingMap) {
      engine::Log::Error("Game: map template " + std::to_string(mapID) + " has no Map at its root");
      if (obj) DestroyNowOrSoon(obj);
      return;
    }
    ShowBackground(playingMap->backgroundID);
    FrameCamera(obj);
    return;
  }
}

void Game::FrameCamera(const engine::GameObject* map) {
  engine::Camera* cam = engine::Camera::MainIn(scene());
  if (!cam) return;
  auto* shake = cam->GetComponent<CameraShakeController>();
  // Taken at rest: the rig's place once it has started, else where it was put.
  if (!cameraHome_)
    cameraHome_ = CameraFrame{shake && shake->rig ? shake->restPosition : cam->transform().position(),
                              cam->orthographicSize};
  CameraFrame to = *cameraHome_;
  const engine::Widget* free = ingameUI ? ingameUI->arenaView.get() : nullptr;
  if (map && free)
    if (std::optional<ArenaBounds> ground = GroundBounds(*map))
      to = FrameArena(*ground, free->worldRect(), cam->canvasSize, *cameraHome_);
  cam->orthographicSize = to.orthographicSize;
  if (shake) shake->restPosition = to.position;
  if (auto* body = cam->GetComponent<engine::Rigidbody>()) {
    body->SetPosition(to.position);
    body->SetVelocity({});
  }
  cam->transform().SetPosition(to.position);
  // The picture behind keeps covering the view, with the room for shakes it was authored with.
  if (mapBackground) {
    if (!backgroundHome_) backgroundHome_ = std::make_pair(mapBackground->transform().position(), mapBackground->size);
    const float grow = to.orthographicSize / cameraHome_->orthographicSize;
    const engine::Vec3 home = backgroundHome_->first;
    const engine::Vec3 shift = to.position - cameraHome_->position;
    mapBackground->transform().SetPosition({home.x, home.y + shift.y, home.z + shift.z});
    mapBackground->size = backgroundHome_->second * grow;
  }
}

void Game::AfterCount() {
  holding_ = false;
  for (auto& p : players)
    if (p) p->DeFreeze();
  const bool duel = playingMode == GameplayMode::DUEL;
  const int using_ = duel ? duelWeaponID : PersistenData::UsingWeapon();
  if (using_ != -1 && players[0] && players[0]->waves == 0)
    if (Weapon* w = SpawnWeapon(using_, players[0].get(), {}, true); w && w->owner.get() == players[0].get())
      startWeapon = w->id;
  if (playerController) playerController->ShowController();
  allowSpawn = true;
  sinceSpawnWeapon = 0;
  if (playingMode != GameplayMode::ENDLESS) timeStartAdventure = static_cast<float>(engine::Time::Current().time());
  const float r = Rng().Value() * 100;  // a percentage
  if (r < Tune().crateChance && !duel) {
    sinceSpawnBox = Tune().firstCrate;
    SpawnExplodingBoxCoro.Stop();
    SpawnExplodingBoxCoro = StartRoutine(coroSpawnExplodingBox(Tune().crateEvery));
  }
}

engine::Routine Game::coroCount(float waitTime) {
  for (const char* digit : {"3", "2", "1"}) {
    if (ingameUI) ingameUI->ShowTime(digit, Tune().messageSeconds);
    co_await engine::Wait(waitTime);
  }
  if (ingameUI) ingameUI->ShowTime(Text("fight"), Tune().messageSeconds);
  co_await engine::Wait(Tune().messageSeconds);
  AfterCount();
  if (ingameUI) ingameUI->ShowTime("", Tune().messageSeconds);
}

engine::Routine Game::coroSpawnWeapon(float delayTime) {
  for (;;) {
    if (sinceSpawnWeapon <= 0 && allowSpawn) {
      sinceSpawnWeapon = delayTime;
      for (auto& w : previousSpawn) {
        if (!w || w->owner) continue;  // held weapons stay
        Weapon* gone = w.get();
        std::erase_if(weaponCreated, [gone](const engine::Ref<Weapon>& c) { return c.get() == gone; });
        DestroyNowOrSoon(gone->gameObject());
      }
      previousSpawn.clear();
      const int poolSize = static_cast<int>(weaponPool.size());
      for (const engine::Vec3& point : weaponSpawns) {
        if (poolSize == 0) break;
        if (Weapon* w = SpawnWeapon(Rng().Range(0, poolSize), nullptr, point, false)) previousSpawn.emplace_back(w);
      }
    }
    sinceSpawnWeapon -= engine::Time::Current().fixedDeltaTime;
    co_await engine::NextPhysicsStep();
  }
}

engine::Routine Game::coroSpawnExplodingBox(float delayTime) {
  for (;;) {
    if (sinceSpawnBox <= 0) {
      sinceSpawnBox = delayTime;
      const int z = Rng().Range(-Tune().crateSpread, Tune().crateSpread);
      const engine::Vec3 drop{0, Tune().crateDropHeight, static_cast<float>(z)};
      if (explodingBox.data().is_object())
        if (engine::GameObject* box = explodingBox.Instantiate(scene(), drop, engine::Quat::Identity()))
          createdBox.emplace_back(box);
    }
    sinceSpawnBox -= engine::Time::Current().fixedDeltaTime;
    co_await engine::NextPhysicsStep();
  }
}

Weapon* Game::SpawnWeapon(int weaponID, CharacterInformation* holder, engine::Vec3 position, bool forcePick) {
  EnsureIDs();
  for (size_t i = 0; i < weaponPool.size(); ++i) {
    if (weaponPoolIDs[i] != weaponID) continue;
    engine::GameObject* obj = weaponPool[i].Instantiate(scene(), position, engine::Quat::Euler(0, 90, 0));
    Weapon* weapon = obj ? obj->GetComponent<Weapon>() : nullptr;
    if (!weapon) {
      engine::Log::Error("Game: weapon template " + std::to_string(weaponID) + " has no Weapon at its root");
      if (obj) DestroyNowOrSoon(obj);
      return nullptr;
    }
    if (holder) {
      if (auto* fighting = holder->GetComponent<CharacterFighting>()) fighting->PickupWeapon(weapon, forcePick);
    } else if (weapon->body) {
      // A dropped weapon spins in the arena plane as it falls.
      weapon->body->AddTorque({Tune().weaponDropSpin, 0, 0}, engine::ForceMode::Acceleration);
    }
    weaponCreated.emplace_back(weapon);
    return weapon;
  }
  return nullptr;
}

// --- round end ---

void Game::OnStickmanDie(CharacterInformation* victim, CharacterInformation* killer) {
  CharacterInformation* human = Human();
  if (killer && killer != victim && killer == human && dailyMission)
    dailyMission->AddMissionProgress(MissionType::Kill, 1);
  // Once the result is decided, a death in the last seconds changes neither it nor the payout.
  if (roundOver_) return;
  if (playingMode == GameplayMode::DUEL) {
    isWinAdventureMode = victim != human;
    EndGame();
    return;
  }
  const bool endless = playingMode == GameplayMode::ENDLESS;
  if (victim != human) {
    if (AlivePlayers() > 1 || !human || !human->isAlive) return;
    if (endless) {
      nextGameCoro.Stop();
      nextGameCoro = StartRoutine(coroNextWave());
    } else {
      isWinAdventureMode = true;
      EndGame();
    }
    return;
  }
  if (!endless) isWinAdventureMode = false;
  Invoke("ShowCallRespawn", Tune().reviveOfferDelay, [this] { ShowCallRespawn(); });
}

void Game::ShowCallRespawn() {
  // Due from a round that has ended, or the human is back (a new wave respawned it): nothing to offer.
  CharacterInformation* human = Human();
  if (roundOver_ || (human && human->isAlive)) return;
  if (alreadyShowRespawn) {
    EndGame();
    return;
  }
  alreadyShowRespawn = true;
  holding_ = true;
  for (auto& p : players)
    if (p) p->Freeze(true);
  if (playerController) {
    playerController->holdAttack = false;
    playerController->canControl = false;
  }
  WatchVideoContinue* offer = scene().FindObjectOfType<WatchVideoContinue>(true);
  if (!offer) {
    // Without the panel the match would stay frozen for good.
    engine::Log::Warning("Game: no revive offer in the scene; the round ends");
    EndGame();
    return;
  }
  engine::Ref<WatchVideoContinue> ref(offer);
  WatchVideoContinue::EventList accept = {[this] { Revive(); }};
  WatchVideoContinue::EventList decline = {[this, ref] {
    EndGame();
    if (ref) ref->HidePanel();
  }};
  offer->ShowPanel(std::move(accept), std::move(decline));
}

void Game::Revive() {
  if (playerController) playerController->Revive();
  for (WatchVideoContinue* offer : scene().FindObjectsOfType<WatchVideoContinue>(true)) offer->HidePanel();
  holding_ = false;
  for (auto& p : players)
    if (p) p->DeFreeze();
  CheckRoundCleared();
}

void Game::CheckRoundCleared() {
  CharacterInformation* human = Human();
  if (roundOver_ || !HasMatchPlayers() || !human || !human->isAlive || AlivePlayers() > 1) return;
  if (playingMode == GameplayMode::ENDLESS) {
    if (!nextGameCoro) nextGameCoro = StartRoutine(coroNextWave());
  } else {
    isWinAdventureMode = true;
    EndGame();
  }
}

void Game::EndGame() {
  if (roundOver_) return;  // one result per match
  roundOver_ = true;
  holding_ = false;
  allowSpawn = false;  // nothing falls under the result
  for (auto& p : players)
    if (p) p->DeFreeze();
  CharacterInformation* human = Human();
  if (playingMode != GameplayMode::ENDLESS) {
    timeEndAdventure = static_cast<float>(engine::Time::Current().time());
    if (human)
      if (auto* h = human->GetComponent<CharacterHealth>()) h->EndingGame = true;
  }
  if (human)
    if (auto* step = human->GetComponentInChildren<CharacterStep>(true)) step->StopRunAnimation();
  endgameCoro.Stop();
  endgameCoro = StartRoutine(coroEndgame());
}

engine::Routine Game::coroEndgame() {
  SpawnExplodingBoxCoro.Stop();
  resultKey = playingMode == GameplayMode::ENDLESS ? "gameover" : isWinAdventureMode ? "youwin" : "youloose";
  if (ingameUI) ingameUI->ShowTime(Text(resultKey), Tune().resultSeconds);
  spawnWeaponCoro.Stop();
  DestroyBullets();
  if (playerController) playerController->gameObject()->SetActive(false);
  co_await engine::Wait(Tune().resultHold);
  // No interstitial stub exists here, so there is no closing callback to clear.
  if (ingameUI) {
    ingameUI->ShowTime("", Tune().messageSeconds);
    ingameUI->ShowPostGame();
  }
  postGameShown = true;
  if (shopcoin) shopcoin->ShowCoinTopRight(true);
}

engine::Routine Game::coroNextWave() {
  SpawnExplodingBoxCoro.Stop();
  for (auto& box : createdBox)
    if (box) DestroyNowOrSoon(box.get());
  createdBox.clear();
  if (dailyMission) dailyMission->AddMissionProgress(MissionType::ClearWave, 1);
  if (ingameUI) ingameUI->ShowTime(Text("donewavecall" + std::to_string(Rng().Range(0, 6))), Tune().messageSeconds);

  engine::Time& time = engine::Time::Current();
  time.timeScale = Tune().waveSlowScale;
  time.fixedDeltaTime = 1.0f / Tune().waveSlowStepsPerSecond;
  if (CharacterInformation* human = Human()) human->waves += 1;
  allowSpawn = false;
  co_await engine::WaitReal(Tune().waveSlowSeconds);
  // A pause taken during the slow motion stays a pause.
  time.timeScale = paused_ ? 0.0f : 1.0f;
  time.fixedDeltaTime = kNormalStep;

  DestroyBullets();
  holding_ = true;  // until the countdown releases the next wave
  for (auto& p : players) {
    if (!p) continue;
    if (auto* fighting = p->GetComponent<CharacterFighting>()) fighting->DropWeapon();
    p->Freeze(false);
  }
  for (auto& w : weaponCreated)
    if (w) DestroyNowOrSoon(w->gameObject());
  weaponCreated.clear();
  if (ingameUI) ingameUI->ShowTime("", Tune().messageSeconds);
  gameSession->NextSession();
  CreateSession();
  // The new wave has filled the human again: an offer for a death in the slow motion would end it.
  DropReviveOffer();

  Map* map = playingMap.get();
  // Where the spawn points will be once the map has arrived: read before it is moved away to slide
  // in, or the stickmen would slide to where the map starts from.
  std::array<std::optional<engine::Vec3>, 4> spawns;
  for (int i = 0; i < 4 && map; ++i)
    if (i < static_cast<int>(map->spawnPosition.size()) && map->spawnPosition[i])
      spawns[i] = map->spawnPosition[i]->transform().position();
  if (map) {
    map->PrepareToTween();
    if (engine::TweenPosition* slide = map->tweener.get()) {
      engine::Transform& t = slide->transform();
      t.SetPosition({0, 0, Tune().mapSlideFrom});
      slide->from = t.localPosition();
      slide->to = {};
      slide->ResetToBeginning();
      slide->PlayForward();
    }
  }
  for (int i = 0; i < 4; ++i) {
    CharacterInformation* p = players[i].get();
    if (!p || !spawns[i]) continue;
    const engine::Vec3 spawn = *spawns[i];
    if (engine::TweenPosition* slide = p->tweener.get()) {
      // The main body's offset from the slid object, in the world: the main body need not be a
      // direct child of it.
      const engine::Vec3 body = p->mainRig ? p->mainRig->transform().position() - slide->transform().position()
                                           : engine::Vec3{};
      slide->from = slide->transform().localPosition();
      slide->to = spawn - body;
      slide->ResetToBeginning();
      slide->PlayForward();
    } else {
      p->transform().SetPosition(spawn);  // a stickman without a slide is put there at once
    }
  }
  co_await engine::Wait(Tune().mapSlideSeconds);
  if (playingMap) playingMap->DoneTween();
  RebuildBackpack();
  countCoro.Stop();
  countCoro = StartRoutine(coroCount(Tune().countStep));
}

bool Game::IsNextLevelUnlocked() const {
  const int levels = LevelCount(adventureID);
  if (levels == 0 || levelID < 0) return false;
  if (levelID + 1 < levels) {
    const std::vector<int> stars = PersistenData::GetAdventureStars(adventureID);
    return levelID + 1 < static_cast<int>(stars.size()) && stars[levelID + 1] >= 0;
  }
  if (adventureID >= AdventureCount() - 1) return false;
  const std::vector<int> next = PersistenData::GetAdventureStars(adventureID + 1);
  return !next.empty() && next[0] >= 0;
}

bool Game::CanHaveNextLevel() const {
  return levelID < LevelCount(adventureID) - 1 || adventureID < AdventureCount() - 1;
}

void Game::SetStarAndUnlockNext(int star) {
  const int levels = LevelCount(adventureID);
  if (levels == 0 || levelID < 0 || levelID >= levels) {
    engine::Log::Error("Game: no stars for adventure " + std::to_string(adventureID) + " level " +
                       std::to_string(levelID) + ", which the catalogue does not have");
    return;
  }
  PersistenData::SetLevelStar(adventureID, levelID, std::clamp(star, 0, 3));
  if (levelID + 1 < levels) {
    PersistenData::SetLevelStar(adventureID, levelID + 1, 0);
    return;
  }
  const int adventures = AdventureCount();
  if (adventureID >= adventures - 1) return;
  int all = 0;
  for (int a = 0; a < adventures; ++a) all += PersistenData::GetAdventureStarCount(a);
  const int required = Storage::instance()->adventures[adventureID + 1].requiredStars;
  engine::Log::Info("all: " + std::to_string(all));
  engine::Log::Info("req: " + std::to_string(required));
  if (all < required) {
    engine::Log::Info("notunlocknow!");
  } else {
    engine::Log::Info("unlock!");
    PersistenData::SetLevelStar(adventureID + 1, 0, 0);
  }
}
