// The first list after the login is read in the background: the window takes
// input meanwhile, and the list appears whole, as the fill on the program's
// own connection gives it. Another tray, the shutdown and a failure of the
// background reading each end the reading soundly.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "ShellTestFixture.h"
#include "uExceptions.h"
#include "uLijstLader.h"
#include "uMain.h"
#include "uSubjectListView.h"

namespace {

// The default settings string with the tray column shown: tray 1 first.
const QString WithTrays = QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000");
constexpr int kTray1 = 40;
constexpr int kTray2 = 3;

// Holds each worker that reads a list, once it is connected, until the gate
// opens or the worker is stopped; or fails it there.
class TGate {
 public:
  void Arm() { TLijstLader::SetTestPoort([this](const std::atomic<bool>& stop) { Pass(stop); }); }
  ~TGate() { TLijstLader::SetTestPoort(nullptr); }
  void Open() {
    std::lock_guard l(FLock);
    FOpen = true;
  }
  void FailEveryWorker() {
    std::lock_guard l(FLock);
    FFail = true;
  }
  int Arrived() const {
    std::lock_guard l(FLock);
    return FArrived;
  }
  int Stopped() const {
    std::lock_guard l(FLock);
    return FStopped;
  }

 private:
  void Pass(const std::atomic<bool>& stop) {
    std::unique_lock l(FLock);
    ++FArrived;
    if (FFail) throw Exception(QStringLiteral("Geen tweede verbinding"));
    while (!FOpen && !stop) {
      l.unlock();
      QThread::msleep(2);
      l.lock();
    }
    if (!FOpen) ++FStopped;
  }

  mutable std::mutex FLock;
  bool FOpen = false;
  bool FFail = false;
  int FArrived = 0;
  int FStopped = 0;
};

// Lets the event loop run until done holds (or the bounded wait ends).
bool ProcessUntil(const std::function<bool()>& done, int maxMsecs = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < maxMsecs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return done();
}

// Every row of the list with all its cells and its icon.
QStringList Listed() {
  QStringList rows;
  for (const TListRow& row : frmMain->lstvBak->Rows())
    rows << row.Caption + QLatin1Char('|') + row.SubItems.join(QLatin1Char('|')) + QLatin1Char('|') +
                QString::number(row.ImageIndex);
  return rows;
}

class FirstListTest : public ShellTest {
 protected:
  // Tray 1 of the administrator holds kTray1 subjects with names that
  // differ in case and accents, in areas and districts; tray 2 kTray2.
  void AddTrays() {
    AddEdge(10, 1, 0, -1, QStringLiteral("edge_dh1_0"));
    AddEdge(20, 1, 1);
    AddEdge(21, 1, 2);
    Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Buitengebied')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (1, 'deelgemeente Noord', 'N')"));
    Exec(QStringLiteral(
        "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
        "s = 1000 + i; "
        "insert into subject (subjectid, gebiednr, stadsdeelnr, naam, straat, plaats, subjecttypenr, subjectsoort, "
        "deleted, dddeadlinestep, dddeadlineend, eigenaar, isinaanvraag) values (:s, 1 + mod(:i, 2), "
        "iif(mod(:i, 3) = 0, 1, null), iif(mod(:i, 4) = 0, 'café ', iif(mod(:i, 4) = 1, 'zaak ', 'Zaak ')) || "
        "mod(:i * 7, %1), 'Laan ' || :i, 'Stad', 1 + mod(:i, 3), 'Horeca', 0, current_timestamp + mod(:i, 40) - 10, "
        "current_timestamp + mod(:i, 90) - 5, 'Beheerder', mod(:i, 2)); "
        "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:s, :s, 1, 1, -1); "
        "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:s, :s, iif(:i < %2, 21, 20), :s, "
        "current_timestamp + mod(:i, 20) - 10); "
        "i = i + 1; end end")
             .arg(kTray1 + kTray2)
             .arg(kTray2));
    Exec(QStringLiteral("update gebruiker set instelling = '%1' where gebruikerid = 1").arg(WithTrays));
  }

