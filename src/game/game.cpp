#include "game/game.h"

Game* Game::instance = nullptr;
int Game::AlivePlayers() const { return 0; }
void Game::LoadMenu(bool) {}
void Game::ShowMenuButtons() {}
void Game::LoadGameplay(GameplayMode, int, int) {}
void Game::StartNewGame() {}
void Game::ClearOlds() {}
void Game::TouchToStartGame() {}
void Game::PauseGame() {}
void Game::ResumeGame() {}
void Game::NextLevel() {}
void Game::SpawnPlayers() {}
void Game::SetCharacterLayer(engine::GameObject*, int) {}
void Game::CreateSession() {}
void Game::SpawnMap(int) {}
void Game::AfterCount() {}
Weapon* Game::SpawnWeapon(int, CharacterInformation*, engine::Vec3, bool) { return nullptr; }
void Game::OnStickmanDie(CharacterInformation*, CharacterInformation*) {}
bool Game::HasMatchPlayers() const { return false; }
void Game::OnCreate() {}
void Game::OnStart() {}
void Game::OnFrame() {}
void Game::OnDestroyed() {}
