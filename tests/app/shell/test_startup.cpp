// The start sequence on a new database: the splash phases, the work done
// before the login, the login loop and every way the start can fail.
#include <QComboBox>
#include <csignal>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "ShellTestFixture.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "fmBedrijfInvoer.h"
#include "fmOpeningsTijden.h"
#include "uDataInspector.h"
#include "uEditBedrijf.h"
#include "uInlog.h"
#include "uLog.h"
#include "uMain.h"
#include "uSplashScreen.h"
#include "uValue.h"
#include "uZavDatabase.h"

namespace {

// FInstances holds both windows, so dropping it must destroy them. The QPointers, which Qt clears
// when their object dies, show that the objects are really gone. The two globals are checked apart
// from that, because a global left set would point at freed memory.
TEST_F(ShellTest, TheDataInspectorAndItsValueWindowLiveAsLongAsTheRun) {
  ASSERT_NE(frmDataInspector, nullptr);
  ASSERT_NE(frmValue, nullptr);
  EXPECT_EQ(frmDataInspector->ValueWindow(), frmValue);
  const QPointer<TfrmDataInspector> inspector(frmDataInspector);
  const QPointer<TfrmValue> value(frmValue);
  FInstances.reset();
  EXPECT_TRUE(inspector.isNull());
  EXPECT_TRUE(value.isNull());
  EXPECT_EQ(frmDataInspector, nullptr);
  EXPECT_EQ(frmValue, nullptr);
}

TEST_F(ShellTest, StartRunsTheSplashPhasesInOrderAndLogsTheAdministratorIn) {
  QList<TFase> phases;
  // Connected before FormShow, so that no phase announced from the showing onwards is missed. The
  // lambda writes to a local list. That is sound here because the sender is freed during the
  // start, while the list still exists.
  QObject::connect(frmSplashScreen, &TfrmSplashScreen::FaseChanged, [&phases](TFase f) { phases.append(f); });
  frmSplashScreen->FormShow();
  StartProgram();

  // Comparing whole lists checks the order and also that no phase comes twice or is skipped.
  EXPECT_EQ(phases, (QList<TFase>{fsStart, fsDatabase, fsInit, fsKlaar}));
  EXPECT_EQ(frmSplashScreen, nullptr) << "the splash screen is freed at the end of the initialisation";
  EXPECT_FALSE(frmMain->Closing());
  EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(frmInlog->ID(), 1);
  EXPECT_EQ(frmInlog->Naam(), QStringLiteral("Beheerder"));
  EXPECT_TRUE(frmInlog->IsAdmin());
  // The number of the logged-in user is kept in three modules besides the login window. All of
  // them have to hold the same 1, or work done through one of them would be booked under another
  // user.
  EXPECT_EQ(modData->Gebruikernummer(), 1);
  EXPECT_EQ(modDataParent->Gebruikernummer(), 1);
  EXPECT_EQ(modInstance->Gebruikernummer(), 1);
  EXPECT_EQ(frmMain->cbxGebruiker->currentText(), QStringLiteral("Beheerder"));
  EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("Calvane 2.5.1"));
  // An ASSERT, because the next lines index the first showing and an empty list would crash the
  // test instead of failing it.
  ASSERT_EQ(FLogin->Showings.size(), 1);
  EXPECT_EQ(FLogin->Showings[0].Caption, QStringLiteral("ZAV Inlogscherm"));
  // No password is asked as long as the setting "wachtwoord" is not switched on; the tests further
  // down that set it to "ja" expect the field to be visible.
  EXPECT_FALSE(FLogin->Showings[0].PasswordVisible);
  EXPECT_TRUE(frmMain->UserSettingsOK());
  // The default settings string lists the running cases.
  EXPECT_EQ(frmMain->LastStatus(), 993);
}

