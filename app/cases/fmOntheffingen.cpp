/*
 * Lists the exemptions of a subject, or those kept in the history of a company, and opens the
 * document behind a row. UpdateUI picks the source and remembers it in FFromHistory; the handlers
 * consult that flag, so history rows can be opened but not added to, changed or deleted. Adding
 * and changing both run a dialog and, on OK, pass it to Schrijf, which checks the right again and
 * writes under a savepoint. Whether a change is also committed here depends on FIsDigDossier. The
 * key and path of a row are read back from its cells.
 */
#include "fmOntheffingen.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uAddOntheffing.h"
#include "uCouplingServices.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

namespace {

// "dd-mm-yyyy", or "onbekend" for no date.
QString Datum(TDateTime Waarde) {
  return Waarde > 0 ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), Waarde) : QStringLiteral("onbekend");
}

// The name of the "%d=%s" pair of the id; empty when there is none.
QString TypeNaam(const TStringObjectList& Typen, int ID) {
  // The equals sign belongs to the prefix; without it id 1 would also match the pair "12=...".
  const QString prefix = QString::number(ID) + QLatin1Char('=');
  for (const QString& regel : Typen.Texts())
    if (regel.startsWith(prefix)) return regel.mid(prefix.size());
  return QString();
}

}  // namespace

// Finds the file in steps, each replacing the one before: the path as stored, then the subject's
// own file if that exists, then the copy fetched from the document system when the coupling is on
// and an external id is known. An empty path stops at once, even if an external id exists.
void OpenOntheffingDocument(int SubjectID, int Gebied, const QString& Pad, const QString& ExternIDSql) {
  if (Pad.isEmpty()) throw Exception(QStringLiteral("Het ontheffingen-bestand is niet gevonden! \rEr is geen verwijzing"));
  QString bestand = Pad;
  const QString inMap = modDataParent->GetSubjectFileName(SubjectID, Pad);
  if (QFileInfo::exists(inMap)) bestand = inMap;
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), Gebied)) {
    TDataSetPtr q = ZavDatabase->OpenQuery(ExternIDSql);
    // No row or an empty id is no error: the file found so far is kept.
    const QString externID = q->Eof() ? QString() : FieldText(*q, QStringLiteral("EXTERNID"));
    if (!externID.isEmpty()) bestand = EDocs().GetFile(SubjectID, externID, FileNamePart(Pad));
  }
  // Tested after all replacements, so the message names the file that would really have been
  // opened.
  if (!QFileInfo::exists(bestand))
    throw Exception(QStringLiteral("Het ontheffingen-bestand is '") + FileNamePart(bestand) + QStringLiteral("' niet gevonden!") +
                    QLatin1Char('\r') + QStringLiteral("Het pad is'") + bestand + QLatin1Char('\''));
  ShellOpen(bestand);
}

TsfmOntheffingen::TsfmOntheffingen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmOntheffingen"));
  lstvOntheffingen = new QTreeWidget(this);
  lstvOntheffingen->setObjectName(QStringLiteral("lstvOntheffingen"));
  lstvOntheffingen->setRootIsDecorated(false);
  lstvOntheffingen->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvOntheffingen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvOntheffingen->setToolTip(QStringLiteral("Dubbelklik op het document om te openen"));
  // The three columns without a label carry the row's key, its type number and the document path.
  lstvOntheffingen->setHeaderLabels({QStringLiteral("Ontheffing"), QStringLiteral("Beschrijving"),
                                     QStringLiteral("Registratienummer"), QStringLiteral("Datum verleend"),
                                     QStringLiteral("Datum geldig"), QString(), QString(), QString()});
  const int breedtes[] = {140, 220, 120, 95, 95, 1, 1, 1};
  for (int i = 0; i < 8; ++i) lstvOntheffingen->setColumnWidth(i, breedtes[i]);

  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  cmdToevoegen = new QPushButton(QStringLiteral("Ontheffing toevoegen"), pnlKnoppen);
  cmdToevoegen->setObjectName(QStringLiteral("cmdToevoegen"));
  cmdAanpassen = new QPushButton(QStringLiteral("Ontheffing aanpassen"), pnlKnoppen);
  cmdAanpassen->setObjectName(QStringLiteral("cmdAanpassen"));
  cmdVerwijderen = new QPushButton(QStringLiteral("Ontheffing verwijderen"), pnlKnoppen);
  cmdVerwijderen->setObjectName(QStringLiteral("cmdVerwijderen"));
  auto* knoppen = new QHBoxLayout(pnlKnoppen);
  knoppen->setContentsMargins(0, 0, 0, 0);
  knoppen->addWidget(cmdToevoegen);
  knoppen->addWidget(cmdAanpassen);
  knoppen->addWidget(cmdVerwijderen);
  knoppen->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lstvOntheffingen, 1);
  layout->addWidget(pnlKnoppen);

  using Method = void (TsfmOntheffingen::*)();
  // Each button is paired with its method, and the loop below makes the same connection for all of
  // them.
  const std::pair<QPushButton*, Method> handlers[] = {{cmdToevoegen, &TsfmOntheffingen::cmdToevoegenClick},
                                                      {cmdAanpassen, &TsfmOntheffingen::cmdAanpassenClick},
                                                      {cmdVerwijderen, &TsfmOntheffingen::cmdVerwijderenClick}};
  for (const auto& [button, method] : handlers)
    connect(button, &QPushButton::clicked, this, [this, method] { RunHandler([this, method] { (this->*method)(); }); });
  connect(lstvOntheffingen, &QTreeWidget::itemSelectionChanged, this, [this] { ZetKnoppen(); });
  connect(lstvOntheffingen, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvOntheffingenDblClick(); }); });
  // The list starts empty, so there is nothing to change or delete until a row is selected.
  cmdAanpassen->setEnabled(false);
  cmdVerwijderen->setEnabled(false);
}

