// The front-office intake on parked messages processed again (the retry,
// so nothing is stored in the document store again), against the loopback
// case registry:
// - 100 hospitality requests for six products each, for 100 companies,
//   all accepted: goal under 30 s;
// - 100 hospitality requests for companies with a running application,
//   all parked again: goal under 10 s.
// The counters split the run: the outcomes, the time per message and the
// calls to the case registry.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchCouplings.h"
#include "TZakenmagazijnStub.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "uAanvraag.h"
#include "uLog.h"
#include "uOstvFoRequest.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

// The number of companies made and of messages processed in one iteration; the time per message is
// divided by it too.
constexpr int kAantal = 100;

// The hospitality request for the company at "Benchstraat <nummer>".
QString Bericht(int Nummer) {
  // The number fills five places, padded to four digits. The house number must equal straatnummer
  // in Bedrijven, since street and number are what the message and the company row share. From
  // 1000 up the padding changes nothing; 7 would become 0007 here and stay 7 in the row. The
  // ampersand must remain escaped, or the text is no longer well-formed XML.
  return QStringLiteral(
             "<fo:horecaAanvraagRequest xmlns:fo=\"urn:ostvoorn:frontoffice:1\"><fo:zaak><fo:zaakid>HOR.2024.%1</fo:zaakid>"
             "<fo:kvk>12345678</fo:kvk><fo:naam>Café D'Hondt %1</fo:naam><fo:rechtsvorm>BESLOTENVENNOOTSCHAP"
             "</fo:rechtsvorm><fo:straat>Benchstraat</fo:straat><fo:huisnummer>%1</fo:huisnummer></fo:zaak>"
             "<fo:onderneming><fo:naam>D'Hondt &amp; Co</fo:naam><fo:contactpersoon>J. D'Hondt</fo:contactpersoon>"
             "<fo:straat>Postweg</fo:straat><fo:huisnummer>7</fo:huisnummer><fo:plaats>'s-Gravenhage</fo:plaats>"
             "</fo:onderneming><fo:betaalgegevens><fo:bedrag>350</fo:bedrag><fo:betaald>false</fo:betaald>"
             "</fo:betaalgegevens><fo:kostCalculatie><fo:kostRegel><fo:kostenPost>SPEL_HAL</fo:kostenPost>"
             "<fo:bedrag>350</fo:bedrag></fo:kostRegel></fo:kostCalculatie>"
             "<fo:exploitatie><fo:categorie>CAT_2</fo:categorie><fo:moduleetenendrinken><fo:verstrekkingAlcohol>true"
             "</fo:verstrekkingAlcohol></fo:moduleetenendrinken><fo:openingstijden><fo:openingstijden>AVOND"
             "</fo:openingstijden><fo:openingstijdenTerras>DAG</fo:openingstijdenTerras></fo:openingstijden>"
             "</fo:exploitatie><fo:drankenhoreca><fo:bedrijfstype>COMMERCIEEL</fo:bedrijfstype><fo:redenaanvraag>"
             "VERNIEUWING</fo:redenaanvraag></fo:drankenhoreca><fo:aanwezigheid><fo:alcoholMaaltijd>true"
             "</fo:alcoholMaaltijd><fo:aantalkansspelautomaten>2</fo:aantalkansspelautomaten><fo:leverancier>"
             "<fo:exploitatienummer>EXP-1</fo:exploitatienummer><fo:naam>Automaten 't Westen</fo:naam></fo:leverancier>"
             "</fo:aanwezigheid><fo:voorlopig><fo:exploitatienummer>EXP-%1</fo:exploitatienummer></fo:voorlopig>"
             "<fo:seksbedrijf><fo:telefoonNummer>06-%1</fo:telefoonNummer></fo:seksbedrijf><fo:speelautomatenhal>"
             "<fo:aantalkansspelautomaten>4</fo:aantalkansspelautomaten></fo:speelautomatenhal>"
             "<fo:inrichtingsgegevens><fo:ligging>Begane grond</fo:ligging><fo:oppervlakte>12,5</fo:oppervlakte>"
             "</fo:inrichtingsgegevens><fo:terrasgegevens><fo:ligging>Voor 't pand</fo:ligging><fo:oppervlakte>20"
             "</fo:oppervlakte><fo:locatie>OPENBARE_WEG</fo:locatie></fo:terrasgegevens></fo:horecaAanvraagRequest>")
      .arg(Nummer, 4, 10, QLatin1Char('0'));
}

