/*
 * Builds the surroundings for an intake run and offers the database shortcuts the tests lean on.
 * SetUp layers users, process edges, stub servers and settings on the coupling test base, then
 * commits, so that other connections see the same start. The helpers after it shape one case: a
 * company, a running application or a lock held from elsewhere. Edge codes tie the parts together,
 * as ZetLopend looks up by code a row that SetUp inserted. TearDown takes the pieces down before
 * the base closes the database.
 */
#include "IntakeEdges.h"
#include "FrontOfficeTest.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

#include "TestSupport.h"
#include "qvdblib.h"
#include "uZavDatabase.h"

using namespace couplingtest;

void FrontOfficeTest::SetUp() {
  CouplingDbTest::SetUp();
  ASSERT_TRUE(FDir.isValid());
  FClock->SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  // The variable counts for the whole test process, so TearDown unsets it again. It points into
  // the temporary folder to keep application data out of the real user's home.
  qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
  FModules = std::make_unique<TAppModules>(TAppModules::amCaseModules);

  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, instantienr) values (%1, "
                      "'Front Office', 'frontoffice', 0, 0)")
           .arg(kFrontOffice));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, instantienr) values (%1, "
                      "'Anne D''Hondt', 'anne', 0, 0)")
           .arg(kClerk));
  // Both objects carry a user number of their own, so both are set to the front office's.
  for (TmodInstance* m : {static_cast<TmodInstance*>(FData.get()), static_cast<TmodInstance*>(FParent.get())})
    m->SetGebruikernummer(kFrontOffice);

  // Every product's start edge, its data-entry edge and the edge after it,
  // also of the managers' appendix.
  int edge = 500;
  // Types 1, 3, 24, 26 and 32 occur twice, the second time with the appendix prefix. Sixteen pairs
  // of three edges take the ids 501 to 548, so extra edges in a derived fixture need numbers above
  // that.
  const QList<QPair<int, QString>> processen = {
      {1, Prefix(1)},   {3, Prefix(3)},   {5, Prefix(5)},   {9, Prefix(9)},   {17, Prefix(17)},
      {22, Prefix(22)}, {23, Prefix(23)}, {24, Prefix(24)}, {26, Prefix(26)}, {29, Prefix(29)},
      {32, Prefix(32)}, {1, QStringLiteral("iadr2")},       {3, QStringLiteral("iaex2")},
      {24, QStringLiteral("iavs2")},      {26, QStringLiteral("iaea2")},      {32, QStringLiteral("iacv2")}};
  for (const auto& [type, p] : processen) {
    // For type 1 with prefix iadr1 the three rows are edge_iadr1_0 (501, no start step),
    // iadr1_0-1a (502, from step 1) and iadr1_1a-1b (503, from step 2).
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, null, 'edge_%3_0')")
             .arg(++edge)
             .arg(type)
             .arg(p));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, 1, '%3_0-1a')")
             .arg(++edge)
             .arg(type)
             .arg(p));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, 2, '%3_1a-1b')")
             .arg(++edge)
             .arg(type)
             .arg(p));
  }

  FEDocs = std::make_unique<TEDocsStub>();
  FZm = std::make_unique<TZakenmagazijnStub>();
  // The stubs must exist before this point, because the addresses stored here come from them.
  SetSetting(QStringLiteral("edocs_server_adres"), FEDocs->Adres());
  SetSetting(QStringLiteral("edocs_gebruiker"), QStringLiteral("zav"));
  SetSetting(QStringLiteral("edocs_wachtwoord"), QStringLiteral("geheim"));
  SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), FZm->BaseUrl());
  SetSetting(QStringLiteral("duvuvedevazud_temp"), TempMap());
  SetSetting(QStringLiteral("log_directory"), FDir.filePath(QStringLiteral("log")));
  TEDocsStub::TDocument plattegrond;
  plattegrond.Id = QStringLiteral("DOC-B1");
  plattegrond.Omschrijving = QStringLiteral("Plattegrond");
  plattegrond.Zaak = QStringLiteral("HOR.2024.0002");
  plattegrond.Versies.append({QByteArray("%PDF-1.4"), QStringLiteral(".pdf"), QStringLiteral("plattegrond.pdf")});
  FEDocs->AddDocument(plattegrond);
  ZavDatabase->CommitRetaining();
}

// The second connection goes first, so it no longer holds on to the database when the base tears
// that down.
void FrontOfficeTest::TearDown() {
  FAnderProgramma.reset();
  FZm.reset();
  FEDocs.reset();
  FModules.reset();
  qunsetenv("XDG_DATA_HOME");
  CouplingDbTest::TearDown();
}

// A fixture that cannot be opened fails the test but still returns, with an empty text, since an
// ASSERT cannot be used in a function that returns a value.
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
  // A lock counts as held while the program run its token names (7) is
  // connected; one of a run that ended is its own user's again.
  if (!FAnderProgramma) {
    // The member keeps the connection open until TearDown, and with it the run that the lock
    // refers to. A second call reuses it.
    FAnderProgramma = FDb->Connect(QStringLiteral("otherUser"));
    FAnderProgramma->GetInteger(
        QStringLiteral("select rdb$set_context('USER_SESSION', 'CALVANE_LOCKRUN', '7') from rdb$database"), -1);
  }
  // The holder is stored as run times 1000 plus user: clerk 21 in run 7 becomes 7021. The update
  // touches existing processes, so a subject without one ends up with no lock at all.
  Exec(QStringLiteral("update proces set locked_by = %1, locked_time = %2 where subjectnr = %3")
           .arg(7000 + Gebruiker)
           .arg(SqlDateTimeLiteral(dtInterbase, Now()))
           .arg(Subject));
  ZavDatabase->CommitRetaining();
}

int FrontOfficeTest::CommittedLock(int Proces) {
  return CommittedInt(QStringLiteral("select coalesce(locked_by, -1) from proces where procesid = %1").arg(Proces));
}

QString FrontOfficeTest::Prefix(int ProduktType) {
  return apptest::IntakeEdgePrefix(ProduktType);
}

// Replaces whatever state the process had by a single one. Type 1 lands on iadr1_0-1a. The edge is
// found by its code, so the type must be among those SetUp made edges for.
void FrontOfficeTest::ZetLopend(int Proces, int ProduktType) {
  const int subject = Int(QStringLiteral("select subjectnr from proces where procesid = %1").arg(Proces));
  Exec(QStringLiteral("delete from state where procesnr = %1").arg(Proces));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (gen_id(gen_stateid, 1), %1, (select "
                      "edgeid from edge where code = '%2_0-1a'), %3)")
           .arg(Proces)
           .arg(Prefix(ProduktType))
           .arg(subject));
}

// Returns the subject and hands back the company's own id through Bedrijf; callers need both, as
// processes hang on the subject and the address on the company.
int FrontOfficeTest::BestaandBedrijf(const QString& Naam, const QString& Straat, int Nummer, const QString& Letter,
                                     int& Bedrijf) {
  const int subject = AddSubject(Naam);
  Bedrijf = AddBedrijf(subject, Naam);
  Exec(QStringLiteral("update bedrijf set straatnaam = %1, straatnummer = %2, straatletter = %3 where bedrijfid = %4")
           .arg(apptest::Lit(Straat))
           .arg(Nummer)
           .arg(apptest::Lit(Letter))
           .arg(Bedrijf));
  return subject;
}
