/*
 * Builds report texts from exceptions, hands files and programs to the desktop, and answers a few
 * questions about the running process and its user. Report texts grow in steps: ReadLink turns one
 * error into a message and the error it wraps, ChainText walks those links, and ReportText puts
 * the place in front. Opening and starting both end in Opener(), so what counts as a program is
 * decided here and the launch is done there. GUIDs take their bytes from RandomBytes, hence from
 * the installed clock.
 */
#include "qvlibWindows.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

#include "uClock.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uNotify.h"
#include "uOpener.h"

QString ProgramFileName() {
  // Read from the kernel so that it works before (and without) an
  // application object.
  return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// QRect::bottom() and right() name the last pixel inside, hence the + 1 in the sums. A form of 400
// x 300 with the mouse at (100, 100) on a monitor starting at (0, 0) first gets (-100, -50) and is
// then moved to (50, 50).
QPoint PlaceFormAtMouse(const QSize& formSize, const QPoint& mousePos, const QRect& monitor) {
  constexpr int Margin = 50;
  int top = mousePos.y() - formSize.height() / 2;
  int left = mousePos.x() - formSize.width() / 2;
  // The bottom and right rules come first, so a form larger than its monitor
  // keeps its top-left corner visible.
  if (top + formSize.height() > monitor.bottom() + 1 - Margin)
    top = monitor.bottom() + 1 - formSize.height() - Margin;
  if (top < monitor.top() + Margin) top = monitor.top() + Margin;
  if (left + formSize.width() > monitor.right() + 1 - Margin)
    left = monitor.right() + 1 - formSize.width() - Margin;
  if (left < monitor.left() + Margin) left = monitor.left() + Margin;
  return {left, top};
}

namespace {

// The message of one error and the error it wraps (null when none).
struct TChainLink {
  QString Message;
  std::exception_ptr Inner;
};

// Needs a non-null pointer, which both callers check first. The handler for Exception stands
// before the one for std::exception because the first match wins, and only that branch can pass on
// an inner error.
TChainLink ReadLink(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const Exception& own) {
    return {own.Message(), own.InnerException()};
  } catch (const std::exception& std) {
    return {ExceptionMessage(std), nullptr};
  } catch (...) {
    return {ExceptionMessage(e), nullptr};
  }
}

// "Save failed" wrapping "disk full" becomes "Save failed.", "Inner:" and "disk full." on three
// lines.
QString ChainText(TChainLink link, bool useBr) {
  const QString sep = useBr ? QStringLiteral("[br]") : QStringLiteral("\r\n");
  QString text;
  bool first = true;
  for (;;) {
    // As long as nothing has been written the heading is left out, so an empty outer message does
    // not make the text start with a separator.
    if (!first && !text.isEmpty()) text += sep + QStringLiteral("Inner:") + sep;
    first = false;
    text += link.Message;
    // Compares character codes: letters, digits and ":" lie above "." and get a full stop, while
    // "!", ")" and the full stop itself do not.
    if (!text.isEmpty() && text.back().unicode() > u'.') text += u'.';
    if (!link.Inner) break;
    link = ReadLink(link.Inner);
  }
  // Catches the line breaks inside the messages; the separators are "[br]" already.
  if (useBr) text.replace(QStringLiteral("\r\n"), sep);
  return text;
}

}  // namespace

QString ExceptionChainText(const std::exception& E, bool UseBr) {
  if (const auto* own = dynamic_cast<const Exception*>(&E))
    return ChainText({own->Message(), own->InnerException()}, UseBr);
  return ChainText({ExceptionMessage(E), nullptr}, UseBr);
}

// A null pointer gives an empty text, and ReadLink is not reached with nothing to rethrow.
QString ExceptionChainText(const std::exception_ptr& E, bool UseBr) {
  if (!E) return QString();
  return ChainText(ReadLink(E), UseBr);
}

// The arg overload with several texts fills all places in one pass, so a "%1" inside the place or
// a message is left as it is.
static QString ReportText(const QString& place, const QString& chain, bool useBr) {
  return QStringLiteral("Exception in %1. Details:%2%3")
      .arg(place, useBr ? QStringLiteral("[br]") : QStringLiteral("\r\n"), chain);
}

QString ExceptionReportText(const QString& Place, const std::exception& E, bool UseBr) {
  return ReportText(Place, ExceptionChainText(E, UseBr), UseBr);
}

