// The letters a step makes, and the status letter, speak of their own
// product: tags without a product type number read the step's product and
// the printed process's product, as the program sets it on those roads.
#include <gtest/gtest.h>

#include <QStringList>

#include "../documents/TagDossier.h"
#include "StepFrameFixture.h"
#include "uPrintStatus.h"
#include "uTagTranslator.h"
#include "uZavDatabase.h"

namespace {

class TagProductTest : public StepFrameFixture {
 protected:
  void SetUp() override {
    StepFrameFixture::SetUp();
    FDossier = tagdossier::Build(1, QStringLiteral("a"), 5000);
    FSubject = FDossier.Subject;
    FBedrijf = FDossier.Bedrijf;
    FMain = FDossier.Proces;
    AddState(FMain, 100);
    ZavDatabase->CommitRetaining();
    FLetters.During = [this](const TLetterRecorder::TCall& Call) {
      QStringList values;
      for (const auto& tag : Tags())
        values << TranslateTag(-1, Call.BedrijfID, Call.SubjectID, tag.first, Call.HuidigGebied, Call.ProcesID,
                              Call.ProduktTypeNr);
      FValues << values;
    };
  }

  // The tags of each family that takes a product type, without a number,
  // with the value the dossier's product (1) gives.
  QList<QPair<QString, QString>> Tags() {
    return {{QStringLiteral("vergunning.registratienummer"), QStringLiteral("verg 1 a")},
            {QStringLiteral("lodwangsom.startdatum"), QStringLiteral("1 maart 2023")},
            {QStringLiteral("ontheffing.beschrijving"), QStringLiteral("ontheffing 1 a")},
            {QStringLiteral("leges.huidig.waarde"), QStringLiteral("1.00")},
            {QStringLiteral("proces.produkttype"),
             Text(QStringLiteral("select beschrijving from produkttype where produkttypeid = 1"))}};
  }
  QStringList Expected() {
    QStringList values;
    for (const auto& tag : Tags()) values << tag.second;
    return values;
  }

  tagdossier::TDossier FDossier;
  QList<QStringList> FValues;
};

TEST_F(TagProductTest, AStepsLetterReadsTheStepsProduct) {
  ASSERT_FALSE(Expected().last().isEmpty());
  SetModel(10, QStringLiteral("documenten"));
  Run(100);
  ASSERT_FALSE(FValues.isEmpty());
  for (const QStringList& values : FValues) EXPECT_EQ(values, Expected());
}

TEST_F(TagProductTest, TheStatusLetterReadsTheProductOfItsProcess) {
  TfrmPrintStatus status;
  status.SubjectID = FSubject;
  status.BedrijfID = FBedrijf;
  status.ProcesID = FMain;
  status.GebruikerID = 1;
  status.PrintIt();
  ASSERT_EQ(FValues.size(), 1);
  EXPECT_EQ(FValues.first(), Expected());
}

}  // namespace
