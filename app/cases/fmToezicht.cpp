/*
 * Shows a company's supervision level and its visits, and writes changes to both. UpdateUI is the
 * central step: it loads the subject, the level and the visits for the company set beforehand, and
 * the button handlers end by calling it again. A level change skips that reload and only refreshes
 * the sign and name after the commit. Changes first pass ControleerRecht, which raises on refusal,
 * and the level update and the delete are each committed as a unit of their own. The visit dialog
 * gets the same check as a callback while it is open.
 */
#include "fmToezicht.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uToezicht.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

QString ToezichtsniveauNaam(int Niveau) {
  switch (Niveau) {
    case 1: return QStringLiteral("Basisniveau");
    case 2: return QStringLiteral("Middelniveau");
    case 3: return QStringLiteral("Aandachtsniveau");
    default: return QStringLiteral("Onbekend toezichtsniveau");
  }
}

QColor ToezichtsniveauKleur(int Niveau) {
  switch (Niveau) {
    case 1: return QColor(0, 128, 0);
    case 2: return QColor(255, 255, 0);
    case 3: return QColor(255, 0, 0);
    default: return QColor(128, 128, 128);
  }
}

// Starts in the grey of an unknown level until the first SetKleur.
TToezichtTeken::TToezichtTeken(QWidget* parent) : QWidget(parent), FKleur(ToezichtsniveauKleur(0)) {
  setFixedSize(24, 24);
}

void TToezichtTeken::SetKleur(const QColor& Value) {
  FKleur = Value;
  update();
}

void TToezichtTeken::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(FKleur);
  // The 24 by 24 square becomes 21 by 21 starting at (1, 1), which keeps the black outline inside
  // the widget instead of cut off at its edge.
  painter.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

TsfmToezicht::TsfmToezicht(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmToezicht"));
  shpCategorie = new TToezichtTeken(this);
  shpCategorie->setObjectName(QStringLiteral("shpCategorie"));
  lblToezichtsniveau = new QLabel(this);
  lblToezichtsniveau->setObjectName(QStringLiteral("lblToezichtsniveau"));
  auto* boven = new QHBoxLayout;
  boven->addWidget(shpCategorie);
  boven->addWidget(lblToezichtsniveau, 1);

  lstvToezicht = new QTreeWidget(this);
  lstvToezicht->setObjectName(QStringLiteral("lstvToezicht"));
  lstvToezicht->setRootIsDecorated(false);
  lstvToezicht->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvToezicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvToezicht->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Datum"), QStringLiteral("Toelichting")});
  // One pixel wide, so the id is practically out of sight, yet its text stays in the row for
  // GekozenToezicht to read.
  lstvToezicht->setColumnWidth(0, 1);
  lstvToezicht->setColumnWidth(1, 90);
  lstvToezicht->setColumnWidth(2, 400);

  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  cmdToevoegen = new QPushButton(QStringLiteral("Controle toevoegen"), pnlKnoppen);
  cmdToevoegen->setObjectName(QStringLiteral("cmdToevoegen"));
  cmdVerwijderen = new QPushButton(QStringLiteral("Controle verwijderen"), pnlKnoppen);
  cmdVerwijderen->setObjectName(QStringLiteral("cmdVerwijderen"));
  cmdAanpassen = new QPushButton(QStringLiteral("Controle aanpassen"), pnlKnoppen);
  cmdAanpassen->setObjectName(QStringLiteral("cmdAanpassen"));
  cbxToezichtsniveau = new QComboBox(pnlKnoppen);
  cbxToezichtsniveau->setObjectName(QStringLiteral("cbxToezichtsniveau"));
  // Being editable gives the box the line edit that ToonKeuze and the typing handler use. NoInsert
  // keeps typed text out of the list.
  cbxToezichtsniveau->setEditable(true);
  cbxToezichtsniveau->setInsertPolicy(QComboBox::NoInsert);
  // The order matters: the entry at index i stands for level i + 1, and both ToonKeuze and the
  // change handler count on that.
  cbxToezichtsniveau->addItems({ToezichtsniveauNaam(1), ToezichtsniveauNaam(2), ToezichtsniveauNaam(3)});
  auto* onder = new QHBoxLayout(pnlKnoppen);
  onder->setContentsMargins(0, 0, 0, 0);
  onder->addWidget(cmdToevoegen);
  onder->addWidget(cmdVerwijderen);
  onder->addWidget(cmdAanpassen);
  onder->addStretch();
  onder->addWidget(cbxToezichtsniveau);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boven);
  layout->addWidget(lstvToezicht, 1);
  layout->addWidget(pnlKnoppen);

  using Method = void (TsfmToezicht::*)();
  const std::pair<QPushButton*, Method> handlers[] = {{cmdToevoegen, &TsfmToezicht::cmdToevoegenClick},
                                                      {cmdAanpassen, &TsfmToezicht::cmdAanpassenClick},
                                                      {cmdVerwijderen, &TsfmToezicht::cmdVerwijderenClick}};
  // The method pointer is copied into the lambda, because the handlers table is gone by the time a
  // button is clicked.
  for (const auto& [button, method] : handlers)
    connect(button, &QPushButton::clicked, this, [this, method] { RunHandler([this, method] { (this->*method)(); }); });
  // Only the user's own choice or typing changes the level; a refill does not.
  connect(cbxToezichtsniveau, &QComboBox::activated, this, [this] { RunHandler([this] { cbxToezichtsniveauChange(); }); });
  connect(cbxToezichtsniveau->lineEdit(), &QLineEdit::textEdited, this, [this] {
    RunHandler([this] {
      // Typed text is not matched to an entry. Dropping the index makes the change handler fall
      // back to the first entry; setCurrentIndex does not emit activated, so the handler runs only
      // once.
      cbxToezichtsniveau->setCurrentIndex(-1);
      cbxToezichtsniveauChange();
    });
  });
  connect(lstvToezicht, &QTreeWidget::itemDoubleClicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
}

