// The main window after the login: tray icons, the subject list of a tray
// with its filters, status texts, sorting, colours and columns, and the
// subject windows with their locks.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QToolButton>

#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uInlog.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZoeken.h"
#include "fmPersoonHistorie.h"
#include "uShowPersoon.h"
#include "uZaak.h"
#include <QPushButton>

namespace {

// The default settings string with the tray column shown.
const QString WithTrays = QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000");

class MainWindowTest : public ShellTest {
 protected:
  // Subjects in tray 1 (Aanvraag): a hospitality company and an event
  // company of the administrator, and a company of another user.
  void AddTrayFixture() {
    AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"));
    AddEdge(10, cpDrankHoreca, 0, -1, QStringLiteral("edge_dh1_0"));
    AddEdge(11, cpEvenementen, 0, -1, QStringLiteral("edge_ev1_0"));
    AddEdge(20, cpDrankHoreca, 1);
    AddEdge(21, cpEvenementen, 1);
    AddEdge(22, cpDrankHoreca, 2);
    AddBedrijf(100, QStringLiteral("Cafe Het Hoekje"), QStringLiteral("Straat 10"));
    AddBedrijf(101, QStringLiteral("Feest op het Plein"), QStringLiteral("Straat 9"));
    AddBedrijf(102, QStringLiteral("Van een ander"), QStringLiteral("Straat 1"));
    AddProces(200, 100, cpDrankHoreca);
    AddProces(201, 101, cpEvenementen);
    AddProces(202, 102, cpDrankHoreca, 2);
    AddState(300, 200, 20, 100, -2);
    AddState(301, 201, 21, 101, -1);
    AddState(302, 202, 22, 102, 10);
    Exec(QStringLiteral("update gebruiker set instelling = '%1' where gebruikerid = 1").arg(WithTrays));
  }

  // The data module of another workstation: user 2 ("Jansen") on a
  // connection of its own.
  static std::unique_ptr<TmodData> OtherWorkstation(TFbBaseDatabase& connection) {
    auto data = TmodInstance::Create<TmodData>();
    data->SetLockDatabase(&connection);
    data->SetGebruikernummer(2);
    return data;
  }

  QStringList Captions() const {
    QStringList names;
    for (const TListRow& row : frmMain->lstvBak->Rows()) names.append(row.Caption);
    return names;
  }

