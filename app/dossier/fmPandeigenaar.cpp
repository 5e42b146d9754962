/*
 * Keeps a company's owners as list lines, each with its id under Qt::UserRole, and shows the
 * details of the current one. UpdateUI loads the lines; the add and edit buttons go through
 * RunRegister, which calls whatever function is installed in PandeigenaarRegister. Adding and
 * removing change just the lines, which PandeigenaarIDs hands out, so calling UpdateUI again
 * discards such changes. Nearly every change of selection made in code is followed by
 * lbxPandeigenaarsClick, because the list signals mouse clicks only.
 */
#include "fmPandeigenaar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "QvIntlist.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

// Returns a reference to one shared function, created at the first call and empty until something
// is assigned through it.
TPandeigenaarRegister& PandeigenaarRegister() {
  static TPandeigenaarRegister reg;
  return reg;
}

TsfmPandeigenaar::TsfmPandeigenaar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmPandeigenaar1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  gbxPandeigenaars = new QGroupBox(QStringLiteral("Pandeigenaars"), this);
  layout->addWidget(gbxPandeigenaars);
  auto* groupLayout = new QVBoxLayout(gbxPandeigenaars);
  auto* lists = new QHBoxLayout;
  lbxPandeigenaars = new QListWidget(gbxPandeigenaars);
  lbxPandeigenaars->setObjectName(QStringLiteral("lbxPandeigenaars"));
  lbxPandeigenaars->setSortingEnabled(true);
  lbxPandeigenaars->setToolTip(QStringLiteral("De pandeigenaars, klik op een pandeigenaar om de gegevens te zien"));
  memPandeigenaar = new QPlainTextEdit(gbxPandeigenaars);
  memPandeigenaar->setObjectName(QStringLiteral("memPandeigenaar"));
  memPandeigenaar->setReadOnly(true);
  lists->addWidget(lbxPandeigenaars, 1);
  lists->addWidget(memPandeigenaar, 2);
  groupLayout->addLayout(lists);
  auto* buttons = new QHBoxLayout;
  cmdAddPandeigenaar = new QPushButton(QStringLiteral("Toevoegen"), gbxPandeigenaars);
  cmdDelPandeigenaar = new QPushButton(QStringLiteral("Verwijderen"), gbxPandeigenaars);
  cmdAltPandeigenaar = new QPushButton(QStringLiteral("Aanpassen"), gbxPandeigenaars);
  for (QPushButton* b : {cmdAddPandeigenaar, cmdDelPandeigenaar, cmdAltPandeigenaar}) buttons->addWidget(b);
  buttons->addStretch(1);
  groupLayout->addLayout(buttons);
  // Wraps a handler so that each button and the list run it through RunHandler.
  auto guarded = [](auto handler) { return [handler] { RunHandler(handler); }; };
  connect(cmdAddPandeigenaar, &QPushButton::clicked, this, guarded([this] { cmdAddPandeigenaarClick(); }));
  connect(cmdDelPandeigenaar, &QPushButton::clicked, this, guarded([this] { cmdDelPandeigenaarClick(); }));
  connect(cmdAltPandeigenaar, &QPushButton::clicked, this, guarded([this] { cmdAltPandeigenaarClick(); }));
  connect(lbxPandeigenaars, &QListWidget::itemClicked, this, guarded([this] { lbxPandeigenaarsClick(); }));
}

void TsfmPandeigenaar::UpdateUI(int BedrijfID) {
  FBedrijfID = BedrijfID;
  LoadPandeigenaars();
}

// The list sorts itself, so the new line can land at any row; callers that want to select it need
// the returned pointer. The list owns the item.
QListWidgetItem* TsfmPandeigenaar::AddLine(int PandeigenaarID) {
  auto* item = new QListWidgetItem(
      ZavDatabase->GetTextFmt(QStringLiteral("select naam from pandeigenaar where pandeigenaarid = %d"), {PandeigenaarID}));
  item->setData(Qt::UserRole, PandeigenaarID);
  lbxPandeigenaars->addItem(item);
  return item;
}

