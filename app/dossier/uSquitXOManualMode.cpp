/*
 * Lets the user pick an XML file and hands its text to the SquitXO coupling, either for the
 * current subject or as a case. Both buttons follow one path inside RunHandler: KiesBestand gives
 * the name, LeesBestand the text, and a single coupling call ends it. SetSubjectID has to come
 * before the dialog is shown, because FormShow derives the label and the first button's state from
 * it.
 */
#include "uSquitXOManualMode.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCouplingServices.h"
#include "uLog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uXmlDom.h"

TfrmSquitXOManualMode::TfrmSquitXOManualMode(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSquitXOManualMode"));
  setWindowTitle(QStringLiteral("SquitXO Manual Mode"));
  auto* layout = new QVBoxLayout(this);
  lblSubjectName = new QLabel(this);
  lblSubjectName->setObjectName(QStringLiteral("lblSubjectName"));
  cmdVerwerkLocDBestand = new QPushButton(QStringLiteral("Verwerk bestand LocatieDosier"), this);
  cmdVerwerkLocDBestand->setObjectName(QStringLiteral("cmdVerwerkLocDBestand"));
  cmdVerwerkZaakBestand = new QPushButton(QStringLiteral("Verwerk bestand zaak"), this);
  cmdVerwerkZaakBestand->setObjectName(QStringLiteral("cmdVerwerkZaakBestand"));
  layout->addWidget(lblSubjectName);
  layout->addWidget(cmdVerwerkLocDBestand);
  layout->addWidget(cmdVerwerkZaakBestand);
  connect(cmdVerwerkLocDBestand, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdVerwerkLocDBestandClick(); }); });
  connect(cmdVerwerkZaakBestand, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdVerwerkZaakBestandClick(); }); });
  resize(320, 120);
}

void TfrmSquitXOManualMode::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimising;
  // skipping them runs FormShow only when the program itself shows the dialog.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TfrmSquitXOManualMode::FormShow() {
  // Only this button depends on the subject; the case route passes -1 as subject and stays usable
  // without one.
  cmdVerwerkLocDBestand->setEnabled(FSubjectID > 0);
  lblSubjectName->setText(Fmt(QStringLiteral("Bedrijf: '%s'"), modDataParent->GetSubjectNaam(FSubjectID)));
}

QString TfrmSquitXOManualMode::KiesBestand() { return PromptOpenFileName(QString(), QStringLiteral("xml")); }

QString TfrmSquitXOManualMode::LeesBestand(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet lezen: %s"), FileName, file.errorString()));
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

int TfrmSquitXOManualMode::SxoSleutel(const QString& Xml) {
  TXmlDocument doc = TXmlDocument::create();
  // A document that does not parse counts as empty.
  if (!doc.loadXML(Xml)) return -1;
  const TXmlNode sleutel = doc.selectSingleNode(QStringLiteral("//sxoSleutel"));
  return sleutel ? StrToIntOrMinusOne(sleutel.text()) : -1;
}

void TfrmSquitXOManualMode::cmdVerwerkLocDBestandClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmSquitXOManualMode.cmdVerwerkLocDBestandClick"));
  const QString bestand = KiesBestand();
  if (bestand.isEmpty()) return;
  // Made after the file dialog has closed, so it spans just the reading and the coupling call.
  THourglass hourglass;
  SquitXO().UpdateSubjectBedrijf(FSubjectID, LeesBestand(bestand), false);
}

void TfrmSquitXOManualMode::cmdVerwerkZaakBestandClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmSquitXOManualMode.cmdVerwerkZaakBestandClick"));
  const QString bestand = KiesBestand();
  if (bestand.isEmpty()) return;
  THourglass hourglass;
  const QString hoofdzaak = LeesBestand(bestand);
  // The key comes from the same text that is handed over. A file without a usable key is still
  // passed on, with -1 as its key.
  SquitXO().UpdateSquitSubjectFromSquit(-1, SxoSleutel(hoofdzaak), QString(), hoofdzaak);
}
