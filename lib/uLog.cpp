#include "uLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <thread>

#include <ctime>
#include <unistd.h>

#include "qvlibWindows.h"
#include "uClock.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uNotify.h"

using namespace std::chrono_literals;

namespace {

// Plain constants only: the program's log may write before this unit's
// dynamic initialisation has run.
constexpr char Utf8Bom[] = "\xEF\xBB\xBF";
constexpr int Utf8BomSize = 3;
constexpr qint64 RotationUnits = 40000;  // of 128 bytes
constexpr int MemoMaxLines = 2000;
constexpr int MemoMaxBlock = 32768;

QString WithSlash(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString WithoutSlash(QString folder) {
  if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

QString ProgramFolder() {
  const QString program = ProgramFileName();
  return program.isEmpty() ? QString() : WithSlash(QFileInfo(program).absolutePath());
}

// The log's name split into the part before its extension and the extension
// with its point ("ktrlog", ".txt").
void SplitLogName(const QString& name, QString& base, QString& ext) {
  const qsizetype dot = name.lastIndexOf(u'.');
  base = dot >= 0 ? name.left(dot) : name;
  ext = dot >= 0 ? name.mid(dot) : QString();
}

QString StampOf(const QDateTime& moment) {
  return FormatDateTime(QStringLiteral(" yyyy.mm.dd hh-nn-ss"), QDateTimeToDateTime(moment));
}

// The rotated files of a log in a folder, by name (so by time).
QStringList RotatedFiles(const QString& path, const QString& logName) {
  QString base, ext;
  SplitLogName(logName, base, ext);
  const QRegularExpression rotated(
      QStringLiteral("^%1 \\d{4}\\.\\d{2}\\.\\d{2} \\d{2}-\\d{2}-\\d{2}%2$")
          .arg(QRegularExpression::escape(base), QRegularExpression::escape(ext)));
  const QDir dir(path.isEmpty() ? QStringLiteral(".") : path);
  QStringList names;
  for (const QString& name : dir.entryList({base + u'*' + ext}, QDir::Files | QDir::Hidden))
    if (!name.startsWith(u'.') && rotated.match(name).hasMatch()) names << name;
  std::sort(names.begin(), names.end());  // ordinal: the stamps sort by time
  return names;
}

// Deletes the rotated files stamped more than expiryDays before now. Only
// names with a rotation stamp are considered, so other files that merely
// start with the log's name are never touched.
void DeleteExpiredFiles(const QString& path, const QString& logName, int expiryDays) {
  if (expiryDays <= 0) return;
  QString base, ext;
  SplitLogName(logName, base, ext);
  const QString limit = base + StampOf(Clock().Now().addDays(-expiryDays)) + ext;
  for (const QString& name : RotatedFiles(path, logName))
    if (name < limit) QFile::remove(path + name);
}

// Thrown inside the writer to fall back to the program's folder.
struct ENoRights {};

// The system clock, as installed before anything could replace it.
IClock* const SystemClock = &Clock();

// The local time now from the clock seam. The system clock's QDateTime costs
// a time-zone look-up per call (microseconds), too much for every log line;
// for it the time comes from the kernel with the zone's offset looked up
// once a second. Any other installed clock (a test's) is asked directly.
TDateTime LocalNow() {
  if (&Clock() != SystemClock) return QDateTimeToDateTime(Clock().Now());
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  thread_local time_t offsetSecond = -1;
  thread_local long offset = 0;
  if (ts.tv_sec != offsetSecond) {
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    offset = local.tm_gmtoff;
    offsetSecond = ts.tv_sec;
  }
  const qint64 localMSecs = (qint64(ts.tv_sec) + offset) * 1000 + ts.tv_nsec / 1000000;
  // A UTC date-time holds the local wall-clock fields without a zone look-up.
  return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(localMSecs, Qt::UTC));
}

}  // namespace

QString LogTypeName(TLogType ALogType) {
  static const QString names[] = {
      QStringLiteral("Standard "), QStringLiteral("XML      "), QStringLiteral("Compiler "),
      QStringLiteral("Error    "), QStringLiteral("Test     "), QStringLiteral("Debug    "),
      QStringLiteral("Engine   "), QStringLiteral("Interface"), QStringLiteral("Important")};
  return ALogType <= ltImportant ? names[ALogType] : QString();
}

// --- Writing batches ----------------------------------------------------------

struct TLogFileSettings {
  QString Path;
  QString LogName;
  QString LogFile;
  int ExpirationDays = 0;
};

// Writes batches of lines to the log file: makes the folder (with its
// fall-backs) and the file with its byte-order mark, appends, rotates.
class TLogFileWriter {
 public:
  explicit TLogFileWriter(TLogFileSettings settings) : FSettings(std::move(settings)) {}
  void SetSettings(const TLogFileSettings& settings) { FSettings = settings; }
  const TLogFileSettings& Settings() const { return FSettings; }

