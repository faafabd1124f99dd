/*
 * Passes as soon as this test program builds and runs.
 */
#include <gtest/gtest.h>

TEST(DesktopPlatform, Builds) { SUCCEED(); }
