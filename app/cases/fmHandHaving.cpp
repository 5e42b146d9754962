/*
 * Lists a company's enforcement history in one grid and lets the user add, change or delete
 * findings. SetBedrijfID derives the subject from the company, after which UpdateUI has
 * HandhavingRijen collect the rows and sets headings, widths and buttons to suit them. Once a list
 * contains measures, FIsOstvoorn switches the grid to another layout in which the editing handlers
 * return at once. The handlers find their record through the id and type columns of the current
 * row. They check the right to write just before a change is stored, and refill the grid
 * afterwards.
 */
#include "fmHandHaving.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "fmBezwaarBeroep.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uAddHandhaving.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// Seven headings for the five cells of a row plus its id and type, in the order in which UpdateUI
// appends them. The handlers read the id and type back by column, so a new column has to be added
// to both heading lists, the rows and the widths together.
const QStringList kStandaardKoppen = {QStringLiteral("Stap"),   QStringLiteral("Overtreding"),
                                      QStringLiteral("Datum"),  QStringLiteral("Actie"),
                                      QStringLiteral("Constatering"), QStringLiteral("id"), QStringLiteral("type")};
// The fifth heading is blank because a measure row leaves its fifth cell empty; the cell is kept
// so that id and type stay in the same columns in both layouts.
const QStringList kMaatregelKoppen = {QStringLiteral("Datum"),     QStringLiteral("Instantie"), QStringLiteral("Aanleiding"),
                                      QStringLiteral("Beslissing"), QString(), QStringLiteral("id"),
                                      QStringLiteral("type")};

// Writes a row as a table line, for example "| 1 | Geluid | onbekend | Waarschuwing | tekst | 12 |
// 1 |". An empty cell list still gives a valid line, since value(0) returns an empty text where
// at(0) would not be allowed.
void LogRij(const TConstateringRij& Rij) {
  QString regel = QStringLiteral("| ") + Rij.Cellen.value(0) + QStringLiteral(" |");
  for (int i = 1; i < Rij.Cellen.size(); ++i) regel += QLatin1Char(' ') + Rij.Cellen.at(i) + QStringLiteral(" |");
  regel += QLatin1Char(' ') + QString::number(Rij.ID) + QStringLiteral(" | ") + QString::number(Rij.Soort) +
           QStringLiteral(" |");
  GlobalLog->AddLog(ltDebug, regel);
}

}  // namespace

// Differs from GebiedDatumOfStreepjes only in the text for a missing date.
QString HandhavingDatum(TDateTime Datum, int Gebied) {
  return Datum > 0 ? GebiedDatum(Datum, Gebied) : QStringLiteral("onbekend");
}

// Translates the action number of a definition. HandhavingRijen passes -1 for a finding without a
// definition, which ends in the default.
QString HandhavingActie(int Actie) {
  switch (Actie) {
    case 0: return QStringLiteral("Waarschuwing");
    case 1: return QStringLiteral("Last onder dwangsom");
    case 2: return QStringLiteral("Intrekken vergunning");
    case 3: return QStringLiteral("Sluiting lokaliteit");
    default: return QStringLiteral("onbekend");
  }
}

