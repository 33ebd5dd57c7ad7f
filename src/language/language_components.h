#pragma once
// Template loaders of the language components:
//   GameLanguguage  {"packs": resource path of the pack list (default "language/packs.json"),
//                    "labels": {fieldName: path of a UILabel from the template root},
//                    "options": path of the OptionsUI}
//   OptionsUI       {"allLanguages": [names] (default: each pack's "languagename"),
//                    "sprSound", "lbSound", ... : paths of the switch widgets,
//                    "tweener": path of the entrance's TweenScale, "privacyPolicyPanel": path};
//                    it shows and hides its own object
//   MusicBox        {"clips": [stock sound names], "volume": of its audio source (default 0.5)};
//                    adds the audio source it plays on
void RegisterLanguageComponents();
