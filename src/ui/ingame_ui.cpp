/*
 * Drives what the player sees around a match: the guide pages, the weapon choice, the play
 * display, the pause box and the result. The ShowPreGame, ShowInplay and ShowPostGame methods each
 * switch the three main panels. ShowGameStats works out the score and the coins, pays them and
 * keeps the amount in currentCoinEarned for the bonus that x2Coin may add. The buttons' methods
 * deal with ads first and then hand over to the game. OnFrame maps the back and pause keys to the
 * panel that is up.
 */
#include "ui/ingame_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/qel_global.h"
#include "ads/sdk_manager.h"
#include "character/character_information.h"
#include "control/controller.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/center_on_child.h"
#include "engine/ui/focus.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/tuning.h"
#include "progress/persisten_data.h"
#include "progress/select_weapon_prefab.h"
#include "progress/storage.h"
#include "ui/menu_ui.h"
#include "ui/watch_video_continue.h"

// The current match screen, or null. OnCreate sets it and OnDestroyed clears it; the static x2Coin
// reaches the screen through it.
IngameUI* IngameUI::instance = nullptr;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void IngameUI::OnCreate() {
  // The base call makes the panel a focus scope, which this override would otherwise drop.
  GameUI::OnCreate();
  instance = this;
}

// Decides what a back or pause press means. The checks run from the most pressing to the least,
// and at most one action follows in a frame.
void IngameUI::OnFrame() {
  const engine::Input& in = engine::Input::Current();
  const bool back = in.GetBackDown(), pause = in.GetPauseDown();
  if (!game || (!back && !pause)) return;
  const engine::Engine* e = scene().engine();
  const engine::UINavigator* nav = e ? engine::UINavigator::Find(*e) : nullptr;
  // A back press that the navigator has already used must not act a second time here.
  if (nav && nav->backTaken()) return;
  // While the revive countdown runs, both keys are ignored.
  if (WatchVideoContinue::instance && WatchVideoContinue::instance->counting) return;
  // With the pause box up, either key resumes. On the result only back does something, and it
  // leads to the menu.
  if (pausePanel && pausePanel->activeSelf()) {
    game->ResumeGame();
  } else if (panelPostGame && panelPostGame->activeSelf()) {
    if (back) ToMenu();
  } else if (pause || !(panelInplay && panelInplay->activeSelf())) {
    // Reached by pause, or by back while the play panel is not showing. Back alone during play
    // does nothing.
    game->PauseGame();
  }
}

void IngameUI::OnDestroyed() {
  // Cleared only if it still points here, so a newer screen that has taken the place is kept.
  if (instance == this) instance = nullptr;
}

// Starts the pre-game with the guide card, not the weapon choice, and plays the card's opening
// from its beginning.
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

// Goes back from the weapon choice to the guide, leaving the main panels as they are.
void IngameUI::ShowHowToPlay() {
  SetShown(panelHowToPlay, true);
  SetShown(panelSelectWeapon, false);
  if (howtoplayTweener) {
    howtoplayTweener->ResetToBeginning();
    howtoplayTweener->PlayForward();
  }
}

namespace {
// The page the pager centres, or -1.
int CentredGuide(const engine::UICenterOnChild* center, const std::vector<engine::Ref<engine::GameObject>>& pages) {
  // Compares object identity, so a centred object that is not in `pages` gives -1, just as when
  // nothing is centred.
  const engine::GameObject* on = center ? center->centeredObject() : nullptr;
  for (size_t i = 0; i < pages.size(); ++i)
    if (on && pages[i].get() == on) return static_cast<int>(i);
  return -1;
}
}  // namespace

void IngameUI::NextGuide() {
  if (!center || guideObjects.empty()) return;
  const int n = static_cast<int>(guideObjects.size());
  const int at = CentredGuide(center.get(), guideObjects);
  // Wraps round at the end: with 3 pages, page 2 leads to (2 + 1) % 3 = 0. With no page centred it
  // starts at the first.
  const int to = at < 0 ? 0 : (at + 1) % n;
  if (guideObjects[to]) center->CenterOn(guideObjects[to].get());
}

void IngameUI::PrevGuide() {
  if (!center || guideObjects.empty()) return;
  const int n = static_cast<int>(guideObjects.size());
  const int at = CentredGuide(center.get(), guideObjects);
  // Adding n before the remainder keeps the index from going negative: with 3 pages, page 0 leads
  // to (0 + 3 - 1) % 3 = 2.
  const int to = at < 0 ? 0 : (at + n - 1) % n;
  if (guideObjects[to]) center->CenterOn(guideObjects[to].get());
}

