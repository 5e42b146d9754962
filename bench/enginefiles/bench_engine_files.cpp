// Loading a large model file and saving a case with a long path and many
// graph iterations.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "dmGroups.h"
#include "uDataCase.h"
#include "uLog.h"
#include "uModelCompiler.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"

namespace {

// Varied words, so the model does not shrink to nothing when compressed.
QString Words(std::mt19937& random, int count) {
  // Words draws its index modulo 20, the number of words listed here, so a change in the list must
  // change that number too. The words are put unescaped between quotes in the source and the
  // groups text, so none may hold a quote.
  static const char* const pool[] = {"aanvraag", "vergunning", "exploitatie", "terras", "ontheffing", "bibob",
                                     "toezicht", "handhaving", "bezwaar", "beroep", "evenement", "drank", "horeca",
                                     "gemeente", "besluit", "termijn", "melding", "locatie", "persoon", "bedrijf"};
  QStringList words;
  // A number below 1000 behind one of 20 words gives up to 20,000 different results, such as
  // "terras417".
  for (int i = 0; i < count; ++i) words << QString::fromLatin1(pool[random() % 20]) + QString::number(random() % 1000);
  return words.join(QLatin1Char(' '));
}

// A model of many graphs, each with nodes that ask, compute and jump, and a
// screen per node.
void MakeModel(int graphs, QStringList& source, QString& groups) {
  // The fixed seed makes the random words and numbers repeat from run to run, so that timings and
  // file sizes can be compared.
  std::mt19937 random(7);
  source << "model Groot;";
  for (int g = 0; g < graphs; ++g) {
    source << QStringLiteral("graph G%1;").arg(g) << "begin";
    for (int n = 0; n < 6; ++n) {
      source << QStringLiteral("  node N%1;").arg(n) << "  var a, b, c, d, e, f;" << "  begin" << "    ask a;"
             << "    ask b;";
      for (int s = 0; s < 6; ++s)
        source << QStringLiteral("    c := '%1' + a + b;").arg(Words(random, 6))
               << QStringLiteral("    if (a > %1) and (b <> '%2') then d := c * 2 else e := c - '%3';")
                      .arg(random() % 500)
                      .arg(Words(random, 2), Words(random, 1));
      // The nodes form a chain: N0 jumps to N1 and so on up to N5, which has no next node and ends
      // on a plain assignment.
      source << (n < 5 ? QStringLiteral("    goto N%1").arg(n + 1) : QStringLiteral("    f := a")) << "  end;";
      // The screen is tied to its node by name. For g = 3 and n = 2 this gives "group S3_2
      // node=G3.N2", so the graph and node names above must keep the same pattern.
      groups += QStringLiteral("group S%1_%2 node=G%1.N%2 description=\"%3\"\n").arg(g).arg(n).arg(Words(random, 4));
      groups += QStringLiteral("  label text=\"%1\" style=\"Standard title\"\n").arg(Words(random, 8));
      groups += QStringLiteral("  edit a left=150 top=40 width=200 hint=\"%1\"\n").arg(Words(random, 5));
      groups += QStringLiteral("  label text=\"%1\" left=10 top=40\n").arg(Words(random, 6));
      groups += QStringLiteral("  numedit b left=150 top=70 width=60\n");
      groups += QStringLiteral("  label text=\"%1\" left=10 top=70\n").arg(Words(random, 6));
    }
    source << "end.";
  }
}

struct TBigModel {
  QTemporaryDir Dir;
  QString Module = QStringLiteral("groot");
  qint64 FileSize = 0;
  int TreeNodes = 0;

