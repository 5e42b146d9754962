/*
 * Runs the program's login dialog and main window inside the test process, each test on a database
 * copy and ini file of its own. SetUp writes the ini file and names its folder, then makes the
 * instances, and only after that touches frmInlog and frmMain. A modal dialog holds up the code
 * that opened it, so answers are queued beforehand and given by short timers that tick in the
 * dialog's own event loop. Test rows go in over FDb's connection and are committed, as the program
 * reads them over another one.
 */
#include "ShellTestFixture.h"

#include <QTest>
#include "uPrintStatus.h"
#include <QAction>
#include <QCheckBox>
#include <QTimer>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "TestSupport.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uInlog.h"
#include "uLog.h"
#include "uMain.h"
#include "uZavDatabase.h"

using namespace testsupport;

TLoginDriver::TLoginDriver() {
  FTimer.setInterval(5);
  connect(&FTimer, &QTimer::timeout, this, &TLoginDriver::Poll);
  FTimer.start();
}

// A dialog that is visible at a later tick, whether still or again, counts as a new showing and
// takes the next answer.
void TLoginDriver::Poll() {
  if (!frmInlog || !frmInlog->isVisible()) return;
  // Recorded before the answer is filled in, so ProposedName is what the program itself put there.
  Showings.append({frmInlog->windowTitle(), frmInlog->txtNaam->currentText(), frmInlog->txtWachtwoord->isVisibleTo(frmInlog)});
  // With no answer queued the dialog is cancelled; left open, it would wait for input that never
  // comes.
  if (FAnswers.isEmpty()) {
    frmInlog->cmdCancel->click();
    return;
  }
  const TAnswer answer = FAnswers.takeFirst();
  if (answer.Cancel) {
    if (answer.Way == 1)
      QTest::keyClick(frmInlog, Qt::Key_Escape);
    else if (answer.Way == 2)
      frmInlog->close();
    else
      frmInlog->cmdCancel->click();
    return;
  }
  frmInlog->txtNaam->setEditText(answer.Naam);
  frmInlog->txtWachtwoord->setText(answer.Wachtwoord);
  frmInlog->cmdOK->click();
}

void ShellTest::UseDatabase(const QString& scriptFile) {
  FDb = std::make_unique<TDbFixture>(scriptFile);
  QFile ini(QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini")));
  // WriteOnly empties the file first, so a second call leaves just the new copy's path in it.
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\n").arg(FDb->FilePath()).toUtf8());
}

void ShellTest::SetUp() {
  UseDatabase(NewDatabaseScript());
  TmodZavIniFile::SetProgramFolder(FProgramFolder.path());
  FNotes = std::make_unique<TNotificationRecorder>();
  FLogin = std::make_unique<TLoginDriver>();
  FInstances = std::make_unique<TProgramInstances>(false);
  frmInlog->SetCommandLine({QStringLiteral("calvane")});
  frmMain->SetCommandLine({QStringLiteral("calvane")});
  QObject::connect(frmMain, &TfrmMain::Closed, [this] { FClosed = true; });
}

// The instances go first, while the database, login driver and recorder still exist; FDb goes
// after the program's own connection to its file is closed.
void ShellTest::TearDown() {
  FInstances.reset();
  if (ZavDatabase->Connected()) ZavDatabase->DisConnect();
  FreeZavDatabase();
  FLogin.reset();
  FNotes.reset();
  FDb.reset();
  TmodZavIniFile::SetProgramFolder(QString());
  // GlobalLog is still there after the instances are gone, so log types and path set by one test
  // would carry over into the next.
  GlobalLog->SetLogTypes({});
  GlobalLog->ResetPath();
}

// FDb, FNotes and FLogin stay, so committed rows, settings and unused answers carry over into the
// new run.
void ShellTest::Restart() {
  if (!FClosed) {
    frmMain->close();
    WaitForClose();
  }
  FInstances.reset();
  FreeZavDatabase();
  // Left true, it would make WaitForClose report the new window as closed at once.
  FClosed = false;
  FInstances = std::make_unique<TProgramInstances>(false);
  frmInlog->SetCommandLine({QStringLiteral("calvane")});
  frmMain->SetCommandLine({QStringLiteral("calvane")});
  // SetUp's connection belonged to the old window; the new one needs its own.
  QObject::connect(frmMain, &TfrmMain::Closed, [this] { FClosed = true; });
}

void ShellTest::StartProgram(bool LoginBeheer) {
  // Queued before FormShow, since Poll cancels a dialog that finds no answer. With LoginBeheer
  // false the test must have queued its own.
  if (LoginBeheer) FLogin->Login(QStringLiteral("beheer"));
  frmMain->FormShow();
  // The first list is read in the background; the tests look at it whole.
  frmMain->WaitForFirstList();
}

// The flag is tested before the clock, so a window that closed earlier gives true without another
// turn of the loop.
bool ShellTest::WaitForClose(int maxMsecs) {
  QElapsedTimer timer;
  timer.start();
  while (!FClosed && timer.elapsed() < maxMsecs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return FClosed;
}

void ShellTest::Exec(const QString& sql) {
  FDb->Db().ExecuteSQLStatement(sql);
  FDb->Db().CommitRetaining();
}

int ShellTest::Int(const QString& sql, int def) {
  FDb->Db().Refresh();
  return FDb->Db().GetInteger(sql, def);
}

QString ShellTest::Text(const QString& sql) {
  FDb->Db().Refresh();
  return FDb->Db().GetText(sql);
}

// Creates the setting if its name is unknown, then replaces the area's value, so a test may set it
// repeatedly. The value row's id is made from both keys: area 1 and setting 9001 give 19001, which
// stays unique while setting ids are below 10000.
void ShellTest::SetSetting(const QString& naam, const QString& waarde, int gebied) {
  int id = FDb->Db().GetInteger(
      QStringLiteral("select instellingid from instelling where naam = '%1'").arg(SqlEscape(naam)), -1);
  if (id < 0) {
    id = FDb->Db().GetInteger(QStringLiteral("select max(instellingid) from instelling"), 9000) + 1;
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, waarde, typewaarde) values (%1, -1, '%2', "
                        "'', 'string')")
             .arg(id)
             .arg(SqlEscape(naam)));
  }
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = %1 and instellingnr = %2").arg(gebied).arg(id));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, %2, %3, '%4')")
           .arg(gebied * 10000 + id)
           .arg(gebied)
           .arg(id)
           .arg(SqlEscape(waarde)));
}

