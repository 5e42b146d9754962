/*
 * Builds small .docx packages from XML fragments, reads the text of a PDF, and puts a stub lp
 * script first on the PATH. WriteDocx gathers content types, relationships and section properties
 * while it adds the optional parts, and only then writes the parts that list them. TStubLp shares
 * a temporary folder with its script: the script writes the copies and the call lines, and
 * Printed() and Calls() read them back.
 */
#include "DocxTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "qvxmllib.h"
#include "uDocxPackage.h"

namespace testsupport {

QString DocxNamespaces() {
  return QStringLiteral(
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"");
}

void WriteDocx(const QString& FileName, const TDocxFixture& F) {
  TDocxPackage p;
  QString overrides =
      QStringLiteral("<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>");
  // The fixture's own relationships come first. Their ids must differ from rIdHdr1, rIdSty1 and
  // rIdNum1, which may be added below, since an id is unique within one relationships part.
  QString rels = F.DocumentRels;
  QString sect = QStringLiteral("<w:sectPr>");
  if (!F.HeaderXml.isEmpty()) {
    overrides += QStringLiteral("<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>");
    rels += QStringLiteral("<Relationship Id=\"rIdHdr1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                           "2006/relationships/header\" Target=\"header1.xml\"/>");
    // The r:id must equal the Id of the relationship just added; that is how the section finds its
    // header.
    sect += QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rIdHdr1\"/>");
    p.SetPart(QStringLiteral("word/header1.xml"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr %1>%2</w:hdr>")
                  .arg(DocxNamespaces(), F.HeaderXml)
                  .toUtf8());
  }
  // Styles and numbering come with their own root element, and the section does not name them:
  // they are found through the type of their relationship.
  if (!F.StylesXml.isEmpty()) {
    overrides += QStringLiteral("<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>");
    rels += QStringLiteral("<Relationship Id=\"rIdSty1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                           "2006/relationships/styles\" Target=\"styles.xml\"/>");
    p.SetPart(QStringLiteral("word/styles.xml"), F.StylesXml.toUtf8());
  }
  if (!F.NumberingXml.isEmpty()) {
    overrides += QStringLiteral("<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>");
    rels += QStringLiteral("<Relationship Id=\"rIdNum1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                           "2006/relationships/numbering\" Target=\"numbering.xml\"/>");
    p.SetPart(QStringLiteral("word/numbering.xml"), F.NumberingXml.toUtf8());
  }
  // The page size follows the header reference, as the schema orders them. It is in twentieths of
  // a point: 11906 / 20 is about 595 points, the 210 mm width of A4.
  sect += QStringLiteral("<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
  p.SetPart(QStringLiteral("[Content_Types].xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                           "<Default Extension=\"rels\" "
                           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                           "<Default Extension=\"png\" ContentType=\"image/png\"/>%1</Types>")
                .arg(overrides)
                .toUtf8());
  p.SetPart(QStringLiteral("_rels/.rels"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                       "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                       "officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
  // The section properties must be the last child of the body. The arg() with three texts fills
  // all places in one pass, so a "%2" inside BodyXml stays as it is.
  p.SetPart(QStringLiteral("word/document.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document %1><w:body>%2%3</w:body>"
                           "</w:document>")
                .arg(DocxNamespaces(), F.BodyXml, sect)
                .toUtf8());
  p.SetPart(QStringLiteral("word/_rels/document.xml.rels"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                           "</Relationships>")
                .arg(rels)
                .toUtf8());
  // Nothing is added to the overrides for these parts, so their content type comes from the
  // defaults for rels, xml and png.
  for (const auto& extra : F.ExtraParts) p.SetPart(extra.first, extra.second);
  p.SaveToFile(FileName);
}

void WriteDocx(const QString& FileName, const QString& BodyXml, const QString& HeaderXml) {
  TDocxFixture f;
  f.BodyXml = BodyXml;
  f.HeaderXml = HeaderXml;
  WriteDocx(FileName, f);
}

QString Para(const QString& Text) {
  return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(XmlEscape(Text));
}

QString PdfText(const QString& PdfFile) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {PdfFile, QStringLiteral("-")});
  // False both when the tool could not be started and when it runs longer than 30 seconds; either
  // way the caller gets an empty text.
  if (!p.waitForFinished(30000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// FPath takes the old PATH before the body changes it. The change holds for the whole process, so
// stubs that overlap must go in the reverse order of their making, or a wrong PATH remains.
TStubLp::TStubLp(bool Failing) : FPath(qgetenv("PATH")) {
  QDir().mkpath(FDir.filePath(QStringLiteral("jobs")));
  QFile script(FDir.filePath(QStringLiteral("lp")));
  script.open(QIODevice::WriteOnly);
  if (Failing) {
    // This form records nothing, so Printed() and Calls() stay empty.
    script.write("#!/bin/sh\necho 'lp: Error - No default destination.' >&2\nexit 1\n");
  } else {
    // The number is the count of copies already there: a.pdf printed first is kept as "0-a.pdf",
    // then b.pdf as "1-b.pdf". The empty loop leaves the last argument in $last, which is taken as
    // the file.
    script.write(QStringLiteral("#!/bin/sh\ndir='%1'\necho \"$*\" >> \"$dir/calls\"\n"
                                "n=$(ls \"$dir/jobs\" | wc -l)\nfor last; do :; done\n"
                                "cp \"$last\" \"$dir/jobs/$n-$(basename \"$last\")\" || exit 1\n"
                                "echo \"request id is stub-$n (1 file(s))\"\n")
                     .arg(FDir.path())
                     .toUtf8());
  }
  script.close();
  // A search of the PATH passes over a file that may not be executed, and would go on to a real
  // lp.
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("PATH", FDir.path().toLocal8Bit() + ':' + FPath);
}

TStubLp::~TStubLp() { qputenv("PATH", FPath); }

QStringList TStubLp::Printed() const {
  QStringList files;
  const QDir jobs(FDir.filePath(QStringLiteral("jobs")));
  for (const QString& name : jobs.entryList(QDir::Files, QDir::Name)) files << jobs.filePath(name);
  return files;
}

QStringList TStubLp::Calls() const {
  QFile f(FDir.filePath(QStringLiteral("calls")));
  // The script makes this file at its first call, so failing to open it means no calls yet.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace testsupport
