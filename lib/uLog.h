#pragma once
// The program's one log: typed lines, formatted by the caller and written to
// a UTF-8 file by background threads, so a caller never waits for the disk.
// The file is rotated by size; error lines can be passed to a handler on the
// user-interface thread; an optional memo shows a copy of the log.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "qvlib.h"

#include <atomic>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

class QObject;

enum TLogType : quint8 {
  ltStandard, ltXML, ltCompiler, ltError, ltTest, ltDebug, ltEngine, ltInterface, ltImportant
};

// The type name a line can carry; always 9 characters ("Error    ").
QString LogTypeName(TLogType ALogType);

// A set of log types held in 16 bits (bit n = type n).
class TLogTypes {
 public:
  constexpr TLogTypes() = default;
  constexpr TLogTypes(std::initializer_list<TLogType> types) {
    for (TLogType t : types) FBits = quint16(FBits | (1u << t));
  }
  static constexpr TLogTypes FromValue(quint16 value) {
    TLogTypes set;
    set.FBits = value;
    return set;
  }
  constexpr quint16 Value() const { return FBits; }
  constexpr bool Contains(TLogType t) const { return (FBits >> t) & 1u; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr bool operator==(const TLogTypes&) const = default;

 private:
  quint16 FBits = 0;
};

// The on-screen copy of the log. Implemented by the widget layer; every call
// comes on the user-interface thread.
class ILogMemo {
 public:
  virtual ~ILogMemo() = default;
  virtual int LineCount() const = 0;
  virtual void Clear() = 0;
  // Adds the text (which may hold several lines) after the last line.
  virtual void AppendText(const QString& text) = 0;
  // Puts the caret on the last character so the end is shown.
  virtual void MoveCaretToEnd() = 0;
};

class TLog;
// Called after an unhandled exception was logged and shown.
using TLogExceptionEvent = std::function<void(TLog* Sender, const std::exception_ptr& E)>;

class TThreadLog;
class TErrorThreadLog;
class TLogFileWriter;

class TLog {
 public:
  // Multi-threaded: lines are queued and written by background threads;
  // otherwise every line is written by the caller. WithErrorThread passes
  // error lines to OnError on the user-interface thread.
  TLog(bool MultiThreaded, bool WithErrorThread);
  // Stops the threads (within a second); the writer writes what it holds.
  ~TLog();
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  // Logs one line when its type is switched on. Never raises.
  void AddLog(TLogType ALogType, const QString& AMessage, const QString& AIdentifier = QString());
  // Logs each text of the list as its own line, in order. Leaves
  // LastLogLine alone when the background threads write.
  void AddLog(TLogType ALogType, const QStringList& AMessages,
              const QString& AIdentifier = QString());
  // Formats the message with Format ("%s", "%d", ...) and logs it. A format
  // that does not fit its arguments logs the format text itself.
  void AddLogFmt(TLogType ALogType, const QString& AMessage, const QVariantList& Args,
                 const QString& AIdentifier = QString());
  // The line as it would be written: stamp, type name, identifier and text,
  // each but the last followed by " | ", as the switches ask.
  QString FormatLogLine(TLogType ALogType, const QString& AMessage,
                        const QString& AIdentifier = QString()) const;

  // Deletes rotated files older than ExpirationFilesDays (none when 0).
  void CleanUpLogFiles();
  // Empties LastLogLine and the log file (which keeps its byte-order mark).
  void ClearLog();
  // Sets Path back to the default beside the program file.
  void ResetPath();
  // Reads the newest rotated file and the current file into LogResult,
  // keeping the lines of the requested types (all when empty) and, when
  // given, of the identifier.
  void GetLog(TLogTypes RequestedLogTypes, const QString& AIdentifier, QStringList& LogResult);

  // The program's handler of errors nobody caught (called from its top-level
  // catch and event-dispatch guard): logs "Exception raised: '<message>'" as
  // an error line, shows the message unless ShutUp, then calls OnException.
  void HandleException(const std::exception_ptr& E);