TEST_F(ShellTest, StartResetsTheCompanyDialogsHourFramesToEmptyDays) {
  StartProgram();
  ASSERT_NE(frmEditBedrijf, nullptr);
  for (TsfmOpeningsTijden* dag : frmEditBedrijf->sfmBedrijfInvoer1->sfmOpeningsTijden) {
    // Stops at a missing frame, since the checks below dereference it.
    ASSERT_NE(dag, nullptr);
    EXPECT_FALSE(dag->Checked());
    EXPECT_FALSE(dag->AlleenOpZondag());
    EXPECT_TRUE(dag->Inkijk()) << "initialised again as the start-up does";
  }
}

TEST_F(ShellTest, StartMovesWaitingStartDeadlinesAndCompletesTheAreaSettingsAndCommitsBoth) {
  // A start state of an unlocked process of a company without ten-year
  // control moves a year ahead; the same under a locked process, or for a
  // company with ten-year control, stays.
  AddEdge(10, 1, 1, -1, QStringLiteral("edge_dh1_0"));
  AddBedrijf(100, QStringLiteral("Vrij"));
  AddBedrijf(101, QStringLiteral("Bezet"));
  AddBedrijf(102, QStringLiteral("Tienjaarlijks"));
  Exec(QStringLiteral("update bedrijf set hercontrole = 1 where bedrijfid = 102"));
  // Numbers run in step: process 200+i belongs to company 100+i and gets state 300+i. So 300 is
  // the state that has to move, 301 hangs under the locked process and 302 under the company with
  // ten-year control.
  AddProces(200, 100, 1);
  AddProces(201, 101, 1);
  AddProces(202, 102, 1);
  Exec(QStringLiteral("update proces set locked_by = 5001 where procesid = 201"));
  // The -30 puts each deadline in the past, so the checks on 301 and 302 can tell an untouched
  // deadline from a moved one by comparing with today.
  for (int i = 0; i < 3; ++i) AddState(300 + i, 200 + i, 10, 100 + i, -30);
  // A second area and a setting that no area has yet.
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  // Added before the start under id 9100, which no area has a row for yet; the start has to make
  // one for both areas.
  Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, waarde, typewaarde) values (9100, -1, "
                      "'nieuwe_instelling', 'standaard', 'string')"));

  StartProgram();
  ASSERT_FALSE(frmMain->Closing());

  // Read through the test's own connection: only committed work is seen.
  const int yearAhead = int(Now()) + 365;
  // Subtracting two dates in Firebird gives whole days. Counted from 30 December 1899 this is the
  // same day number as int(Now()), which drops the time of day. For example, 5 March 2024 is
  // 45356, and 365 days on is 45721, or 5 March 2025.
  EXPECT_EQ(Int(QStringLiteral("select cast(deadline as date) - cast('30.12.1899' as date) from state where stateid = 300")),
            yearAhead);
  EXPECT_LT(Int(QStringLiteral("select cast(deadline as date) - cast('30.12.1899' as date) from state where stateid = 301")),
            int(Now()));
  EXPECT_LT(Int(QStringLiteral("select cast(deadline as date) - cast('30.12.1899' as date) from state where stateid = 302")),
            int(Now()));
  // The id of an area's setting is the area times 10000 plus the id of the setting: 1 * 10000 +
  // 9100 = 19100 for area 1, and 29100 for area 2.
  EXPECT_EQ(Text(QStringLiteral("select waarde from gebiedinst where gebiedinstid = 19100")), QStringLiteral("standaard"));
  EXPECT_EQ(Text(QStringLiteral("select waarde from gebiedinst where gebiedinstid = 29100")), QStringLiteral("standaard"));
  EXPECT_EQ(Int(QStringLiteral("select gebiednr from gebiedinst where gebiedinstid = 29100")), 2);
}

TEST_F(ShellTest, MissingPatchNumberBecomesZero) {
  Exec(QStringLiteral("update dhversie set patchnummer = null"));
  StartProgram();
  EXPECT_EQ(Int(QStringLiteral("select patchnummer from dhversie")), 0);
}

