// The dossier's lists: the persons list of a subject with 200 persons and
// the fee list of a subject with 500 fees whose amounts are computed (each
// reads its unit amount), filled into their list views as the dossier does;
// the extra-information editor loading 40 chapters of 25 items and showing
// a chapter of 100 items; the company edit dialog loading and saving a large
// company, its tree of 100 legal persons, and the dossier's history page;
// the start of both dossiers (all rights, 200 persons, 1,000 documents, 100
// users) and a handing over of 100 processes.
// The step list's benchmarks are in bench_stappen.cpp, the permits list's
// in bench_vergunningen.cpp.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "fmBedrijfInvoer.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "dmData.h"
#include "fmDigDossierParent.h"
#include "fmEditListExtraInfo.h"
#include "uEditBedrijf.h"
#include "uNotify.h"
#include "uZavDatabase.h"

// The rows of the step list's benchmarks (bench_stappen.cpp).
void FillStepListRows();
// The rows of the permits list's benchmark (bench_vergunningen.cpp).
void FillVergunningenRows();

namespace {

// Every list has a subject of its own, so the rows added for one benchmark do not change the row
// count of another.
constexpr int kPersonenSubject = 1;
constexpr int kLegesSubject = 2;
constexpr int kExtraInfoSubject = 3;
constexpr int kBedrijfSubject = 40;
// Company and subject share the number 40 but are keys of different tables; the fills below pass
// each one separately, so either can be changed alone.
constexpr int kBedrijf = 40;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// Must run before the other fills: FillDossiers reuses persons 1 to 200 and FillBedrijf the items
// made here. Surnames count down from Achternaam 200 to Achternaam 1, against the order of the
// ids. The two roles of a person never coincide, since one lies in 3 to 10 and the other in 0 to
// 2: round 9 gives roles 4 and 0.
void FillDatabase() {
  for (const int subject : {kPersonenSubject, kLegesSubject, kExtraInfoSubject})
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Subject %1', 1, 0)")
             .arg(subject));
  // 200 persons with two roles each, every tenth a legal person.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 200) do begin "
      "insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, naam, isrechtspersoon, isgevaarlijk, "
      "telefoonnummer) values (:i + 1, 'Achternaam ' || (200 - :i), 'Voornaam', iif(mod(:i, 3) = 0, 'van', ''), "
      "'B.V. ' || :i, iif(mod(:i, 10) = 0, 1, 0), iif(mod(:i, 7) = 0, 1, 0), '010-' || :i); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:i + 1, %1, 1, mod(:i, 8) + 3); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:i + 1, %1, 1, mod(:i, 3)); "
      "i = i + 1; end end")
           .arg(kPersonenSubject));
  // 500 attendance fees over varying periods without a stored amount, ten
  // cases, ten unit amounts.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 10) do begin "
      "insert into legesw (legeswid, produkttypenr, soortleges, gebiednr, vanaf, waarde) values "
      "(:i + 1, 5, 1, 1, dateadd(:i * 100 day to date '2000-01-01'), 10000 + :i); "
      "insert into zaak (zaakid, subjectnr, registratienummer) values (:i + 1, %1, 'AW-' || :i); "
      "i = i + 1; end end")
           .arg(kLegesSubject));
  // Product type 5 and kind 1 are the pair that the unit amounts above and the fees below also
  // carry; the three inserts have to agree on it.
  Exec(QStringLiteral("insert into legesnaam (produkttypenr, soortleges, naam) values (5, 1, 'Jaarleges')"));
  // Round i starts its period i days after 2000-01-01 and lets it last mod(i, 400) days. Unit
  // amounts start every 100 days, so periods differ in how many they touch: round 450 runs from
  // day 450 to 500 and reaches the amount of day 500, while round 399 runs from day 399 to 798 and
  // passes four starts.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 500) do begin "
      "insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, periodeeind, aantal, waarde, "
      "betaald, zaaknr) values (:i + 1, %1, 5, 1, dateadd(:i day to date '2000-01-01'), "
      "dateadd(:i + mod(:i, 400) day to date '2000-01-01'), mod(:i, 4) + 1, 0, mod(:i, 2), mod(:i, 10) + 1); "
      "i = i + 1; end end")
           .arg(kLegesSubject));
  // 40 chapters of 25 items in area 1 (chapter 0 comes first and has 100
  // items), every third item ticked for the subject.
  Exec(QStringLiteral(
      "execute block as declare c integer = 0; declare i integer; begin while (c < 40) do begin "
      "insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (:c + 1, 1, 'Hoofdstuk ' || :c, "
      ":c); i = 0; while (i < iif(:c = 0, 100, 25)) do begin "
      "insert into info (infoid, infochapternr, name, withtext, volgnummer) values (:c * 1000 + :i + 1, :c + 1, "
      "'Item ' || :i, mod(:i, 2), :i); "
      "if (mod(:i, 3) = 0) then insert into subjectinfo (subjectnr, infonr, infotext) values (%1, :c * 1000 + :i + 1, "
      "'tekst'); i = i + 1; end c = c + 1; end end")
           .arg(kExtraInfoSubject));
  // The rows of the two other benchmark sources are added after this commit, on top of the
  // persons, fees and chapters.
  ZavDatabase->CommitRetaining();
  FillStepListRows();
  FillVergunningenRows();
}

