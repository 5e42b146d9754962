#include "uOpener.h"

#include <QProcess>

namespace {

class TDesktopOpener : public IOpener {
 public:
  bool OpenDocument(const QString& fileOrUrl) override {
    // xdg-open hands the file or address to the desktop's associated program.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {fileOrUrl});
  }

  bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                    const QString& workingDirectory) override {
    if (!wait) return QProcess::startDetached(program, arguments, workingDirectory);
    QProcess process;
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) return false;
    process.waitForFinished(-1);
    return true;
  }
};

TDesktopOpener gDesktopOpener;
IOpener* gOpener = &gDesktopOpener;

}  // namespace

IOpener& Opener() { return *gOpener; }

void SetOpener(IOpener* opener) { gOpener = opener ? opener : &gDesktopOpener; }

TOpenerRecorder::TOpenerRecorder() : FPrevious(gOpener) { SetOpener(this); }

TOpenerRecorder::~TOpenerRecorder() {
  if (gOpener == this) gOpener = FPrevious;
}

bool TOpenerRecorder::OpenDocument(const QString& fileOrUrl) {
  Opened << fileOrUrl;
  return Succeed;
}

bool TOpenerRecorder::StartProgram(const QString& program, const QStringList& arguments, bool wait,
                                   const QString& workingDirectory) {
  Programs.append({program, arguments, wait, workingDirectory});
  return Succeed;
}
