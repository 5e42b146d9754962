/*
 * Turns documents into other formats by running soffice as a child process and hands back the
 * paths of the results. Convert resolves the program, sorts the inputs into batches, removes stale
 * outputs, passes each batch to RunOnce in turn and finally checks the outputs on disk. RunOnce
 * borrows a profile folder from a shared pool for as long as its process lives, so calls from
 * several threads do not meet in one folder. The program override and the pool each have a mutex,
 * and the call counter is atomic.
 */
#include "uOfficeConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>

#include "uChildProcess.h"
#include "uCompat.h"
#include "uLog.h"

namespace {

std::mutex& ProgramMutex() {
  static std::mutex m;
  return m;
}
QString& ProgramOverride() {
  static QString p;
  return p;
}
std::atomic<int> gCalls{0};

// Profile folders, one per concurrent call; kept for the run so that later
// calls skip LibreOffice's first-start set-up, removed at exit.
class TProfilePool {
 public:
  // Reuses the folder given back last and makes a new one only when none is free, so the pool
  // grows to the largest number of calls that ran at the same time.
  QString Take() {
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FFree.isEmpty()) return FFree.takeLast();
    if (!FRoot) FRoot = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/calvane-office-XXXXXX"));
    const QString dir = FRoot->filePath(QStringLiteral("profile%1").arg(++FCount));
    QDir().mkpath(dir);
    return dir;
  }
  void Give(const QString& dir) {
    std::lock_guard<std::mutex> lock(FMutex);
    FFree.append(dir);
  }

 private:
  std::mutex FMutex;
  std::unique_ptr<QTemporaryDir> FRoot;
  QStringList FFree;
  int FCount = 0;
};

TProfilePool& Profiles() {
  static TProfilePool pool;
  return pool;
}

// Ties a profile folder to a scope: the destructor gives it back also when RunOnce throws,
// otherwise each failed call would cost the pool a folder.
class TProfileLease {
 public:
  TProfileLease() : FDir(Profiles().Take()) {}
  ~TProfileLease() { Profiles().Give(FDir); }
  const QString& Dir() const { return FDir; }

 private:
  QString FDir;
};

// "doc:MS Word 97" gives "doc"; a filter without a colon is the extension itself.
QString FilterExtension(const QString& Filter) { return Filter.section(QLatin1Char(':'), 0, 0).trimmed().toLower(); }

void RunOnce(const QString& program, const QStringList& files, const QString& filter, const QString& outDir) {
  // Declared before the process and so destroyed after it: the folder returns to the pool only
  // when the process object is gone.
  TProfileLease profile;
  QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.Dir()).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                   filter, QStringLiteral("--outdir"), outDir};
  args += files;
  GlobalLog->AddLog(ltDebug, QStringLiteral("soffice ") + args.join(QLatin1Char(' ')));
  // Counted before the start, so a call that fails to start counts too.
  ++gCalls;
  TChildProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForStarted(30000))
    throw EOfficeError(Fmt("LibreOffice (%s) kon niet gestart worden: %s", program, process.errorString()));
  // The start-up dominates; each file adds a few seconds at most.
  const int timeout = 90000 + 20000 * static_cast<int>(files.size());
  // Three files get 90000 + 3 * 20000 = 150000 ms, reported as 150 seconds.
  if (!process.waitForFinished(timeout)) {
    process.kill();
    // Gives the killed process up to five seconds to end before its profile folder can go to
    // another call.
    process.waitForFinished(5000);
    throw EOfficeError(Fmt("LibreOffice (%s) reageert niet binnen %d seconden", program, timeout / 1000));
  }
  const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw EOfficeError(Fmt("LibreOffice (%s) is gestopt met code %d: %s", program, process.exitCode(), output));
}

}  // namespace

QString TOfficeConverter::Program() {
  QString wanted;
  {
    // The lock covers only the copy; the search on disk runs without it.
    std::lock_guard<std::mutex> lock(ProgramMutex());
    wanted = ProgramOverride();
  }
  if (wanted.isEmpty()) return QStandardPaths::findExecutable(QStringLiteral("soffice"));
  // A text with a slash is a path and is not searched for. When it is no executable file the
  // result is empty, without falling back to the default soffice.
  if (wanted.contains(QLatin1Char('/'))) {
    const QFileInfo info(wanted);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(wanted);
}

void TOfficeConverter::SetProgram(const QString& Program) {
  std::lock_guard<std::mutex> lock(ProgramMutex());
  ProgramOverride() = Program;
}

// Only the last extension is replaced: "brief.v2.docx" with "pdf" becomes "brief.v2.pdf". Convert
// looks for its results under this name, so it has to agree with the name soffice chooses.
QString TOfficeConverter::OutputName(const QString& File, const QString& Filter, const QString& OutDir) {
  return QDir(OutDir).filePath(QFileInfo(File).completeBaseName() + QLatin1Char('.') + FilterExtension(Filter));
}

int TOfficeConverter::CallCount() { return gCalls.load(); }

QString TOfficeConverter::Convert(const QString& File, const QString& Filter, const QString& OutDir) {
  return Convert(QStringList{File}, Filter, OutDir).value(0);
}

QStringList TOfficeConverter::Convert(const QStringList& Files, const QString& Filter, const QString& OutDir) {
  QStringList outputs;
  // Returns before the program lookup, so an empty list succeeds also without LibreOffice.
  if (Files.isEmpty()) return outputs;
  const QString program = Program();
  if (program.isEmpty())
    throw EOfficeError(QStringLiteral(
        "LibreOffice (soffice) is niet gevonden; installeer libreoffice-writer-nogui om documenten te maken"));
  if (!QDir().mkpath(OutDir)) throw EOfficeError(Fmt("Kan map %s niet maken", OutDir));

  // Batches in which every output name occurs once; a later batch writes
  // into a numbered subfolder, so equal base names do not overwrite.
  QList<QStringList> batches;
  QList<QSet<QString>> names;
  for (const QString& file : Files) {
    const QString absolute = QFileInfo(file).absoluteFilePath();
    const QString key = QFileInfo(OutputName(absolute, Filter, OutDir)).fileName();
    // Takes the first batch that lacks this output name. With "pdf", a/x.doc and c/y.doc go to
    // batch 0 and b/x.doc to batch 1, which gives x.pdf, 1/x.pdf and y.pdf in the order of the
    // inputs.
    int i = 0;
    while (i < batches.size() && names[i].contains(key)) ++i;
    if (i == batches.size()) {
      batches.append(QStringList());
      names.append(QSet<QString>());
    }
    batches[i].append(absolute);
    names[i].insert(key);
    const QString dir = i == 0 ? OutDir : QDir(OutDir).filePath(QString::number(i));
    const QString output = OutputName(absolute, Filter, dir);
    // An old output left here would pass the size check below when soffice exits with 0 without
    // writing a new one.
    QFile::remove(output);
    outputs.append(output);
  }
  for (int i = 0; i < batches.size(); ++i) {
    const QString dir = i == 0 ? OutDir : QDir(OutDir).filePath(QString::number(i));
    QDir().mkpath(dir);
    RunOnce(program, batches[i], Filter, dir);
  }
  for (int i = 0; i < Files.size(); ++i) {
    // The size of a missing file is 0 as well, so one test catches both missing and empty outputs.
    // Outputs that did succeed stay on disk when this throws.
    if (QFileInfo(outputs[i]).size() <= 0)
      throw EOfficeError(Fmt("LibreOffice kon '%s' niet converteren naar %s", Files[i], FilterExtension(Filter)));
  }
  return outputs;
}
