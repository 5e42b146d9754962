// The LibreOffice runner: one batch with equal base names and an input it
// cannot load, and a clear error when soffice is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DocxTestFiles.h"
#include "uOfficeConverter.h"

namespace {

TEST(OfficeConverter, MissingProgramFailsNamingIt) {
  TOfficeConverter::SetProgram(QStringLiteral("/geen/soffice"));
  EXPECT_FALSE(TOfficeConverter::Available());
  // The counter is shared by the whole process, so the test compares it with its earlier value. A
  // missing program must fail before a call is counted.
  const int calls = TOfficeConverter::CallCount();
  try {
    TOfficeConverter::Convert(QStringList{QStringLiteral("/tmp/x.docx")}, QStringLiteral("pdf"), QDir::tempPath());
    ADD_FAILURE();
  } catch (const EOfficeError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("soffice"))) << e.Message().toStdString();
  }
  EXPECT_EQ(TOfficeConverter::CallCount(), calls);
  // The program path is static and would carry over into the next test, which asks whether soffice
  // is available.
  TOfficeConverter::SetProgram(QString());
  // Only the last suffix goes, so "brief.v1.rtf" keeps "brief.v1". The new suffix is the part of
  // the format before the colon: "doc" from "doc:MS Word 97".
  EXPECT_EQ(TOfficeConverter::OutputName(QStringLiteral("/a/brief.v1.rtf"), QStringLiteral("doc:MS Word 97"),
                                         QStringLiteral("/out")),
            QStringLiteral("/out/brief.v1.doc"));
}

TEST(OfficeConverter, EqualBaseNamesGoToSeparateCallsAndAnUnloadableInputFails) {
  if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("a")));
  QDir().mkpath(dir.filePath(QStringLiteral("b")));
  const QString a = dir.filePath(QStringLiteral("a/brief.docx"));
  const QString b = dir.filePath(QStringLiteral("b/brief.docx"));
  testsupport::WriteDocx(a, testsupport::Para(QStringLiteral("Eerste brief")));
  testsupport::WriteDocx(b, testsupport::Para(QStringLiteral("Tweede brief")));
  // Both inputs would become brief.pdf in the same output folder, so one would overwrite the other
  // if they were converted side by side.
  const QStringList outputs =
      TOfficeConverter::Convert(QStringList{a, b}, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")));
  ASSERT_EQ(outputs.size(), 2);
  EXPECT_NE(outputs[0], outputs[1]);
  // The texts also show that the outputs come back in the order of the inputs.
  EXPECT_TRUE(testsupport::PdfText(outputs[0]).contains(QStringLiteral("Eerste brief")));
  EXPECT_TRUE(testsupport::PdfText(outputs[1]).contains(QStringLiteral("Tweede brief")));

  // soffice exits 0 when an input cannot be loaded; the missing output tells.
  const QString missing = dir.filePath(QStringLiteral("ontbreekt.docx"));
  try {
    TOfficeConverter::Convert(QStringList{missing}, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out2")));
    ADD_FAILURE();
  } catch (const EOfficeError& e) {
    EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
  }
}

}  // namespace