  // The program calls this when it begins destroying its forms and data
  // modules; from then on queued lines are dropped instead of written.
  void BeginApplicationDestruction();

  // Properties.
  QString DateFormat() const;
  void SetDateFormat(const QString& Value);
  QString LastLogLine() const;
  bool LogDate() const;
  void SetLogDate(bool Value);
  QString LogFile() const;
  QString LogName() const;
  // An empty name keeps the previous one.
  void SetLogName(const QString& Value);
  TLogTypes LogTypes() const;
  void SetLogTypes(TLogTypes Value);
  bool LogToFile() const;
  void SetLogToFile(bool Value);
  ILogMemo* Memo() const;
  // The memo is not owned; set it to null before it is destroyed.
  void SetMemo(ILogMemo* Value);
  // The log's folder, ending in "/" unless empty.
  QString Path() const;
  void SetPath(const QString& Value);
  bool ShutUp() const;
  void SetShutUp(bool Value);
  TLogExceptionEvent OnException() const;
  void SetOnException(TLogExceptionEvent Value);
  // Receives every error line on the user-interface thread, in order. The
  // log is no QObject, so the handler's Sender is null.
  TNotifyTextEvent OnError() const;
  void SetOnError(TNotifyTextEvent Value);
  bool CutLogBlocks() const;
  void SetCutLogBlocks(bool Value);
  bool LogTheType() const;
  void SetLogTheType(bool Value);
  bool LogIdentifier() const;
  void SetLogIdentifier(bool Value);
  int ExpirationFilesDays() const;
  void SetExpirationFilesDays(int Value);
  bool IdentifyWithThreadID() const;
  void SetIdentifyWithThreadID(bool Value);

 private:
  QString FormatLine(TLogType ALogType, const QString& AMessage,
                     const QString& AIdentifier) const;  // caller holds the lock
  void DefaultLocation(QString& path, QString& name) const;
  void PassFileSettings();  // caller holds the lock
  void ShowInMemo(const QString& line);
  void QueueLines(TLogType ALogType, const QStringList& lines);

  mutable std::mutex FCritSectLog;
  QString FDateFormat;
  std::unique_ptr<TErrorThreadLog> FErrorThreadLog;
  QString FLastLogLine;
  bool FLogDate = false;
  QString FLogFile;
  QString FLogName;
  TLogTypes FLogTypes;
  bool FLogToFile = true;
  ILogMemo* FMemo = nullptr;
  QString FPath;
  bool FShutUp = false;
  TLogExceptionEvent FOnException;
  TNotifyTextEvent FOnError;
  std::unique_ptr<TThreadLog> FThreadLog;
  bool FCutLogBlocks = false;
  bool FLogTheType = false;
  bool FLogIdentifier = false;
  int FExpirationDays = 0;
  bool FIdentifyWithThreadID = false;

  // Writes the lines of the single-threaded mode.
  std::unique_ptr<TLogFileWriter> FDirectWriter;
  // Lives on the user-interface thread; hand-overs to that thread go to it.
  QObject* FUiContext = nullptr;
  std::atomic<bool> FApplicationDestroying{false};
  // The last stamp made, reused while the time and pattern stay the same.
  mutable double FStampTime = -1;
  mutable QString FStampFormat;
  mutable QString FStamp;
};

// Access to the program's one log. It is created on first use (at the
// latest while the program's static objects are initialised, before main),
// multi-threaded with the error thread, and freed after main has returned.
// After it was freed, calls reach a silent log that writes nothing.
class TGlobalLog {
 public:
  TLog* operator->() const { return Get(); }
  TLog& operator*() const { return *Get(); }
  TLog* Get() const;
  // True while the log exists (created and not yet freed).
  explicit operator bool() const;
};

extern const TGlobalLog GlobalLog;

// Frees the program's log early (joining its threads); later calls reach
// the silent log. Normally left to the end of the program.
void FreeGlobalLog();
