/*
 * Lists the cases that belong to a subject or a person in a fixed-width tree. The work runs in
 * three steps: one function collects case ids for the chosen overview type, a second reads those
 * cases and returns sorted rows, and UpdateUI turns the rows into tree items. The id of each case
 * travels in an extra last column, from which a double click opens the case window. Column widths
 * depend on whether external requests are received, with the Front Office column taking what is
 * left.
 */
#include "fmZaakOverzicht.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uShellServices.h"
#include "uZaak.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// The product type of enforcement cases.
constexpr int kHandhaving = 19;

QString DatumOfLeeg(TDateTime Value) {
  return Value > 0 ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), Value) : QString();
}

}  // namespace

// Starts from an empty list; the enforcement type then runs several queries into the same IDs, one
// for each subject period and one for the person.
void ZaakOverzichtIDs(TZaakOverzichtType Type, int SubjectID, int PersoonID,
                      const QList<TSubjectHistorie*>& SubjectList, TIntegerList& IDs) {
  IDs.Clear();
  switch (Type) {
    case zotSubject:
      ZavDatabase->GetIntegerListFmt(QStringLiteral("select zaakid from zaak where subjectnr = %d"), {SubjectID}, IDs,
                                     true, true, -1);
      break;
    case zotBibobIndicatie:
      ZavDatabase->GetIntegerListFmt(
          QStringLiteral("select zaaknr from bibobpers where persoonnr = %d and bibobindicatie > 0"), {PersoonID}, IDs,
          true, true, -1);
      break;
    case zotHandhaving:
      for (const TSubjectHistorie* subject : SubjectList) {
        // Limits the decisions to the period of this subject entry, both ends included. A date of
        // 0 leaves that side open. As soon as one side is set, cases without a decision date drop
        // out, because in SQL a comparison with NULL is not true.
        const QString vanaf = subject->StartDD > 0
                                  ? Fmt(QStringLiteral(" and besluitdd >= %s"),
                                        SqlDateTimeLiteral(dtInterbase, subject->StartDD))
                                  : QString();
        const QString totEnMet =
            subject->EindDD > 0
                ? Fmt(QStringLiteral(" and besluitdd <= %s"), SqlDateTimeLiteral(dtInterbase, subject->EindDD))
                : QString();
        ZavDatabase->GetIntegerListFmt(
            QStringLiteral("select zaakid from zaak where produkttypenr = %d and subjectnr = %d%s%s"),
            {kHandhaving, subject->SubjectID, vanaf, totEnMet}, IDs, true, true, -1);
      }
      // The counterpart of the BIBOB overview: the same table, but the entries whose indication is
      // 0 rather than above it.
      ZavDatabase->GetIntegerListFmt(
          QStringLiteral("select zaaknr from bibobpers where persoonnr = %d and bibobindicatie = 0"), {PersoonID}, IDs,
          true, true, -1);
      break;
  }
}

