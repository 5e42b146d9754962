// A fill of the documents the ZS-DMS announced for one case: the bounds of
// its steps, and what each message's unit leaves behind for the other
// workstations and for the next message.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <limits>
#include <vector>

#include "ZsDmsTest.h"
#include "dmData.h"
#include "uCouplingRegistration.h"
#include "uSchrijfPoort.h"
#include "uOpener.h"
#include "uTekstProduktie.h"
#include "uTestPoint.h"
#include "uZsDmsVulling.h"

using namespace couplingtest;

namespace {

class ZsDmsVullingTest : public ZsDmsTest {
 protected:
  void SetUp() override {
    ZsDmsTest::SetUp();
    RegisterCouplings();
    qputenv("XDG_DATA_HOME", QFile::encodeName(FGebruiker.path()));
    AddZaak(AddSubject(QStringLiteral("Een"), kGebied), QStringLiteral("DHW"), QStringLiteral("ZK-1"));
    ZavDatabase->CommitRetaining();
    FVerbinding = ZavDatabase->GetInteger(QStringLiteral("select current_connection from rdb$database"), -1);
  }
  void TearDown() override {
    TestPointHook = nullptr;
    qunsetenv("XDG_DATA_HOME");
    UnregisterCouplings();
    ZsDmsTest::TearDown();
  }

  // Aantal announced letters of the case "ZK-1", all named "brief.pdf",
  // committed.
  void Meldingen(int Aantal) {
    FStub->MeldBrieven(Aantal);
    ZavDatabase->CommitRetaining();
  }

  // Reads of old record versions of the table by the fill's connection so
  // far, as the monitoring tables count them.
  qint64 OudeVersiesGelezen(TFbBaseDatabase& Monitor, const QString& Tabel) {
    return Monitor
        .OpenQueryApart(QStringLiteral("select coalesce(sum(r.mon$backversion_reads), 0) as n from mon$table_stats t "
                                       "join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id join "
                                       "mon$attachments a on a.mon$stat_id = t.mon$stat_id where a.mon$attachment_id "
                                       "= %1 and t.mon$table_name = '%2'")
                            .arg(FVerbinding)
                            .arg(Tabel))
        ->FieldByName(QStringLiteral("N"))
        .AsLargeInt();
  }

  // The case "ZK-1"'s process and subject.
  static int Proces() { return Int(QStringLiteral("select procesnr from zaak where externezaaksleutel = 'ZK-1'")); }
  static int Subject() { return Int(QStringLiteral("select subjectnr from zaak where externezaaksleutel = 'ZK-1'")); }

 public:
  // The roads that take numbers of the case's counter, Aantal each.
  void NeemMetDeVulling(int Aantal) {
    Meldingen(Aantal);
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  }
  void NeemMetToevoegingen(int Aantal) {
    for (int i = 0; i < Aantal; ++i) {
      const QString bron = WriteTestFile(FGebruiker.filePath(QStringLiteral("los %1.txt").arg(i)), "los");
      ASSERT_TRUE(FData->VoegDocumentToe(Subject(), 1, Proces(), bron, QStringLiteral("Los")));
    }
  }
  void NeemMetBrieven(int Aantal) {
    TTekstProduktie produktie;
    ZetBrieven(QStringLiteral("nee"), produktie);
    for (int i = 0; i < Aantal; ++i) produktie.GenerateDocument(QStringLiteral("brief"));
    ASSERT_EQ(FOpener.Opened.size(), Aantal);
    FOpener.Opened.clear();
  }
  void NeemMetHetExterneProgramma(int Aantal) {
    TTekstProduktie produktie;
    ZetBrieven(QStringLiteral("ja"), produktie);
    SetSetting(QStringLiteral("vraag_documentnummer_per_brief"), QStringLiteral("nee"), kGebied);
    for (int i = 0; i < Aantal; ++i) produktie.GenerateDocument(QStringLiteral("brief"));
    ASSERT_EQ(FOpener.Programs.size(), Aantal);
    FOpener.Programs.clear();
  }

