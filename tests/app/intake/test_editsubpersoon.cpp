// Adding and changing a person subject in its dialog: the rows a new person
// gets while the dialog is open, saving every column or nothing, the close
// box, the page rights and the look-up in the person register.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "AppDbTest.h"
#include "AppModules.h"
#include "DbWorkMonitor.h"
#include "dmInstance.h"
#include "dmPersoonLib.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "fmDigDossierP.h"
#include "fmEditListExtraInfo.h"
#include "fmPersoon.h"
#include "fmVergunningenLijst.h"
#include "uCouplingServices.h"
#include "uEditSubPersoon.h"
#include "uFbBaseDatabase.h"
#include "uKind.h"
#include "uNieuwPersoon.h"
#include "uShellServices.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

// SetUp stores this id as a user and sets it on both data modules. SetRecht writes its rows for
// the same id, so a right changed in a test is one the open dialog is judged by.
constexpr int kUser = 7;

// One dialog serves a whole test. Append and Edit block until it closes, so a test first queues
// its steps with WhenShown and then makes the blocking call. After closing, SubjectID and
// SubPersoonID still name the last person, and many tests read them there.
class EditSubPersoonTest : public AppDbTest {
 protected:
  // The user and its rights are stored before the dialog is built. The global pointer is set
  // before RegisterEditSubPersoon, so the registered entry points find a live dialog.
  void SetUp() override {
    AppDbTest::SetUp();
    FPersoonLib = std::make_unique<TAppModules>(TAppModules::amPersoonLib);
    FRegister = std::make_unique<TCouplingRecorder>();
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, 'Jan', 'jan', 0)")
             .arg(kUser));
    FData->SetGebruikernummer(kUser);
    FParent->SetGebruikernummer(kUser);
    // Gives codes pa0 to pa4 status 1. The number is also the index of the page's tab: the rights
    // tests change pa4 and then look at tab 4.
    for (int tag = 0; tag < 5; ++tag) SetRecht(tag, 1);
    // Start edges of the events and tap-exemption processes only.
    int edge = 900;
    // Inserts edge 901 for type 22 with code start22 and edge 902 for type 9 with code start9. The
    // second arg call fills both places marked %2. A null startstepnr is what makes it a start
    // edge.
    for (int type : {22, 9})
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, null, 'start%2')")
               .arg(++edge)
               .arg(type));
    FDialog = std::make_unique<TfrmEditSubPersoon>();
    frmEditSubPersoon = FDialog.get();
    RegisterEditSubPersoon();
  }
  // Undoes SetUp in reverse. The registration and the global pointer go before the dialog is
  // destroyed, so neither can lead to a deleted object, and the base class comes last because the
  // rest was built on it.
  void TearDown() override {
    UnregisterEditSubPersoon();
    frmEditSubPersoon = nullptr;
    FDialog.reset();
    FRegister.reset();
    FPersoonLib.reset();
    AppDbTest::TearDown();
  }

  // Deleting first keeps at most one row per code, however often a test changes a right. Status -2
  // stops after the delete: SetRecht(4, -2) leaves no row for pa4, while SetRecht(2, 0) leaves one
  // row for pa2 with status 0.
  static void SetRecht(int tag, int status) {
    Exec(QStringLiteral("delete from gebruikerrechten where gebruikernr = %1 and onderdeelnr = 'pa%2'").arg(kUser).arg(tag));
    if (status > -2)
      Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, 'pa%2', %3)")
               .arg(kUser)
               .arg(tag)
               .arg(status));
  }

  // Runs Action as soon as the dialog's event loop runs; a dialog left open
  // fails the test and is closed.
  void WhenShown(std::function<void()> Action) {
    // A zero timer fires in the next event loop that runs, which is the one inside Append or Edit.
    // Action is moved into the closure because WhenShown returns before it runs. Callers may
    // capture locals by reference, as their function is still blocked in the modal call at that
    // moment.
    QTimer::singleShot(0, [this, Action = std::move(Action)] {
      Action();
      // Without this close the modal call would not return and the whole run would hang on one
      // forgotten button press.
      if (FDialog->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        FDialog->done(QDialog::Rejected);
      }
    });
  }
  // Gives null when no kind has exactly this text. The callers use the result unchecked, so a kind
  // they name needs its start edge from SetUp.
  static QListWidgetItem* Soort(TfrmEditSubPersoon& d, const QString& tekst) {
    const auto items = d.lbProcessen->findItems(tekst, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
  }
  // A new person subject, filled and saved.
  int Nieuw(const std::function<void(TfrmEditSubPersoon&)>& fill) {
    // A kind is ticked before fill runs because the save button stays disabled until one is. The
    // reference captures hold, since Append returns only after this closure has ended.
    WhenShown([&] {
      Soort(*FDialog, QStringLiteral("Evenementen"))->setCheckState(Qt::Checked);
      fill(*FDialog);
      FDialog->cmdOpslaan->click();
    });
    EXPECT_EQ(FDialog->Append(), int(QDialog::Accepted));
    // Read after the dialog has closed. It is the id of the row just saved, which callers hand to
    // Bewerk and Kolom.
    return FDialog->SubPersoonID;
  }
  // Takes only the subpersoon id and looks up the subject it belongs to, as Edit needs both set
  // beforehand. With opslaan false the cancel button is pressed at the end instead of save.
  int Bewerk(int subPersoon, const std::function<void(TfrmEditSubPersoon&)>& fill, bool opslaan = true) {
    FDialog->SubPersoonID = subPersoon;
    FDialog->SubjectID = Int(QStringLiteral("select subjectnr from subpersoon where subpersoonid = %1").arg(subPersoon));
    WhenShown([&] {
      fill(*FDialog);
      // A fill that has already saved with a press of its own leaves the dialog closed, and then
      // no second press follows.
      if (FDialog->isVisible()) (opslaan ? FDialog->cmdOpslaan : FDialog->cmdAnnuleren)->click();
    });
    return FDialog->Edit();
  }
  // The expression goes into the statement as it stands, so a caller can ask for a cast, a length
  // or several columns joined with ||. In SQL such a join is null as soon as one part is null.
  static QString Kolom(int subPersoon, const QString& expr) {
    return Text(QStringLiteral("select %1 from subpersoon where subpersoonid = %2").arg(expr).arg(subPersoon));
  }

  std::unique_ptr<TAppModules> FPersoonLib;
  std::unique_ptr<TCouplingRecorder> FRegister;
  std::unique_ptr<TfrmEditSubPersoon> FDialog;
};