void TsfmOntheffingen::UpdateUI(bool FromHistory) {
  // Kept for the handlers, which run later and must know which table the keys on screen belong to.
  FFromHistory = FromHistory;
  TStringObjectList typen;
  modDataParent->GetOntheffingTypeList(typen);
  lstvOntheffingen->setUpdatesEnabled(false);
  lstvOntheffingen->clear();
  // The two sources have different owners: history rows hang on the company's history number,
  // current rows on the subject.
  const QString sql = FromHistory
                          ? Fmt(QStringLiteral("SELECT * FROM GES_ONTHEFFING WHERE GES_BEDRIJFNR=%d"), FGes_BedrijfID)
                          : Fmt(QStringLiteral("SELECT * FROM ONTHEFFING WHERE SUBJECTNR=%d"), FSubjectID);
  // Teal marks history rows, black the current ones.
  const QColor kleur = FromHistory ? QColor(0, 128, 128) : QColor(Qt::black);
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    QString caption;
    QString nummer;
    QString id;
    QString typeID;
    if (FromHistory) {
      // History rows hold the type and registration number as plain text, so neither needs a
      // lookup and the type number stays empty.
      caption = FieldText(*q, QStringLiteral("TYPEONTHEFFING"));
      nummer = FieldText(*q, QStringLiteral("REGISTRATIENUMMER"));
      id = QString::number(FieldIntDef(*q, QStringLiteral("GES_ONTHEFFINGID"), -1));
    } else {
      const TField& type = q->FieldByName(QStringLiteral("TYPEONTHEFFINGNR"));
      // A row without a type gets the general word "ontheffing"; a type number that is not in the
      // list gives an empty caption.
      caption = type.IsNull() ? QStringLiteral("ontheffing") : TypeNaam(typen, type.AsInteger());
      nummer = modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1));
      id = QString::number(FieldIntDef(*q, QStringLiteral("ONTHEFFINGID"), -1));
      typeID = type.IsNull() ? QString() : QString::number(type.AsInteger());
    }
    // The cells follow the header order, and the handlers find the key and the path by column
    // number.
    auto* item = new QTreeWidgetItem(
        lstvOntheffingen,
        QStringList{caption, UndoubleQuotes(FieldText(*q, QStringLiteral("BESCHRIJVING"))), UndoubleQuotes(nummer),
                    Datum(FieldDateTime(*q, QStringLiteral("DATUMVERLENING"))),
                    Datum(FieldDateTime(*q, QStringLiteral("GELDIGHEIDSDATUMEINDE"))), id, typeID,
                    FieldText(*q, QStringLiteral("PAD"))});
    for (int i = 0; i < 8; ++i) item->setForeground(i, kleur);
  }
  lstvOntheffingen->setUpdatesEnabled(true);
  // The refill dropped the selection, so both buttons go off until ZetKnoppen sees a new one.
  cmdAanpassen->setEnabled(false);
  cmdVerwijderen->setEnabled(false);
  cmdToevoegen->setEnabled(MagWijzigen());
  // In a static archive the whole button row disappears, whatever the user's rights.
  pnlKnoppen->setVisible(!FStatischArchief);
}

