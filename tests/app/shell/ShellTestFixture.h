#pragma once
// Each test gets a fresh copy of a new database (schema and first rows), a
// program folder of its own whose ktrw.ini names that copy, the program's
// application-wide instances, a recorder answering the message dialogs and a
// driver that answers the login dialog each time it shows.
#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "DbFixture.h"
#include "uNotify.h"
#include "uProgram.h"


// Answers the login dialog: each showing takes the next answer (a login
// name and password, or Cancel) and records what the dialog showed.
class TLoginDriver : public QObject {
 public:
  struct TAnswer {
    QString Naam;
    QString Wachtwoord;
    bool Cancel = false;
    int Way = 0;  // how a cancel is given: 0 the button, 1 Escape, 2 the close box
  };
  struct TShowing {
    QString Caption;
    QString ProposedName;
    bool PasswordVisible = false;
  };

  TLoginDriver();
  void Login(const QString& naam, const QString& wachtwoord = QString()) { FAnswers.append({naam, wachtwoord, false}); }
  void Cancel() { FAnswers.append({QString(), QString(), true}); }
  // Leaves the dialog with the Escape key, or with the window's close box.
  void Escape() { FAnswers.append({QString(), QString(), true, 1}); }
  void CloseBox() { FAnswers.append({QString(), QString(), true, 2}); }

  QList<TShowing> Showings;

 private:
  void Poll();
  QTimer FTimer;
  QList<TAnswer> FAnswers;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The program's ini file names a new copy of the database made from the
  // script (SetUp uses a new database without the sample).
  void UseDatabase(const QString& scriptFile);
  void TearDown() override;

  // Runs the main window's start sequence and waits for the first list; by
  // default the administrator "beheer" logs in.
  void StartProgram(bool LoginBeheer = true);
  // Closes the main window (when still open), frees every instance and
  // makes them anew, as a new run of the program would.
  void Restart();
  // Lets the event loop run until the main window has closed (or the
  // bounded wait ends); true when it closed. The bound only ends the wait
  // for a window that never closes: a busy machine may take seconds.
  bool WaitForClose(int maxMsecs = 60000);

  // Statements on the test's own connection, committed at once.
  void Exec(const QString& sql);
  int Int(const QString& sql, int def = -999);
  QString Text(const QString& sql);

  void SetSetting(const QString& naam, const QString& waarde, int gebied = 1);
  void AddUser(int id, const QString& naam, const QString& inlognaam, const QString& paswoord = QString(),
               int type = 0);
  // A company subject with a company row; returns the subject id.
  int AddBedrijf(int id, const QString& naam, const QString& straat = QStringLiteral("Dorpsstraat 1"),
                 const QString& plaats = QStringLiteral("Dorp"));
  // A person subject; returns the subject id.
  int AddPersoon(int id, const QString& naam);
  // A process of the subject for a user; returns its id.
  int AddProces(int id, int subject, int produktType, int gebruiker = 1);
  // An edge of a product type in a tray (state list); startStep -1 makes a
  // start edge.
  void AddEdge(int id, int produktType, int stateList, int startStep = 1, const QString& code = QString());
  // A state of the process on the edge with a deadline days from today.
  void AddState(int id, int proces, int edge, int subject, int deadlineDays);
  // Runs "Afdrukken status..." and answers its dialog with the name and
  // address ticked; false when the dialog never showed.
  bool AfdrukkenStatusMetNaw();

  QTemporaryDir FProgramFolder;
  std::unique_ptr<testsupport::TDbFixture> FDb;
  std::unique_ptr<TNotificationRecorder> FNotes;
  std::unique_ptr<TLoginDriver> FLogin;
  std::unique_ptr<TProgramInstances> FInstances;
  bool FClosed = false;
};