TEST_F(EditSubPersoonTest, ANewPersonsRowsExistWhileOpenAndGoOnCancel) {
  // A second connection sees only what the first has committed. Counting 1 through it shows that
  // the rows are really stored while the dialog is still open, and not just pending in the
  // dialog's transaction.
  auto kijker = FDb->Connect(QStringLiteral("kijker"));
  int subject = -1;
  WhenShown([&] {
    subject = FDialog->SubjectID;
    EXPECT_EQ(kijker->GetInteger(QStringLiteral("select count(*) from subject where subjectid = %1 and subjecttypenr = 5 "
                                                "and subjectsoort = 'Persoon' and eigenaar = 'Jan'")
                                     .arg(subject),
                                 -1),
              1);
    EXPECT_EQ(kijker->GetInteger(QStringLiteral("select count(*) from subpersoon where subjectnr = %1").arg(subject), -1), 1);
    // Only the process kinds with a start edge, in their order; saving needs one.
    EXPECT_EQ(FDialog->lbProcessen->count(), 2);
    // Type 22 from SetUp shows as "Evenementen" and type 9 as "Tapontheffing".
    EXPECT_EQ(FDialog->lbProcessen->item(0)->text(), QStringLiteral("Evenementen"));
    EXPECT_EQ(FDialog->lbProcessen->item(1)->text(), QStringLiteral("Tapontheffing"));
    EXPECT_FALSE(FDialog->cmdOpslaan->isEnabled());
    FDialog->lbProcessen->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(FDialog->cmdOpslaan->isEnabled());
    FDialog->cmdAnnuleren->click();
  });
  EXPECT_EQ(FDialog->Append(), int(QDialog::Rejected));
  kijker->CommitRetaining();
  // The rows were committed earlier, so the cancel must have deleted them and committed that too
  // for this connection to count 0.
  EXPECT_EQ(kijker->GetInteger(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject), -1), 0);
  EXPECT_EQ(kijker->GetInteger(QStringLiteral("select count(*) from subpersoon where subjectnr = %1").arg(subject), -1), 0);
  kijker->DisConnect();
}

TEST_F(EditSubPersoonTest, TheCloseBoxAsksAndNoKeepsTheDialog) {
  int subject = -1;
  WhenShown([&] {
    subject = FDialog->SubjectID;
    // The answer has to be ready before close(), because the question is asked and answered inside
    // that call.
    FNotes->Answer(mrNo);
    FDialog->close();
    EXPECT_TRUE(FDialog->isVisible());
    EXPECT_EQ(FNotes->Messages.last().Text,
              QStringLiteral("U hebt een nieuw persoon ingevoerd.\r\nWilt u toch dit scherm sluiten zonder opslaan?"));
    // Answering no must leave the stored rows alone as well as the window, or a later save would
    // have nothing to write to.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject)), 1);
    FNotes->Answer(mrYes);
    FDialog->close();
  });
  EXPECT_EQ(FDialog->Append(), int(QDialog::Rejected));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject)), 0);
}

TEST_F(EditSubPersoonTest, SavingWritesEveryColumnCutToItsSize) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) {
    d.txtVoornaam->setText(QStringLiteral("Jan"));
    d.txtTussenvoegsel->setText(QStringLiteral("van"));
    // The apostrophe would end an SQL string if it were not escaped. The entity shows a difference
    // between the tables: subpersoon gets a plain "&", while the subject's name keeps "&amp;".
    d.txtAchternaam->setText(QStringLiteral("D'Hondt &amp; Zn"));
    // Eleven letters for a column that keeps ten, so the K is dropped and "ABCDEFGHIJ" is
    // expected.
    d.txtVoorletters->setText(QStringLiteral("ABCDEFGHIJK"));
    // One character over the limit: 41 go in and a stored length of 40 comes out.
    d.txtEmail->setText(QString(41, QLatin1Char('e')));
    d.txtStraat->setText(QStringLiteral("Kerkstraat"));
    // The number and the addition end up in the street column too: "Kerkstraat", 12 and "a" are
    // stored together as "Kerkstraat 12 a".
    d.speHuisnummer->setValue(12);
    d.txtToevoeging->setText(QStringLiteral("a"));
    d.txtPostcodeCijfers->setText(QStringLiteral("1234"));
    d.txtPostcodeLetters->setText(QStringLiteral("AB"));
    d.cbxGeslacht->setCurrentIndex(2);
    d.txtPostbus->setText(QStringLiteral("12"));
  });
  // Each row pairs an SQL expression with the text it must give. Nullable columns are wrapped in
  // coalesce to the word 'null', so a real null is told apart from an empty text. Neither date was
  // entered, yet the birth date is null while the departure date holds 30-12-1899.
  const struct {
    const char* expr;
    QString waarde;
  } cases[] = {
      {"achternaam", QStringLiteral("D'Hondt & Zn")},
      {"voorletters", QStringLiteral("ABCDEFGHIJ")},
      {"char_length(emailadres)", QStringLiteral("40")},
      {"straat", QStringLiteral("Kerkstraat 12 a")},
      {"straatnummer || '|' || post_straatnummer is null", QString()},
      {"coalesce(cast(post_straatnummer as varchar(9)), 'null')", QStringLiteral("null")},
      {"postcode", QStringLiteral("1234AB")},
      {"geslacht", QStringLiteral("V")},
      {"coalesce(cast(geboortedatum as varchar(30)), 'null')", QStringLiteral("null")},
      {"cast(datumvertrekuitnederland as date)", QStringLiteral("30-12-1899")},
      {"verblijfstitel || '|' || aanduidingnaamgebruik || '|' || pref_adres", QStringLiteral("-1|E|0")},
      {"coalesce(cast(subpersoonsoortnr as varchar(9)), 'null')", QStringLiteral("null")},
      {"postbusnummer", QStringLiteral("12")},
  };
  // A row whose expected text is a null QString is passed over. The failure message carries the
  // expression, because the line number is the same for every row.
  for (const auto& c : cases)
    if (!c.waarde.isNull()) EXPECT_EQ(Kolom(id, QLatin1String(c.expr)), c.waarde) << c.expr;
  const int subject = FDialog->SubjectID;
  // The subject's name is built from first name, prefix and surname, "Jan" + "van" + "D'Hondt
  // &amp; Zn". The contact person is the same without the first name.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || contactpersoon from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Jan van D'Hondt &amp; Zn|van D'Hondt &amp; Zn"));
  // The ticked kind got its process, with the save in its history.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 22").arg(subject)), 1);
  // Counted without the type, so together with the line above it proves that the unticked kind got
  // no process.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie where beschrijving = 'Persoon is opgeslagen! (Jan)'")), 1);
  // Committed.
  auto kijker = FDb->Connect(QStringLiteral("kijker"));
  EXPECT_EQ(kijker->GetInteger(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject), -1), 1);
  kijker->DisConnect();

  // Editing: the ticked kind shows ticked; unticking removes the process;
  // the memo keeps its apostrophe over two saves; the birth date is kept.
  for (int keer = 0; keer < 2; ++keer)
    EXPECT_EQ(Bewerk(id,
                     [&](TfrmEditSubPersoon& d) {
                       // The tick is not set by this test's closure. It has to come from the
                       // process stored by the save before.
                       EXPECT_EQ(Soort(d, QStringLiteral("Evenementen"))->checkState(), Qt::Checked);
                       EXPECT_EQ(d.txtAchternaam->text(), QStringLiteral("D'Hondt & Zn"));
                       // The first pass enters the memo and the birth date, the second only reads
                       // them. What it sees has therefore been saved and loaded once, and its own
                       // save writes the same values again.
                       if (keer == 0) {
                         d.memBijzonderheden->setPlainText(QStringLiteral("D'Hondt"));
                         d.chkGeboortedatum->setChecked(true);
                         d.dtpGeboortedatum->setDate(QDate(1970, 5, 1));
                       } else {
                         EXPECT_EQ(d.memBijzonderheden->toPlainText(), QStringLiteral("D'Hondt"));
                         EXPECT_TRUE(d.chkGeboortedatum->isChecked());
                       }
                       // Set in both passes. In the second it is already ticked, and the count of
                       // 1 after the loop shows that saving a ticked kind again adds no second
                       // process.
                       Soort(d, QStringLiteral("Tapontheffing"))->setCheckState(Qt::Checked);
                       // Unticked only once the other kind is on, since saving needs at least one
                       // ticked.
                       if (keer == 1) Soort(d, QStringLiteral("Evenementen"))->setCheckState(Qt::Unchecked);
                     }),
              int(QDialog::Accepted));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 22").arg(subject)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 9").arg(subject)), 1);
  EXPECT_EQ(Kolom(id, QStringLiteral("cast(geboortedatum as date)")), QStringLiteral("01-05-1970"));
  // Opened a third time and cancelled. By now the memo has been through two saves, so an escape
  // that doubled the apostrophe each time would show here.
  EXPECT_EQ(Bewerk(id, [&](TfrmEditSubPersoon& d) {
              EXPECT_EQ(d.memBijzonderheden->toPlainText(), QStringLiteral("D'Hondt"));
            }, false),
            int(QDialog::Rejected));
  // Cancelling an edit leaves the subject.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subpersoon where subpersoonid = %1").arg(id)), 1);
}