// Collects the rows from two sources: findings by company id, then violations and measures by
// subject id. The findings come first as a block; after them each inspection, by date, gives its
// violations and then its measures, so the list as a whole is not sorted by date.
THandhavingLijst HandhavingRijen(int BedrijfID, int SubjectID, int Gebied) {
  THandhavingLijst lijst;
  struct TDefinitie {
    QString Overtreding;
    int Actie;
  };
  // The area's definitions are read once and looked up by id per finding, which saves a query for
  // each row.
  QHash<int, TDefinitie> definities;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE GEBIEDNR = %d"), Gebied));
    for (; !q->Eof(); q->Next())
      definities.insert(FieldIntDef(*q, QStringLiteral("HANDHDEFID"), -1),
                        {FieldText(*q, QStringLiteral("OVERTREDING")),
                         StrToIntOrMinusOne(FieldText(*q, QStringLiteral("ACTIE")))});
  }
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM HANDHAVING WHERE BEDRIJFNR = %d ORDER BY DATUM, HANDHAVINGID"), BedrijfID));
    GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Er zijn %d records in handhaving gevonden."), q->RecordCount()));
    // Refers to the findings in HANDHAVING alone; violations and measures do not set it. UpdateUI
    // uses it to decide whether the buttons are shown.
    lijst.HeeftConstateringen = q->RecordCount() > 0;
    for (; !q->Eof(); q->Next()) {
      const int def = FieldIntDef(*q, QStringLiteral("HANDHDEF"), -1);
      // A definition that is missing, or that belongs to another area, is not found; the row then
      // shows "overtreding" and "onbekend" instead of being dropped.
      const auto gevonden = definities.constFind(def);
      TConstateringRij rij;
      // The step is shown one higher than stored: VOLGNUMMER 0, also the default, becomes "1".
      rij.Cellen = {QString::number(FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), 0) + 1),
                    gevonden != definities.cend() ? gevonden->Overtreding : QStringLiteral("overtreding"),
                    HandhavingDatum(FieldDateTime(*q, QStringLiteral("DATUM")), Gebied),
                    HandhavingActie(gevonden != definities.cend() ? gevonden->Actie : -1),
                    FieldText(*q, QStringLiteral("CONSTATERING"))};
      rij.ID = FieldIntDef(*q, QStringLiteral("HANDHAVINGID"), -1);
      rij.Soort = csConstatering;
      lijst.Rijen.append(rij);
    }
  }
  TDataSetPtr c = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM CONTROLE WHERE SUBJECTNR = %d ORDER BY CONTROLEDD, CONTROLEID"), SubjectID));
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Er zijn %d records in controle gevonden."), c->RecordCount()));
  for (; !c->Eof(); c->Next()) {
    const int controle = FieldIntDef(*c, QStringLiteral("CONTROLEID"), -1);
    const QString datum = HandhavingDatum(FieldDateTime(*c, QStringLiteral("CONTROLEDD")), Gebied);
    // The status belongs to the inspection, so it is added to the text of each of its violations.
    const bool afgehandeld = FieldText(*c, QStringLiteral("STATUS")) == QLatin1String("afgehandeld");
    {
      TDataSetPtr o = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("SELECT * FROM OVERTREDING WHERE CONTROLENR = %d ORDER BY OVERTREDINGID"), controle));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Er zijn %d records in overtreding gevonden."), o->RecordCount()));
      for (; !o->Eof(); o->Next()) {
        TConstateringRij rij;
        // Here the step is TREDE as stored, without the addition used for findings. The date is
        // that of the inspection, and a handling text "X" of a finished inspection becomes "X
        // (afgehandeld)".
        rij.Cellen = {FieldText(*o, QStringLiteral("TREDE")),
                      modDataParent->GetOvertredingtypeveld(FieldIntDef(*o, QStringLiteral("OVERTREDINGTYPENR"), -1),
                                                            QStringLiteral("ARTIKELBRIEF")),
                      datum,
                      FieldText(*o, QStringLiteral("AFHANDELING")) +
                          (afgehandeld ? QStringLiteral(" (afgehandeld)") : QString()),
                      FieldText(*o, QStringLiteral("OPMERKING"))};
        rij.ID = FieldIntDef(*o, QStringLiteral("OVERTREDINGID"), -1);
        rij.Soort = csOvertreding;
        lijst.Rijen.append(rij);
      }
    }
    TDataSetPtr m = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM BESTMAATREGELOSTV WHERE CONTROLENR = %d ORDER BY BESTMAATREGELOSTVID"), controle));
    GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Er zijn %d records in bestmaatregelostv gevonden."), m->RecordCount()));
    // A single measure under any of the inspections is enough to make UpdateUI choose the measures
    // layout for the whole grid.
    if (m->RecordCount() > 0) lijst.HeeftMaatregelen = true;
    for (; !m->Eof(); m->Next()) {
      TConstateringRij rij;
      // The date and the authority come from the inspection c, the reason and the decision from
      // the measure m, following the order of kMaatregelKoppen.
      rij.Cellen = {datum, FieldText(*c, QStringLiteral("CONTROLEINSTANTIE")),
                    modDataParent->GetOvertredingtypeveld(FieldIntDef(*m, QStringLiteral("OVERTREDINGTYPENR"), -1),
                                                          QStringLiteral("BESCHRIJVING")),
                    modDataParent->GetMaatregelBeschrijving(FieldIntDef(*m, QStringLiteral("MAATREGELNR"), -1)),
                    QString()};
      rij.ID = FieldIntDef(*m, QStringLiteral("MAATREGELNR"), -1);
      rij.Soort = csMaatregel;
      lijst.Rijen.append(rij);
    }
  }
  return lijst;
}

