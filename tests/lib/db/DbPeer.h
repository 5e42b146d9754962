#pragma once
// The peer program of peer/db_peer.cpp: another process on the database,
// driven one command line at a time. Every wait is for the peer itself, and
// bounded: a peer that gives no answer within kPeerWait is ended (SIGKILL)
// and the answer says so, so that a hang fails the test that meets it
// instead of holding the test program up until the runner's own time-out.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "DbFixture.h"
#include "TestSupport.h"

// An environment variable for the peers started while it lives (such as
// CALVANE_WAIT_SECONDS, the bounds of their waits); the earlier value after.
class TPeerEnvironment {
 public:
  TPeerEnvironment(const char* Name, const QByteArray& Value)
      : FName(Name), FHad(qEnvironmentVariableIsSet(Name)), FOld(qgetenv(Name)) {
    qputenv(Name, Value);
  }
  ~TPeerEnvironment() {
    if (FHad)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }
  TPeerEnvironment(const TPeerEnvironment&) = delete;
  TPeerEnvironment& operator=(const TPeerEnvironment&) = delete;

 private:
  const char* FName;
  bool FHad;
  QByteArray FOld;
};

// A copy of the database objects' test database in a folder of its own,
// with the peer's command that connects to it there.
struct TPeerDatabase {
  TPeerDatabase() { QFile::copy(testsupport::TemplateDatabase(testsupport::FixturePath(QStringLiteral("lib/db/schema.sql"))), Database); }
  QTemporaryDir Data;
  const QString Database = Data.filePath(QStringLiteral("vol.fdb"));
  const QString Connect = QStringLiteral("connect %1|%2").arg(Data.path(), Database);
};

class TPeer {
 public:
  static constexpr int kPeerWait = 120000;  // ms
  // Runs the peer itself, or through a program that starts it (Through,
  // as "setpriv" and its arguments, to run it as another account).
  explicit TPeer(const QStringList& Through = {}) {
    if (Through.isEmpty()) {
      FProcess.setProgram(QStringLiteral(CALVANE_DB_PEER));
    } else {
      FProcess.setProgram(Through.first());
      FProcess.setArguments(Through.mid(1) << QStringLiteral(CALVANE_DB_PEER));
    }
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start();
    FProcess.waitForStarted(kPeerWait);
  }
  ~TPeer() { Finish(); }
  qint64 Pid() const { return FProcess.processId(); }
  // The peer's answer line; "ended by signal N" or "ended with code N" when
  // it ended instead.
  QString Send(const QString& command) {
    Post(command);
    return Answer();
  }
  // Send in two halves, for commands that several peers are to run at once.
  void Post(const QString& command) {
    FProcess.write((command + QLatin1Char('\n')).toUtf8());
    FProcess.waitForBytesWritten(kPeerWait);
  }
  QString Answer() {
    QDeadlineTimer deadline(kPeerWait);
    while (!FProcess.canReadLine()) {
      if (FProcess.state() == QProcess::NotRunning) return Ended();
      if (deadline.hasExpired()) return GiveUp();
      if (!FProcess.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))) && !FProcess.canReadLine() &&
          FProcess.state() == QProcess::NotRunning)
        return Ended();
    }
    return QString::fromUtf8(FProcess.readLine()).trimmed();
  }
  // Asks the peer to end and waits until it has: "ended with code 0" when
  // it closed its connections and ended as it should.
  QString Finish() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.write("quit\n");
      FProcess.closeWriteChannel();
      if (!FProcess.waitForFinished(kPeerWait)) return GiveUp();
    }
    return FGaveUp.isEmpty() ? Ended() : FGaveUp;
  }

 private:
  QString GiveUp() {
    FProcess.kill();
    FProcess.waitForFinished(kPeerWait);
    FGaveUp = QStringLiteral("no answer within %1 s: ended").arg(kPeerWait / 1000);
    return FGaveUp;
  }
  QString Ended() {
    if (FProcess.state() != QProcess::NotRunning) FProcess.waitForFinished(kPeerWait);
    return FProcess.exitStatus() == QProcess::CrashExit ? QStringLiteral("ended by signal %1").arg(FProcess.exitCode())
                                                        : QStringLiteral("ended with code %1").arg(FProcess.exitCode());
  }

  QProcess FProcess;
  QString FGaveUp;
};
