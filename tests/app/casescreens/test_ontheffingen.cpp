// The exemptions of a dossier: the list, the exemption dialog with the
// case it makes for an unknown number, the type dialog and the documents.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "CaseScreensFixture.h"
#include "Elders.h"
#include "WhileAsked.h"
#include "QvEditPlus.h"
#include "fmOntheffingen.h"
#include "uAddOntheffing.h"
#include "uCouplingServices.h"
#include "uOpener.h"
#include "uTypeOntheffing.h"
#include "uZavDatabase.h"

namespace {

// Drives the exemptions frame and the two dialogs behind it against the test database. The tests
// put rows in with the Add helpers or plain SQL, call UpdateUI so the frame reads them, select a
// row where one is needed and then press a button or call its handler. Results are read back from
// the list, from the tables or from the notes recorder, which also supplies the answers to
// questions. Modal dialogs are handled by a callback set up before the click that opens them. The
// frame starts on a fresh subject in the digital dossier state; a test that needs another mode
// sets it itself.
class OntheffingenTest : public CaseScreensTest {
 protected:
  void SetUp() override {
    CaseScreensTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FFrame = std::make_unique<TsfmOntheffingen>();
    FFrame->SetSubjectID(FSubject);
    FFrame->SetIsDigDossier(true);
  }
  // The frame goes before the base fixture takes its part down. Left to the member's destructor it
  // would live until after the base TearDown.
  void TearDown() override {
    FFrame.reset();
    CaseScreensTest::TearDown();
  }
  // Selects the row and returns it.
  QTreeWidgetItem* Kies(int Row) {
    QTreeWidgetItem* item = FFrame->lstvOntheffingen->topLevelItem(Row);
    FFrame->lstvOntheffingen->setCurrentItem(item);
    return item;
  }

  int FSubject = -1;
  std::unique_ptr<TsfmOntheffingen> FFrame;
};

// TDateTime counts in days, so the tests reach later dates by adding whole numbers: k1Maart + 30
// is 31 March 2024 and k1Maart + 100 is 9 June 2024.
const TDateTime k1Maart = QDateToDateTime(QDate(2024, 3, 1));

// Takes one frame through its modes in turn: current rows, snapshot rows, viewing only and static
// archive. The setters are followed by UpdateUI before their effect is checked.
TEST_F(OntheffingenTest, ListsCurrentAndSnapshotRows) {
  const int terras = AddType(QStringLiteral("Terras"));
  const int zaak = AddZaak(FSubject, QStringLiteral("Z'1"));
  AddOntheffing(FSubject, terras, zaak, QStringLiteral("Terras aan 't plein"), k1Maart, k1Maart + 30);
  AddOntheffing(FSubject, -1, zaak, QStringLiteral("zonder type"));
  // Type 999 has no row in typeontheffing and shows an empty type, whereas -1 in the row above
  // shows the word "ontheffing". The two cases must stay apart. The missing case leaves its number
  // empty, and missing dates read "onbekend".
  AddOntheffing(FSubject, 999, -1, QStringLiteral("weg type"), k1Maart);
  FFrame->UpdateUI(false);
  EXPECT_EQ(TreeRows(FFrame->lstvOntheffingen, 5),
            (QStringList{QStringLiteral("Terras|Terras aan 't plein|Z'1|01-03-2024|31-03-2024"),
                         QStringLiteral("ontheffing|zonder type|Z'1|onbekend|onbekend"),
                         QStringLiteral("|weg type||01-03-2024|onbekend")}));
  EXPECT_EQ(FFrame->lstvOntheffingen->topLevelItem(0)->foreground(0).color(), QColor(Qt::black));
  EXPECT_TRUE(FFrame->cmdToevoegen->isEnabled());
  EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());
  Kies(0);
  EXPECT_TRUE(FFrame->cmdAanpassen->isEnabled());
  EXPECT_TRUE(FFrame->cmdVerwijderen->isEnabled());

