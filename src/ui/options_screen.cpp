/*
 * Loads the options layout, wires its buttons to the OptionsUI found in it and links that screen
 * with the language object in both directions. Without the layout or the component it returns null
 * and leaves the language object untouched.
 */
#include "ui/options_screen.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "language/game_languguage.h"
#include "language/options_ui.h"
#include "ui/screen_layout.h"

OptionsUI* BuildOptionsScreen(engine::Scene& s, engine::GameObject* ui, GameLanguguage* language) {
  engine::GameObject* root = ui::LoadScreen(s, "options", ui);
  if (!root) return nullptr;
  auto* options = ui::Bind<OptionsUI>(root, "");
  if (!options) return nullptr;
  options->language = language;
  engine::Ref<OptionsUI> o(options);
  auto wire = [&](const char* path, void (OptionsUI::*fn)()) {
    if (engine::UIButton* b = ui::BindButton(root, path))
      b->onClick.Subscribe([o, fn] {
        if (OptionsUI* p = o.get()) (p->*fn)();
      });
  };
  wire("box/Close", &OptionsUI::ClickHide);
  wire("box/Sound/Switch", &OptionsUI::SoundButton);
  wire("box/Music/Switch", &OptionsUI::MusicButton);
  wire("box/Language/Prev", &OptionsUI::PrevLanguageButton);
  wire("box/Language/Next", &OptionsUI::NextLanguageButton);
  if (language) {
    language->options = options;
    // The title is replaced only when the layout has one; otherwise the language object keeps the
    // label it had.
    if (auto* title = ui::Bind<engine::UILabel>(root, "box/title")) language->lbOptionTitle = title;
  }
  return options;
}