TEST_F(EditSubPersoonTest, AFailedSaveKeepsNothingAndTheDialogOpen) {
  // The second connection changes the same row and does not commit, so the dialog's update
  // collides with it. The test then checks that the half-done save left no trace and that the same
  // open dialog can save once the row is free.
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  // Left uncommitted on purpose. The pending change is what makes the save's UPDATE of this row
  // fail.
  other->ExecuteSQLStatement(QStringLiteral("update subpersoon set voornaam = 'X' where subpersoonid = %1").arg(id));
  // Drops the messages of the first save, so that first() below is the one from the failed save.
  FNotes->Clear();
  EXPECT_EQ(Bewerk(id,
                   [&](TfrmEditSubPersoon& d) {
                     d.txtAchternaam->setText(QStringLiteral("Berg"));
                     d.cmdOpslaan->click();
                     EXPECT_TRUE(d.isVisible());
                     // Guards first() on an empty list. A fatal assertion in a closure leaves only
                     // the closure, so Bewerk then still presses save and the dialog is closed.
                     ASSERT_FALSE(FNotes->Messages.isEmpty());
                     EXPECT_TRUE(FNotes->Messages.first().Text.startsWith(QStringLiteral("SQL FAILED:\r\nUPDATE SUBPERSOON SET")));
                     // The subject's name is checked because it is another table than the one that
                     // failed: nothing of the save may remain there either.
                     EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(d.SubjectID)),
                               QStringLiteral("Dijk"));
                     // Ends the other change and frees the row. The second press then works with
                     // the text still in the box, and since it closes the dialog, Bewerk presses
                     // nothing more.
                     other->RollbackRetaining();
                     d.cmdOpslaan->click();
                   }),
            int(QDialog::Accepted));
  other->DisConnect();
  EXPECT_EQ(Kolom(id, QStringLiteral("achternaam")), QStringLiteral("Berg"));
}

TEST_F(EditSubPersoonTest, ASaveIsCommittedOnItsOwnWhenTheLocksAreKeptElsewhere) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  // The locks on a connection of their own, so that releasing them commits
  // nothing of the save.
  auto slot = FDb->Connect(QStringLiteral("slot"));
  // From here the lock rows are written through this connection, which makes the save's own commit
  // the only thing that can show the new name to others.
  FData->SetLockDatabase(slot.get());
  QString andere;
  ASSERT_TRUE(FData->LockSubject(FDialog->SubjectID, andere));
  ZavDatabase->CommitRetaining();
  auto kijker = FDb->Connect(QStringLiteral("kijker"));
  EXPECT_EQ(Bewerk(id,
                   [&](TfrmEditSubPersoon& d) {
                     d.txtAchternaam->setText(QStringLiteral("Berg"));
                     d.cmdOpslaan->click();
                     // The dialog is hidden, but Edit has not returned yet, as this closure runs
                     // inside its event loop. That is the moment to tell the save's commit from
                     // the one made on closing.
                     EXPECT_FALSE(d.isVisible());
                     // Before the dialog's own closing commit.
                     EXPECT_EQ(kijker->GetText(QStringLiteral("select achternaam from subpersoon where subpersoonid = %1")
                                                   .arg(id)),
                               QStringLiteral("Berg"));
                     // Two rows: one from the save in Nieuw and one from this press. Both carry
                     // the same text because the user's name is in it, not the person's.
                     EXPECT_EQ(kijker->GetInteger(QStringLiteral("select count(*) from vlaghistorie where beschrijving = "
                                                                 "'Persoon is opgeslagen! (Jan)'"),
                                                  -1),
                               2);
                   }),
            int(QDialog::Accepted));
  kijker->DisConnect();
  // The data module holds a plain pointer to this connection, so it is taken away before the
  // connection is closed and destroyed.
  FData->SetLockDatabase(nullptr);
  slot->DisConnect();
}

// A save adds the places of the subject's persons to the place boxes'
// list, read from its own persons: every person's place is read once a run.
TEST_F(EditSubPersoonTest, ASaveAddsItsPersonsPlacesWithoutReadingEveryPersonAgain) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  // Large enough to make a full read stand out. Reading every person again costs at least 2000
  // reads, and the limit checked below is 1000.
  constexpr int kBulk = 2000;
  Exec(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                      "insert into persoon (persoonid, achternaam, plaats) values (800000 + :i, 'Bulk', 'Elders'); "
                      "i = i + 1; end end")
           .arg(kBulk));
  TStringObjectList plaatsen;
  // The first call loads the list. The person in 'Hier' is inserted after it, so that place can
  // only get into the list through the save.
  modData->GetPlaatsNamen(plaatsen);
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, plaats) values (799999, 'Berg', 'Hier')"));
  // The role is what ties person 799999 to the subject. Without it the save would have no reason
  // to look at this person's place.
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (799999, %1, 22, 2)")
           .arg(FDialog->SubjectID));
  ZavDatabase->CommitRetaining();
  // Nothing is changed in the dialog; pressing save is enough to have the places added.
  EXPECT_EQ(Bewerk(id, [](TfrmEditSubPersoon&) {}), int(QDialog::Accepted));
  testsupport::TDbWorkMonitor monitor(*FDb);
  // Taken after the save, so the save's own reads do not count. Only the difference over the next
  // call is judged.
  const qint64 voor = monitor.Work().Reads;
  modData->GetPlaatsNamen(plaatsen);
  EXPECT_LT(monitor.Work().Reads - voor, kBulk / 2);
  EXPECT_TRUE(plaatsen.Texts().contains(QStringLiteral("Hier")));
}