TsfmHandhaving::TsfmHandhaving(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmHandhaving"));
  lstvConstateringen = new QTreeWidget(this);
  lstvConstateringen->setObjectName(QStringLiteral("lstvConstateringen"));
  lstvConstateringen->setRootIsDecorated(false);
  lstvConstateringen->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvConstateringen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvConstateringen->setToolTip(QStringLiteral("Dubbelklik op de constatering te openen"));
  lstvConstateringen->setHeaderLabels(kStandaardKoppen);
  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  cmdToevoegen = new QPushButton(QStringLiteral("Constatering toevoegen"), pnlKnoppen);
  cmdToevoegen->setObjectName(QStringLiteral("cmdToevoegen"));
  cmdVerwijderen = new QPushButton(QStringLiteral("Constatering verwijderen"), pnlKnoppen);
  cmdVerwijderen->setObjectName(QStringLiteral("cmdVerwijderen"));
  cmdAanpassen = new QPushButton(QStringLiteral("Constatering aanpassen"), pnlKnoppen);
  cmdAanpassen->setObjectName(QStringLiteral("cmdAanpassen"));
  auto* knoppen = new QHBoxLayout(pnlKnoppen);
  knoppen->setContentsMargins(0, 0, 0, 0);
  knoppen->addWidget(cmdToevoegen);
  knoppen->addWidget(cmdVerwijderen);
  knoppen->addWidget(cmdAanpassen);
  knoppen->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lstvConstateringen, 1);
  layout->addWidget(pnlKnoppen);

  using Method = void (TsfmHandhaving::*)();
  const std::pair<QPushButton*, Method> handlers[] = {{cmdToevoegen, &TsfmHandhaving::cmdToevoegenClick},
                                                      {cmdAanpassen, &TsfmHandhaving::cmdAanpassenClick},
                                                      {cmdVerwijderen, &TsfmHandhaving::cmdVerwijderenClick}};
  // The method pointer is copied into the connection, because the local array no longer exists
  // when a click arrives.
  for (const auto& [button, method] : handlers)
    connect(button, &QPushButton::clicked, this, [this, method] { RunHandler([this, method] { (this->*method)(); }); });
  connect(lstvConstateringen, &QTreeWidget::itemSelectionChanged, this, [this] { ZetKnoppen(); });
  // A double click does not depend on the state of the buttons, so Aanpassen checks the row type
  // itself.
  connect(lstvConstateringen, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvConstateringenDblClick(); }); });
}

// Keeps both ids in step: HANDHAVING is searched by company and CONTROLE by subject. Setting the
// company does not refill the grid; UpdateUI does.
void TsfmHandhaving::SetBedrijfID(int Value) {
  FBedrijfID = Value;
  FSubjectID = modData->GetSubjectIDFromBedrijfID(Value);
}