void TsfmOntheffingen::ZetKnoppen() {
  // Being current is not enough: in Qt an item can stay current after it has been deselected, and
  // the buttons should then be off.
  const bool aan = lstvOntheffingen->currentItem() && lstvOntheffingen->currentItem()->isSelected() && MagWijzigen();
  cmdAanpassen->setEnabled(aan);
  cmdVerwijderen->setEnabled(aan);
}

void TsfmOntheffingen::ControleerRecht() const {
  // The buttons show the code as the dossier read it when it opened; another
  // workstation may have withdrawn it since, or given it back.
  ControleerCodeOfInkijk(FRechtCode, FIsInkijk);
}

void TsfmOntheffingen::Schrijf(TfrmAddOntheffing& Dialog) {
  // Read again at the OK: the dialog may have been open for a while.
  ControleerRecht();
  // Release is reached only when the write returned normally; if it throws, the guard goes out of
  // scope unreleased.
  TSavepointGuard guard(*ZavDatabase);
  Dialog.SchrijfOntheffing();
  guard.Release();
  // Without this flag nothing is committed here and the write stays part of the open transaction.
  if (FIsDigDossier) ZavDatabase->CommitRetaining();
}

void TsfmOntheffingen::cmdToevoegenClick() {
  // Nothing can be added while history is shown. This also makes the UpdateUI(false) at the end
  // right, as the list was already showing current rows.
  if (FFromHistory) return;
  ControleerRecht();
  TfrmAddOntheffing dialog(this);
  dialog.SetHuidigGebied(FHuidigGebied);
  dialog.Initialize();
  // Lets the dialog run the same check itself. The captured frame is the dialog's parent and
  // outlives it, since the dialog is local to this method.
  dialog.ControleerRecht = [this] { ControleerRecht(); };
  // Only an OK leads to a write; the refresh below follows a cancel too.
  if (dialog.NieuweOntheffing(FSubjectID) == mrOk) Schrijf(dialog);
  UpdateUI(false);
}

void TsfmOntheffingen::cmdAanpassenClick() {
  QTreeWidgetItem* item = lstvOntheffingen->currentItem();
  if (!item || FFromHistory) return;
  ControleerRecht();
  TfrmAddOntheffing dialog(this);
  dialog.SetHuidigGebied(FHuidigGebied);
  dialog.Initialize();
  dialog.ControleerRecht = [this] { ControleerRecht(); };
  // The key is taken from the row before the dialog runs, and the item is not touched afterwards:
  // UpdateUI clears the list and destroys it.
  if (dialog.ToonOntheffing(FSubjectID, StrToIntOrMinusOne(item->text(colID))) == mrOk) Schrijf(dialog);
  UpdateUI(false);
}

void TsfmOntheffingen::cmdVerwijderenClick() {
  QTreeWidgetItem* item = lstvOntheffingen->currentItem();
  if (!item || FFromHistory) return;
  const int id = StrToIntOrMinusOne(item->text(colID));
  // A key that cannot be read stops the delete before the user is asked anything.
  if (id == -1)
    throw Exception(Fmt(QStringLiteral("%s.%s %s"), QStringLiteral("TsfmOntheffingen"), QStringLiteral("VerwijderenClick"),
                        QStringLiteral("Krijg id niet terug van grid")));
  if (ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u de ontheffing '%s' wilt verwijderen?"), item->text(0)))) {
    // Checked after the confirmation, because the question may have stood open for a while.
    ControleerRecht();
    modDataParent->VerwijderRijenMetZaken(QStringLiteral("ONTHEFFING"), Fmt(QStringLiteral("ONTHEFFINGID=%d"), id));
    // Follows the same rule as Schrijf: commit at once only with the flag set.
    if (FIsDigDossier) ZavDatabase->CommitRetaining();
  }
  UpdateUI(false);
}

void TsfmOntheffingen::lstvOntheffingenDblClick() {
  QTreeWidgetItem* item = lstvOntheffingen->currentItem();
  if (!item) return;
  const int id = StrToIntOrMinusOne(item->text(colID));
  // The key belongs to the table the list was filled from, so the external id must be sought
  // there. OpenOntheffingDocument runs this query only when the coupling is on.
  const QString sql = FFromHistory
                          ? Fmt(QStringLiteral("select externid from ges_ontheffing where ges_ontheffingid = %d"), id)
                          : Fmt(QStringLiteral("select externid from ontheffing where ontheffingid = %d"), id);
  OpenOntheffingDocument(FSubjectID, FHuidigGebied, item->text(colPad), sql);
}
