// Every family of letter tags on a dossier with one row and on one with
// three rows: each tag gives the value of the row its rule names (the last
// row, the first, or the n-th), never an empty text where the row holds one.
#include "AppDbTest.h"
#include "TagDossier.h"
#include "uTagTranslator.h"

namespace {

class TagRowsTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    Exec(QStringLiteral(
        "update or insert into gebruiker (gebruikerid, naam) values (1, 'Ambtenaar') matching (gebruikerid)"));
    FParent->SetGebruikernummer(1);
    FParent->SetProductTypeNR(1);
    SetSetting(QStringLiteral("datumformaat"), QString());
    SetSetting(QStringLiteral("afdeling"), QStringLiteral("Vergunningen"));
    tagdossier::AddInfoChapter();
  }
};

TEST_F(TagRowsTest, EachFamilyReadsTheRowItsRuleNamesWithOneRowAndWithSeveral) {
  const tagdossier::TDossier een = tagdossier::Build(1, QStringLiteral("een"), 1000);
  const tagdossier::TDossier drie = tagdossier::Build(3, QStringLiteral("drie"), 2000);
  for (const tagdossier::TDossier* d : {&een, &drie}) {
    for (const tagdossier::TTagValue& c : tagdossier::Expected(*d)) {
      const int sub = c.Tag.startsWith(QStringLiteral("subpersoon.")) ? d->SubPersoon : -1;
      EXPECT_EQ(TranslateTag(sub, d->Bedrijf, d->Subject, c.Tag, 1, d->Proces), c.Value)
          << c.Tag.toStdString() << " with " << d->Rows << " rows";
    }
  }
}

}  // namespace