  int RowOf(const QString& caption) const {
    for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
      if (frmMain->lstvBak->Item(i).Caption == caption) return i;
    return -1;
  }
};

TEST_F(MainWindowTest, TrayIconsShowWhetherTheUsersStatesAreOverdueOrNotYetDue) {
  AddTrayFixture();
  // Tray 2 gets a state of the administrator that is not yet due; tray 3
  // only the other user's state.
  AddEdge(23, cpDrankHoreca, 3);
  AddState(303, 200, 22, 100, 5);
  AddProces(203, 102, cpDrankHoreca, 2);
  AddState(304, 203, 23, 102, 5);
  StartProgram();
  ASSERT_TRUE(frmMain->acWerkbakken->isChecked());

  struct TCase {
    int Tag;
    int Image;
  };
  // Tray 1: only overdue states (base 0 + 1); tray 2: one not yet due
  // (base 3 + 2); tray 3: nothing of this user (base 3); tray 5: empty.
  const TCase cases[] = {{1, 1}, {2, 5}, {3, 3}, {5, 6}, {12, 12}};
  for (const TCase& c : cases) EXPECT_EQ(frmMain->TrayButton(c.Tag)->ImageIndex(), c.Image) << "tray " << c.Tag;

  // With the tray column hidden the icons are not recomputed.
  frmMain->acWerkbakken->trigger();
  ASSERT_FALSE(frmMain->acWerkbakken->isChecked());
  Exec(QStringLiteral("delete from state"));
  frmMain->UpdateBakken();
  EXPECT_EQ(frmMain->TrayButton(1)->ImageIndex(), 1);
  frmMain->acWerkbakken->trigger();
  EXPECT_EQ(frmMain->TrayButton(1)->ImageIndex(), 0);
}

// Other workstations change a process of a subject alone in its tray: one
// writes the process and, before it commits, another may write a state of
// that process. At its next read the administrator's window shows the
// subject where the process now belongs, in the tray and in its icon.
TEST_F(MainWindowTest, AProcessChangedByOtherWorkstationsShowsWhereItNowBelongsAtTheNextRead) {
  // "%1" is the case's number: its subject, process and edge, and its state
  // unless said otherwise.
  const QString addState =
      QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1 + 1, %1, %1, %1, "
                     "current_date - 2)");
  struct TCase {
    const char* Name;
    int Tray;
    int Gebruiker;       // the process's user before
    int StateOf;         // the process of the tray's state before (0: none)
    QString Proces;      // the process's change, committed last
    QString State;       // written and committed meanwhile (empty: nothing)
    bool Shown;          // the subject in the tray afterwards
    int Icon;            // the tray's icon afterwards
  };
  const TCase cases[] = {
      {"handed to the administrator", 2, 2, 200, QStringLiteral("update proces set gebruikernr = 1 where procesid = %1"),
       QString(), true, 4},
      {"handed away from the administrator", 3, 1, 300,
       QStringLiteral("update proces set gebruikernr = 2 where procesid = %1"), QString(), false, 3},
      {"handed over while a state is added", 4, 2, 0,
       QStringLiteral("update proces set gebruikernr = 1 where procesid = %1"), addState, true, 4},
      {"handed over while a state moves to it", 6, 2, 650,
       QStringLiteral("update proces set gebruikernr = 1 where procesid = %1"),
       QStringLiteral("update state set procesnr = %1 where stateid = %1"), true, 10},
      {"deleted while a state is added", 7, 1, 0, QStringLiteral("delete from proces where procesid = %1"), addState, false,
       9},
      {"renumbered while a state is added for its new number", 8, 1, 0,
       QStringLiteral("update proces set procesid = %1 + 1 where procesid = %1"),
       QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1, %1 + 1, %1, %1, "
                      "current_date - 2)"),
       true, 10},
  };
  const auto id = [](const TCase& c) { return 100 * c.Tray; };
  AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"));
  Exec(QStringLiteral("update gebruiker set instelling = '%1' where gebruikerid = 1").arg(WithTrays));
  for (const TCase& c : cases) {
    AddEdge(id(c), cpDrankHoreca, c.Tray);
    AddBedrijf(id(c), QString::fromLatin1(c.Name));
    AddProces(id(c), id(c), cpDrankHoreca, c.Gebruiker);
    if (c.StateOf != 0) AddState(id(c), c.StateOf, id(c), id(c), -2);
  }
  StartProgram();
  std::unique_ptr<TFbBaseDatabase> proces = FDb->Connect(QStringLiteral("werkplekB"));
  std::unique_ptr<TFbBaseDatabase> state = FDb->Connect(QStringLiteral("werkplekC"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    proces->ExecuteSQLStatement(c.Proces.arg(id(c)));
    if (!c.State.isEmpty()) {
      state->ExecuteSQLStatement(c.State.arg(id(c)));
      state->CommitRetaining();
    }
    proces->CommitRetaining();
  }
  frmMain->UpdateBakken();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(frmMain->TrayButton(c.Tray)->ImageIndex(), c.Icon);
    frmMain->TrayButton(c.Tray)->click();
    EXPECT_EQ(Captions(), c.Shown ? QStringList{QString::fromLatin1(c.Name)} : QStringList());
  }
  state->DisConnect();
  proces->DisConnect();
}

