#pragma once
// Template loaders of the stickman's fighting and aiming pieces. Safe to call more than once.
//
//   CharacterFighting  leftHand, rightHand, leftKnee, torso (paths to Rigidbodies), holdPosition (path),
//                      punchForce, rotationHoldForce, positionHoldForce (0 to 1e6), punchTime and
//                      punchWait (0 or more), kneeMultiplier, handMultiplier (0 to 1000),
//                      punchCurve [[t, v], ...], info (path; the root's hub when left out)
//   AimHelper          aimTarget, aimPosition (paths), aimAccuracy (0 to 1000)
//   CharacterPunch     aimHelper (path), forceMultiplier (0 to 1000), damage (0 to 1e6)
// A value outside its range is refused: reported, and the default kept.
void RegisterFightingComponents();