TEST_F(EditSubPersoonTest, PageRightsHideOrLockPages) {
  // Status 0 keeps page 2 visible with its memo locked. Without a row for pa4 the tab is hidden
  // altogether.
  SetRecht(2, 0);
  SetRecht(4, -2);
  WhenShown([&] {
    EXPECT_TRUE(FDialog->pcPersoon->isTabVisible(0));
    EXPECT_FALSE(FDialog->memBijzonderheden->isEnabled());
    // The surname is on another page than the memo, so locking one page must not lock the rest.
    EXPECT_TRUE(FDialog->txtAchternaam->isEnabled());
    EXPECT_FALSE(FDialog->pcPersoon->isTabVisible(4));
    FDialog->cmdAnnuleren->click();
  });
  FDialog->Append();
  // Without "Algemeen" the first visible page is shown.
  SetRecht(0, -2);
  WhenShown([&] {
    // Both earlier changes still hold here. With page 0 hidden as well, the permits page comes
    // first, which is why back is disabled and next is not.
    EXPECT_EQ(FDialog->pcPersoon->currentWidget(), FDialog->tabVergunning);
    EXPECT_FALSE(FDialog->cmdTerug->isEnabled());
    EXPECT_TRUE(FDialog->cmdVerder->isEnabled());
    FDialog->cmdAnnuleren->click();
  });
  FDialog->Append();
}

// A new person is written before the dialog shows, so the add reads first,
// as stored now, whether one page gives full right: refused, no row is
// written and the dialog does not show; given back, the next add shows it.
TEST_F(EditSubPersoonTest, AnAddWithoutFullRightOnAnyPageWritesNothing) {
  const QString onderdeel =
      QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).");
  const QString inkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
  struct TGeval {
    const char* Wat;
    int Status;  // of every page; -2 no row
    int Type;
    QString Weigering;
  };
  // The first two cases fail on the pages and give the same text. In the third every page gives
  // full right, but the user's type is 2, and the refusal names view-only use instead.
  const TGeval gevallen[] = {
      {"every page view-only", 0, 0, onderdeel},
      {"no page's code", -2, 0, onderdeel},
      {"a view-only user with every page", 1, 2, inkijk},
  };
  const QString subjecten = QStringLiteral("select count(*) from subject");
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Wat);
    for (int tag = 0; tag < FDialog->pcPersoon->count(); ++tag) SetRecht(tag, g.Status);
    // Written straight to the table after the user was set on the data modules, so a type
    // remembered from SetUp would miss it.
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = %2").arg(g.Type).arg(kUser));
    // The whole table is counted, because a refused add gives no id to look for.
    const int voor = Int(subjecten);
    // A dialog that shows all the same is closed at once, and told.
    bool getoond = false;
    // WhenShown will not do here. Its shot would stay pending when Append throws before any event
    // loop runs, and go off in a later case. This timer is destroyed at the end of the pass,
    // taking an unfired shot with it.
    QTimer wacht;
    wacht.setSingleShot(true);
    QObject::connect(&wacht, &QTimer::timeout, [&] {
      getoond = FDialog->isVisible();
      if (getoond) FDialog->cmdAnnuleren->click();
    });
    wacht.start(0);
    // The refusal arrives as an exception out of Append. If nothing is thrown the text stays empty
    // and the comparison below fails.
    QString weigering;
    try {
      FDialog->Append();
    } catch (const std::exception& e) {
      weigering = ExceptionMessage(e);
    }
    EXPECT_EQ(weigering, g.Weigering);
    EXPECT_FALSE(getoond);
    EXPECT_EQ(Int(subjecten), voor);
  }
  // The last case left the user at type 2, which would refuse the add however many rights the
  // pages give.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = %1").arg(kUser));
  SetRecht(FDialog->pcPersoon->indexOf(FDialog->tabVergunning), 1);
  bool getoond = false;
  WhenShown([&] {
    getoond = true;
    FDialog->cmdAnnuleren->click();
  });
  EXPECT_EQ(FDialog->Append(), int(QDialog::Rejected));
  EXPECT_TRUE(getoond);
}

// The extra-information page is read-only where its code is 0, editable
// where it gives full rights.
TEST_F(EditSubPersoonTest, TheExtraInformationPageFollowsItsCode) {
  // The same dialog object is opened twice, first with full right and then view-only, so a state
  // set at the first opening must not linger into the second.
  for (const int status : {1, 0}) {
    SCOPED_TRACE(status);
    SetRecht(4, status);
    WhenShown([&] {
      EXPECT_EQ(FDialog->sfmEditListExtraInfo->Inkijk(), status == 0);
      FDialog->cmdAnnuleren->click();
    });
    FDialog->Append();
  }
}

// The save reads the pages' codes when pressed: a page shown editable whose
// code was withdrawn since is refused with nothing written and the dialog
// open; given back, the next press saves.
TEST_F(EditSubPersoonTest, TheSaveReadsThePagesCodesWhenPressed) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  ZavDatabase->CommitRetaining();
  // Withdraws the codes pa0 to pa4 one at a time. The save is refused for each of them, although
  // only the surname was changed.
  for (int pagina = 0; pagina < 5; ++pagina) {
    SCOPED_TRACE(pagina);
    FNotes->Clear();
    // A new name per pass, Berg0 to Berg4. With one fixed name, the value saved by the pass before
    // would make the check for "nothing written" meaningless.
    const QString naam = QStringLiteral("Berg%1").arg(pagina);
    EXPECT_EQ(Bewerk(id,
                     [&](TfrmEditSubPersoon& d) {
                       d.txtAchternaam->setText(naam);
                       SetRecht(pagina, 0);
                       d.cmdOpslaan->click();
                       EXPECT_TRUE(d.isVisible());
                       EXPECT_EQ(FNotes->Texts().value(0),
                                 QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor "
                                                "dit onderdeel)."));
                       EXPECT_NE(Kolom(id, QStringLiteral("achternaam")), naam);
                       // Given back before the closure ends. The dialog is still visible, so
                       // Bewerk makes the second press itself, and that one must save.
                       SetRecht(pagina, 1);
                     }),
              int(QDialog::Accepted));
    EXPECT_EQ(Kolom(id, QStringLiteral("achternaam")), naam);
  }
}

