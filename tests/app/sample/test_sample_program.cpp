// The program on the sample installation, end to end: the administrator
// logs in, tray "Aanvraag" lists the café, its window offers the step that
// waits, the interview is filled in and its results land in the process;
// the restaurant, opened from the list of subjects without a licence,
// starts an application and stops it again. Pictures of each stage go to
// the build folder (sample-screens).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include "DialogTestHelpers.h"
#include "PendingWork.h"
#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "fmBedrijfStappen.h"
#include "uControlsX.h"
#include "uMain.h"
#include "uMelding.h"
#include "uShellServices.h"
#include "uSubjectListView.h"

namespace {

class SampleProgram : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDatabase(testsupport::SampleDatabaseScript());
    QDir().mkpath(ScreenFolder());
  }

  static QString ScreenFolder() { return QDir(testsupport::BuildDir()).filePath(QStringLiteral("sample-screens")); }
  static void Picture(QWidget* Widget, const QString& Name) {
    QApplication::processEvents();
    EXPECT_TRUE(Widget->grab().save(QDir(ScreenFolder()).filePath(Name + QStringLiteral(".png")))) << Name.toStdString();
  }
  // Lets the frames' pending work run.
  static void Wait() { apptest::LetPendingWorkRun(); }
  static QStringList Captions() {
    QStringList names;
    for (const TListRow& row : frmMain->lstvBak->Rows()) names << row.Caption;
    return names;
  }
  // The open subject windows. Closed ones stay in the main window's list
  // until its sweep, which runs on a timer: only the living ones count.
  static QList<ISubjectWindow*> LiveWindows(int Subject = -1) {
    QList<ISubjectWindow*> windows;
    for (int i = 0; i < frmMain->SubjectFormCount(); ++i) {
      ISubjectWindow* window = frmMain->SubjectForm(i);
      if ((Subject < 0 || window->SubjectID() == Subject) && !window->OfficiallyDead()) windows << window;
    }
    return windows;
  }
  // Opens the subject of the list's row by a double click, as the user does.
  static TsfmBedrijfStappen* OpenFromList(const QString& Caption, QWidget** Window) {
    const int row = int(Captions().indexOf(Caption));
    EXPECT_GE(row, 0) << Caption.toStdString();
    const QList<ISubjectWindow*> before = LiveWindows();
    frmMain->lstvBak->SetSelected(row);
    frmMain->lstvBakDblClick();
    Wait();
    QList<ISubjectWindow*> opened = LiveWindows();
    for (ISubjectWindow* window : before) opened.removeOne(window);
    EXPECT_EQ(opened.size(), 1) << Caption.toStdString();
    if (opened.size() != 1) return nullptr;
    *Window = opened[0]->Widget();
    return (*Window)->findChild<TsfmBedrijfStappen*>();
  }
  // The offered steps of the product type's box, in order.
  static QStringList Steps(TsfmBedrijfStappen* Frame, int Edge) {
    QStringList steps;
    TLabelExtra* any = Frame->FindStepLabel(Edge);
    if (!any) return steps;
    for (TLabelExtra* label : any->parentWidget()->findChildren<TLabelExtra*>()) steps << label->text();
    return steps;
  }
  static void Click(TsfmBedrijfStappen* Frame, int Edge) {
    TLabelExtra* label = Frame->FindStepLabel(Edge);
    ASSERT_NE(label, nullptr) << Edge;
    QTest::mouseClick(label, Qt::LeftButton);
    Wait();
  }
  template <typename T>
  static T* Control(TsfmBedrijfStappen* Frame, const QString& Prefix) {
    for (T* control : Frame->boxMotorScreen->findChildren<T*>())
      if (control->objectName().startsWith(Prefix)) return control;
    return nullptr;
  }
  // Opens the subject as the program does from a search or a case, and
  // closes its window again: the window's opening runs the stuck-process
  // check.
  static void OpenAndClose(int Subject) {
    ASSERT_TRUE(LiveWindows(Subject).isEmpty());
    frmMain->OpenSubject(Subject, -1, QString());
    Wait();
    const QList<ISubjectWindow*> opened = LiveWindows(Subject);
    ASSERT_EQ(opened.size(), 1) << Subject;
    opened[0]->Widget()->close();
    Wait();
    EXPECT_TRUE(LiveWindows(Subject).isEmpty()) << Subject;
  }
  // Runs the offered step's interview to its end with Volgende.
  static void Finish(TsfmBedrijfStappen* Frame) {
    for (int i = 0; Frame->Engine() && i < 6; ++i) {
      Frame->cmdVolgendeClick();
      Wait();
    }
    EXPECT_EQ(Frame->Engine(), nullptr);
  }
  // The last working day on or before the day, as step deadlines fall.
  static QDate WorkingDay(QDate Day) {
    while (Day.dayOfWeek() > 5) Day = Day.addDays(-1);
    return Day;
  }
};

