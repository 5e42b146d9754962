#include "HistoryTestFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using namespace testsupport;

using ht::Lit;

void HistoryTest::SetUp() {
  FClock = std::make_unique<TFixedClock>(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  FDb = std::make_unique<TDbFixture>(NewDatabaseScript());
  ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
  ZavDatabase->SetDatabaseString(FDb->DatabaseString());
  ZavDatabase->Connect();
  FParent = TmodInstance::Create<TmodDataParent>();
  FData = TmodInstance::Create<TmodData>();
  FHistory = std::make_unique<TmodHistory>();
  FControl = std::make_unique<TmodProcesControl>();
  FControl->DataModuleCreate(nullptr);
  FPersoonLib = std::make_unique<TmodPersoonLib>();
  FPersoonLib->DataModuleCreate(nullptr);
  modDataParent = FParent.get();
  modData = FData.get();
  modHistory = FHistory.get();
  modProcesControl = FControl.get();
  modPersoonLib = FPersoonLib.get();
  FNotes = std::make_unique<TNotificationRecorder>();
}

void HistoryTest::TearDown() {
  modPersoonLib = nullptr;
  modProcesControl = nullptr;
  modHistory = nullptr;
  modDataParent = nullptr;
  modData = nullptr;
  FPersoonLib.reset();
  FControl.reset();
  FHistory.reset();
  FData.reset();
  FParent.reset();
  ZavDatabase->DisConnect();
  FDb.reset();
  FNotes.reset();
  FClock.reset();
}

namespace ht {
void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }
int Int(const QString& sql, int def) { return ZavDatabase->GetInteger(sql, def); }
QString Text(const QString& sql) { return ZavDatabase->GetText(sql); }
QString Lit(const QString& text) { return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\''); }

QStringList Rows(const QString& sql, const QStringList& Skip) {
  QStringList rows;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    QStringList cells;
    for (int i = 0; i < q->FieldCount(); ++i) {
      const TField& f = q->Fields(i);
      if (Skip.contains(f.FieldName(), Qt::CaseInsensitive)) continue;
      cells.append(f.FieldName() + QLatin1Char('=') + (f.IsNull() ? QStringLiteral("<null>") : f.AsString()));
    }
    rows.append(cells.join(QLatin1Char('|')));
  }
  return rows;
}
}  // namespace ht

int HistoryTest::CommittedInt(const QString& sql) {
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  const int result = other->GetInteger(sql, -999);
  other->DisConnect();
  return result;
}

int HistoryTest::AddSubject(const QString& naam, int gebied) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, org_naam, gebiednr, deleted, rolgelijk, isinaanvraag) "
                      "values (%1, %2, %2, %3, 0, 1, 0)")
           .arg(id)
           .arg(Lit(naam))
           .arg(gebied));
  return id;
}

int HistoryTest::AddBedrijf(int subject, const QString& naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, %3)").arg(id).arg(subject).arg(Lit(naam)));
  return id;
}

int HistoryTest::AddProces(int subject, int produktType, int groep, int zaak) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr, iscopy) "
                      "values (%1, %2, %3, %4, %5, 0)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(groep)
           .arg(zaak));
  return id;
}

int HistoryTest::AddZaak(int subject, int produktType, int proces, const QString& besluitdd) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer, besluitdd) "
                      "values (%1, %2, %3, %4, 'Z-%1', %5)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(proces)
           .arg(besluitdd));
  if (proces > 0) Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(id).arg(proces));
  return id;
}

int HistoryTest::AddPersoon(const QString& achternaam, const QString& voornaam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon) values (%1, %2, %3, 0)")
           .arg(id)
           .arg(Lit(achternaam), Lit(voornaam)));
  return id;
}

void HistoryTest::AddRol(int persoon, int subject, int produktType, int rol, const QString& startdd) {
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (%1, %2, %3, %4, %5)")
           .arg(persoon)
           .arg(subject)
           .arg(produktType)
           .arg(rol)
           .arg(startdd));
}

void HistoryTest::AddUser(int id, const QString& naam) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, %2, %3, 0)")
           .arg(id)
           .arg(Lit(naam), Lit(naam.toLower())));
}

void HistoryTest::SetSetting(const QString& naam, const QString& waarde, int gebied) {
  int instelling =
      Int(QStringLiteral("select instellingid from instelling where lower(naam) = %1").arg(Lit(naam.toLower())), -1);
  if (instelling == -1) {
    instelling = ZavDatabase->GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, -1, %2, 'tekst')")
             .arg(instelling)
             .arg(Lit(naam)));
  }
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = %1 and instellingnr = %2").arg(gebied).arg(instelling));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, %2, %3, %4)")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
           .arg(gebied)
           .arg(instelling)
           .arg(Lit(waarde)));
}

void HistoryTest::AddGebied(int id, const QString& naam) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (%1, %2)").arg(id).arg(Lit(naam)));
}
