#pragma once
// Language packs: one JSON object of key to text per language, parsed once. UsingPack is the pack of
// the language stored under "Language"; a missing key reads as the empty text.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class UILabel;
}

class GameLanguguage : public engine::Component {
 public:
  class Pack {
   public:
    explicit Pack(const nlohmann::json* j) : j_(j) {}
    std::string operator[](const std::string& key) const;
   private:
    const nlohmann::json* j_;
  };

  std::vector<std::string> languagePacks;  // resource paths, in language-index order
  std::vector<nlohmann::json> packNode;

  Pack UsingPack() const;
  void ShowLanguage(int language);
  // Parses the packs now (normally once before the first frame).
  void ParsePacks();

  void OnStart() override;
};
