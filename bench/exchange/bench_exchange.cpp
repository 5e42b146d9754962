// The data motor on a large dossier: the section "leidinggevenden" of a
// company with 200 persons (each a manager with an extra field), which costs
// several look-ups per person; the import rule copying 1,000 records of 20
// fields into a model's dataset; and sections written back: 50 managers, a
// full company record and a main event with its long texts. The counters
// give the statements, queries and generator calls of one section.
#include <benchmark/benchmark.h>

#include <memory>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uVarModel.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// Both stay -1 until BuildCompany fills them. The benchmarks read them when they run, so
// BuildCompany has to come before RunBenchmarks.
int gSubject = -1;
int gProces = -1;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }
int NewId(const char* generator) { return ZavDatabase->GetAnyID(QString::fromLatin1(generator)); }

// Fills the database with the company that the benchmarks share. The subject comes first, because
// the company, process and role rows all carry its id.
void BuildCompany() {
  gSubject = NewId("GEN_SUBJECTID");
  Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, deleted, rolgelijk) values (%1, 1, 'Cafe ''t Hoekje', "
                      "0, 1)")
           .arg(gSubject));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'Cafe ''t Hoekje')")
           .arg(NewId("GEN_BEDRIJFID"))
           .arg(gSubject));
  // Product type 1 here is the same number as in the role rows below and in the current product
  // type set in main; they have to change together.
  gProces = NewId("GEN_PROCESID");
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (%1, %2, 1, 0)")
           .arg(gProces)
           .arg(gSubject));
  // The definition of the extra field, with the fixed id 1 to which each person's shv_persoon row
  // refers. Its name returns in lower case as the element "diploma" that the reading benchmark
  // asks for.
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (1, 'Diploma')"));
  // The counter makes each person different: for i = 7 the name is "Jansen 7", the house number 7
  // and the sofinummer 100000007. Each person takes three inserts: the person, the role at the
  // company and the value of the extra field.
  for (int i = 1; i <= 200; ++i) {
    const int persoon = NewId("GEN_PERSOONID");
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, postcode, straatnaam, "
                        "straatnummer, plaats, geboortedatum, sofinummer) values (%1, 'Jansen %2', 'Jan', 'van', '1234ab', "
                        "'Markt', %2, 'Den Bosch', cast('01-Feb-1980' as timestamp), '%3')")
             .arg(persoon)
             .arg(i)
             .arg(100000000 + i));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 5)")
             .arg(persoon)
             .arg(gSubject));
    Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (1, %1, 'SVH')").arg(persoon));
  }
  // Commits the rows in one go after the loop, before the first benchmark reads them.
  ZavDatabase->CommitRetaining();
}

// Gives "veld1" to "veld20". The import benchmark uses this one list for both the XML records and
// the template, so the names on both sides match.
QStringList TwentyFields() {
  QStringList fields;
  for (int i = 1; i <= 20; ++i) fields.append(QStringLiteral("veld%1").arg(i));
  return fields;
}

// Builds the text of a dataset with a single row, whose node "import" holds the wanted fields
// without a value. It tells the receiver which elements to deliver. The calls name no parent, so
// the order of graph, node and data sets the nesting.
QString Template(const QStringList& Fields) {
  TVarModel model;
  model.AddGraph(QStringLiteral("row"), tsNormal, 0, tvVisible);
  model.AddNode(QStringLiteral("import"));
  for (const QString& field : Fields) model.AddData(field, QString());
  return VarModelToText(&model);
}

void BM_LeidinggevendenOf200Persons(benchmark::State& state) {
  TmodXmlMotorImportExport motor;
  motor.SetSubjectID(gSubject);
  motor.SetProcesID(gProces);
  const QString elements =
      Template({"persoonid", "achternaam", "voornaam", "postcode", "status", "rol", "sleutelgba", "diploma"});
  TStatementCounter counter;
  int rows = 0;
  // One extra call before the timed loop gathers the counts and the number of rows. Parsing the
  // answer happens only here, so the loop below times DataToEngine alone.
  counter.Count([&] { rows = TextToVarModel(motor.DataToEngine(QStringLiteral("leidinggevenden"), elements))->GraphCount(); });
  for (auto _ : state) benchmark::DoNotOptimize(motor.DataToEngine(QStringLiteral("leidinggevenden"), elements));
  state.counters["rows"] = rows;
  state.counters["statements"] = counter.Statements;
  state.counters["queries"] = counter.Queries;
  state.counters["ids"] = counter.Ids;
}

// Benchmarks run in the order in which they are registered, so by default this one reads the
// company before the export benchmark below writes 50 more managers to the same subject. Moving it
// down could change its row count.
BENCHMARK(BM_LeidinggevendenOf200Persons)->Unit(benchmark::kMillisecond);

