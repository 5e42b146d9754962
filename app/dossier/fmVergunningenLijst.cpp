/*
 * Shows a company's permits, with their annexes directly below them, as flat rows in a tree
 * widget, and lets the user add, change, delete or open them. UpdateUI rebuilds the rows, either
 * from the live tables or from a company snapshot, and turns each record into a row through
 * VoegVergunningToe. Besides its texts a row holds hidden marks (permit or annex, live or
 * snapshot) and an id, and the click handlers read these back to decide what to run. A change goes
 * through a rights check, a dialog or confirmation, the same check again and then the write, after
 * which the list is rebuilt. Only in the dossier mode does this code commit; elsewhere the write
 * stays in the open transaction.
 */
#include "fmVergunningenLijst.h"

#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uAddVergunning.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uLog.h"
#include "uNotify.h"
#include "uProduktType.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

namespace {

// Marks kept on the first column of a row. The sub-item count is also the row's kind: 9 for a
// permit, 8 for an annex, which has no product type column.
constexpr int kRolSubItems = Qt::UserRole;
// True for a row read from the GES_ tables, whose id must not be used as a key in the live tables.
constexpr int kRolSnapshot = Qt::UserRole + 1;
// 0 for a permit, 1 for an annex.
constexpr int kRolImage = Qt::UserRole + 2;
// The leading spaces do the indenting: annexes are top-level items like the permits, not children
// of them.
const QString kAanhangsel = QStringLiteral("  Aanhangsel");

// A null date becomes "onbekend"; 5 March 2024 becomes "05-03-2024".
QString Datum(const TDataSet& Rij, const QString& Veld) {
  const TDateTime waarde = FieldDateTime(Rij, Veld);
  return Rij.FieldByName(Veld).IsNull() ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), waarde);
}

// The text of a "%d=%s" line of the id; empty when there is none.
QString Naam(const TStringObjectList& Lijst, int ID) {
  // The equals sign is part of the prefix so that id 1 finds "1=..." and not "12=...".
  const QString prefix = QString::number(ID) + QLatin1Char('=');
  for (const TStringObjectList::TItem& item : Lijst)
    if (item.Text.startsWith(prefix)) return item.Text.mid(prefix.size());
  // No match gives a row with an empty caption; the row itself is still shown.
  return QString();
}

}  // namespace

TsfmVergunningenLijst::TsfmVergunningenLijst(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmVergunningenLijst1"));
  lstvVergunningen = new QTreeWidget(this);
  lstvVergunningen->setObjectName(QStringLiteral("lstvVergunningen"));
  lstvVergunningen->setRootIsDecorated(false);
  lstvVergunningen->setSelectionMode(QAbstractItemView::SingleSelection);
  lstvVergunningen->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvVergunningen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvVergunningen->setToolTip(QStringLiteral("Dubbelklik op de vergunning om te openen"));
  lstvVergunningen->setHeaderLabels({QStringLiteral("Vergunning"), QStringLiteral("Registratienummer"),
                                     QStringLiteral("Geldig vanaf"), QStringLiteral("Geldig t/m"),
                                     QStringLiteral("Datum wijziging"), QStringLiteral("Reden aanvraag"),
                                     QStringLiteral("Aanvraag datum"), QStringLiteral("document"), QStringLiteral("id"),
                                     QStringLiteral("produkttypenr")});
  // The last two columns, id and product type, are one pixel wide: they are there for the
  // handlers, which read them back with text(), not for the user.
  const int breedtes[kKolommen] = {200, 120, 90, 92, 90, 100, 90, 100, 1, 1};
  for (int i = 0; i < kKolommen; ++i) lstvVergunningen->setColumnWidth(i, breedtes[i]);

  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  auto maakKnop = [this](const QString& Caption, const char* Name) {
    auto* knop = new QPushButton(Caption, pnlKnoppen);
    knop->setObjectName(QString::fromLatin1(Name));
    // Otherwise Enter in a surrounding dialog could press one of these buttons, and one of them
    // deletes.
    knop->setAutoDefault(false);
    return knop;
  };
  cmdToevoegenVergunning = maakKnop(QStringLiteral("Vergunning toevoegen"), "cmdToevoegenVergunning");
  cmdToevoegenAanhangsel = maakKnop(QStringLiteral("Aanhangsel toevoegen"), "cmdToevoegenAanhangsel");
  cmdVerwijderen = maakKnop(QStringLiteral("Verwijderen"), "cmdVerwijderen");
  cmdAanpassen = maakKnop(QStringLiteral("Aanpassen"), "cmdAanpassen");
  auto* knoppen = new QHBoxLayout(pnlKnoppen);
  knoppen->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* knop : {cmdToevoegenVergunning, cmdToevoegenAanhangsel, cmdVerwijderen, cmdAanpassen})
    knoppen->addWidget(knop);
  knoppen->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lstvVergunningen, 1);
  layout->addWidget(pnlKnoppen);

  using Methode = void (TsfmVergunningenLijst::*)();
  const std::pair<QPushButton*, Methode> handlers[] = {
      {cmdToevoegenVergunning, &TsfmVergunningenLijst::cmdToevoegenVergunningClick},
      {cmdToevoegenAanhangsel, &TsfmVergunningenLijst::cmdToevoegenAanhangselClick},
      {cmdVerwijderen, &TsfmVergunningenLijst::cmdVerwijderenClick},
      {cmdAanpassen, &TsfmVergunningenLijst::cmdAanpassenClick}};
  // The clicks and the double click run inside RunHandler, because the methods behind them report
  // a refusal or a missing file by throwing. The selection handler below only sets buttons and is
  // called directly.
  for (const auto& [knop, methode] : handlers)
    connect(knop, &QPushButton::clicked, this, [this, methode] { RunHandler([this, methode] { (this->*methode)(); }); });
  connect(lstvVergunningen, &QTreeWidget::itemSelectionChanged, this, [this] { lstvVergunningenClick(); });
  connect(lstvVergunningen, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvVergunningenDblClick(); }); });
  // These three work on the selected row, so they stay off until lstvVergunningenClick finds one.
  for (QPushButton* knop : {cmdToevoegenAanhangsel, cmdVerwijderen, cmdAanpassen}) knop->setEnabled(false);
  FIconVergunning = style()->standardIcon(QStyle::SP_FileIcon);
  FIconAanhangsel = style()->standardIcon(QStyle::SP_FileLinkIcon);
}

