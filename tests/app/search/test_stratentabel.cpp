// The street table on a small address register: the street list, the
// addresses of one street, and an address taken into the properties.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "SearchFixture.h"
#include "uStratenTabel.h"

using apptest::Lit;

namespace {

// Four addresses in three streets, chosen so that "kerk" matches two streets and "straat" only
// one. House number parts are partly absent, and the district texts come with a code and a space,
// a code without a space, and no code.
class StratenTabelTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Adres(1, "KERKSTRAAT", "Kerkstraat", 1, nullptr, "A", "bis", "1000AA", "12: Centrum", "1201: Oude Markt", "Dorp");
    Adres(2, "KERKSTRAAT", "Kerkstraat", 3, nullptr, nullptr, nullptr, "1000AA", "12: Centrum", "1201: Oude Markt", "Dorp");
    Adres(3, "KERKPAD", "Kerkpad", 2, "-", nullptr, "2", "1000AB", "Noord", "Molenwijk", "Dorp");
    Adres(4, "'S-GRAVENWEG", "'s-Gravenweg", 7, nullptr, nullptr, nullptr, "2000BB", "13:West", "1301:Haven", "Stad");
  }

  static void Adres(int id, const char* zoek, const char* offi, int hsnr, const char* aand, const char* hslt,
                    const char* toev, const char* postcode, const char* wijk, const char* buurt, const char* plaats) {
    // A nullptr becomes SQL NULL rather than an empty string, so the absent parts are really
    // missing in the row.
    auto lit = [](const char* text) { return text ? Lit(QString::fromUtf8(text)) : QStringLiteral("NULL"); };
    // Each arg call fills the lowest markers still open: id takes %1, the two names %2 and %3,
    // hsnr %4 and the last call %5 to %11. The calls must therefore keep this order.
    Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_zoek, str_naam_offi, hsnr, hsnr_aand, hslt, "
                        "hsnr_toev, post_cd, wijk, buurt, woonplaats) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
             .arg(id)
             .arg(lit(zoek), lit(offi))
             .arg(hsnr)
             .arg(lit(aand), lit(hslt), lit(toev), lit(postcode), lit(wijk), lit(buurt), lit(plaats)));
  }

  // The values of a column of the grid, row by row.
  static QStringList Column(const TfrmStratenTabel& tabel, const QString& field) {
    QStringList values;
    TDataSet* ds = tabel.DataSet();
    // Moves the dialog's own data set and leaves it at the end, so a test that needs a current row
    // must set it after this call.
    for (ds->First(); !ds->Eof(); ds->Next()) values.append(ds->FieldByName(field).AsString());
    return values;
  }

  // Built with the fixture object, before SetUp runs, and destroyed after TearDown.
  TfrmStratenTabel tabel;
};

}  // namespace

