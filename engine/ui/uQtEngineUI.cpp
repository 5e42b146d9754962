/*
 * Passes the engine's messages on to the program's message boxes and message window, with the font
 * substitution installed on construction.
 */
#include "uQtEngineUI.h"

#include <QFont>

#include "uNotify.h"
#include "uQvShowMessage.h"

void InstallEngineUIFonts() {
  static const bool installed = [] {
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    return true;
  }();
  (void)installed;
}

TQtEngineUI::TQtEngineUI() { InstallEngineUIFonts(); }

// The leading :: picks the free function; without it the method would call itself.
void TQtEngineUI::ShowError(const QString& text) { ::ShowError(text); }

void TQtEngineUI::ShowInformation(const QString& text) { ::ShowInformation(text); }

void TQtEngineUI::ShowMessageLines(const QString& caption, const QStringList& lines) {
  ShowQvMessage(caption.isEmpty() ? QStringLiteral("Information") : caption, lines.join(QLatin1String("\r\n")));
}