// A new person's permits page reads its code at the press, as an edited
// person's does: withdrawn while the dialog is open, "Vergunning
// toevoegen" is refused and adds nothing; given back, it opens the permit.
TEST_F(EditSubPersoonTest, ANewPersonsPermitAddReadsThePagesCodeWhenPressed) {
  // Presses the button; whether the permit's dialog opened (closed at once).
  const auto druk = [this] {
    // Set only by the timer closure, which runs inside click() if the permit's dialog starts an
    // event loop of its own. A refused press returns at once and leaves it false.
    bool geopend = false;
    // Its own timer: a press refused before any dialog leaves none pending.
    QTimer kijk;
    kijk.setSingleShot(true);
    QObject::connect(&kijk, &QTimer::timeout, [&] {
      // The person dialog is modal itself, so it is excluded; otherwise it would be taken for the
      // permit's dialog and closed. Closing the found window ends its loop and lets click()
      // return.
      if (QWidget* w = QApplication::activeModalWidget(); w && w != FDialog.get()) {
        geopend = true;
        w->close();
      }
    });
    kijk.start(0);
    FDialog->sfmVergunningenLijst->cmdToevoegenVergunning->click();
    return geopend;
  };
  WhenShown([&] {
    TfrmEditSubPersoon& d = *FDialog;
    // The tab's index doubles as the number in the page's code, so SetRecht can take it directly.
    const int pagina = d.pcPersoon->indexOf(d.tabVergunning);
    d.pcPersoon->setCurrentWidget(d.tabVergunning);
    const QString vergunningen =
        QStringLiteral("select count(*) from vergunning where subjectnr = %1").arg(d.SubjectID);
    SetRecht(pagina, 0);
    EXPECT_FALSE(druk());
    // Compared with the whole list, so a second message would fail the test as well.
    EXPECT_EQ(FNotes->Texts(),
              QStringList{QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit "
                                         "onderdeel).")});
    EXPECT_EQ(Int(vergunningen), 0);
    SetRecht(pagina, 1);
    // Without this the refusal above would still be in the list and the check for no messages
    // could not pass.
    FNotes->Clear();
    EXPECT_TRUE(druk());
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    d.cmdAnnuleren->click();
  });
  FDialog->Append();
}

TEST_F(EditSubPersoonTest, ThePermitsPageListsTheSubjectsPermits) {
  const int subPersoon = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Jansen")); });
  const int subject = Int(QStringLiteral("select subjectnr from subpersoon where subpersoonid = %1").arg(subPersoon));
  // Type 22 is the one that must come out as "Evenementen" in the first column.
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, zaaknr) values (1, %1, 22, 0)")
           .arg(subject));
  Bewerk(subPersoon, [&](TfrmEditSubPersoon& d) {
    d.pcPersoon->setCurrentWidget(d.tabVergunning);
    // Fatal, because the next line uses item 0 without a check.
    ASSERT_EQ(d.sfmVergunningenLijst->lstvVergunningen->topLevelItemCount(), 1);
    EXPECT_EQ(d.sfmVergunningenLijst->lstvVergunningen->topLevelItem(0)->text(0), QStringLiteral("Evenementen"));
    EXPECT_EQ(d.sfmVergunningenLijst->SubjectID(), subject);
  }, false);
}

TEST_F(EditSubPersoonTest, TheRegisterLookUpRefusesOrFillsAndLocks) {
  // The look-up works through the register coupling, which this setting turns on.
  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  // Each call opens a fresh new person, fills some boxes, presses the look-up and runs the check
  // while the dialog is still open. The telephone and postbus are filled because they must survive
  // the look-up; the surname "Oud" must not.
  auto lookUp = [&](const QString& bsn, const std::function<void()>& check) {
    WhenShown([&] {
      FDialog->txtTelefoon->setText(QStringLiteral("010-1234567"));
      FDialog->txtPostbus->setText(QStringLiteral("12"));
      FDialog->txtAchternaam->setText(QStringLiteral("Oud"));
      FDialog->txtBSN->setText(bsn);
      FNotes->Clear();
      FDialog->cmdControleer->click();
      check();
      // Checked after every outcome, refusals included: a button left disabled would make a second
      // try impossible.
      EXPECT_TRUE(FDialog->cmdControleer->isEnabled());
      // The last check saves and closes the dialog itself, so cancel is pressed only when it is
      // still open.
      if (FDialog->isVisible()) FDialog->cmdAnnuleren->click();
    });
    FDialog->Append();
  };
  // Empty, all zeros, and a number failing the BSN's eleven test. For 123456789 the weighted sum
  // is 9+16+21+24+25+24+21+16 less the last digit, 156 - 9 = 147, not a multiple of 11. For
  // 123456782, used below, it is 156 - 2 = 154 = 14 x 11. All zeros would pass the sum but is
  // refused too.
  for (const QString bsn : {QString(), QStringLiteral("000000000"), QStringLiteral("123456789")})
    lookUp(bsn, [&] {
      EXPECT_EQ(FNotes->Texts(), QStringList{"Er moet een geldig BSN nummer worden opgegeven"}) << bsn.toStdString();
    });
  // A refused number must not reach the register at all.
  EXPECT_TRUE(FRegister->Calls.isEmpty());

  // An answer without any data counts as not found. The boxes for register data are emptied all
  // the same, while the telephone and postbus typed by the user stay.
  FRegister->Persoon = QStringLiteral("<person/>");
  lookUp(QStringLiteral("123456782"), [&] {
    EXPECT_EQ(FNotes->Texts(), QStringList{"Persoon niet gevonden."});
    EXPECT_TRUE(FDialog->txtAchternaam->text().isEmpty());
    EXPECT_EQ(FDialog->txtTelefoon->text(), QStringLiteral("010-1234567"));
    EXPECT_EQ(FDialog->txtPostbus->text(), QStringLiteral("12"));
  });
  FRegister->Persoon =
      QStringLiteral("<person><sofinummer>123456782</sofinummer><datumOverlijden>2020-01-01</datumOverlijden></person>");
  // A date of death alone stops the look-up, even though the number in the answer matches.
  lookUp(QStringLiteral("123456782"), [&] { EXPECT_EQ(FNotes->Texts(), QStringList{"Persoon is overleden."}); });

  FRegister->Persoon = QStringLiteral(
      "<person><sofinummer>123456782</sofinummer><geslachtsnaam>Dijk</geslachtsnaam><tussenvoegsel>van</tussenvoegsel>"
      "<geslachtsnaamPartner>Berg</geslachtsnaamPartner><aanduidingNaamgebruik>P</aanduidingNaamgebruik>"
      "<voornamen>Jan</voornamen><straatnaam>Dorpsstraat</straatnaam><huisnummer>3</huisnummer>"
      "<datumvertrekuitnederland>2020-02-01</datumvertrekuitnederland><landEmigratie></landEmigratie>"
      "<indicatieCuratelestelling>1</indicatieCuratelestelling></person>");
  lookUp(QStringLiteral("123456782"), [&] {
    EXPECT_TRUE(FNotes->Texts().isEmpty());
    // The own surname is shown at first, although the answer also has a partner's name and name
    // use "P".
    EXPECT_EQ(FDialog->txtAchternaam->text(), QStringLiteral("Dijk"));
    EXPECT_EQ(FDialog->txtVoornaam->text(), QStringLiteral("Jan"));
    EXPECT_FALSE(FDialog->txtAchternaam->isEnabled());
    EXPECT_FALSE(FDialog->txtBSN->isEnabled());
    // Emigrated: the address stays editable.
    EXPECT_TRUE(FDialog->txtStraat->isEnabled());
    // The register gives 2020-02-01 and the hint shows it with the day first, 01-02-2020.
    EXPECT_EQ(FDialog->txtLand->toolTip(), QStringLiteral("Datum vertrek uit Nederland: 01-02-2020"));
    EXPECT_EQ(FDialog->lblWaarschuwing->text(), QStringLiteral("Indicatie curatelestelling"));
    // Name use "P": the partner's name shown, the own name stored.
    FDialog->chkToonAanschrijfnaam->setChecked(true);
    // The box goes on, off with this click and on again, so the names are swapped more than once.
    // It is on when save is pressed, and the stored surname must still be "Dijk" and not the
    // partner's "Berg".
    FDialog->chkToonAanschrijfnaam->click();
    FDialog->chkToonAanschrijfnaam->setChecked(true);
    Soort(*FDialog, QStringLiteral("Evenementen"))->setCheckState(Qt::Checked);
    FDialog->cmdOpslaan->click();
  });
  EXPECT_EQ(Kolom(FDialog->SubPersoonID, QStringLiteral("achternaam || '|' || tussenvoegsel || '|' || aanduidingnaamgebruik || "
                                                        "'|' || indicatiecuratelestelling")),
            QStringLiteral("Dijk|van|P|1"));
  // The recorder keeps each call as text, which shows that the typed number was passed on as the
  // first argument.
  EXPECT_TRUE(FRegister->Calls.contains(QStringLiteral("GetPersoon(123456782, 1)")));
}