TEST_F(MainWindowTest, TrayListFollowsTheProductFiltersAndTheFastFilter) {
  AddTrayFixture();
  StartProgram();
  // The tray column shown: the settings open tray 1.
  EXPECT_EQ(frmMain->LastStatus(), 1);
  EXPECT_TRUE(frmMain->TrayButton(1)->isChecked());
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Cafe Het Hoekje"), QStringLiteral("Feest op het Plein")}));
  EXPECT_EQ(frmMain->StatusText(0), QStringLiteral("2 Subjecten"));

  frmMain->acEvenementen->trigger();
  EXPECT_FALSE(frmMain->acEvenementen->isChecked());
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("Cafe Het Hoekje")});
  EXPECT_EQ(frmMain->StatusText(0), QStringLiteral("1 Subject"));

  frmMain->acDrankEnHoreca->trigger();
  EXPECT_TRUE(Captions().isEmpty());
  EXPECT_EQ(frmMain->StatusText(0), QStringLiteral("Geen subjecten"));
  EXPECT_EQ(modDataParent->FastFilter(), -1);

  // The fast filter offers the product types that have a start edge and
  // overrides the filter set.
  QStringList offered;
  for (int i = 0; i < frmMain->cbxFastFilter->count(); ++i) offered.append(frmMain->cbxFastFilter->itemText(i));
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Snelfilter uit"), QStringLiteral("Drank en Horeca"),
                                  QStringLiteral("Evenementen")}));
  frmMain->cbxFastFilter->setCurrentIndex(2);
  EXPECT_EQ(modDataParent->FastFilter(), cpEvenementen);
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("Feest op het Plein")});
  frmMain->cbxFastFilter->setCurrentIndex(0);
  EXPECT_EQ(modDataParent->FastFilter(), 0);
  EXPECT_TRUE(Captions().isEmpty());

  // A filter action puts the fast filter back to its first entry.
  frmMain->cbxFastFilter->setCurrentIndex(1);
  frmMain->acDrankEnHoreca->trigger();
  EXPECT_EQ(frmMain->cbxFastFilter->currentIndex(), 0);
  EXPECT_EQ(modDataParent->FastFilter(), -1);
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("Cafe Het Hoekje")});
}

TEST_F(MainWindowTest, ApvFilterAddsAndRemovesBothItsProductTypes) {
  StartProgram();
  // Without start edges the fast filter offers only its first entry.
  EXPECT_EQ(frmMain->cbxFastFilter->count(), 1);
  frmMain->acAPV->trigger();
  EXPECT_FALSE(modDataParent->CurrentProduktType().Contains(cpAPV));
  EXPECT_FALSE(modDataParent->CurrentProduktType().Contains(cpOverigeVergunningen));
  frmMain->acAPV->trigger();
  EXPECT_TRUE(modDataParent->CurrentProduktType().Contains(cpAPV));
  EXPECT_TRUE(modDataParent->CurrentProduktType().Contains(cpOverigeVergunningen));
}

TEST_F(MainWindowTest, ColumnClickSortsByCaptionOrByTheColumnsValues) {
  AddTrayFixture();
  StartProgram();
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Cafe Het Hoekje"), QStringLiteral("Feest op het Plein")}));
  // "Straat 9" before "Straat 10": digits compare as numbers.
  frmMain->lstvBakColumnClick(1);
  EXPECT_EQ(frmMain->Kolom(), 0);
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Feest op het Plein"), QStringLiteral("Cafe Het Hoekje")}));
  frmMain->lstvBakColumnClick(0);
  EXPECT_EQ(frmMain->Kolom(), -1);
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Cafe Het Hoekje"), QStringLiteral("Feest op het Plein")}));
  // "Deadline stap" sorts on the whole-day key, not the "d mmmm" text.
  frmMain->lstvBakColumnClick(8);
  EXPECT_EQ(frmMain->Kolom(), 12);
}

TEST_F(MainWindowTest, EmptyCellsSortTogetherBeforeTheRest) {
  AddTrayFixture();
  const struct {
    int Id;
    const char* Naam;
    const char* Straat;
  } extra[] = {{103, "Markt", "Markt 1"}, {104, "Zonder adres", ""}, {105, "Dorpshuis", "Dorpsstraat 9"},
               {106, "Ook zonder", ""}};
  for (const auto& e : extra) {
    AddBedrijf(e.Id, QString::fromUtf8(e.Naam), QString::fromUtf8(e.Straat));
    AddProces(e.Id + 100, e.Id, cpDrankHoreca);
    AddState(e.Id + 200, e.Id + 100, 20, e.Id, -2);
  }
  StartProgram();
  frmMain->lstvBakColumnClick(1);
  EXPECT_EQ(Captions(), (QStringList{"Zonder adres", "Ook zonder", "Dorpshuis", "Markt", "Feest op het Plein",
                                     "Cafe Het Hoekje"}));
}