void TsfmHandhaving::UpdateUI() {
  const THandhavingLijst lijst = HandhavingRijen(FBedrijfID, FSubjectID, FHuidigGebied);
  FHeeftOudeHandhaving = lijst.HeeftConstateringen;
  // Holds back repainting while the rows are replaced; it is switched on again below, once the
  // headings are set.
  lstvConstateringen->setUpdatesEnabled(false);
  lstvConstateringen->clear();
  for (const TConstateringRij& rij : lijst.Rijen) {
    // The tree takes ownership of the new item through its constructor. The type is stored as the
    // number of the enum value in text form, which is why the handlers compare it with "1" and
    // "2".
    new QTreeWidgetItem(lstvConstateringen,
                        QStringList(rij.Cellen) << QString::number(rij.ID) << QString::number(int(rij.Soort)));
    LogRij(rij);
  }
  // The headings are changed once. This method does not reset the flag, so a later refill without
  // measures keeps the measures layout.
  if (lijst.HeeftMaatregelen && !FIsOstvoorn) {
    FIsOstvoorn = true;
    lstvConstateringen->setHeaderLabels(kMaatregelKoppen);
  }
  lstvConstateringen->setUpdatesEnabled(true);
  // The id and type columns get width 1, as they are there for the handlers rather than the
  // reader. In the measures layout the blank fifth column gets the same.
  const QList<int> breedtes = FIsOstvoorn ? QList<int>{70, 140, 152, 152, 1, 1, 1} : QList<int>{35, 200, 70, 120, 90, 1, 1};
  for (int i = 0; i < breedtes.size(); ++i) lstvConstateringen->setColumnWidth(i, breedtes.at(i));
  // The refill removed the selection; ZetKnoppen enables these buttons again when a suitable row
  // is selected.
  cmdAanpassen->setEnabled(false);
  cmdVerwijderen->setEnabled(false);
  if (FIsOstvoorn) {
    cmdToevoegen->setEnabled(false);
    pnlKnoppen->setVisible(false);
  } else {
    // Adding requires at least one existing finding, and without one the whole button panel stays
    // hidden. View-only mode disables the button, the static archive hides the panel.
    cmdToevoegen->setEnabled(!FIsInkijk && FHeeftOudeHandhaving);
    pnlKnoppen->setVisible(!FStatischArchief && FHeeftOudeHandhaving);
  }
  PasKolommenAan();
}

// Gives the space that is left to one text column: the decision in the measures layout, the
// finding text in the standard one. With a viewport of 600 and the standard widths 35, 200, 70 and
// 120, column 4 gets 600 - 425 - 6 = 169. The lower limit of 1 keeps the width positive in a
// narrow window.
void TsfmHandhaving::PasKolommenAan() {
  const int breedte = lstvConstateringen->viewport()->width();
  const auto som = [this](std::initializer_list<int> kolommen) {
    int totaal = 0;
    for (const int k : kolommen) totaal += lstvConstateringen->columnWidth(k);
    return totaal;
  };
  if (FIsOstvoorn)
    lstvConstateringen->setColumnWidth(3, qMax(1, breedte - som({0, 1, 2, 4}) - 6));
  else
    lstvConstateringen->setColumnWidth(4, qMax(1, breedte - som({0, 1, 2, 3}) - 6));
}

void TsfmHandhaving::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PasKolommenAan();
}

void TsfmHandhaving::ZetKnoppen() {
  // In the measures layout UpdateUI has already disabled the buttons, and a selection must not
  // enable them again.
  if (FIsOstvoorn) return;
  QTreeWidgetItem* item = lstvConstateringen->currentItem();
  // The current item can be unselected, so both are tested. Only rows of type "1" can be edited or
  // deleted with the buttons; violations and measures are for reading.
  const bool aan = item && item->isSelected() && !FIsInkijk && item->text(colSoort) == QLatin1String("1");
  cmdAanpassen->setEnabled(aan);
  cmdVerwijderen->setEnabled(aan);
}

