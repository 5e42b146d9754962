// The company edit dialog: adding and cancelling, editing with its
// captions and contact person, the checks, a full round trip, the detail
// rows, a failed save, the status actions and the pictures of its pages.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "EditBedrijfFixture.h"
#include "Elders.h"
#include "QueryRows.h"
#include "TestSupport.h"
#include "fmAutomaat.h"
#include "fmEditListExtraInfo.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmPersoon.h"
#include "fmPersoonInfo.h"
#include "fmPandeigenaar.h"
#include "fmSchenktijden.h"
#include "fmTerras.h"
#include "fmVergunningenLijst.h"
#include "uCouplingServices.h"
#include "uEditBedrijf.h"
#include "uExceptions.h"
#include "uFilterPandeigenaars.h"
#include "uPandeigenaars.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

// Drives the company dialog through its modal Edit and Append calls and compares the fields it
// shows, the messages it gives and the rows it leaves. The fixture commits one company with a
// subject and a process, then builds the dialog. A test hands a lambda to EditWith or AppendWith,
// and a zero timer runs it once the modal loop turns; there it fills the input frame F() and
// presses a button. When the call returns, the test looks at the modal result and the tables.
// Count sees the open transaction and CommittedInt what has been committed, so using both shows
// whether a write is still pending.
class EditBedrijfDialogTest : public EditBedrijfTest {
 protected:
  void SetUp() override {
    EditBedrijfTest::SetUp();
    FSubject = AddCompany(QStringLiteral("Cafe"), FBedrijf);
    FProces = AddProces(FSubject, 1);
    // With a name, this second name and a process already stored, an untouched dialog passes the
    // checks behind OK. That is why several tests press OK without calling FillRequired first.
    Exec(QStringLiteral("update bedrijf set handelsnaam = 'Cafe B.V.' where bedrijfid = %1").arg(FBedrijf));
    // Commits the starting rows, so that second connections see them and a rollback during a test
    // falls back to this state and not to an empty database.
    ZavDatabase->CommitRetaining();
    FDialog = std::make_unique<TfrmEditBedrijf>();
  }
  // The dialog goes before the base class cleans up, because it was built on top of what the base
  // set up. The hook is program-wide state, so one left by a test would still be called in the
  // next.
  void TearDown() override {
    FDialog.reset();
    ShellServices().UpdateSquitSubjectFromZAV = nullptr;
    EditBedrijfTest::TearDown();
  }
  // Opens the dialog on the company and runs Inside while it is shown;
  // returns the modal result. Errors inside go to the error handler.
  int EditWith(const std::function<void()>& Inside, int Bedrijf = -2) {
    FDialog->SetSubjectID(FSubject);
    // -2 stands for "the fixture's own company". It can't be -1, because -1 is a real input: it
    // opens the dialog for a subject without a company row, and the dialog then makes one.
    FDialog->SetBedrijfID(Bedrijf == -2 ? FBedrijf : Bedrijf);
    FDialog->SetProcesID(FProces);
    FDialog->SetGebruikerID(1);
    // The timer has to be set before Edit, since Edit blocks until the dialog closes. The lambda
    // then runs inside that modal loop.
    Later(Inside);
    return FDialog->Edit();
  }
  // No ids are handed in here: Append makes the subject and company itself. A test asks the dialog
  // for SubjectID() while it is open to find the new rows afterwards.
  int AppendWith(const std::function<void()>& Inside) {
    FDialog->SetGebruikerID(1);
    Later(Inside);
    return FDialog->Append();
  }
  void Later(const std::function<void()>& Inside) {
    // The dialog is the timer's context object, so a dialog destroyed before the timer fires takes
    // the pending call with it. Inside is captured by value, because the timer runs after Later
    // has returned.
    QTimer::singleShot(0, FDialog.get(), [this, Inside] {
      RunHandler(Inside);
      // A test that left the dialog open closes it without questions.
      if (FDialog->isVisible()) RunHandler([this] { FDialog->cmdCancelClick(); });
    });
  }
  TsfmBedrijfInvoer* F() const { return FDialog->sfmBedrijfInvoer1; }
  // An id that is not in the box makes findData return -1, which clears the selection instead of
  // failing. A wrong id thus shows up later, in what is saved.
  void Select(QComboBox* box, int id) { box->setCurrentIndex(box->findData(id)); }
  // Fills what the checks ask for.
  void FillRequired() {
    F()->txtNaam->setText(QStringLiteral("Cafe 't Hoekje"));
    F()->txtHandelsnaam->setText(QStringLiteral("Hoekje B.V."));
    F()->clbxProcessen->item(0)->setCheckState(Qt::Checked);
  }
  // The column text goes into the statement as it stands, so an expression works as well as a
  // name, for instance a coalesce that turns null into an empty text.
  QString BedrijfText(const QString& kolom) {
    return Text(QStringLiteral("select %1 from bedrijf where bedrijfid = %2").arg(kolom).arg(FBedrijf));
  }

  int FSubject = -1;
  int FBedrijf = -1;
  int FProces = -1;
  std::unique_ptr<TfrmEditBedrijf> FDialog;
};

TEST_F(EditBedrijfDialogTest, AppendCommitsTheNewRowsAndCancelRemovesThem) {
  SetSetting(QStringLiteral("gemeenteplaats"), QStringLiteral("'s-Hertogenbosch"));
  ZavDatabase->CommitRetaining();
  int subject = -1;
  const int result = AppendWith([&] {
    subject = FDialog->SubjectID();
    // Already committed while the dialog is still open, so cancelling can't rely on a rollback and
    // has to delete the rows. The city contains a quote, which checks that the setting is quoted
    // when it is copied into the three place columns.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where subjectnr = %1 and plaats = "
                                          "'''s-Hertogenbosch' and post_plaats = plaats and postb_plaats = plaats")
                               .arg(subject)),
              1);
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Nieuw bedrijf/instelling toevoegen"));
    EXPECT_EQ(FDialog->lblGegevensSoort->text(), QStringLiteral("Nieuwe gegevens"));
    EXPECT_EQ(F()->dtpHerControle->date(), QDate(2025, 3, 15));
    EXPECT_FALSE(F()->cmdAanvraagGegevens->isEnabled());
    EXPECT_EQ(F()->cbxRechtsvorm->currentIndex(), 0);
    EXPECT_EQ(F()->cbxOndernemingsvorm->currentIndex(), 4);
    EXPECT_EQ(F()->cbxOndernemingsType->currentIndex(), 3);
    EXPECT_EQ(F()->sfmSchenktijden[3]->Tot(), EncodeTime(23, 0, 0, 0));
    EXPECT_TRUE(F()->rbVasteSchenktijden->isChecked());
    // The close box asks; No keeps the input.
    F()->txtNaam->setText(QStringLiteral("Invoer"));
    // The answer is set before close(), because the question is asked and answered within that
    // call.
    FNotes->Answer(mrNo);
    FDialog->close();
    EXPECT_TRUE(FDialog->isVisible());
    EXPECT_EQ(FNotes->Messages.last().Text,
              QStringLiteral("U hebt een nieuw bedrijf ingevoerd.\nWilt u toch dit scherm sluiten zonder opslaan?"));
    EXPECT_EQ(F()->txtNaam->text(), QStringLiteral("Invoer"));
    FDialog->close();
  });
  EXPECT_EQ(result, int(mrCancel));
  // Looks for the subject as well as the company: Append made both, and a subject left without its
  // company would otherwise go unnoticed.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where subjectnr = %1").arg(subject)), 0);
}