TsfmVergunningenLijst::~TsfmVergunningenLijst() = default;

// No item gives 0, which matches neither kind of row.
int TsfmVergunningenLijst::SubItems(const QTreeWidgetItem* Item) {
  return Item ? Item->data(colVergunning, kRolSubItems).toInt() : 0;
}

bool TsfmVergunningenLijst::IsSnapshotRij(const QTreeWidgetItem* Item) {
  return Item && Item->data(colVergunning, kRolSnapshot).toBool();
}

// Keeps lists that already exist, so calling it after UpdateUI does not lose what that filled in.
void TsfmVergunningenLijst::Initialize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmVergunningenLijst.Initialize"));
  if (!FProduktTypeList) FProduktTypeList = std::make_unique<TIntegerList>();
  if (!FDateOkay) FDateOkay = std::make_unique<TIntegerList>();
  ResetColumns();
  // A static archive is read only here: without the panel there is no button to add, change or
  // delete with.
  if (FStatischArchief) pnlKnoppen->setVisible(false);
}

// After this IsErVergunning answers false, until UpdateUI makes the lists again and fills them.
void TsfmVergunningenLijst::Finalize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmVergunningenLijst.Finalize"));
  FProduktTypeList.reset();
  FDateOkay.reset();
}

// Sets the seven columns before the document column. That one is sized by lstvVergunningenResize,
// and the two id columns keep the width from the constructor.
void TsfmVergunningenLijst::ResetColumns() {
  if (lstvVergunningen->columnCount() < 5) return;
  const int breedtes[] = {200, 120, 90, 92, 90, 90, 90};
  for (int i = 0; i < 7; ++i) lstvVergunningen->setColumnWidth(i, breedtes[i]);
}

void TsfmVergunningenLijst::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lstvVergunningenResize();
}

// Gives the document column what the first seven leave over, with a minimum of 20. With the widths
// of ResetColumns these take 772, so a width of 1000 leaves 228 and the column gets 222; at 700
// the rest is negative and it gets 20.
void TsfmVergunningenLijst::lstvVergunningenResize() {
  int rest = width();
  for (int i = 0; i <= colAanvraagDatum; ++i) rest -= lstvVergunningen->columnWidth(i);
  lstvVergunningen->setColumnWidth(colDocument, std::max(20, rest - 6));
}