TEST_F(EditSubPersoonTest, ABsnOfAnExistingPersonSubjectSwitchesToIt) {
  // Leaves a stored person with the BSN that the later look-ups will run into.
  const int bestaand = Nieuw([](TfrmEditSubPersoon& d) {
    d.txtAchternaam->setText(QStringLiteral("Dijk"));
    d.txtBSN->setText(QStringLiteral("123456782"));
  });
  const int bestaandSubject = FDialog->SubjectID;
  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  FRegister->Persoon = QStringLiteral("<person><sofinummer>123456782</sofinummer><geslachtsnaam>Dijk</geslachtsnaam></person>");

  // Held by another user: the error, the dialog closes, nothing of the
  // existing person is deleted.
  ZavDatabase->CommitRetaining();
  // A second data module with its own lock connection and its own user plays another workstation
  // that has the existing subject open.
  auto other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  auto dataB = TmodInstance::Create<TmodData>();
  dataB->SetLockDatabase(other.get());
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (2, 'Piet', 'piet', 0)"));
  dataB->SetGebruikernummer(2);
  QString andere;
  // If the lock were not taken the look-up would simply switch to the person, and the refusal
  // below would not be tested.
  ASSERT_TRUE(dataB->LockSubject(bestaandSubject, andere));
  int nieuw = -1;
  WhenShown([&] {
    // Kept because the dialog's SubjectID may change during the look-up, and the row made for the
    // new person has to be checked afterwards.
    nieuw = FDialog->SubjectID;
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FNotes->Clear();
    // No cancel follows. The look-up itself must close the dialog, or WhenShown reports it as left
    // open.
    FDialog->cmdControleer->click();
  });
  EXPECT_EQ(FDialog->Append(), int(QDialog::Rejected));
  // The lock is released and the module destroyed before its connection closes, as both still use
  // that connection.
  dataB->UnLockSubject(bestaandSubject, false);
  dataB.reset();
  other->DisConnect();
  // Fatal, because the two messages are read by index below.
  ASSERT_GE(FNotes->Messages.size(), 2);
  EXPECT_EQ(FNotes->Messages[0].Text,
            QStringLiteral("Er is al een subjectpersoon met BSN 123456782, deze zal nu geopend worden om aan te passen."));
  EXPECT_TRUE(FNotes->Messages[1].Text.startsWith(QStringLiteral("De persoon is momenteel geopend door een andere gebruiker (")));
  // The row written for the new person is gone, while the existing person, to which the look-up
  // had led, is still there.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1").arg(nieuw)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subpersoon where subpersoonid = %1").arg(bestaand)), 1);

  // Free: the dialog goes on with the existing person.
  WhenShown([&] {
    nieuw = FDialog->SubjectID;
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->cmdControleer->click();
    // The add has turned into an edit of the stored person. Cancelling must therefore leave that
    // person in place, as for any edit, and the row of the abandoned new person must be gone too.
    EXPECT_TRUE(FDialog->Editing());
    EXPECT_EQ(FDialog->SubPersoonID, bestaand);
    EXPECT_EQ(FDialog->txtAchternaam->text(), QStringLiteral("Dijk"));
    FDialog->cmdAnnuleren->click();
  });
  EXPECT_EQ(FDialog->Append(), int(QDialog::Rejected));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1").arg(nieuw)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subpersoon where subpersoonid = %1").arg(bestaand)), 1);

  // Two person subjects with the BSN.
  Nieuw([](TfrmEditSubPersoon& d) { d.txtBSN->setText(QStringLiteral("123456782")); });
  // With two matches there is no single person to switch to. The dialog reports the number found
  // and stays open.
  WhenShown([&] {
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FNotes->Clear();
    FDialog->cmdControleer->click();
    EXPECT_EQ(FNotes->Texts(), QStringList{"Er zijn 2 subjectpersonen gevonden met BSN 123456782."});
    FDialog->cmdAnnuleren->click();
  });
  FDialog->Append();
}

TEST_F(EditSubPersoonTest, TheShellOpensTheDialog) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  const int subject = FDialog->SubjectID;
  // The shell call opens the very dialog this fixture registered, so the queued steps can act on
  // FDialog. The surname shows that the ids passed in were loaded.
  WhenShown([&] {
    EXPECT_EQ(FDialog->txtAchternaam->text(), QStringLiteral("Dijk"));
    FDialog->cmdAnnuleren->click();
  });
  EXPECT_EQ(ShellEditSubPersoon(subject, id, kUser), int(mrCancel));
  WhenShown([&] {
    // The same dialog was last used for an edit, so this also shows that an add through the shell
    // resets that state.
    EXPECT_FALSE(FDialog->Editing());
    FDialog->cmdAnnuleren->click();
  });
  TShellScreenParams params;
  params.GebruikerID = kUser;
  EXPECT_EQ(ShellScreen(TShellScreen::AppendSubPersoon, params), int(mrCancel));
}

