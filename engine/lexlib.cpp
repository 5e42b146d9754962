/*
 * Feeds the scanner characters from a list of lines through one stack, FBuffer, which holds both
 * the unread rest of a line and the characters given back. Reset starts the input over, while
 * StartToken clears only the token text and match count.
 */
#include "lexlib.h"

#include "uExceptions.h"

void TLexRuntime::Reset() {
  FNextLine = 0;
  FLineNo = 0;
  FEnded = false;
  FBuffer.clear();
  FText.clear();
  FMatches = 0;
}

void TLexRuntime::fatal(const QString& message) {
  throw Exception(QStringLiteral("sourcecode: ") + message);
}

QChar TLexRuntime::get_char() {
  if (FBuffer.isEmpty()) {
    if (FEnded || !FInput || FNextLine >= FInput->size()) {
      FEnded = true;
      return QChar(0);
    }
    const QString& line = FInput->at(FNextLine++);
    ++FLineNo;
    if (line.size() + 1 > kLexMaxChars) fatal(QStringLiteral("input buffer overflow"));
    FBuffer.reserve(line.size() + 1);
    FBuffer.append(QChar(10));
    // Filled back to front because characters are taken from the end: "ab" is stored as line feed,
    // b, a.
    for (qsizetype i = line.size() - 1; i >= 0; --i) FBuffer.append(line[i]);
  }
  const QChar c = FBuffer.takeLast();
  if (c.isNull()) {
    // A NUL ends the source: what follows it is never read.
    FBuffer.clear();
    // Later calls give NUL again once any pushed-back characters are used up.
    FEnded = true;
  }
  return c;
}

void TLexRuntime::unget_char(QChar c) {
  if (FBuffer.size() >= kLexMaxChars) fatal(QStringLiteral("input buffer overflow"));
  FBuffer.append(c);
}

void TLexRuntime::StartToken() {
  FText.clear();
  FMatches = 0;
}

void TLexRuntime::put_char(QChar c) {
  FText.append(c);
  if (FText.size() > kLexMaxText) fatal(QStringLiteral("quote not properly ended"));
}

void TLexRuntime::DropLast() { FText.chop(1); }

void TLexRuntime::yymatch(int Rule) {
  if (Rule > kLexMaxRules) fatal(QStringLiteral("too many rules"));
  if (++FMatches > kLexMaxMatches) fatal(QStringLiteral("match stack overflow"));
}