// What the live rows of one subject need beyond their own record, read once before the rows are
// built. Snapshot rows do not use it; they query their number and annexes row by row.
struct TsfmVergunningenLijst::TLijstCache {
  struct TAanhangsel {
    QString ID, Nummer, Datum, Pad;
  };
  // Registration number by case id. A case that is not in it gives an empty text.
  QHash<int, QString> Nummers;
  // Annexes by the case of their permit, not by their own case.
  QHash<int, QList<TAanhangsel>> Aanhangsels;

  // Two queries instead of three per permit.
  explicit TLijstCache(int SubjectID) {
    // DISTINCT, because permits that share a case would return that case more than once.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT DISTINCT Z.ZAAKID, Z.REGISTRATIENUMMER FROM VERGUNNING V JOIN ZAAK Z ON Z.ZAAKID = "
                           "V.ZAAKNR WHERE V.SUBJECTNR = %d"),
            SubjectID));
    for (; !q->Eof(); q->Next())
      Nummers.insert(FieldIntDef(*q, QStringLiteral("ZAAKID"), 0), FieldText(*q, QStringLiteral("REGISTRATIENUMMER")));
    // The outer join keeps an annex whose own case is not found; its number is then empty.
    // DISTINCT stops permits with a shared case from doubling the annexes, and the order by
    // VOLGNUMMER becomes the order within each list.
    q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT DISTINCT A.AANHANGSELID, A.VERG_ZAAKNR, A.VOLGNUMMER, A.VERLENINGDATUM, A.PAD, "
                           "Z.REGISTRATIENUMMER FROM VERGUNNING V JOIN AANHANGSEL A ON A.VERG_ZAAKNR = V.ZAAKNR LEFT "
                           "JOIN ZAAK Z ON Z.ZAAKID = A.ZAAKNR WHERE V.SUBJECTNR = %d AND V.ZAAKNR > 0 ORDER BY "
                           "A.VERG_ZAAKNR, A.VOLGNUMMER"),
            SubjectID));
    for (; !q->Eof(); q->Next())
      Aanhangsels[FieldIntDef(*q, QStringLiteral("VERG_ZAAKNR"), 0)].append(
          {QString::number(FieldIntDef(*q, QStringLiteral("AANHANGSELID"), -1)),
           FieldText(*q, QStringLiteral("REGISTRATIENUMMER")), Datum(*q, QStringLiteral("VERLENINGDATUM")),
           FieldText(*q, QStringLiteral("PAD"))});
  }
};

