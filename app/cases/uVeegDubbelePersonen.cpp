/*
 * Resolves a BSN shared by several persons: Opruimen lists them, waits for a choice and has the
 * others merged into the chosen one. FPersoonIDList runs parallel to the list rows, so a row
 * number leads to the person's id. The details pane and the OK button follow the selection through
 * lvPersonenClick.
 */
#include "uVeegDubbelePersonen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "fmPersoonInfoExtra.h"
#include "uActieRechten.h"
#include "uShellServices.h"
#include "uZavUtilControls.h"
#include "uZoekPersoon.h"

TfrmVeegDubbelePersonen* frmVeegDubbelePersonen = nullptr;

TfrmVeegDubbelePersonen::TfrmVeegDubbelePersonen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVeegDubbelePersonen"));
  setWindowTitle(QStringLiteral("Kies de persoon"));
  auto* layout = new QVBoxLayout(this);
  lblTekst = new QLabel(QStringLiteral("Voor dit burgerservice nummer zijn meerdere personen gevonden, dit mag niet.\n"
                                       "Kies daarom de juiste persoon en druk op OK."),
                        this);
  layout->addWidget(lblTekst);
  auto* midden = new QHBoxLayout;
  lvPersonen = new QListWidget(this);
  lvPersonen->setObjectName(QStringLiteral("lvPersonen"));
  sfmPersoonInfoExtra = new TsfmPersoonInfoExtra(this);
  midden->addWidget(lvPersonen, 1);
  midden->addWidget(sfmPersoonInfoExtra, 2);
  layout->addLayout(midden, 1);
  layout->addLayout(OKAnnulerenKnoppen(this, cmdOK, cmdAnnuleren));
  resize(700, 420);
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(2); });
  // A click beside the items clears the selection, and with it the details.
  connect(lvPersonen, &QListWidget::itemSelectionChanged, this, [this] { RunHandler([this] { lvPersonenClick(); }); });
}

void TfrmVeegDubbelePersonen::lvPersonenClick() {
  const int rij = lvPersonen->currentRow();
  // A current row is not enough: Qt can keep an item current after its selection is cleared, and
  // OK must then be disabled.
  const bool gekozen = rij >= 0 && lvPersonen->currentItem()->isSelected();
  if (gekozen)
    sfmPersoonInfoExtra->UpdateUI(FPersoonIDList.value(rij));
  else
    sfmPersoonInfoExtra->Clear();
  cmdOK->setEnabled(gekozen);
}

int TfrmVeegDubbelePersonen::Opruimen(const QString& BSN) {
  lvPersonen->clear();
  FPersoonIDList.clear();
  TIntegerList ids;
  modDataParent->GetIdsFromBSN(BSN, QStringLiteral("Persoon"), ids);
  {
    // Holds back the selection signal while the rows are added and preselected; the single call
    // below then updates the details once.
    const QSignalBlocker stil(lvPersonen);
    for (const int id : ids) {
      FPersoonIDList.append(id);
      lvPersonen->addItem(modDataParent->GetPersoonNaam(id, QString(), false));
    }
    // With one person there is nothing to choose, so OK is available at once.
    if (FPersoonIDList.size() == 1) lvPersonen->setCurrentRow(0);
  }
  lvPersonenClick();
  if (exec() != 1 || lvPersonen->currentRow() < 0) return -1;
  // Merging writes: a user made view-only meanwhile merges nothing.
  ControleerNietInkijk();
  QList<int> dubbelen = FPersoonIDList;
  // takeAt removes the chosen id and returns it, leaving the duplicates. With ids 7, 9, 12 and row
  // 1 chosen, hoofd is 9 and dubbelen holds 7 and 12.
  const int hoofd = dubbelen.takeAt(lvPersonen->currentRow());
  VoegPersonenSamen(hoofd, dubbelen);
  return hoofd;
}