TEST_F(EditBedrijfDialogTest, EditShowsCaptionsDefaultsAndTheStoredContactPerson) {
  struct Case {
    const char* aanvraagnaam;
    const char* geslacht;
    const char* achternaam;
  };
  // The stored name is split into a form of address and a surname. "de heer/mevrouw D'Hondt"
  // begins with the same words as "de heer Jansen", so a split that looked at "de heer" alone
  // would give Man instead of Onbekend. An empty name gives Vrouw with an empty surname.
  for (const Case& c : {Case{"de heer Jansen", "Man", "Jansen"}, Case{"mevrouw Pietersen", "Vrouw", "Pietersen"},
                        Case{"de heer/mevrouw D'Hondt", "Onbekend", "D'Hondt"}, Case{"", "Vrouw", ""}}) {
    SCOPED_TRACE(c.aanvraagnaam);
    Exec(QStringLiteral("update bedrijf set aanvraagnaam = %1 where bedrijfid = %2")
             .arg(apptest::Lit(QString::fromUtf8(c.aanvraagnaam)))
             .arg(FBedrijf));
    ZavDatabase->CommitRetaining();
    // Nothing is pressed inside, so Later cancels the dialog and the stored name is left for the
    // next case to overwrite.
    EditWith([&] {
      EXPECT_EQ(F()->cbxGeslacht->currentText(), QString::fromLatin1(c.geslacht));
      EXPECT_EQ(F()->txtAanvrager->text(), QString::fromUtf8(c.achternaam));
    });
  }
  EditWith([&] {
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Aanpassen gegevens van 'Cafe'"));
    EXPECT_EQ(FDialog->lblGegevensSoort->text(), QStringLiteral("Huidige gegevens"));
    EXPECT_TRUE(F()->cmdAanvraagGegevens->isEnabled());
    EXPECT_FALSE(F()->cmdAanvraagInfoBevestigen->isEnabled());
    // No legal form stored: none selected.
    EXPECT_EQ(F()->cbxRechtsvorm->currentIndex(), -1);
    EXPECT_EQ(F()->sfmOpeningsTijden[0]->Van1(), EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(F()->sfmOpeningsTijden[0]->Tot1(), EncodeTime(23, 0, 0, 0));
    // isHidden tells whether the button itself was hidden. isVisible would also be false when the
    // button merely sits on a tab that is not in front.
    EXPECT_TRUE(F()->cmdStratenTabel->isHidden());
    // Only product types with a start edge, ticked when a process exists.
    ASSERT_EQ(F()->clbxProcessen->count(), 2);
    EXPECT_EQ(F()->clbxProcessen->item(0)->text(), QStringLiteral("Drank en Horeca"));
    EXPECT_EQ(F()->clbxProcessen->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(F()->clbxProcessen->item(1)->text(), QStringLiteral("Terrasvergunning"));
    EXPECT_EQ(F()->clbxProcessen->item(1)->checkState(), Qt::Unchecked);
  });

  // Both marks of a running application are set: the flag on the subject and a row in ges_bedrijf.
  // The window title, the caption and the buttons then switch to the application data.
  Exec(QStringLiteral("update subject set isinaanvraag = 1 where subjectid = %1").arg(FSubject));
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (7, %1, 1)").arg(FBedrijf));
  SetSetting(QStringLiteral("koppeling_stratentabel"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  EditWith([&] {
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Aanpassen gegevens voor lopende processen van 'Cafe'"));
    EXPECT_EQ(FDialog->lblGegevensSoort->text(), QStringLiteral("Aanvraag gegevens"));
    EXPECT_FALSE(F()->cmdAanvraagGegevens->isEnabled());
    EXPECT_TRUE(F()->cmdAanvraagInfoVerwijderen->isEnabled());
    EXPECT_FALSE(F()->cmdStratenTabel->isHidden());
  });
}

// The OK reads the codes of the pages the user could change when the screen
// opened (opening hours, serving hours, extra info, persons): one withdrawn
// on another workstation meanwhile refuses the save with nothing written,
// also for a later commit; given back, the next OK saves.
TEST_F(EditBedrijfDialogTest, TheOkReadsThePagesCodesWhenPressed) {
  const TElders elders(*FDb);
  // Two steps fill this text: the first arg replaces %1 with the status, the second replaces %2
  // with the page number. With status 0 and page constant n it becomes "set status = 0 ...
  // onderdeelnr = 'ban'", n being the digits.
  const QString code = QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = 'ba%2'");
  const QString tabellen[] = {QStringLiteral("bedrijf"), QStringLiteral("bedrijfoptijden"), QStringLiteral("schenktijden"),
                              QStringLiteral("subjectinfo")};
  // Takes whole rows, not counts, so a changed column is noticed as well as an added or removed
  // row. The fixed order makes two readings comparable.
  const auto rijen = [&] {
    QStringList alle;
    for (const QString& t : tabellen) alle += apptest::QueryRows(QStringLiteral("select * from %1 order by 1").arg(t));
    return alle;
  };
  for (const int pagina : {pgOpeningstijden, pgSchenktijden, pgExtraInfo, pgWerknemers}) {
    SCOPED_TRACE(pagina);
    const QStringList voor = rijen();
    // Empties the recorded messages, so that value(0) below is the first one of this round. On an
    // empty list value(0) gives an empty text, which fails the comparison without stopping the
    // test.
    FNotes->Clear();
    EditWith([&] {
      FillRequired();
      // Withdrawn after the dialog has opened, so rights read at opening would still allow the
      // save. A refusal shows that they are read again at the press.
      elders(code.arg(0).arg(pagina));
      FDialog->cmdOKClick();
      EXPECT_TRUE(FDialog->isVisible());
      EXPECT_EQ(rijen(), voor);
    });
    EXPECT_EQ(FNotes->Texts().value(0),
              QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."));
    // Commits whatever the refused save might have left pending. Were a half-done write still in
    // the transaction, it would now be stored and the next comparison would show it.
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(rijen(), voor);

    elders(code.arg(1).arg(pagina));
    EXPECT_EQ(EditWith([&] {
                FillRequired();
                FDialog->cmdOKClick();
              }),
              int(mrOk));
    EXPECT_EQ(BedrijfText(QStringLiteral("naam")), QStringLiteral("Cafe 't Hoekje"));
    // Puts the old name back for the next page. If the new name stayed, a refused save that wrote
    // it again would leave the rows equal and go unseen.
    Exec(QStringLiteral("update bedrijf set naam = 'Cafe' where bedrijfid = %1").arg(FBedrijf));
    ZavDatabase->CommitRetaining();
  }
}

// "Aanvraaggegevens verwijderen" makes its caller restore the application
// data: it reads the pages' codes and the user as the OK does, when
// pressed. A page's code withdrawn or the user made view-only on another
// workstation while the dialog is open refuses it and the dialog stays;
// given back, the next press closes it for the restore.
TEST_F(EditBedrijfDialogTest, RemovingTheApplicationDataReadsTheRightsWhenPressed) {
  const TElders elders(*FDb);
  const struct {
    const char* Wat;
    QString Neem, Geef;
    const char* Weigering;
  } rijen[] = {
      {"a page's code", QStringLiteral("update gebruikerrechten set status = 0 where gebruikernr = 1 and onderdeelnr = 'ba%1'").arg(pgOpeningstijden),
       QStringLiteral("update gebruikerrechten set status = 1 where gebruikernr = 1 and onderdeelnr = 'ba%1'").arg(pgOpeningstijden),
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."},
      {"view-only", QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 1"),
       QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 1"),
       "U bent niet bevoegd deze actie uit te voeren (alleen inkijken)."},
  };
  for (const auto& r : rijen) {
    SCOPED_TRACE(r.Wat);
    FNotes->Clear();
    const int geweigerd = EditWith([&] {
      // The right goes while the dialog is open, and the Yes is ready before the click, so a
      // refusal can't be mistaken for the user saying No.
      elders(r.Neem);
      FNotes->Answer(mrYes);
      F()->cmdAanvraagInfoVerwijderenClick();
      EXPECT_TRUE(FDialog->isVisible());
    });
    // mrCancel comes from the cancel click in Later, not from the refused action, which left the
    // dialog open.
    EXPECT_EQ(geweigerd, int(mrCancel));
    EXPECT_EQ(FNotes->Messages.last().Text, QString::fromUtf8(r.Weigering));

    // Giving the right back serves two ends: the second press must now succeed, and the next row
    // of the table starts with full rights.
    elders(r.Geef);
    const int toegestaan = EditWith([&] {
      FNotes->Answer(mrYes);
      F()->cmdAanvraagInfoVerwijderenClick();
    });
    // mrRetry tells the caller that a status action is due, and RetryStatus says which one: 3 is
    // the removal of the application data.
    EXPECT_EQ(toegestaan, int(mrRetry));
    EXPECT_EQ(FDialog->RetryStatus(), 3);
  }
}

// A saved company adds its persons' places to the place boxes' kept list,
// read from its own persons, not from every person again: a place another
// workstation gave a person of another subject meanwhile is not listed.
TEST_F(EditBedrijfDialogTest, ASaveAddsItsPersonsPlacesWithoutReadingEveryPlaceAgain) {
  TStringObjectList plaatsen;
  // Fills the kept list before the new persons exist. Zwolle can then get into it only through the
  // save, and a full reading again would betray itself by bringing in Elders too.
  modData->GetPlaatsNamen(plaatsen);
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, plaats) values (7001, 'Jansen', 'Zwolle')"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (7001, %1, 1, 2)")
           .arg(FSubject));
  // This person gets no rolpersoon row, so nothing ties it to the company's subject. It is
  // committed together with the other one; the missing link is the difference that counts.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, plaats) values (7002, 'Elders', 'Elders')"));
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(EditWith([&] {
              FillRequired();
              FDialog->cmdOKClick();
            }),
            int(mrOk));
  modData->GetPlaatsNamen(plaatsen);
  EXPECT_NE(plaatsen.IndexOf(QStringLiteral("Zwolle")), -1);
  EXPECT_EQ(plaatsen.IndexOf(QStringLiteral("Elders")), -1);
}

TEST_F(EditBedrijfDialogTest, ACompanyRowMadeForTheEditIsKeptOnlyWhenSaved) {
  int gemaakt = -1;
  // The made row's id is known only while the dialog is open, hence the capture by reference.
  // Count finds the row and CommittedInt does not: it is still pending, unlike the rows of Append,
  // and a rollback is enough to remove it.
  EditWith(
      [&] {
        gemaakt = FDialog->BedrijfID();
        EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf where bedrijfid = %1").arg(gemaakt)), 1);
        EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where bedrijfid = %1").arg(gemaakt)), 0);
      },
      -1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where bedrijfid = %1").arg(gemaakt)), 0);
  // The same opening ended with OK. The new id is read again because the row of the first round is
  // gone.
  const int result = EditWith(
      [&] {
        gemaakt = FDialog->BedrijfID();
        FillRequired();
        FDialog->cmdOKClick();
      },
      -1);
  EXPECT_EQ(result, int(mrOk));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where bedrijfid = %1").arg(gemaakt)), 1);
}

TEST_F(EditBedrijfDialogTest, ASubjectNotLinkedToTheCaseSystemIsNotShown) {
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  FDialog->SetSubjectID(FSubject);
  FDialog->SetBedrijfID(FBedrijf);
  // Edit is called directly, without a timer to close the dialog, because it has to throw before
  // anything is shown. If it did open the dialog, the call would not return by itself.
  EXPECT_THROW(FDialog->Edit(), ECouplingUnavailable);
  // Now the hook is set but refuses. Its exception must come out of Edit with its text unchanged,
  // so it is caught by hand below and its message compared.
  ShellServices().UpdateSquitSubjectFromZAV = [](int) {
    throw Exception(QStringLiteral("Subject niet aan SXO gekoppeld."));
  };
  try {
    FDialog->Edit();
    ADD_FAILURE() << "shown";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Subject niet aan SXO gekoppeld."));
  }
  EXPECT_FALSE(FDialog->isVisible());
}

TEST_F(EditBedrijfDialogTest, TheThreeChecksEachSayWhatIsMissingAndNothingIsWritten) {
  EditWith([&] {
    F()->txtNaam->clear();
    F()->txtHandelsnaam->clear();
    F()->clbxProcessen->item(0)->setCheckState(Qt::Unchecked);
    // A field that none of the three checks looks at. It is used afterwards to see that a failed
    // check also holds back the valid input.
    F()->txtTelefoonnummer->setText(QStringLiteral("010-99"));
    // Messages from opening the dialog are skipped by counting from here; the list below is what
    // one press of OK gives, in order. The checks do not stop at the first fault.
    const int voor = FNotes->Messages.size();
    FDialog->cmdOKClick();
    EXPECT_TRUE(FDialog->isVisible());
    const QStringList texts = FNotes->Texts().mid(voor);
    EXPECT_EQ(texts, (QStringList{
                         QStringLiteral("De handelsnaam van het bedrijf (tabblad KvK) is niet ingevuld"),
                         QStringLiteral("De rechtspersoon van het bedrijf (tabblad KvK) is niet ingevuld"),
                         QStringLiteral("Er is niet aangegeven voor welk proces dit bedrijf gebruikt zal worden! "
                                        "(tabblad Vergunningen)")}));
    EXPECT_EQ(BedrijfText(QStringLiteral("coalesce(telefoonnummer, '')")), QString());
  });
}

TEST_F(EditBedrijfDialogTest, ASaveWritesEveryPageAndCommitsOnce) {
  // Longer than the 1024 characters stored, and made wholly of quotes, which double inside an SQL
  // text. Cutting first and quoting after stores 1024 characters; cutting the quoted text at 1024
  // would leave only 512.
  const QString memo = QString(1100, QLatin1Char('\''));
  const int result = EditWith([&] {
    FillRequired();
    F()->txtKvkNummer->setText(QStringLiteral("1234'5"));
    Select(F()->cbxOndernemingsvorm, 3);
    // An empty choice is stored in two ways: without a type the column becomes null, but without a
    // legal form rechtsvormnr becomes 1.
    F()->cbxOndernemingsType->setCurrentIndex(-1);
    F()->cbxRechtsvorm->setCurrentIndex(-1);
    Select(F()->cbxSubjectSoort, 2);
    F()->chkHerControle->setChecked(false);
    F()->txtAanvrager->setText(QStringLiteral("D'Hondt"));
    F()->cbxGeslacht->setCurrentText(QStringLiteral("Onbekend"));
    F()->txtTelefoonnummer->setText(QStringLiteral("010-1"));
    F()->txtEmail->setText(QStringLiteral("o'neill@cafe.nl"));
    // Name, number and letter are joined with spaces into one column, so these three fields give
    // "'t Plein 3 a". The two parts of the postcode are joined without a space: "1234AB".
    F()->txtStraatNaam->setText(QStringLiteral("'t Plein"));
    F()->txtStraatNummer->setValue(3);
    F()->txtStraatLetter->setText(QStringLiteral("a"));
    F()->txtPostcodeCijfer->setText(QStringLiteral("1234"));
    F()->txtPostcodeLetter->setText(QStringLiteral("AB"));
    F()->cbxPlaats->setEditText(QStringLiteral("'s-Gravenhage"));
    F()->cbxStadsdeel->setCurrentIndex(2);
    F()->txtPostbusNummer->setText(QStringLiteral("12"));
    F()->memBeschrijving->setPlainText(memo);
    F()->memBijzonderheden->setPlainText(QStringLiteral("D'Hondt"));
    F()->cbxPolitieTeam->setCurrentIndex(1);
    // Called by hand after setting the index in code, to do what follows a user's choice. Position
    // 1 is stored as 501 and position 2 as 502; position 0 means no team and removes the row.
    F()->cbxPolitieTeamChange();
    F()->cmdLokaliteitToevoegenClick();
    F()->sfmLokaliteit1->txtBeschrijving->setText(QStringLiteral("Zaal"));
    F()->cmdTerrasAddClick();
    F()->sfmTerrasOpeningsTijden[0]->SetChecked(true);
    F()->sfmTerras1->txtAfmeting->setText(QStringLiteral("4'x5"));
    // Positions and day numbers differ per page. Here position 6 is stored as day 1, the serving
    // hours' position 0 as day 2, and the terrace hours' position 0 as day 1.
    F()->sfmOpeningsTijden[6]->SetChecked(true);
    F()->sfmSchenktijden[0]->SetChecked(true);
    // The second product was not ticked when the dialog opened. Ticking it makes the save add a
    // process with produkttypenr 4 beside the existing one.
    F()->clbxProcessen->item(1)->setCheckState(Qt::Checked);
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(result, int(mrOk));
  auto committed = [this](const QString& where) { return CommittedInt(QStringLiteral("select count(*) from ") + where); };
  const QString b = QString::number(FBedrijf);
  const QString s = QString::number(FSubject);
  EXPECT_EQ(committed(QStringLiteral("bedrijf where bedrijfid = ") + b +
                      QStringLiteral(" and naam = 'Cafe ''t Hoekje' and handelsnaam = 'Hoekje B.V.' and kvknummer = "
                                     "'1234''5' and rechtsvormnr = 1 and ondernemingsvormnr = 3 and ondernemingstypenr is "
                                     "null and hercontrole = 0 and aanvraagnaam = 'de heer/mevrouw D''Hondt' and "
                                     "emailadres = 'o''neill@cafe.nl' and straat = '''t Plein 3 a' and postcode = "
                                     "'1234AB' and plaats = '''s-Gravenhage' and postbusnummer = '12' and "
                                     "char_length(beschrijving) = 1024")),
            1);
  // The expected date is 9 x 365 = 3285 days after 15 March 2025, the date the append test sees in
  // this field. The leap days of 2028 and 2032 make it 13 March and not 15 March 2034.
  EXPECT_EQ(Text(QStringLiteral("select cast(hercontroledd as date) from bedrijf where bedrijfid = ") + b),
            QStringLiteral("13-03-2034"));
  EXPECT_EQ(committed(QStringLiteral("subject where subjectid = ") + s +
                      QStringLiteral(" and naam = 'Cafe ''t Hoekje' and subjecttype = 'horeca' and subjectsoortnr = 2 "
                                     "and subjectsoort = 'Restaurant' and stadsdeelnr = 2 and gebiednr = 1 and "
                                     "contactpersoon = 'de heer/mevrouw D''Hondt' and org_naam = naam and isinaanvraag = 0")),
            1);
  // The process keeps the contact person without the leading "de" that the company and subject
  // rows have.
  EXPECT_EQ(committed(QStringLiteral("proces where subjectnr = ") + s +
                      QStringLiteral(" and contactpersoon = 'heer/mevrouw D''Hondt'")),
            1);
  EXPECT_EQ(committed(QStringLiteral("proces where produkttypenr = 4 and subjectnr = ") + s), 1);
  // In this table the text itself holds two quotes, unlike the other columns. The next opening
  // shows a single one again, as the check of the notes field below expects.
  EXPECT_EQ(Text(QStringLiteral("select aantekening from aantekening where subjectnr = ") + s),
            QStringLiteral("D''Hondt"));
  EXPECT_EQ(committed(QStringLiteral("bedrijf_inst where typeinst = 1 and instantienr = 501 and bedrijfnr = ") + b), 1);
  EXPECT_EQ(committed(QStringLiteral("lokaliteit where nummer = 1 and beschrijving = 'Zaal' and bedrijfnr = ") + b), 1);
  EXPECT_EQ(committed(QStringLiteral("terras where afmeting = '4''x5' and bedrijfnr = ") + b), 1);
  // A terrace gets rows for all seven days, ticked or not, with the checked column telling them
  // apart. The company's own opening hours are stored only for ticked days, so there a single row
  // is right.
  EXPECT_EQ(committed(QStringLiteral("terrasoptijden")), 7);
  EXPECT_EQ(committed(QStringLiteral("terrasoptijden where checked = 1 and dag = 1")), 1);
  EXPECT_EQ(committed(QStringLiteral("bedrijfoptijden where dag = 1 and bedrijfnr = ") + b), 1);
  EXPECT_EQ(committed(QStringLiteral("bedrijfoptijden")), 1);
  EXPECT_EQ(committed(QStringLiteral("schenktijden where dag = 2 and rondactiviteit = 0 and bedrijfnr = ") + b), 1);
  EXPECT_EQ(committed(QStringLiteral("vlaghistorie where beschrijving = 'Bedrijf is opgeslagen! (Beheerder)'")), 1);

  // Shown again as typed; the team changes, then goes.
  EditWith([&] {
    EXPECT_EQ(F()->memBijzonderheden->toPlainText(), QStringLiteral("D'Hondt"));
    EXPECT_EQ(F()->cbxPolitieTeam->currentIndex(), 1);
    EXPECT_EQ(F()->TerrasList().size(), 1);
    EXPECT_TRUE(F()->sfmOpeningsTijden[6]->Checked());
    EXPECT_EQ(F()->cbxGeslacht->currentText(), QStringLiteral("Onbekend"));
    F()->cbxPolitieTeam->setCurrentIndex(2);
    F()->cbxPolitieTeamChange();
    // Switches from fixed serving hours to hours around activities. The save must replace the
    // earlier day row, not add to it: one row is left, with rondactiviteit 1 and day 1.
    F()->rbSchenktijdenRondActiviteiten->setChecked(true);
    F()->txtVanVoor->setText(QStringLiteral("twee'"));
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(committed(QStringLiteral("bedrijf_inst where instantienr = 502 and bedrijfnr = ") + b), 1);
  EXPECT_EQ(committed(QStringLiteral("schenktijden where bedrijfnr = ") + b), 1);
  EXPECT_EQ(committed(QStringLiteral("schenktijden where rondactiviteit = 1 and vanvoor = 'twee''' and dag = 1")), 1);
  // Still one room and seven day rows after a second save, so rows read from the database are
  // updated and not inserted again.
  EXPECT_EQ(committed(QStringLiteral("lokaliteit")), 1);
  EXPECT_EQ(committed(QStringLiteral("terrasoptijden")), 7);
  EditWith([&] {
    F()->cbxPolitieTeam->setCurrentIndex(0);
    F()->cbxPolitieTeamChange();
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(committed(QStringLiteral("bedrijf_inst where bedrijfnr = ") + b), 0);
}

TEST_F(EditBedrijfDialogTest, TerracesWithMissingDayRowsGetThemOnSave) {
  const int vier = AddTerras(FBedrijf, 1, QStringLiteral("voor"), {1, 2, 3, 4});
  const int geen = AddTerras(FBedrijf, 2, QStringLiteral("achter"));
  // Day 9 lies outside 1 to 7, so the dialog has no place for this row. It must neither tick a day
  // on the screen nor be removed or counted as one of the seven by the save.
  Exec(QStringLiteral("insert into terrasoptijden values (999, %1, 9, '10:00', '11:00', '00:00', '00:00', 1)").arg(geen));
  ZavDatabase->CommitRetaining();
  // Remembers the id of an existing day row. Deleting all rows and writing seven new ones would
  // give the right count too, but would lose this id.
  const int eerste = Int(QStringLiteral("select min(terrasoptijdenid) from terrasoptijden where terrasnr = %1").arg(vier));
  EditWith([&] {
    ASSERT_EQ(F()->TerrasList().size(), 2);
    const TTerrasObject* achter = F()->TerrasList()[1].Object;
    // The array is used from 1 to 7, so its index is the day number.
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(achter->Openingstijden[k].Checked) << k;
    EXPECT_EQ(F()->TerrasList()[0].Object->Openingstijden[1].ID, eerste);
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(vier)), 7);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1 and terrasoptijdenid = %2")
                      .arg(vier)
                      .arg(eerste)),
            1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1 and dag between 1 and 7")
                      .arg(geen)),
            7);
  // A second save updates what the first inserted.
  EditWith([&] { FDialog->cmdOKClick(); });
  // Two terraces with seven days each, plus the untouched row of day 9: 7 + 7 + 1 = 15. A second
  // insert of the added days would raise the total.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden")), 15);
}

TEST_F(EditBedrijfDialogTest, AFailedSaveLeavesNothingAndASecondSaveStoresEachRowOnce) {
  Exec(QStringLiteral("insert into schenktijden (schenktijdenid, bedrijfnr, dag, rondactiviteit) values (1, %1, 2, 0)")
           .arg(FBedrijf));
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("werkplekB"));
  // Left uncommitted on purpose: the second connection holds the row, so the dialog's save runs
  // into it and fails partway.
  other->ExecuteSQLStatement(QStringLiteral("update schenktijden set dag = 3 where schenktijdenid = 1"));
  const int result = EditWith([&] {
    FillRequired();
    F()->cmdLokaliteitToevoegenClick();
    F()->cmdTerrasAddClick();
    const int fouten = FNotes->Messages.size();
    // Catches the error within the lambda and passes it to the error handler, so that the test can
    // go on with the dialog still open.
    RunHandler([&] { FDialog->cmdOKClick(); });
    EXPECT_TRUE(FDialog->isVisible());
    EXPECT_GT(FNotes->Messages.size(), fouten);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from lokaliteit")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from terras")), 0);
    EXPECT_EQ(BedrijfText(QStringLiteral("naam")), QStringLiteral("Cafe"));
    // The objects in memory must go back as well as the tables. If the room kept the id of its
    // undone insert, or the terrace lost its new mark, the second OK would update rows that do not
    // exist and store nothing.
    EXPECT_EQ(F()->sfmLokaliteit1->GetLokaliteit(0)->LokaliteitID, -1);
    EXPECT_TRUE(F()->TerrasList()[0].Object->FNew);
    // Lets go of the held row, so the same press now gets through with the input still on the
    // screen.
    other->Rollback();
    FDialog->cmdOKClick();
  });
  other->DisConnect();
  EXPECT_EQ(result, int(mrOk));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from lokaliteit")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from terras")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from terrasoptijden")), 7);
}

TEST_F(EditBedrijfDialogTest, AFailingRegisterUpdateAfterTheCommitStillClosesWithOk) {
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  TCouplingRecorder koppeling;
  // Makes the register update fail. By then the company has been committed, so the dialog can no
  // longer undo the save: it reports the error and still ends with OK.
  koppeling.FailWith = QStringLiteral("register weg");
  int subject = -1;
  const int result = AppendWith([&] {
    subject = FDialog->SubjectID();
    FillRequired();
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(result, int(mrOk));
  EXPECT_TRUE(FNotes->Texts().join(QLatin1Char('|')).contains(QStringLiteral("register weg")));
  EXPECT_EQ(koppeling.Calls, QStringList{QStringLiteral("VerwerkAbonnementenUpdates()")});
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where subjectnr = %1").arg(subject)), 1);
}

TEST_F(EditBedrijfDialogTest, StatusActionsSaveOrUndoAndKeepTheSubjectLockedForTheNextRound) {
  QString andere;
  // Takes the lock as the caller of the dialog would. It shows in the process rows, and the
  // subject has one process, so "locked" reads as 1 and "released" as 0.
  ASSERT_TRUE(modData->LockSubject(FSubject, andere));
  auto locked = [this] {
    return CommittedInt(QStringLiteral("select count(*) from proces where locked_by <> -1 and subjectnr = %1").arg(FSubject));
  };
  struct Case {
    int status;
    const char* vraag;
  };
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (7, %1, 1)").arg(FBedrijf));
  ZavDatabase->CommitRetaining();
  for (const Case& c :
       {Case{2, "Weet u zeker dat u de huidige gegevens wilt opslaan als huidige gegevens?"},
        Case{3, "Weet u zeker dat u de huidige aanvraaggegevens wilt verwijderen?"}}) {
    SCOPED_TRACE(c.status);
    const int result = EditWith([&] {
      FillRequired();
      // The status is part of the number, so each round types a different text: 070-2 must be
      // stored by confirming and 070-3 must vanish with the removal.
      F()->txtTelefoonnummer->setText(QStringLiteral("070-%1").arg(c.status));
      if (c.status == 2)
        F()->cmdAanvraagInfoBevestigenClick();
      else
        F()->cmdAanvraagInfoVerwijderenClick();
    });
    EXPECT_EQ(result, int(mrRetry));
    EXPECT_EQ(FDialog->RetryStatus(), c.status);
    EXPECT_EQ(FNotes->Messages.last().Text, QString::fromUtf8(c.vraag));
    // A status action ends the dialog, but its caller still has work to do and opens it again. The
    // lock therefore has to outlive mrRetry.
    EXPECT_EQ(locked(), 1);
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where telefoonnummer = '070-2'")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where telefoonnummer = '070-3'")), 0);
  // Back to a company without a ges_bedrijf row, the state in which the dialog offers
  // cmdAanvraagGegevens.
  Exec(QStringLiteral("delete from ges_bedrijf"));
  ZavDatabase->CommitRetaining();
  const int result = EditWith([&] {
    FillRequired();
    F()->cmdAanvraagGegevensClick();
  });
  EXPECT_EQ(result, int(mrRetry));
  EXPECT_EQ(FDialog->RetryStatus(), 1);
  EXPECT_EQ(locked(), 1);
  // An ordinary OK finishes the series, and with it the lock is released.
  EditWith([&] { FDialog->cmdOKClick(); });
  EXPECT_EQ(locked(), 0);
}

TEST_F(EditBedrijfDialogTest, CancelClosingAndDroppingTheApplicationUndoOnlyTheDialogsOwnWork) {
  // Naam is not just a label: it is also the text written to gebied. It must differ per entry, or
  // a value left by the previous round would pass, and it may hold no quote, as it goes into the
  // SQL text unescaped.
  struct TManier {
    const char* Naam;
    std::function<void()> Einde;
    int Resultaat;
  };
  const TManier manieren[] = {
      {"Annuleren", [this] { FDialog->cmdCancelClick(); }, mrCancel},
      {"sluitknop", [this] { FNotes->Answer(mrYes); FDialog->close(); }, mrCancel},
      {"aanvraaggegevens verwijderen", [this] { FNotes->Answer(mrYes); F()->cmdAanvraagInfoVerwijderenClick(); }, mrRetry},
  };
  for (const TManier& manier : manieren) {
    SCOPED_TRACE(manier.Naam);
    // Another window's work, pending before the dialog opened.
    Exec(QStringLiteral("update gebied set beschrijving = '%1' where gebiedid = 1").arg(QLatin1String(manier.Naam)));
    const int result = EditWith([&] {
      // Stands for what the dialog's pages write before the save.
      Exec(QStringLiteral("update bedrijf set telefoonnummer = 'eigen' where bedrijfid = %1").arg(FBedrijf));
      manier.Einde();
    });
    EXPECT_EQ(result, manier.Resultaat);
    // Checked on both sides: the write must be gone from the open transaction and must not have
    // been committed on the way out.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf where telefoonnummer = 'eigen'")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where telefoonnummer = 'eigen'")), 0);
    // Not lost (the subject's lock release commits it with everything pending).
    EXPECT_EQ(Text(QStringLiteral("select beschrijving from gebied where gebiedid = 1")), QLatin1String(manier.Naam));
    // Each way of closing has to clear up its savepoint. One left behind would put later work of
    // other windows one level too deep.
    EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
  }
}

TEST_F(EditBedrijfDialogTest, OwnersNeverShownAndGamingMachinesKeepTheirRows) {
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (1, 'Vastgoed')"));
  for (int i = 1; i <= 8; ++i)
    Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr) values (%1, %2, 1)").arg(i).arg(FBedrijf));
  Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, 1)").arg(FBedrijf));
  ZavDatabase->CommitRetaining();
  // The owners page is never opened here, so its list was not put on the screen. The save must not
  // take that as "no owners" and delete the link.
  EditWith([&] { FDialog->cmdOKClick(); });
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijfznpandeigenaar")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from speelauto")), 8);
  // Now the page is opened and its one owner removed, which the save must carry out. Together with
  // the first half this separates "not looked at" from "emptied".
  EditWith([&] {
    F()->SetActivePage(pgPandeigenaar);
    F()->PageControlChange();
    F()->sfmPandeigenaar1->lbxPandeigenaars->setCurrentRow(0);
    F()->sfmPandeigenaar1->cmdDelPandeigenaarClick();
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijfznpandeigenaar")), 0);
}

TEST_F(EditBedrijfDialogTest, GamingMachineLinesAndPermitsListFollowTheCompany) {
  Exec(QStringLiteral("insert into exploitant (exploitantid, naam) values (900, 'Automaten & Co')"));
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, exploitantnr, serienummer) values "
                      "(1, %1, 2, 900, 'S''1')")
           .arg(FBedrijf));
  // Has no exploitant, so a machine without an operator must be loaded as active as well, and must
  // come through the save with its type 3 unchanged.
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, serienummer) values (2, %1, 3, "
                      "'S2')")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, zaaknr) values (1, %1, 4, 0)")
           .arg(FSubject));
  ZavDatabase->CommitRetaining();
  EditWith([&] {
    EXPECT_EQ(F()->sfmVergunningenLijst1->lstvVergunningen->topLevelItemCount(), 1);
    EXPECT_TRUE(F()->sfmVergunningenLijst1->DeleteVergunningen());
    TsfmAutomaat* eerste = F()->sfmAutomaten[0];
    EXPECT_TRUE(eerste->Active());
    EXPECT_EQ(eerste->txtSerienummer->text(), QStringLiteral("S'1"));
    EXPECT_EQ(eerste->cbxExploitant->currentText(), QStringLiteral("Automaten & Co"));
    EXPECT_TRUE(F()->sfmAutomaten[1]->Active());
    EXPECT_FALSE(F()->sfmAutomaten[2]->Active());
    // The first machine goes, a third one comes.
    eerste->cbxAanUit->click();
    F()->sfmAutomaten[2]->cbxAanUit->click();
    F()->sfmAutomaten[2]->txtSerienummer->setText(QStringLiteral("S3"));
    FDialog->cmdOKClick();
  });
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from speelauto where bedrijfnr = %1").arg(FBedrijf)), 2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from speelauto where serienummer = 'S''1'")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from speelauto where serienummer = 'S2' and speelautotypenr = 3")),
            1);
  // No type is chosen for the new machine in this test; it is stored with type 1.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from speelauto where serienummer = 'S3' and speelautotypenr = 1")),
            1);

  // Deleting permits may be kept for administrators.
  SetSetting(QStringLiteral("Alleen_vrg_vegen_adm"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  // The dialog was built before the setting changed, so the new answer shows that the setting is
  // read again at opening and not once at construction.
  EditWith([&] {
    EXPECT_FALSE(F()->sfmVergunningenLijst1->DeleteVergunningen());
    FDialog->cmdCancelClick();
  });
}

TEST_F(EditBedrijfDialogTest, PicturesOfThePages) {
  const QString map = QDir(testsupport::BuildDir()).filePath(QStringLiteral("screenshots"));
  // Creates missing folders on the way and does no harm when the folder is already there. Without
  // it, saving the pictures would fail in a fresh build folder.
  QDir().mkpath(map);
  const int a = AddPersoon(QString(), QString(), QString(), 1, 0, QStringLiteral("Holding B.V."));
  AddRol(a, FSubject, 10, 0);
  Exec(QStringLiteral("update persoon set rechtspersoonnr = -1 where persoonid = %1").arg(a));
  AddTerras(FBedrijf, 1, QStringLiteral("voor"), {1, 2, 3});
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) values (1, %1, 1, 'Zaal', 4000, 260)").arg(FBedrijf));
  Exec(QStringLiteral("update bedrijf set naam = 'Cafe ''t Hoekje', ondernemingsvormnr = 3, straatnaam = 'Plein', "
                      "straatnummer = 3 where bedrijfid = %1")
           .arg(FBedrijf));
  ZavDatabase->CommitRetaining();
  EditWith([&] {
    // A fixed size keeps the pictures comparable between runs.
    FDialog->resize(800, 560);
    const struct {
      int pagina;
      const char* naam;
    } paginas[] = {{pgKvK, "bedrijf-kvk"},          {pgAdres, "bedrijf-adres"},
                   {pgWerknemers, "bedrijf-rechtspersonen"}, {pgLokaliteit, "bedrijf-lokaliteit"},
                   {pgTerras, "bedrijf-terras"},     {pgSchenktijden, "bedrijf-schenktijden"},
                   {pgExtraInfo, "bedrijf-extra-info"}};
    for (const auto& p : paginas) {
      F()->SetActivePage(p.pagina);
      F()->PageControlChange();
      // save returns false when the picture can't be written or there is nothing to write, so the
      // check covers the drawing and the file.
      EXPECT_TRUE(FDialog->grab().save(map + QStringLiteral("/") + QString::fromLatin1(p.naam) + QStringLiteral(".png")));
    }
  });
}

