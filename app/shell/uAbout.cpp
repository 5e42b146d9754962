/*
 * Shows the product's version, name, program date and municipality, and takes single capital
 * letters typed on the OK button as commands for support and maintenance. The constructor only
 * builds the widgets; each show event fills the labels and puts the focus on OK, which the letters
 * depend on. The event filter then routes a capital to cmdOKKeyPress and a click on the picture to
 * the website. Debug mode, the GBA notifications and the map test come first and return; the tasks
 * that change data in bulk follow behind an administrator check and a question.
 */
#include "uAbout.h"

#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibWindows.h"
#include "qvversion.h"
#include "uActieRechten.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uSplashScreen.h"
#include "uZavDatabase.h"

// Starts null, and the constructor does not set it.
TfrmAbout* frmAbout = nullptr;

namespace {

// Five points in the map dialog's location format, for its test.
const QString kVoorbeeldPunten = QStringLiteral(
    "(52.370216; 4.895168)(52.090737; 5.121420)(51.924420; 4.477733)(52.078663; 4.288788)(51.441642; 5.469722)");

}  // namespace

// The value labels stay empty here; FormShow fills them each time the dialog is shown.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  auto* layout = new QVBoxLayout(this);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ProductPicture());
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->installEventFilter(this);
  layout->addWidget(Image1);

  auto* product = new QGroupBox(QStringLiteral("Product"), this);
  auto* rows = new QFormLayout(product);
  txtProductVersion = new QLabel(product);
  txtProductName = new QLabel(product);
  txtDatum = new QLabel(product);
  txtGemeente = new QLabel(product);
  txtGemeente->setObjectName(QStringLiteral("txtGemeente"));
  rows->addRow(QStringLiteral("Versie"), txtProductVersion);
  rows->addRow(QStringLiteral("Naam"), txtProductName);
  rows->addRow(QStringLiteral("Datum"), txtDatum);
  rows->addRow(QStringLiteral("Gemeente"), txtGemeente);
  layout->addWidget(product);

  // Created without a parent; addLayout below hands it to the dialog's layout, which then owns it.
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  cmdOK->setDefault(true);
  // The filter sees the keys before the button does, and only while the button has the focus.
  cmdOK->installEventFilter(this);
  bottom->addWidget(cmdOK);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  resize(320, 300);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
  // Without the focus on OK the filter would receive no key presses, so the command letters would
  // do nothing.
  cmdOK->setFocus();
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmdOK && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys without text, such as Shift alone, fail the size test. Enter arrives as "\r", which is
    // not upper case, so it still reaches the button and closes the dialog.
    if (text.size() == 1 && text.at(0).isUpper()) {
      RunHandler([&] { cmdOKKeyPress(text.at(0)); });
      // Every capital is consumed, also one that has no task.
      return true;
    }
  } else if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    RunHandler([this] { Image1Click(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAbout::FormShow() {
  const TQvVersionInfo& versie = modInstance->QvVersionInfo();
  setWindowTitle(QStringLiteral("About  ") + versie.ProductName());
  txtProductName->setText(versie.ProductName());
  txtProductVersion->setText(versie.FileVersion());
  const QFileInfo programma(ProgramFileName());
  // The date is the program file's last modification in local time, and stays blank when the file
  // is not found. In the format "nn" is minutes, because "mm" would be the month.
  txtDatum->setText(programma.exists()
                        ? FormatDateTime(QStringLiteral("dd mmmm yyyy hh:nn"),
                                         QDateTimeToDateTime(programma.lastModified().toLocalTime()))
                        : QString());
  const QString gemeente = modZavIniFile->IniByName(QStringLiteral("gemeentenaam"));
  // An absent or empty setting shows this name instead.
  txtGemeente->setText(gemeente.isEmpty() ? QStringLiteral("Halvern") : gemeente);
}

void TfrmAbout::Image1Click() { ShellOpen(ZavExtern::Website); }

void TfrmAbout::cmdOKKeyPress(QChar Key) {
  // A capital outside Latin-1 becomes 0 here.
  const char letter = Key.toLatin1();
  if (letter == kDebugMode) {
    modData->SetDebugMode(!modData->DebugMode());
    // The main form may not exist yet, hence the test.
    if (frmMain) frmMain->UpdateActions();
    return;
  }
  if (letter == kGbaOnderhoud) {
    // Both settings must be on. With both off only the first message appears.
    if (!TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_koppeling_aan"), 1)) {
      ShowInformation(QStringLiteral("De GBA-koppeling staat niet aan."));
    } else if (!TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), 1)) {
      ShowInformation(QStringLiteral("De GBA-service die kennisgevingen ontvangt staat niet aan."));
    } else {
      // Both logs are made before the question, so answering No still leaves them.
      PersoonAbonnementen().LogAbonnementen();
      PersoonAbonnementen().LogOnverwerkteKennisgevingen();
      // The second question is an argument of the call, so it is answered before processing
      // starts; No there does not cancel, it only passes false.
      if (ConfirmYesNo(QStringLiteral("Wilt u nu StUFbg-kennisgevingsberichtenverwerken?")))
        PersoonAbonnementen().DoStUFbgUpdate(
            true,
            ConfirmYesNo(QStringLiteral("Wilt u ook alle niet-verwerkte StUFbg-kennisgevingsberichten nogmaals proberen "
                                        "te verwerken?")));
    }
    return;
  }
  if (letter == kKaartTest) {
    TShellScreenParams params;
    params.Text = kVoorbeeldPunten;
    // The box opens with the five sample points. Cancel clears the text, and the map still opens,
    // without points.
    if (!InputQuery(QStringLiteral("Markers ingeven?"),
                    QStringLiteral("Geef punten op als u wilt. Cancel om geen punten te geven."), params.Text))
      params.Text.clear();
    ShellScreen(TShellScreen::GMaps, params);
    return;
  }
  // The rest is for administrators only, as the user's row is now: made
  // administrator again elsewhere, the next key does the task.
  if (letter != kAllesVrijgeven && letter != kOndernemingsvormen && letter != kDocumentenVergrendelen &&
      letter != kVoorloopnullen)
    return;
  // Comes after the letter test, so a capital without a task does not cause a look at the user's
  // rights.
  if (!IsBeheerderNu()) return;
  // Each task reads the user's row again when it is confirmed: demoted on
  // another workstation since the login, the user is refused.
  if (letter == kAllesVrijgeven) {
    if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat alle bedrijven vrijgegeven moeten worden?"))) return;
    ControleerBeheerder();
    // There is no WHERE, so each row of proces gets locked_by -1 and the current time, also rows
    // that nobody had locked.
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE proces SET locked_time=%s, locked_by=-1"),
                                         SqlDateTimeLiteral(dtInterbase, Now())));
    ZavDatabase->Refresh();
  } else if (letter == kOndernemingsvormen) {
    if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat subjecten een nieuwe ondernemingsvorm moeten krijgen?"))) return;
    ControleerBeheerder();
    // A maintenance task is one unit of work: committed, or nothing of it.
    CommitAsOneUnit(*ZavDatabase, [] { modData->UpdateSubjectVormen(); });
  } else if (letter == kDocumentenVergrendelen) {
    if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat alle documenten vergrendeld moeten worden?"))) return;
    ControleerBeheerder();
    // Declared after the question and the check, so it covers just the work and ends with this
    // branch, also when the work throws.
    THourglass hourglass;
    CommitAsOneUnit(*ZavDatabase, [] { modData->VergrendelAlleDocumenten(); });
  } else if (letter == kVoorloopnullen) {
    if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat voorloopnuldubbelingen wilt oplossen?"))) return;
    ControleerBeheerder();
    PersoonAbonnementen().FixVoorloopnulDubbelingen();
  }
}
