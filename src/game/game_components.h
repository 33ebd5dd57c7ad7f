#pragma once
// Template loaders for the match components:
//
//   Map                    id, backgroundID, spawnPosition [paths from the template root], tweener (path
//                          to a TweenPosition; "" is the root)
//   ArenaBlock             a drawn box of the arena: size [width along z, height] and depth (along x, 1),
//                          each above 0 and at most 1000, friction (0..10),
//                          sprite ("square"), color, sortingOrder (-1), collider (true: a BoxCollider of
//                          that size; a Rigidbody beside it makes it a loose body)
//   DontDestroyOnLoadThis  no fields
//   UnActiveSelf           ti (seconds, >= 0)
//   FollowTransform        transformToFollow (path)
//   LoadGame               animator (path to the object whose first component runs the animation)
//   CheckGame              checkPanel
//
// Bad values are reported through the build context and the default kept. Called once at start-up.
void RegisterGameComponents();