// The columns are added once, outside the loop, and the same list is filled again in every
// iteration. A rows counter that grew with the number of iterations would mean that a refill adds
// to the old rows instead of replacing them.
void BM_PersonenList(benchmark::State& state) {
  TsfmDigDossierParent frame;
  frame.SetSubjectID(kPersonenSubject);
  TDossierListView list;
  TsfmDigDossierParent::AddPersonenColumns(&list);
  for (auto _ : state) frame.UpdateUIPersonenList(1, &list, -1, true);
  state.counters["rows"] = list.topLevelItemCount();
}

// The fees were stored with a waarde of 0, so what the list shows for them has to be worked out
// during the fill; that work is the larger point of this measurement.
void BM_LegesList(benchmark::State& state) {
  TsfmDigDossierParent frame;
  frame.SetSubjectID(kLegesSubject);
  TDossierListView list;
  TsfmDigDossierParent::AddLegesColumns(&list);
  for (auto _ : state) frame.UpdateUILegesList(&list);
  state.counters["rows"] = list.topLevelItemCount();
}

// Initialize reads the catalogue and the subject's ticks and shows the
// first chapter, 100 item frames.
void BM_ExtraInfoLoad(benchmark::State& state) {
  // Between them the chapters hold 100 + 39 * 25 = 1,075 items, of which 34 + 39 * 9 = 385 are
  // ticked for this subject. One frame is initialized over and over and finalized once at the end.
  TsfmEditListExtraInfo frame;
  frame.SetSubjectID(kExtraInfoSubject);
  for (auto _ : state) frame.Initialize(false);
  state.counters["chapters"] = frame.ChapterList().size();
  frame.Finalize();
}

// Switching to the chapter of 100 items from a chapter of 25.
void BM_ExtraInfoShowChapter(benchmark::State& state) {
  TsfmEditListExtraInfo frame;
  frame.SetSubjectID(kExtraInfoSubject);
  frame.Initialize(false);
  for (auto _ : state) {
    state.PauseTiming();
    // Initialize leaves the first chapter showing, and selecting a row that is already current
    // does nothing in Qt. Stepping to row 1 first, outside the time, makes the selection of row 0
    // a real switch in every iteration.
    frame.lbxChapters->setCurrentRow(1);
    state.ResumeTiming();
    frame.lbxChapters->setCurrentRow(0);
  }
  // Counts the item frames of the chapter shown last, the one of 100 items, as a check that the
  // switch took place.
  state.counters["items"] = frame.EditFrames().size();
  frame.Finalize();
}

