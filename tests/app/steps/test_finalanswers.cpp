// A step keeps what its final answers wrote: a letter and its print data
// once, however the engine runs the letter's group and however often the
// user goes back over it, and the records of an answer taken back go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <memory>

#include "StepFrameFixture.h"
#include "fmBedrijfStappen.h"
#include "uOpener.h"
#include "uPrintDocument.h"
#include "uTekstProduktie.h"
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
  // The program's own letter production from here on, with the templates
  // "brief" and "goed", the letters opened by a recorder.
  void EchteBrieven() {
    ASSERT_TRUE(FMap.isValid());
    for (const char* sub : {"bron", "doel"}) QDir(FMap.path()).mkpath(QString::fromLatin1(sub));
    SetSetting(QStringLiteral("bronbestanden"), FMap.filePath(QStringLiteral("bron")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("doelbestanden"), FMap.filePath(QStringLiteral("doel")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    for (const char* naam : {"brief", "goed"}) {
      QFile sjabloon(FMap.filePath(QStringLiteral("bron/%1.txt").arg(QLatin1String(naam))));
      ASSERT_TRUE(sjabloon.open(QIODevice::WriteOnly));
      sjabloon.write("Brief\n");
    }
    FProductie = std::make_unique<TTekstProduktie>();
    FOpener = std::make_unique<TOpenerRecorder>();
    SetPrintTekstProduktie(FProductie.get());
  }
  void TearDown() override {
    SetPrintTekstProduktie(&FLetters);
    FProductie.reset();
    FOpener.reset();
    StepFrameFixture::TearDown();
  }
  // The files in the subject's letter folder.
  QStringList Bestanden() const {
    return QDir(FMap.filePath(QStringLiteral("doel/%1").arg(FSubject))).entryList(QDir::Files);
  }
  int Documenten() {
    return CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1").arg(FSubject));
  }
  // The model whose letter shares a group with a later write, walked
  // forward over its letter, then back and forth twice, and finished.
  void LoopBriefHeenEnWeer() {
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
  }

  QTemporaryDir FMap;
  std::unique_ptr<TTekstProduktie> FProductie;
  std::unique_ptr<TOpenerRecorder> FOpener;
};

TEST_F(FinalAnswersTest, ALetterIsMadeOnceWithItsPrintDataOnce) {
  ASSERT_NO_FATAL_FAILURE(LoopBriefHeenEnWeer());
  EXPECT_EQ(Frame().Engine(), nullptr);
  ASSERT_EQ(Asked(), QStringList{QStringLiteral("goed|")}) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FLetters.Calls[0].XML.count(QStringLiteral("regel")), 1) << FLetters.Calls[0].XML.toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

// The same walk with the program's own production: one row, one file.
TEST_F(FinalAnswersTest, ALetterWalkedOverIsStoredOnce) {
  EchteBrieven();
  ASSERT_NO_FATAL_FAILURE(LoopBriefHeenEnWeer());
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Documenten(), 1);
  EXPECT_EQ(Bestanden().size(), 1) << Bestanden().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FOpener->Opened.size(), 1);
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

// The letter of an answer taken back goes with it, its row and its file;
// the letter of the answer the step ends with stays.
TEST_F(FinalAnswersTest, AnAnswerTakenBackTakesItsLetterWithIt) {
  EchteBrieven();
  SetModel(10, QStringLiteral("antwoordbrief"));
  Frame().show();
  const auto stap = [&](const QStringList& Antwoorden) {
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    for (const QString& antwoord : Antwoorden) {
      if (antwoord == QLatin1String("<")) {
        Frame().cmdVorigeClick();
        continue;
      }
      Antwoord(antwoord);
      Frame().cmdVolgendeClick();
    }
    Frame().cmdVolgendeClick();
    Wait();
    EXPECT_EQ(Frame().Engine(), nullptr);
  };

  stap({QStringLiteral("ja"), QStringLiteral("<"), QStringLiteral("nee")});
  ASSERT_EQ(FOpener->Opened.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  const QString eerste = FOpener->Opened[0];
  EXPECT_FALSE(QFileInfo::exists(eerste)) << eerste.toStdString();
  EXPECT_EQ(Documenten(), 0);
  EXPECT_EQ(Orders(200), 1);

  // Answered "ja" to the end, the letter stays.
  AddState(FMain, 100);
  ZavDatabase->CommitRetaining();
  Frame().CreateListOfPossibleSteps();
  stap({QStringLiteral("nee"), QStringLiteral("<"), QStringLiteral("ja")});
  ASSERT_EQ(FOpener->Opened.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(FOpener->Opened[1])) << FOpener->Opened[1].toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1 and pad = '%2'")
                             .arg(FSubject)
                             .arg(QFileInfo(FOpener->Opened[1]).fileName())),
            1);
  EXPECT_EQ(Documenten(), 1);
  EXPECT_EQ(Orders(200), 1);
}

// A letter taken back whose file a permit names meanwhile loses its row
// only: the file stays for the permit.
TEST_F(FinalAnswersTest, ALetterTakenBackKeepsAFileAnotherRowNames) {
  EchteBrieven();
  SetModel(10, QStringLiteral("antwoordbrief"));
  Frame().show();
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Antwoord(QStringLiteral("ja"));
  Frame().cmdVolgendeClick();
  ASSERT_EQ(FOpener->Opened.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  const QString brief = FOpener->Opened[0];
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, pad) values (7999, %1, 1, '%2')")
           .arg(FSubject)
           .arg(QFileInfo(brief).fileName()));
  ZavDatabase->CommitRetaining();
  Frame().cmdVorigeClick();
  Antwoord(QStringLiteral("nee"));
  Frame().cmdVolgendeClick();
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Documenten(), 0);
  EXPECT_TRUE(QFileInfo::exists(brief)) << brief.toStdString();
}

// The readers of a case's festivities, terms, exemptions and events note
// the rows they add: walked back and forth, each record is stored once.
TEST_F(FinalAnswersTest, TheCaseReadersStoreEachRecordOnceWalkedBackAndForth) {
  ExpectEachRowOnceWalkedBackAndForth(QStringLiteral("heenweerzaak"),
                                      {QStringLiteral("dagenregeling where beschrijving = 'Feest heen'"),
                                       QStringLiteral("termijn where freetext = 'Termijn heen'"),
                                       QStringLiteral("ges_termijn where freetext = 'Termijn heen'"),
                                       QStringLiteral("ontheffing where beschrijving = 'Ontheffing heen'"),
                                       QStringLiteral("evenement where zaaknr = 990003")});
}

}  // namespace