  // Raises Exception when the file cannot be opened twice in a row.
  void Write(const QStringList& lines) {
    if (lines.isEmpty()) return;
    if (!QFileInfo::exists(FSettings.LogFile)) PrepareFile();
    QByteArray bytes;
    for (const QString& line : lines) {
      bytes += line.toUtf8();
      bytes += "\r\n";
    }
    QFile file(FSettings.LogFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
      std::this_thread::sleep_for(100ms);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(QStringLiteral("Cannot open log file \"%1\". %2")
                            .arg(FSettings.LogFile, file.errorString()));
    }
    file.write(bytes);
    file.flush();
    const qint64 units = file.size() / 128;
    file.close();
    if (units > RotationUnits) {
      Rotate();
      DeleteExpiredFiles(FSettings.Path, FSettings.LogName, FSettings.ExpirationDays);
    }
  }

 private:
  void UseFolder(const QString& folder) {
    FSettings.Path = WithSlash(folder);
    FSettings.LogFile = FSettings.Path + FSettings.LogName;
  }

  void PrepareFile() {
    try {
      const QString folder = WithoutSlash(FSettings.Path);
      if (!folder.isEmpty()) {
        const QFileInfo info(folder);
        // A file standing where the folder should be: use a sibling folder.
        if (info.exists() && !info.isDir()) UseFolder(folder + QStringLiteral("ging"));
        const QString target = WithoutSlash(FSettings.Path);
        if (!QFileInfo(target).isDir()) QDir().mkdir(target);
        if (!QFileInfo(target).isDir()) throw ENoRights();
      }
    } catch (...) {
      UseFolder(ProgramFolder());
    }
    if (QFileInfo::exists(FSettings.LogFile)) return;
    QFile file(FSettings.LogFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.write(Utf8Bom, Utf8BomSize);
  }

  void Rotate() {
    QString base, ext;
    SplitLogName(FSettings.LogName, base, ext);
    // A failed rename (the target exists) leaves the file growing until a
    // later batch tries again.
    QFile::rename(FSettings.LogFile, FSettings.Path + base + StampOf(Clock().Now()) + ext);
  }

  TLogFileSettings FSettings;
};

// --- Hand-over to the user-interface thread ----------------------------------

namespace {

// Runs fn on the thread of context and waits for it, giving up when stop is
// set (so a thread never hangs at shutdown waiting for a busy or finished
// user-interface thread). Without an application object fn runs here.
void RunOnUiThread(QObject* context, std::function<void()> fn, const std::atomic<bool>& stop) {
  if (!QCoreApplication::instance() || QThread::currentThread() == context->thread()) {
    fn();
    return;
  }
  struct TDone {
    std::mutex Lock;
    std::condition_variable Signal;
    bool Done = false;
  };
  auto done = std::make_shared<TDone>();
  QMetaObject::invokeMethod(
      context,
      [fn = std::move(fn), done] {
        fn();
        std::lock_guard l(done->Lock);
        done->Done = true;
        done->Signal.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock l(done->Lock);
  while (!done->Done && !stop.load()) done->Signal.wait_for(l, 5ms);
}

// Base of the worker threads: a lock, a wake-up signal and a stop flag.
class TWorker {
 public:
  virtual ~TWorker() = default;

 protected:
  void Start() { FThread = std::thread([this] { Execute(); }); }
  void StopAndWait() {
    {
      std::lock_guard l(FLock);
      FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  // Appends lines to one of the worker's queues and wakes its loop.
  void Enqueue(QStringList& queue, const QStringList& lines) {
    {
      std::lock_guard l(FLock);
      queue += lines;
    }
    FWake.notify_one();
  }
  // Waits, holding l, until the worker is stopped or the queue holds lines.
  void WaitForLines(std::unique_lock<std::mutex>& l, const QStringList& queue) {
    FWake.wait(l, [&] { return FStop.load() || !queue.isEmpty(); });
  }
  // Waits up to the pause or until stopped; true when stopped.
  bool Pause(std::chrono::milliseconds pause) {
    std::unique_lock l(FLock);
    return FWake.wait_for(l, pause, [this] { return FStop.load(); });
  }
  virtual void Execute() = 0;

  std::mutex FLock;
  std::condition_variable FWake;
  std::atomic<bool> FStop{false};

 private:
  std::thread FThread;
};

}  // namespace

// The writer: collects the lines handed to it and writes them in batches of
// about 100 ms, one open-append-close per batch.
class TFileLogThread : public TWorker {
 public:
  explicit TFileLogThread(const TLogFileSettings& settings) : FWriter(settings) { Start(); }
  // Stops the loop, then writes the lines still held.
  ~TFileLogThread() override {
    StopAndWait();
    std::lock_guard l(FLock);
    TakeSettings();
    try {
      FWriter.Write(FLines);
    } catch (...) {
    }
  }

  void AddLines(const QStringList& lines) { Enqueue(FLines, lines); }

  // Taken up from the next batch.
  void SetSettings(const TLogFileSettings& settings) {
    std::lock_guard l(FLock);
    FPending = settings;
    FHasPending = true;
  }

 protected:
  void Execute() override {
    for (;;) {
      QStringList batch;
      {
        std::unique_lock l(FLock);
        WaitForLines(l, FLines);
        if (FStop) return;
        batch.swap(FLines);
        TakeSettings();
      }
      try {
        FWriter.Write(batch);
      } catch (...) {
        // The batch is lost; the next one tries again.
      }
      if (Pause(100ms)) return;
    }
  }

 private:
  void TakeSettings() {  // caller holds FLock
    if (!FHasPending) return;
    FWriter.SetSettings(FPending);
    FHasPending = false;
  }

  QStringList FLines;
  TLogFileWriter FWriter;
  TLogFileSettings FPending;
  bool FHasPending = false;
};

namespace {

// What the memo copier and the user-interface thread share; outlives the
// copier when a hand-over is still on its way.
struct TMemoTarget {
  std::mutex Lock;
  ILogMemo* Memo = nullptr;
};

void ShowBatchInMemo(ILogMemo* memo, const QString& text) {
  if (!memo) return;
  if (memo->LineCount() > MemoMaxLines) memo->Clear();
  memo->AppendText(text);
  memo->MoveCaretToEnd();
}

}  // namespace

// The memo copier: shows each batch in the memo on the user-interface thread.
class TMemoLogThread : public TWorker {
 public:
  TMemoLogThread(QObject* uiContext, ILogMemo* memo, bool cutLogBlocks)
      : FUiContext(uiContext), FTarget(std::make_shared<TMemoTarget>()),
        FCutLogBlocks(cutLogBlocks) {
    FTarget->Memo = memo;
    Start();
  }
  ~TMemoLogThread() override { StopAndWait(); }

  void SetMemo(ILogMemo* memo) {
    std::lock_guard l(FTarget->Lock);
    FTarget->Memo = memo;
  }
  void SetCutLogBlocks(bool value) {
    std::lock_guard l(FLock);
    FCutLogBlocks = value;
  }
  void AddBatch(const QStringList& lines) { Enqueue(FToMemo, lines); }

 protected:
  void Execute() override {
    for (;;) {
      QString text;
      {
        std::unique_lock l(FLock);
        WaitForLines(l, FToMemo);
        if (FStop) return;
        text = FToMemo.join(u'\n');
        FToMemo.clear();
        if (FCutLogBlocks && text.size() > MemoMaxBlock)
          text = text.left(MemoMaxBlock) + QStringLiteral("**cut**");
      }
      auto target = FTarget;
      RunOnUiThread(
          FUiContext,
          [target, text] {
            std::lock_guard l(target->Lock);
            ShowBatchInMemo(target->Memo, text);
          },
          FStop);
      if (Pause(1ms)) return;
    }
  }

 private:
  QObject* FUiContext;
  std::shared_ptr<TMemoTarget> FTarget;
  QStringList FToMemo;
  bool FCutLogBlocks;
};

// The buffering thread: hands the queued lines on to the writer and the memo
// copier, creating each with its first batch.
class TThreadLog : public TWorker {
 public:
  TThreadLog(QObject* uiContext, const TLogFileSettings& settings,
             const std::atomic<bool>& applicationDestroying)
      : FUiContext(uiContext), FSettings(settings),
        FApplicationDestroying(applicationDestroying) {
    Start();
  }
  // Stops the loop, then the memo copier and last the writer, which writes
  // the lines it still holds.
  ~TThreadLog() override {
    StopAndWait();
    FMemoThread.reset();
    FFileLogThread.reset();
  }

  void AddLog(const QString& AMessage) {
    bool wasEmpty;
    {
      std::lock_guard l(FLock);
      wasEmpty = FMyLog.isEmpty();
      FMyLog.append(AMessage);
    }
    if (wasEmpty) FWake.notify_one();
  }
  void AddLines(const QStringList& lines) { Enqueue(FMyLog, lines); }

  void SetFileSettings(const TLogFileSettings& settings) {
    std::lock_guard l(FLock);
    FSettings = settings;
    if (FFileLogThread) FFileLogThread->SetSettings(settings);
  }
  void SetLogToFile(bool value) {
    std::lock_guard l(FLock);
    FLogToFile = value;
  }
  void SetCutLogBlocks(bool value) {
    std::lock_guard l(FLock);
    FCutLogBlocks = value;
    if (FMemoThread) FMemoThread->SetCutLogBlocks(value);
  }
  void SetMemo(ILogMemo* memo) {
    std::lock_guard l(FLock);
    FMemo = memo;
    if (FMemoThread) FMemoThread->SetMemo(memo);
  }
  // Runs fn under this thread's lock (for work that must not interleave
  // with a hand-over).
  void Locked(const std::function<void()>& fn) {
    std::lock_guard l(FLock);
    fn();
  }

 protected:
  void Execute() override {
    for (;;) {
      {
        std::unique_lock l(FLock);
        WaitForLines(l, FMyLog);
        // A last pass after the stop, so nothing logged before it is lost.
        HandOn();
        if (FStop) return;
      }
      if (Pause(1ms)) {
        std::lock_guard l(FLock);
        HandOn();
        return;
      }
    }
  }

 private:
  void HandOn() {  // caller holds FLock
    if (FMyLog.isEmpty()) return;
    QStringList batch;
    batch.swap(FMyLog);
    // Lines logged while the forms and data modules are destroyed are dropped.
    if (FApplicationDestroying.load()) return;
    try {
      if (FLogToFile && !FSettings.LogFile.isEmpty()) {
        if (!FFileLogThread) FFileLogThread = std::make_unique<TFileLogThread>(FSettings);
        FFileLogThread->AddLines(batch);
      }
      if (FMemo) {
        if (!FMemoThread)
          FMemoThread = std::make_unique<TMemoLogThread>(FUiContext, FMemo, FCutLogBlocks);
        FMemoThread->AddBatch(batch);
      }
    } catch (...) {
      // A failed hand-over loses the batch; logging goes on.
    }
  }

  QObject* FUiContext;
  QStringList FMyLog;
  TLogFileSettings FSettings;
  bool FLogToFile = true;
  bool FCutLogBlocks = true;
  ILogMemo* FMemo = nullptr;
  const std::atomic<bool>& FApplicationDestroying;
  std::unique_ptr<TFileLogThread> FFileLogThread;
  std::unique_ptr<TMemoLogThread> FMemoThread;
};

namespace {

// The error handler as the user-interface thread reads it when it passes
// a line; outlives the error thread while a hand-over is on its way.
struct TErrorTarget {
  std::mutex Lock;
  TNotifyTextEvent OnError;
};

}  // namespace

// The error passer: hands error lines, in order, to OnError on the
// user-interface thread.
class TErrorThreadLog : public TWorker {
 public:
  explicit TErrorThreadLog(QObject* uiContext)
      : FUiContext(uiContext), FTarget(std::make_shared<TErrorTarget>()) {
    Start();
  }
  ~TErrorThreadLog() override { StopAndWait(); }

  void SetOnError(const TNotifyTextEvent& handler) {
    std::lock_guard l(FTarget->Lock);
    FTarget->OnError = handler;
  }
  void AddLog(const QString& AMessage) { Enqueue(FMyLog, {AMessage}); }

 protected:
  void Execute() override {
    for (;;) {
      QStringList output;
      {
        std::unique_lock l(FLock);
        WaitForLines(l, FMyLog);
        if (FStop) return;
        output.swap(FMyLog);
      }
      auto target = FTarget;
      RunOnUiThread(
          FUiContext,
          [target, output] {
            for (const QString& line : output) {
              TNotifyTextEvent handler;
              {
                std::lock_guard l(target->Lock);
                handler = target->OnError;
              }
              if (handler) handler(nullptr, line);
            }
          },
          FStop);
      if (Pause(1ms)) return;
    }
  }

 private:
  QObject* FUiContext;
  std::shared_ptr<TErrorTarget> FTarget;
  QStringList FMyLog;
};

// --- TLog ---------------------------------------------------------------------

TLog::TLog(bool MultiThreaded, bool WithErrorThread)
    : FDateFormat(QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz")) {
  DefaultLocation(FPath, FLogName);
  FLogFile = FPath + FLogName;
  const TLogFileSettings settings{FPath, FLogName, FLogFile, FExpirationDays};
  FDirectWriter = std::make_unique<TLogFileWriter>(settings);

  FUiContext = new QObject();
  if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() != QThread::currentThread())
    FUiContext->moveToThread(app->thread());

  if (MultiThreaded) {
    FThreadLog = std::make_unique<TThreadLog>(FUiContext, settings, FApplicationDestroying);
    if (WithErrorThread) FErrorThreadLog = std::make_unique<TErrorThreadLog>(FUiContext);
  }
}

TLog::~TLog() {
  if (FThreadLog) FThreadLog->SetMemo(nullptr);
  FThreadLog.reset();
  FErrorThreadLog.reset();
  // Hand-overs still queued for the user-interface thread die with it.
  if (!QCoreApplication::instance() || FUiContext->thread() == QThread::currentThread())
    delete FUiContext;
  else
    FUiContext->deleteLater();
}

void TLog::DefaultLocation(QString& path, QString& name) const {
  const QString program = ProgramFileName();
  const QFileInfo info(program);
  QString base = info.fileName();
  if (base.isEmpty()) base = QStringLiteral("calvane");
  // The program file's name with its extension replaced by ".log".
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0) base.truncate(dot);
  name = (base + QStringLiteral(".log")).toLower();
  // The folder keeps the program path's case: on Linux another case is
  // another folder.
  path = program.isEmpty() ? QString() : WithSlash(info.absolutePath()) + name + u'/';
}

QString TLog::FormatLine(TLogType ALogType, const QString& AMessage,
                         const QString& AIdentifier) const {
  QString line;
  if (FLogDate) {
    // Many lines share a millisecond when the log is busy.
    const TDateTime now = LocalNow();
    if (now != FStampTime || FDateFormat != FStampFormat) {
      FStamp = FormatDateTime(FDateFormat, now);
      FStampTime = now;
      FStampFormat = FDateFormat;
    }
    line += FStamp;
    line += QLatin1String(" | ");
  }
  if (FLogTheType) {
    line += LogTypeName(ALogType);
    line += QLatin1String(" | ");
  }
  if (FLogIdentifier) {
    if (!AIdentifier.isEmpty())
      line += AIdentifier;
    else if (FIdentifyWithThreadID)
      line += QString::number(qint64(gettid()));
    line += QLatin1String(" | ");
  }
  line += AMessage;
  return line;
}

QString TLog::FormatLogLine(TLogType ALogType, const QString& AMessage,
                            const QString& AIdentifier) const {
  std::lock_guard l(FCritSectLog);
  return FormatLine(ALogType, AMessage, AIdentifier);
}

void TLog::AddLog(TLogType ALogType, const QString& AMessage, const QString& AIdentifier) {
  TNotifyTextEvent directError;
  QString line;
  {
    std::lock_guard l(FCritSectLog);
    if (!FLogTypes.Contains(ALogType)) return;
    try {
      line = FormatLine(ALogType, AMessage, AIdentifier);
      FLastLogLine = line;
      if (ALogType == ltError && FOnError) {
        if (FErrorThreadLog)
          FErrorThreadLog->AddLog(line);
        else
          directError = FOnError;
      }
      if (FThreadLog) {
        FThreadLog->AddLog(line);
      } else {
        if (!FLogFile.isEmpty() && FLogToFile) FDirectWriter->Write({line});
      }
    } catch (...) {
      // Logging never fails its caller; the line is lost.
    }
  }
  // Outside the lock, so a handler may log in turn.
  if (!FThreadLog) ShowInMemo(line);
  if (directError) directError(nullptr, line);
}

void TLog::AddLog(TLogType ALogType, const QStringList& AMessages, const QString& AIdentifier) {
  if (!FThreadLog) {
    for (const QString& message : AMessages) AddLog(ALogType, message, AIdentifier);
    return;
  }
  QStringList lines;
  {
    std::lock_guard l(FCritSectLog);
    if (!FLogTypes.Contains(ALogType)) return;
    lines.reserve(AMessages.size());
    for (const QString& message : AMessages) lines << FormatLine(ALogType, message, AIdentifier);
  }
  QueueLines(ALogType, lines);
}

void TLog::QueueLines(TLogType ALogType, const QStringList& lines) {
  TNotifyTextEvent directError;
  {
    std::lock_guard l(FCritSectLog);
    if (ALogType == ltError && FOnError) {
      if (FErrorThreadLog)
        for (const QString& line : lines) FErrorThreadLog->AddLog(line);
      else
        directError = FOnError;
    }
    FThreadLog->AddLines(lines);
  }
  if (directError)
    for (const QString& line : lines) directError(nullptr, line);
}

void TLog::AddLogFmt(TLogType ALogType, const QString& AMessage, const QVariantList& Args,
                     const QString& AIdentifier) {
  {
    std::lock_guard l(FCritSectLog);
    if (!FLogTypes.Contains(ALogType)) return;
  }
  QString text;
  try {
    text = Format(AMessage, Args);
  } catch (...) {
    text = AMessage;
  }
  AddLog(ALogType, text, AIdentifier);
}

void TLog::ShowInMemo(const QString& line) {
  ILogMemo* memo;
  {
    std::lock_guard l(FCritSectLog);
    memo = FMemo;
  }
  if (!memo || line.isEmpty()) return;
  try {
    ShowBatchInMemo(memo, line);
  } catch (...) {
  }
}

void TLog::CleanUpLogFiles() {
  QString path, name;
  int days;
  {
    std::lock_guard l(FCritSectLog);
    path = FPath;
    name = FLogName;
    days = FExpirationDays;
  }
  try {
    DeleteExpiredFiles(path, name, days);
  } catch (...) {
  }
}

void TLog::ClearLog() {
  std::lock_guard l(FCritSectLog);
  FLastLogLine.clear();
  if (!FLogToFile || !QFileInfo::exists(FLogFile)) return;
  auto clear = [this] {
    QFile file(FLogFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(Utf8Bom, Utf8BomSize);
  };
  try {
    if (FThreadLog)
      FThreadLog->Locked(clear);
    else
      clear();
  } catch (...) {
  }
}

void TLog::ResetPath() {
  QString path, name;
  DefaultLocation(path, name);
  SetPath(path);
}

void TLog::GetLog(TLogTypes RequestedLogTypes, const QString& AIdentifier,
                  QStringList& LogResult) {
  AddLog(ltDebug, QStringLiteral("Getting log"));
  QString path, name;
  {
    std::lock_guard l(FCritSectLog);
    path = FPath;
    name = FLogName;
  }
  QStringList files;
  const QStringList rotated = RotatedFiles(path, name);
  if (!rotated.isEmpty()) files << path + rotated.last();
  files << path + name;

  LogResult.clear();
  for (const QString& fileName : files) {
    AddLogFmt(ltDebug, QStringLiteral("Loading file %s"), {fileName});
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
      AddLogFmt(ltError, QStringLiteral("Error on opening file %s: %s"),
                {fileName, file.errorString()});
      continue;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(Utf8Bom)) bytes.remove(0, Utf8BomSize);
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    if (!text.isEmpty()) LogResult += text.split(u'\n');
  }
  AddLogFmt(ltDebug, QStringLiteral("Loglines before filter %d"), {int(LogResult.size())});

  QStringList typePatterns;
  for (int t = ltStandard; t <= ltImportant; ++t)
    if (RequestedLogTypes.Contains(TLogType(t)))
      typePatterns << QStringLiteral("| ") + LogTypeName(TLogType(t)) + QStringLiteral(" |");
  const QString idPattern = QStringLiteral("| ") + AIdentifier + QStringLiteral(" |");
  for (qsizetype i = LogResult.size() - 1; i >= 0; --i) {
    const QString& line = LogResult.at(i);
    bool keep = AIdentifier.isEmpty() || line.contains(idPattern);
    if (keep && !typePatterns.isEmpty())
      keep = std::any_of(typePatterns.cbegin(), typePatterns.cend(),
                         [&](const QString& p) { return line.contains(p); });
    if (!keep) LogResult.removeAt(i);
  }
  AddLogFmt(ltDebug, QStringLiteral("Loglines after filter %d"), {int(LogResult.size())});
}

void TLog::HandleException(const std::exception_ptr& E) {
  const QString message = ExceptionMessage(E);
  AddLog(ltError, QStringLiteral("Exception raised: '%1'").arg(message));
  if (!ShutUp()) ShowError(message);
  if (const TLogExceptionEvent handler = OnException()) handler(this, E);
}

void TLog::BeginApplicationDestruction() { FApplicationDestroying = true; }

void TLog::PassFileSettings() {
  const TLogFileSettings settings{FPath, FLogName, FLogFile, FExpirationDays};
  FDirectWriter->SetSettings(settings);
  if (FThreadLog) FThreadLog->SetFileSettings(settings);
}

// --- Properties ---------------------------------------------------------------

#define CALVANE_LOG_GETTER(Type, Name, Field) \
  Type TLog::Name() const {                   \
    std::lock_guard l(FCritSectLog);          \
    return Field;                             \
  }

CALVANE_LOG_GETTER(QString, DateFormat, FDateFormat)
CALVANE_LOG_GETTER(QString, LastLogLine, FLastLogLine)
CALVANE_LOG_GETTER(bool, LogDate, FLogDate)
CALVANE_LOG_GETTER(QString, LogFile, FLogFile)
CALVANE_LOG_GETTER(QString, LogName, FLogName)
CALVANE_LOG_GETTER(TLogTypes, LogTypes, FLogTypes)
CALVANE_LOG_GETTER(bool, LogToFile, FLogToFile)
CALVANE_LOG_GETTER(ILogMemo*, Memo, FMemo)
CALVANE_LOG_GETTER(QString, Path, FPath)
CALVANE_LOG_GETTER(bool, ShutUp, FShutUp)
CALVANE_LOG_GETTER(TLogExceptionEvent, OnException, FOnException)
CALVANE_LOG_GETTER(TNotifyTextEvent, OnError, FOnError)
CALVANE_LOG_GETTER(bool, CutLogBlocks, FCutLogBlocks)
CALVANE_LOG_GETTER(bool, LogTheType, FLogTheType)
CALVANE_LOG_GETTER(bool, LogIdentifier, FLogIdentifier)
CALVANE_LOG_GETTER(int, ExpirationFilesDays, FExpirationDays)
CALVANE_LOG_GETTER(bool, IdentifyWithThreadID, FIdentifyWithThreadID)
#undef CALVANE_LOG_GETTER

#define CALVANE_LOG_SETTER(Type, Name, Field) \
  void TLog::Name(Type Value) {               \
    std::lock_guard l(FCritSectLog);          \
    Field = Value;                            \
  }

CALVANE_LOG_SETTER(const QString&, SetDateFormat, FDateFormat)
CALVANE_LOG_SETTER(bool, SetLogDate, FLogDate)
CALVANE_LOG_SETTER(bool, SetShutUp, FShutUp)
CALVANE_LOG_SETTER(TLogExceptionEvent, SetOnException, FOnException)
CALVANE_LOG_SETTER(bool, SetLogTheType, FLogTheType)
CALVANE_LOG_SETTER(bool, SetLogIdentifier, FLogIdentifier)
CALVANE_LOG_SETTER(bool, SetIdentifyWithThreadID, FIdentifyWithThreadID)
#undef CALVANE_LOG_SETTER

void TLog::SetLogName(const QString& Value) {
  std::lock_guard l(FCritSectLog);
  if (!Value.isEmpty()) FLogName = Value;
  FLogFile = FPath + FLogName;
  PassFileSettings();
}

void TLog::SetPath(const QString& Value) {
  std::lock_guard l(FCritSectLog);
  FPath = WithSlash(Value);
  FLogFile = FPath + FLogName;
  PassFileSettings();
}

void TLog::SetExpirationFilesDays(int Value) {
  std::lock_guard l(FCritSectLog);
  FExpirationDays = Value;
  PassFileSettings();
}

void TLog::SetLogTypes(TLogTypes Value) {
  std::lock_guard l(FCritSectLog);
  FLogTypes = Value;
}

void TLog::SetLogToFile(bool Value) {
  std::lock_guard l(FCritSectLog);
  FLogToFile = Value;
  if (FThreadLog) FThreadLog->SetLogToFile(Value);
}

void TLog::SetCutLogBlocks(bool Value) {
  std::lock_guard l(FCritSectLog);
  FCutLogBlocks = Value;
  if (FThreadLog) FThreadLog->SetCutLogBlocks(Value);
}

void TLog::SetMemo(ILogMemo* Value) {
  std::lock_guard l(FCritSectLog);
  FMemo = Value;
  if (FThreadLog) FThreadLog->SetMemo(Value);
}

void TLog::SetOnError(TNotifyTextEvent Value) {
  std::lock_guard l(FCritSectLog);
  FOnError = Value;
  if (FErrorThreadLog) FErrorThreadLog->SetOnError(FOnError);
}

// --- The program's log ----------------------------------------------------------

namespace {

std::mutex gGlobalLogLock;
std::atomic<TLog*> gGlobalLog{nullptr};
std::atomic<bool> gGlobalLogFreed{false};

// Reached after the program's log was freed: writes nothing, never freed
// (static objects may still log while the program ends).
TLog* SilentLog() {
  static TLog* silent = new TLog(false, false);
  return silent;
}

// Creates the log before main and frees it after main has returned, after
// every form and data module is gone.
struct TGlobalLogLifetime {
  TGlobalLogLifetime() { GlobalLog.Get(); }
  ~TGlobalLogLifetime() { FreeGlobalLog(); }
} gGlobalLogLifetime;

}  // namespace

const TGlobalLog GlobalLog;

TLog* TGlobalLog::Get() const {
  if (TLog* log = gGlobalLog.load(std::memory_order_acquire)) return log;
  std::lock_guard l(gGlobalLogLock);
  if (gGlobalLogFreed) return SilentLog();
  if (!gGlobalLog.load()) gGlobalLog.store(new TLog(true, true), std::memory_order_release);
  return gGlobalLog.load();
}

TGlobalLog::operator bool() const { return gGlobalLog.load() != nullptr; }

void FreeGlobalLog() {
  TLog* log;
  {
    std::lock_guard l(gGlobalLogLock);
    gGlobalLogFreed = true;
    log = gGlobalLog.exchange(nullptr);
  }
  delete log;
}
