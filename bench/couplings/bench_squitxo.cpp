// A Squit XO location dossier of 50 premises, 20 terraces and 150 gaming
// machines written onto a company that already holds them (the refresh
// before a subject is used). Goal: under 100 ms.
//
// The synchronisation of 100 cases whose location dossiers are linked to
// companies by id: new, each becoming a process with its case (goal under
// 5 s; about 1.7 s), and the same 100 again, known (goal under 2 s; about
// 0.3 s). The case system's answers come from memory, so the import itself
// is measured.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCouplings.h"
#include "dmData.h"
#include "dmProcesControl.h"
#include "dmSquitXOClientKoppeling.h"
#include "qvlib.h"
#include "uBijwerkenSquitXO.h"
#include "uNotify.h"
#include "uZavDatabase.h"

namespace {

// Builds the dossier text in three parts: the premises, the terraces and the frame that takes
// both. Premises i gets an area of 10 + i, so 11 to 60.
QString GrootDossier() {
  QString lokaliteiten;
  for (int i = 1; i <= 50; ++i)
    lokaliteiten += QStringLiteral("<lokaliteit><id>%1</id><beschrijving>Ruimte %1</beschrijving><hoogte>2,75</hoogte>"
                                   "<oppervlakte>%2</oppervlakte></lokaliteit>")
                        .arg(i)
                        .arg(10 + i);
  // The area follows from the sides: terrace 3 is 3.5 wide and 8 long, which is 28, or 8 * 3 + 4.
  // The width is written with a point, the height of the premises with a comma.
  QString terrassen;
  for (int i = 1; i <= 20; ++i)
    terrassen += QStringLiteral("<terras><beschrijving>Terras %1</beschrijving><breedte>%1.5</breedte><lengte>8</lengte>"
                                "<oppervlakte>%2</oppervlakte><ligging>Plein</ligging></terras>")
                     .arg(i)
                     .arg(8 * i + 4);
  // The 150 machines are the 100 and the 50 below, given as counts and not as rows. Both lists go
  // in through one call of arg, which does not search the inserted text for place markers again.
  return QStringLiteral("<locatieDossier><id>8120</id><naam>Groot café</naam><adres><straat>Markt</straat>"
                        "<huisnummer>1</huisnummer><postcode>1234AB</postcode><plaatsnaam>Utrecht</plaatsnaam></adres>"
                        "<subject><betrokkene><rechtspersoon><naamRechtspersoon>Groot B.V.</naamRechtspersoon>"
                        "<handelsRegisternummer>30123456</handelsRegisternummer><correspondentieadres><straatnaam>Postbus"
                        "</straatnaam><huisnummer>5</huisnummer><postcode>3500ZZ</postcode><plaatsnaam>Zeist</plaatsnaam>"
                        "</correspondentieadres></rechtspersoon></betrokkene></subject><horeca><omschrijving>Groot"
                        "</omschrijving><bedrijftype><ondernemingstype>Cafe</ondernemingstype><ondernemingsvorm>Horeca"
                        "</ondernemingsvorm><rechtsvorm>B.V.</rechtsvorm><soort>Café</soort></bedrijftype>"
                        "<behendigheidsautomaten>100</behendigheidsautomaten><kansspelautomaten>50</kansspelautomaten>"
                        "<lokaliteiten>%1</lokaliteiten><terrassen>%2</terrassen></horeca></locatieDossier>")
      .arg(lokaliteiten, terrassen);
}

// Times the same dossier written repeatedly onto one company. The company starts bare, and an
// untimed first call fills it, so that the iterations meet existing data.
void BM_LocatieDossierOpBestaandBedrijf(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  benchcouplings::TBenchScope scope;
  TZavDatabase& db = *ZavDatabase;
  const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  db.ExecuteSQLStatement(
      QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'G', 1, 0, 1)")
          .arg(subject));
  db.ExecuteSQLStatement(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'G')")
                             .arg(db.GetAnyID(QStringLiteral("GEN_BEDRIJFID")))
                             .arg(subject));
  TmodSquitXOClientKoppeling koppeling;
  // The text is built once, outside the loop, so composing it does not count.
  const QString dossier = GrootDossier();
  try {
    // The company then holds what the dossier lists.
    koppeling.UpdateSubjectBedrijf(subject, dossier, true);
  } catch (const std::exception& e) {
    // Without a filled company the loop would measure something else, so the run ends before its
    // first iteration.
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    try {
      // Same subject and same text as the first call, with the last argument now false.
      koppeling.UpdateSubjectBedrijf(subject, dossier, false);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(BM_LocatieDossierOpBestaandBedrijf)->Unit(benchmark::kMillisecond)->Iterations(20);

// The rows a case import needs: the start edge of the exploitation permit
// and the case type that leads to it.
void ZaakInrichting() {
  TZavDatabase& db = *ZavDatabase;
  // The case type is the marker that everything is in place. It is inserted last and committed
  // together with the rest, so finding it means that the steps and edges are there too.
  if (db.GetInteger(QStringLiteral("select count(*) from zaaktype where zaaktype = 'BENCH-EXPL'"), 0) > 0) return;
  const int stap = db.GetAnyID(QStringLiteral("GEN_STEPID"));
  db.ExecuteSQLStatement(
      QStringLiteral("insert into step (stepid, code, description) values (%1, 'ex1_5', 'Stap')").arg(stap));
  // This edge begins and ends at the same step. The step is inserted first, because the edge
  // refers to it by id.
  db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, deadline) "
                                        "values (%1, 3, %2, %2, 'ex1_5a-5b', 1)")
                             .arg(db.GetAnyID(QStringLiteral("GEN_EDGEID")))
                             .arg(stap));
  const int start = db.GetAnyID(QStringLiteral("GEN_STEPID"));
  db.ExecuteSQLStatement(
      QStringLiteral("insert into step (stepid, code, description) values (%1, 'ex1_0', 'Start')").arg(start));
  // The start edge has no step to come from, hence the null; it leads to the step ex1_0 made just
  // above.
  db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, deadline) "
                                        "values (%1, 3, null, %2, 'edge_ex1_0', 1)")
                             .arg(db.GetAnyID(QStringLiteral("GEN_EDGEID")))
                             .arg(start));
  // The case type names its edges by code, not by id, so the second code must stay equal to the
  // one inserted above.
  db.ExecuteSQLStatement(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) "
                                        "values (%1, 'BENCH-EXPL', 'Bench', 'ex1_0-1a', 'ex1_5a-5b')")
                             .arg(db.GetAnyID(QStringLiteral("GEN_ZAAKTYPEID"))));
  db.CommitRetaining();
}