// A company with 100 rooms, 10 terraces open every day, all opening and
// serving hours, 20 owners and 300 items of extra information ticked: the
// edit dialog shown, loaded and saved.
void FillBedrijf() {
  // Needs the catalogue of FillDatabase. An item's id is its chapter times 1000 plus its place
  // from 1, so the ticks further down can pick the first ten of a chapter by the remainder:
  // chapter 29 gives 29001 to 29010, and 30 chapters of ten make 300.
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Groot', 1, 0)")
           .arg(kBedrijfSubject));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, handelsnaam, ondernemingsvormnr) values (%1, %2, "
                      "'Groot', 'Groot B.V.', 3)")
           .arg(kBedrijf)
           .arg(kBedrijfSubject));
  // The company row above refers to this legal form by its number 3, as does the company of
  // FillDossiers. There is no column list, so the values depend on the column order of the table.
  Exec(QStringLiteral("insert into ondernemingsvorm values (3, 'horeca')"));
  Exec(QStringLiteral("insert into step (stepid, code) values (5000, 's5000')"));
  // Ends at the step stored just before, so the two inserts belong together and in this order.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, endstepnr) values (5000, 1, 'edge_dh1_0', 5000)"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (5000, %1, 1, 0)")
           .arg(kBedrijfSubject));
  // One loop of 100 rounds fills several tables, each with its own limit: rooms in all rounds,
  // owners in the first 20, terraces in the first 10, and opening and serving hours in the first
  // 7, one for each day. Terrace hours get the id i * 10 + d; as d stops at 7, the ids of two
  // terraces never meet: round 2, day 3 gives 23.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; declare d integer; begin while (i < 100) do begin "
      "insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) values "
      "(:i + 1, %1, :i + 1, 'Zaal ' || :i, 4000, 260); "
      "if (i < 10) then begin insert into terras (terrasid, bedrijfnr, nummer, beschrijving, openvan, opentot) values "
      "(:i + 1, %1, :i + 1, 'Terras ' || :i, '2000-04-01', '2000-10-01'); d = 1; while (d <= 7) do begin "
      "insert into terrasoptijden values (:i * 10 + :d, :i + 1, :d, '10:00', '22:00', '00:00', '00:00', 1); "
      "d = d + 1; end end "
      "if (i < 7) then begin insert into bedrijfoptijden values (:i + 1, %1, :i + 1, '08:00', '23:00', '00:00', "
      "'00:00', 0); insert into schenktijden (schenktijdenid, bedrijfnr, dag, van, tot, rondactiviteit) values "
      "(:i + 1, %1, :i + 1, '10:00', '01:00', 0); end "
      "if (i < 20) then begin insert into pandeigenaar (pandeigenaarid, naam) values (:i + 1, 'Eigenaar ' || :i); "
      "insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, :i + 1); end "
      "i = i + 1; end end")
           .arg(kBedrijf));
  // 300 ticked items: the first ten of the first 30 chapters above.
  Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) select %1, infoid, 'tekst' from info "
                      "where infoid < 30000 and mod(infoid, 1000) <= 10")
           .arg(kBedrijfSubject));
  // 100 legal persons in three levels: 10 under the company, 3 under each,
  // 2 under each of those.
  Exec(QStringLiteral(
      "execute block as declare a integer = 0; declare b integer; declare c integer; begin while (a < 10) do begin "
      "insert into persoon (persoonid, isrechtspersoon, rechtspersoonnr, naam) values (1000 + :a, 1, -1, 'RP ' || :a); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (1000 + :a, %1, 0, 10); b = 0; "
      "while (b < 3) do begin insert into persoon (persoonid, isrechtspersoon, rechtspersoonnr, naam) values "
      "(2000 + :a * 10 + :b, 1, 1000 + :a, 'RP ' || :a || '.' || :b); insert into rolpersoon (persoonnr, subjectnr, "
      "produkttypenr, rolnr) values (2000 + :a * 10 + :b, %1, 0, 10); c = 0; while (c < 2) do begin "
      "insert into persoon (persoonid, isrechtspersoon, rechtspersoonnr, naam) values (3000 + :a * 100 + :b * 10 + :c, "
      "1, 2000 + :a * 10 + :b, 'RP'); insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values "
      "(3000 + :a * 100 + :b * 10 + :c, %1, 0, 10); c = c + 1; end b = b + 1; end a = a + 1; end end")
           .arg(kBedrijfSubject));
  ZavDatabase->CommitRetaining();
}

// Each iteration takes in the whole round: loading the company, showing the dialog and saving it.
// The dialog object is reused, so the ids are set again before every Edit.
void BM_BedrijfLadenEnOpslaan(benchmark::State& state) {
  TfrmEditBedrijf dialog;
  for (auto _ : state) {
    dialog.SetSubjectID(kBedrijfSubject);
    dialog.SetBedrijfID(kBedrijf);
    // Queued before Edit because Edit returns only when the dialog is done. The timer fires once
    // events are processed, which presses OK without a user; with the dialog as its context, the
    // call lapses if the dialog is gone.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.cmdOKClick(); });
    // Any other result means that no save was measured, so the benchmark is reported as failed.
    if (dialog.Edit() != mrOk) state.SkipWithError("not saved");
  }
  // Read after all the saves, so rooms lost or doubled by saving show up in this figure.
  state.counters["kamers"] = ZavDatabase->GetInteger(QStringLiteral("select count(*) from lokaliteit"), 0);
}

