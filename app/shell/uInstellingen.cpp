#include "uInstellingen.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvlibWindows.h"
#include "uLog.h"
#include "uNotify.h"
#include "uStringObjectList.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TfrmInstellingen* frmInstellingen = nullptr;

TfrmInstellingen::TfrmInstellingen(QWidget* parent)
    : QDialog(parent), rgGebieden(new QGroupBox(QStringLiteral("Gebieden"), this)),
      FGebiedenLayout(new QVBoxLayout(rgGebieden)), FGebiedenGroup(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("frmInstellingen"));
  setWindowTitle(QStringLiteral("Instellingen"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(rgGebieden);
}

void TfrmInstellingen::ReadIni() { modZavIniFile->LoadIni(); }

void TfrmInstellingen::SetDatabaseProperties() { modZavIniFile->SetDatabaseProperties(ZavDatabase.Get(), GlobalLog.Get()); }

void TfrmInstellingen::Initialize() {
  TZavDatabase& db = *ZavDatabase;
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmInstellingen.Initialize"));
  if (db.CountRecord(QStringLiteral("select count(gebiedid) from gebied where gebiedid = 1"), ltDebug) != 1)
    throw EAssertionFailed(QStringLiteral("Er is geen gebied met id 1."));

  try {
    db.CommitRetaining();
    if (db.GetInteger(QStringLiteral("select patchnummer from dhversie"), -1) < 0) {
      db.ExecuteSQLStatement(QStringLiteral("update dhversie set patchnummer=0"));
      db.CommitRetaining();
    }
  } catch (...) {
    const QString report = ExceptionReportText(QStringLiteral("TfrmInstellingen.Initialize"), std::current_exception());
    GlobalLog->AddLog(ltError, report);
    ShowError(report);
    try {
      db.RollbackRetaining();
    } catch (...) {
      const QString rollback =
          ExceptionReportText(QStringLiteral("TfrmInstellingen.Initialize"), std::current_exception());
      GlobalLog->AddLog(ltError, rollback);
      ShowError(rollback);
    }
  }


  const QString missing =
      QStringLiteral("from instelling where instellingid not in (select instellingnr from gebiedinst)");
  if (db.CountRecord(QStringLiteral("select count(instellingid) ") + missing, ltDebug) > 0) {
    TIntegerList instellingen;
    db.GetIntegerList(QStringLiteral("select instellingid ") + missing, instellingen, false, true, -1);
    TIntegerList gebieden;
    db.GetIntegerList(QStringLiteral("select gebiedid from gebied"), gebieden, false, true, -1);
    for (int instelling : instellingen)
      for (int gebied : gebieden)
        db.ExecuteSQLStatementFmt(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) "
                                                 "SELECT %d, %d, instellingid, waarde from instelling where "
                                                 "instellingid = %d"),
                                  {gebied * 10000 + instelling, gebied, instelling});
  }

  ResetGebied();
  if (!FAttached) {
    connect(FGebiedenGroup, &QButtonGroup::idClicked, this, &TfrmInstellingen::rgGebiedenClick);
    FAttached = true;
  }
}

void TfrmInstellingen::ResetGebied() {
  TStringObjectList list;
  modDataParent->GetGebieden(list, false);
  for (QAbstractButton* button : FGebiedenGroup->buttons()) {
    FGebiedenGroup->removeButton(button);
    delete button;
  }
  FGebieden.clear();
  for (const TStringObjectList::TItem& item : list) {
    const int id = item.Object.toInt();
    FGebieden.append({id, item.Text});
    auto* button = new QRadioButton(item.Text, rgGebieden);
    FGebiedenGroup->addButton(button, id);
    FGebiedenLayout->addWidget(button);
  }
  if (!FGebieden.isEmpty()) {
    FGebiedenGroup->button(FGebieden.first().first)->setChecked(true);
    FHuidigGebied = FGebieden.first().first;
  }
}

void TfrmInstellingen::rgGebiedenClick(int id) { FHuidigGebied = id; }

void TfrmInstellingen::Finalize() {
  if (FAttached) {
    disconnect(FGebiedenGroup, &QButtonGroup::idClicked, this, &TfrmInstellingen::rgGebiedenClick);
    FAttached = false;
  }
}