  // A snapshot row carries its type and registration number as text, so it needs no type or case
  // row. The SQL literal 'oud''''e' stores oud''e, with two quotes, and the list is expected to
  // show oud'e; 'R''2' stores a single quote and shows it unchanged.
  Exec(QStringLiteral("insert into ges_ontheffing (ges_ontheffingid, ges_bedrijfnr, typeontheffing, registratienummer, "
                      "beschrijving, datumverlening) values (7, 40, 'Oud type', 'R''2', 'oud''''e', %1)")
           .arg(Ts(k1Maart)));
  FFrame->SetGes_BedrijfID(40);
  FFrame->UpdateUI(true);
  // Seven columns are read here instead of five; the sixth holds the snapshot row's own id, 7.
  EXPECT_EQ(TreeRows(FFrame->lstvOntheffingen, 7), QStringList{QStringLiteral("Oud type|oud'e|R'2|01-03-2024|onbekend|7|")});
  EXPECT_EQ(FFrame->lstvOntheffingen->topLevelItem(0)->foreground(0).color(), QColor(0, 128, 128));
  EXPECT_FALSE(FFrame->cmdToevoegen->isEnabled());
  Kies(0);
  // Selecting a row enables editing for current rows only; for a snapshot row the button stays
  // off.
  EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());

  // Back on the current rows, where adding was allowed and a selected row could be deleted a
  // moment ago. That both are now off is therefore the work of the viewing mode alone.
  FFrame->SetIsInkijk(true);
  FFrame->UpdateUI(false);
  Kies(0);
  EXPECT_FALSE(FFrame->cmdToevoegen->isEnabled());
  EXPECT_FALSE(FFrame->cmdVerwijderen->isEnabled());
  FFrame->SetStatischArchief(true);
  FFrame->UpdateUI(false);
  // isHidden looks at the panel's own state. isVisible would be false in any case, because the
  // frame is not shown in this test.
  EXPECT_TRUE(FFrame->pnlKnoppen->isHidden());
}

TEST_F(OntheffingenTest, AnUnknownNumberMakesOneCaseAKnownOneNone) {
  const int terras = AddType(QStringLiteral("Terras"));
  const int zaken = Count(QStringLiteral("select count(*) from zaak"));
  // The same number is entered twice on purpose: the first pass finds no case N'1 and makes it,
  // the second finds that case and uses it again. The quote in the number also has to survive both
  // the lookup and the insert.
  for (const QString nummer : {QStringLiteral("N'1"), QStringLiteral("N'1")}) {
    WhenModal<TfrmAddOntheffing>([&](TfrmAddOntheffing* d) {
      // Cleared in each pass, so that the exact comparison below sees only the message of this
      // pass.
      FNotes->Clear();
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Ontheffing toevoegen"));
      EXPECT_FALSE(d->cmdOK->isEnabled());  // no type chosen yet
      d->cbxOntheffingType->setCurrentIndex(0);
      EXPECT_TRUE(d->cmdOK->isEnabled());
      d->txtBeschrijving->setText(QStringLiteral("Terras van 't Hoekje"));
      d->txtPad->SetText(QStringLiteral("X:\\docs\\o'.pdf"));
      // The first OK comes without a registration number: it must give the message and leave the
      // dialog open with its input, so that the second OK can finish the same entry.
      QTest::mouseClick(d->cmdOK, Qt::LeftButton);
      EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Registratienummer is verplicht")});
      EXPECT_TRUE(d->isVisible());
      d->txtRegistratieNummer->setText(nummer);
      QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    FFrame->cmdToevoegenClick();
  }
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), zaken + 1);
  // The subject has no process here, so the case gets -1 as its process number.
  EXPECT_EQ(Text(QStringLiteral("select besluit || '|' || procesnr || '|' || produkttypenr || '|' || gebruikernr from zaak "
                                "where registratienummer = 'N''1'")),
            QStringLiteral("Ontheffing handmatig aangemaakt|-1|20|1"));
  // The four dates of the new case are compared with each other inside the query, so one count
  // proves that they all hold the same moment.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where registratienummer = 'N''1' and aanvraagdd = "
                                 "'2024-03-15 09:00' and starttermijn = aanvraagdd and eindtermijn = aanvraagdd and "
                                 "besluitdd = aanvraagdd")),
            1);
  const int zaak = Int(QStringLiteral("select zaakid from zaak where registratienummer = 'N''1'"));
  // Two matching rows on one case id show that both passes ended up on the same case. No end date
  // was ticked in the dialog, so the end is stored as null.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ontheffing where zaaknr = %1 and typeontheffingnr = %2 and "
                                 "beschrijving = 'Terras van ''t Hoekje' and pad = 'X:\\docs\\o''.pdf' and "
                                 "geldigheidsdatumeinde is null")
                      .arg(zaak)
                      .arg(terras)),
            2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ontheffing")), 2);
  EXPECT_EQ(FFrame->lstvOntheffingen->topLevelItemCount(), 2);
}