 protected:
  // Letters of the case's process on a plain-text template, made by the
  // program itself ("nee") or by the external program.
  void ZetBrieven(const QString& NieuweMethode, TTekstProduktie& Produktie) {
    const QString bron = FGebruiker.filePath(QStringLiteral("sjablonen"));
    QDir().mkpath(bron);
    WriteTestFile(bron + QStringLiteral("/brief.txt"), "Brief\n");
    SetSetting(QStringLiteral("bronbestanden"), bron, kGebied);
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), NieuweMethode, kGebied);
    ZavDatabase->CommitRetaining();
    FParent->SetGebruikernummer(1);
    Produktie.SetSubjectID(Subject());
    Produktie.SetProcesID(Proces());
    Produktie.SetGebruikerID(1);
    Produktie.SetStartedMRUFilename(QStringLiteral("model"));
  }

  TOpenerRecorder FOpener;

  // The user's own folders (the fill's working folder).
  QTemporaryDir FGebruiker;
  // The fill's connection (ZavDatabase's attachment).
  int FVerbinding = -1;
};

// The program's clock, moved on by each message as its unit begins.
TFixedClock* Klok = nullptr;
qint64 MsPerBericht = 0;
void KlokLoopt(const char* Point) {
  if (qstrcmp(Point, "ProcessTabelZsDmsZaakHasDoc.Neem") == 0) Klok->AdvanceMSecs(MsPerBericht);
}

// A step given a time ends at its count while the messages are quick, after
// the message during which its time ran out when they are slow, and after
// its first message however slow that is; the fill goes on from where the
// step ended until every message is stored.
TEST_F(ZsDmsVullingTest, AStepEndsAtItsCountOrOnceItsTimeHasPassed) {
  Meldingen(30);
  Klok = FClock.get();
  TestPointHook = KlokLoopt;
  TZsDmsVulling vulling;
  ASSERT_EQ(vulling.Totaal(), 30);
  const struct {
    qint64 MsPerBericht;
    int Gedaan;
  } stappen[] = {{0, 20}, {60, 23}, {150, 24}, {400, 25}, {149, 27}};
  for (const auto& stap : stappen) {
    SCOPED_TRACE(stap.MsPerBericht);
    MsPerBericht = stap.MsPerBericht;
    EXPECT_TRUE(vulling.Stap(20, 150));
    EXPECT_EQ(vulling.Gedaan(), stap.Gedaan);
  }
  // Without a time, only the count bounds a step.
  MsPerBericht = 1000;
  EXPECT_FALSE(vulling.Stap(std::numeric_limits<int>::max()));
  EXPECT_EQ(vulling.Gedaan(), 30);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 30);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
}


// The roads that take a number of a process's document counter: the ZS-DMS
// fill, the add, a letter and the external letter program. Another
// workstation's program holds a transaction open, as a running one does:
// every old version of the counter stays. Each road takes one number per
// unit with one write of the counter's row, and reads none of those
// versions, where writing the row twice in a unit read all of them again
// for each number.
struct TNummerWeg {
  // The source that takes the number.
  const char* Bestand;
  const char* Naam;
  void (ZsDmsVullingTest::*Neem)(int Aantal);
};
const TNummerWeg kNummerWegen[] = {
    {"app/couplings/uExternDocument.cpp", "the ZS-DMS fill", &ZsDmsVullingTest::NeemMetDeVulling},
    {"app/data/dmDataDocumenten.cpp", "the add", &ZsDmsVullingTest::NeemMetToevoegingen},
    {"app/documents/uTekstProduktie.cpp", "letters", &ZsDmsVullingTest::NeemMetBrieven},
    {"app/documents/uTekstProduktie.cpp", "the external program", &ZsDmsVullingTest::NeemMetHetExterneProgramma},
};

TEST_F(ZsDmsVullingTest, BesideAnotherWorkstationsOpenTransactionNoRoadReadsTheCountersOldVersions) {
  constexpr int kNummers = 20;
  auto ander = FDb->Connect(QStringLiteral("andereWerkplek"));
  ander->GetInteger(QStringLiteral("select count(*) from proces"), 0);
  auto monitor = FDb->Connect(QStringLiteral("monitor"));
  const QString teller =
      QStringLiteral("select coalesce(documentvlgnr, 0) from proces where procesid = %1").arg(Proces());
  for (const TNummerWeg& weg : kNummerWegen) {
    SCOPED_TRACE(weg.Naam);
    const int voor = CommittedInt(teller);
    const qint64 gelezen = OudeVersiesGelezen(*monitor, QStringLiteral("PROCES"));
    (this->*weg.Neem)(kNummers);
    EXPECT_EQ(OudeVersiesGelezen(*monitor, QStringLiteral("PROCES")) - gelezen, 0);
    EXPECT_EQ(CommittedInt(teller), voor + kNummers);
  }
  // Every document numbered once.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(distinct documentnummer) from document")), 3 * kNummers);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 3 * kNummers);
  monitor->DisConnect();
  ander->DisConnect();
}

