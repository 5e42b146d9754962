// A Squit XO location dossier of 50 premises, 20 terraces and 150 gaming
// machines written onto a company that already holds them (the refresh
// before a subject is used). Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include "dmSquitXOClientKoppeling.h"
#include "qvlib.h"
#include "uZavDatabase.h"

namespace {

QString GrootDossier() {
  QString lokaliteiten;
  for (int i = 1; i <= 50; ++i)
    lokaliteiten += QStringLiteral("<lokaliteit><id>%1</id><beschrijving>Ruimte %1</beschrijving><hoogte>2,75</hoogte>"
                                   "<oppervlakte>%2</oppervlakte></lokaliteit>")
                        .arg(i)
                        .arg(10 + i);
  QString terrassen;
  for (int i = 1; i <= 20; ++i)
    terrassen += QStringLiteral("<terras><beschrijving>Terras %1</beschrijving><breedte>%1.5</breedte><lengte>8</lengte>"
                                "<oppervlakte>%2</oppervlakte><ligging>Plein</ligging></terras>")
                     .arg(i)
                     .arg(8 * i + 4);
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

void BM_LocatieDossierOpBestaandBedrijf(benchmark::State& state) {
  TZavDatabase& db = *ZavDatabase;
  const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  db.ExecuteSQLStatement(
      QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'G', 1, 0, 1)")
          .arg(subject));
  db.ExecuteSQLStatement(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'G')")
                             .arg(db.GetAnyID(QStringLiteral("GEN_BEDRIJFID")))
                             .arg(subject));
  TmodSquitXOClientKoppeling koppeling;
  const QString dossier = GrootDossier();
  try {
    // The company then holds what the dossier lists.
    koppeling.UpdateSubjectBedrijf(subject, dossier, true);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    try {
      koppeling.UpdateSubjectBedrijf(subject, dossier, false);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(BM_LocatieDossierOpBestaandBedrijf)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
