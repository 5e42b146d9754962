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
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "fmBedrijfStappen.h"
#include "uControlsX.h"
#include "uMain.h"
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
  // Lets the frames' short timers fire.
  static void Wait(int Msecs = 150) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Msecs) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  static QStringList Captions() {
    QStringList names;
    for (const TListRow& row : frmMain->lstvBak->Rows()) names << row.Caption;
    return names;
  }
  // Opens the subject of the list's row by a double click, as the user does.
  static TsfmBedrijfStappen* OpenFromList(const QString& Caption, QWidget** Window) {
    const int row = int(Captions().indexOf(Caption));
    EXPECT_GE(row, 0) << Caption.toStdString();
    const int before = frmMain->SubjectFormCount();
    frmMain->lstvBak->SetSelected(row);
    frmMain->lstvBakDblClick();
    Wait();
    EXPECT_EQ(frmMain->SubjectFormCount(), before + 1);
    if (frmMain->SubjectFormCount() != before + 1) return nullptr;
    ISubjectWindow* window = frmMain->SubjectForm(before);
    *Window = window->Widget();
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

}  // namespace