void BM_ImportRule1000RecordsOf20Fields(benchmark::State& state) {
  const QStringList fields = TwentyFields();
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<import><lijst/></import>"));
  // The first child of the root is the empty "lijst" element, which receives the records.
  const TXmlNode list = document.documentElement().firstChild();
  // All 20 fields of a record hold the same text, so record 7 has "waarde 7" twenty times. The
  // document is built once and only read from in the timed loop.
  for (int r = 0; r < 1000; ++r) {
    const TXmlNode record = AppendElement(list, QStringLiteral("record"));
    for (const QString& field : fields) AppendTextElement(record, field, QStringLiteral("waarde %1").arg(r));
  }
  const QString elements = Template(fields);
  for (auto _ : state) {
    // The copy writes into the dataset it gets, so each iteration needs a fresh one made from the
    // template. Parsing that template is kept out of the time; freeing the filled dataset at the
    // end of the iteration is not.
    state.PauseTiming();
    std::unique_ptr<TVarModel> dataset = TextToVarModel(elements);
    state.ResumeTiming();
    CopyXMLToVarModel(*dataset, list);
    benchmark::DoNotOptimize(dataset->GraphCount());
  }
}

BENCHMARK(BM_ImportRule1000RecordsOf20Fields)->Unit(benchmark::kMillisecond);

// A dataset whose rows carry the fields in a node "export", as a model
// writes a section back.
QString ExportDataset(const QList<QList<QPair<QString, QString>>>& Rows) {
  TVarModel model;
  for (int i = 0; i < Rows.size(); ++i) {
    // The row's position becomes its iteration number, counted from 0, which keeps rows with the
    // same name apart.
    model.AddGraph(QStringLiteral("row"), tsNormal, i, tvVisible);
    model.AddNode(QStringLiteral("export"));
    for (const auto& field : Rows.at(i)) model.AddData(field.first, field.second);
  }
  return VarModelToText(&model);
}

// Writes the section back once per iteration and commits; the counters give
// the statements, queries and generator calls of one write. The commit ends
// the transaction, so that the rows' old versions are collected as they are
// between the steps of a real run, instead of piling up on one row.
void WriteBack(benchmark::State& state, const QString& Section, const QString& Elements) {
  TmodXmlMotorImportExport motor;
  motor.SetSubjectID(gSubject);
  motor.SetProcesID(gProces);
  TStatementCounter counter;
  // This counted write comes before the timed ones, so it may have to insert rows that later
  // writes find in place. The library can call a benchmark function several times while it settles
  // the number of iterations, so rows from an earlier call may be there already.
  counter.Count([&] { motor.DataFromEngine(Section, Elements); });
  // Closes the counted write, so that the first timed write starts in a new transaction like the
  // ones after it.
  ZavDatabase->Refresh();
  for (auto _ : state) {
    motor.DataFromEngine(Section, Elements);
    // The commit is part of the measured time, but it is not in the counters, which cover
    // DataFromEngine alone.
    ZavDatabase->Refresh();
  }
  state.counters["statements"] = counter.Statements;
  state.counters["queries"] = counter.Queries;
  state.counters["ids"] = counter.Ids;
}

// 50 managers of the company, found by their BSN after the first write,
// each with an address, remarks and a role.
void BM_LeidinggevendenExportOf50Persons(benchmark::State& state) {
  QList<QList<QPair<QString, QString>>> rows;
  // The numbers run from 200000001 to 200000050, clear of the 100000001 to 100000200 that
  // BuildCompany hands out, so these rows do not land on the existing 200 persons. The names and
  // places with an apostrophe make the write deal with quotes in values.
  for (int i = 1; i <= 50; ++i)
    rows.append({{"persoonid", "-1"},
                 {"sofinummer", QString::number(200000000 + i)},
                 {"voornaam", "Jan"},
                 {"tussenvoegsel", "van"},
                 {"achternaam", QStringLiteral("D'Hondt %1").arg(i)},
                 {"straatnaam", "Markt"},
                 {"straatnummer", QString::number(i)},
                 {"straatletter", "a"},
                 {"postcode", "1234 AB"},
                 {"plaats", "'s-Hertogenbosch"},
                 {"geboortedatum", "1-2-1980"},
                 {"geboorteplaats", "Oss"},
                 {"telefoonnummer", "073-1234567"},
                 {"prob_politie", "0"},
                 {"checkdatum", "1-3-2024"},
                 {"opm_politie", "Geen bijzonderheden"},
                 {"rol", "5"},
                 {"isaanvrager", "0"}});
  WriteBack(state, QStringLiteral("leidinggevenden"), ExportDataset(rows));
}

BENCHMARK(BM_LeidinggevendenExportOf50Persons)->Unit(benchmark::kMillisecond);