TEST_F(OntheffingenTest, TheCaseTakesTheProcessOfTheTypesProduct) {
  AddType(QStringLiteral("Terras"));
  // A process of another product is added first, so that simply taking the subject's first process
  // would give the wrong number. The type belongs to product 20, and only the second process
  // matches it.
  AddProces(FSubject, 1);
  const int apv = AddProces(FSubject, 20);
  WhenModal<TfrmAddOntheffing>([&](TfrmAddOntheffing* d) {
    d->cbxOntheffingType->setCurrentIndex(0);
    d->txtRegistratieNummer->setText(QStringLiteral("APV-1"));
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
  });
  FFrame->cmdToevoegenClick();
  EXPECT_EQ(Int(QStringLiteral("select procesnr from zaak where registratienummer = 'APV-1'")), apv);
}

// Two exemptions of the same type are needed here: the second is edited, and the first is read
// back afterwards to show that the update touched only the selected row.
TEST_F(OntheffingenTest, EditsTheSelectedExemptionInPlace) {
  const int terras = AddType(QStringLiteral("Terras"));
  const int zaak1 = AddZaak(FSubject, QStringLiteral("Z-1"));
  const int zaak2 = AddZaak(FSubject, QStringLiteral("Z-2"));
  const int eerste = AddOntheffing(FSubject, terras, zaak1, QStringLiteral("eerste"), k1Maart, 5);
  const int tweede = AddOntheffing(FSubject, terras, zaak2, QStringLiteral("tweede"), k1Maart, k1Maart + 100);
  FFrame->UpdateUI(false);
  Kies(1);
  WhenModal<TfrmAddOntheffing>([&](TfrmAddOntheffing* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Ontheffing aanpassen"));
    EXPECT_EQ(d->txtBeschrijving->text(), QStringLiteral("tweede"));
    EXPECT_EQ(d->txtRegistratieNummer->text(), QStringLiteral("Z-2"));
    EXPECT_TRUE(d->chkGeldigTot->isChecked());
    EXPECT_EQ(d->dtpGeldigTot->date(), QDate(2024, 6, 9));
    d->txtBeschrijving->setText(QStringLiteral("tweede, verlengd"));
    // Unticking the box must clear the stored end of 9 June 2024, not leave the old date behind.
    d->chkGeldigTot->setChecked(false);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
  });
  FFrame->cmdAanpassenClick();
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from ontheffing where ontheffingid = %1").arg(eerste)),
            QStringLiteral("eerste"));
  // The coalesce is needed because joining a null to text gives null in SQL, which would blank the
  // whole result instead of showing the missing end. The case number stays zaak2, since the
  // registration number was not changed.
  EXPECT_EQ(Text(QStringLiteral("select beschrijving || '|' || zaaknr || '|' || coalesce(geldigheidsdatumeinde, 'geen') "
                                "from ontheffing where ontheffingid = %1")
                     .arg(tweede)),
            QStringLiteral("tweede, verlengd|%1|geen").arg(zaak2));

  // An end at day 10 or before counts as none.
  Kies(0);
  // Row 0 was added with end day 5, so it falls under that limit and opens with the box off and
  // the date field disabled.
  WhenModal<TfrmAddOntheffing>([&](TfrmAddOntheffing* d) {
    EXPECT_FALSE(d->chkGeldigTot->isChecked());
    EXPECT_FALSE(d->dtpGeldigTot->isEnabled());
    QTest::mouseClick(d->cmdAnnuleren, Qt::LeftButton);
  });
  FFrame->cmdAanpassenClick();
}

