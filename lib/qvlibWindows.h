#pragma once
// Operating-system helpers: form placement arithmetic, exception report
// texts, the process's memory use, GUID texts, opening documents and
// starting programs (through the opener seam), and the login name.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>

// The full name of the running program file; empty when it cannot be read.
QString ProgramFileName();

// Where a form of the given size goes when centred on the mouse cursor and
// kept at least 50 pixels inside its monitor (the monitor's geometry in
// screen coordinates). Returns the form's new top-left corner. The widget
// layer applies it to the form.
QPoint PlaceFormAtMouse(const QSize& formSize, const QPoint& mousePos, const QRect& monitor);

// The messages of an error and of its inner errors, each further one
// introduced by "Inner:", separated by CR LF (or "[br]" with useBr).
QString ExceptionChainText(const std::exception& E, bool UseBr = false);
QString ExceptionChainText(const std::exception_ptr& E, bool UseBr = false);
// "Exception in <place>. Details:" followed by a line break and the chain.
QString ExceptionReportText(const QString& Place, const std::exception& E, bool UseBr = false);
QString ExceptionReportText(const QString& Place, const std::exception_ptr& E, bool UseBr = false);

// The resident memory of this process in bytes. Raises Exception with the
// system's error text when the counters cannot be read.
qint64 ProcessWorkingSetSize();

// A new random GUID (from the clock seam's random source) as 32 lower-case
// hexadecimal digits without braces or dashes.
QString NewGuidHex();
// A new random GUID as upper-case 8-4-4-4-12 groups without braces.
QString NewGuidNoBraces();

// Opens a file or address with the desktop's associated program and returns
// at once. When the desktop cannot open it (IOpener::OpenDocument), however
// late that is known, the error "Het bestand '%s' kon niet geopend worden."
// (for an http, https or mailto address "Het adres '%s' ...") is shown from
// the event loop; what the caller does next never depends on it.
void ShellOpen(const QString& FileName);
// Starts a program with its arguments, each handed over as it is (never
// joined into a command line and split again); with Wait the call returns
// when the program has ended. A file that is not a program, given without
// arguments, and an address with the scheme http, https, mailto or file, is
// opened with its associated program instead (ShellOpen: never waited for, a
// failure said when it comes, and counted as started). Hidden and Maximized
// have no meaning for programs started here and are ignored. Returns whether
// it could be started.
bool ShellExecuteAndWait(const QString& FileName, const QStringList& Arguments, bool Wait,
                         bool Hidden = false, bool Maximized = false);
// A command line as one text is not taken: a text would otherwise become a
// list of one argument without a word said.
bool ShellExecuteAndWait(const QString& FileName, const QString& Parameters, bool Wait, bool Hidden = false,
                         bool Maximized = false) = delete;
// The program an administrator's setting names (a viewer's, say) with the
// options written after it ("okular --unique"), split as a command line; a
// setting that names an existing file as a whole (a path with blanks) is
// that program alone. Empty for an empty setting.
QStringList ProgramSettingCommand(const QString& Setting);
// Starts the program of such a setting with the file as its last argument,
// not waited for. The file goes as one argument, made absolute, so that no
// name (quotes, blanks, a leading "-") is read as options. Returns whether
// the program could be started.
bool StartProgramWithFile(const QString& Setting, const QString& FileName);

// The login name of the user running the program (at most 255 characters);
// "Unknown" when it cannot be read.
QString WindowsUserName();
