// Sending a mail with three attachments of 25 MB to a loopback SMTP server:
// the message is written once to a file and sent from it, so the time stays
// within seconds and the memory does not grow with the attachments. Goals:
// under 5 s per mail, peak memory up by less than 50 MB (counter PeakRiseMB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>

#include "MailStubs.h"
#include "uMailMessage.h"
#include "uMailTransport.h"

namespace {

double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_SendThreeLargeAttachments(benchmark::State& state) {
  state.counters["goal_ms"] = 5000;
  state.counters["goal_PeakRiseMB"] = 50;
  QTemporaryDir dir;
  QStringList attachments;
  QByteArray block(1 << 20, '\0');
  for (int i = 0; i < block.size(); ++i) block[i] = char((i * 131) ^ (i >> 7));
  for (int n = 0; n < 3; ++n) {
    const QString path = dir.filePath(QStringLiteral("bijlage%1.pdf").arg(n));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int mb = 0; mb < 25; ++mb) file.write(block);
    attachments.append(path);
  }
  block = QByteArray();
  mailstub::TSmtpStub stub;
  stub.KeepData = false;
  stub.Start();

  const double before = PeakMB();
  qint64 sent = 0;
  for (auto _ : state) {
    TMailMessage message;
    message.From = QStringLiteral("vergunningen@gemeente.example");
    message.To = QStringList{QStringLiteral("advies@example.nl")};
    message.Subject = QStringLiteral("Drie grote bijlagen");
    message.Body = QStringLiteral("Zie de bijlagen.");
    message.Attachments = attachments;
    const QString target = dir.filePath(QStringLiteral("mail.txt"));
    {
      QFile out(target);
      out.open(QIODevice::WriteOnly);
      WriteMailMessage(message, out);
    }
    TSmtpClient(QStringLiteral("127.0.0.1"), stub.Port()).Send(message.From, message.To, target);
    sent = QFile(target).size();
  }
  state.counters["MessageMB"] = double(sent) / (1 << 20);
  state.counters["PeakRiseMB"] = PeakMB() - before;
  if (stub.Messages().size() != int(state.iterations())) state.SkipWithError("not every mail arrived");
}
BENCHMARK(BM_SendThreeLargeAttachments)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
