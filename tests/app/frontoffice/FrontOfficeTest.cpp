#include "FrontOfficeTest.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "qvdblib.h"
#include "uZavDatabase.h"

using namespace couplingtest;

void FrontOfficeTest::SetUp() {
  CouplingDbTest::SetUp();
  ASSERT_TRUE(FDir.isValid());
  FClock->SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
  FIniFile = std::make_unique<TmodZavIniFile>();
  modZavIniFile = FIniFile.get();
  FProcesControl = std::make_unique<TmodProcesControl>();
  FProcesControl->DataModuleCreate(nullptr);
  modProcesControl = FProcesControl.get();
  FHistory = std::make_unique<TmodHistory>();
  modHistory = FHistory.get();

  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, instantienr) values (%1, "
                      "'Front Office', 'frontoffice', 0, 0)")
           .arg(kFrontOffice));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, instantienr) values (%1, "
                      "'Anne D''Hondt', 'anne', 0, 0)")
           .arg(kClerk));
  for (TmodInstance* m : {static_cast<TmodInstance*>(FData.get()), static_cast<TmodInstance*>(FParent.get())})
    m->SetGebruikernummer(kFrontOffice);

  FEDocs = std::make_unique<TEDocsStub>();
  FZm = std::make_unique<TZakenmagazijnStub>();
  SetSetting(QStringLiteral("edocs_server_adres"), FEDocs->Adres());
  SetSetting(QStringLiteral("edocs_gebruiker"), QStringLiteral("zav"));
  SetSetting(QStringLiteral("edocs_wachtwoord"), QStringLiteral("geheim"));
  SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), FZm->BaseUrl());
  SetSetting(QStringLiteral("duvuvedevazud_temp"), TempMap());
  SetSetting(QStringLiteral("log_directory"), FDir.filePath(QStringLiteral("log")));
  TEDocsStub::TDocument plattegrond;
  plattegrond.Id = QStringLiteral("DOC-B1");
  plattegrond.Omschrijving = QStringLiteral("Plattegrond");
  plattegrond.Versies.append({QByteArray("%PDF-1.4"), QStringLiteral(".pdf"), QStringLiteral("plattegrond.pdf")});
  FEDocs->AddDocument(plattegrond);
  ZavDatabase->CommitRetaining();
}

void FrontOfficeTest::TearDown() {
  FZm.reset();
  FEDocs.reset();
  modHistory = nullptr;
  FHistory.reset();
  modProcesControl = nullptr;
  FProcesControl.reset();
  modZavIniFile = nullptr;
  FIniFile.reset();
  qunsetenv("XDG_DATA_HOME");
  CouplingDbTest::TearDown();
}

QString FrontOfficeTest::Bericht(const QString& Naam) {
  QFile file(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/frontoffice/") + Naam));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Naam.toStdString();
  return QString::fromUtf8(file.readAll());
}

TXmlDocument FrontOfficeTest::Doc(const QString& Tekst) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  EXPECT_TRUE(doc.loadXML(Tekst));
  return doc;
}

void FrontOfficeTest::LockVoor(int Subject, int Gebruiker) {
  Exec(QStringLiteral("update proces set locked_by = %1, locked_time = %2 where subjectnr = %3")
           .arg(7000 + Gebruiker)
           .arg(SqlDateTimeLiteral(dtInterbase, Now()))
           .arg(Subject));
  ZavDatabase->CommitRetaining();
}

int FrontOfficeTest::CommittedLock(int Proces) {
  return CommittedInt(QStringLiteral("select coalesce(locked_by, -1) from proces where procesid = %1").arg(Proces));
}