// Parses one message. The query language is set before loading, so that later node queries on the
// document are read as XPath.
TXmlDocument Doc(const QString& Tekst) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  doc.loadXML(Tekst);
  return doc;
}

// The modules the intake form needs, the service user, the process edges
// of the products and the case registry, for one benchmark.
class TFrontOfficeBench {
 public:
  TFrontOfficeBench() {
    // The global module pointers refer to members of this object, so they hold only while it
    // lives; the destructor clears them.
    modZavIniFile = &FIniFile;
    FProcesControl.DataModuleCreate(nullptr);
    modProcesControl = &FProcesControl;
    modHistory = &FHistory;
    TZavDatabase& db = *ZavDatabase;
    // The service user doubles as the marker for all rows in this block. A second bench on the
    // same database finds him and skips the block, so the fixed ids are not inserted twice.
    if (db.GetInteger(QStringLiteral("select count(*) from gebruiker where inlognaam = 'frontoffice'"), 0) == 0) {
      db.ExecuteSQLStatement(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, "
                                            "instantienr) values (9020, 'Front Office', 'frontoffice', 0, 0)"));
      // Raised before each use: the six products take 9501 to 9518, three edges each, and the two
      // edges of type 17 take 9519 and 9520.
      int edge = 9500;
      const std::pair<int, const char*> producten[] = {{1, "iadr1"},  {3, "iaex1"},  {5, "iaau1"},
                                                       {23, "iavv1"}, {24, "iavs1"}, {26, "iaea1"}};
      for (const auto& [type, prefix] : producten) {
        const QString p = QString::fromUtf8(prefix);
        // For iadr1 this gives edge_iadr1_0, iadr1_0-1a and iadr1_1a-1b. The first starts nowhere
        // (null), the other two at steps 1 and 2, which is their index in the list.
        const QStringList codes = {QStringLiteral("edge_%1_0").arg(p), QStringLiteral("%1_0-1a").arg(p),
                                   QStringLiteral("%1_1a-1b").arg(p)};
        for (int i = 0; i < codes.size(); ++i)
          db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, "
                                                "%2, %3, '%4')")
                                     .arg(++edge)
                                     .arg(type)
                                     .arg(i == 0 ? QStringLiteral("null") : QString::number(i))
                                     .arg(codes[i]));
      }
      db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 17, "
                                            "null, 'edge_bb1_0a')")
                                 .arg(++edge));
      db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 17, 1, "
                                            "'bb1_0a-1a')")
                                 .arg(++edge));
      // Bericht sends the category CAT_2 and a seksbedrijf section; these two rows hold the
      // descriptions that go with them.
      db.ExecuteSQLStatement(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (9001, "
                                            "'categorie 2')"));
      db.ExecuteSQLStatement(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (9002, "
                                            "'seksbedrijf')"));
    }
    // The settings are the set-up's, written before the service user acts
    // (settings are the administrator's data), and put back after he did.
    FScope.Set(QStringLiteral("zakenmagazijn_server_adres_base"), FZm.BaseUrl());
    FScope.Set(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    // Rows and settings are committed before the switch of user, so the messages start from a
    // settled database.
    db.CommitRetaining();
    // The old number must be read before it is overwritten, because the destructor puts it back.
    FVorigeGebruiker = modData->Gebruikernummer();
    // Both data modules keep a user number of their own, so both are switched here and both are
    // restored.
    modData->SetGebruikernummer(9020);
    modDataParent->SetGebruikernummer(9020);
  }
  // This body runs before any member is destroyed. The user is therefore back before FScope undoes
  // the settings, and the globals are null before the modules they pointed to disappear.
  ~TFrontOfficeBench() {
    modData->SetGebruikernummer(FVorigeGebruiker);
    modDataParent->SetGebruikernummer(FVorigeGebruiker);
    modHistory = nullptr;
    modProcesControl = nullptr;
    modZavIniFile = nullptr;
  }

  // 100 companies "Benchstraat <Eerste + i>", each with a running
  // application for DH when Lopend; returns the first number.
  int RegistryCalls() const { return FZm.RequestCount(); }

  // Company i gets house number Eerste + i, so a start of 1000 covers 1000 to 1099. It works on
  // the shared database without an instance, but with Lopend it needs the edge rows that the
  // constructor writes.
  static int Bedrijven(int Eerste, bool Lopend) {
    TZavDatabase& db = *ZavDatabase;
    for (int i = 0; i < kAantal; ++i) {
      const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
      db.ExecuteSQLStatement(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values "
                                            "(%1, 'Bench', 1, 0, 1)")
                                 .arg(subject));
      db.ExecuteSQLStatement(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, straatnaam, straatnummer) "
                                            "values (%1, %2, 'Bench', 'Benchstraat', %3)")
                                 .arg(db.GetAnyID(QStringLiteral("GEN_BEDRIJFID")))
                                 .arg(subject)
                                 .arg(Eerste + i));
      // Without a running application the subject and its company are enough.
      if (!Lopend) continue;
      const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
      db.ExecuteSQLStatement(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (%1, "
                                            "%2, 1, 0)")
                                 .arg(proces)
                                 .arg(subject));
      // This row puts the process on an edge, which makes the application a running one. The edge
      // is looked up by code, and the subquery may find one row at most; a second edge with that
      // code would make the insert fail.
      db.ExecuteSQLStatement(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (gen_id("
                                            "gen_stateid, 1), %1, (select edgeid from edge where code = 'iadr1_0-1a'), %2)")
                                 .arg(proces)
                                 .arg(subject));
    }
    // One commit for the whole batch, so that the messages find all companies.
    db.CommitRetaining();
    return Eerste;
  }

 private:
  // First, so that it is undone last.
  TBenchScope FScope;
  TmodZavIniFile FIniFile;
  TmodProcesControl FProcesControl;
  TmodHistory FHistory;
  TZakenmagazijnStub FZm;
  QTemporaryDir FDir;
  // Holds -1 until the constructor has read the current user.
  int FVorigeGebruiker = -1;
};

