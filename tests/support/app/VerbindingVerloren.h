#pragma once
// The program's connection lost in the middle of its work: ZavDatabase is
// reconnected through a relay to the same database, the relay cut when the
// work reaches a test point, and ZavDatabase set back afterwards. What the
// program said of the connection it gave up is kept.
#include <QString>
#include <QStringList>

#include <functional>

#include "Relay.h"
#include "uFbBaseDatabase.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace testsupport {

struct TVerbindingVerloren {
  // "127.0.0.1/<port>": the server as the program names it.
  QString Via;
  // Each text the notice of a connection given up received.
  QStringList Gezegd;
};

namespace verbindingverloren {
inline TRelay* gRelay = nullptr;
inline const char* gBij = nullptr;
}  // namespace verbindingverloren

// Runs Work on the server's database file Bestand with the connection cut
// at the test point Bij; a connection given up there ends Work (the notice
// has said it).
inline TVerbindingVerloren MetVerbindingVerlorenBij(const QString& Bestand, const char* Bij,
                                                    const std::function<void()>& Work) {
  TVerbindingVerloren result;
  TRelay relay;
  if (relay.Port() == 0) return result;
  const QString eerste = ZavDatabase->DatabaseString();
  result.Via = QStringLiteral("127.0.0.1/%1").arg(relay.Port());
  ZavDatabase->DisConnect();
  ZavDatabase->SetDatabaseString(result.Via + QLatin1Char(':') + Bestand);
  ZavDatabase->Connect();
  verbindingverloren::gRelay = &relay;
  verbindingverloren::gBij = Bij;
  SetConnectionGivenUpNotice([&result](const QString& Text, bool) { result.Gezegd << Text; });
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, verbindingverloren::gBij) == 0) verbindingverloren::gRelay->Cut();
  };
  try {
    Work();
  } catch (const EConnectionGivenUp&) {
    // Said already, through the notice.
  }
  TestPointHook = nullptr;
  SetConnectionGivenUpNotice(nullptr);
  verbindingverloren::gRelay = nullptr;
  ZavDatabase->DisConnect();
  ZavDatabase->SetDatabaseString(eerste);
  ZavDatabase->Connect();
  return result;
}

}  // namespace testsupport
