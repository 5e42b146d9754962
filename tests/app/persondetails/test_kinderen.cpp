// A person's children: the dialog that lists, adds, changes and removes
// them, and the read-only grid.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "PersonDetailsFixture.h"
#include "fmKindLijst.h"
#include "uKind.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;
using apptest::Lit;

// Exercises the children dialog, the update statement behind a child and the read-only grid. Tests
// that need rows take a person's key, hand it to the dialog or the grid and compare what the
// widgets show with what the database holds. Vul is shared by the dialog tests: it fills the entry
// page and presses OK, so the page must have been opened first with cmdToevoegen or cmdAanpassen.
// After OK the dialog is back on its list page, where the results are read.
class KindTest : public PersonDetailsTest {
 protected:
  // Fills the entry page and confirms it.
  void Vul(TfrmKind& dialog, const QString& Voornaam, const QString& Tussenvoegsel, const QString& Achternaam,
           const QString& Plaats) {
    dialog.edtVoornaam->setText(Voornaam);
    dialog.edtTussenvoegsel->setText(Tussenvoegsel);
    dialog.edtAchternaam->setText(Achternaam);
    dialog.edtGeboorteplaats->setText(Plaats);
    // The birth date is fixed here rather than passed in, which is where the 01-06-2010 checked
    // further on comes from.
    dialog.dtpGeboortedatum->setDate(QDate(2010, 6, 1));
    dialog.cmdOK->click();
  }
};

TEST(KindSqlTest, EveryTextIsCutAndEscapedAndTheNameMadeOfItsParts) {
  TKindGegevens kind;
  kind.Voornaam = QStringLiteral("Jan");
  kind.Tussenvoegsel = QStringLiteral("van");
  kind.Achternaam = QStringLiteral("Dijk");
  // Fixes the column order as well as the values; NAAM is not taken from a field of its own but
  // joined from the three parts with single spaces.
  EXPECT_TRUE(KindUpdateSql(5, kind).startsWith(
      QStringLiteral("UPDATE KIND SET NAAM='Jan van Dijk', VOORNAAM='Jan', TUSSENVOEGSEL='van', ACHTERNAAM='Dijk', ")));
  // With this part empty the other two must be joined by one space, not two.
  kind.Tussenvoegsel.clear();
  // Thirty letters, of which twenty may stay: the text ends at "t". NAAM has to be built from the
  // shortened part, not from the full one.
  kind.Voornaam = QStringLiteral("Abcdefghijklmnopqrstuvwxyzabcd");
  kind.Achternaam = QStringLiteral("D'Arcy");
  kind.Geboorteplaats = QStringLiteral("'s-Hertogenbosch");
  const QString sql = KindUpdateSql(5, kind);
  EXPECT_TRUE(sql.contains(QStringLiteral("NAAM='Abcdefghijklmnopqrst D''Arcy'"))) << sql.toStdString();
  // Of the three quotes the first opens the SQL text and the other two are the doubled apostrophe
  // of 's-Hertogenbosch.
  EXPECT_TRUE(sql.contains(QStringLiteral("GEBOORTEPLAATS='''s-Hertogenbosch'"))) << sql.toStdString();
  // Nothing may follow the key: the condition is what keeps the update to one child.
  EXPECT_TRUE(sql.endsWith(QStringLiteral(" WHERE KINDID=5")));
}