// The persons' details beside the list, in the dialog at the size it opens
// with: every value shows whole.
TEST_F(EditBedrijfDialogTest, ThePersonsDetailsShowEveryValueWhole) {
  // The dialog picks up the maker while it is being built, so the one from SetUp is too early and
  // a new one is made. The maker is cleared right after, because it is shared by the whole program
  // and would affect other tests.
  PersonenFrameMaker() = NewPersonenFrame;
  FDialog = std::make_unique<TfrmEditBedrijf>();
  PersonenFrameMaker() = nullptr;
  const int p = AddPersoon(QStringLiteral("Bakker-Vermeulen"), QStringLiteral("Johanna"), QStringLiteral("van der"));
  Exec(QStringLiteral("update persoon set straat = 'Dorpsstraat 123 bis', postcode = '1234ab', plaats = "
                      "'''s-Hertogenbosch', land = 'Nederland', geboortedatum = '1970-05-15', geslacht = 'V', "
                      "geboorteplaats = 'Oud-Beijerland', geboorteland = 'Nederland', emailadres = "
                      "'j.bakker@example.org', telefoonnummer = '073-1234567', voorletters = 'J.M.' where persoonid = %1")
           .arg(p));
  AddRol(p, FSubject, 4);
  ZavDatabase->CommitRetaining();
  EditWith([&] {
    F()->SetActivePage(pgWerknemers);
    F()->PageControlChange();
    auto* info = FDialog->findChild<TsfmPersoonInfo*>();
    ASSERT_NE(info, nullptr);
    // Layouts are worked out through posted events, and handling one can post another for a nested
    // widget. Several rounds let the widths settle before they are measured.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(info->lblStraat->text(), QStringLiteral("Dorpsstraat 123 bis"));
    for (QLabel* l : {info->lblTussenvoegsel, info->lblAchternaam, info->lblVoorletters, info->lblVoornaam,
                      info->lblStraat, info->lblPostcode, info->lblPlaats, info->lblLand, info->lblEmail,
                      info->lblTelefoon, info->lblGeboortedatum, info->lblGeslacht, info->lblGeboorteplaats,
                      info->lblGeboorteland}) {
      SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
      // An empty text has width 0 and would pass the next check whatever the label's size.
      EXPECT_FALSE(l->text().isEmpty());
      // A label cuts off text that is too wide without any sign, so the room inside it is compared
      // with the width of the text in its own font.
      EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()));
    }
    FDialog->cmdCancelClick();
  });
}

