/*
 * Lets the user tick the sections of a subject's status letter and turns the ticks into a print
 * job. The constructor builds twelve check boxes from one table, PrintInfos translates the ticked
 * ones into section members, and PrintIt copies these with the subject into a TPrintDocument and
 * runs it. The buttons only close the dialog with a result; nothing in this code calls PrintIt by
 * itself, so printing is a separate step for the caller after filling in SubjectID and ProcesID.
 */
#include "uPrintStatus.h"

#include <QApplication>
#include <QShowEvent>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "qvlib.h"
#include "uNotify.h"
#include "uTagTranslator.h"
#include "uZavDatabase.h"

TfrmPrintStatus* frmPrintStatus = nullptr;

TfrmPrintStatus::TfrmPrintStatus(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmPrintStatus"));
  setWindowTitle(QStringLiteral("Afdrukken van de status"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Geef aan welke gegevens moeten worden getoond"), this));
  auto* opties = new QGroupBox(QStringLiteral("Opties"), this);
  opties->setObjectName(QStringLiteral("gbxOpties"));
  auto* grid = new QGridLayout(opties);
  // Each entry holds the address of a member pointer, so the loop below can create the box and
  // store it in its field. The order of the entries decides the place on screen.
  const struct {
    QCheckBox** Box;
    const char* Name;
    const char* Caption;
  } boxes[] = {
      {&ckbNAW, "ckbNAW", "&NAW"},
      {&ckbVormen, "ckbVormen", "&Bedrijfsvorm, rechtsvorm"},
      {&ckbKvKGegevens, "ckbKvKGegevens", "&KvK gegevens"},
      {&ckbBijzonderheden, "ckbBijzonderheden", "B&ijzonderheden"},
      {&ckbBestuurders, "ckbBestuurders", "Bestuurder&s"},
      {&ckbOndernemers, "ckbOndernemers", "&Ondernemers"},
      {&ckbLeidinggevenden, "ckbLeidinggevenden", "&Leidinggevenden"},
      {&ckbLokaliteiten, "ckbLokaliteiten", "Lok&aliteiten"},
      {&ckbTerrassen, "ckbTerrassen", "&Terrassen"},
      {&ckbOpeningstijden, "ckbOpeningstijden", "O&peningstijden"},
      {&ckbVergunningen, "ckbVergunningen", "&Vergunningen"},
      {&ckbGeschiedenis, "ckbGeschiedenis", "&Geschiedenis"},
  };
  int i = 0;
  for (const auto& box : boxes) {
    *box.Box = new QCheckBox(QString::fromUtf8(box.Caption), opties);
    (*box.Box)->setObjectName(QLatin1String(box.Name));
    // Fills column by column, six boxes high: entry 7 (ckbLokaliteiten) lands in row 7 % 6 = 1,
    // column 7 / 6 = 1.
    grid->addWidget(*box.Box, i % 6, i / 6);
    ++i;
  }
  layout->addWidget(opties);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdAnnuleren);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmPrintStatus::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance after minimising; moving then
  // would undo the place the user gave the dialog.
  if (event->spontaneous()) return;
  // Centred on the main window.
  if (QWidget* owner = QApplication::activeWindow(); owner && owner != this)
    move(owner->frameGeometry().center() - rect().center());
}

// Reads the boxes at the moment of the call. One box can ask for several sections: ckbBestuurders
// alone yields two members. With nothing ticked the set is empty.
TPrintInfos TfrmPrintStatus::PrintInfos() const {
  TPrintInfos infos;
  const QPair<QCheckBox*, QList<TPrintableInfo>> table[] = {
      {ckbNAW, {piNAW}},
      {ckbVormen, {piBedrijfsEnRechtsvorm}},
      {ckbKvKGegevens, {piKvK}},
      {ckbBijzonderheden, {piBijzonderheden}},
      {ckbBestuurders, {piBestuurders, piBestuurdersNietLeidinggevende}},
      {ckbOndernemers, {piOndernemers}},
      {ckbLeidinggevenden, {piLeidinggevenden}},
      {ckbLokaliteiten, {piLokaliteiten}},
      {ckbTerrassen, {piTerrassen}},
      {ckbOpeningstijden, {piOpeningstijden}},
      {ckbVergunningen, {piVergunningen}},
      {ckbGeschiedenis, {piGeschiedenis}},
  };
  for (const auto& [box, members] : table)
    if (box->isChecked())
      for (TPrintableInfo member : members) infos.insert(member);
  return infos;
}

void TfrmPrintStatus::PrintIt() {
  TPrintDocument job;
  job.SubjectID = SubjectID;
  job.Document = QStringLiteral("Status");
  // The job itself stays outside any process; the dialog's own ProcesID serves only to find the
  // product type below.
  job.ProcesID = -1;
  // The letter speaks of the product of the process it is printed for.
  job.ProduktTypeNr = ProduktTypeVanProces(ProcesID);
  job.PrintInfos = PrintInfos();
  job.Generate();
}