TEST_F(KindTest, ChildrenAreAddedChangedAndRemovedWithoutAQuestion) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Piet"), QStringLiteral("van"));
  TfrmKind dialog;
  dialog.SetPersoonID(persoon);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kinderen van ") + modDataParent->GetPersoonNaam(persoon, QString(), false));
  EXPECT_EQ(dialog.pgcKind->currentWidget(), dialog.tabOverzicht);
  EXPECT_FALSE(dialog.cmdAanpassen->isEnabled());
  // Calls the handler directly, because a click on a disabled button does nothing. The handler has
  // to check for a selection itself.
  dialog.cmdAanpassenClick();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Geen kind geselecteerd"));

  dialog.cmdToevoegen->click();
  EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("Kind toevoegen van ")));
  EXPECT_EQ(dialog.pgcKind->currentWidget(), dialog.tabInvoer);
  EXPECT_FALSE(dialog.dtpOudMacht->isEnabled());
  // The tick decides whether the date field can be used: ticked it is enabled, unticked it is not.
  dialog.chkOudMacht->setChecked(true);
  EXPECT_TRUE(dialog.dtpOudMacht->isEnabled());
  dialog.dtpOudMacht->setDate(QDate(2020, 2, 3));
  Vul(dialog, QStringLiteral("Abcdefghijklmnopqrstuvwxyzabcd"), QString(), QStringLiteral("D'Arcy"),
      QStringLiteral("'s-Hertogenbosch"));
  EXPECT_EQ(dialog.pgcKind->currentWidget(), dialog.tabOverzicht);
  ASSERT_EQ(dialog.lstKinderen->count(), 1);
  // The list shows the name cut to twenty letters and with a single apostrophe, so the doubling
  // exists in the SQL text and not in the stored value.
  EXPECT_EQ(dialog.lstKinderen->item(0)->text(), QStringLiteral("Abcdefghijklmnopqrst D'Arcy"));
  // No row was picked by the test, so the dialog itself has to select the new child for these
  // labels to be filled.
  EXPECT_EQ(dialog.txtVoornaam->text(), QStringLiteral("Abcdefghijklmnopqrst"));
  EXPECT_EQ(dialog.txtGeboorteplaats->text(), QStringLiteral("'s-Hertogenbosch"));
  EXPECT_EQ(dialog.txtGeboortedatum->text(), QStringLiteral("01-06-2010"));
  EXPECT_EQ(dialog.txtOudMacht->text(), QStringLiteral("03-02-2020"));
  // The box for this judgement was left unticked, and that reads as a dash instead of a date.
  EXPECT_EQ(dialog.txtVoogdij->text(), QStringLiteral("-"));

  dialog.cmdAanpassen->click();
  EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("Kind aanpassen van ")));
  EXPECT_EQ(dialog.edtAchternaam->text(), QStringLiteral("D'Arcy"));
  EXPECT_TRUE(dialog.chkOudMacht->isChecked());
  // The way back: a judgement shown as a dash opens as an unticked box with its date field
  // disabled.
  EXPECT_FALSE(dialog.chkVoogdij->isChecked());
  EXPECT_FALSE(dialog.dtpVoogdij->isEnabled());
  dialog.chkOudMacht->setChecked(false);
  Vul(dialog, QStringLiteral("Jan"), QStringLiteral("van"), QStringLiteral("Dijk"), QStringLiteral("Delft"));
  ASSERT_EQ(dialog.lstKinderen->count(), 1);
  EXPECT_EQ(dialog.lstKinderen->item(0)->text(), QStringLiteral("Jan van Dijk"));
  EXPECT_EQ(dialog.txtOudMacht->text(), QStringLiteral("-"));
  // Unticking stores day zero, 30-12-1899, and not NULL. Code that reads this column must treat
  // that day as "no judgement".
  EXPECT_EQ(Text(QStringLiteral("select cast(datum_oudmacht as date) from kind")), QStringLiteral("30-12-1899"));

  dialog.cmdToevoegen->click();
  dialog.cmdAnnuleren->click();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kinderen van ") + modDataParent->GetPersoonNaam(persoon, QString(), false));
  EXPECT_EQ(dialog.lstKinderen->count(), 1);

  // The count is taken just before the click, so a question or notice raised by removing would
  // show up as a difference.
  const int berichten = FNotes->Messages.size();
  dialog.cmdVerwijderen->click();
  EXPECT_EQ(FNotes->Messages.size(), berichten);
  EXPECT_EQ(dialog.lstKinderen->count(), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from kind")), 0);

  dialog.hide();
  // Set up before ShowModal, which does not return until the dialog is closed; the click on
  // cmdSluiten is what ends it.
  WhenModal<TfrmKind>([](TfrmKind* d) {
    EXPECT_EQ(d->pgcKind->currentWidget(), d->tabOverzicht);
    d->cmdSluiten->click();
  });
  EXPECT_EQ(dialog.ShowModal(), int(mrOk));
}

