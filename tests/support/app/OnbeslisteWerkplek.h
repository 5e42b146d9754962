#pragma once
// Another workstation whose store's commit lost its answer at the point
// while the server had not yet ended its transaction: it stays open until
// Beeindig says "commit" or "rollback". For a test whose file defines
// CALVANE_WRITE_PEER (the write peer's path).
#include <QProcess>
#include <QString>
#include <QStringList>

#include "DbFixture.h"

class TOnbeslisteWerkplek {
 public:
  TOnbeslisteWerkplek(const QString& Database, const QString& Punt, const QStringList& Schrijf) {
    FPeer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FPeer.start(QStringLiteral(CALVANE_WRITE_PEER),
                QStringList{testsupport::FirebirdDataFolder(), Database, QStringLiteral("onbeslist:") + Punt} + Schrijf);
  }
  ~TOnbeslisteWerkplek() {
    if (FPeer.state() != QProcess::NotRunning) {
      FPeer.kill();
      FPeer.waitForFinished(120000);
    }
  }
  TOnbeslisteWerkplek(const TOnbeslisteWerkplek&) = delete;
  TOnbeslisteWerkplek& operator=(const TOnbeslisteWerkplek&) = delete;
  // Whether the store met its lost answer and holds its transaction open.
  bool Onbeslist() {
    while (!FPeer.canReadLine())
      if (!FPeer.waitForReadyRead(120000)) return false;
    return FPeer.readLine().trimmed() == "onbeslist";
  }
  // Ends the transaction; whether the peer ended well.
  bool Beeindig(const QByteArray& Einde) {
    FPeer.write(Einde + '\n');
    FPeer.closeWriteChannel();
    return FPeer.waitForFinished(120000) && FPeer.exitStatus() == QProcess::NormalExit && FPeer.exitCode() == 0 &&
           FPeer.readAllStandardOutput().trimmed() == "done";
  }

 private:
  QProcess FPeer;
};
