#pragma once
// Every program Calvane starts is started through a TChildProcess. The
// program blocks or ignores some signals for itself (its own thread takes
// SIGTERM, SIGINT and SIGHUP; a file-size limit is an error rather than its
// end), and a started program would inherit that: an editor or a converter
// that ignores Ctrl+C, a logout and terminate(). A TChildProcess starts its
// program with the default signal mask and the default action of every
// signal, whatever this program has set.
#include <QProcess>

class TChildProcess : public QProcess {
 public:
  explicit TChildProcess(QObject* Parent = nullptr);

  // The program starts in a session of its own, as a detached one does: no
  // signal to this program's process group or terminal reaches it.
  void SetOwnSession();

  // QProcess's own detached starts pass this program's signal mask on.
  bool startDetached(qint64* Pid = nullptr) = delete;
};