// A null inlognaam or paswoord is stored as NULL, an empty but not null one as an empty text.
void ShellTest::AddUser(int id, const QString& naam, const QString& inlognaam, const QString& paswoord, int type) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, paswoord, gebruikertype) values (%1, '%2', "
                      "%3, %4, %5)")
           .arg(id)
           .arg(SqlEscape(naam))
           .arg(inlognaam.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + SqlEscape(inlognaam) + QLatin1Char('\''))
           .arg(paswoord.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + SqlEscape(paswoord) + QLatin1Char('\''))
           .arg(type));
}

int ShellTest::AddBedrijf(int id, const QString& naam, const QString& straat, const QString& plaats) {
  Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, straat, plaats, subjecttypenr, subjectsoort, "
                      "deleted) values (%1, 1, '%2', '%3', '%4', 1, 'Horeca', 0)")
           .arg(id)
           .arg(SqlEscape(naam), SqlEscape(straat), SqlEscape(plaats)));
  // The company row takes the subject's id as its own, so one number finds both.
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, hercontrole) values (%1, %1, '%2', 0)")
           .arg(id)
           .arg(SqlEscape(naam)));
  return id;
}

int ShellTest::AddPersoon(int id, const QString& naam) {
  Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, subjecttypenr, subjectsoort, deleted) values "
                      "(%1, 1, '%2', 3, 'Persoon', 0)")
           .arg(id)
           .arg(SqlEscape(naam)));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam) values (%1, %1, '%2')")
           .arg(id)
           .arg(SqlEscape(naam)));
  return id;
}

// The process starts unlocked: locked_by is -1, and tests count any other value as a lock.
int ShellTest::AddProces(int id, int subject, int produktType, int gebruiker) {
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (%1, %2, "
                      "%3, %4, -1)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(gebruiker));
  return id;
}

// An empty code becomes "e" and the id, so edge 12 gets 'e12'. A stateList of 0 or less puts the
// edge in no tray.
void ShellTest::AddEdge(int id, int produktType, int stateList, int startStep, const QString& code) {
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, %3, '%4')")
           .arg(id)
           .arg(produktType)
           .arg(startStep < 0 ? QStringLiteral("NULL") : QString::number(startStep))
           .arg(code.isEmpty() ? QStringLiteral("e%1").arg(id) : code));
  if (stateList > 0)
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, %2)").arg(id).arg(stateList));
}

// Days are added to the present moment, time of day included: 0 is due now, -1 was due this time
// yesterday.
void ShellTest::AddState(int id, int proces, int edge, int subject, int deadlineDays) {
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1, %2, %3, %4, %5)")
           .arg(id)
           .arg(proces)
           .arg(edge)
           .arg(subject)
           .arg(SqlDateTimeLiteral(dtInterbase, Now() + deadlineDays)));
}

// The timer must run before the trigger, as it has to answer the dialog while the trigger is still
// busy.
bool ShellTest::AfdrukkenStatusMetNaw() {
  QTimer ok;
  ok.setInterval(5);
  QObject::connect(&ok, &QTimer::timeout, [&ok] {
    if (!frmPrintStatus->isVisible()) return;
    // Stopped before the click, so the dialog is answered once; a timer still active at the end
    // means it never showed.
    ok.stop();
    frmPrintStatus->ckbNAW->setChecked(true);
    frmPrintStatus->cmdOK->click();
  });
  ok.start();
  frmMain->AcAfdrukkenStatus->trigger();
  return !ok.isActive();
}
