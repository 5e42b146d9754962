// The command-line runner: a compiled model run to its end from a file of
// answers.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RunTestSupport.h"

namespace {

struct TRunResult {
  int ExitCode;
  QString Out;
  QString Err;
};

// Runs the program as a child process on a copy of the model in a temporary folder. That folder is
// gone on return, so the output is handed back as text. The checks are EXPECT ones because ASSERT
// cannot be used in a function that returns a value.
TRunResult RunModel(const QString& model, const QString& answers, const QStringList& options = {}) {
  QTemporaryDir dir;
  const QString modelFile = dir.filePath(model + QStringLiteral(".mdl"));
  EXPECT_TRUE(QFile::copy(runtest::CompiledModel(model), modelFile));
  QFile file(dir.filePath(QStringLiteral("antwoorden.txt")));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(answers.toUtf8());
  // Closing writes out the buffered answers before the program starts to read them.
  file.close();
  QProcess process;
  process.start(QStringLiteral(CALVANE_MODELRUN), QStringList{modelFile, file.fileName()} + options);
  // The exit code and output count once the process has ended; the limit of one minute keeps a
  // hanging run from blocking the tests.
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(ModelRun, PrintsTheValuesAndScreensOfTheRun) {
  // The age abc is refused and the next leeftijd line, 40, is tried in its place, so the run still
  // ends with code 0. The line starting with # is no answer.
  const TRunResult result = RunModel(QStringLiteral("vragen"), QStringLiteral("naam=Jan\n# een opmerking\nleeftijd=abc\nleeftijd=40\nopmerking=goed\n"));
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  const QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_TRUE(lines.contains(QStringLiteral("aanvraag[0].persoon.naam = Jan")));
  EXPECT_TRUE(lines.contains(QStringLiteral("aanvraag[0].meerderjarig.oordeel2 = meerderjarig Jan")));
  EXPECT_TRUE(lines.contains(QStringLiteral("aanvraag[0].einde.opmerking = goed")));
  EXPECT_TRUE(lines.contains(QStringLiteral("screens: Naam | Leeftijd van Jan | Opmerking")));
  // The comparison is exact: the refused age is the one thing reported on the error output.
  EXPECT_EQ(result.Err, QStringLiteral("check failed: Ongeldig getal: 'abc'\n"));
}

TEST(ModelRun, FailuresEndWithExitCodeOne) {
  const TRunResult bad = RunModel(QStringLiteral("vragen"), QStringLiteral("naam=Jan\nleeftijd=abc\n"));
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_TRUE(bad.Err.contains(QStringLiteral("no answer left that passes the checks")));
  // A loop that runs too long must end with an error of the run itself, naming graph and node,
  // well before the time limit of RunModel.
  const TRunResult loop = RunModel(QStringLiteral("lussen"), QStringLiteral("route=lus\ngrens=100000\n"));
  EXPECT_EQ(loop.ExitCode, 1);
  EXPECT_TRUE(loop.Err.startsWith(QStringLiteral("Error 1002; graph g, node d;"))) << loop.Err.toStdString();
  // An answer line without an equals sign is an error, not a line to skip.
  const TRunResult syntax = RunModel(QStringLiteral("vragen"), QStringLiteral("naam Jan\n"));
  EXPECT_EQ(syntax.ExitCode, 1);
}

}  // namespace
