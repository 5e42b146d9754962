// The rows of the settings that each start makes where an area lacks them:
// two starts on one new database make them at the same moment, and each
// row stands once.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "uZavDatabase.h"

namespace {

// Another start made a row of a setting (not committed yet) after this
// start read which are missing: this start's insert of the same key met it
// and the start was refused with a unique-key violation. Now it goes on,
// the other start's row stands, and every missing row is there once.
TEST_F(SettingsTest, TheMissingAreaRowsAreMadeOnceWhenAnotherStartMakesThemAtTheSameTime) {
  AddSetting(1090, -1, QStringLiteral("nieuw_een"), QStringLiteral("string"), QStringLiteral("een"), {});
  AddSetting(1091, -1, QStringLiteral("nieuw_twee"), QStringLiteral("string"), QStringLiteral("twee"), {});
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("otherStart"));
  other->ExecuteSQLStatement(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) "
                                            "values (11090, 1, 1090, 'van de ander')"));
  EXPECT_NO_THROW(FScreen->Initialize());
  other->CommitRetaining();
  other->DisConnect();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where instellingnr = 1090 and gebiednr = 1 and "
                                        "waarde = 'van de ander'")),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where instellingnr = 1090")), 2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where instellingnr = 1091 and waarde = 'twee'")),
            2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from (select gebiednr, instellingnr from gebiedinst group by "
                                        "1, 2 having count(*) > 1)")),
            0);
  // A later start finds nothing missing and makes nothing.
  EXPECT_NO_THROW(FScreen->Initialize());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where instellingnr in (1090, 1091)")), 4);
}

}  // namespace