// Moves on from the guide. When there are weapons to offer it opens the choice, otherwise it
// starts the match straight away.
void IngameUI::ShowSelectWeapon() {
  SetShown(panelHowToPlay, false);
  // Back from the choice to the pages and on again lists the weapons afresh, not twice.
  ClearList();
  const bool owned = LoadOwnedWeaponList();
  SetShown(panelSelectWeapon, owned);
  if (owned) {
    if (selectWeaponTweener) {
      selectWeaponTweener->ResetToBeginning();
      selectWeaponTweener->PlayForward();
    }
  } else {
    if (game) game->TouchToStartGame();
    ClearList();
  }
}

// Lists the weapons of the game's pool that the player has, in pool order. Returns false, with
// nothing created, when there is none or when the grid or the entry's template is missing;
// ShowSelectWeapon takes that as the sign to start the match.
bool IngameUI::LoadOwnedWeaponList() {
  if (!game) return false;
  const Storage* storage = Storage::instance();
  std::vector<const WeaponRecord*> owned;
  for (int id : game->weaponPoolIDs) {
    const WeaponRecord* w = storage ? storage->FindWeapon(id) : nullptr;
    // Pool ids the store does not know are passed over, as are weapons the player does not have.
    if (w && PersistenData::checkHasItem(w->PrefKey())) owned.push_back(w);
  }
  if (owned.empty() || !grid || !selectWeaponPrefab.valid()) return false;
  auto add = [this](const WeaponRecord* w) {
    engine::GameObject* o = selectWeaponPrefab.Instantiate(scene(), {}, engine::Quat::Identity(), &grid->transform());
    auto* entry = o ? o->GetComponent<SelectWeaponPrefab>() : nullptr;
    // An entry that could not be made, or lacks its component, is left out and the rest of the
    // list still appears.
    if (!entry) return;
    o->transform().SetLocalPosition({});
    entry->SetItem(w, this);
    currentListing.emplace_back(entry);
  };
  // The list opens with an entry that has no weapon, so two owned weapons make three entries.
  add(nullptr);
  for (const WeaponRecord* w : owned) add(w);
  // The caller switches the panel on only after this returns. The delay lets the reset act on a
  // list that is already showing.
  Invoke("ResetPositionList", 0.05f, [this] { ResetPositionList(); });
  return true;
}

void IngameUI::ResetPositionList() {
  if (scrView) scrView->ResetPosition();
  if (grid) grid->Reposition();
}

// The choice is stored first, then every listed entry updates its mark, so the old one loses it as
// the new one gains it.
void IngameUI::UseWeapon(int weaponID) {
  PersistenData::UseWeapon(weaponID);
  for (auto& entry : currentListing)
    if (entry) entry->ShowUsing();
}

// Destroys the entries' objects and then empties the list, so no entry is destroyed twice. Calling
// it on an empty list does nothing.
void IngameUI::ClearList() {
  for (auto& entry : currentListing)
    if (entry) scene().Destroy(entry->gameObject());
  currentListing.clear();
}

void IngameUI::StartPlayGame() {
  if (game) game->TouchToStartGame();
  ClearList();
}

void IngameUI::ShowInplay() {
  SetShown(panelPregame, false);
  SetShown(panelInplay, true);
  SetShown(panelPostGame, false);
  engine::Log::Info("111");
}

// Shows a message and replays its tweens from the start, so a new message cuts off the one before.
// `duration` sets only the length of the fade; the scaling keeps its own.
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
  // The same order as the labels bound in BindInplay: heal, immortal, freeze.
  const int stock[3] = {PersistenData::HealPowerUps(), PersistenData::ImmoPowerUps(), PersistenData::FreezePowerUps()};
  for (int i = 0; i < 3; ++i) {
    engine::UILabel* lb = lbPowerUpCount[i].get();
    if (!lb) continue;
    if (stock[i] <= 0) {  // a broken stored stock below 0 is none as well
      // The button is the label's parent; once hidden here it stays hidden for the match.
      if (engine::Transform* p = lb->transform().parent()) p->gameObject()->SetActive(false);
    } else {
      lb->text = std::to_string(stock[i]);
    }
  }
  // Laid out again after the loop, so that the buttons left close the gaps.
  if (gridPowerUps) gridPowerUps->Reposition();
}

// The switches are painted from the stored settings before the box appears: green when on, grey
// when off.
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