void TsfmPandeigenaar::LoadPandeigenaars() {
  lbxPandeigenaars->clear();
  TIntegerList ids;
  ZavDatabase->GetIntegerList(
      Fmt(QStringLiteral("select pandeigenaarnr from bedrijfznpandeigenaar where bedrijfnr = %d"), FBedrijfID), ids,
      false, true, 0);
  for (int i = 0; i < ids.Count(); ++i) AddLine(ids[i]);
  SelectFirstPandeigenaar();
}

// Leaves an existing selection alone. The details are refreshed even when the list is empty, so
// that those of a removed owner do not stay on screen.
void TsfmPandeigenaar::SelectFirstPandeigenaar() {
  if (lbxPandeigenaars->count() > 0 && !lbxPandeigenaars->currentItem()) lbxPandeigenaars->setCurrentRow(0);
  lbxPandeigenaarsClick();
}

QList<int> TsfmPandeigenaar::PandeigenaarIDs() const {
  QList<int> ids;
  for (int i = 0; i < lbxPandeigenaars->count(); ++i) ids << lbxPandeigenaars->item(i)->data(Qt::UserRole).toInt();
  return ids;
}

void TsfmPandeigenaar::lbxPandeigenaarsClick() {
  const QListWidgetItem* item = lbxPandeigenaars->currentItem();
  QStringList info;
  // The id -1 stands for no selected owner.
  modData->GetPandeigenaarInfo(item ? item->data(Qt::UserRole).toInt() : -1, info, true);
  memPandeigenaar->setPlainText(info.join(QLatin1Char('\n')));
}

std::function<void()>& PandeigenaarRegisterRecht() {
  static std::function<void()> recht;
  return recht;
}

bool TsfmPandeigenaar::RunRegister(int& Selected, bool Edit) {
  if (!PandeigenaarRegister()) {
    ShowInformation(kNogNietBeschikbaar);
    return false;
  }
  // Remembers the right in force on entry and puts it back when the function ends, also when the
  // register raises. The object must exist before the assignment below, or it would remember the
  // new right instead of the previous one.
  struct TRecht {
    std::function<void()> Vorig = PandeigenaarRegisterRecht();
    ~TRecht() { PandeigenaarRegisterRecht() = Vorig; }
  } recht;
  PandeigenaarRegisterRecht() = ControleerRecht;
  return PandeigenaarRegister()(Selected, Edit);
}

void TsfmPandeigenaar::cmdAddPandeigenaarClick() {
  int selected = -1;
  if (!RunRegister(selected, false)) return;
  // OK without a choice would link the company to no owner.
  if (selected <= 0) return;
  // setCurrentItem does not emit itemClicked, so the details are refreshed by hand.
  lbxPandeigenaars->setCurrentItem(AddLine(selected));
  lbxPandeigenaarsClick();
}

void TsfmPandeigenaar::cmdAltPandeigenaarClick() {
  // Checked before the register opens, so that a refusal raised here stops the edit at once.
  // RunRegister then passes the same right on for the register's own writes.
  if (ControleerRecht) ControleerRecht();
  QListWidgetItem* item = lbxPandeigenaars->currentItem();
  if (!item) return;
  int selected = item->data(Qt::UserRole).toInt();
  if (RunRegister(selected, true)) lbxPandeigenaarsClick();
}

void TsfmPandeigenaar::cmdDelPandeigenaarClick() {
  QListWidgetItem* item = lbxPandeigenaars->currentItem();
  if (!item) return;
  // Deleting an item also takes it out of its list.
  delete item;
  // Qt may have moved the selection to a neighbouring line. Clearing it first makes
  // SelectFirstPandeigenaar really choose row 0.
  lbxPandeigenaars->setCurrentItem(nullptr);
  SelectFirstPandeigenaar();
}