// The children dialog is part of the person dialog, which is part of the
// company's or person's edit dialog: a new person's children hang under the
// key drawn for it, which no person row has until the host saves. Removing
// one commits nothing, so that the host's cancel, rolling its transaction
// back, leaves no child committed under that key.
TEST_F(KindTest, RemovingAChildLeavesTheChildrenToTheHostsUnit) {
  // Marks the point to which the rollback below returns, so that it undoes the dialog's work and
  // not the preparation.
  ZavDatabase->CommitRetaining();
  const int gereserveerd = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  TfrmKind dialog;
  dialog.SetPersoonID(gereserveerd);
  dialog.show();
  // Two children are needed: when Bram is removed, Anna is still uncommitted. A commit inside the
  // removal would make her permanent, and the last count would be 1 instead of 0.
  for (const char* voornaam : {"Anna", "Bram"}) {
    dialog.cmdToevoegen->click();
    Vul(dialog, QLatin1String(voornaam), QString(), QStringLiteral("Dijk"), QStringLiteral("Delft"));
  }
  ASSERT_EQ(dialog.lstKinderen->count(), 2);
  dialog.lstKinderen->setCurrentRow(1);
  dialog.cmdVerwijderen->click();
  EXPECT_EQ(dialog.lstKinderen->count(), 1);
  // The host's "Annuleren".
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from kind where persoonnr = %1").arg(gereserveerd)), 0);
}

TEST_F(KindTest, GridShowsGeenForNoJudgementAndDayZeroAsItsDate) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  // The birth date and the first judgement both get day zero, so one row shows how the grid treats
  // the same value in two kinds of column.
  Exec(QStringLiteral("insert into kind (kindid, persoonnr, naam, geboortedatum, geboorteplaats, datum_oudmacht, "
                      "datum_voogdij) values (3, %1, 'Kees', %2, 'Delft', %3, %4)")
           .arg(persoon)
           .arg(Ts(0), Ts(0), Ts(EncodeDate(2021, 5, 6))));
  TsfmKindLijst frame;
  frame.resize(800, 300);
  frame.UpdateUI();
  frame.MaakLijst(persoon);
  ASSERT_EQ(frame.grdKinderen->rowCount(), 1);
  QStringList cells;
  for (int c = 0; c < TsfmKindLijst::colCount; ++c) cells << frame.grdKinderen->item(0, c)->text();
  // Day zero is printed as a date for the birth date but as "geen" for the judgement, since for a
  // judgement it means there is none.
  EXPECT_EQ(cells, (QStringList{QStringLiteral("Kees"), QStringLiteral("30-12-1899"), QStringLiteral("Delft"),
                                QStringLiteral("geen"), QStringLiteral("06-05-2021"), QStringLiteral("3")}));
  EXPECT_EQ(frame.grdKinderen->horizontalHeaderItem(TsfmKindLijst::colOudMacht)->text(), QStringLiteral("Vonnis oud. macht"));
  // The name column takes what is left of the frame's width: 800 - 404 = 396. The four columns of
  // 100 and the key column of 1 make up 401 of the 404.
  EXPECT_EQ(frame.grdKinderen->columnWidth(TsfmKindLijst::colNaam), 800 - 404);
  for (int c = TsfmKindLijst::colGeboortedatum; c <= TsfmKindLijst::colVoogdij; ++c)
    EXPECT_EQ(frame.grdKinderen->columnWidth(c), 100);
  // The key column is kept one pixel wide instead of being dropped, as its cell carries the
  // child's key.
  EXPECT_EQ(frame.grdKinderen->columnWidth(TsfmKindLijst::colKindID), 1);
  // Filling the grid selects nothing; -1 stands for that until a cell is made current.
  EXPECT_EQ(frame.SelectedKind(), -1);
  frame.grdKinderen->setCurrentCell(0, 0);
  EXPECT_EQ(frame.SelectedKind(), 3);
}

}  // namespace
