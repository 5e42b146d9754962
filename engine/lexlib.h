#pragma once
// Run time of the model-language scanner: reads the source from a list of
// lines instead of a file, keeps the push-back buffer and the text of the
// token being scanned, and reports its failures as exceptions whose text
// starts with "sourcecode: ".
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Limits of the scanner.
constexpr int kLexMaxChars = 2048;    // unread line rest plus pushed-back characters
constexpr int kLexMaxText = 254;      // characters of one token's text
constexpr int kLexMaxLiteral = 255;   // characters of a string literal's value
constexpr int kLexMaxMatches = 1024;  // pending matches while scanning a token
constexpr int kLexMaxRules = 256;     // patterns of the scanner

class TLexRuntime {
 public:
  // The lines to read; each is followed by a line feed when read.
  void SetInput(const QStringList* lines) { FInput = lines; }
  // Back to the start of the input: empty buffer, no token text, line 0.
  void Reset();

  // The next character; NUL at the end of the source. A NUL inside a line
  // also ends the source: nothing after it is read. A line is loaded only
  // when everything before it has been consumed; a line longer than the
  // buffer fails with "input buffer overflow".
  QChar get_char();
  // Pushes a character back; it is read again next.
  void unget_char(QChar c);

  // Starts the text of a new token.
  void StartToken();
  // Appends a scanned character to the token text; the text reaching 255
  // characters fails with "quote not properly ended".
  void put_char(QChar c);
  // Drops the last character of the token text (read ahead, then given back).
  void DropLast();
  // Notes that pattern Rule matched the text so far.
  void yymatch(int Rule);
  // The text being scanned.
  const QString& Text() const { return FText; }

  // Lines loaded so far.
  int yylineno() const { return FLineNo; }
  void SetLineNo(int value) { FLineNo = value; }

  [[noreturn]] static void fatal(const QString& message);

 private:
  const QStringList* FInput = nullptr;
  int FNextLine = 0;
  int FLineNo = 0;
  bool FEnded = false;
  QList<QChar> FBuffer;  // a stack: the next character is the last one
  QString FText;
  int FMatches = 0;
};
