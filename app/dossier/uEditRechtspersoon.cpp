/*
 * Fills the dialog from one node of the legal-person tree and writes the answer to the person
 * table and to the person's roles on the subject. The caller sets the node and the subject before
 * showing it, because showing runs FormShow, which fails without a node. OK passes through
 * cmdOKClick, which checks the two texts, to SaveRechtspersoon, which does the writing under a
 * savepoint. PersoonID in the node chooses between a new person and an existing one, and it is
 * also how a new id gets back to the caller.
 */
#include "uEditRechtspersoon.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "qvdblib.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Does not return, so FormShow can use the node after its checks without an else.
[[noreturn]] void Fail(const QString& Text) {
  throw EAssertionFailed(Text + QStringLiteral(" (uEditRechtspersoon)"));
}

// The first two roles follow the check boxes; the third is added at each save.
constexpr int kRolAanvrager = 0;
constexpr int kRolOndernemer = 3;
constexpr int kRolRechtspersoon = 10;

}  // namespace

TfrmEditRechtspersoon::TfrmEditRechtspersoon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditRechtspersoon"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  txtNaam = new QLineEdit(this);
  txtNaam->setObjectName(QStringLiteral("txtNaam"));
  // The same lengths, 100 and 50, are given to SqlEscape when the texts are saved.
  txtNaam->setMaxLength(100);
  txtVestigingsplaats = new QLineEdit(this);
  txtVestigingsplaats->setObjectName(QStringLiteral("txtVestigingsplaats"));
  txtVestigingsplaats->setMaxLength(50);
  form->addRow(QStringLiteral("Naam"), txtNaam);
  form->addRow(QStringLiteral("Vestigingsplaats"), txtVestigingsplaats);
  layout->addLayout(form);
  chkAanvrager = new QCheckBox(QStringLiteral("Aanvrager"), this);
  chkAanvrager->setObjectName(QStringLiteral("chkAanvrager"));
  chkOndernemer = new QCheckBox(QStringLiteral("Ondernemer van bovenliggende VOF"), this);
  chkOndernemer->setObjectName(QStringLiteral("chkOndernemer"));
  layout->addWidget(chkAanvrager);
  layout->addWidget(chkOndernemer);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The fields are read from the node at showing, not at construction, so one dialog object can
// serve several nodes.
void TfrmEditRechtspersoon::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmEditRechtspersoon::FormShow() {
  if (!FBedrijfNode) Fail(QStringLiteral("BedrijfNode not assigned"));
  // A node starts at -2, so this catches a caller that did not say where the person belongs.
  if (FBedrijfNode->RechtsPersoonID == -2) Fail(QStringLiteral("Bedrijf valt niet onder een ander bedrijf"));
  txtNaam->setText(FBedrijfNode->Naam);
  txtVestigingsplaats->setText(FBedrijfNode->Vestigingsplaats);
  // The title goes by the two texts; whether a row is inserted is decided by PersoonID alone.
  setWindowTitle(FBedrijfNode->Naam.isEmpty() && FBedrijfNode->Vestigingsplaats.isEmpty()
                     ? QStringLiteral("Nieuwe rechtspersoon")
                     : QStringLiteral("Rechtspersoon aanpassen"));
  // Only a legal person directly under a partnership can be one of its
  // entrepreneurs.
  const bool ondernemer = FBedrijfNode->RootIsVOF && FBedrijfNode->RechtsPersoonID == -1;
  chkOndernemer->setVisible(ondernemer);
  chkOndernemer->setEnabled(ondernemer);
  // Set even when the box is hidden. SaveRechtspersoon looks at the tick and not at visibility, so
  // a role the person already has is written again instead of dropping out of the list.
  chkOndernemer->setChecked(modDataParent->HeeftPersoonRol(FBedrijfNode->PersoonID, FSubjectID, kRolOndernemer));
  chkAanvrager->setChecked(modDataParent->HeeftPersoonRol(FBedrijfNode->PersoonID, FSubjectID, kRolAanvrager));
}

void TfrmEditRechtspersoon::cmdOKClick() {
  if (txtNaam->text().isEmpty() || txtVestigingsplaats->text().isEmpty()) {
    ShowError(QStringLiteral("Naam en vestigingsplaats zijn verplicht."));
    return;
  }
  SaveRechtspersoon();
  // The dialog lets go of the node after a successful save; the next showing needs SetBedrijfNode
  // again. If the save throws, the node stays and the dialog remains open.
  FBedrijfNode = nullptr;
  accept();
}

void TfrmEditRechtspersoon::SaveRechtspersoon() {
  // Remembered here because PersoonID is about to change and the catch block must still know.
  const bool nieuw = FBedrijfNode->PersoonID == -1;
  try {
    // Declared inside the try, so the guard is destroyed, and the statements undone, before the
    // catch block resets the id.
    TSavepointGuard guard(*ZavDatabase);
    if (nieuw) {
      FBedrijfNode->PersoonID = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
      // Stores just the key, the kind and the parent. Name and place come from the update below,
      // which serves new and existing persons alike.
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("%s (%d, 1, %d)"),
              QStringLiteral("insert into persoon (persoonid, isrechtspersoon, rechtspersoonnr) values"),
              FBedrijfNode->PersoonID, FBedrijfNode->RechtsPersoonID));
    }
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update persoon set naam = '%s', plaats = '%s' where persoonid = %d"),
            SqlEscape(txtNaam->text(), 100), SqlEscape(txtVestigingsplaats->text(), 50), FBedrijfNode->PersoonID));
    QStringList rollen;
    if (chkAanvrager->isChecked()) modData->InsertRol(kRolAanvrager, true, rollen);
    if (chkOndernemer->isChecked()) modData->InsertRol(kRolOndernemer, true, rollen);
    modData->SchrijfVergunningRelatieLijst(FBedrijfNode->PersoonID, FSubjectID, rollen, false);
    // This role is not in rollen, since no check box stands for it, and is therefore added
    // separately.
    modDataParent->AddRolPersoon(kRolRechtspersoon, FBedrijfNode->PersoonID, 0, FSubjectID, Date());
    // Must stay the last step: a throw before it leaves the guard unreleased and the work is
    // undone.
    guard.Release();
  } catch (...) {
    // A second OK must insert again, not update a row that was undone.
    if (nieuw) FBedrijfNode->PersoonID = -1;
    throw;
  }
}
