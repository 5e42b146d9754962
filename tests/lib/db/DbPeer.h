#pragma once
// The peer program of peer/db_peer.cpp: another process on the database,
// driven one command line at a time.
#include <QProcess>
#include <QString>

class TPeer {
 public:
  TPeer() {
    FProcess.setProgram(QStringLiteral(CALVANE_DB_PEER));
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start();
  }
  ~TPeer() {
    if (FProcess.state() == QProcess::Running) {
      FProcess.write("quit\n");
      if (!FProcess.waitForFinished(30000)) FProcess.kill();
    }
  }
  // The peer's answer line; "no answer" when it stays silent for a minute,
  // "ended by signal N" when it died.
  QString Send(const QString& command) {
    FProcess.write((command + QLatin1Char('\n')).toUtf8());
    while (!FProcess.canReadLine())
      if (!FProcess.waitForReadyRead(60000))
        return FProcess.state() == QProcess::Running ? QStringLiteral("no answer")
                                                     : QStringLiteral("ended by signal %1").arg(FProcess.exitCode());
    return QString::fromUtf8(FProcess.readLine()).trimmed();
  }

 private:
  QProcess FProcess;
};