// The synchronisation of 100 cases from memory, each case linked by its
// dossier id to a company of its own.
class TSyncBank {
 public:
  // Puts the global module and dialog in place first and then replaces the three requests to the
  // case system with functions that answer from memory. NieuweZaken has to run before a
  // synchronisation, since the list is still empty here.
  TSyncBank() {
    ZaakInrichting();
    // On for this run only: the other benchmarks work without the coupling.
    FScope.Set(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
    FProcesControl = std::make_unique<TmodProcesControl>();
    modProcesControl = FProcesControl.get();
    FDialoog = std::make_unique<TfrmBijwerkenSquitXO>();
    frmBijwerkenSquitXO = FDialoog.get();
    // Answers the dialog with OK at once, so the run does not wait for a user.
    BijwerkenSquitXOChooser() = [](TfrmBijwerkenSquitXO&) { return int(mrOk); };
    // The period asked for is ignored: each call gives the current list, so synchronising twice
    // offers the same cases again. The function keeps a pointer to this object, which cannot be
    // copied or moved because of its unique_ptr members and its own destructor.
    FKoppeling.Verzoeken.GetZakenLijst = [this](TDateTime, TDateTime, QString& Lijst) {
      Lijst = FLijst;
      return true;
    };
    // Turns the case key into the dossier id of the company with the same index. With FEerste 7000
    // and FEersteDossier 7500, case 7003 points to dossier 7503, which NieuweZaken stored with
    // company 3.
    FKoppeling.Verzoeken.GetZaak = [this](const QString& Sleutel, QString& Zaak) {
      const int dossier = Sleutel.toInt() - FEerste + FEersteDossier;
      // The type must equal the case type that ZaakInrichting inserts. The key fills two places,
      // so case 7003 also gets the identification B-7003.
      Zaak = QStringLiteral("<zaakDetail><zaak><sxoSleutel>%1</sxoSleutel><identificatie>B-%1</identificatie>"
                            "<startdatum>20240301</startdatum><categorie><type>BENCH-EXPL</type></categorie>"
                            "<locatieDossierId>%2</locatieDossierId><externeBetrokkenen/></zaak></zaakDetail>")
                 .arg(Sleutel)
                 .arg(dossier);
      return true;
    };
    // The same minimal dossier for every request, without premises or terraces, so that writing
    // those does not weigh on the import times.
    FKoppeling.Verzoeken.GetLocatieDossier = [](int, int, QString& Dossier) {
      Dossier = QStringLiteral("<locatieDossier><id>1</id></locatieDossier>");
      return true;
    };
  }
  // The globals are cleared while the objects behind them still exist; the members are destroyed
  // after this body. Emptying the chooser keeps the automatic OK out of later benchmarks.
  ~TSyncBank() {
    BijwerkenSquitXOChooser() = nullptr;
    frmBijwerkenSquitXO = nullptr;
    modProcesControl = nullptr;
  }

  // 100 new companies with dossiers and a list of 100 new cases for them.
  void NieuweZaken() {
    TZavDatabase& db = *ZavDatabase;
    // Each call takes a block of 1000 numbers. A generator value of 7 gives cases 7000 to 7099 and
    // dossiers 7500 to 7599, and the next value starts at 8000 or higher, so blocks do not
    // overlap. As an int this fits for generator values up to 2147483.
    FEerste = db.GetAnyID(QStringLiteral("GEN_ZAAKID")) * 1000;
    FEersteDossier = FEerste + 500;
    QString zaken;
    for (int i = 0; i < 100; ++i) {
      const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
      // sxolocdsleutel is the link that ties a case to its company: it must hold the same number
      // that GetZaak gives for the case with this index.
      db.ExecuteSQLStatement(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk, "
                                            "sxolocdsleutel) values (%1, 'Bench %2', 1, 0, 1, '%3')")
                                 .arg(subject)
                                 .arg(i)
                                 .arg(FEersteDossier + i));
      db.ExecuteSQLStatement(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'Bench')")
                                 .arg(db.GetAnyID(QStringLiteral("GEN_BEDRIJFID")))
                                 .arg(subject));
      // The list carries the key alone; the other details of a case come from GetZaak.
      zaken += QStringLiteral("<zaak><sxoSleutel>%1</sxoSleutel></zaak>").arg(FEerste + i);
    }
    db.CommitRetaining();
    // The new list replaces the old one, so a synchronisation sees the latest 100 cases and not
    // those of earlier calls.
    FLijst = QStringLiteral("<zakenLijst>%1</zakenLijst>").arg(zaken);
  }

  // First, so that it is undone last.
  benchcouplings::TBenchScope FScope;
  TmodSquitXOClientKoppeling FKoppeling;

 private:
  // Declared after FKoppeling, so the dialog and the process control are destroyed before it, with
  // the globals already null.
  std::unique_ptr<TmodProcesControl> FProcesControl;
  std::unique_ptr<TfrmBijwerkenSquitXO> FDialoog;
  QString FLijst;
  // First case key and first dossier id of the current block; both are 0 until NieuweZaken has
  // run.
  int FEerste = 0;
  int FEersteDossier = 0;
};

void BM_Synchroniseer100NieuweZaken(benchmark::State& state) {
  state.counters["goal_ms"] = 5000;
  TSyncBank bank;
  for (auto _ : state) {
    state.PauseTiming();
    // Cases are new just once, so every iteration needs a fresh block. Making the companies is
    // kept out of the measured time.
    bank.NieuweZaken();
    state.ResumeTiming();
    try {
      // The goal of 5000 ms comes to 50 ms per case.
      bank.FKoppeling.SynchroniseerSquit();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(BM_Synchroniseer100NieuweZaken)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Synchroniseer100BekendeZaken(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  TSyncBank bank;
  // One block serves the whole run, unlike the benchmark for new cases.
  bank.NieuweZaken();
  try {
    // This untimed pass imports the 100 cases. Without it the first iteration would time the
    // import of new cases instead of the recognition of known ones.
    bank.FKoppeling.SynchroniseerSquit();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    try {
      // The list has not changed since the first pass, so each iteration meets the same 100 keys;
      // the goal allows 20 ms for each.
      bank.FKoppeling.SynchroniseerSquit();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(BM_Synchroniseer100BekendeZaken)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