// The first column tells which list is open: STR_NAAM_ZOEK for streets, ADRS_ID for addresses. The
// same dialog is filtered again and again, so each SetFilter must replace the previous result.
TEST_F(StratenTabelTest, StreetListOrTheAddressesOfTheOneMatchingStreet) {
  // Two streets contain "kerk": the street list, its key column hidden.
  tabel.SetFilter(QStringLiteral("kerk"), 0, false);
  ASSERT_TRUE(tabel.DataSet());
  EXPECT_EQ(tabel.DataSet()->Fields(0).FieldName(), QStringLiteral("STR_NAAM_ZOEK"));
  EXPECT_TRUE(tabel.DBGrid->isColumnHidden(0));
  EXPECT_EQ(Column(tabel, QStringLiteral("STRAATNAAM")), (QStringList{QStringLiteral("Kerkpad"), QStringLiteral("Kerkstraat")}));

  // One matching street opens on its addresses.
  tabel.SetFilter(QStringLiteral("straat"), 0, false);
  EXPECT_EQ(tabel.DataSet()->Fields(0).FieldName(), QStringLiteral("ADRS_ID"));
  EXPECT_TRUE(tabel.DBGrid->isColumnHidden(0));
  EXPECT_EQ(Column(tabel, QStringLiteral("ADRS_ID")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

  // An empty text lists every street; a name with an apostrophe is found.
  tabel.SetFilter(QString(), 0, false);
  // Four addresses but three rows, as the two in Kerkstraat share one street.
  EXPECT_EQ(tabel.DataSet()->RecordCount(), 3);
  // Also covers case: the lower-case text finds 'S-GRAVENWEG. It is the only match, so its address
  // is shown at once.
  tabel.SetFilter(QStringLiteral("'s-grav"), 0, false);
  EXPECT_EQ(Column(tabel, QStringLiteral("ADRS_ID")), QStringList{QStringLiteral("4")});

  // A house number restricts; 0 does not.
  tabel.SetFilter(QStringLiteral("Kerkstraat"), 3, true);
  // Of house numbers 1 and 3 only address 2, at number 3, remains.
  EXPECT_EQ(Column(tabel, QStringLiteral("ADRS_ID")), QStringList{QStringLiteral("2")});
  tabel.SetFilter(QStringLiteral("Kerkstraat"), 0, true);
  EXPECT_EQ(Column(tabel, QStringLiteral("ADRS_ID")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

  // An empty register gives an empty list.
  Exec(QStringLiteral("delete from brs_adres_object"));
  tabel.SetFilter(QString(), 0, false);
  EXPECT_EQ(tabel.DataSet()->RecordCount(), 0);
}

// Follows one choice in two clicks on the same grid. The first click swaps the street list for
// addresses, so row 1 means a street before it and an address after it.
TEST_F(StratenTabelTest, ClickOnAStreetListsItsAddressesAndOnAnAddressKeepsIt) {
  tabel.SetFilter(QStringLiteral("kerk"), 0, false);
  // The list is sorted by name, Kerkpad first, which puts Kerkstraat at index 1.
  tabel.SetCurrentRow(1);  // Kerkstraat
  tabel.DBGridCellClick();
  EXPECT_EQ(tabel.txtStraatnaam->text(), QStringLiteral("Kerkstraat"));
  EXPECT_EQ(Column(tabel, QStringLiteral("ADRS_ID")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

  tabel.SetCurrentRow(1);  // Kerkstraat 3
  tabel.DBGridCellClick();
  // The click copies the house number into the number box and narrows the list to that address,
  // which then sits at row 0.
  EXPECT_EQ(tabel.numStraatNummer->value(), 3);
  EXPECT_EQ(Column(tabel, QStringLiteral("ADRS_ID")), QStringList{QStringLiteral("2")});
  EXPECT_EQ(tabel.CurrentRow(), 0);
}

// Checks how stored columns become properties. The addition joins its parts, so "A" and "bis" give
// "Abis", and "-" and "2" give "-2". "12: Centrum" splits at the colon into code "12" and name
// "Centrum", also without the space as in "13:West"; "Noord" has no colon and leaves the code
// empty. The neighbourhood keeps only its name.
TEST_F(StratenTabelTest, ChosenAddressFillsTheProperties) {
  struct TCase {
    const char* Straat;
    int Nummer;
    int AdresID;
    const char* Toevoeging;
    const char* WijkCode;
    const char* Wijk;
    const char* Buurt;
    const char* Postcode;
  };
  const TCase cases[] = {
      {"Kerkstraat", 1, 1, "Abis", "12", "Centrum", "Oude Markt", "1000AA"},
      {"Kerkpad", 0, 3, "-2", "", "Noord", "Molenwijk", "1000AB"},
      {"'s-Gravenweg", 7, 4, "", "13", "West", "Haven", "2000BB"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Straat);
    // Kerkpad is looked up with number 0, which doesn't restrict, and its only address, at number
    // 2, is found.
    tabel.FindStadsdeelByAdres(QString::fromUtf8(c.Straat), c.Nummer);
    EXPECT_EQ(tabel.AdresID(), c.AdresID);
    EXPECT_EQ(tabel.StraatNaam(), QString::fromUtf8(c.Straat));
    EXPECT_EQ(tabel.Toevoeging(), QString::fromUtf8(c.Toevoeging));
    EXPECT_EQ(tabel.WijkCode(), QString::fromUtf8(c.WijkCode));
    EXPECT_EQ(tabel.Wijk(), QString::fromUtf8(c.Wijk));
    EXPECT_EQ(tabel.Buurt(), QString::fromUtf8(c.Buurt));
    EXPECT_EQ(tabel.Postcode(), QString::fromUtf8(c.Postcode));
    // The result is closed afterwards.
    EXPECT_EQ(tabel.DataSet(), nullptr);
  }

  // No matching address leaves the properties empty and raises nothing.
  tabel.FindStadsdeelByAdres(QStringLiteral("Nergens"), 5);
  EXPECT_EQ(tabel.AdresID(), 0);
  EXPECT_EQ(tabel.Huisnummer(), 0);
  EXPECT_EQ(tabel.Wijk(), QString());
  EXPECT_EQ(tabel.Buurt(), QString());
}

// A street row is no address to choose. The properties are filled first, so the test can tell that
// a failed choice leaves the earlier one, address 2 at number 3, in place.
TEST_F(StratenTabelTest, OkOnTheStreetListFailsAndKeepsTheProperties) {
  tabel.FindStadsdeelByAdres(QStringLiteral("Kerkstraat"), 3);
  ASSERT_EQ(tabel.AdresID(), 2);
  tabel.SetFilter(QStringLiteral("kerk"), 0, false);
  tabel.SetCurrentRow(0);
  EXPECT_THROW(tabel.SelectAdres(), EDatabaseError);
  EXPECT_EQ(tabel.AdresID(), 2);
  EXPECT_EQ(tabel.Huisnummer(), 3);
}

TEST_F(StratenTabelTest, FindStraatShowsTheDialogAndReturnsTheChoice) {
  // Queued before the call because FindStraat doesn't return until the dialog closes; the timer
  // fires once the dialog's event loop runs. "gravenweg" matches one street, so row 0 is already
  // an address and OK can take it.
  QTimer::singleShot(0, &tabel, [this] {
    tabel.SetCurrentRow(0);
    tabel.cmdOK->click();
  });
  EXPECT_EQ(tabel.FindStraat(QStringLiteral("gravenweg")), int(mrOk));
  EXPECT_EQ(tabel.AdresID(), 4);
  EXPECT_EQ(tabel.Woonplaats(), QStringLiteral("Stad"));

  QTimer::singleShot(0, &tabel, [this] { tabel.cmdAnnuleren->click(); });
  EXPECT_EQ(tabel.FindStraat(QString()), int(mrCancel));
}
