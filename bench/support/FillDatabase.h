#pragma once
// A database of its own for the case system's fill, ZavDatabase on it, with
// the central data modules and the couplings of the program: a case "ZK-1"
// and its messages, each a letter "brief.pdf" (as the case system sends a
// case's letters), stored as the feed stores them. The users of this header
// define CALVANE_ZSDMS_FIXTURES (the loopback case system's fixtures).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "DbFixture.h"
#include "TZsDmsStub.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCouplingRegistration.h"
#include "uZavDatabase.h"

class TFillDatabase {
 public:
  explicit TFillDatabase(bool ThroughServer)
      : FDb(std::make_unique<testsupport::TDbFixture>(testsupport::NewDatabaseScript(), ThroughServer)),
        FStub(QStringLiteral(CALVANE_ZSDMS_FIXTURES)) {
    ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
    ZavDatabase->SetDatabaseString(FDb->DatabaseString());
    ZavDatabase->SetUserName(ThroughServer ? QStringLiteral("SYSDBA") : QString());
    ZavDatabase->SetPassword(ThroughServer ? testsupport::FbTestServer().Password : QString());
    ZavDatabase->Connect();
    FParent = TmodInstance::Create<TmodDataParent>();
    FData = TmodInstance::Create<TmodData>();
    modDataParent = FParent.get();
    modData = FData.get();
    RegisterCouplings();
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("user"))));
    SetSetting(QStringLiteral("doelbestanden"), Docs());
  }
  ~TFillDatabase() {
    FAndere.reset();
    qunsetenv("XDG_DATA_HOME");
    UnregisterCouplings();
    modDataParent = nullptr;
    modData = nullptr;
    FData.reset();
    FParent.reset();
    ZavDatabase->DisConnect();
    FDb.reset();
  }
  TFillDatabase(const TFillDatabase&) = delete;
  TFillDatabase& operator=(const TFillDatabase&) = delete;

  static void Exec(const QString& Sql) { ZavDatabase->ExecuteSQLStatement(Sql); }

  // Area 1's value of the setting, the setting made where it is missing.
  static void SetSetting(const QString& Naam, const QString& Waarde) {
    TZavDatabase& db = *ZavDatabase;
    int instelling =
        db.GetInteger(QStringLiteral("select instellingid from instelling where naam = '%1'").arg(Naam), -1);
    if (instelling == -1) {
      instelling = db.GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
      Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, -1, '%2', "
                          "'string')")
               .arg(instelling)
               .arg(Naam));
    }
    Exec(QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr = %1").arg(instelling));
    Exec(
        QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, 1, %2, '%3')")
            .arg(db.GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
            .arg(instelling)
            .arg(SqlEscape(Waarde)));
  }

  // A subject with the case "ZK-1"; the subject's id. Not committed.
  static int Case() {
    TZavDatabase& db = *ZavDatabase;
    const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    const int zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'B', 1, 0, 1)")
             .arg(subject));
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr, documentvlgnr) values "
                        "(%1, %2, 1, 0, %3, 1)")
             .arg(proces)
             .arg(subject)
             .arg(zaak));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, zaaktype, externezaaksleutel) "
                        "values (%1, %2, %3, 1, 'DHW', 'ZK-1')")
             .arg(zaak)
             .arg(subject)
             .arg(proces));
    return subject;
  }

  // The message of the case's letter I, as the case system sends it.
  QByteArray Message(int I) {
    couplingtest::TZsDmsStubDocument d;
    d.Identificatie = QStringLiteral("DOC-%1").arg(I);
    d.ZaakIdentificatie = QStringLiteral("ZK-1");
    d.Beschrijving = QStringLiteral("Brief %1").arg(I);
    d.Bestandsnaam = QStringLiteral("brief.pdf");
    d.Inhoud = QByteArray(4096, 'b') + QByteArray::number(I);
    return FStub.La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(), FStub.DocumentObject(d));
  }
  // Stores the message of letter I as the feed does. Not committed.
  static void Store(int I, const QByteArray& Message) {
    ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                           "toegevoegddd, bericht) values ('ZK-1', 'DOC-%1', current_timestamp, :B)")
                                .arg(I),
                            QStringLiteral("B"), QString::fromUtf8(Message));
  }

  // Whether no message is left and Count documents were made, each of its own.
  static bool Filled(int Count) {
    return ZavDatabase->GetInteger(QStringLiteral("select count(*) from zsdmszaakhasdoc"), -1) == 0 &&
           ZavDatabase->GetInteger(QStringLiteral("select count(distinct pad) from document"), -1) == Count;
  }

  // Another workstation's program, running and idle: its connection holds
  // a transaction open for the whole fill.
  void AndereWerkplek() {
    FAndere = FDb->Connect(QStringLiteral("andereWerkplek"));
    FAndere->GetInteger(QStringLiteral("select count(*) from proces"), 0);
  }

  QString Docs() const { return FDir.filePath(QStringLiteral("docs")); }

 private:
  QTemporaryDir FDir;
  std::unique_ptr<testsupport::TDbFixture> FDb;
  couplingtest::TZsDmsStub FStub;
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TFbBaseDatabase> FAndere;
};