TEST_F(OntheffingenTest, DeletesAfterTheQuestionCommittedOnTheDossier) {
  const int terras = AddType(QStringLiteral("Terras"));
  AddOntheffing(FSubject, terras, -1, QStringLiteral("a"));
  // The row is committed first. Otherwise the committed count of 0 at the end would hold even if
  // the delete had never been committed.
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI(false);
  Kies(0);
  // This answer serves one question only: the second delete sets none and goes through.
  FNotes->Answer(mrNo);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ontheffing")), 1);
  Kies(0);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Weet u zeker dat u de ontheffing 'Terras' wilt verwijderen?"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ontheffing")), 0);
  EXPECT_EQ(FFrame->lstvOntheffingen->topLevelItemCount(), 0);
}

// An exemption deleted on its own undecided case takes the case along; one
// whose case another exemption still names leaves it.
TEST_F(OntheffingenTest, AnExemptionDeletedTakesItsOwnUndecidedCaseAlong) {
  const int terras = AddType(QStringLiteral("Terras"));
  // Both passes start from one case, ONT-1. Alone, the delete leaves no exemption and no case;
  // with the second exemption, one of each remains.
  for (const bool tweede : {false, true}) {
    SCOPED_TRACE(tweede ? "with a second exemption" : "alone");
    const int zaak = AddZaak(FSubject, QStringLiteral("ONT-1"));
    AddOntheffing(FSubject, terras, zaak, QStringLiteral("a"));
    if (tweede) AddOntheffing(FSubject, terras, zaak, QStringLiteral("b"));
    ZavDatabase->CommitRetaining();
    FFrame->UpdateUI(false);
    Kies(0);
    FNotes->Answer(mrYes);
    FFrame->cmdVerwijderenClick();
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ontheffing")), tweede ? 1 : 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), tweede ? 1 : 0);
    // Empties both tables for the next pass, whose counts cover all exemptions and not just its
    // own.
    Exec(QStringLiteral("delete from ontheffing"));
    Exec(QStringLiteral("delete from zaak"));
    ZavDatabase->CommitRetaining();
  }
}

// The delete reads the user's code for the list when "Ja" is pressed:
// withdrawn on another workstation while the question is open, the
// exemption stays; given back, the next press deletes it.
TEST_F(OntheffingenTest, DeletingReadsTheCodeWhenConfirmed) {
  AddOntheffing(FSubject, AddType(QStringLiteral("Terras")), -1, QStringLiteral("a"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'bt13', 1)"));
  // The code has to be committed before the other connection can see the row and change it.
  ZavDatabase->CommitRetaining();
  FFrame->SetRechtCode(QStringLiteral("bt13"));
  FFrame->UpdateUI(false);
  Kies(0);
  // click() does nothing on a disabled button, so without this check a missing right would look
  // like a question that was never asked.
  ASSERT_TRUE(FFrame->cmdVerwijderen->isEnabled());
  const TElders elders(*FDb);
  const QString code = QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = 'bt13'");
  TWhileAsked asked;
  // Runs while the question is open, after the button was enabled and before the answer is
  // handled. A check made only when the list was filled would miss this change.
  asked.During([&] { elders(code.arg(0)); });
  FFrame->cmdVerwijderen->click();
  EXPECT_EQ(asked.Questions, 1);
  // Text 0 is the question and text 1 the refusal that follows it. value(1) gives an empty string
  // when there is no second text, so the test then fails instead of crashing.
  EXPECT_EQ(asked.Texts().value(1),
            QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ontheffing")), 1);

  elders(code.arg(1));
  asked.Clear();
  FFrame->cmdVerwijderen->click();
  // The question counter runs on through Clear, so 2 means one new question. The single text is
  // that question, with no refusal after it.
  EXPECT_EQ(asked.Questions, 2);
  EXPECT_EQ(asked.Texts().size(), 1) << asked.Texts().join(u'|').toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ontheffing")), 0);
}

TEST_F(OntheffingenTest, TypeDialogAddsRenamesAndRefusesATypeInUse) {
  TfrmTypeOntheffing d;
  d.VulLijst();
  d.cmdToevoegenClick();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Type ontheffing toevoegen"));
  // Widens the field so that a text longer than the column gets as far as the save. The text has
  // 24 + 30 = 54 characters, and the query below expects 40 of them to be stored.
  d.txtBeschrijving->setMaxLength(100);
  d.txtBeschrijving->setText(QStringLiteral("Ontheffing van 't terras") + QString(30, QLatin1Char('x')));
  d.cmdOKClick();
  // The title tells which mode the dialog is in: after OK it is back from adding to the list.
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Type ontheffingen"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from typeontheffing where produkttypenr = 20 and "
                                        "char_length(beschrijving) = 40")),
            1);
  ASSERT_EQ(d.lbxTypen->count(), 1);
  d.lbxTypen->setCurrentRow(0);
  d.cmdAanpassenClick();
  EXPECT_EQ(d.txtBeschrijving->text().left(24), QStringLiteral("Ontheffing van 't terras"));
  d.txtBeschrijving->setText(QStringLiteral("Stoep'"));
  d.cmdOKClick();
  EXPECT_EQ(d.lbxTypen->item(0)->text(), QStringLiteral("Stoep'"));

  // OntheffingIDS holds the ids of the types in the order of the list, not those of exemptions;
  // entry 0 belongs to row 0.
  const int type = d.OntheffingIDS()[0];
  AddOntheffing(FSubject, type, -1, QStringLiteral("a"));
  AddOntheffing(FSubject, type, -1, QStringLiteral("b"));
  d.lbxTypen->setCurrentRow(0);
  // The refusal comes as an exception whose text names the type and the number of exemptions that
  // still use it, here the two just added.
  try {
    d.cmdVerwijderenClick();
    ADD_FAILURE() << "a type in use was deleted";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("U kunt het ontheffingstype 'Stoep'' niet verwijderen, er zijn nog 2 van dat type "
                             "ontheffingen in de database"));
  }
  // With the exemptions gone the same type can be deleted, which shows that the refusal depended
  // on their use alone.
  Exec(QStringLiteral("delete from ontheffing"));
  ZavDatabase->CommitRetaining();
  d.lbxTypen->setCurrentRow(0);
  d.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Weet u zeker dat u het ontheffingstype 'Stoep'' wilt verwijderen?"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from typeontheffing")), 0);
  EXPECT_EQ(d.lbxTypen->count(), 0);
}

