/*
 * Steps a bare engine three frames and checks the frame count.
 */
#include <gtest/gtest.h>
#include "engine/app/engine.h"
TEST(Smoke, Runs) { engine::Engine e; e.RunFrames(3); EXPECT_EQ(e.time().frameCount(), 3); }
