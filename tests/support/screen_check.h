#pragma once
// Checks a screenshot against the --ui-dump of the same frame: every label with text has text drawn
// where it sits, and the text as drawn fits the label's rectangle and the canvas. The dump is in
// canvas pixels (1920x1080); the screenshot may be any size, the canvas scaled into it uniformly and
// centred.
#include <string>
#include <vector>

namespace testsupport {

struct LabelCheck {
  std::string path, text;
  // Empty when the label passed; else what is wrong with it.
  std::string problem;
  long inkPixels = 0;  // pixels of the text box that differ from its background
};

struct ScreenCheckResult {
  std::string error;  // the files could not be read; nothing was checked
  std::vector<LabelCheck> labels;
  std::vector<std::string> Problems() const;
};

// A label inside a scroll view is looked at where the view shows it, and not at all when it is
// scrolled out of view.
ScreenCheckResult CheckLabels(const std::string& png, const std::string& dumpFile);

// Labels of one panel (the widgets whose path is below `panel`) whose text an opaque picture of the
// same panel, drawn later, lies over in whole or in part: the panel's own parts hiding each other. A
// panel of another screen over them is no fault; CheckLabels leaves those out. One line each.
std::vector<std::string> CoveredWithin(const std::string& dumpFile, const std::string& panel);

}  // namespace testsupport