TEST_F(SampleProgram, AnOfficialTakesTheCafesApplicationThroughAStepAndStartsTheRestaurantsOne) {
  StartProgram();
  frmMain->show();
  ASSERT_EQ(modData->Gebruikernummer(), 1) << "the administrator is logged in";

  // Tray "Aanvraag": the café, whose application waits; the restaurant has
  // nothing running.
  frmMain->TrayButton(1)->click();
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("Café 't Hoekje")});
  Picture(frmMain, QStringLiteral("1-werkbak-aanvraag"));

  QWidget* cafe = nullptr;
  TsfmBedrijfStappen* frame = OpenFromList(QStringLiteral("Café 't Hoekje"), &cafe);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(cafe->isVisible());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = 1 and locked_by <> -1")), 1);
  ASSERT_EQ(Steps(frame, 1002).size(), 1);
  EXPECT_TRUE(Steps(frame, 1002)[0].startsWith(QStringLiteral("Aanvraag beoordelen"))) << Steps(frame, 1002)[0].toStdString();
  Picture(cafe, QStringLiteral("2-subjectvenster"));

  // The step's interview: complete, a remark, the date of the check.
  Click(frame, 1002);
  ASSERT_NE(frame->Engine(), nullptr);
  auto* compleet = Control<QCheckBox>(frame, QStringLiteral("rb"));
  auto* opmerking = Control<QLineEdit>(frame, QStringLiteral("edit"));
  auto* datum = Control<TDateTimePickerX>(frame, QStringLiteral("datetimepicker"));
  ASSERT_TRUE(compleet && opmerking && datum);
  compleet->setChecked(true);
  opmerking->setText(QStringLiteral("Stukken van 't Hoekje compleet"));
  datum->setDate(QDate::currentDate());
  Picture(cafe, QStringLiteral("3-interview"));
  for (int i = 0; frame->Engine() && i < 5; ++i) {
    frame->cmdVolgendeClick();
    Wait();
  }
  EXPECT_EQ(frame->Engine(), nullptr);

  // The application moved on to the decision, with its deadline a week on.
  EXPECT_EQ(Text(QStringLiteral("select list(edgenr) from state where procesnr = 1")), QStringLiteral("1003"));
  EXPECT_EQ(Text(QStringLiteral("select cast(deadline as date) from state where procesnr = 1")),
            WorkingDay(QDate::currentDate().addDays(7)).toString(QStringLiteral("dd-MM-yyyy")));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from vlaghistorie where procesnr = 1 and code = 'dh1_5a-5b' and "
                               "beschrijving = 'Aanvraag beoordelen (Beheerder)'")),
            1);
  EXPECT_EQ(Text(QStringLiteral("select opmerking from proces where procesid = 1")),
            QStringLiteral("Stukken van 't Hoekje compleet"));
  EXPECT_EQ(Text(QStringLiteral("select cast(controledatum as date) from proces where procesid = 1")),
            QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
  ASSERT_EQ(Steps(frame, 1003).size(), 1);
  EXPECT_TRUE(Steps(frame, 1003)[0].startsWith(QStringLiteral("Besluit drank- en horecavergunning")));
  Picture(cafe, QStringLiteral("4-stappen-na-resultaat"));
  // The café has left tray "Aanvraag" for the tray of its decision step.
  frmMain->TrayButton(1)->click();
  EXPECT_TRUE(Captions().isEmpty()) << Captions().join(QLatin1Char(',')).toStdString();
  frmMain->TrayButton(2)->click();
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("Café 't Hoekje")});

  // The restaurant, from the list of subjects without a licence: its first
  // step makes a case, and a stop takes it away again.
  frmMain->acBedrijvenZonderVergunning->trigger();
  EXPECT_EQ(frmMain->LastStatus(), 991);
  EXPECT_TRUE(Captions().contains(QStringLiteral("Eetcafé De Kade"))) << Captions().join(QLatin1Char(',')).toStdString();
  QWidget* kade = nullptr;
  TsfmBedrijfStappen* start = OpenFromList(QStringLiteral("Eetcafé De Kade"), &kade);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(Text(QStringLiteral("select list(edgenr) from (select edgenr from state where entity = 2 order by edgenr)")),
            QStringLiteral("1001,3001,4001"));
  Picture(kade, QStringLiteral("5-startstappen"));
  Click(start, 1001);
  ASSERT_NE(start->Engine(), nullptr);
  const QString zaak = Text(QStringLiteral("select registratienummer || '|' || datediff(hour from starttermijn to "
                                           "eindtermijn) from zaak where procesnr = 2"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/00021\\|1344$")).match(zaak).hasMatch()) << zaak.toStdString();
  Picture(kade, QStringLiteral("6-eerste-stap"));
  start->cmdStopClick();
  Wait();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where subjectnr = 2")), 0);
  EXPECT_EQ(Text(QStringLiteral("select list(edgenr) from state where procesnr = 2")), QStringLiteral("1001"));

  // Closing the windows releases the subjects; the program ends cleanly.
  kade->close();
  cafe->close();
  Wait();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where locked_by <> -1")), 0);
  frmMain->close();
  EXPECT_TRUE(WaitForClose());
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char(0x0a)).toStdString();
}