TEST_F(MainWindowTest, RowsAreColouredByTheirAlarmPhase) {
  AddTrayFixture();
  // Step deadline tomorrow (short term, 1 day): middle; end deadline in ten
  // days: low.
  Exec(QStringLiteral("update subject set dddeadlinestep = %1 where subjectid = 100")
           .arg(SqlDateTimeLiteral(dtInterbase, Now() + 1)));
  Exec(QStringLiteral("update subject set dddeadlineend = %1 where subjectid = 101")
           .arg(SqlDateTimeLiteral(dtInterbase, Now() + 10)));
  StartProgram();
  TListRowModel* model = frmMain->lstvBak->Model();
  auto colour = [&](const QString& caption) {
    return model->data(model->index(RowOf(caption), 0), Qt::ForegroundRole).value<QColor>();
  };
  EXPECT_EQ(colour(QStringLiteral("Cafe Het Hoekje")), QColor(255, 190, 0));
  EXPECT_EQ(colour(QStringLiteral("Feest op het Plein")), QColor(232, 200, 0));
  const TListRow& row = frmMain->lstvBak->Item(RowOf(QStringLiteral("Cafe Het Hoekje")));
  EXPECT_EQ(row.SubItem(14), QString::number(afMiddel));
  EXPECT_EQ(row.SubItem(12), QString::number(int(Now()) + 1));
  EXPECT_EQ(row.ImageIndex, 1) << "a company with a warning shows the odd picture";
}

TEST_F(MainWindowTest, PlaatsColumnIsShownOnlyWhenTheSettingSaysSo) {
  StartProgram();
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(2), 0);
  SetSetting(QStringLiteral("toon_plaats_overzicht"), QStringLiteral("ja"));
  Restart();
  StartProgram();
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(2), 100);
}

TEST_F(MainWindowTest, OpeningASubjectLocksAllItsProcessesAndClosingReleasesThem) {
  AddTrayFixture();
  AddProces(210, 100, cpTerrasVergunning);
  StartProgram();
  const int row = RowOf(QStringLiteral("Cafe Het Hoekje"));
  ASSERT_GE(row, 0);
  frmMain->lstvBak->SetSelected(row);
  frmMain->lstvBakDblClick();

  ASSERT_EQ(frmMain->SubjectFormCount(), 1);
  ISubjectWindow* window = frmMain->SubjectForm(0);
  EXPECT_EQ(window->SubjectID(), 100);
  EXPECT_TRUE(window->Widget()->isVisible());
  // Both processes hold a token of user 1, committed for everyone.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = 100 and mod(locked_by, 1000) = 1")), 2);
  ASSERT_EQ(frmMain->lstvOpenCases->count(), 1);
  EXPECT_EQ(frmMain->lstvOpenCases->item(0)->text(), QStringLiteral("Cafe Het Hoekje"));
  EXPECT_TRUE(frmMain->VensterActions()[0]->isVisible());
  EXPECT_EQ(frmMain->VensterActions()[0]->text(), QStringLiteral("Cafe Het Hoekje"));

  // A second opening finds the window through its menu entry.
  frmMain->lstvBakDblClick();
  EXPECT_EQ(frmMain->SubjectFormCount(), 1);

  // Another workstation is refused, naming the holder.
  std::unique_ptr<TFbBaseDatabase> other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  std::unique_ptr<TmodData> otherWorkstation = OtherWorkstation(*other);
  QString holder;
  EXPECT_FALSE(otherWorkstation->LockSubject(100, holder));
  EXPECT_EQ(holder, QStringLiteral("Beheerder"));

  window->Widget()->close();
  EXPECT_TRUE(window->OfficiallyDead());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = 100 and locked_by = -1")), 2);
  EXPECT_EQ(frmMain->lstvOpenCases->count(), 0);
  EXPECT_FALSE(frmMain->VensterActions()[0]->isVisible());
  // The closed window waits for the 10-second timer.
  EXPECT_EQ(frmMain->SubjectFormCount(), 1);
  EXPECT_TRUE(frmMain->tmrFreeBedrijfForm->isActive());
  EXPECT_EQ(frmMain->tmrFreeBedrijfForm->interval(), 10000);
  frmMain->tmrFreeBedrijfFormTimer();
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);

  EXPECT_TRUE(otherWorkstation->LockSubject(100, holder));
  other->DisConnect();
}