// "Annuleren" keeps nothing of what the dialog's pages and the dialogs they
// open did, and commits nothing; OK commits it all.
class EditSubPersoonAnnulerenTest : public EditSubPersoonTest {
 protected:
  // Adds the person and child dialogs that the persons page opens, and the second connection. The
  // base SetUp comes first because the connection is made from its database.
  void SetUp() override {
    EditSubPersoonTest::SetUp();
    FNieuwPersoon = std::make_unique<TfrmNieuwPersoon>();
    frmNieuwPersoon = FNieuwPersoon.get();
    FKind = std::make_unique<TfrmKind>();
    frmKind = FKind.get();
    // The same product type as the roles inserted by PersoonMetKinderen, which gives each of them
    // type 1.
    modDataParent->SetCurrentProduktTypeID(1);
    FKijker = FDb->Connect(QStringLiteral("kijker"));
  }
  void TearDown() override {
    FKijker->DisConnect();
    FKijker.reset();
    frmKind = nullptr;
    FKind.reset();
    frmNieuwPersoon = nullptr;
    FNieuwPersoon.reset();
    EditSubPersoonTest::TearDown();
  }
  // A person with a role in the subject and two children, committed.
  int PersoonMetKinderen(int subject) {
    // Taken from the generator, so the id cannot clash with one the generator hands out later.
    const int persoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (%1, 'Kok', 'Anna')").arg(persoon));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 0)")
             .arg(persoon)
             .arg(subject));
    for (int i = 1; i <= 2; ++i)
      Exec(QStringLiteral("insert into kind (kindid, persoonnr) values (%1, %2)").arg(persoon * 10 + i).arg(persoon));
    // Commits everything pending on the main connection, not just these rows. That lets Gezien see
    // them, and it also means a later cancel cannot undo them by a rollback alone.
    ZavDatabase->CommitRetaining();
    return persoon;
  }
  // The person's rows and the subject's roles as the second connection
  // sees them: persons/roles/children.
  QString Gezien(int persoon, int subject) {
    // Refreshes first, so that the counts show what is committed now. A person with one role and
    // two children reads "1/1/2"; nothing left reads "0/0/0". The roles are counted by subject,
    // not by person.
    FKijker->Refresh();
    auto tel = [&](const QString& sql) { return QString::number(FKijker->GetInteger(sql, -1)); };
    return tel(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(persoon)) + QLatin1Char('/') +
           tel(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1").arg(subject)) + QLatin1Char('/') +
           tel(QStringLiteral("select count(*) from kind where persoonnr = %1").arg(persoon));
  }
  // Loads the list and makes sure the one person in it is current, since the delete and change
  // handlers called next get no person passed to them.
  static void KiesPersoon(TfrmEditSubPersoon& d) {
    d.sfmPersoon->UpdateUI();
    ASSERT_EQ(d.sfmPersoon->lbPersonen->count(), 1);
    ASSERT_EQ(d.sfmPersoon->lbPersonen->currentRow(), 0);
  }

  std::unique_ptr<TfrmNieuwPersoon> FNieuwPersoon;
  std::unique_ptr<TfrmKind> FKind;
  std::unique_ptr<TFbBaseDatabase> FKijker;
};

TEST_F(EditSubPersoonAnnulerenTest, APersonDeletedOnThePersonsPageComesBackWithItsRoleAndChildren) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  const int subject = FDialog->SubjectID;
  const int persoon = PersoonMetKinderen(subject);
  ASSERT_EQ(Gezien(persoon, subject), QStringLiteral("1/1/2"));
  EXPECT_EQ(Bewerk(
                id,
                [&](TfrmEditSubPersoon& d) {
                  KiesPersoon(d);
                  d.sfmPersoon->cmdVerwijderClick();
                  // On the dialog's own connection the role is gone already; the other connection
                  // below still sees everything.
                  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1").arg(subject)), 0);
                  // Not stored while the dialog is open.
                  EXPECT_EQ(Gezien(persoon, subject), QStringLiteral("1/1/2"));
                },
                false),
            int(QDialog::Rejected));
  EXPECT_EQ(Gezien(persoon, subject), QStringLiteral("1/1/2"));
  // Were the delete still pending after the cancel, this commit would store it. The same counts
  // afterwards prove that it was undone.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Gezien(persoon, subject), QStringLiteral("1/1/2"));
  // No savepoint may be left open, or later work would run inside one that belongs to a closed
  // dialog.
  EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
}

TEST_F(EditSubPersoonAnnulerenTest, APersonAddedToANewPersonSubjectGoesWithItsCancel) {
  int subject = -1;
  int persoon = -1;
  WhenShown([&] {
    subject = FDialog->SubjectID;
    // Runs while the dialog is open and commits, so the cancel has to remove person, role and
    // children with deletes of its own.
    persoon = PersoonMetKinderen(subject);
    FDialog->cmdAnnuleren->click();
  });
  EXPECT_EQ(FDialog->Append(), int(QDialog::Rejected));
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Gezien(persoon, subject), QStringLiteral("0/0/0"));
  EXPECT_EQ(FKijker->GetInteger(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject), -1), 0);
}

TEST_F(EditSubPersoonAnnulerenTest, AChildDeletedInThePersonDialogStaysWhenThatDialogIsCancelled) {
  const int id = Nieuw([](TfrmEditSubPersoon& d) { d.txtAchternaam->setText(QStringLiteral("Dijk")); });
  const int subject = FDialog->SubjectID;
  const int persoon = PersoonMetKinderen(subject);
  // The cancelled pass must come first. It needs both children, and the pass with OK removes one
  // for good.
  for (const bool persoonOk : {false, true}) {
    SCOPED_TRACE(persoonOk);
    EXPECT_EQ(Bewerk(id, [&](TfrmEditSubPersoon& d) {
                KiesPersoon(d);
                // Two modal loops are nested here, so two shots are too. This one fires in the
                // person dialog opened by cmdWijzigClick, and the inner one in the child dialog
                // opened by the click on cmdKinderen. Each is queued before the call that blocks.
                QTimer::singleShot(0, [&] {
                  QTimer::singleShot(0, [&] {
                    FKind->lstKinderen->setCurrentRow(0);
                    FKind->cmdVerwijderenClick();
                    FKind->done(2);
                  });
                  FNieuwPersoon->cmdKinderen->click();
                  // The child dialog has closed and one child is gone on this connection, whatever
                  // happens to the person dialog next.
                  EXPECT_EQ(Count(QStringLiteral("select count(*) from kind where persoonnr = %1").arg(persoon)), 1);
                  if (persoonOk)
                    FNieuwPersoon->done(1);
                  else
                    FNieuwPersoon->cmdAnnuleren->click();
                });
                d.sfmPersoon->cmdWijzigClick();
                // The person dialog decides: after its OK one child remains, after its cancel the
                // deleted one is back and there are two.
                EXPECT_EQ(Count(QStringLiteral("select count(*) from kind where persoonnr = %1").arg(persoon)),
                          persoonOk ? 1 : 2);
              }),
              int(QDialog::Accepted));
    // The host's OK commits what the person dialog kept, and only that.
    EXPECT_EQ(Gezien(persoon, subject), persoonOk ? QStringLiteral("1/1/1") : QStringLiteral("1/1/2"));
  }
}