// Both benchmarks run through here; Lopend decides the companies made and the outcome expected.
// The bench lives for the whole run, while each iteration gets companies of its own.
void Verwerk(benchmark::State& state, bool Lopend) {
  TFrontOfficeBench bench;
  // The committed companies stay in the database, so the two benchmarks use separate house
  // numbers. From 1000 there is room for 40 batches of 100 before 5000 is reached.
  int volgende = Lopend ? 5000 : 1000;
  int geaccepteerd = 0;
  int geparkeerd = 0;
  qint64 totaalMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Making the companies is set-up and stays outside the measured time.
    const int eerste = TFrontOfficeBench::Bedrijven(volgende, Lopend);
    // The next batch starts at fresh numbers, so no message meets a company that an earlier
    // iteration has processed.
    volgende += kAantal;
    state.ResumeTiming();
    // This clock covers just the message loop, and its total feeds the time per message.
    QElapsedTimer klok;
    klok.start();
    for (int i = 0; i < kAantal; ++i) {
      // Building and parsing the message are part of the measured time. Message and company share
      // the number eerste + i, and so does the document reference, such as DOC-1000.
      const TXmlDocument doc = Doc(Bericht(eerste + i));
      TOstvFoRequest request;
      // True counts as accepted, false as parked, so the two counters together equal the number of
      // messages.
      if (request.VerwerkHorecaAanvraagRetry(doc, EncodeDate(2024, 3, 14), QStringLiteral("DOC-%1").arg(eerste + i)))
        ++geaccepteerd;
      else
        ++geparkeerd;
    }
    totaalMs += klok.elapsed();
  }
  // One wrong outcome fails the run: with running applications 99 parked and 1 accepted is an
  // error, since an accepted message costs different work and would blur the timing.
  if (Lopend ? geaccepteerd > 0 : geparkeerd > 0) state.SkipWithError("unexpected outcome");
  state.counters["accepted"] = geaccepteerd;
  state.counters["parked"] = geparkeerd;
  // A run of one iteration has 100 messages, so 12000 ms in total is reported as 120 ms per
  // message.
  const double berichten = double(kAantal) * double(state.iterations());
  state.counters["per_message_ms"] = double(totaalMs) / berichten;
  // The total for the whole run, not per message.
  state.counters["registry_calls"] = double(bench.RegistryCalls());
}

void BM_FrontOffice100HospitalityRequestsAccepted(benchmark::State& state) {
  // The goal is reported next to the result and not checked here. It allows 300 ms per message.
  state.counters["goal_ms"] = 30000;
  Verwerk(state, false);
}
BENCHMARK(BM_FrontOffice100HospitalityRequestsAccepted)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FrontOffice100RequestsParkedForARunningApplication(benchmark::State& state) {
  // A third of the other goal: 100 ms per message.
  state.counters["goal_ms"] = 10000;
  Verwerk(state, true);
}
BENCHMARK(BM_FrontOffice100RequestsParkedForARunningApplication)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