// The official enters a festivity (advice date unticked) and a fee on the
// running application, then decides the application through both steps;
// the dossier opened again twice, and again after a new run of the
// program, still has every row, and the decided case its decision and date.
TEST_F(SampleProgram, ADossierKeepsWhatWasEnteredAndDecidedThroughOpensAndARestart) {
  StartProgram();
  frmMain->show();
  frmMain->TrayButton(1)->click();
  QWidget* cafe = nullptr;
  TsfmBedrijfStappen* frame = OpenFromList(QStringLiteral("Café 't Hoekje"), &cafe);
  ASSERT_NE(frame, nullptr);

  const int bedrijf = Int(QStringLiteral("select bedrijfid from bedrijf where subjectnr = 1"));
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    d->memBeschrijving->setPlainText(QStringLiteral("Feest in 't Hoekje"));
    d->txtRegistratieNummer->setText(QStringLiteral("F2026/1"));
    d->dtpAdviesDD->SetChecked(false);
    d->cmdOK->click();
  });
  {
    TfrmMelding melding;
    ASSERT_EQ(melding.NewMelding(bedrijf), mrOk);
  }
  const QString feest = QStringLiteral(
      "select count(*) from dagenregeling d join zaak z on z.zaakid = d.zaaknr where z.registratienummer = 'F2026/1' "
      "and z.produkttypenr = 28 and z.besluitdd is null");
  ASSERT_EQ(Int(feest), 1);
  const int aanvraag = Int(QStringLiteral("select zaaknr from proces where procesid = 1"));
  Exec(QStringLiteral("insert into leges (legesid, subjectnr, zaaknr, produkttypenr, soortleges, waarde) values "
                      "(gen_id(gen_legesid, 1), 1, %1, 1, 1, 12345)")
           .arg(aanvraag));

  // "Aanvraag beoordelen": complete; "Besluit": Verlenen on a date.
  Click(frame, 1002);
  ASSERT_NE(frame->Engine(), nullptr);
  Control<QCheckBox>(frame, QStringLiteral("rb"))->setChecked(true);
  Control<TDateTimePickerX>(frame, QStringLiteral("datetimepicker"))->setDate(QDate::currentDate());
  Finish(frame);
  Click(frame, 1003);
  ASSERT_NE(frame->Engine(), nullptr);
  auto* besluit = Control<TRadioGroupX>(frame, QStringLiteral("rg"));
  ASSERT_NE(besluit, nullptr);
  // No decision chosen: the step does not end and the case stays undecided.
  ASSERT_EQ(besluit->ItemIndex(), -1);
  frame->cmdVolgendeClick();
  Wait();
  ASSERT_NE(frame->Engine(), nullptr);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null and besluit is null")
                    .arg(aanvraag)),
            1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from vergunning where zaaknr = %1").arg(aanvraag)), 0);
  EXPECT_TRUE(FNotes->Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Value of besluit may not be empty")))
      << FNotes->Texts().join(QLatin1Char('\n')).toStdString();
  FNotes->Clear();
  // The screen is shown again: its controls are new.
  besluit = Control<TRadioGroupX>(frame, QStringLiteral("rg"));
  ASSERT_NE(besluit, nullptr);
  besluit->SetItemIndex(int(besluit->Items().indexOf(QStringLiteral("Verlenen"))));
  Control<TDateTimePickerX>(frame, QStringLiteral("datetimepicker"))->setDate(QDate(2026, 3, 16));
  Finish(frame);
  EXPECT_EQ(Text(QStringLiteral("select list(edgenr) from state where procesnr = 1")), QStringLiteral("1001"));
  cafe->close();
  Wait();

  const QString besloten =
      QStringLiteral("select besluit || '|' || cast(besluitdd as date) from zaak where zaakid = %1").arg(aanvraag);
  const auto blijft = [&](const char* Moment) {
    SCOPED_TRACE(Moment);
    EXPECT_EQ(Int(feest), 1);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from leges where zaaknr = %1 and waarde = 12345").arg(aanvraag)), 1);
    EXPECT_EQ(Text(besloten), QStringLiteral("Verlenen|2026-03-16"));
    // "Verlenen" gave the permit on the case, with its number.
    EXPECT_EQ(Text(QStringLiteral("select list(v.produkttypenr || '|' || z.registratienummer || '|' || "
                                  "cast(v.verleningdatum as date)) from vergunning v join zaak z on z.zaakid = v.zaaknr "
                                  "where v.zaaknr = %1")
                       .arg(aanvraag)),
              QStringLiteral("1|%1|2026-03-16")
                  .arg(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(aanvraag))));
    EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where zaaknr is not null and zaaknr not in (select "
                                 "zaakid from zaak)")),
              0);
  };
  blijft("besloten");
  OpenAndClose(1);
  OpenAndClose(1);
  blijft("twee keer geopend");
  Restart();
  StartProgram();
  OpenAndClose(1);
  blijft("na een nieuwe start");
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char(0x0a)).toStdString();
}