QList<TZaakRegel> ZaakOverzichtRegels(const TIntegerList& IDs, int HuidigGebied) {
  struct TGelezen {
    TDateTime BesluitDD;
    TZaakRegel Regel;
  };
  QList<TGelezen> gelezen;
  // Leaves early, so no query is built around an empty list.
  if (IDs.Count() == 0) return {};
  const bool altijdBesluit = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_altijd_besluit"), HuidigGebied);
  // Remembers the names across all runs, so each product type is looked up once however many cases
  // share it.
  QHash<int, QString> produktTypes;
  QStringList runs;
  // The ids are split over several SQL lists, each of which gets its own query.
  IntegerListToSqlLists(IDs, runs);
  for (const QString& run : runs) {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from zaak where zaakid in %s order by besluitdd"), run));
    for (; !q->Eof(); q->Next()) {
      TGelezen row;
      row.BesluitDD = FieldDateTime(*q, QStringLiteral("BESLUITDD"));
      const QString besluit = FieldText(*q, QStringLiteral("BESLUIT"));
      const QString fase = FieldText(*q, QStringLiteral("FASEBESCHRIJVING"));
      const int produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
      auto found = produktTypes.constFind(produktType);
      if (found == produktTypes.constEnd())
        found = produktTypes.insert(produktType, modDataParent->GetProduktType(produktType));
      // A copy, so the case type added behind it does not end up in the remembered name.
      QString vergunning = *found;
      const QString zaakType = FieldText(*q, QStringLiteral("ZAAKTYPE"));
      if (!zaakType.isEmpty()) vergunning += QStringLiteral(" (") + zaakType + QStringLiteral(")");
      row.Regel.ZaakID = FieldIntDef(*q, QStringLiteral("ZAAKID"), -1);
      // The first column shows the decision when there is one and either the setting is on or the
      // phase is empty; otherwise the phase. With decision "Verleend" and phase "Bezwaar" that is
      // "Verleend" with the setting on and "Bezwaar" with it off. The seven texts must keep the
      // order of the header labels.
      row.Regel.Kolommen = {!besluit.isEmpty() && (altijdBesluit || fase.isEmpty()) ? besluit : fase,
                            DatumOfLeeg(row.BesluitDD),
                            vergunning,
                            FieldText(*q, QStringLiteral("REGISTRATIENUMMER")),
                            FieldText(*q, QStringLiteral("REDENAANVRAAG")),
                            FieldText(*q, QStringLiteral("BEOORDELING")),
                            FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"))};
      gelezen.append(std::move(row));
    }
  }
  // The runs come back each in decision order; merged they read as one
  // statement would (no decision date first).
  std::stable_sort(gelezen.begin(), gelezen.end(),
                   [](const TGelezen& a, const TGelezen& b) { return a.BesluitDD < b.BesluitDD; });
  // Read from the last row: undecided cases go on top, the others below in
  // the order read, so the newest decision comes first.
  QList<TZaakRegel> onbeslist;
  QList<TZaakRegel> beslist;
  // Sorted rows A and B without a date, then C of January and D of February, are visited as D, C,
  // B, A. D and C are appended, B and A each put in front, which gives A, B, D, C.
  for (auto it = gelezen.rbegin(); it != gelezen.rend(); ++it) {
    if (it->BesluitDD <= 0)
      onbeslist.prepend(std::move(it->Regel));
    else
      beslist.append(std::move(it->Regel));
  }
  return onbeslist + beslist;
}

TsfmZaakOverzicht::TsfmZaakOverzicht(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmZaakOverzicht1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lstvZaken = new QTreeWidget(this);
  lstvZaken->setObjectName(QStringLiteral("lstvZaken"));
  lstvZaken->setRootIsDecorated(false);
  lstvZaken->setUniformRowHeights(true);
  lstvZaken->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvZaken->setSelectionMode(QAbstractItemView::SingleSelection);
  lstvZaken->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvZaken->setAllColumnsShowFocus(true);
  lstvZaken->header()->setStretchLastSection(false);
  // Has to be this low, or the header would widen the columns that are set to one pixel.
  lstvZaken->header()->setMinimumSectionSize(1);
  lstvZaken->setHeaderLabels({QStringLiteral("Besluit"), QStringLiteral("Besluit datum"), QStringLiteral("Vergunning"),
                              QStringLiteral("Registratienummer"), QStringLiteral("Reden aanvraag"),
                              QStringLiteral("Beoordeling"), QStringLiteral("Front Office nr"),
                              QStringLiteral("ZaakID")});
  lstvZaken->header()->setSectionResizeMode(colZaakID, QHeaderView::Fixed);
  lstvZaken->setColumnWidth(colZaakID, 1);
  layout->addWidget(lstvZaken, 0, Qt::AlignLeft);
  // The filter sits on the viewport because its width, without frame and scroll bar, is what the
  // columns have to fill.
  lstvZaken->viewport()->installEventFilter(this);
  connect(lstvZaken, &QTreeWidget::itemDoubleClicked, this, [this] { RunHandler([this] { lstvZakenDblClick(); }); });
  ResetColumns(FHuidigGebied);
}

// Subject, person and subject list are taken from the fields, so they must be set before this
// call.
void TsfmZaakOverzicht::UpdateUI(TZaakOverzichtType Type) {
  FZaakOverzichtType = Type;
  lstvZaken->clear();
  lstvZaken->setUpdatesEnabled(false);
  // Painting is switched on again on every way out, also when one of the queries raises.
  const auto restore = qScopeGuard([this] { lstvZaken->setUpdatesEnabled(true); });
  TIntegerList ids;
  ZaakOverzichtIDs(Type, FSubjectID, FPersoonID, FSubjectList, ids);
  QList<QTreeWidgetItem*> items;
  for (const TZaakRegel& regel : ZaakOverzichtRegels(ids, FHuidigGebied)) {
    QStringList texts = regel.Kolommen;
    // Makes the eighth text, under the ZaakID header, where lstvZakenDblClick looks for it.
    texts.append(QString::number(regel.ZaakID));
    // Created without a parent; the tree becomes the owner in addTopLevelItems.
    items.append(new QTreeWidgetItem(texts));
  }
  lstvZaken->addTopLevelItems(items);
  ResetColumns(FHuidigGebied);
}

void TsfmZaakOverzicht::ResetColumns(int /*GebiedID*/) {
  const int widths[] = {100, 80, 180, 140, 150};
  for (int column = 0; column < 5; ++column) lstvZaken->setColumnWidth(column, widths[column]);
  // When the settings module does not exist, this counts as no external requests. That matters
  // because the constructor already comes through here.
  const bool extern_ = modZavIniFile && modZavIniFile->OntvangtExterneAanvragen();
  // Without external requests the assessment cannot be widened.
  lstvZaken->header()->setSectionResizeMode(colBeoordeling, extern_ ? QHeaderView::Interactive : QHeaderView::Fixed);
  lstvZaken->setColumnWidth(colBeoordeling, extern_ ? 140 : 1);
  // The two widths differ by 139, exactly what the assessment column gains when it goes from 1 to
  // 140.
  lstvZaken->setFixedWidth(extern_ ? 791 : 652);
  // Comes last, since it calculates with the widths set above.
  FitFrontOffice();
}

void TsfmZaakOverzicht::FitFrontOffice() {
  int others = 0;
  for (int column = 0; column <= colBeoordeling; ++column) others += lstvZaken->columnWidth(column);
  // Never below 1. Right after a reset without external requests the others take 650 + 1 = 651
  // pixels, so a tree 652 wide leaves nothing over and the column becomes 1.
  lstvZaken->setColumnWidth(colFrontOffice, std::max(1, lstvZaken->viewport()->width() - others - 5));
}

bool TsfmZaakOverzicht::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstvZaken->viewport() && event->type() == QEvent::Resize) FitFrontOffice();
  // The event is passed on, so the viewport still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void TsfmZaakOverzicht::lstvZakenDblClick() {
  const QTreeWidgetItem* item = lstvZaken->currentItem();
  if (!item) return;
  const int zaakID = StrToIntOrMinusOne(item->text(colZaakID));
  if (zaakID < 0) return;
  // An existing case window is reused. Otherwise a temporary one is made, owned by the local
  // pointer and destroyed when this method returns.
  TfrmZaak* window = frmZaak;
  std::unique_ptr<TfrmZaak> own;
  if (!window) {
    own = std::make_unique<TfrmZaak>(this->window());
    window = own.get();
  }
  window->ShowZaak(zaakID, FSubjectID, FZaakOverzichtType != zotSubject);
}
