#include "language/game_languguage.h"

std::string GameLanguguage::Pack::operator[](const std::string&) const { return {}; }
GameLanguguage::Pack GameLanguguage::UsingPack() const { return Pack(nullptr); }
void GameLanguguage::ShowLanguage(int) {}
void GameLanguguage::ParsePacks() {}
void GameLanguguage::OnStart() {}