// A click puts the date edit in the part under the pointer, and the digits
// typed then fill that part and the parts after it.
TEST_F(EditBedrijfDialogTest, TheKvKDateTakesDigitsTypedAfterASingleClick) {
  EditWith([&] {
    F()->SetActivePage(pgKvK);
    F()->PageControlChange();
    QDateEdit* datum = F()->dtpKvKInschrijfdatum;
    auto* regel = datum->findChild<QLineEdit*>();
    ASSERT_NE(regel, nullptr);
    // The middle of the first digit of the part that starts at the position.
    const auto deel = [regel](int positie) {
      const int oud = regel->cursorPosition();
      regel->setCursorPosition(positie);
      const QPoint punt = regel->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() +
                          QPoint(regel->fontMetrics().horizontalAdvance(u'0') / 2, 0);
      regel->setCursorPosition(oud);
      return punt;
    };
    const struct {
      int Positie;
      const char* Getypt;
      QDate Verwacht;
    } gevallen[] = {
        {0, "01032020", QDate(2020, 3, 1)},
        {3, "03", QDate(2026, 3, 13)},
        {6, "2020", QDate(2020, 12, 13)},
    };
    for (const auto& g : gevallen) {
      SCOPED_TRACE(g.Getypt);
      datum->setDate(QDate(2026, 12, 13));
      datum->setFocus();
      // Puts the cursor behind the last digit, in the year. For the day and the month the digits
      // can then only land in the right part if the click moved it.
      regel->setCursorPosition(regel->text().size());
      // The click goes to the inner line edit, whose coordinates deel returns, while the keys go
      // to the date edit, which divides them over its parts.
      QTest::mouseClick(regel, Qt::LeftButton, {}, deel(g.Positie));
      QTest::keyClicks(datum, QString::fromLatin1(g.Getypt));
      EXPECT_EQ(datum->date(), g.Verwacht);
    }
    FDialog->cmdCancelClick();
  });
}

