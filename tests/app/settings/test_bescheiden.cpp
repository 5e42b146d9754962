// The required-documents page, its catalogue and the document dialog.
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "SettingsFixture.h"
#include "fmBescheidenLijst.h"
#include "uExceptions.h"
#include "uZavDatabase.h"

namespace {

// Two establishment types, two documents and two areas would make eight combinations, of which
// only five have a row. The gaps let the tests see what the page does with a missing row.
class BescheidenTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Exec(QStringLiteral("delete from instbedrijftype"));
    Exec(QStringLiteral("insert into instbedrijftype (instbedrijftypeid, beschrijving) values (1, 'Horeca')"));
    Exec(QStringLiteral("insert into instbedrijftype (instbedrijftypeid, beschrijving) values (2, 'Winkel')"));
    Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (501, 'Plattegrond')"));
    Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (502, 'Tekening')"));
    // The order is type, document, area, required: "1, 502, 1, 0" says that "Horeca" does not
    // require "Tekening" in area 1. "Winkel" has no row for "Tekening" in area 1 and none at all
    // in area 2.
    for (const char* row : {"1, 501, 1, 1", "1, 502, 1, 0", "2, 501, 1, 1", "1, 501, 2, 0", "1, 502, 2, 1"})
      Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (%1)")
               .arg(QLatin1String(row)));
    // Document 502 is in use here, so deleting it from the catalogue has to deal with this row
    // too.
    Exec(QStringLiteral("insert into beschdn (beschdnid, instbeschdnnr) values (1, 502)"));
    // Moves the generator on by 1000, so a document added through the dialog does not get 501 or
    // 502. Firebird generators stand outside the transaction, so a rollback does not turn this
    // back.
    Int(QStringLiteral("select gen_id(gen_instbeschdnid, 1000) from rdb$database"));
    ZavDatabase->CommitRetaining();
    F = FScreen->sfmBescheidenLijst1;
    // The fixture initialised the screen before these types and documents existed, so the page has
    // to load them again.
    F->Initialize();
    Show();
    // Only possible after Show, which builds the tree that holds this node.
    Select(-114);
  }
  QStringList Checks() const {
    QStringList checks;
    for (int i = 0; i < F->clbxBescheiden->count(); ++i)
      checks.append(F->clbxBescheiden->item(i)->text() +
                    (F->clbxBescheiden->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]"));
    return checks;
  }
  int Vereist(int type, int document, int gebied) {
    return Int(QStringLiteral("select vereist from beschbedrijftype where instbedrijftypenr = %1 and instbeschdnnr = %2 "
                              "and gebiednr = %3")
                   .arg(type)
                   .arg(document)
                   .arg(gebied));
  }
  // Setting the row from code is no mouse click, so the click handler is called by hand.
  void ClickType(int row) {
    F->lbxBedrijfType->setCurrentRow(row);
    F->lbxBedrijfTypeClick();
  }
  TsfmBescheidenLijst* F = nullptr;
};

}  // namespace

TEST_F(BescheidenTest, TheCheckListFollowsTypeAndAreaAndAMissingRowKeepsTheOthersChoice) {
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabBescheiden);
  EXPECT_EQ(Checks(), (QStringList{"Plattegrond [x]", "Tekening [ ]"}));
  // Changes only the box on the screen; the row in the database still says 0 until another type is
  // clicked.
  F->clbxBescheiden->item(1)->setCheckState(Qt::Checked);
  // Clicking a type writes the one shown before.
  ClickType(1);
  EXPECT_EQ(Vereist(1, 502, 1), 1);
  // "Winkel" lacked the row of "Tekening": it gets one, "Plattegrond" stays required.
  EXPECT_EQ(Checks(), (QStringList{"Plattegrond [x]", "Tekening [ ]"}));
  EXPECT_EQ(Vereist(2, 502, 1), 0);
  EXPECT_EQ(Vereist(2, 501, 1), 1);
  // In area 2 the rows for "Horeca" are the other way round, so the checks show whether the area
  // was really followed.
  FScreen->rgGebiedenClick(2);
  ClickType(0);
  EXPECT_EQ(Checks(), (QStringList{"Plattegrond [ ]", "Tekening [x]"}));
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-required-documents.png"));
}