TEST_F(ShellTest, DoLogOnTheCommandLineSwitchesLoggingOnAsTheMenuActionDoes) {
  QTemporaryDir logFolder;
  SetSetting(QStringLiteral("log_directory"), logFolder.path());
  // Has to be set before the start, which reads it. The first element is the program name, as in
  // argv, and the option follows it.
  frmMain->SetCommandLine({QStringLiteral("calvane"), QStringLiteral("dolog=true")});
  StartProgram();

  EXPECT_TRUE(frmMain->acLogging->isChecked());
  EXPECT_TRUE(GlobalLog->LogTypes().Contains(ltDebug));
  EXPECT_TRUE(GlobalLog->LogTypes().Contains(ltError));
  EXPECT_FALSE(GlobalLog->LogTypes().Contains(ltTest));
  EXPECT_TRUE(QFile::exists(logFolder.filePath(QStringLiteral("ktrlog.txt"))));
  EXPECT_TRUE(FNotes->Texts().contains(
      QStringLiteral("De log wordt bijgehouden in '%1/ktrlog.txt'").arg(logFolder.path())))
      << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  // The menu action used again switches it off and offers the folder.
  FNotes->Answer(mrNo);
  // The answer is queued first because the action asks its question while trigger() is still
  // running. Triggering also flips the check mark, so this second use means switching off.
  frmMain->acLogging->trigger();
  EXPECT_FALSE(frmMain->acLogging->isChecked());
  EXPECT_TRUE(GlobalLog->LogTypes().IsEmpty());
  EXPECT_TRUE(FNotes->Texts().last().startsWith(QStringLiteral("De log wordt niet meer bijgehouden.")));
}

TEST_F(ShellTest, WithoutDoLogNothingIsLoggedAndAMissingLogFolderLeavesLoggingOff) {
  SetSetting(QStringLiteral("log_directory"), QStringLiteral("/nonexistent/calvane-log"));
  StartProgram();
  EXPECT_FALSE(frmMain->acLogging->isChecked());
  EXPECT_TRUE(GlobalLog->LogTypes().IsEmpty());

  // The action turns its check mark on by itself when triggered. It has to be taken back when the
  // log cannot be opened, otherwise the menu would show logging that does not happen.
  frmMain->acLogging->trigger();
  EXPECT_FALSE(frmMain->acLogging->isChecked());
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_TRUE(FNotes->Texts().last().contains(QStringLiteral("/nonexistent/calvane-log/")));
}

TEST_F(ShellTest, ATerminationSignalClosesTheProgramTheNormalWay) {
  AddBedrijf(100, QStringLiteral("Cafe Het Hoekje"));
  AddProces(200, 100, 1);
  // Emptied beforehand, so that a filled settings string at the end can only have been written by
  // this run.
  Exec(QStringLiteral("update gebruiker set instelling = NULL where gebruikerid = 1"));
  StartProgram();
  frmMain->OpenSubject(100, -1, QString());
  // Opening the company locks its process for user 1, which is the remainder of locked_by after
  // division by 1000. Without this check the released lock further down would prove nothing.
  ASSERT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = 100 and mod(locked_by, 1000) = 1")), 1);

  // Without its handler the signal would end this test program at once.
  ::raise(SIGTERM);
  // The signal only sets the closing in motion; WaitForClose waits for it to finish. The released
  // lock, the saved settings and the closed connection below are the traces of a normal close.
  EXPECT_TRUE(WaitForClose());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = 100 and locked_by = -1")), 1);
  EXPECT_FALSE(Text(QStringLiteral("select coalesce(instelling, '') from gebruiker where gebruikerid = 1")).isEmpty());
  EXPECT_FALSE(ZavDatabase->Connected());
}

// --- failures: each one ends the program ----------------------------------------------

