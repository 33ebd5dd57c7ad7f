#pragma once
// The two daily screens from their layouts: the missions screen (assets/ui/daily_missions.json, one
// daily_mission_row.json copied a mission slot) and the daily reward panel over the menu
// (daily_reward.json, one daily_reward_cell.json copied a step of the ladder).
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class DailyMissionUI;
class DailyRewardUI;
class Game;

// Under the UI root `ui`; hidden, with its back button wired. It also gives the game's mission
// controller the menu's badge ("DailyMissions/badge" of `menu`).
DailyMissionUI* BuildDailyMissionScreen(engine::Scene& s, engine::GameObject* ui, engine::GameObject* menu, Game* game);
// Under the menu's root, so it goes when a match takes the screen and is back with the menu. It
// decides by itself, before the first frame, whether to open.
DailyRewardUI* BuildDailyRewardScreen(engine::Scene& s, engine::GameObject* menu);