TEST_F(MainWindowTest, SubjectHeldByAnotherWorkstationIsRefusedWithItsUsersName) {
  AddTrayFixture();
  StartProgram();
  std::unique_ptr<TFbBaseDatabase> other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  std::unique_ptr<TmodData> otherWorkstation = OtherWorkstation(*other);
  QString holder;
  ASSERT_TRUE(otherWorkstation->LockSubject(101, holder));

  try {
    frmMain->OpenBedrijf(101, -1, false, false, QString());
    FAIL() << "the subject is held by another user";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Bedrijf wordt momenteel gebruikt door een andere gebruiker! (Jansen)"));
  }
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);
  EXPECT_EQ(frmMain->lstvOpenCases->count(), 0);
  // Through the menu the refusal reaches the error dialog.
  frmMain->lstvBak->SetSelected(RowOf(QStringLiteral("Feest op het Plein")));
  frmMain->acBedrijfOpen->trigger();
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Bedrijf wordt momenteel gebruikt door een andere gebruiker! (Jansen)"));
  EXPECT_EQ(FNotes->Messages.last().Type, mtError);
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);
  // A lock older than a day counts as free.
  other->ExecuteSQLStatement(QStringLiteral("update proces set locked_time = locked_time - 2 where subjectnr = 101"));
  other->CommitRetaining();
  EXPECT_NE(frmMain->OpenBedrijf(101, -1, false, false, QString()), nullptr);
  other->DisConnect();
}

TEST_F(MainWindowTest, PersonSubjectOpensAsAPersonWindow) {
  AddPersoon(150, QStringLiteral("Pietersen"));
  AddProces(250, 150, cpDrankHoreca);
  StartProgram();
  frmMain->OpenSubject(150, -1, QString());
  ASSERT_EQ(frmMain->SubjectFormCount(), 1);
  EXPECT_EQ(frmMain->SubjectForm(0)->Widget()->objectName(), QStringLiteral("frmSubPersoon"));
  EXPECT_EQ(Int(QStringLiteral("select mod(locked_by, 1000) from proces where procesid = 250")), 1);
}

TEST_F(MainWindowTest, TheCaseWindowAndAPersonsHistoryOpenTheirSubjects) {
  AddPersoon(150, QStringLiteral("Pietersen"));
  AddProces(250, 150, cpDrankHoreca);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr) values (700, 100, 1)"));
  StartProgram();
  frmZaak->VulZaak(700, 150, true);
  frmZaak->cmdOpenAdres->click();
  ASSERT_EQ(frmMain->SubjectFormCount(), 1);
  EXPECT_EQ(frmMain->SubjectForm(0)->SubjectID(), 100);
  TsfmPersoonHistorie* historie = frmShowPersoon->sfmPersoonHistorie1;
  ASSERT_TRUE(historie->OnOpenSubject);
  historie->OnOpenSubject(historie, QString(), 150);
  ASSERT_EQ(frmMain->SubjectFormCount(), 2);
  EXPECT_EQ(frmMain->SubjectForm(1)->SubjectID(), 150);
}