  TBigModel() {
    QStringList source;
    QString groups;
    // 135 graphs of 6 nodes give 810 nodes and as many screens, with 4,860 rounds of the two
    // computing statements.
    MakeModel(135, source, groups);
    TModelCompiler compiler;
    if (!compiler.Compile(source, groups)) qFatal("%s", qPrintable(compiler.Errors().join('\n')));
    compiler.Save(Dir.filePath(Module + ".mdl"));
    FileSize = QFileInfo(Dir.filePath(Module + ".mdl")).size();
    TreeNodes = compiler.Tree()->Count();
  }
};

TBigModel& BigModel() {
  // Built on the first call and then shared, so the model is compiled once for all benchmarks. The
  // object also keeps the temporary folder with the model file in place until the program ends.
  static TBigModel model;
  return model;
}

void BM_LoadModelFile(benchmark::State& state) {
  TBigModel& model = BigModel();
  for (auto _ : state) {
    // The stream and the four receivers are new in each iteration, so every load starts from empty
    // objects; tearing them down counts in the time as well.
    TStateIOStream stream;
    stream.SetDirectory(model.Dir.path());
    stream.SetModuleName(model.Module);
    QStringList source;
    TSourceTreeNodes tree;
    TmodGroups groups;
    TDataCase dataCase;
    stream.LoadModel(&source, &tree, &dataCase, &groups);
    // This works on the case and the groups that LoadModel has just filled, so it has to come
    // second.
    stream.KoppelDataInterfaces(&dataCase, &groups);
    benchmark::DoNotOptimize(tree.Count());
  }
  state.counters["file_MB"] = double(model.FileSize) / (1024.0 * 1024.0);
  state.counters["tree_nodes"] = model.TreeNodes;
}
BENCHMARK(BM_LoadModelFile)->Unit(benchmark::kMillisecond);

// The big model's case with Iterations iterations of every graph and a path
// that records every item of every iteration.
struct TBusyCase {
  TStateIOStream Stream;
  QStringList Source;
  TSourceTreeNodes Tree;
  TmodGroups Groups;
  TDataCase Case;

  explicit TBusyCase(int iterations) {
    TBigModel& model = BigModel();
    Stream.SetDirectory(model.Dir.path());
    Stream.SetModuleName(model.Module);
    Stream.LoadModel(&Source, &Tree, &Case, &Groups);
    // The number is read before the loop below asks for more iterations, so that only the graphs
    // of the loaded model are walked. With 10 iterations the inner loop asks for 1 to 9, next to
    // the one already loaded.
    const int graphs = Case.GraphCount();
    for (int g = 0; g < graphs; ++g) {
      const int index = Case.GetGraph(g)->Index();
      for (int i = 1; i < iterations; ++i) Case.GetGraphByIndex(index, i);
    }
    for (int g = 0; g < Case.GraphCount(); ++g) {
      TGraph* graph = Case.GetGraph(g);
      for (int n = 0; n < graph->NodeCount(); ++n) {
        TNode* node = graph->GetNode(n);
        // The node goes into the path before its own data items.
        Case.AddToPathList(node);
        for (int d = 0; d < node->DataCount(); ++d) {
          TData* data = node->GetData(d);
          data->SetValue(QStringLiteral("waarde %1.%2").arg(g).arg(d));
          data->SetStatus(dsInferred);
          Case.AddToPathList(data, QString(), dsInferred, dsNotInPath);
        }
      }
    }
  }
};

void BM_SaveCaseWithLongPath(benchmark::State& state) {
  TBusyCase busy(int(state.range(0)));
  QTemporaryDir dir;
  const QString file = dir.filePath("groot.K.cas");
  // Every iteration writes the same file again, and building the case stays outside the timed
  // loop.
  for (auto _ : state) busy.Stream.SaveCase(&busy.Case, file);
  state.counters["graph_iterations"] = busy.Case.GraphCount();
  state.counters["path_items"] = busy.Case.PathCount();
  state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveCaseWithLongPath)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_LoadCaseWithLongPath(benchmark::State& state) {
  TBusyCase busy(int(state.range(0)));
  QTemporaryDir dir;
  const QString file = dir.filePath("groot.K.cas");
  busy.Stream.SaveCase(&busy.Case, file);
  for (auto _ : state) {
    // Only the case is new for each load; the groups and the stream of the busy case are reused.
    TDataCase loaded;
    busy.Stream.LoadCase(&loaded, &busy.Groups, file);
    benchmark::DoNotOptimize(loaded.PathCount());
  }
}
BENCHMARK(BM_LoadCaseWithLongPath)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Logging is turned off before any benchmark runs, so that it does not weigh on the timings.
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
