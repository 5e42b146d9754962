// The registry's "login.xml" of 100 models and 1,000 users with access to
// every model: loading it and writing it back. Each should stay under a
// second.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "uUserManagement.h"

namespace {

constexpr int kModels = 100;
constexpr int kUsers = 1000;

// Each %1 in a piece takes the same number, so user 7 gets id 7 and the name "gebruiker7". The
// access entries run over the same ids 1 to 100 as the models, which makes 100,000 entries and by
// far the largest share of the text.
QString BigLoginXml() {
  QString xml = QStringLiteral("<userconfig><models>");
  for (int m = 1; m <= kModels; ++m)
    xml += QStringLiteral(
               "<model><id_model>%1</id_model><version>1.7</version><environment>default</environment>"
               "<directory></directory><autogeneratejumplist>yes</autogeneratejumplist><forcerestart>no</forcerestart>"
               "<model_name>model%1</model_name><description>Model %1</description><language>nl-nl</language>"
               "<maintainedby>1</maintainedby><anonymousaccess/><baseform/><jumplist/></model>")
               .arg(m);
  xml += QStringLiteral("</models><users>");
  for (int u = 1; u <= kUsers; ++u) {
    xml += QStringLiteral(
               "<user><id_user>%1</id_user><version>1.7</version><username>gebruiker%1</username>"
               "<password>%1</password><fullname>Gebruiker %1</fullname><role>user</role>"
               "<nr_ownedmodels>0</nr_ownedmodels>")
               .arg(u);
    for (int m = 1; m <= kModels; ++m)
      xml += QStringLiteral("<model_access><id>%1</id><access>yes</access><tickets>-1</tickets></model_access>").arg(m);
    xml += QStringLiteral("</user>");
  }
  return xml + QStringLiteral("</users></userconfig>");
}

// Dir is declared before Registry, so the folder is there first and is removed last. The
// constructor only writes the file; loading is left to the benchmarks. The QFile closes at the end
// of the constructor, which puts the full text on disk before OpenXML reads it.
struct TBigRegistry {
  TBigRegistry() {
    Registry.SetLoginFilename(Dir.filePath(QStringLiteral("login.xml")));
    QFile file(Registry.LoginFilename());
    file.open(QIODevice::WriteOnly);
    file.write(BigLoginXml().toUtf8());
  }
  QTemporaryDir Dir;
  TUserManagement Registry;
};

void BM_OpenXML(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  TBigRegistry big;
  for (auto _ : state) big.Registry.OpenXML(true);
  // Read after the last load; a figure other than 1000 shows that repeated loading lost or doubled
  // users.
  state.counters["users"] = big.Registry.UserCount();
}

void BM_Writexml(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  TBigRegistry big;
  // Loaded once outside the timed loop, so that Writexml has the full registry to write and the
  // reading is not counted.
  big.Registry.OpenXML(true);
  for (auto _ : state) big.Registry.Writexml();
}

}  // namespace

BENCHMARK(BM_OpenXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writexml)->Unit(benchmark::kMillisecond);
