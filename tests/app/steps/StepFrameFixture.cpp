/*
 * Drives the step frame through a step the way a user does and tells what it stored and which
 * letters it asked for. SetUp prepares the models, the recorder and the main process; Frame() then
 * builds the frame on first use, and Run starts a step on it. The frame leans on the modules, the
 * settings and the recorder, so it must be gone before TearDown releases them.
 */
#include "StepFrameFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "PendingWork.h"
#include "uPrintDocument.h"
#include "uZavDatabase.h"

void StepFrameFixture::SetUp() {
  StepsFixture::SetUp();
  FHelper = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper);
  for (const QString& name : QDir(QStringLiteral(CALVANE_STEP_MODELS)).entryList({QStringLiteral("*.mdl")}))
    QFile::copy(QStringLiteral(CALVANE_STEP_MODELS "/") + name, FModels.filePath(name));
  SetSetting(QStringLiteral("kennisbestanden"), FModels.path());
  // Production code now holds a pointer to this fixture's member, which TearDown has to take back.
  SetPrintTekstProduktie(&FLetters);
  FLetters.During = [](const TLetterRecorder::TCall& Call) {
    if (Call.Document == QLatin1String("fout")) throw Exception(QStringLiteral("sjabloon ontbreekt"));
  };
  FMain = AddProces(FSubject, 1);
  AddState(FMain, 100);
  AddState(FMain, 110);
  // Commits so that reads outside this transaction see the process and its states too.
  ZavDatabase->CommitRetaining();
}

// A letter without extra documents still ends in the bar, as in "brief|".
QStringList StepFrameFixture::Asked() const {
  QStringList asked;
  for (const TLetterRecorder::TCall& call : FLetters.Calls)
    asked << call.Document + QLatin1Char('|') + call.DocMultiple.join(QLatin1Char(','));
  return asked;
}

// Frame first, as it uses the rest. Resetting is harmless if Frame() was never called or a derived
// fixture already released it.
void StepFrameFixture::TearDown() {
  FFrame.reset();
  SetPrintTekstProduktie(nullptr);
  FHelper.reset();
  StepsFixture::TearDown();
}

void StepFrameFixture::SetModel(int step, const QString& model) {
  Exec(QStringLiteral("update step set model = '%1' where stepid = %2").arg(model).arg(step));
}

// The ids must be set before Initialize and UpdateUI. Later calls return the same frame without
// refreshing it.
TsfmBedrijfStappen& StepFrameFixture::Frame() {
  if (!FFrame) {
    FFrame = std::make_unique<TsfmBedrijfStappen>();
    FFrame->resize(800, 500);
    FFrame->SetSubjectID(FSubject);
    FFrame->SetBedrijfID(FBedrijf);
    FFrame->SetProcesID(FMain);
    FFrame->Initialize();
    FFrame->UpdateUI(FMain);
  }
  return *FFrame;
}

// The second pass over the first screen is the point: a step that inserts again instead of
// updating would give a count of 2.
void StepFrameFixture::ExpectEachRowOnceWalkedBackAndForth(const QString& model, const QStringList& rows) {
  SetModel(10, model);
  const auto eenmaal = [&] {
    for (const QString& rij : rows)
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ") + rij), 1) << rij.toStdString();
  };
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Frame().cmdVolgendeClick();
  eenmaal();
  Frame().cmdVorigeClick();
  Frame().cmdVolgendeClick();
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  eenmaal();
}

// The assertion leaves only this method, so callers check Engine() themselves.
void StepFrameFixture::Run(int edge) {
  TLabelExtra* label = Frame().FindStepLabel(edge);
  ASSERT_NE(label, nullptr) << edge;
  Frame().StartKennisSysteem(label, 0);
}

void StepFrameFixture::Wait() { apptest::LetPendingWorkRun(); }

int StepFrameFixture::Processes() {
  return Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject));
}

int StepFrameFixture::Cases() {
  return Count(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject));
}