// The company record with every element the reader knows.
void BM_BedrijfFullRecord(benchmark::State& state) {
  // Some elements are empty on purpose of the test data, such as "faxnummer" and
  // "datumplafondontheffing", so the write also handles fields without a value, next to dates,
  // numbers and texts with an apostrophe.
  const QList<QPair<QString, QString>> record = {{"handelsnaam", "Cafe 't Hoekje"},
                                                 {"naam", "Hoekje BV"},
                                                 {"straatnaam", "Markt"},
                                                 {"straatnummer", "12"},
                                                 {"straatletter", "a"},
                                                 {"postcode", "1234ab"},
                                                 {"postbusnummer", "12"},
                                                 {"post_straatnaam", "Postweg"},
                                                 {"post_straatnummer", "3"},
                                                 {"post_straatletter", ""},
                                                 {"post_straat", "Postweg 3"},
                                                 {"post_postcode", "1234 AC"},
                                                 {"post_plaats", "Oss"},
                                                 {"postb_postcode", "1200AA"},
                                                 {"postb_plaats", "Oss"},
                                                 {"plaats", "'s-Hertogenbosch"},
                                                 {"pref_adres", "1"},
                                                 {"telefoonnummer", "073-1234567"},
                                                 {"faxnummer", ""},
                                                 {"emailadres", "info@hoekje.nl"},
                                                 {"beschrijving", "Cafe met terras"},
                                                 {"webpagina", "www.hoekje.nl"},
                                                 {"kvknummer", "12345678"},
                                                 {"kvkinschrijfdatum", "1-1-2000"},
                                                 {"kvkgechecked", "1-3-2024"},
                                                 {"heeftvergunning", "1"},
                                                 {"ondernemingstype", "4"},
                                                 {"ondernemingstypenr", "4"},
                                                 {"datumplafondontheffing", ""},
                                                 {"checkbibob", "1-2-2024"},
                                                 {"aanvraagnaam", "J. de Vries"},
                                                 {"kadaster", "A 1234"},
                                                 {"ondernemingsvorm", "Eenmanszaak"},
                                                 {"rechtsvorm", "Natuurlijk persoon"},
                                                 {"bestregakkoord", "1"},
                                                 {"bijzonderheden", "Let op: 's avonds druk"},
                                                 {"doe_integratie", "0"},
                                                 {"ismonument", "0"},
                                                 {"soort", "Horeca"}};
  // The braces turn the one record into a list of rows, so the dataset has a single row.
  WriteBack(state, QStringLiteral("bedrijf"), ExportDataset({record}));
}

BENCHMARK(BM_BedrijfFullRecord)->Unit(benchmark::kMillisecond);

// A main event with all its columns and its 13 long texts of 2,000 characters.
void BM_HoofdeventRecordWith13Blobs(benchmark::State& state) {
  // Each call of this function makes a new event, and all writes of that call then go to this one
  // row.
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_HOOFDEVENTID"));
  // The row is made directly, outside the counter that WriteBack starts later, so this insert is
  // not in the reported statements.
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr) values (%1, %2, 1)")
          .arg(id)
          .arg(gSubject));
  // The id and "zaaknr" repeat the values of the row just inserted, so that the record refers to
  // that row.
  QList<QPair<QString, QString>> record = {{"hoofdeventid", QString::number(id)},
                                           {"zaaknr", "1"},
                                           {"naam", "Kermis"},
                                           {"begindd", "1-6-2024"},
                                           {"einddd", "5-6-2024"}};
  for (const char* number : {"aantalbezoekers", "aantalbrandblussers", "toiletten", "urinoirs", "water", "bingo"})
    record.append(qMakePair(QString::fromLatin1(number), QStringLiteral("12")));
  // 13 texts of 2,000 characters make 26,000 characters a write, far more than the other 11 fields
  // together.
  for (const char* blob :
       {"bouwdata", "data", "datageluid", "dataprkafsluitingen", "dataverkeersmaatregelen", "datawegafsluitingen",
        "geluid", "leeftijdscategorie", "locaties", "maatregelenoov", "soortdrank", "voorwerpen", "zondagswet"})
    record.append(qMakePair(QString::fromLatin1(blob), QString(2000, QLatin1Char('x'))));
  WriteBack(state, QStringLiteral("hoofdevent"), ExportDataset({record}));
}

BENCHMARK(BM_HoofdeventRecordWith13Blobs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunDataBenchmarks(argc, argv, QStringLiteral("exchange.fdb"), [&](TBenchDataModules& modules) {
    // Set before the modules are created and the company is built; it is the product type that
    // BuildCompany writes in its rows.
    modules.Parent()->SetCurrentProduktTypeID(1);
    // The object is not used by name, but it has to live until RunBenchmarks returns, because the
    // benchmarks work with the modules it sets up.
    TAppModules motor(TAppModules::amXmlMotorHelper | TAppModules::amProcesControl | TAppModules::amPersoonLib);
    BuildCompany();
    RunBenchmarks(argc, argv);
  });
}