QString ExceptionReportText(const QString& Place, const std::exception_ptr& E, bool UseBr) {
  return ReportText(Place, ExceptionChainText(E, UseBr), UseBr);
}

qint64 ProcessWorkingSetSize() {
  // /proc/self/statm: total and resident size in pages.
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) throw Exception(statm.errorString());
  // simplified() also removes the closing line feed, so each field is a bare number.
  const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
  // Guards the index below: with fewer than two fields the second is not touched, and the call
  // ends in the same error as an unreadable number.
  bool ok = fields.size() >= 2;
  const qint64 pages = ok ? fields[1].toLongLong(&ok) : 0;
  if (!ok) throw Exception(QString::fromLocal8Bit(std::strerror(EIO)));
  return pages * sysconf(_SC_PAGESIZE);
}

static QUuid NewRandomGuid() {
  // Version 4 from the clock seam's random source, so tests can fix it.
  QByteArray bytes = RandomBytes(16);
  // Puts 4 in the high half of byte 6 and keeps the low half: 0xAB becomes 0x4B.
  bytes[6] = char((bytes[6] & 0x0f) | 0x40);
  // Sets the top two bits to 10, so this byte starts with 8, 9, A or B: 0xFF becomes 0xBF.
  bytes[8] = char((bytes[8] & 0x3f) | 0x80);
  return QUuid::fromRfc4122(bytes);
}

QString NewGuidHex() { return NewRandomGuid().toString(QUuid::Id128); }

QString NewGuidNoBraces() { return NewRandomGuid().toString(QUuid::WithoutBraces).toUpper(); }

void ShellOpen(const QString& FileName) {
  // Without a desktop opener, or without a program for the file, nothing
  // would happen at all: say so.
  static const QRegularExpression address(QStringLiteral("^(https?|mailto):"), QRegularExpression::CaseInsensitiveOption);
  const QString message = Fmt(address.match(FileName).hasMatch() ? QStringLiteral("Het adres '%s' kon niet geopend worden.")
                                                                 : QStringLiteral("Het bestand '%s' kon niet geopend worden."),
                              FileName);
  // The message is captured by value because the callback may run after this function has
  // returned.
  Opener().OpenDocument(FileName, [message] { ShowError(message); });
}

bool ShellExecuteAndWait(const QString& FileName, const QStringList& Arguments, bool Wait,
                         bool /*Hidden*/, bool /*Maximized*/) {
  // An address goes to the desktop's handler of its scheme.
  static const QRegularExpression address(QStringLiteral("^(https?|mailto|file):"),
                                          QRegularExpression::CaseInsensitiveOption);
  const auto open = [&FileName] {
    ShellOpen(FileName);
    return true;
  };
  if (address.match(FileName).hasMatch()) return open();
  const QFileInfo info(FileName);
  // An existing path must be a regular file with execute permission, so a directory is no program;
  // a name that does not exist here is looked up in the search path.
  const bool isProgram = info.exists() ? (info.isFile() && info.isExecutable())
                                       : !QStandardPaths::findExecutable(FileName).isEmpty();
  if (!isProgram && info.exists() && Arguments.isEmpty()) return open();
  // Also reached by a name found nowhere and by a non-program given with arguments; the opener's
  // result then tells the caller.
  return Opener().StartProgram(FileName, Arguments, Wait);
}

QStringList ProgramSettingCommand(const QString& Setting) {
  const QString setting = Setting.trimmed();
  if (setting.isEmpty()) return {};
  // Must come before the split, which would cut an existing "/opt/my viewer" into a program
  // "/opt/my" and an argument "viewer".
  if (QFileInfo(setting).isFile()) return {setting};
  return QProcess::splitCommand(setting);
}

bool StartProgramWithFile(const QString& Setting, const QString& FileName) {
  QStringList arguments = ProgramSettingCommand(Setting);
  if (arguments.isEmpty()) return false;
  const QString program = arguments.takeFirst();
  // Absolute, a name can never start with "-"; whatever else it holds, it
  // stays one argument.
  arguments << QFileInfo(FileName).absoluteFilePath();
  return Opener().StartProgram(program, arguments, false);
}

QString WindowsUserName() {
  QString name;
  // Asks for the effective user, and only when the account database gives no name do USER and then
  // LOGNAME decide.
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
    name = QString::fromLocal8Bit(pw->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
  if (name.isEmpty()) return QStringLiteral("Unknown");
  return name.left(255);
}
