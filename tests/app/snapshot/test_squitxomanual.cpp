// The case-system files by hand: a location-dossier file for the subject and
// a case file with its key, handed to the Squit XO coupling.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "AppDbTest.h"
#include "TestSupport.h"
#include "uCouplingServices.h"
#include "uSquitXOManualMode.h"

namespace {

// The window's handlers are run with a file prepared by Bestand and announced through
// FNotes->AnswerFile, so no real file dialog is needed. A TCouplingRecorder, created before the
// handler runs, keeps each call to the coupling as one line of text, which the tests compare
// whole. The location file is sent with the subject's id, while the case file is sent with -1 and
// the key found in its XML.
class SquitXOManualTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
  }
  // The counter gives each file of a test its own name. The QFile closes when the method returns,
  // so the content is on disk before a handler opens the path.
  QString Bestand(const QByteArray& inhoud) {
    const QString pad = FMap.filePath(QStringLiteral("bestand%1.xml").arg(++FTeller));
    QFile file(pad);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(inhoud);
    return pad;
  }

  QTemporaryDir FMap;
  int FTeller = 0;
  int FSubject = -1;
};

TEST_F(SquitXOManualTest, TheWindowNamesTheCompanyAndNeedsASubjectForTheLocationFile) {
  TfrmSquitXOManualMode venster;
  EXPECT_EQ(venster.windowTitle(), QStringLiteral("SquitXO Manual Mode"));
  venster.SetSubjectID(FSubject);
  venster.show();
  EXPECT_EQ(venster.lblSubjectName->text(), QStringLiteral("Bedrijf: 'Cafe 't Hoekje'"));
  EXPECT_TRUE(venster.cmdVerwerkLocDBestand->isEnabled());
  EXPECT_TRUE(venster.grab().save(testsupport::BuildDir() + QStringLiteral("/squitxo-manual.png")));
  venster.hide();

  TfrmSquitXOManualMode zonder;
  // Subject 0 means no company: the location file cannot be sent without a subject, but a case
  // file is identified by its own key and stays available.
  zonder.SetSubjectID(0);
  zonder.show();
  EXPECT_FALSE(zonder.cmdVerwerkLocDBestand->isEnabled());
  EXPECT_TRUE(zonder.cmdVerwerkZaakBestand->isEnabled());
  TCouplingRecorder koppeling;
  FNotes->AnswerFile(Bestand("<zaak><sxoSleutel>12</sxoSleutel></zaak>"));
  zonder.cmdVerwerkZaakBestand->click();
  EXPECT_EQ(koppeling.Calls, QStringList{QStringLiteral(
                                 "SquitXO.UpdateSquitSubjectFromSquit(-1, 12, , <zaak><sxoSleutel>12</sxoSleutel></zaak>)")});
  ASSERT_EQ(FNotes->FilePrompts.size(), 1);
  EXPECT_EQ(FNotes->FilePrompts[0].DefaultExt, QStringLiteral("xml"));
}

TEST_F(SquitXOManualTest, ALocationFileReachesTheCouplingVerbatim) {
  TCouplingRecorder koppeling;
  TfrmSquitXOManualMode venster;
  venster.SetSubjectID(FSubject);
  // The first three bytes are the UTF-8 byte order mark and C3 A9 is é; the coupling must get the
  // decoded text without the mark.
  FNotes->AnswerFile(Bestand("\xEF\xBB\xBF<locatieDossier><naam>Caf\xC3\xA9</naam></locatieDossier>"));
  venster.cmdVerwerkLocDBestandClick();
  EXPECT_EQ(koppeling.Calls,
            QStringList{QStringLiteral("SquitXO.UpdateSubjectBedrijf(%1, <locatieDossier><naam>Café</naam></locatieDossier>, "
                                       "false)")
                            .arg(FSubject)});
  EXPECT_FALSE(FNotes->Busy);
  // Two changes are busy on and busy off again.
  EXPECT_EQ(FNotes->BusyChanges, 2);
}