void IngameUI::ShowPostGame() {
  SetShown(panelPregame, false);
  SetShown(panelInplay, false);
  engine::Log::Info("end");
  SDKManager::GetInstance()->ShowPatch();
  SetShown(panelPostGame, true);
  // Without a player's controller the result is still shown, with all counts at 0.
  ShowGameStats(game && game->playerController ? game->playerController->info.get() : nullptr);
}

// A weighted sum of the three counts, with the weights taken from the tuning. EndlessCoins turns
// it into coins.
int IngameUI::EndlessScore(int kills, int headShots, int waves) {
  const Tuning& t = Tuning::Current();
  return kills * t.scorePerKill + headShots * t.scorePerHeadShot + waves * t.scorePerWave;
}

int IngameUI::EndlessCoins(int score) {
  // Exact with the stock numbers (every part of the score is a multiple of 5); else the nearest coin,
  // halves to even.
  const int per = Tuning::Current().scorePerCoin;
  // With 10 points to a coin, 40 gives exactly 4, while 25 is 2.5 and rounds to 2, and 35 is 3.5
  // and rounds to 4.
  return score % per == 0 ? score / per : static_cast<int>(std::nearbyint(static_cast<double>(score) / per));
}

// The coins for an adventure level: so many for each kill, plus a bonus for a quick win. A lost
// level pays nothing, whatever the kills.
int IngameUI::AdventureCoins(bool won, int kills, float seconds) {
  if (!won) return 0;
  const Tuning& t = Tuning::Current();
  int bonus = t.adventureTimeBonus;
  // Up to and including adventureBonusFullUntil the whole bonus stands.
  if (!(seconds <= t.adventureBonusFullUntil)) {
    const float fade = t.adventureBonusFadeSeconds;
    // The rounded factor is 1 or 0, so the bonus is whole or gone. With a fade of 60 seconds, 20
    // late gives 0.67, rounded to 1, and 30 late gives 0.5, rounded to 0.
    const float late = std::clamp(seconds - t.adventureBonusFullUntil, 0.0f, fade);
    // nearbyint rounds halves to even: the bonus is gone from halfway through the fade on.
    bonus = t.adventureTimeBonus * static_cast<int>(std::nearbyint(1 - late / fade));
  }
  return kills * t.adventureCoinsPerKill + bonus;
}

// Fills the result and pays for it. It must run once for each match, since every call adds the
// coins again. The order is: work out and pay the coins, set the notes, store the stars, then
// decide on the next-level button.
void IngameUI::ShowGameStats(CharacterInformation* info) {
  if (!game) return;
  SDKManager::GetInstance()->JieSuanAD();
  // A null info counts as no kills, head shots or waves.
  const int kills = info ? info->kills : 0, headShots = info ? info->headShots : 0, waves = info ? info->waves : 0;
  const bool endless = game->playingMode == Game::GameplayMode::ENDLESS;
  // A duel is a trial: it shows the adventure's section, and pays nothing and has no stars.
  const bool duel = game->playingMode == Game::GameplayMode::DUEL;
  SetShown(panelAdventure, !endless);
  SetShown(panelEndless, endless);
  int coins = 0;
  if (endless) {
    const int score = EndlessScore(kills, headShots, waves);
    coins = EndlessCoins(score);
    if (lbWinOrLoose) lbWinOrLoose->text = game->Text(game->resultKey);
    if (lbKill) lbKill->text = std::to_string(kills);
    if (lbHeadShot) lbHeadShot->text = std::to_string(headShots);
    if (lbWaves) lbWaves->text = std::to_string(waves);
    if (lbTotalScore) lbTotalScore->text = std::to_string(score);
    if (lbCoin) lbCoin->text = std::to_string(coins);
  } else {
    // The time is the span between the game's two marks, shown to a tenth of a second and also
    // used for the bonus.
    const float t = game->timeEndAdventure - game->timeStartAdventure;
    if (!duel) coins = AdventureCoins(game->isWinAdventureMode, kills, t);
    if (lbWinOrLoose)
      lbWinOrLoose->text = duel ? game->Text(game->resultKey)
                                : game->Text(game->isWinAdventureMode ? "youwin" : "youloose");
    if (lbKillA) lbKillA->text = std::to_string(kills);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fs", t);
    if (lbTimeA) lbTimeA->text = buf;
    if (lbCoinA) lbCoinA->text = std::to_string(coins);
  }
  // Kept for x2Coin2. It is overwritten at each result, even with 0, so the bonus can never be
  // based on an earlier match.
  currentCoinEarned = coins;
  if (coins > 0) PersistenData::AddCoin(coins);
  // The factor 5 must match the one in x2Coin2. For 40 coins the button reads +200.
  const std::string bonus = "+" + std::to_string(5 * coins);
  if (endless) {
    if (lbx2Coin) lbx2Coin->text = bonus;
    // With nothing earned there is nothing to multiply, so the offer is hidden.
    SetShown(x2CoinButton, coins > 0);
  } else {
    if (lbx2CoinA) lbx2CoinA->text = bonus;
    SetShown(x2CoinButtonA, coins > 0);
  }
  // True only for a real adventure level. The won and lost notes, the help and the stars all
  // depend on it, which keeps a duel clear of them.
  const bool level = !endless && !duel;
  SetShown(adventureWonNote, level && game->isWinAdventureMode);
  SetShown(adventureLostNote, level && !game->isWinAdventureMode);
  SetShown(adventureHelp, level && !game->isWinAdventureMode);
  if (level && game->isWinAdventureMode) game->SetStarAndUnlockNext(kills);
  // Read after the stars: a level just unlocked is offered.
  SetShown(buttonNextLevelA, !endless && !duel && game->IsNextLevelUnlocked() && game->CanHaveNextLevel());
  // The buttons beside it close up when it is hidden.
  if (engine::Transform* row = buttonNextLevelA ? buttonNextLevelA->transform().parent() : nullptr)
    if (auto* g = row->gameObject()->GetComponent<engine::UIGrid>()) g->Reposition();
  // Replayed last, when every text and panel already has its final state.
  for (auto& t : tweenItems)
    if (t) {
      t->ResetToBeginning();
      t->PlayForward();
    }
}