// Returns no result, so a refusal can stop the caller only by an exception; it therefore has to
// come before the write.
void TsfmHandhaving::ControleerRecht() const {
  // The buttons show the code as the dossier read it when it opened; another
  // workstation may have withdrawn it since, or given it back.
  ControleerCodeOfInkijk(FRechtCode, FIsInkijk);
}

// Shared last step of adding and changing: the dialog holds the input until here, and its
// SaveConstatering runs only if the check returns.
void TsfmHandhaving::Schrijf(TfrmAddHandhaving& Dialog) {
  // Read again at the OK: the dialog may have been open for a while.
  ControleerRecht();
  Dialog.SaveConstatering();
}

void TsfmHandhaving::cmdToevoegenClick() {
  if (FIsOstvoorn) return;
  // Checked before the dialog opens, so that a withdrawn right shows before the user types
  // anything; Schrijf checks again after the OK.
  ControleerRecht();
  TfrmAddHandhaving dialog(this);
  dialog.SetHuidigGebied(FHuidigGebied);
  if (dialog.AddConstatering(FBedrijfID) == mrOk) {
    Schrijf(dialog);
    UpdateUI();
  }
}

// Changes the current finding and reports whether it was stored. A wrong row type, a record that
// cannot be loaded and a cancelled dialog all give false and leave the grid as it is.
bool TsfmHandhaving::Aanpassen() {
  QTreeWidgetItem* item = lstvConstateringen->currentItem();
  if (FIsOstvoorn || !item || item->text(colSoort) != QLatin1String("1")) return false;
  ControleerRecht();
  TfrmAddHandhaving dialog(this);
  dialog.SetHuidigGebied(FHuidigGebied);
  // The record is fetched by the id from the grid. The item must not be used after UpdateUI, which
  // clears the tree and deletes it.
  if (!dialog.LoadConstatering(StrToIntOrMinusOne(item->text(colID)))) return false;
  if (dialog.EditConstatering() != mrOk) return false;
  Schrijf(dialog);
  UpdateUI();
  return true;
}

void TsfmHandhaving::cmdAanpassenClick() { Aanpassen(); }

void TsfmHandhaving::lstvConstateringenDblClick() {
  if (Aanpassen()) UpdateUI();
}

void TsfmHandhaving::cmdVerwijderenClick() {
  QTreeWidgetItem* item = lstvConstateringen->currentItem();
  if (FIsOstvoorn || !item) return;
  // Copied out of the item before the question is asked, so the delete works on the id the user
  // was shown.
  const int id = StrToIntOrMinusOne(item->text(colID));
  // -1 is both the result for an unreadable id and the default for a missing one; stopping here
  // avoids a delete with an id that identifies no row.
  if (id == -1)
    throw Exception(Fmt(QStringLiteral("%s.%s %s"), QStringLiteral("TsfmHandhaving"), QStringLiteral("VerwijderenClick"),
                        QStringLiteral("Krijg id niet terug van grid")));
  // Names the row by its first two cells, for example "stap 2 van overtreding Geluid".
  const QString wat = QStringLiteral("stap ") + item->text(0) + QStringLiteral(" van overtreding ") + item->text(1);
  if (ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u de constatering '%s' wilt verwijderen?"), wat))) {
    // Checked after the answer, since the question may have stayed open for some time.
    ControleerRecht();
    // The type decides the table: ids of OVERTREDING and HANDHAVING are separate, so the same
    // number can occur in both.
    const bool overtreding = item->text(colSoort) == QLatin1String("2");
    // Committed now: no other screen's rollback or commit decides a delete
    // the user confirmed.
    CommitAsOneUnit(*ZavDatabase, [overtreding, id] {
      if (overtreding)
        ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM OVERTREDING WHERE OVERTREDINGID=%d"), id));
      else
        ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM HANDHAVING WHERE HANDHAVINGID=%d"), id));
    });
  }
  // Also runs after a "no", which brings the grid up to date with the database.
  UpdateUI();
}
