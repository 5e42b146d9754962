// The page of documents sent to departments.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "SettingsFixture.h"
#include "fmSturenDocumenten.h"
#include "uZavDatabase.h"

namespace {

// Checks the page that lists, per product type, send type and area, which document goes to which
// department. SetUp inserts and commits five rows that differ in just those keys, then initialises
// the screen, shows it and selects page node -115, because the page takes its rows from the
// database at initialisation. The tests edit the line frames through F and compare the shown lines
// with the stored rows, using the same "department|document" form for both. Edits and deletions
// stay in the open transaction until a commit, so a No on closing brings the committed rows back.
class SendDocTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // id, product type, area, send type, department, document
    const struct {
      int id, pt, gebied, type;
      const char *afdeling, *document;
    } rows[] = {
        {1, 3, 1, 1, "Brandweer", "Besluit"},      {2, 3, 1, 1, "Politie d''Hondt", "Besluit"},
        {3, 3, 1, 2, "Archief", "Kopie"},          {4, 3, 2, 1, "Brandweer Noord", "Besluit"},
        {5, 1, 1, 1, "Belastingen", "Besluit"},
    };
    // The values are pasted into the SQL text, so the doubled apostrophe in d''Hondt is the SQL
    // escape and the row holds d'Hondt.
    for (const auto& r : rows)
      Exec(QStringLiteral("insert into senddoc (senddocid, produkttypenr, gebiednr, sendtype, afdeling, documentnaam) "
                          "values (%1, %2, %3, %4, '%5', '%6')")
               .arg(r.id)
               .arg(r.pt)
               .arg(r.gebied)
               .arg(r.type)
               .arg(QString::fromUtf8(r.afdeling))
               .arg(QString::fromUtf8(r.document)));
    // Moves the generator up by 100, so that ids drawn for new lines do not collide with the fixed
    // ids 1 to 5.
    Int(QStringLiteral("select gen_id(gen_senddocid, 100) from rdb$database"));
    ZavDatabase->CommitRetaining();
    // The page loads its rows at start-up.
    FScreen->Initialize();
    Show();
    Select(-115);
    F = FScreen->sfmSturenDocumenten1;
  }
  QStringList Shown() const {
    QStringList lines;
    for (TsfmSturenDocument* line : F->Lines())
      lines.append(line->txtAfdelingNaam->text() + QLatin1Char('|') + line->txtDocumentnaam->text());
    return lines;
  }
  QString Stored(int id) {
    return Text(QStringLiteral("select afdeling || '|' || documentnaam from senddoc where senddocid = %1").arg(id));
  }
  TsfmSturenDocumenten* F = nullptr;
};

}  // namespace

TEST_F(SendDocTest, ShowsTheLinesOfTheTypeKindAndAreaAndAddsNewOnesAtTheBottom) {
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabSturenDocumenten);
  EXPECT_EQ(Shown(), (QStringList{"Brandweer|Besluit", "Politie d'Hondt|Besluit"}));
  EXPECT_EQ(F->Lines().at(1)->objectName(), QStringLiteral("frameStuurDoc1"));
  F->btnNieuwSturenDoc->click();
  EXPECT_EQ(Shown(), (QStringList{"Brandweer|Besluit", "Politie d'Hondt|Besluit", "|"}));
  // A new line is added without being selected, so a delete pressed right after it has no target.
  EXPECT_EQ(F->SelectedFrame(), nullptr);

  // The focus arriving at a line selects it.
  F->Lines().at(1)->txtDocumentnaam->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(F->SelectedFrame(), F->Lines().at(1));
  EXPECT_EQ(F->Lines().at(1)->palette().color(QPalette::Window), TsfmSturenDocumenten::SelectieKleur());
  EXPECT_EQ(F->Lines().at(0)->palette().color(QPalette::Window), QColor(Qt::white));

  Select(-116);
  EXPECT_EQ(Shown(), QStringList{"Archief|Kopie"});
  FScreen->rgGebiedenClick(2);
  Select(-115);
  EXPECT_EQ(Shown(), QStringList{"Brandweer Noord|Besluit"});
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-sent-documents.png"));
}

TEST_F(SendDocTest, DeletingGoesAtOnceAndWithoutASelectionOnlyRebuilds) {
  // With no line selected the button must not fall back on the first or last line: both stay.
  F->cmdVerwijderSturenDoc->click();
  EXPECT_EQ(Shown().size(), 2);
  // Selects the line directly, without depending on the window having the focus.
  F->Lines().at(0)->FrameEnter();
  F->cmdVerwijderSturenDoc->click();
  EXPECT_EQ(Shown(), QStringList{"Politie d'Hondt|Besluit"});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where senddocid = 1")), 0);
  // The deletion is done at once but is still pending: the committed row remains until a save or a
  // rollback decides.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from senddoc where senddocid = 1")), 1);
}

TEST_F(SendDocTest, SavingWritesShownLinesDeletesClearedOnesAndSkipsEmptyNewOnes) {
  // A department of spaces alone counts as cleared, so row 1 is deleted on saving.
  F->Lines().at(0)->txtAfdelingNaam->setText(QStringLiteral("  "));
  F->Lines().at(1)->txtDocumentnaam->setText(QStringLiteral("Café 't Hoekje"));
  F->btnNieuwSturenDoc->click();
  F->btnNieuwSturenDoc->click();
  F->Lines().at(3)->txtAfdelingNaam->setText(QStringLiteral("Milieu"));
  FScreen->SaveAll();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where senddocid = 1")), 0);
  // A doubled apostrophe was shown single and is written back single.
  EXPECT_EQ(Stored(2), QStringLiteral("Politie d'Hondt|Café 't Hoekje"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where produkttypenr = 3 and sendtype = 1 and gebiednr = 1")), 2);
  // QString() equals an empty string in Qt, so this holds for an empty text as well as for a null
  // one.
  EXPECT_EQ(Text(QStringLiteral("select documentnaam from senddoc where afdeling = 'Milieu' and gebiednr = 1")), QString());
  // Empty until a page node shows it again.
  EXPECT_TRUE(F->Lines().isEmpty());
  Select(-116);
  Select(-115);
  EXPECT_EQ(Shown(), (QStringList{"Politie d'Hondt|Café 't Hoekje", "Milieu|"}));
}

TEST_F(SendDocTest, AnAreaSwitchSavesTheFirstAreasEditsAndARollbackShowsTheDatabaseAgain) {
  EnterPages();
  F->Lines().at(0)->txtAfdelingNaam->setText(QStringLiteral("Brandweer Centrum"));
  FScreen->rgGebiedenClick(2);
  EXPECT_EQ(Shown(), QStringList{"Brandweer Noord|Besluit"});
  EXPECT_EQ(Stored(1), QStringLiteral("Brandweer Centrum|Besluit"));

  // This edit exists in the frame alone and is dropped by the No, together with the pending change
  // to row 1.
  F->Lines().at(0)->txtAfdelingNaam->setText(QStringLiteral("Verworpen"));
  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  Show();
  FScreen->rgGebiedenClick(1);
  Select(-115);
  EXPECT_EQ(Shown(), (QStringList{"Brandweer|Besluit", "Politie d'Hondt|Besluit"}));
  FScreen->rgGebiedenClick(2);
  Select(-115);
  EXPECT_EQ(Shown(), QStringList{"Brandweer Noord|Besluit"});
  // Saving writes the lines as they are held. Had the page kept "Verworpen" after the rollback,
  // this press would store it after all.
  FScreen->cmdOK->click();
  EXPECT_EQ(Stored(4), QStringLiteral("Brandweer Noord|Besluit"));
}