TEST_F(SquitXOManualTest, TheCaseKeyOfTheCaseFile) {
  struct Case {
    const char* inhoud;
    int sleutel;
  };
  // The element counts at any depth, the first one wins and spaces around the number are ignored,
  // so " 12 " before 13 gives 12. Text that is no number, an empty or absent element, and input
  // that is not XML all give -1.
  const Case cases[] = {
      {"<a><b><c><sxoSleutel>4711</sxoSleutel></c></b></a>", 4711},
      {"<a><sxoSleutel> 12 </sxoSleutel><sxoSleutel>13</sxoSleutel></a>", 12},
      {"<a><sxoSleutel>abc</sxoSleutel></a>", -1},
      {"<a><sxoSleutel></sxoSleutel></a>", -1},
      {"<a><sleutel>5</sleutel></a>", -1},
      {"geen xml <sxoSleutel>5</sxoSleutel>", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inhoud);
    EXPECT_EQ(TfrmSquitXOManualMode::SxoSleutel(QString::fromUtf8(c.inhoud)), c.sleutel);
  }
  TCouplingRecorder koppeling;
  TfrmSquitXOManualMode venster;
  venster.SetSubjectID(FSubject);
  FNotes->AnswerFile(Bestand("\xEF\xBB\xBF<a><b><sxoSleutel>4711</sxoSleutel></b></a>"));
  venster.cmdVerwerkZaakBestandClick();
  EXPECT_EQ(koppeling.Calls, QStringList{QStringLiteral("SquitXO.UpdateSquitSubjectFromSquit(-1, 4711, , "
                                                        "<a><b><sxoSleutel>4711</sxoSleutel></b></a>)")});
}

TEST_F(SquitXOManualTest, CancelDoesNothingAndACouplingErrorReachesTheHandler) {
  TCouplingRecorder koppeling;
  TfrmSquitXOManualMode venster;
  venster.SetSubjectID(FSubject);
  // No file answer has been prepared, so both handlers stop before the busy state is even switched
  // on.
  venster.cmdVerwerkLocDBestandClick();
  venster.cmdVerwerkZaakBestandClick();
  EXPECT_TRUE(koppeling.Calls.isEmpty());
  EXPECT_EQ(FNotes->BusyChanges, 0);

  koppeling.FailWith = QStringLiteral("Squit XO niet bereikbaar");
  FNotes->AnswerFile(Bestand("<locatieDossier/>"));
  // Called directly, the handler lets the exception through, but busy must already be off again by
  // then.
  EXPECT_THROW(venster.cmdVerwerkLocDBestandClick(), Exception);
  EXPECT_FALSE(FNotes->Busy);
  // Through the button the error goes to the program's error handler.
  FNotes->AnswerFile(Bestand("<zaak/>"));
  venster.cmdVerwerkZaakBestand->click();
  // The recorder also counts calls that fail: one from the direct call and one from the button.
  // The second file has no key and still reached the coupling.
  EXPECT_EQ(koppeling.Calls.size(), 2);
  EXPECT_TRUE(FNotes->Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Squit XO niet bereikbaar")));
  EXPECT_FALSE(FNotes->Busy);
}

TEST_F(SquitXOManualTest, WithoutTheCouplingTheServiceIsUnavailable) {
  TfrmSquitXOManualMode venster;
  venster.SetSubjectID(FSubject);
  FNotes->AnswerFile(Bestand("<zaak/>"));
  if (!CouplingServices().SquitXO) EXPECT_THROW(venster.cmdVerwerkZaakBestandClick(), ECouplingUnavailable);
  // A service that leaves the case files out raises the same.
  class TAndere : public ISquitXO {
   public:
    bool PutZaak(int, QString&) override { return false; }
    bool SluitZaak(int) override { return false; }
    bool PutLocatieDossier(int) override { return false; }
  } andere;
  // The services are shared beyond this test and andere is a local object, so the earlier pointer
  // has to be put back before the test ends. The EXPECT checks in between carry on after a
  // failure, so that line is still reached.
  ISquitXO* vorige = CouplingServices().SquitXO;
  CouplingServices().SquitXO = &andere;
  EXPECT_THROW(SquitXO().UpdateSubjectBedrijf(1, QString(), false), ECouplingUnavailable);
  EXPECT_THROW(SquitXO().UpdateSquitSubjectFromSquit(-1, 1, QString(), QString()), ECouplingUnavailable);
  CouplingServices().SquitXO = vorige;
}

}  // namespace