// The bonus is paid for a reward video watched to its end.
void IngameUI::x2Coin() {
  // The payment waits in the callback. The screen may be gone by the time it runs, so it goes
  // through `instance` and tests it.
  QelGlobal::StartAds().CallAds(AdKeys::kCoinBonus, [] {
    if (instance) instance->x2Coin2();
  });
}

void IngameUI::x2Coin2() {
  // Paid on top of what ShowGameStats has already added: 40 coins earned bring 200 more, 240 in
  // all.
  PersistenData::AddCoin(5 * currentCoinEarned);
  SetShown(x2CoinButton, false);
}

// Plays the match again from the result. The ad calls come first and happen even without a game;
// the game is resumed before the new match starts.
void IngameUI::Replay() {
  QelGlobal::StartAds().CallAds(AdKeys::kNat);
  SDKManager::GetInstance()->ClosePatch();
  SDKManager::GetInstance()->AdShowRequest_Game(3, 1002);
  if (!game) return;
  game->ResumeGame();
  game->StartNewGame();
}

// The same restart from the pause box, without the ad call that opens Replay.
void IngameUI::Replay_Pause() {
  SDKManager::GetInstance()->ClosePatch();
  SDKManager::GetInstance()->AdShowRequest_Game(3, 1002);
  if (!game) return;
  game->ResumeGame();
  game->StartNewGame();
}

void IngameUI::NextLevel() {
  SDKManager::GetInstance()->ClosePatch();
  SDKManager::GetInstance()->AdShowRequest_Game(3, 1002);
  // The game moves to the next level before Replay starts the new match.
  if (game) game->NextLevel();
  Replay();
}

// Leaves the match for the menu, resuming the game first so that the menu does not come up paused.
void IngameUI::ToMenu() {
  SDKManager::GetInstance()->ClosePatch();
  SDKManager::GetInstance()->AdShowRequest_Game(3, 1002);
  if (!game) return;
  game->ResumeGame();
  game->LoadMenu(false);
}

void IngameUI::ToShop() {
  // The menu is loaded first, as the shop is opened on top of it.
  ToMenu();
  if (game && game->menuUI) game->menuUI->OpenShop();
}

// The pause box's way to the menu. It makes its own ad call and, unlike ToMenu, does not close the
// patch.
void IngameUI::ToMenu_Nat() {
  QelGlobal::StartAds().CallAds("nat");
  if (!game) return;
  game->ResumeGame();
  game->LoadMenu(false);
}

// Writes the map's name and the wave, so a waveCount of 3 reads "Wave 3". Either label may be
// missing.
void IngameUI::ShowPlayingInfo(const std::string& mapName, int waveCount) {
  if (lbMapName) lbMapName->text = mapName;
  if (lbWaveName) lbWaveName->text = "Wave " + std::to_string(waveCount);
}