TEST_F(MainWindowTest, SixthSubjectOpensWithoutAWindowMenuEntry) {
  StartProgram();
  for (int i = 0; i < 6; ++i) {
    AddBedrijf(400 + i, QStringLiteral("Bedrijf %1").arg(i));
    AddProces(800 + i, 400 + i, cpDrankHoreca);
    frmMain->OpenSubject(400 + i, -1, QString());
  }
  EXPECT_EQ(frmMain->SubjectFormCount(), 6);
  EXPECT_EQ(frmMain->lstvOpenCases->count(), 6);
  int visible = 0;
  for (QAction* a : frmMain->VensterActions()) visible += a->isVisible() ? 1 : 0;
  EXPECT_EQ(visible, 5);
  // The sixth has no menu entry to be found by, so opening it again tries
  // the lock, which the user's own lock holds.
  try {
    frmMain->OpenSubject(405, -1, QString());
    FAIL() << "the user's own lock counts as held";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Bedrijf wordt momenteel gebruikt door een andere gebruiker! (Beheerder)"));
  }
  EXPECT_EQ(frmMain->SubjectFormCount(), 6);
}

TEST_F(MainWindowTest, TimerShowsTheUnprocessedFrontOfficeMessagesOnlyWhenTheyAreReceived) {
  StartProgram();
  Exec(QStringLiteral("insert into fofoutbericht (fofoutberichtid) values (1)"));
  frmMain->tmrFreeBedrijfFormTimer();
  EXPECT_EQ(frmMain->StatusText(1), QString());

  SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
  Restart();
  Exec(QStringLiteral("delete from fofoutbericht"));
  StartProgram();
  EXPECT_EQ(frmMain->StatusText(1), QString(22, QLatin1Char(' ')));
  EXPECT_TRUE(frmMain->acExterneBinnenkomst->isVisible());
  Exec(QStringLiteral("insert into fofoutbericht (fofoutberichtid) values (1)"));
  frmMain->tmrFreeBedrijfFormTimer();
  EXPECT_EQ(frmMain->StatusText(1), QStringLiteral("FO onverwerkt: 1!"));
}

TEST_F(MainWindowTest, ScreenshotOfTheMainWindow) {
  AddTrayFixture();
  Exec(QStringLiteral("update subject set dddeadlinestep = %1 where subjectid = 100")
           .arg(SqlDateTimeLiteral(dtInterbase, Now() + 1)));
  for (int i = 0; i < 8; ++i) {
    AddBedrijf(500 + i, QStringLiteral("Horecabedrijf %1").arg(i + 1), QStringLiteral("Marktplein %1").arg(i + 1));
    AddProces(600 + i, 500 + i, cpDrankHoreca);
    AddState(700 + i, 600 + i, 20, 500 + i, i * 4 - 3);
    Exec(QStringLiteral("update subject set dddeadlineend = %1 where subjectid = %2")
             .arg(SqlDateTimeLiteral(dtInterbase, Now() + i * 4 - 3))
             .arg(500 + i));
  }
  StartProgram();
  frmMain->resize(1100, 650);
  frmMain->show();
  frmMain->OpenSubject(101, -1, QString());
  frmMain->raise();
  QCoreApplication::processEvents();
  const QImage image = frmMain->grab().toImage();
  const QString file = testsupport::BuildDir() + QStringLiteral("/shell-main-window.png");
  EXPECT_TRUE(image.save(file));
  EXPECT_GT(image.width(), 500);

  // What the picture shows: the trays of a new database, in order, and the
  // logged-in user in the user box.
  QStringList captions;
  for (const TTrayButton* button : frmMain->TrayButtons())
    if (button->isVisible()) captions << button->text();
  EXPECT_EQ(captions.join(QLatin1Char('|')).toStdString(),
            "Aanvraag|Controle|Hercontrole|Opgevraagd advies|Rappel|Voornemen weigeren|Voornemen intrekken|"
            "Voornemen LOD|Toezicht|Weigeren|Intrekken|Last onder dwangsom");
  EXPECT_EQ(frmMain->cbxGebruiker->currentText(), Text(QStringLiteral("select naam from gebruiker where gebruikerid = 1")));
  EXPECT_FALSE(frmMain->cbxGebruiker->currentText().isEmpty());
}

}  // namespace
