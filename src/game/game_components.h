#pragma once
// Template loaders for the match components:
//
//   Map                    id, backgroundID, spawnPosition [paths from the template root], tweener (path
//                          to a TweenPosition; "" is the root)
//   ArenaBlock             a drawn box of the arena: size [width along z, height], depth (along x, 1),
//                          sprite ("square"), color, sortingOrder (-1), collider (true: a BoxCollider of
//                          that size; a Rigidbody beside it makes it a loose body)
//   DontDestroyOnLoadThis  no fields
//   UnActiveSelf           ti (seconds, >= 0)
//   FollowTransform        transformToFollow (path)
//   LoadGame               animator (path to the object whose first component runs the animation)
//   CheckGame              checkPanel
//   AIController           punchRange, gunRange, startDelay, enabled
//
// Bad values are reported through the build context and the default kept. Called once at start-up.
void RegisterGameComponents();
