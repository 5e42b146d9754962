#include <gtest/gtest.h>

#include "DbFixture.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {
QString Schema() { return FixturePath(QStringLiteral("lib/db/schema.sql")); }
}  // namespace

TEST(FbBaseDatabase, Smoke) {
  TDbFixture fx(Schema());
  auto ds = fx.Db().OpenQuery("select persoonid, naam, code from persoon order by persoonid");
  ASSERT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName("naam").AsString(), "Jansen");
  EXPECT_EQ(ds->FieldByName("code").AsString(), "AB");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("naam").AsString(), "D'Hondt");
}
