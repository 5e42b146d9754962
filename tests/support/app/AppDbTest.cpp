/*
 * Puts the application's global database object and data modules on a fresh database for each
 * test, and takes them away again. The helpers write and read through ZavDatabase, the same
 * connection the code under test uses, so both see each other's uncommitted rows; CommittedInt
 * alone looks through a second connection. The builders draw an id first and then insert the row
 * with it, so the id can be returned without reading the row back.
 */
#include "AppDbTest.h"

#include <QDateTime>
#include <QDir>

#include "TestSupport.h"
#include "qvdblib.h"
#include "AppModules.h"
#include "uFbBaseDatabase.h"
#include "uOpslagNotitie.h"
#include "uZavDatabase.h"

using namespace testsupport;

// The order matters: the clock is fixed before anything that may read the time, the database
// exists before its connection string is asked for, and the modules are made once ZavDatabase is
// connected.
void AppDbTest::SetUp() {
  FClock = std::make_unique<TFixedClock>(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  FDb = std::make_unique<TDbFixture>(DatabaseScript(), ThroughServer());
  ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
  ZavDatabase->SetDatabaseString(FDb->DatabaseString());
  // In-process the engine takes any user; a server wants its own.
  ZavDatabase->SetUserName(ThroughServer() ? QStringLiteral("SYSDBA") : QString());
  ZavDatabase->SetPassword(ThroughServer() ? testsupport::FbTestServer().Password : QString());
  ZavDatabase->Connect();
  FParent = TmodInstance::Create<TmodDataParent>();
  FData = TmodInstance::Create<TmodData>();
  // The globals only borrow these objects; the fixture's unique pointers own them.
  modDataParent = FParent.get();
  modData = FData.get();
  FNotes = std::make_unique<TNotificationRecorder>();
}

void AppDbTest::TearDown() {
  // The globals are cleared before their objects are destroyed, so nothing reaches a dying module
  // through them. The modules go while the connection is still open, and the connection closes
  // before its database is removed.
  modDataParent = nullptr;
  modData = nullptr;
  FData.reset();
  FParent.reset();
  ZavDatabase->DisConnect();
  FDb.reset();
  FNotes.reset();
  FClock.reset();
}

namespace apptest {
void Exec(const QString& sql) {
  BuitenDePoort([&] { ZavDatabase->ExecuteSQLStatement(sql); });
}
int Int(const QString& sql, int def) { return ZavDatabase->GetInteger(sql, def); }
QString Text(const QString& sql) { return ZavDatabase->GetText(sql); }
int Count(const QString& sql) { return ZavDatabase->CountRecord(sql, ltDebug); }
QString Lit(const QString& text) { return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\''); }
}  // namespace apptest

using apptest::Lit;

// Work not yet committed on ZavDatabase stays out of the result. The default of -999 is the same
// as that of Int, so a test can compare the two.
int AppDbTest::CommittedInt(const QString& sql) {
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  const int result = other->GetInteger(sql, -999);
  other->DisConnect();
  return result;
}

int AppDbTest::AddSubject(const QString& naam, int gebied, int deleted) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, %2, %3, %4, 1)")
           .arg(id)
           .arg(Lit(naam))
           .arg(gebied)
           .arg(deleted));
  return id;
}

int AppDbTest::AddBedrijf(int subject, const QString& naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, %3)").arg(id).arg(subject).arg(Lit(naam)));
  return id;
}

// A groep or zaak left out is stored as 0, not as null.
int AppDbTest::AddProces(int subject, int produktType, int groep, int zaak) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (%1, %2, %3, %4, %5)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(groep)
           .arg(zaak));
  return id;
}

void AppDbTest::SetSetting(const QString& naam, const QString& waarde, int gebied) {
  // Names are compared in lower case on both sides, so "Map" finds a setting stored as "MAP". The
  // -1 means that none was found, and a new one is made under the name as given.
  int instelling =
      Int(QStringLiteral("select instellingid from instelling where lower(naam) = %1").arg(Lit(naam.toLower())), -1);
  if (instelling == -1) {
    instelling = ZavDatabase->GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, -1, %2, 'tekst')")
             .arg(instelling)
             .arg(Lit(naam)));
  }
  // Removing the old value first makes a second call replace it instead of adding a row beside it.
  // Values of other areas stay.
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = %1 and instellingnr = %2").arg(gebied).arg(instelling));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, %2, %3, %4)")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
           .arg(gebied)
           .arg(instelling)
           .arg(Lit(waarde)));
}

QStringList AppDbTest::OpslagNotities() {
  QStringList notities;
  // Looks directly in each folder, not below it, and includes hidden names; a folder that does not
  // exist adds nothing.
  for (const QString& map : OpslagNotitieMappen())
    for (const QString& naam : QDir(map).entryList(QDir::Files | QDir::Hidden | QDir::System))
      notities << map + QLatin1Char('/') + naam;
  return notities;
}

// The slash on both sides asks for something inside the folder: "a/.~opslagnotities/b" matches,
// "a/.~opslagnotities" does not. Only the text is examined, so the file need not exist.
bool AppDbTest::InOpslagNotities(const QString& Pad) { return Pad.contains(QLatin1String("/.~opslagnotities/")); }