TEST_F(BescheidenTest, TheCatalogueAddsChangesAndDeletesDocumentsAndCancelUndoesOnlyItself) {
  // Pending work of the screen from before the dialog.
  Exec(QStringLiteral("update instelling set waarde = 'onderweg' where instellingid = 1002"));
  TfrmBeheerBescheiden* beheer = frmBeheerBescheiden;
  // Taken from the front, one for each time the dialog is asked for. Only the name and the
  // explanation are copied, so the id 0 is not used.
  QList<TBescheid> answers = {TBescheid(0, QStringLiteral("Café 't Hoekje"), QStringLiteral("Uitleg d'Hondt")),
                              TBescheid(0, QStringLiteral("Vergunning 'oud'"), QStringLiteral("Nieuw"))};
  QStringList captions;
  beheer->OnVraagBescheid = [&](TBescheid& b) {
    captions.append(QString::number(b.BescheidID()) + QLatin1Char(':') + b.Beschrijving());
    b.SetBeschrijving(answers.first().Beschrijving());
    b.SetToelichting(answers.first().Toelichting());
    answers.removeFirst();
    // True stands for a dialog closed with OK.
    return true;
  };
  beheer->show();
  EXPECT_FALSE(beheer->cmdAanpassen->isEnabled());
  beheer->cmdToevoegen->click();
  const int id = Int(QStringLiteral("select instbeschdnid from instbeschdn where beschrijving = 'Café ''t Hoekje'"));
  EXPECT_EQ(Text(QStringLiteral("select toelichting from instbeschdn where instbeschdnid = %1").arg(id)),
            QStringLiteral("Uitleg d'Hondt"));
  // Two types times two areas: a new document gets a row for all four, none of them required.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschbedrijftype where instbeschdnnr = %1 and vereist = 0").arg(id)), 4);
  ASSERT_EQ(beheer->lbxBeheer->count(), 3);
  SaveScreenshotOf(beheer, QStringLiteral("settings-document-catalogue.png"));
  EXPECT_EQ(beheer->lbxBeheer->item(0)->text(), QStringLiteral("Café 't Hoekje"));

  beheer->lbxBeheer->setCurrentRow(0);
  beheer->lbxBeheerClick();
  beheer->cmdAanpassen->click();
  EXPECT_EQ(captions.last(), QStringLiteral("%1:Café 't Hoekje").arg(id));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from instbeschdn where instbeschdnid = %1").arg(id)),
            QStringLiteral("Vergunning 'oud'"));

  // The list is sorted by name. After the change it reads "Plattegrond", "Tekening", "Vergunning
  // 'oud'", so row 1 is "Tekening", document 502.
  beheer->lbxBeheer->setCurrentRow(1);
  beheer->lbxBeheerClick();
  FNotes->Answer(mrYes);
  beheer->cmdVerwijderen->click();
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u 'Tekening' wilt verwijderen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschdn")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschbedrijftype where instbeschdnnr = 502")), 0);

  beheer->cmdCancel->click();
  EXPECT_FALSE(beheer->isVisible());
  // Back to the two documents from SetUp, with the deleted "Tekening" and its row in beschdn
  // restored. The pending "onderweg" from before the dialog must survive, so Cancel cannot simply
  // roll back the whole transaction.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instbeschdn")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschdn")), 1);
  EXPECT_EQ(Standaard(1002), QStringLiteral("onderweg"));

  // "&Ok" keeps the dialog's work for the screen's save.
  answers = {TBescheid(0, QStringLiteral("Blijft"), QString())};
  beheer->show();
  beheer->cmdToevoegen->click();
  beheer->cmdOk->click();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instbeschdn where beschrijving = 'Blijft'")), 1);
  // The callback refers to local variables of this test, while the form lives on until TearDown.
  beheer->OnVraagBescheid = nullptr;
}

// An id of -1 makes the document new, 5 makes it an existing one. The dialog works on the object
// it is given by pointer, so that object has to outlive the dialog's use of it.
TEST_F(BescheidenTest, TheDocumentDialogAsksANameAndCaptionsByWhetherTheDocumentIsNew) {
  TBescheid nieuw(-1, QString(), QString());
  frmVraagBescheid->SetBescheid(&nieuw);
  frmVraagBescheid->show();
  EXPECT_EQ(frmVraagBescheid->windowTitle(), QStringLiteral("Nieuw bescheid"));
  // Without a name OK is refused and the dialog stays open, so the user can fill it in and press
  // again.
  frmVraagBescheid->btnOK->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Vul een naam in.")});
  EXPECT_TRUE(frmVraagBescheid->isVisible());
  frmVraagBescheid->txtNaam->setText(QStringLiteral("Situatie"));
  frmVraagBescheid->memToelichting->setPlainText(QStringLiteral("Schaal 1:100"));
  frmVraagBescheid->btnOK->click();
  EXPECT_FALSE(frmVraagBescheid->isVisible());
  EXPECT_EQ(frmVraagBescheid->result(), int(mrOk));
  EXPECT_EQ(nieuw.Beschrijving(), QStringLiteral("Situatie"));
  EXPECT_EQ(nieuw.Toelichting(), QStringLiteral("Schaal 1:100"));

  TBescheid bestaand(5, QStringLiteral("Oud"), QStringLiteral("Tekst"));
  frmVraagBescheid->SetBescheid(&bestaand);
  frmVraagBescheid->show();
  EXPECT_EQ(frmVraagBescheid->windowTitle(), QStringLiteral("Bescheid aanpassen"));
  EXPECT_EQ(frmVraagBescheid->memToelichting->toPlainText(), QStringLiteral("Tekst"));
  frmVraagBescheid->btnCancel->click();
  EXPECT_EQ(bestaand.Beschrijving(), QStringLiteral("Oud"));
}

TEST_F(BescheidenTest, OpeningTheCatalogueWritesTheListFirstAndReloadsAfter) {
  F->clbxBescheiden->item(0)->setCheckState(Qt::Unchecked);
  // The click on cmdManage does not return while the catalogue is open, so this is queued first
  // and runs from the dialog's own event loop.
  QTimer::singleShot(0, [] {
    Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (503, 'Aanvulling')"));
    frmBeheerBescheiden->cmdOk->click();
  });
  F->cmdManage->click();
  EXPECT_EQ(Vereist(1, 501, 1), 0);
  // "Plattegrond" stays unchecked because the page saved it before opening the catalogue. Without
  // that, the reload would bring back the stored check mark.
  EXPECT_EQ(Checks(), (QStringList{"Aanvulling [ ]", "Plattegrond [ ]", "Tekening [ ]"}));
}

// No selected type is an error as long as types exist, since the check list then belongs to none
// of them. With no types at all there is no list to write and saving goes through.
TEST_F(BescheidenTest, WithoutEstablishmentTypesSavingWritesNoListButWithoutASelectionItFails) {
  F->lbxBedrijfType->setCurrentRow(-1);
  EXPECT_THROW(FScreen->SaveAll(), Exception);
  Exec(QStringLiteral("delete from instbedrijftype"));
  // Reloads the page, so its list of types is empty too and not just the table.
  F->Initialize();
  FScreen->SaveAll();
  // The same five rows as in SetUp: removing the types did not take them along, and saving added
  // none.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschbedrijftype")), 5);
}
