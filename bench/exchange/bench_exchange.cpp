// The data motor on a large dossier: the section "leidinggevenden" of a
// company with 200 persons (each a manager with an extra field), which costs
// several look-ups per person; and the import rule copying 1,000 records of
// 20 fields into a model's dataset. The counters give the statements,
// queries and generator calls of one section read.
#include <benchmark/benchmark.h>

#include <memory>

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

int gSubject = -1;
int gProces = -1;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }
int NewId(const char* generator) { return ZavDatabase->GetAnyID(QString::fromLatin1(generator)); }

void BuildCompany() {
  gSubject = NewId("GEN_SUBJECTID");
  Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, deleted, rolgelijk) values (%1, 1, 'Cafe ''t Hoekje', "
                      "0, 1)")
           .arg(gSubject));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'Cafe ''t Hoekje')")
           .arg(NewId("GEN_BEDRIJFID"))
           .arg(gSubject));
  gProces = NewId("GEN_PROCESID");
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (%1, %2, 1, 0)")
           .arg(gProces)
           .arg(gSubject));
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (1, 'Diploma')"));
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
  ZavDatabase->CommitRetaining();
}

QStringList TwentyFields() {
  QStringList fields;
  for (int i = 1; i <= 20; ++i) fields.append(QStringLiteral("veld%1").arg(i));
  return fields;
}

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
  counter.Count([&] { rows = TextToVarModel(motor.DataToEngine(QStringLiteral("leidinggevenden"), elements))->GraphCount(); });
  for (auto _ : state) benchmark::DoNotOptimize(motor.DataToEngine(QStringLiteral("leidinggevenden"), elements));
  state.counters["rows"] = rows;
  state.counters["statements"] = counter.Statements;
  state.counters["queries"] = counter.Queries;
  state.counters["ids"] = counter.Ids;
}

BENCHMARK(BM_LeidinggevendenOf200Persons)->Unit(benchmark::kMillisecond);

void BM_ImportRule1000RecordsOf20Fields(benchmark::State& state) {
  const QStringList fields = TwentyFields();
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<import><lijst/></import>"));
  const TXmlNode list = document.documentElement().firstChild();
  for (int r = 0; r < 1000; ++r) {
    const TXmlNode record = AppendElement(list, QStringLiteral("record"));
    for (const QString& field : fields) AppendTextElement(record, field, QStringLiteral("waarde %1").arg(r));
  }
  const QString elements = Template(fields);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TVarModel> dataset = TextToVarModel(elements);
    state.ResumeTiming();
    CopyXMLToVarModel(*dataset, list);
    benchmark::DoNotOptimize(dataset->GraphCount());
  }
}

BENCHMARK(BM_ImportRule1000RecordsOf20Fields)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunDataBenchmarks(argc, argv, QStringLiteral("exchange.fdb"), [&](TBenchDataModules& modules) {
    modules.Parent()->SetCurrentProduktTypeID(1);
    TmodXmlMotorHelper helper;
    modXmlMotorHelper = &helper;
    TmodProcesControl control;
    control.DataModuleCreate(nullptr);
    modProcesControl = &control;
    TmodPersoonLib persoonLib;
    persoonLib.DataModuleCreate(nullptr);
    modPersoonLib = &persoonLib;
    BuildCompany();
    RunBenchmarks(argc, argv);
    modPersoonLib = nullptr;
    modProcesControl = nullptr;
    modXmlMotorHelper = nullptr;
  });
}