TEST_F(ShellTest, DatabaseVersionThatDoesNotMatchEndsTheProgramWithoutLogin) {
  Exec(QStringLiteral("update dhversie set versienummer = '2.6'"));
  // False is passed in this and later tests where no login window is expected, or where the test
  // has queued its own logins.
  StartProgram(false);
  EXPECT_TRUE(frmMain->Closing());
  EXPECT_TRUE(FLogin->Showings.isEmpty());
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(
      QStringLiteral("Versienummer van applicatie (2.5) en database (2.6) komen niet overeen")));
  EXPECT_TRUE(WaitForClose());
  EXPECT_FALSE(ZavDatabase->Connected());
}

TEST_F(ShellTest, DocumentVersionThatDoesNotMatchEndsTheProgramAfterTheLogin) {
  // The second change builds on the first: the same database first has a wrong document version
  // and then no such column at all. Both have to end in the same message.
  for (const QString& change : {QStringLiteral("update dhversie set docversie = '2.4'"),
                                QStringLiteral("alter table dhversie drop docversie")}) {
    SCOPED_TRACE(change.toStdString());
    Exec(change);
    StartProgram();
    EXPECT_TRUE(frmMain->Closing());
    EXPECT_EQ(FLogin->Showings.size(), 1);
    EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("De documenten voor deze versie (2.5) zijn nog niet "
                                                          "bijgewerkt! Voer eerst de update uit.")});
    EXPECT_TRUE(WaitForClose());
    // The recorded showings and messages are emptied by hand, so that the counts in the next round
    // cover that round only.
    FLogin->Showings.clear();
    FNotes->Clear();
    Restart();
  }
}

TEST_F(ShellTest, TitleCarriesTheVersionAndTheAreasAddition) {
  SetSetting(QStringLiteral("aanpassing_titelbalk"), QStringLiteral("test"));
  StartProgram();
  EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("Calvane 2.5.1 - test"));
}

TEST_F(ShellTest, DatabaseWithoutArea1EndsTheProgramWithTheStartError) {
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = 1"));
  Exec(QStringLiteral("delete from gebied where gebiedid = 1"));
  // With another area present the table is not empty, so the error must come from the missing id 1
  // and not from finding no area at all.
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  StartProgram(false);
  EXPECT_TRUE(frmMain->Closing());
  EXPECT_TRUE(FLogin->Showings.isEmpty());
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("ZAV opstarten mislukt. Originele foutmelding:\rEr is geen gebied met id 1.")});
  EXPECT_TRUE(frmMain->isMinimized());
  EXPECT_TRUE(WaitForClose());
}

TEST_F(ShellTest, UnreachableDatabaseEndsTheProgramWithTheStartError) {
  QFile ini(QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("ipaddress=127.0.0.1/1\nfilename=/nonexistent/database.fdb\n");
  ini.close();
  StartProgram(false);
  EXPECT_TRUE(frmMain->Closing());
  ASSERT_EQ(FNotes->Messages.size(), 1);
  // Only the opening is compared, because the rest is the text of the database error and not the
  // program's own.
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(QStringLiteral("ZAV opstarten mislukt. Originele foutmelding:\r")));
  EXPECT_TRUE(WaitForClose());
}

TEST_F(ShellTest, AnIniFileWithoutAReadableDatabaseLineSaysSo) {
  const QString name = QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini"));
  // The length is given because the text contains zero bytes, at which a plain C string would end:
  // 2 bytes of byte order mark and 12 characters of 2 bytes make 26. The literal is split after
  // \xfe because the f that follows is a hex digit and would be read as part of the escape.
  const QByteArray utf16("\xff\xfe" "f\0i\0l\0e\0n\0a\0m\0e\0=\0/\0x\0\n\0", 26);
  for (const QByteArray& content : {QByteArray(), QByteArray("username=SYSDBA\n\x01\x02garbage"), utf16}) {
    QFile ini(name);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(content);
    ini.close();
    FNotes->Clear();
    StartProgram(false);
    ASSERT_EQ(FNotes->Messages.size(), 1);
    EXPECT_EQ(FNotes->Messages[0].Text,
              QStringLiteral("ZAV opstarten mislukt. Originele foutmelding:\rIn het bestand ") + name +
                  QStringLiteral(" ontbreekt de regel \"filename=\" met de database, of die regel is niet te lezen "
                                 "(het bestand moet platte tekst zijn in UTF-8 of Windows-1252)."));
    EXPECT_TRUE(WaitForClose());
    // Read before Restart prepares the next round. A failed start has to be visible in the exit
    // code too, not only in the message.
    EXPECT_EQ(frmMain->ExitCode(), 1);
    Restart();
  }
}

