#pragma once
// Template loaders for the hit-feedback components. Called once at start-up, after the engine's own.
//
//   CharacterHealth        headshotMultiplier, damageReduceMultiplier (0..1000), maxHealth (0.001..1e9);
//                          the hub and the fighting component are the ones on the same object
//   CharacterRenderer      lines, sprites (lists of paths from the template root to objects carrying
//                          line / sprite renderers), hitColor, hitTime; leftLimbs, rightLimbs (paths of
//                          limb lines of each side), facing (path of the body whose turn tells the far
//                          side), farShade (0..1), farOffset and rimWidth (0..10 world units)
//   CharacterParticles     effects: a data file (e.g. "effects/character_effects.json") with one entry
//                          per effect field; each becomes a child particle system of the object
//   ShowDamage             sampleLabel (path), moveAmount [x, y], rotateMin, rotateMax, duration,
//                          camera (path; else the scene's main camera when a number is shown)
//   CameraShakeController  restSpring, restDamping, reaimTorque (0..1e6)
// The particle systems of an effects file are read as the engine reads a "ParticleSystem" entry.

void RegisterFeedbackComponents();