// Adds one permit row and, straight after it, its annex rows; the order of the calls is the order
// on screen. Snapshot tells which tables Rij and its annexes come from. Without a Cache the
// registration numbers and annexes are queried here.
void TsfmVergunningenLijst::VoegVergunningToe(const TDataSet& Rij, bool Snapshot, const TStringObjectList& Typen,
                                              const TStringObjectList& Modules, const TLijstCache* Cache) {
  QString caption;
  int produktType = -1;
  // A snapshot record holds its product type as text, while a live one holds numbers that have to
  // be looked up.
  if (Snapshot) {
    caption = FieldText(Rij, QStringLiteral("PRODUKTTYPE"));
  } else {
    // Bye-law permits take their name from the module list, and the night exemption splits on the
    // same module number: 1 is the morning variant, any other value the night one. A live permit
    // without a product type is simply called "vergunning".
    produktType = FieldIntDef(Rij, QStringLiteral("PRODUKTTYPENR"), -1);
    if (produktType == -1)
      caption = QStringLiteral("vergunning");
    else if (produktType == cpAPV)
      caption = Naam(Modules, FieldIntDef(Rij, QStringLiteral("APVMODULENR"), -1));
    else if (produktType == cpNachtOntheffing)
      caption = FieldIntDef(Rij, QStringLiteral("APVMODULENR"), -1) == 1 ? QStringLiteral("Ochtendontheffing")
                                                                          : QStringLiteral("Nachtontheffing");
    else
      caption = Naam(Typen, produktType);
  }
  const int zaak = FieldIntDef(Rij, QStringLiteral("ZAAKNR"), 0);
  QStringList kolommen{caption,
                       Cache ? Cache->Nummers.value(zaak) : modDataParent->GetRegistratieNummer(zaak),
                       Datum(Rij, QStringLiteral("VERLENINGDATUM")),
                       Datum(Rij, QStringLiteral("GELDIGHEIDSDATUM")),
                       Datum(Rij, QStringLiteral("WIJZIGINGSDATUM")),
                       FieldText(Rij, QStringLiteral("REDENAANVRAAG")),
                       Datum(Rij, QStringLiteral("AANVRAAGDATUM")),
                       FieldText(Rij, QStringLiteral("PAD"))};
  if (Snapshot) {
    // A snapshot permit gets no usable id or product type, so the delete handler stops at -1 and
    // the annex button, which wants type 1, stays off.
    kolommen << QStringLiteral("-1") << QStringLiteral("-1");
  } else {
    kolommen << QString::number(FieldIntDef(Rij, QStringLiteral("VERGUNNINGID"), -1)) << QString::number(produktType);
    const TDateTime geldig = FieldDateTime(Rij, QStringLiteral("GELDIGHEIDSDATUM"));
    // The two lists run in parallel: the same index is the same permit, so always add to both.
    // Snapshot rows are left out, which keeps past permits from counting in IsErVergunning.
    FProduktTypeList->Add(produktType);
    // A permit without an end date counts as valid. Otherwise the end date, cut to midnight, is
    // compared with the present moment: tomorrow gives 1, yesterday gives 0.
    FDateOkay->Add(Rij.FieldByName(QStringLiteral("GELDIGHEIDSDATUM")).IsNull() || int(geldig) > Now() ? 1 : 0);
  }
  auto* item = new QTreeWidgetItem(lstvVergunningen, kolommen);
  item->setData(colVergunning, kRolSubItems, 9);
  item->setData(colVergunning, kRolSnapshot, Snapshot);
  item->setData(colVergunning, kRolImage, 0);
  item->setIcon(colVergunning, FIconVergunning);

  // Annexes hang on the permit's case, so a permit without a case cannot have any.
  if (zaak <= 0) return;
  if (Cache) {
    for (const TLijstCache::TAanhangsel& a : Cache->Aanhangsels.value(zaak))
      VoegAanhangselRij(a.ID, a.Nummer, a.Datum, a.Pad, false);
    return;
  }
  const QString sql =
      Snapshot
          // Every snapshot copies the annexes; only this snapshot's copy
          // belongs to this row.
          ? Fmt(QStringLiteral("select * from ges_aanhangsel where verg_zaaknr = %d and ges_vergunningnr = %d order by "
                               "volgnummer"),
                zaak, FieldIntDef(Rij, QStringLiteral("GES_VERGUNNINGID"), -1))
          : Fmt(QStringLiteral("select * from aanhangsel where verg_zaaknr = %d order by volgnummer"), zaak);
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next())
    VoegAanhangselRij(
        QString::number(FieldIntDef(*q, Snapshot ? QStringLiteral("GES_AANHANGSELID") : QStringLiteral("AANHANGSELID"), -1)),
        modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0)),
        Datum(*q, QStringLiteral("VERLENINGDATUM")), FieldText(*q, QStringLiteral("PAD")), Snapshot);
}

// Passes nine texts, one fewer than a permit row: the product type column stays empty. The columns
// for dates and reason that an annex lacks are filled with empty texts to keep the path and id in
// their places.
void TsfmVergunningenLijst::VoegAanhangselRij(const QString& ID, const QString& Nummer, const QString& Datum,
                                              const QString& Pad, bool Snapshot) {
  auto* item = new QTreeWidgetItem(
      lstvVergunningen, QStringList{kAanhangsel, Nummer, Datum, QString(), QString(), QString(), QString(), Pad, ID});
  item->setData(colVergunning, kRolSubItems, 8);
  item->setData(colVergunning, kRolSnapshot, Snapshot);
  item->setData(colVergunning, kRolImage, 1);
  item->setIcon(colVergunning, FIconAanhangsel);
}

