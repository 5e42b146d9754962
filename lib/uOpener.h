#pragma once
// The opener seam: opening a file or address with the desktop's program and
// starting programs (never through a shell). Tests install TOpenerRecorder
// to see what would be opened or started.
#include <QList>
#include <QString>
#include <QStringList>

class IOpener {
 public:
  virtual ~IOpener() = default;
  // Opens a file or URL with the desktop's associated program; does not wait
  // for that program. Returns false when the desktop's opener could not be
  // started or ended with a failure within a short wait (the desktop has no
  // program for it); an opener still running then counts as opened.
  virtual bool OpenDocument(const QString& fileOrUrl) = 0;
  // Starts a program with its arguments, without a shell. With Wait the call
  // returns when the program has ended. Returns false when it could not start.
  virtual bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                            const QString& workingDirectory = QString()) = 0;
};

IOpener& Opener();
// Installs an opener (not owned); nullptr restores the desktop opener.
void SetOpener(IOpener* opener);

// For tests: records the requests and reports them as started (or not, with
// Succeed set to false). Installs itself for its lifetime.
class TOpenerRecorder : public IOpener {
 public:
  struct Started {
    QString Program;
    QStringList Arguments;
    bool Wait;
    QString WorkingDirectory;
  };
  TOpenerRecorder();
  ~TOpenerRecorder() override;
  bool OpenDocument(const QString& fileOrUrl) override;
  bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                    const QString& workingDirectory) override;

  QStringList Opened;
  QList<Started> Programs;
  bool Succeed = true;

 private:
  IOpener* FPrevious;
};
