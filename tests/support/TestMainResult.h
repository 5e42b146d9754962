#pragma once
// What a test executable tells ctest: a run in which nothing failed but some
// tests were skipped (no server, no display, no input tool) ends with the
// code ctest takes as skipped (SKIP_RETURN_CODE, set by calvane_add_test), so
// that a run shows its skips instead of counting them as passed.
#include <gtest/gtest.h>

namespace testsupport {

constexpr int kSkippedExitCode = 77;

inline int TestMainResult(int RunAllTestsResult) {
  if (RunAllTestsResult != 0) return RunAllTestsResult;
  return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedExitCode : 0;
}

}  // namespace testsupport
