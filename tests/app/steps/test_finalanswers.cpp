// A step keeps what its final answers wrote: a letter and its print data
// once, however the engine runs the letter's group and however often the
// user goes back over it, and the records of an answer taken back go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>

#include "StepFrameFixture.h"
#include "fmBedrijfStappen.h"
#include "uZavDatabase.h"

namespace {

class FinalAnswersTest : public StepFrameFixture {
 protected:
  // Types the answer into the screen's edit, as the user does.
  void Antwoord(const QString& Text) {
    auto* edit = Frame().boxMotorScreen->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(Text);
    QApplication::processEvents();
  }
  int Orders(int Bedrag) {
    return CommittedInt(
        QStringLiteral("select count(*) from lodwangsom where subjectnr = %1 and bedragperdag = %2").arg(FSubject).arg(Bedrag));
  }
};

TEST_F(FinalAnswersTest, ALetterIsMadeOnceWithItsPrintDataOnce) {
  SetModel(10, QStringLiteral("brieftweemaal"));
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Frame().cmdVolgendeClick();
  for (int i = 0; i < 2; ++i) {
    Frame().cmdVorigeClick();
    Frame().cmdVolgendeClick();
  }
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  ASSERT_EQ(Asked(), QStringList{QStringLiteral("goed|")}) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FLetters.Calls[0].XML.count(QStringLiteral("regel")), 1) << FLetters.Calls[0].XML.toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

TEST_F(FinalAnswersTest, AnAnswerTakenBackTakesItsRecordsWithIt) {
  SetModel(10, QStringLiteral("antwoord"));
  Frame().show();
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Antwoord(QStringLiteral("ja"));
  Frame().cmdVolgendeClick();
  EXPECT_EQ(Orders(100), 1);
  Frame().cmdVorigeClick();
  Antwoord(QStringLiteral("nee"));
  Frame().cmdVolgendeClick();
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Orders(100), 0);
  EXPECT_EQ(Orders(200), 1);

  // The step run again on purpose stores its record again.
  AddState(FMain, 100);
  ZavDatabase->CommitRetaining();
  Frame().CreateListOfPossibleSteps();
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Antwoord(QStringLiteral("nee"));
  Frame().cmdVolgendeClick();
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Orders(100), 0);
  EXPECT_EQ(Orders(200), 2);
}

// The readers of a case's festivities, terms, exemptions and events note
// the rows they add: walked back and forth, each record is stored once.
TEST_F(FinalAnswersTest, TheCaseReadersStoreEachRecordOnceWalkedBackAndForth) {
  SetModel(10, QStringLiteral("heenweerzaak"));
  const char* const rijen[] = {"dagenregeling where beschrijving = 'Feest heen'",
                               "termijn where freetext = 'Termijn heen'",
                               "ges_termijn where freetext = 'Termijn heen'",
                               "ontheffing where beschrijving = 'Ontheffing heen'",
                               "evenement where zaaknr = 990003"};
  const auto eenmaal = [&] {
    for (const char* rij : rijen)
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ") + QLatin1String(rij)), 1) << rij;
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

}  // namespace
