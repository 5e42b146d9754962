#pragma once
// The letter being produced, as the production route sees it: the text of
// the body and of the first header, and the few operations the route uses
// on it (replace the first occurrence, delete and copy a range, count and
// delete tables, insert another document, save). Positions are positions in
// Text(); every paragraph ends with "\r" (also the last), a tab reads "\t"
// and a line break "\v".
//
// Two implementations: word-processing packages (.docx, .dotx) edited as
// XML, and plain text (.txt). Templates in other formats are converted to a
// package first (uTekstProduktie). Every operation raises ELetterDocument
// when it cannot do what it is asked.
#include <QString>
#include <memory>

#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(ELetterDocument, Exception)

enum class TLetterStory { Body, Header };

// A copied range, pasted as often as needed (loops); opaque to the route.
class TLetterFragment {
 public:
  virtual ~TLetterFragment() = default;
};

class TLetterDocument {
 public:
  virtual ~TLetterDocument() = default;

  // Opens a .docx/.dotx or .txt file; other extensions raise.
  static std::unique_ptr<TLetterDocument> Open(const QString& FileName);
  // A new letter based on a word-processing template (.dotx or .docx).
  static std::unique_ptr<TLetterDocument> NewFromTemplate(const QString& TemplateFile);
  // Whether Open understands the file's extension.
  static bool IsNativeFormat(const QString& FileName);

  virtual QString Text() = 0;
  // The text of the first section's primary header; empty when it has none.
  virtual bool HasHeader() = 0;
  virtual QString HeaderText() = 0;

  // Replaces the first occurrence of Search, ignoring case, by Replacement
  // (a "\n" in it starts a new paragraph; characters XML forbids are left
  // out). The replacement takes the formatting where the match starts.
  // False when Search does not occur.
  virtual bool ReplaceFirst(TLetterStory Story, const QString& Search, const QString& Replacement) = 0;
  // Deletes body text; a range over several paragraphs removes the whole
  // paragraphs, cells, rows and tables between its ends and joins the ends.
  virtual void DeleteRange(int Start, int Length) = 0;
  // Copies body text; the paste goes before the copied range, then before
  // the last paste.
  virtual std::unique_ptr<TLetterFragment> CopyRange(int Start, int Length) = 0;
  virtual void PasteBefore(TLetterFragment& Fragment) = 0;

  virtual int TableCount() = 0;
  // 1-based, in document order.
  virtual void DeleteTable(int Index) = 0;
  // Inserts the body of another document (.docx or .txt) at a body position,
  // with the images, styles and numbering it uses.
  virtual void InsertFile(int At, const QString& FileName) = 0;

  virtual void Save(const QString& FileName) = 0;
  // The file Save would write, made in memory.
  virtual QByteArray Bytes() = 0;

  // Characters XML 1.0 does not allow (controls other than tab, line feed
  // and carriage return, U+FFFE, U+FFFF, lone surrogates) left out.
  static QString XmlSafe(const QString& Text);
};

// Prints a file on the default printer with lp and waits for lp; a
// word-processing letter is printed as a PDF made by LibreOffice. Raises
// Exception when lp is missing or fails.
void PrintLetterFile(const QString& FileName);
