// A fill of the documents the ZS-DMS announced for one case: the bounds of
// its steps, and what each message's unit leaves behind for the other
// workstations and for the next message.
#include <gtest/gtest.h>

#include <QFile>
#include <limits>
#include <vector>

#include "ZsDmsTest.h"
#include "dmData.h"
#include "uCouplingRegistration.h"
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
    for (int i = 0; i < Aantal; ++i) {
      TZsDmsStubDocument d;
      d.Identificatie = QStringLiteral("DOC-%1").arg(i);
      d.ZaakIdentificatie = QStringLiteral("ZK-1");
      d.Bestandsnaam = QStringLiteral("brief.pdf");
      d.Inhoud = "brief " + QByteArray::number(i);
      ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                             "toegevoegddd, bericht) values ('ZK-1', '%1', current_timestamp, :B)")
                                  .arg(d.Identificatie),
                              QStringLiteral("B"),
                              QString::fromUtf8(FStub->La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(),
                                                            FStub->DocumentObject(d))));
    }
    ZavDatabase->CommitRetaining();
  }

  // Reads of old record versions by the fill's connection so far, as the
  // monitoring tables count them (the database's own tables left out).
  qint64 OudeVersiesGelezen(TFbBaseDatabase& Monitor) {
    return Monitor
        .OpenQueryApart(QStringLiteral("select coalesce(sum(r.mon$backversion_reads), 0) as n from mon$table_stats t "
                                       "join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id join "
                                       "mon$attachments a on a.mon$stat_id = t.mon$stat_id where a.mon$attachment_id "
                                       "= %1 and t.mon$table_name not starting with 'RDB$' and t.mon$table_name not "
                                       "starting with 'MON$'")
                            .arg(FVerbinding))
        ->FieldByName(QStringLiteral("N"))
        .AsLargeInt();
  }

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


// Another workstation's program holds a transaction open, as a running one
// does: every old version of the case's document counter stays. A fill of
// many messages still numbers each document once and reads none of those
// versions, where writing the counter twice in a message's unit read all of
// them again for each message.
TEST_F(ZsDmsVullingTest, BesideAnotherWorkstationsOpenTransactionNoMessageReadsTheCountersOldVersions) {
  constexpr int kBerichten = 40;
  Meldingen(kBerichten);
  auto ander = FDb->Connect(QStringLiteral("andereWerkplek"));
  ander->GetInteger(QStringLiteral("select count(*) from proces"), 0);
  auto monitor = FDb->Connect(QStringLiteral("monitor"));
  const qint64 voor = OudeVersiesGelezen(*monitor);

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  EXPECT_LT(OudeVersiesGelezen(*monitor) - voor, kBerichten);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(distinct documentnummer) from document")), kBerichten);
  EXPECT_EQ(CommittedInt(QStringLiteral("select max(documentvlgnr) from proces")), kBerichten);
  monitor->DisConnect();
  ander->DisConnect();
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
