// Every program the application starts with a file gets the file as exactly
// one argument, whatever the file's name holds: quotes and blanks do not
// split it, and a name that starts with "-" is not read as options (it is
// handed over absolute). Stand-ins of the programs record the arguments as
// they received them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "StandInProgram.h"
#include "dmDataParent.h"
#include "uInformatie.h"
#include "uLetterDocument.h"
#include "uOfficeConverter.h"

using testsupport::TStandInProgram;
using testsupport::TWorkingFolder;

namespace {

class ProgramFilesTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    FModules = std::make_unique<TAppModules>(TAppModules::amIniFile | TAppModules::amProcesControl |
                                             TAppModules::amMotorModules);
    QDir().mkpath(Bin());
    QDir().mkpath(Docs());
    // lp and the letter processor are found on the PATH.
    FPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(Bin()) + ':' + FPath);
    SetSetting(QStringLiteral("bronbestanden"), Docs());
    for (const char* soort : {"pdf", "tif", "msg"}) {
      SetSetting(QStringLiteral("forceer_openen_%1").arg(soort), QStringLiteral("ja"));
      SetSetting(QStringLiteral("%1_viewer").arg(soort), QStringLiteral("%1/%2viewer").arg(Bin(), soort));
    }
  }
  void TearDown() override {
    TOfficeConverter::SetProgram(QString());
    qputenv("PATH", FPath);
    FModules.reset();
    AppDbTest::TearDown();
  }

  QString Bin() const { return FDir.filePath(QStringLiteral("bin")); }
  QString Docs() const { return FDir.filePath(QStringLiteral("documenten")); }
  QString Out() const { return FDir.filePath(QStringLiteral("uit")); }
  QString Document(const QString& Name) const {
    const QString path = QDir(Docs()).filePath(Name);
    // A form handed out before was made read-only.
    QFile::remove(path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write("%PDF-1.4 inhoud");
    return path;
  }

  QTemporaryDir FDir;
  QByteArray FPath;
  std::unique_ptr<TAppModules> FModules;
};

// A stored document, a shared form and a letter named from outside, through
// each place that starts a program with a file: the program receives the
// whole path as one argument, after its own fixed arguments. Where the place
// takes the path as its caller gives it, a name relative to the working
// folder goes absolute.
TEST_F(ProgramFilesTest, EveryProgramGetsTheFileAsOneArgumentWhateverItsNameHolds) {
  TfrmInformatie formulieren;
  struct TPlace {
    const char* Name;
    const char* Program;    // the stand-in's name in the bin folder
    const char* Extension;  // what the file's name needs to go there
    bool Relative;          // the place also gets the name relative to the working folder
    std::function<void(const QString& File)> Start;
    // The arguments the program must get; Skip leading ones are not compared.
    std::function<QStringList(const QString& Absolute)> Arguments;
    int Skip = 0;
  };
  const auto alleen = [](const QString& file) { return QStringList{file}; };
  const auto document = [this](const QString& file) { FParent->OpenDocument(1, 0, file); };
  const auto formulier = [&formulieren](const QString& file) {
    EXPECT_TRUE(formulieren.PrintDocumentBestand(QFileInfo(file).fileName()));
  };
  const TPlace places[] = {
      {"document pdf", "pdfviewer", ".pdf", true, document, alleen},
      {"document tif", "tifviewer", ".tif", true, document, alleen},
      {"document msg", "msgviewer", ".msg", true, document, alleen},
      {"formulier pdf", "pdfviewer", ".pdf", false, formulier, alleen},
      {"formulier tif", "tifviewer", ".TIF", false, formulier, alleen},
      {"formulier msg", "msgviewer", ".msg", false, formulier, alleen},
      {"formulier tekstverwerker", "soffice", ".doc", true,
       [&formulieren](const QString& file) { formulieren.OpenInWord(file); }, alleen},
      {"brief afdrukken", "lp", ".pdf", true, [](const QString& file) { PrintLetterFile(file); },
       [](const QString& file) { return QStringList{QStringLiteral("-t"), QFileInfo(file).fileName(), file}; }},
      {"omzetten", "kantoor", "", true,
       [this](const QString& file) {
         TOfficeConverter::SetProgram(QDir(Bin()).filePath(QStringLiteral("kantoor")));
         // The stand-in writes nothing: the conversion fails after the start.
         EXPECT_THROW(TOfficeConverter::Convert(file, QStringLiteral("pdf"), Out()), EOfficeError);
       },
       [this](const QString& file) {
         return QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                            QStringLiteral("pdf"), QStringLiteral("--outdir"), Out(), file};
       },
       1},
  };
  const QStringList namen{QStringLiteral("x\" --evil \"y"), QStringLiteral("-rf"), QStringLiteral("--help")};
  for (const TPlace& place : places) {
    const TStandInProgram program(QDir(Bin()).filePath(QString::fromLatin1(place.Program)));
    for (const QString& stam : namen) {
      const QString naam = stam + QString::fromLatin1(place.Extension);
      const QString file = Document(naam);
      for (const bool relatief : {false, true}) {
        if (relatief && !place.Relative) continue;
        SCOPED_TRACE((QString::fromLatin1(place.Name) + QStringLiteral(": ") + naam +
                      (relatief ? QStringLiteral(" (relatief)") : QString()))
                         .toStdString());
        program.Clear();
        {
          const TWorkingFolder here(Docs());
          place.Start(relatief ? naam : file);
        }
        const QList<QStringList> starts = program.Starts(1);
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].mid(place.Skip), place.Arguments(file));
        EXPECT_TRUE(FNotes->Messages.isEmpty());
      }
    }
  }
}

// A forced viewer's setting names the program with options after it: the
// viewer gets the options as its own arguments, before the file, for a
// stored document as for a shared form.
TEST_F(ProgramFilesTest, AForcedViewersOptionsGoBeforeTheFile) {
  TfrmInformatie formulieren;
  for (const char* soort : {"pdf", "tif", "msg"}) {
    const QString kind = QString::fromLatin1(soort);
    const TStandInProgram program(QStringLiteral("%1/%2viewer").arg(Bin(), kind));
    SetSetting(QStringLiteral("%1_viewer").arg(kind), program.Path() + QStringLiteral(" --pagina \"1 2\""));
    const QString file = Document(QStringLiteral("formulier.") + kind);
    for (const bool formulier : {false, true}) {
      SCOPED_TRACE((kind + (formulier ? QStringLiteral(" formulier") : QStringLiteral(" document"))).toStdString());
      program.Clear();
      if (formulier)
        EXPECT_TRUE(formulieren.PrintDocumentBestand(QFileInfo(file).fileName()));
      else
        FParent->OpenDocument(1, 0, file);
      const QList<QStringList> starts = program.Starts(1);
      ASSERT_EQ(starts.size(), 1);
      EXPECT_EQ(starts[0], (QStringList{QStringLiteral("--pagina"), QStringLiteral("1 2"), file}));
      EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    }
  }
}

}  // namespace
