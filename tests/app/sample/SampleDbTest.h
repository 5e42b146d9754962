#pragma once
// A copy of the sample installation's database for each test.
#include "AppDbTest.h"

class SampleDbTest : public AppDbTest {
 protected:
  QString DatabaseScript() const override { return testsupport::SampleDatabaseScript(); }
};