// The types added or deleted from the exemption dialog are that dialog's
// own: its cancel takes them back, its OK keeps them with the exemption.
TEST_F(OntheffingenTest, TypesChangedFromTheExemptionDialogGoWithItsCancelAndStayWithItsOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Annuleren");
    Exec(QStringLiteral("delete from ontheffing"));
    Exec(QStringLiteral("delete from typeontheffing"));
    AddType(QStringLiteral("Oud"));
    ZavDatabase->CommitRetaining();
    WhenModal<TfrmAddOntheffing>([&](TfrmAddOntheffing* d) {
      // Set up inside the outer callback, because the type dialog opens on top of the exemption
      // dialog, at the click on cmdType.
      WhenModal<TfrmTypeOntheffing>([&](TfrmTypeOntheffing* t) {
        t->cmdToevoegenClick();
        t->txtBeschrijving->setText(QStringLiteral("Nieuw"));
        t->cmdOKClick();
        t->lbxTypen->setCurrentRow(0);
        // Makes sure that the row about to be deleted is the old type and not the one just added.
        ASSERT_EQ(t->lbxTypen->currentItem()->text(), QStringLiteral("Oud"));
        t->cmdVerwijderenClick();
        t->cmdSluiten->click();
      });
      d->cmdType->click();
      // The exemption dialog must already offer the changed types while it is still open: the new
      // one is there and selected, the deleted one is gone.
      ASSERT_EQ(d->cbxOntheffingType->count(), 1);
      EXPECT_EQ(d->cbxOntheffingType->currentText(), QStringLiteral("Nieuw"));
      d->txtRegistratieNummer->setText(QStringLiteral("R-1"));
      (ok ? d->cmdOK : d->cmdAnnuleren)->click();
    });
    FFrame->cmdToevoegenClick();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from ontheffing o join typeontheffing t on t.typeontheffingid = "
                                   "o.typeontheffingnr where t.beschrijving = 'Nieuw'")),
              ok ? 1 : 0);
    // Commits whatever the dialog left pending. A cancel that only failed to commit its changes,
    // without taking them back, would then show up as the wrong type in the counts below.
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from typeontheffing where beschrijving = '%1'")
                               .arg(ok ? QStringLiteral("Nieuw") : QStringLiteral("Oud"))),
              1);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from typeontheffing")), 1);
  }
}