// A running case of each product type a screen makes, each holding what
// its screen stored, on a subject with a running application and on one
// without: two opens of its window keep every case and its row.
TEST_F(SampleProgram, TheRunningCaseOfEveryScreenSurvivesTwoOpens) {
  // The department may see Bibob.
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (7, 1)"));
  const struct {
    int Type;
    const char* Rij;  // the screen's row on the case (%1)
  } schermen[] = {
      {28, "insert into dagenregeling (dagenregelingid, zaaknr) values (gen_id(gen_dagenregelingid, 1), %1)"},
      {27, "insert into ontheffing (ontheffingid, zaaknr) values (gen_id(gen_ontheffingid, 1), %1)"},
      {19, "insert into controle (controleid, zaaknr) values (gen_id(gen_controleid, 1), %1)"},
      {33, "insert into bezwaarberoep (bezwaarberoepid, zaaknr) values (gen_id(gen_bezwaarberoepid, 1), %1)"},
      {22, "insert into evenement (evenementid, zaaknr) values (gen_id(gen_evenementid, 1), %1)"},
      {17, "insert into bibobpers (bibobpersid, zaaknr) values (gen_id(gen_bibobpersid, 1), %1)"},
      {20, "insert into leges (legesid, zaaknr) values (gen_id(gen_legesid, 1), %1)"},
      {9, "insert into leges (legesid, zaaknr) values (gen_id(gen_legesid, 1), %1)"},
      {29, "insert into leges (legesid, zaaknr) values (gen_id(gen_legesid, 1), %1)"},
  };
  QList<int> zaken;
  for (const int subject : {1, 2})
    for (const auto& scherm : schermen) {
      const int proces = Int(QStringLiteral("select gen_id(gen_procesid, 1) from rdb$database"));
      const int zaak = Int(QStringLiteral("select gen_id(gen_zaakid, 1) from rdb$database"));
      Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, zaaknr, gebruikernr, groepnr, "
                          "iscopy, numberofchecks) values (%1, %2, %3, %4, 1, 0, 0, 0)")
               .arg(proces)
               .arg(subject)
               .arg(scherm.Type)
               .arg(zaak));
      Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, gebruikernr) values (%1, %2, "
                          "%3, %4, 1)")
               .arg(zaak)
               .arg(subject)
               .arg(proces)
               .arg(scherm.Type));
      Exec(QString::fromLatin1(scherm.Rij).arg(zaak));
      zaken << zaak;
    }
  // Every case as the screens left it: its rows, its decision and its
  // decision date (null where null).
  const QString zoals = QStringLiteral(
      "select list(z.zaakid || ':' || coalesce(z.besluit, '-') || ':' || coalesce(cast(z.besluitdd as varchar(30)), "
      "'null') || ':' || (select count(*) from dagenregeling r where r.zaaknr = z.zaakid) || (select count(*) from "
      "ontheffing r where r.zaaknr = z.zaakid) || (select count(*) from controle r where r.zaaknr = z.zaakid) || "
      "(select count(*) from bezwaarberoep r where r.zaaknr = z.zaakid) || (select count(*) from evenement r where "
      "r.zaaknr = z.zaakid) || (select count(*) from bibobpers r where r.zaaknr = z.zaakid) || (select count(*) from "
      "leges r where r.zaaknr = z.zaakid), ' ') from (select * from zaak order by zaakid) z");
  const QString voor = Text(zoals);
  StartProgram();
  for (int keer = 0; keer < 2; ++keer) {
    OpenAndClose(1);
    OpenAndClose(2);
  }
  for (const int zaak : zaken) {
    SCOPED_TRACE(zaak);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 1);
  }
  EXPECT_EQ(Text(zoals), voor);
  Restart();
  StartProgram();
  OpenAndClose(1);
  OpenAndClose(2);
  EXPECT_EQ(Text(zoals), voor);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where zaaknr is not null and zaaknr not in (select zaakid "
                               "from zaak)")),
            0);
  // The café's own application still waits for its assessment.
  EXPECT_EQ(Text(QStringLiteral("select list(edgenr) from state where procesnr = 1")), QStringLiteral("1002"));
}

}  // namespace