// The persons under the company come in three levels of 10, 30 and 60, with ids from 1000, 2000
// and 3000: the person 3000 + 100a + 10b + c hangs under 2000 + 10a + b, so 3412 under 2041. The
// counter takes only top-level items and says nothing about the depth of the tree.
void BM_RechtspersonenTree(benchmark::State& state) {
  TsfmBedrijfInvoer frame;
  frame.SetSubjectID(kBedrijfSubject);
  frame.SetBedrijfID(kBedrijf);
  for (auto _ : state) frame.BuildRechtspersonenTree();
  state.counters["knopen"] = frame.tvRechtspersonen->topLevelItemCount();
}

// The history page of a company with 5,000 flag-history lines and 100
// snapshots.
void FillGeschiedenis() {
  // A second process for the company's subject, with a fixed id because the history lines and
  // BM_Geschiedenis both name 5001.
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (5001, %1, 3, 0)")
           .arg(kBedrijfSubject));
  // Lines lie a minute apart and snapshots a day apart, so no two of a kind share a moment: round
  // 60 gives a line at 09:00 on 2020-01-01 and a snapshot of 2020-03-01. Line ids come from the
  // generator, snapshot ids are simply 1 to 100.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 5000) do begin "
      "insert into vlaghistorie (vlaghistorieid, procesnr, datum, beschrijving) values (gen_id(GEN_VLAGHISTORIEID, 1), 5001, "
      "dateadd(:i minute to timestamp '2020-01-01 08:00'), 'Stap ' || :i); "
      "if (i < 100) then insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam, snapshotdd) values (:i + 1, %1, "
      "'Groot', dateadd(:i day to timestamp '2020-01-01')); i = i + 1; end end")
           .arg(kBedrijf));
  ZavDatabase->CommitRetaining();
}

// Only the history page is refreshed; the frame is never initialized as a whole. Subject, company
// and process must all be set, since the lines hang on the process and the snapshots on the
// company.
void BM_Geschiedenis(benchmark::State& state) {
  TsfmBedrijfOverzicht frame;
  frame.SetSubjectID(kBedrijfSubject);
  frame.SetBedrijfID(kBedrijf);
  frame.SetProcesID(5001);
  for (auto _ : state) frame.UpdateUIGeschiedenis();
  state.counters["regels"] = frame.lbxHistorie->count();
  state.counters["momentopnamen"] = frame.lbxFotos->count();
}


// A company and a person subject, each with 200 persons in roles, 1,000
// documents and 100 processes, and 100 users; the user has every right of
// both dossiers.
constexpr int kDossierBedrijfSubject = 60;
// As with company 40, the number equals that of its subject but belongs to another table.
constexpr int kDossierBedrijf = 60;
constexpr int kDossierPersoonSubject = 61;
constexpr int kDossierSubPersoon = 61;

// Runs after FillDatabase, which made the persons, and after FillBedrijf, which made legal form 3.
// Both subjects get the same load, so the starts of the two dossiers can be compared.
void FillDossiers() {
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Dossier', 1, 0)")
           .arg(kDossierBedrijfSubject));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, ondernemingsvormnr) values (%1, %2, 'Dossier', 3)")
           .arg(kDossierBedrijf)
           .arg(kDossierBedrijfSubject));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, subjecttypenr, subjecttype) values (%1, "
                      "'Persoon', 1, 0, 5, 'Persoon')")
           .arg(kDossierPersoonSubject));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, achternaam) values (%1, %2, 'Jan', "
                      "'Jansen')")
           .arg(kDossierSubPersoon)
           .arg(kDossierPersoonSubject));
  for (const int subject : {kDossierBedrijfSubject, kDossierPersoonSubject}) {
    // The limit of 200 leaves out the legal persons that FillBedrijf stored from id 1000 on.
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) select persoonid, %1, 1, "
                        "3 from persoon where persoonid <= 200")
             .arg(subject));
    // This block runs once for each subject, so ids derived from i would clash the second time;
    // the generators give fresh ones. Adding 10000 keeps the processes clear of the fixed numbers
    // 5000 and 5001. All processes start with user 1.
    Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 1000) do begin "
                        "insert into document (documentid, subjectnr, naam, beschrijving) values "
                        "(gen_id(GEN_DOCUMENTID, 1), %1, 'brief' || :i || '.docx', 'Brief ' || :i); "
                        "if (i < 100) then insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) "
                        "values (gen_id(GEN_PROCESID, 1) + 10000, %1, 1, 0, 1); i = i + 1; end end")
             .arg(subject));
  }
  // Gives users 100 to 199; BM_Overdracht depends on 100 and 101 being among them.
  Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 100) do begin "
                      "insert into gebruiker (gebruikerid, naam, inlognaam) values (100 + :i, 'Gebruiker ' || :i, "
                      "'g' || :i); i = i + 1; end end"));
  ZavDatabase->CommitRetaining();
}