// Prefers the shared dialog when there is one. Otherwise a private one is made on first use,
// reused afterwards and deleted with this widget as its parent.
TfrmToezicht* TsfmToezicht::Dialoog() {
  if (frmToezicht) return frmToezicht;
  if (!FEigenDialoog) FEigenDialoog = new TfrmToezicht(this);
  return FEigenDialoog;
}

void TsfmToezicht::UpdateUI(bool ReadOnly) {
  // SetBedrijfID has to come before the first UpdateUI; the initial -1 ends up here.
  if (FBedrijfID < 1) throw EAssertionFailed(QStringLiteral("TsfmToezicht.UpdateUI: BedrijfID is niet gezet."));
  FReadOnly = ReadOnly;
  // The visits hang on the subject, the level on the company, so both numbers are needed.
  FSubjectID = modData->GetSubjectIDFromBedrijfID(FBedrijfID);
  // NULL is no level at all, not the basic one.
  FToezichtsniveau = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select toezichtsniveau from bedrijf where bedrijfid = %d"), FBedrijfID), 0);
  pnlKnoppen->setEnabled(!ReadOnly);
  pnlKnoppen->setVisible(!ReadOnly);
  ToonKeuze();
  ToonNiveau();

  lstvToezicht->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select * from toezicht where subjectnr = %d order by controledd"), FSubjectID));
  // The query returns the oldest visit first and each row is put in front, so visits of January,
  // February and March are listed as March, February, January. Of the explanation only the first
  // line is kept; "\r\n" comes first in the pattern so that the pair counts as one line end.
  QList<QStringList> rijen;
  for (; !q->Eof(); q->Next())
    rijen.prepend({QString::number(FieldIntDef(*q, QStringLiteral("TOEZICHTID"), -1)),
                   FormatDateTime(QStringLiteral("dd-mm-yyyy"), FieldDateTime(*q, QStringLiteral("CONTROLEDD"))),
                   FieldText(*q, QStringLiteral("TOELICHTING")).section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0)});
  for (const QStringList& rij : rijen) new QTreeWidgetItem(lstvToezicht, rij);
}

void TsfmToezicht::ToonNiveau() {
  shpCategorie->SetKleur(ToezichtsniveauKleur(FToezichtsniveau));
  lblToezichtsniveau->setText(ToezichtsniveauNaam(FToezichtsniveau));
}

// Signals are blocked on both the box and its line edit, so putting back the stored level cannot
// be taken for a user's change. Level 2 selects index 1; level 0 or another unknown value selects
// nothing.
void TsfmToezicht::ToonKeuze() {
  cbxToezichtsniveau->blockSignals(true);
  cbxToezichtsniveau->lineEdit()->blockSignals(true);
  cbxToezichtsniveau->setCurrentIndex(FToezichtsniveau >= 1 && FToezichtsniveau <= 3 ? FToezichtsniveau - 1 : -1);
  cbxToezichtsniveau->lineEdit()->blockSignals(false);
  cbxToezichtsniveau->blockSignals(false);
}