// The table holds every road the sources have to a number, and no source
// but the data module's writes the counter.
TEST(DocumentNummerWegen, TheTableHoldsEveryRoadTheSourcesHave) {
  static const QRegularExpression neemt(QStringLiteral("(NeemDocumentvolgnummer|UpdateDocumentVolgnummer)\\("));
  static const QRegularExpression schrijft(QStringLiteral("DOCUMENTVLGNR\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
  const QDir root(testsupport::SourceDir());
  QSet<QString> wegen, schrijvers;
  QDirIterator it(root.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString tekst = QString::fromUtf8(file.readAll());
    const QString pad = root.relativeFilePath(file.fileName());
    if (pad.startsWith(QLatin1String("app/data/dmDataParent."))) continue;
    if (neemt.match(tekst).hasMatch()) wegen.insert(pad);
    if (schrijft.match(tekst).hasMatch()) schrijvers.insert(pad);
  }
  QSet<QString> tabel;
  for (const TNummerWeg& weg : kNummerWegen) tabel.insert(QString::fromLatin1(weg.Bestand));
  EXPECT_EQ(wegen, tabel);
  EXPECT_EQ(schrijvers, QSet<QString>());
}

// The transaction the fill's connection is in as each message's unit
// begins, and the oldest transaction still active when it started.
struct TEenheid {
  qint64 Transactie;
  qint64 OudsteActief;
};
std::vector<TEenheid> Eenheden;
TFbBaseDatabase* Monitor = nullptr;
void NoteerEenheid(const char* Point) {
  if (qstrcmp(Point, "ProcessTabelZsDmsZaakHasDoc.Neem") != 0) return;
  const qint64 eigen = ZavDatabase->GetInteger(QStringLiteral("select current_transaction from rdb$database"), -1);
  TDataSetPtr q = Monitor->OpenQueryApart(
      QStringLiteral("select mon$oldest_active as n from mon$transactions where mon$transaction_id = %1").arg(eigen));
  Eenheden.push_back({eigen, q->Eof() ? -1 : q->FieldByName(QStringLiteral("N")).AsLargeInt()});
}

// Each message's unit ends the fill's transaction for good before the next
// one begins: a commit that keeps its transaction going keeps every old
// version of the case's counter for as long as the fill runs, so the fill
// itself would slow the other workstations' work and its own.
TEST_F(ZsDmsVullingTest, EachMessageEndsTheFillsTransactionBeforeTheNextBegins) {
  Meldingen(4);
  auto monitor = FDb->Connect(QStringLiteral("monitor"));
  Monitor = monitor.get();
  Eenheden.clear();
  TestPointHook = NoteerEenheid;
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  TestPointHook = nullptr;
  ASSERT_EQ(Eenheden.size(), 4u);
  for (size_t i = 1; i < Eenheden.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(Eenheden[i].OudsteActief, Eenheden[i - 1].Transactie);
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 4);
  monitor->DisConnect();
}

}  // namespace

namespace {

// The documents the case system announced are the program's own intake:
// a view-only user's documents list takes them in like anyone's, while a
// write of his own is refused.
TEST_F(ZsDmsVullingTest, AViewOnlyUsersListTakesTheAnnouncedDocumentsIn) {
  Exec(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 1"));
  Meldingen(3);
  FParent->SetGebruikernummer(1);
  schrijfpoort::NieuweActie();
  EXPECT_THROW(ZavDatabase->ExecuteSQLStatement(
                   QStringLiteral("update subject set naam = 'Eigen' where subjectid = %1").arg(Subject())),
               ESchrijfWeigering);
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 3);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Eigen'")), 0);
}

}  // namespace
