#pragma once
// The tests' wait for the windows' pending work (WindowWork.h): a window
// still busy after the bound fails the test.
#include <gtest/gtest.h>

#include "WindowWork.h"

namespace apptest {

inline void LetPendingWorkRun() {
  EXPECT_TRUE(RunWindowWork()) << "a window still had work pending after a minute";
}

}  // namespace apptest