void TsfmToezicht::ControleerRecht() const { ControleerCodeOfInkijk(FRechtCode, FReadOnly); }

void TsfmToezicht::cbxToezichtsniveauChange() {
  try {
    ControleerRecht();
  } catch (...) {
    // Refused, the box shows the level as stored.
    ToonKeuze();
    throw;
  }
  // No entry is chosen, as after typing: the first one is selected silently and level 1 is what
  // gets stored.
  if (cbxToezichtsniveau->currentIndex() < 0) {
    cbxToezichtsniveau->blockSignals(true);
    cbxToezichtsniveau->lineEdit()->blockSignals(true);
    cbxToezichtsniveau->setCurrentIndex(0);
    cbxToezichtsniveau->lineEdit()->blockSignals(false);
    cbxToezichtsniveau->blockSignals(false);
  }
  const int niveau = cbxToezichtsniveau->currentIndex() + 1;
  try {
    // Committed now, as its own: no other screen's rollback takes it back.
    CommitAsOneUnit(*ZavDatabase, [&] {
      ZavDatabase->ExecuteSQLStatement(Fmt(
          QStringLiteral("update bedrijf set toezichtsniveau = %d where bedrijfid = %d"), niveau, FBedrijfID));
    });
  } catch (...) {
    // The field still holds the old level here, since it is assigned only after the commit, so the
    // box returns to what is stored.
    ToonKeuze();
    throw;
  }
  FToezichtsniveau = niveau;
  ToonNiveau();
}

// The id comes from the text of the hidden first column; text that is not a number counts as no
// selection.
int TsfmToezicht::GekozenToezicht() const {
  const QTreeWidgetItem* item = lstvToezicht->currentItem();
  if (!item) return -1;
  bool ok = false;
  const int id = item->text(0).toInt(&ok);
  return ok && id >= 0 ? id : -1;
}

void TsfmToezicht::cmdToevoegenClick() {
  ControleerRecht();
  TfrmToezicht* dialoog = Dialoog();
  dialoog->SetSubjectID(FSubjectID);
  // -1 tells the dialog that there is no existing visit to load.
  dialoog->SetToezichtID(-1);
  dialoog->UpdateUI(FReadOnly);
  dialoog->ControleerRecht = [this] { ControleerRecht(); };
  dialoog->ShowModal();
  // The dialog may be the shared one and outlive this widget, so the callback holding this is
  // removed when ShowModal returns.
  dialoog->ControleerRecht = nullptr;
  UpdateUI(FReadOnly);
}

void TsfmToezicht::cmdAanpassenClick() {
  const int id = GekozenToezicht();
  if (id < 0) return;
  // Read-only, a double click only shows the visit.
  if (!FReadOnly) ControleerRecht();
  // The list is refilled also when the visit could not be shown.
  std::exception_ptr fout;
  try {
    TfrmToezicht* dialoog = Dialoog();
    dialoog->SetSubjectID(FSubjectID);
    dialoog->SetToezichtID(id);
    dialoog->UpdateUI(FReadOnly);
    dialoog->ControleerRecht = [this] { ControleerRecht(); };
    dialoog->ShowModal();
    dialoog->ControleerRecht = nullptr;
  } catch (...) {
    // Kept until after the refill and then raised again for the caller. Should the refill itself
    // raise, that exception takes its place.
    fout = std::current_exception();
  }
  UpdateUI(FReadOnly);
  if (fout) std::rethrow_exception(fout);
}

void TsfmToezicht::cmdVerwijderenClick() {
  const int id = GekozenToezicht();
  // Committed now: no other screen's rollback or commit decides a delete
  // the user confirmed.
  if (id >= 0 &&
      ConfirmYesNo(QStringLiteral("Wilt u de geselecteerde controle verwijderen? (Dit kan niet ongedaan gemaakt worden.)"))) {
    // Checked after the question, so the right is the one that holds at the moment of deleting.
    // Without a selected visit the question is not asked and the list is only read again.
    ControleerRecht();
    CommitAsOneUnit(*ZavDatabase, [id] {
      ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("delete from toezicht where toezichtid = %d"), id));
    });
  }
  UpdateUI(FReadOnly);
}
