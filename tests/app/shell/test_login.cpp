// The login dialog's proposal and checks, and the user switch of the main
// window.
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <functional>

#include "ShellTestFixture.h"
#include "dmData.h"
#include "qvlibWindows.h"
#include "uInlog.h"
#include "uActieRechten.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uZavDatabase.h"
#include "uPasswordHash.h"

namespace {

class LoginTest : public ShellTest {
 protected:
  // Shows the login dialog once more (after the program has started).
  int ShowLogin() {
    frmInlog->SetPoging(0);
    return frmInlog->ShowModal();
  }
};

TEST_F(LoginTest, ProposedNameComesFromTheCommandLineElseTheAccountElseTheFirstUser) {
  const QString account = WindowsUserName();
  AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"));
  AddUser(3, QStringLiteral("Accounthouder"), account);
  StartProgram();

  struct TCase {
    QString CommandLine;
    QString Proposed;
    int ID;
  };
  const TCase cases[] = {
      {QStringLiteral("gebruikersnaam=JANSEN"), QStringLiteral("jansen"), 2},
      {QStringLiteral("gebruikersnaam=onbekend"), account, 3},
      {QString(), account, 3},
  };
  for (const TCase& c : cases) {
    QStringList arguments{QStringLiteral("calvane")};
    if (!c.CommandLine.isEmpty()) arguments.append(c.CommandLine);
    frmInlog->SetCommandLine(arguments);
    frmInlog->SetID(-1);
    FLogin->Cancel();
    EXPECT_EQ(ShowLogin(), mrCancel);
    EXPECT_EQ(FLogin->Showings.last().ProposedName, c.Proposed) << c.CommandLine.toStdString();
    EXPECT_EQ(frmInlog->ID(), c.ID);
  }

  // Nobody with the account's name: the first login name of the table.
  Exec(QStringLiteral("update gebruiker set inlognaam = 'iemand' where gebruikerid = 3"));
  frmInlog->SetCommandLine({QStringLiteral("calvane"), QStringLiteral("gebruikersnaam=onbekend")});
  FLogin->Cancel();
  ShowLogin();
  EXPECT_EQ(FLogin->Showings.last().ProposedName, QStringLiteral("beheer"));
  EXPECT_EQ(frmInlog->ID(), -1);
}

TEST_F(LoginTest, EscapeAndTheCloseBoxCancelLikeTheCancelButton) {
  StartProgram();
  FLogin->Escape();
  EXPECT_EQ(ShowLogin(), mrCancel);
  FLogin->CloseBox();
  EXPECT_EQ(ShowLogin(), mrCancel);
}

TEST_F(LoginTest, EscapeAtTheStartEndsTheProgramAfterOneShowingWithAFailure) {
  FLogin->Escape();
  StartProgram(false);
  EXPECT_EQ(FLogin->Showings.size(), 1);
  EXPECT_TRUE(WaitForClose());
  EXPECT_EQ(frmMain->ExitCode(), 1);
}

TEST_F(LoginTest, NamesAndPasswordsCompareWithoutCaseAndTheLastMatchingRowWins) {
  SetSetting(QStringLiteral("wachtwoord"), QStringLiteral("ja"));
  AddUser(2, QStringLiteral("Piet een"), QStringLiteral("piet"), QString());          // NULL password
  AddUser(3, QStringLiteral("Piet twee"), QStringLiteral("Piet"), QStringLiteral(""));  // empty password
  AddUser(4, QStringLiteral("Kees"), QStringLiteral("kees"), QStringLiteral("Geheim"), 2);
  FLogin->Login(QStringLiteral("beheer"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());

  // A NULL and an empty password both match an empty edit; of two rows
  // with the same login name the later one decides.
  FLogin->Login(QStringLiteral("PIET"), QString());
  EXPECT_EQ(ShowLogin(), mrOk);
  EXPECT_EQ(frmInlog->ID(), 3);
  EXPECT_EQ(frmInlog->Naam(), QStringLiteral("Piet twee"));

  FLogin->Login(QStringLiteral("KEES"), QStringLiteral("gEHEIM"));
  EXPECT_EQ(ShowLogin(), mrOk);
  EXPECT_EQ(frmInlog->ID(), 4);
  EXPECT_TRUE(frmInlog->IsInkijk());
  EXPECT_FALSE(frmInlog->IsAdmin());

  FLogin->Login(QStringLiteral("kees"), QStringLiteral("fout"));
  EXPECT_EQ(ShowLogin(), mrRetry);
  EXPECT_EQ(FLogin->Showings.last().Caption, QStringLiteral("Inlogscherm, poging 1"));
  FLogin->Login(QStringLiteral("niemand"), QString());
  EXPECT_EQ(frmInlog->ShowModal(), mrRetry);
  EXPECT_EQ(FLogin->Showings.last().Caption, QStringLiteral("Inlogscherm, poging 2"));
}

// Every row logs in as it did: a password from before the hashing (in
// clear), a hashed one, other capitals, an empty or NULL password and one of
// the full 20 characters. The first login replaces a password in clear by
// its hash (committed); an empty one stays empty.
TEST_F(LoginTest, PasswordsInClearAndHashedAllLogInAndTheFirstLoginHashes) {
  SetSetting(QStringLiteral("wachtwoord"), QStringLiteral("ja"));
  const QString lang = QStringLiteral("Twintig-Tekens_Lang!");
  ASSERT_EQ(lang.size(), 20);
  AddUser(2, QStringLiteral("Klaar"), QStringLiteral("klaar"), QStringLiteral("Geheim"));
  AddUser(3, QStringLiteral("Gehasht"), QStringLiteral("gehasht"), HashPassword(QStringLiteral("Ëén Wachtwoord")));
  AddUser(4, QStringLiteral("Leeg"), QStringLiteral("leeg"), QStringLiteral(""));
  AddUser(5, QStringLiteral("Niets"), QStringLiteral("niets"), QString());
  AddUser(6, QStringLiteral("Lang"), QStringLiteral("lang"), lang);
  FLogin->Login(QStringLiteral("beheer"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());

  struct TCase {
    const char* Naam;
    QString Wachtwoord;
    int ID;
  };
  const TCase cases[] = {
      {"klaar", QStringLiteral("gEHEIM"), 2},           {"klaar", QStringLiteral("GEHEIM"), 2},  // then hashed
      {"gehasht", QStringLiteral("ëÉN wachtWOORD"), 3}, {"leeg", QString(), 4},
      {"niets", QString(), 5},                          {"lang", lang.toUpper(), 6},
      {"lang", lang, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Naam);
    FLogin->Login(QString::fromLatin1(c.Naam), c.Wachtwoord);
    EXPECT_EQ(ShowLogin(), mrOk);
    EXPECT_EQ(frmInlog->ID(), c.ID);
  }
  for (const int id : {2, 3, 6}) {
    const QString stored = Text(QStringLiteral("select paswoord from gebruiker where gebruikerid = %1").arg(id));
    EXPECT_TRUE(IsPasswordHash(stored)) << id << " " << stored.toStdString();
    EXPECT_EQ(stored.size(), 49);
  }
  EXPECT_TRUE(PasswordMatches(Text(QStringLiteral("select paswoord from gebruiker where gebruikerid = 2")),
                              QStringLiteral("geheim")));
  EXPECT_EQ(Text(QStringLiteral("select coalesce(paswoord, 'NULL') from gebruiker where gebruikerid = 4")), QString());
  EXPECT_EQ(Text(QStringLiteral("select coalesce(paswoord, 'NULL') from gebruiker where gebruikerid = 5")),
            QStringLiteral("NULL"));

  // Wrong passwords still fail, against a hash as against an empty one.
  for (const auto& [naam, wachtwoord] : {std::pair{"klaar", "fout"}, std::pair{"klaar", ""}, std::pair{"leeg", "x"},
                                         std::pair{"lang", "Twintig-Tekens_Lang"}}) {
    SCOPED_TRACE(naam);
    FLogin->Login(QString::fromLatin1(naam), QString::fromLatin1(wachtwoord));
    EXPECT_EQ(ShowLogin(), mrRetry);
  }
}

TEST_F(LoginTest, WithoutPasswordsAnyKnownLoginNameLogsIn) {
  Exec(QStringLiteral("update gebruiker set paswoord = 'geheim' where gebruikerid = 1"));
  FLogin->Login(QStringLiteral("Beheer"), QStringLiteral("wat dan ook"));
  StartProgram(false);
  EXPECT_FALSE(frmMain->Closing());
  EXPECT_EQ(FLogin->Showings[0].Caption, QStringLiteral("ZAV Inlogscherm"));
  EXPECT_FALSE(FLogin->Showings[0].PasswordVisible);
}

TEST_F(LoginTest, UserSwitchStoresTheOldUsersSettingsFirstAndAppliesTheNewUsers) {
  AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"));
  const QString jansen = QStringLiteral("010000FN0ZI0591201000951051020900902000010000000000000");
  Exec(QStringLiteral("update gebruiker set instelling = '%1' where gebruikerid = 2").arg(jansen));
  StartProgram();
  frmMain->acBibob->trigger();  // off: group 1 becomes 59

  frmMain->cbxGebruiker->setCurrentIndex(frmMain->cbxGebruiker->findText(QStringLiteral("Jansen")));
  frmMain->cbxGebruikerCloseUp();

  EXPECT_TRUE(Text(QStringLiteral("select instelling from gebruiker where gebruikerid = 1")).startsWith(QStringLiteral("5963")));
  EXPECT_EQ(frmInlog->ID(), 2);
  EXPECT_EQ(modData->Gebruikernummer(), 2);
  EXPECT_EQ(modDataParent->Gebruikernummer(), 2);
  // Jansen's string: only "Drank en Horeca", the list without permits.
  EXPECT_TRUE(frmMain->acDrankEnHoreca->isChecked());
  EXPECT_FALSE(frmMain->acBibob->isChecked());
  EXPECT_FALSE(frmMain->acEvenementen->isChecked());
  EXPECT_EQ(frmMain->LastStatus(), 991);
  EXPECT_TRUE(frmMain->UserSettingsOK());
}

TEST_F(LoginTest, AdministratorSwitchesWithoutPasswordOthersMustGiveOne) {
  SetSetting(QStringLiteral("wachtwoord"), QStringLiteral("ja"));
  AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"), QStringLiteral("j"));
  AddUser(3, QStringLiteral("Pietersen"), QStringLiteral("pietersen"), QStringLiteral("p"));
  StartProgram();
  ASSERT_EQ(FLogin->Showings.size(), 1);

  // The administrator: no dialog.
  frmMain->cbxGebruiker->setCurrentIndex(frmMain->cbxGebruiker->findText(QStringLiteral("Jansen")));
  frmMain->cbxGebruikerCloseUp();
  EXPECT_EQ(FLogin->Showings.size(), 1);
  EXPECT_EQ(modData->Gebruikernummer(), 2);

  // Jansen is no administrator: the dialog asks, and Cancel keeps Jansen.
  frmMain->cbxGebruiker->setCurrentIndex(frmMain->cbxGebruiker->findText(QStringLiteral("Pietersen")));
  FLogin->Cancel();
  frmMain->cbxGebruikerCloseUp();
  EXPECT_EQ(FLogin->Showings.size(), 2);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Wachtwoord is verplicht")});
  EXPECT_EQ(FNotes->Messages[0].Type, mtWarning);
  EXPECT_EQ(frmInlog->ID(), 2);
  EXPECT_EQ(modData->Gebruikernummer(), 2);
  EXPECT_EQ(frmMain->cbxGebruiker->currentText(), QStringLiteral("Jansen"));

  // With Pietersen's password the switch goes through.
  frmMain->cbxGebruiker->setCurrentIndex(frmMain->cbxGebruiker->findText(QStringLiteral("Pietersen")));
  FLogin->Login(QStringLiteral("pietersen"), QStringLiteral("P"));
  frmMain->cbxGebruikerCloseUp();
  EXPECT_EQ(modData->Gebruikernummer(), 3);
  EXPECT_EQ(frmMain->cbxGebruiker->currentText(), QStringLiteral("Pietersen"));
}

// An account deleted on another workstation while its user is logged in:
// at his next action that reads a right (a write the gate judges, or the
// main window reading his row), he is told once that his account is gone
// and his session ends: back to the login, where another user logs in and
// writes, or the program closes when the login is cancelled. Nothing he
// tried to write after the deletion is stored.
TEST_F(LoginTest, AUserWhoseAccountGoesIsToldOnceAndLogsInAgain) {
  const QString geenAccount = WeigeringGeenAccount();
  const auto verteld = [&] {
    int n = 0;
    for (const auto& m : FNotes->Messages) n += m.Text.contains(geenAccount);
    return n;
  };
  const auto wacht = [](const std::function<bool()>& Klaar) {
    QElapsedTimer klok;
    klok.start();
    while (!Klaar() && klok.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Klaar();
  };
  const auto schrijf = [](const char* Naam) {
    RunHandler([Naam] {
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("update subject set naam = '%1' where subjectid = 10").arg(QLatin1String(Naam)));
      ZavDatabase->CommitRetaining();
    });
  };
  AddBedrijf(10, QStringLiteral("Cafe"));
  for (const int type : {0, 2}) {
    SCOPED_TRACE(type);
    AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"), QString(), type);
    FLogin->Login(QStringLiteral("jansen"));
    StartProgram(false);
    ASSERT_EQ(modDataParent->Gebruikernummer(), 2);
    const int showings = int(FLogin->Showings.size());
    Exec(QStringLiteral("delete from gebruiker where gebruikerid = 2"));
    FNotes->Clear();
    FLogin->Login(QStringLiteral("beheer"));
    schrijf("Weg");
    ASSERT_TRUE(wacht([&] { return FLogin->Showings.size() > showings && !frmMain->SessieEindigt(); }));
    EXPECT_EQ(verteld(), 1);
    EXPECT_EQ(modDataParent->Gebruikernummer(), 1);
    EXPECT_EQ(modData->Gebruikernummer(), 1);
    EXPECT_FALSE(frmInlog->IsInkijk());
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where naam = 'Weg'")), 0);
    // The administrator logged in instead writes.
    schrijf("Beheerd");
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where naam = 'Beheerd'")), 1);
    Restart();
  }
  // Found by a read, the end tells him itself; cancelled, the program closes.
  AddUser(2, QStringLiteral("Jansen"), QStringLiteral("jansen"));
  FLogin->Login(QStringLiteral("jansen"));
  StartProgram(false);
  Exec(QStringLiteral("delete from gebruiker where gebruikerid = 2"));
  FNotes->Clear();
  FLogin->Cancel();
  EXPECT_TRUE(frmMain->LeesGebruikerNu());
  EXPECT_TRUE(frmInlog->IsInkijk());
  EXPECT_TRUE(WaitForClose());
  EXPECT_EQ(verteld(), 1);
}

}  // namespace