// Rebuilds the whole list. FromHistory shows the permits of snapshot FGes_BedrijfID; otherwise the
// live permits of FSubjectID come first, followed by event permits from the company's snapshots
// that are still valid.
void TsfmVergunningenLijst::UpdateUI(bool FromHistory) {
  if (lstvVergunningen->columnCount() < 5) return;
  FFromHistory = FromHistory;
  if (!FProduktTypeList) FProduktTypeList = std::make_unique<TIntegerList>();
  if (!FDateOkay) FDateOkay = std::make_unique<TIntegerList>();
  TStringObjectList typen;
  TStringObjectList modules;
  modDataParent->GetProduktTypeList(typen, QString(), false);
  modDataParent->GetAPVVergunningenList(modules, false);
  // Emptied together with the rows, since VoegVergunningToe fills them again. In history mode they
  // stay empty, so IsErVergunning then finds nothing.
  FProduktTypeList->Clear();
  FDateOkay->Clear();
  // Holds back repainting while the rows are removed and added one by one.
  lstvVergunningen->setUpdatesEnabled(false);
  lstvVergunningen->clear();

  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        FromHistory
            ? Fmt(QStringLiteral("SELECT * FROM GES_VERGUNNING WHERE GES_BEDRIJFNR = %d ORDER BY VERLENINGDATUM"),
                  FGes_BedrijfID)
            : Fmt(QStringLiteral("SELECT * FROM VERGUNNING WHERE SUBJECTNR = %d ORDER BY PRODUKTTYPENR, VERLENINGDATUM"),
                  FSubjectID));
    // History rows get no cache: it reads the live tables, while these rows need the annexes of
    // their own snapshot.
    const std::unique_ptr<TLijstCache> cache = FromHistory ? nullptr : std::make_unique<TLijstCache>(FSubjectID);
    for (; !q->Eof(); q->Next()) VoegVergunningToe(*q, FromHistory, typen, modules, cache.get());
  }
  if (!FromHistory) {
    // A live permit without a file must not hide the earlier event permits:
    // NOT IN over a NULL is never true. The permits are found from the
    // company's snapshots, a derived table the server must read first:
    // "GES_BEDRIJFNR IN (SELECT ...)" would read the permits of every
    // snapshot.
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(
        QStringLiteral("SELECT V.* FROM (SELECT DISTINCT GES_BEDRIJFID FROM GES_BEDRIJF WHERE BEDRIJFNR = %d) G JOIN "
                       "GES_VERGUNNING V ON V.GES_BEDRIJFNR = G.GES_BEDRIJFID WHERE V.PAD NOT IN (SELECT PAD FROM "
                       "VERGUNNING WHERE SUBJECTNR = %d AND PAD IS NOT NULL) AND UPPER(V.PRODUKTTYPE) = "
                       "'EVENEMENTENVERGUNNING' AND (V.GELDIGHEIDSDATUM >= %s) ORDER BY V.VERLENINGDATUM, "
                       "V.GES_VERGUNNINGID"),
        modDataParent->GetBedrijfIDFromSubjectID(FSubjectID), FSubjectID, SqlDateTimeLiteral(dtInterbase, Now())));
    // These rows are marked as snapshots although the list is in live mode, so editing and
    // deleting pass them by.
    for (; !q->Eof(); q->Next()) VoegVergunningToe(*q, true, typen, modules, nullptr);
  }
  // History mode shows its rows teal.
  const QBrush kleur(FromHistory ? QColor(0, 128, 128) : QColor(Qt::black));
  // The colour is set per cell, so each column of each row has to be visited.
  for (int r = 0; r < lstvVergunningen->topLevelItemCount(); ++r)
    for (int i = 0; i < kKolommen; ++i) lstvVergunningen->topLevelItem(r)->setForeground(i, kleur);
  lstvVergunningen->setUpdatesEnabled(true);
  cmdToevoegenVergunning->setEnabled(MagWijzigen());
  // The rebuilt list has no selected row to act on.
  for (QPushButton* knop : {cmdToevoegenAanhangsel, cmdVerwijderen, cmdAanpassen}) knop->setEnabled(false);
}

// Answers from the lists of the last UpdateUI, not from the database. False as long as there are
// no lists or the type is not among the live permits.
bool TsfmVergunningenLijst::IsErVergunning(int ProduktTypeNr) const {
  if (!FProduktTypeList || !FDateOkay) return false;
  const int index = FProduktTypeList->IndexOf(ProduktTypeNr);
  return index >= 0 && index < FDateOkay->Count() && FDateOkay->GetInteger(index) == 1;
}

// Sets the buttons for the selected row. Being current is not enough, as a current item can be
// unselected.
void TsfmVergunningenLijst::lstvVergunningenClick() {
  QTreeWidgetItem* item = lstvVergunningen->currentItem();
  const bool gekozen = item && item->isSelected();
  const bool verwijderen = gekozen && FDeleteVergunningen && MagWijzigen();
  cmdVerwijderen->setEnabled(verwijderen);
  // Only a permit row of product type 1 can take an annex, and only where deleting is allowed. An
  // annex row fails on its count of 8, a snapshot permit on its type of -1.
  cmdToevoegenAanhangsel->setEnabled(verwijderen && SubItems(item) == 9 &&
                                     item->text(colProduktTypeNr) == QStringLiteral("1"));
  cmdAanpassen->setEnabled(gekozen && FChangeVergunningen && MagWijzigen());
}

