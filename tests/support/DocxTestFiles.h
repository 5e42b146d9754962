#pragma once
// Small word-processing packages for tests, written from body XML.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// The WordprocessingML namespace declarations the fixtures use (w:, r:, wp:,
// a:, pic:).
QString DocxNamespaces();

// Writes a .docx whose document body is BodyXml (the children of w:body,
// without sectPr). With HeaderXml the first section gets a default header
// holding it (the children of w:hdr). Extra parts may follow as
// name/content pairs (for images and their relationships use DocumentRels).
struct TDocxFixture {
  QString BodyXml;
  QString HeaderXml;
  QString StylesXml;      // the whole styles part, optional
  QString NumberingXml;   // the whole numbering part, optional
  QString DocumentRels;   // extra Relationship elements of the document part
  QList<QPair<QString, QByteArray>> ExtraParts;
};
void WriteDocx(const QString& FileName, const TDocxFixture& Fixture);
void WriteDocx(const QString& FileName, const QString& BodyXml, const QString& HeaderXml = QString());

// A paragraph with one run of plain text (text is XML-escaped).
QString Para(const QString& Text);
// The text of a PDF through pdftotext (layout off); empty when the tool is
// missing.
QString PdfText(const QString& PdfFile);

// A stand-in for the print client "lp", first on the PATH while it lives:
// it keeps a copy of every file it is handed (named "<n>-<file name>") and
// its arguments, or, when Failing, answers as lp does without a default
// printer and exits 1.
class TStubLp {
 public:
  explicit TStubLp(bool Failing = false);
  ~TStubLp();
  TStubLp(const TStubLp&) = delete;
  TStubLp& operator=(const TStubLp&) = delete;
  // The copies of the printed files, in order.
  QStringList Printed() const;
  // One line of arguments per call.
  QStringList Calls() const;

 private:
  QTemporaryDir FDir;
  QByteArray FPath;
};

}  // namespace testsupport