TEST_F(EditBedrijfDialogTest, TheProgramOpensTheDialogForAddingAndEditing) {
  RegisterEditBedrijf();
  ASSERT_NE(frmEditBedrijf, nullptr);
  QStringList titels;
  // Does the work of Later for the program's own dialog, which is a different object from FDialog.
  // It has to be called before each opening, because that call blocks until the dialog is
  // cancelled.
  auto annuleer = [&] {
    QTimer::singleShot(0, frmEditBedrijf, [&] {
      titels << frmEditBedrijf->windowTitle();
      frmEditBedrijf->cmdCancelClick();
    });
  };
  annuleer();
  TShellScreenParams nieuw;
  nieuw.GebruikerID = 1;
  EXPECT_EQ(ShellScreen(TShellScreen::AppendBedrijf, nieuw), int(mrCancel));
  annuleer();
  int retry = -1;
  TEditBedrijfParams params;
  params.SubjectID = FSubject;
  params.BedrijfID = FBedrijf;
  EXPECT_EQ(ShellEditBedrijf(params, retry), int(mrCancel));
  // One title per opening, in order, shows that both calls reached this dialog and that each
  // opened it in the right mode.
  EXPECT_EQ(titels, (QStringList{QStringLiteral("Nieuw bedrijf/instelling toevoegen"),
                                 QStringLiteral("Aanpassen gegevens van 'Cafe'")}));
  EXPECT_FALSE(FNotes->Texts().contains(kNogNietBeschikbaar));
  // Removes the program-wide dialog and clears its pointer, so it does not outlive the database of
  // this test.
  UnregisterEditBedrijf();
  EXPECT_EQ(frmEditBedrijf, nullptr);
}