void TsfmVergunningenLijst::cmdToevoegenVergunningClick() {
  ControleerRecht();
  TfrmAddVergunning dialog(this);
  if (dialog.NieuweVergunning(FSubjectID, FHuidigGebied) == mrOk) {
    // Checked again because the dialog may have been open for a long time and the right may have
    // changed since the first check.
    ControleerRecht();
    dialog.SchrijfNaarDatabase();
    // Outside the dossier the write is left uncommitted, for the surrounding screen to keep or
    // drop.
    if (FIsDigDossier) ZavDatabase->CommitRetaining();
  }
  // Also after a cancel, and always back to the live list, even when history was on show.
  UpdateUI(false);
}

void TsfmVergunningenLijst::cmdToevoegenAanhangselClick() {
  QTreeWidgetItem* item = lstvVergunningen->currentItem();
  if (!item) return;
  // An annex is added where a permit may be removed.
  ControleerVerwijderen();
  TfrmAddVergunning dialog(this);
  // The id column holds the permit's id here, because the button is only on for permit rows.
  if (dialog.NieuwAanhangsel(FSubjectID, FHuidigGebied, StrToIntOrMinusOne(item->text(colID))) == mrOk) {
    ControleerVerwijderen();
    dialog.SchrijfNaarDatabase();
    if (FIsDigDossier) ZavDatabase->CommitRetaining();
  }
  UpdateUI(false);
}

void TsfmVergunningenLijst::ControleerAanpassen() const {
  ControleerRecht();
  // In the dossier the setting lets permits be changed; elsewhere the
  // screen decides once.
  if (FIsDigDossier && !TmodZavIniFile::InstellingIsJa(QStringLiteral("aanpassen_vergunning_digdos"), FHuidigGebied))
    throw Exception(WeigeringInstelling(QStringLiteral("aanpassen_vergunning_digdos")));
}

void TsfmVergunningenLijst::cmdAanpassenClick() {
  QTreeWidgetItem* item = lstvVergunningen->currentItem();
  // A snapshot row's id is no live permit's or annex's.
  if (!item || IsSnapshotRij(item)) return;
  ControleerAanpassen();
  const int id = StrToIntOrMinusOne(item->text(colID));
  const bool aanhangsel = SubItems(item) == 8;
  int vergunning = -1;
  int annex = -1;
  // The dialog wants both a permit and an annex, whichever row was chosen. From an annex the
  // permit is found through the case they share.
  if (aanhangsel) {
    annex = id;
    vergunning = ZavDatabase->GetInteger(
        Fmt(QStringLiteral("select vergunningid from vergunning where zaaknr = (select verg_zaaknr from aanhangsel where "
                           "aanhangselid = %d)"),
            annex),
        -1);
  } else {
    vergunning = id;
    // For a permit the annex with the highest VOLGNUMMER is taken along: with 1, 2 and 3 that is
    // 3. Without annexes it stays -1, which stands for no annex.
    annex = ZavDatabase->GetInteger(
        Fmt(QStringLiteral("select aanhangselid from aanhangsel where verg_zaaknr = (select zaaknr from vergunning where "
                           "vergunningid = %d) order by volgnummer desc"),
            vergunning),
        -1);
  }
  // No permit belongs to the annex, so there is nothing to edit.
  if (vergunning == -1) return;
  TfrmAddVergunning dialog(this);
  const int antwoord = aanhangsel ? dialog.EditAanhangsel(vergunning, FHuidigGebied, annex)
                                  : dialog.EditVergunning(vergunning, FHuidigGebied, annex);
  if (antwoord == mrOk) {
    ControleerAanpassen();
    dialog.SchrijfNaarDatabase();
    if (FIsDigDossier) ZavDatabase->CommitRetaining();
  }
  UpdateUI(false);
}

void TsfmVergunningenLijst::ControleerRecht() const {
  // The buttons stay as the window read it: given back, the next press goes
  // through.
  ControleerCodeOfInkijk(FRechtCode, FIsInkijk);
}

