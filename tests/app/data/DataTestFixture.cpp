#include "DataTestFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using namespace testsupport;

void DataTest::SetUp() {
  FClock = std::make_unique<TFixedClock>(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  FDb = std::make_unique<TDbFixture>(NewDatabaseScript());
  ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
  ZavDatabase->SetDatabaseString(FDb->DatabaseString());
  ZavDatabase->Connect();
  FParent = TmodInstance::Create<TmodDataParent>();
  FData = TmodInstance::Create<TmodData>();
  modDataParent = FParent.get();
  modData = FData.get();
  FNotes = std::make_unique<TNotificationRecorder>();
}

void DataTest::TearDown() {
  modDataParent = nullptr;
  modData = nullptr;
  FData.reset();
  FParent.reset();
  ZavDatabase->DisConnect();
  FDb.reset();
  FNotes.reset();
  FClock.reset();
}

namespace DataTestHelpers {
void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }
int Int(const QString& sql, int def) { return ZavDatabase->GetInteger(sql, def); }
QString Text(const QString& sql) { return ZavDatabase->GetText(sql); }
int Count(const QString& sql) { return ZavDatabase->CountRecord(sql, ltDebug); }
}  // namespace DataTestHelpers

int DataTest::AddSubject(const QString& naam, int gebied) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, '%2', %3, 0, 1)")
           .arg(id)
           .arg(SqlEscape(naam))
           .arg(gebied));
  return id;
}

int DataTest::AddBedrijf(int subject, const QString& naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, '%3')")
           .arg(id)
           .arg(subject)
           .arg(SqlEscape(naam)));
  return id;
}

int DataTest::AddProces(int subject, int produktType, int groep, int zaak) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (%1, %2, %3, %4, %5)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(groep)
           .arg(zaak));
  return id;
}

int DataTest::AddZaak(int subject, int produktType, int proces, const QString& registratienummer,
                      const QString& besluitdd) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer, besluitdd) "
                      "values (%1, %2, %3, %4, '%5', %6)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(proces)
           .arg(SqlEscape(registratienummer), besluitdd));
  return id;
}

int DataTest::AddPersoon(const QString& achternaam, const QString& voornaam, const QString& sofinummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer, isrechtspersoon) "
                      "values (%1, '%2', '%3', '%4', 0)")
           .arg(id)
           .arg(SqlEscape(achternaam), SqlEscape(voornaam), SqlEscape(sofinummer)));
  return id;
}

void DataTest::AddUser(int id, const QString& naam, const QString& inlognaam, int type) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, '%2', '%3', %4)")
           .arg(id)
           .arg(SqlEscape(naam), SqlEscape(inlognaam))
           .arg(type));
}

void DataTest::SetSetting(const QString& naam, const QString& waarde, int gebied) {
  int instelling =
      Int(QStringLiteral("select instellingid from instelling where lower(naam) = '%1'").arg(naam.toLower()), -1);
  if (instelling == -1) {
    instelling = ZavDatabase->GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, -1, '%2', 'tekst')")
             .arg(instelling)
             .arg(naam));
  }
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = %1 and instellingnr = %2").arg(gebied).arg(instelling));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, %2, %3, '%4')")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
           .arg(gebied)
           .arg(instelling)
           .arg(SqlEscape(waarde)));
}

int DataTest::CommittedInt(const QString& sql) {
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  const int result = other->GetInteger(sql, -999);
  other->DisConnect();
  return result;
}