// An owner deleted in the register opened from the dialog goes with the
// dialog's unit; the dialog's OK then links the company to no owner that is
// no longer there.
TEST_F(EditBedrijfDialogTest, AnOwnerDeletedInTheRegisterGetsNoLinkAtTheOk) {
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (1, 'Vastgoed')"));
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (2, 'Woonstede')"));
  Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, 1)").arg(FBedrijf));
  ZavDatabase->CommitRetaining();
  TfrmFilterPandeigenaars filter;
  // The register finds its filter window through this program-wide pointer. It points to a local
  // object here, so it has to be cleared before the test ends.
  frmFilterPandeigenaars = &filter;
  TfrmPandeigenaars registerScherm;
  const int result = EditWith([&] {
    F()->SetActivePage(pgPandeigenaar);
    F()->PageControlChange();
    // Makes sure the dialog has loaded the owner before it is deleted elsewhere. It then holds an
    // owner that no longer exists, which is the case its OK has to handle.
    ASSERT_EQ(F()->sfmPandeigenaar1->lbxPandeigenaars->count(), 1);
    registerScherm.FormShow();
    const auto gevonden = registerScherm.lbxOverzicht->findItems(QStringLiteral("Vastgoed"), Qt::MatchExactly);
    ASSERT_EQ(gevonden.size(), 1);
    registerScherm.lbxOverzicht->setCurrentItem(gevonden.first());
    registerScherm.cmdVerwijderenClick();
    registerScherm.cmdOKClick();
    // Inside the dialog's unit: not stored before its OK.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from pandeigenaar where pandeigenaarid = 1")), 1);
    FDialog->cmdOKClick();
  });
  // Reached even when an assertion inside the lambda fails, since that leaves the lambda and not
  // the test.
  frmFilterPandeigenaars = nullptr;
  EXPECT_EQ(result, int(mrOk));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from pandeigenaar where pandeigenaarid = 1")), 0);
  // Counts links that point to an owner that is gone. Rows without an owner number are left out by
  // hand: a null matches no owner, so "not exists" would be true for them too.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijfznpandeigenaar b where b.pandeigenaarnr is not null and "
                                        "not exists (select 1 from pandeigenaar p where p.pandeigenaarid = b.pandeigenaarnr)")),
            0);
}