TEST_F(OntheffingenTest, OpensTheDocumentFromTheSubjectFolderOrTheDocumentSystem) {
  QTemporaryDir doel;
  SetSetting(QStringLiteral("doelbestanden"), doel.path());
  const int type = AddType(QStringLiteral("Terras"));
  AddOntheffing(FSubject, type, -1, QStringLiteral("zonder"), 0, 0, QString());
  const int metPad = AddOntheffing(FSubject, type, -1, QStringLiteral("met"), 0, 0, QStringLiteral("X:\\docs\\o.pdf"));
  FFrame->UpdateUI(false);
  TOpenerRecorder opener;
  // Opens the given row and returns the error text, or an empty string when no error was raised,
  // so the refusals and the success can be compared in the same way.
  const auto fout = [&](int row) {
    Kies(row);
    try {
      FFrame->lstvOntheffingenDblClick();
    } catch (const Exception& e) {
      return QString::fromUtf8(e.what());
    }
    return QString();
  };
  EXPECT_EQ(fout(0), QStringLiteral("Het ontheffingen-bestand is niet gevonden! \rEr is geen verwijzing"));
  // The stored path is from another machine. Only its last part, o.pdf, is looked for in the
  // subject's folder, while the message gives the full path as well.
  EXPECT_EQ(fout(1), QStringLiteral("Het ontheffingen-bestand is 'o.pdf' niet gevonden!\rHet pad is'X:\\docs\\o.pdf'"));
  EXPECT_TRUE(opener.Opened.isEmpty());

  // The folder is named after the subject's id, below the doelbestanden setting. Once o.pdf is
  // there, the row that was refused above opens.
  const QString map = QDir(doel.path()).filePath(QString::number(FSubject));
  QDir().mkpath(map);
  QFile bestand(map + QStringLiteral("/o.pdf"));
  ASSERT_TRUE(bestand.open(QIODevice::WriteOnly));
  bestand.close();
  EXPECT_EQ(fout(1), QString());
  ASSERT_EQ(opener.Opened.size(), 1);
  EXPECT_TRUE(opener.Opened.first().endsWith(QStringLiteral("/o.pdf"))) << opener.Opened.first().toStdString();

  // The document system's copy goes first when the area couples it.
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  Exec(QStringLiteral("update ontheffing set externid = 'ext-5' where ontheffingid = %1").arg(metPad));
  // The copy in the subject's folder still exists at this point, so the recorded call shows that
  // the document system comes first and not merely as a fallback. It is asked with the subject,
  // the external id and the bare file name.
  TCouplingRecorder koppeling;
  fout(1);
  EXPECT_EQ(koppeling.Calls, QStringList{QStringLiteral("EDocs.GetFile(%1, ext-5, o.pdf)").arg(FSubject)});
}

TEST_F(OntheffingenTest, Screenshots) {
  const int type = AddType(QStringLiteral("Terras"));
  AddOntheffing(FSubject, type, AddZaak(FSubject, QStringLiteral("Z-1")), QStringLiteral("Terras aan het plein"),
                k1Maart, k1Maart + 365);
  FFrame->UpdateUI(false);
  FFrame->resize(760, 260);
  EXPECT_TRUE(SaveScreenshot(*FFrame, QStringLiteral("cases-exemptions.png")));
  TfrmAddOntheffing d;
  // Both dialogs are pictured without being run modally, so the test fills them itself: Initialize
  // here, before a type can be selected, and VulLijst for the list of types.
  d.Initialize();
  d.cbxOntheffingType->setCurrentIndex(0);
  EXPECT_TRUE(SaveScreenshot(d, QStringLiteral("cases-exemption-dialog.png")));
  TfrmTypeOntheffing t;
  t.VulLijst();
  EXPECT_TRUE(SaveScreenshot(t, QStringLiteral("cases-exemption-types.png")));
}

}  // namespace
