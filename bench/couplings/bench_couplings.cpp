// The SOAP transport and the person register's messages against loopback
// peers that stream (they count and hash what they receive, and generate
// what they send):
// - a 20 MB MTOM upload: goal under 1 s, resident memory up by under 5 MB;
// - a 20 MB answer through the stream form: memory up by under 30 MB;
// - 1,000 key-only notifications to the StUF-bg register: under 1.5 s;
// - 1,000 relay subscription calls, each with its settings document:
//   under 4 s.
// The "rss_up_MB" counter is the highest resident size during an iteration
// less the size before it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>

#include "BenchCouplings.h"
#include "AppModules.h"
#include "BenchDatabase.h"
#include "TRelayStub.h"
#include "TStufBgStub.h"
#include "dmStUFbgVSKoppeling.h"
#include "dmZAVIniFile.h"
#include "uGbaClient.h"
#include "uLog.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

constexpr qint64 kBig = 20 * 1024 * 1024;
const QString kAction = QStringLiteral("urn:bench/Action");

void BM_MtomUploadOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  state.counters["goal_rss_up_MB"] = 5;
  TSoapStub stub;
  stub.SetStreaming(true);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("groot.bin"));
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    const QByteArray block(1024 * 1024, 'b');
    for (qint64 written = 0; written < kBig; written += block.size()) f.write(block);
  }
  const QString head = QStringLiteral("--grens\r\nContent-Type: application/octetstream\r\n\r\n");
  long rssUp = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    TQvSoapClient::SimplySendMtomRequest(stub.Url(), kAction, head, QStringLiteral("grens"), file);
    rssUp = std::max(rssUp, StatusKb("VmHWM") - before);
  }
  if (stub.LastRequest().Size < kBig) state.SkipWithError("the upload did not arrive whole");
  state.counters["rss_up_MB"] = double(rssUp) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_MtomUploadOf20MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StreamFormAnswerOf20MB(benchmark::State& state) {
  state.counters["goal_rss_up_MB"] = 30;
  TSoapStub stub;
  TStubAnswer answer;
  answer.StreamSize = kBig;
  stub.AnswerDefault(answer);
  long rssUp = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    {
      QByteArray bytes;
      TQvSoapClient::SimplySendRequest(stub.Url(), kAction, QStringLiteral("<x/>"), bytes);
      if (bytes.size() != kBig) state.SkipWithError("the answer did not arrive whole");
    }
    rssUp = std::max(rssUp, StatusKb("VmHWM") - before);
  }
  state.counters["rss_up_MB"] = double(rssUp) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_StreamFormAnswerOf20MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_1000KeyOnlyNotifications(benchmark::State& state) {
  state.counters["goal_ms"] = 1500;
  TStufBgStub stub{QString()};
  SetSetting(QStringLiteral("gba_server_adres_asynchroon"), stub.Url());
  for (auto _ : state) {
    TGbaClient client(1);
    QString error;
    for (int i = 0; i < 1000; ++i)
      client.UpdatePersoonRegistratie(QStringLiteral("0123456%1").arg(i % 100, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("GBA%1").arg(i), gbaAdd, error);
  }
  state.counters["requests"] = double(stub.RequestCount());
}
BENCHMARK(BM_1000KeyOnlyNotifications)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_1000RelaySubscriptionCalls(benchmark::State& state) {
  state.counters["goal_ms"] = 4000;
  TBenchScope scope;
  TRelayStub stub;
  scope.Set(QStringLiteral("gba_varizidservice_address"), stub.Url());
  TmodStUFbgVSKoppeling koppeling;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const QString key = QStringLiteral("0123456%1").arg(i % 100, 2, 10, QLatin1Char('0'));
      koppeling.UpdatePersonRegistration(1, MaakPersoonXml(key, QStringLiteral("GBA%1").arg(i)),
                                         MaakSettingsXml(1, QStringLiteral("asynchroon"), false), QStringLiteral("Add"));
    }
  }
  state.counters["requests"] = double(stub.RequestCount());
}
BENCHMARK(BM_1000RelaySubscriptionCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The documents list is a widget.
  TBenchProgram program(argc, argv, QStringLiteral("couplings.fdb"), TBenchProgram::Widgets);
  TBenchDataModules modules;
  RunBenchmarks(argc, argv);
  return 0;
}