  // The connections to the database (the test's own among them).
  int Attachments() { return Int(QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0")); }

  // Logs in and runs the start sequence, which ends while the first list is
  // still being read.
  void StartWithoutWaiting() {
    FLogin->Login(QStringLiteral("beheer"));
    frmMain->FormShow();
    ASSERT_TRUE(frmMain->FirstListLoading());
  }

  // Members, so that they outlive every worker that may pass them.
  TGate FGate;
  TGate FSecondGate;
};

TEST_F(FirstListTest, WindowTakesInputWhileTheFirstListIsReadThenShowsItWhole) {
  AddTrays();
  FGate.Arm();
  StartWithoutWaiting();
  ASSERT_TRUE(ProcessUntil([this] { return FGate.Arrived() == 1; }));
  const int withWorker = Attachments();

  // The start sequence is over and the event loop turns; the list is empty
  // and claims no count until it is complete.
  bool turned = false;
  QTimer::singleShot(0, frmMain, [&turned] { turned = true; });
  ASSERT_TRUE(ProcessUntil([&turned] { return turned; }, 5000));
  EXPECT_TRUE(frmMain->FirstListLoading());
  EXPECT_EQ(frmMain->lstvBak->Count(), 0);
  EXPECT_TRUE(frmMain->StatusText(0).isEmpty());
  EXPECT_TRUE(frmMain->menuBar()->isEnabled());
  EXPECT_TRUE(frmMain->acZoeken->isEnabled());
  // The pointer over the list says that it is coming.
  EXPECT_EQ(frmMain->lstvBak->cursor().shape(), Qt::BusyCursor);

  FGate.Open();
  ASSERT_TRUE(ProcessUntil([] { return !frmMain->FirstListLoading(); }));
  const QStringList background = Listed();
  EXPECT_EQ(background.size(), kTray1);
  EXPECT_EQ(frmMain->StatusText(0), QStringLiteral("%1 Subjecten").arg(kTray1));
  // The worker's connection is gone.
  EXPECT_EQ(Attachments(), withWorker - 1);
  EXPECT_EQ(FGate.Stopped(), 0);
  EXPECT_EQ(frmMain->lstvBak->cursor().shape(), Qt::ArrowCursor);

  frmMain->VulLijst(1);
  EXPECT_EQ(Listed(), background);
}

TEST_F(FirstListTest, ListReadInTheBackgroundEqualsTheFillOnTheProgramsConnection) {
  AddTrays();
  struct TCase {
    const char* Name;
    const char* Setting;
    // The list letter of the settings string (position 10).
    char Lijst;
    // A place the list shows.
    const char* Plaats;
  };
  const TCase cases[] = {{"tray 1 by name", nullptr, 'O', "Stad"},
                         {"areas for places", "toon_gebied_ipv_plaats", 'O', "Buitengebied"},
                         {"districts for places", "toon_stadsdeel_ipv_plaats", 'O', "Noord"},
                         {"subjects without permit, their organisation's columns", nullptr, 'Z', "Stad"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart();
    for (const char* setting : {"toon_gebied_ipv_plaats", "toon_stadsdeel_ipv_plaats"})
      SetSetting(QLatin1String(setting),
                 c.Setting && qstrcmp(setting, c.Setting) == 0 ? QStringLiteral("ja") : QStringLiteral("nee"));
    QString settings = WithTrays;
    settings[9] = QLatin1Char(c.Lijst);
    Exec(QStringLiteral("update gebruiker set instelling = '%1' where gebruikerid = 1").arg(settings));

    StartWithoutWaiting();
    ASSERT_TRUE(frmMain->WaitForFirstList());
    const QStringList background = Listed();
    EXPECT_GE(background.size(), kTray1);
    EXPECT_TRUE(background.join(QLatin1Char('\n')).contains(QStringLiteral("|%1|").arg(QLatin1String(c.Plaats))));
    frmMain->VulLijst(frmMain->LastStatus());
    EXPECT_EQ(Listed(), background);
  }
}

TEST_F(FirstListTest, AnotherTrayOrTheShutdownStopsTheReadingOfTheFirstList) {
  AddTrays();
  FGate.Arm();
  const int withoutProgram = Attachments();
  StartWithoutWaiting();
  ASSERT_TRUE(ProcessUntil([this] { return FGate.Arrived() == 1; }));

  // A click on another tray fills that tray at once; the reading is stopped
  // and never shown.
  frmMain->TrayButton(2)->click();
  EXPECT_FALSE(frmMain->FirstListLoading());
  EXPECT_EQ(FGate.Stopped(), 1);
  EXPECT_EQ(frmMain->lstvBak->cursor().shape(), Qt::ArrowCursor);
  const QStringList tray2 = Listed();
  EXPECT_EQ(tray2.size(), kTray2);
  FGate.Open();
  bool turned = false;
  QTimer::singleShot(20, frmMain, [&turned] { turned = true; });
  ASSERT_TRUE(ProcessUntil([&turned] { return turned; }));
  EXPECT_EQ(Listed(), tray2);
  EXPECT_EQ(frmMain->StatusText(0), QStringLiteral("%1 Subjecten").arg(kTray2));

  // Closing the window while the first list is read stops the worker and
  // lets go of its connection.
  Restart();
  FSecondGate.Arm();
  StartWithoutWaiting();
  ASSERT_TRUE(ProcessUntil([this] { return FSecondGate.Arrived() == 1; }));
  frmMain->close();
  EXPECT_TRUE(WaitForClose());
  EXPECT_EQ(FSecondGate.Stopped(), 1);
  EXPECT_FALSE(frmMain->FirstListLoading());
  EXPECT_EQ(frmMain->lstvBak->Count(), 0);
  EXPECT_EQ(Attachments(), withoutProgram);
}

TEST_F(FirstListTest, FailedBackgroundReadingIsDoneOnTheProgramsConnection) {
  AddTrays();
  FGate.Arm();
  FGate.FailEveryWorker();
  StartWithoutWaiting();
  ASSERT_TRUE(ProcessUntil([] { return !frmMain->FirstListLoading(); }));
  EXPECT_EQ(FGate.Arrived(), 1);
  EXPECT_EQ(Listed().size(), kTray1);
  EXPECT_EQ(frmMain->StatusText(0), QStringLiteral("%1 Subjecten").arg(kTray1));
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

}  // namespace