// A person added on the persons page stays on the person subject whatever
// role button is ticked: "geen directe rol", ticked when the person dialog
// opens, and "Tappers", each with a child. Listed on the page right after
// its OK, on reopening and after a restart; counted and listed in the
// dossier; and in the persons and children the engine is given.
TEST_F(EditSubPersoonAnnulerenTest, APersonAddedOnThePersonsPageStaysOnTheSubjectWhateverRoleIsTicked) {
  // Adds one person with one child through the real buttons. The steps for the person dialog are
  // queued before cmdNieuw opens it, and those for the child dialog before cmdKinderen does.
  const auto voegToe = [this](TfrmEditSubPersoon& d, const QString& naam, bool tapper) {
    QTimer::singleShot(0, [this, naam, tapper] {
      EXPECT_TRUE(FNieuwPersoon->rbVrijwilliger->isChecked());
      FNieuwPersoon->txtAchternaam->setText(naam);
      if (tapper) {
        // The button is known in the code as rbBedrijfsleider but reads "Tappers" here; the text
        // is checked so that the intended role is the one clicked.
        EXPECT_EQ(FNieuwPersoon->rbBedrijfsleider->text(), QStringLiteral("Tappers"));
        FNieuwPersoon->rbBedrijfsleider->click();
      }
      QTimer::singleShot(0, [this, naam] {
        FKind->cmdToevoegen->click();
        FKind->edtVoornaam->setText(QStringLiteral("Kind"));
        FKind->edtAchternaam->setText(naam);
        FKind->cmdOK->click();
        FKind->cmdSluiten->click();
      });
      FNieuwPersoon->cmdKinderen->click();
      FNieuwPersoon->cmdOK->click();
    });
    ASSERT_TRUE(d.sfmPersoon->cmdNieuw->isEnabled());
    d.sfmPersoon->cmdNieuw->click();
  };
  // The list shows surname, comma and first name. Only a surname is entered, so the expected text
  // ends in a comma and a space.
  const auto lijst = [](TfrmEditSubPersoon& d) {
    QStringList namen;
    for (int i = 0; i < d.sfmPersoon->lbPersonen->count(); ++i) namen << d.sfmPersoon->lbPersonen->item(i)->text();
    return namen;
  };
  const QStringList beide{QStringLiteral("Bakker, "), QStringLiteral("Smit, ")};
  const int id = Nieuw([&](TfrmEditSubPersoon& d) {
    d.txtAchternaam->setText(QStringLiteral("Dijk"));
    d.pcPersoon->setCurrentWidget(d.tabWerknemers);
    voegToe(d, QStringLiteral("Bakker"), false);
    EXPECT_EQ(lijst(d), QStringList{QStringLiteral("Bakker, ")});
    voegToe(d, QStringLiteral("Smit"), true);
    EXPECT_EQ(lijst(d), beide);
  });
  const int subject = FDialog->SubjectID;
  // The first round reopens the same dialog. The second reconnects and builds a new one, so only
  // what was committed can still be shown.
  for (const bool herstart : {false, true}) {
    SCOPED_TRACE(herstart ? "na een herstart" : "heropend");
    if (herstart) {
      ZavDatabase->DisConnect();
      ZavDatabase->Connect();
      // The assignment destroys the old dialog, which leaves the global pointing at nothing valid
      // until the next line sets it again.
      FDialog = std::make_unique<TfrmEditSubPersoon>();
      frmEditSubPersoon = FDialog.get();
      modDataParent->SetCurrentProduktTypeID(1);
    }
    EXPECT_EQ(Bewerk(id,
                     [&](TfrmEditSubPersoon& d) {
                       d.pcPersoon->setCurrentWidget(d.tabWerknemers);
                       EXPECT_EQ(lijst(d), beide);
                     }),
              int(QDialog::Accepted));
  }

  // The dossier has codes of its own, pt0 to pt12, next to the pa codes of the dialog.
  for (int tag = 0; tag <= 12; ++tag)
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, 'pt%2', 1)")
             .arg(kUser)
             .arg(tag));
  {
    TsfmDigDossierP dossier;
    dossier.SetSubjectID(subject);
    dossier.SetSubPersoonID(id);
    dossier.Initialize();
    dossier.UpdateUI(subject, id);
    EXPECT_EQ(dossier.txtAantalBetrokkenen->text(), QStringLiteral("2"));
    dossier.PageControl->setCurrentWidget(dossier.tabWerknemers);
    // Called a second time after the tab is changed, so that the list on the newly shown page is
    // filled before it is counted.
    dossier.UpdateUI(subject, id);
    EXPECT_EQ(dossier.lstvWerknemers->topLevelItemCount(), 2);
    dossier.Finalize();
  }

  // The step of a tap exemption (the product type both were entered for).
  TAppModules motor(TAppModules::amXmlMotorHelper | TAppModules::amXmlMotor);
  motor.XmlMotor()->SetSubjectID(subject);
  modDataParent->SetCurrentProduktTypeID(9);
  TXmlDocument document = TXmlDocument::create();
  // The writers add their parts under an existing element, so the document starts with an empty
  // one.
  document.loadXML(QStringLiteral("<import/>"));
  const TXmlNode import = document.documentElement();
  motor.XmlMotorHelper()->XmlWritePersonen(import);
  motor.XmlMotor()->XmlWriteKind(import);
  // Sorted, so the test does not depend on the order in which persons and children are written.
  const auto teksten = [&](const QString& pad) {
    QStringList result;
    for (const TXmlNode& n : import.selectNodes(pad)) result << n.text();
    result.sort();
    return result;
  };
  const QStringList namen{QStringLiteral("Bakker"), QStringLiteral("Smit")};
  EXPECT_EQ(teksten(QStringLiteral("personen/persoon/achternaam")), namen);
  // Each child was given its parent's surname, so the same two names are expected here.
  EXPECT_EQ(teksten(QStringLiteral("kinderen/kind/achternaam")), namen);
}

}  // namespace