// Writes 27 tags times two prefixes, 54 rows from bt0 and pt0 to bt26 and pt26, for the user that
// modDataParent reports. That is why main calls it only after the data modules are made.
void GiveAllRights() {
  for (int tag = 0; tag <= 26; ++tag)
    for (const char* prefix : {"bt", "pt"})
      Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, '%2%3', 1)")
               .arg(modDataParent->Gebruikernummer())
               .arg(QLatin1String(prefix))
               .arg(tag));
  ZavDatabase->CommitRetaining();
}

// The process ids are drawn from a generator and not known beforehand, so the dossier benchmarks
// look up the lowest one, before their timing begins.
int EersteProces(int Subject) {
  return ZavDatabase->GetInteger(QStringLiteral("select min(procesid) from proces where subjectnr = %1").arg(Subject), -1);
}

// A new frame for each iteration makes every start a first one. Building the frame, Initialize and
// UpdateUI are timed and Finalize is not; the destruction of the frame at the end of the body
// falls within the time again.
void BM_BedrijfDossierStart(benchmark::State& state) {
  const int proces = EersteProces(kDossierBedrijfSubject);
  for (auto _ : state) {
    TsfmBedrijfOverzicht frame;
    frame.SetSubjectID(kDossierBedrijfSubject);
    frame.SetBedrijfID(kDossierBedrijf);
    frame.SetProcesID(proces);
    frame.Initialize();
    frame.UpdateUI(kDossierBedrijfSubject, kDossierBedrijf);
    state.PauseTiming();
    frame.Finalize();
    state.ResumeTiming();
  }
}

// Takes the same steps as the company dossier, with the sub-person in place of the company, so
// that a difference between the two times comes from the frames and their data.
void BM_PersoonDossierStart(benchmark::State& state) {
  const int proces = EersteProces(kDossierPersoonSubject);
  for (auto _ : state) {
    TsfmDigDossierP frame;
    frame.SetSubjectID(kDossierPersoonSubject);
    frame.SetSubPersoonID(kDossierSubPersoon);
    frame.SetProcesID(proces);
    frame.Initialize();
    frame.UpdateUI(kDossierPersoonSubject, kDossierSubPersoon);
    state.PauseTiming();
    frame.Finalize();
    state.ResumeTiming();
  }
}

// Every process of the subject to another user, in one unit of work.
void BM_Overdracht(benchmark::State& state) {
  // Switches between 100 and 101 so that each next iteration really changes the user of the
  // processes: the first hands them to 100, the second to 101, the third to 100 again.
  int gebruiker = 100;
  for (auto _ : state) {
    modData->UpdateGebruikerOnSubject(gebruiker, kDossierBedrijfSubject);
    gebruiker = gebruiker == 100 ? 101 : 100;
  }
  // The number of processes handed over per iteration, needed to turn the time into a cost per
  // process.
  state.counters["processen"] = ZavDatabase->GetInteger(
      QStringLiteral("select count(*) from proces where subjectnr = %1").arg(kDossierBedrijfSubject), 0);
}

BENCHMARK(BM_PersonenList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegesList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtraInfoLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtraInfoShowChapter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BedrijfLadenEnOpslaan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RechtspersonenTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geschiedenis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BedrijfDossierStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersoonDossierStart)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration by default, so this one, which gives the company
// subject's processes another user, comes after the start of that dossier has been measured.
BENCHMARK(BM_Overdracht)->Unit(benchmark::kMillisecond);

}  // namespace

// The order of the fills matters, as later ones build on rows of earlier ones. All four run before
// the data modules exist and so use ZavDatabase alone; the rights have to wait for the modules.
int main(int argc, char** argv) {
  TBenchProgram program(argc, argv, QStringLiteral("bench.fdb"), TBenchProgram::Widgets);
  FillDatabase();
  FillBedrijf();
  FillGeschiedenis();
  FillDossiers();
  TBenchDataModules modules;
  GiveAllRights();
  TAppModules appModules(TAppModules::amIniFile | TAppModules::amPersoonLib);
  RunBenchmarks(argc, argv);
  return 0;
}