TEST_F(ShellTest, DatabaseWithoutVersionTableEndsTheProgramInsteadOfStayingWithoutUser) {
  Exec(QStringLiteral("drop table dhversie"));
  StartProgram(false);
  EXPECT_TRUE(frmMain->Closing());
  EXPECT_TRUE(FLogin->Showings.isEmpty());
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  // Looks at the last message only, so other messages may come before the start error.
  EXPECT_TRUE(FNotes->Messages.last().Text.startsWith(QStringLiteral("ZAV opstarten mislukt. Originele foutmelding:\r")));
  EXPECT_TRUE(WaitForClose());
}

TEST_F(ShellTest, LoginCancelledEndsTheProgramWithoutMessage) {
  FLogin->Cancel();
  StartProgram(false);
  EXPECT_EQ(FLogin->Showings.size(), 1);
  EXPECT_TRUE(frmMain->Closing());
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_TRUE(WaitForClose());
  EXPECT_FALSE(frmMain->UserSettingsOK());
}

TEST_F(ShellTest, ThreeWrongPasswordsEndTheProgramWithoutMessage) {
  SetSetting(QStringLiteral("wachtwoord"), QStringLiteral("ja"));
  Exec(QStringLiteral("update gebruiker set paswoord = 'geheim' where gebruikerid = 1"));
  // Three wrong answers are queued with a right one behind them. If the program allowed a fourth
  // attempt, it would log in and the count of showings would be 4.
  for (int i = 0; i < 3; ++i) FLogin->Login(QStringLiteral("beheer"), QStringLiteral("fout"));
  FLogin->Login(QStringLiteral("beheer"), QStringLiteral("geheim"));  // never reached
  StartProgram(false);

  ASSERT_EQ(FLogin->Showings.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // With passwords switched on the caption counts the attempts from 1, so showing 0 reads
    // "poging 1".
    EXPECT_EQ(FLogin->Showings[i].Caption, QStringLiteral("Inlogscherm, poging %1").arg(i + 1));
    EXPECT_TRUE(FLogin->Showings[i].PasswordVisible);
  }
  EXPECT_TRUE(frmMain->Closing());
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_TRUE(WaitForClose());
  // No login: the settings string is not written.
  EXPECT_EQ(Text(QStringLiteral("select instelling from gebruiker where gebruikerid = 1")), QString());
}

TEST_F(ShellTest, WrongPasswordThenRightOneLogsInOnTheSecondShowing) {
  SetSetting(QStringLiteral("wachtwoord"), QStringLiteral("ja"));
  Exec(QStringLiteral("update gebruiker set paswoord = 'Geheim' where gebruikerid = 1"));
  FLogin->Login(QStringLiteral("beheer"), QStringLiteral("fout"));
  // Name and password both differ in case from what is stored ("Geheim" against "gEHEIM"), so this
  // login succeeds only if case is ignored for both.
  FLogin->Login(QStringLiteral("BEHEER"), QStringLiteral("gEHEIM"));
  StartProgram(false);
  EXPECT_EQ(FLogin->Showings.size(), 2);
  EXPECT_FALSE(frmMain->Closing());
  EXPECT_EQ(frmInlog->ID(), 1);
}

}  // namespace
