#pragma once
// Template loader for the computer opponent:
//
//   AIController   punchRange (> 0), gunRange (> 0), startDelay (>= 0), specialTarget (path from the
//                  template root; normally left out), enabled
//
// Bad values are reported through the build context and the default kept. Called once at start-up,
// after RegisterGameComponents (this loader replaces any older one of the same name).
void RegisterAIComponents();
