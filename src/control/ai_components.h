#pragma once
// Template loader for the computer opponent:
//
//   AIController   punchRange, gunRange (above 0, at most 1000), startDelay (>= 0), specialTarget (path
//                  from the template root; normally left out), enabled
//
// Bad values are reported through the build context and the default kept. Called once at start-up,
// after RegisterGameComponents (this loader replaces any older one of the same name).
void RegisterAIComponents();
