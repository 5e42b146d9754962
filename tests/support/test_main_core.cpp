/*
 * Runs all GoogleTest cases while a Qt core application object exists.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "TestMainResult.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return testsupport::TestMainResult(RUN_ALL_TESTS());
}