void TsfmVergunningenLijst::ControleerVerwijderen() {
  ControleerRecht();
  // On top of the general right, a setting of the area can restrict deleting further.
  ControleerAlleenAdm(QStringLiteral("alleen_vrg_vegen_adm"), FHuidigGebied);
}

void TsfmVergunningenLijst::cmdVerwijderenClick() {
  QTreeWidgetItem* item = lstvVergunningen->currentItem();
  if (!item) return;
  const int id = StrToInt(item->text(colID));
  // Both tests are needed: a snapshot permit has id -1, but a snapshot annex carries its
  // GES_AANHANGSELID, which could equal the id of some live annex.
  if (id == -1 || IsSnapshotRij(item)) return;
  const bool aanhangsel = SubItems(item) == 8;
  const QString wat = aanhangsel ? QStringLiteral("het aanhangsel") : QStringLiteral("de verwijzing ") + item->text(colVergunning);
  if (ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u %s wilt verwijderen?"), wat))) {
    // Comes after the question, so that the right is tested at the moment of deleting.
    ControleerVerwijderen();
    if (aanhangsel) {
      modDataParent->VerwijderRijenMetZaken(QStringLiteral("AANHANGSEL"), Fmt(QStringLiteral("AANHANGSELID = %d"), id));
    } else {
      // Annexes and permit go together or not at all; a decided case stays.
      TSavepointGuard guard(*ZavDatabase);
      // The annexes go first: the subquery finds them through the permit's case number, which is
      // gone once the permit is deleted.
      modDataParent->VerwijderRijenMetZaken(
          QStringLiteral("AANHANGSEL"),
          Fmt(QStringLiteral("VERG_ZAAKNR = (SELECT ZAAKNR FROM VERGUNNING WHERE VERGUNNINGID = %d)"), id));
      modDataParent->VerwijderRijenMetZaken(QStringLiteral("VERGUNNING"), Fmt(QStringLiteral("VERGUNNINGID=%d"), id));
      // Reached only when both deletes went through; an exception before this point leaves the
      // guard unreleased.
      guard.Release();
    }
    if (FIsDigDossier) ZavDatabase->CommitRetaining();
  }
  UpdateUI(false);
}

// Opens the edit dialog where permits may be changed, but in history mode or in the dossier a
// double click opens the document instead.
void TsfmVergunningenLijst::lstvVergunningenDblClick() {
  QTreeWidgetItem* item = lstvVergunningen->currentItem();
  if (!item) return;
  if (FChangeVergunningen && !FFromHistory && !FIsDigDossier) {
    cmdAanpassenClick();
    return;
  }
  OpenDocument(item);
}

// Finds the file in steps, a later one overruling an earlier: the stored name as it is, then that
// name in the subject's folder if it exists there, then the copy from the document system if that
// link is on and the row has an external id.
void TsfmVergunningenLijst::OpenDocument(const QTreeWidgetItem* Item) {
  const QString naam = Item->text(colDocument).remove(QLatin1Char('"'));
  if (naam.isEmpty()) throw Exception(QStringLiteral("Het vergunningen-bestand is niet gevonden! \rEr is geen verwijzing"));
  QString pad = naam;
  const QString inMap = modDataParent->GetSubjectFileName(FSubjectID, naam);
  if (QFileInfo::exists(inMap)) pad = inMap;
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), FHuidigGebied)) {
    const QString id = Item->text(colID);
    QString sql;
    // Live and snapshot annexes are numbered separately, so the mark on the row has to choose the
    // table.
    if (SubItems(Item) == 8)
      sql = IsSnapshotRij(Item) ? QStringLiteral("select externid from ges_aanhangsel where ges_aanhangselid = %1").arg(id)
                                : QStringLiteral("select externid from aanhangsel where aanhangselid = %1").arg(id);
    else
      sql = QStringLiteral("select externid from vergunning where vergunningid = %1").arg(id);
    const QString externID = ZavDatabase->GetText(sql);
    if (!externID.isEmpty()) pad = EDocs().GetFile(FSubjectID, externID, naam);
  }
  // Tests the final path, whichever step produced it; the message gives both the stored name and
  // the path that was tried.
  if (!QFileInfo::exists(pad))
    throw Exception(QStringLiteral("Het vergunningen-bestand is '") + naam + QStringLiteral("' niet gevonden!") +
                    QLatin1Char('\r') + QStringLiteral("Het pad is'") + pad + QLatin1Char('\''));
  ShellOpen(pad);
}
