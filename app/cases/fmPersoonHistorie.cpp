/*
 * Gathers the subjects a person is or was involved with and fills three pages: subjects, refusals
 * and enforcement cases. UpdateUI drives this for the person id set beforehand: it reads the BSN,
 * fills the refusals, builds the subjects list from PersoonHistorieSubjectIDs and finally hands
 * those subjects to the enforcement page. FSubjecten owns the subject objects, while the list
 * lines and the enforcement page use plain pointers to them. The objects must therefore outlive
 * the lines, and the enforcement page has to come after the subjects list. Opening a subject is
 * left to the OnOpenSubject callback.
 */
#include "fmPersoonHistorie.h"

#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// Data role on the name column that holds the address of the line's TSubjectHistorie, stored as an
// integer.
constexpr int kSubject = Qt::UserRole;

// Adds the first column of Sql (with "%s" for the id list) for every run of
// the ids.
void AddPerRun(const QString& Sql, const TIntegerList& In, TIntegerList& IDs) {
  QStringList runs;
  IntegerListToSqlLists(In, runs);
  // Every run is a query of its own that adds to the same IDs, so two runs give two queries and
  // one result list. Without runs IDs stays as it was.
  for (const QString& run : runs) ZavDatabase->GetIntegerList(Fmt(Sql, run), IDs, true, true, -1);
}

// A page with its text above the list.
QWidget* Page(const QString& Text, QWidget* List) {
  // Created without a parent: the layout takes over the list, and addTab later takes over the
  // page.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(Text, page));
  layout->addWidget(List, 1);
  return page;
}

QString DatumOf(TDateTime Value, const QString& Geen) {
  // A value of 0 counts as no date, so DatumOf(0, "onbekend") returns "onbekend".
  return Value > 0 ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), Value) : Geen;
}

}  // namespace

void PersoonHistorieSubjectIDs(int PersoonID, const QString& BSN, TIntegerList& IDs) {
  // Emptied once at the start, because the steps below only add to it.
  IDs.Clear();
  // Companies in history: through their snapshots, and through role history
  // that names the company itself.
  TIntegerList snapshots;
  // First hop of a chain: role history naming snapshot 7 leads to ges_bedrijf 7, its bedrijfnr 3
  // leads to bedrijf 3, and that row gives the subject number.
  ZavDatabase->GetIntegerListFmt(QStringLiteral("select distinct ges_bedrijfnr from ges_rolpersoon where persoonnr = %d"),
                                 {PersoonID}, snapshots, false, true, -1);
  TIntegerList bedrijven;
  AddPerRun(QStringLiteral("select distinct bedrijfnr from ges_bedrijf where ges_bedrijfid in %s"), snapshots,
            bedrijven);
  ZavDatabase->GetIntegerListFmt(QStringLiteral("select distinct bedrijfnr from ges_rolpersoon where persoonnr = %d"),
                                 {PersoonID}, bedrijven, true, true, -1);
  // Runs after both routes have filled the company list, so that one lookup turns all those
  // companies into subjects.
  AddPerRun(QStringLiteral("select subjectnr from bedrijf where bedrijfid in %s"), bedrijven, IDs);
  // Person subjects.
  TIntegerList subPersonen;
  ZavDatabase->GetIntegerListFmt(
      QStringLiteral("select distinct subpersoonnr from ges_rolpersoon where persoonnr = %d"), {PersoonID},
      subPersonen, false, true, -1);
  AddPerRun(QStringLiteral("select distinct subjectnr from subpersoon where subpersoonid in %s"), subPersonen, IDs);
  // The BSN is free text of the person row.
  if (!BSN.isEmpty())
    ZavDatabase->GetIntegerListFmt(QStringLiteral("select subjectnr from subpersoon where bsnummer = '%s'"),
                                   {SqlEscape(BSN)}, IDs, true, true, -1);
  // Current roles.
  ZavDatabase->GetIntegerListFmt(QStringLiteral("select distinct subjectnr from rolpersoon where persoonnr = %d"),
                                 {PersoonID}, IDs, true, true, -1);
}

TsfmPersoonHistorie::TsfmPersoonHistorie(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmPersoonHistorie1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pgcHistorie = new QTabWidget(this);
  pgcHistorie->setObjectName(QStringLiteral("pgcHistorie"));
  layout->addWidget(pgcHistorie);

  lstvSubjecten = new QTreeWidget;
  lstvSubjecten->setObjectName(QStringLiteral("lstvSubjecten"));
  lstvSubjecten->setRootIsDecorated(false);
  lstvSubjecten->setUniformRowHeights(true);
  lstvSubjecten->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvSubjecten->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvSubjecten->setAllColumnsShowFocus(true);
  lstvSubjecten->setHeaderLabels({QStringLiteral("Naam"), QStringLiteral("Straat"), QStringLiteral("Plaats"),
                                  QStringLiteral("Start"), QStringLiteral("Eind")});
  tabSubjecten = Page(QStringLiteral("Is op enige wijze betrokken, of betrokken geweest, bij deze subjecten:"),
                      lstvSubjecten);
  pgcHistorie->addTab(tabSubjecten, QStringLiteral("Subjecten"));

  sfmZaakOverzichtWeigeringen = new TsfmZaakOverzicht;
  sfmZaakOverzichtWeigeringen->setObjectName(QStringLiteral("sfmZaakOverzichtWeigeringen"));
  tabWeigeringen = Page(QStringLiteral("Geweigerde bijschrijvingen en opgelegde weigeringstermijnen:"),
                        sfmZaakOverzichtWeigeringen);
  pgcHistorie->addTab(tabWeigeringen, QStringLiteral("Weigeringen"));

  sfmZaakOverzichtHandhaving = new TsfmZaakOverzicht;
  sfmZaakOverzichtHandhaving->setObjectName(QStringLiteral("sfmZaakOverzichtHandhaving"));
  tabHandhaving = Page(QStringLiteral("Persoon is of was mogelijk betrokken bij deze handhavingszaken:"),
                       sfmZaakOverzichtHandhaving);
  pgcHistorie->addTab(tabHandhaving, QStringLiteral("Handhaving"));

  connect(lstvSubjecten, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvSubjectenDblClick(); }); });
}

TsfmPersoonHistorie::~TsfmPersoonHistorie() = default;

const TSubjectHistorie* TsfmPersoonHistorie::Subject(const QTreeWidgetItem* Item) {
  // The pointer is only borrowed from FSubjecten and is valid until the next Clear. No item, or an
  // item without this data, gives null.
  return Item ? reinterpret_cast<const TSubjectHistorie*>(Item->data(colNaam, kSubject).value<quintptr>()) : nullptr;
}

void TsfmPersoonHistorie::UpdateUI() {
  THourglass hourglass;
  // Has to be read before VulSubjecten, which uses it to find the person subject with the same
  // BSN.
  FBSN = ZavDatabase->GetTextFmt(QStringLiteral("select sofinummer from persoon where persoonid = %d"), {FPersoonID});
  pgcHistorie->setCurrentWidget(tabSubjecten);

  sfmZaakOverzichtWeigeringen->SetPersoonID(FPersoonID);
  sfmZaakOverzichtWeigeringen->SetSubjectID(-1);
  sfmZaakOverzichtWeigeringen->UpdateUI(zotBibobIndicatie);

  // Must come before the enforcement page is filled, since that page gets its subjects from the
  // lines made here.
  VulSubjecten();
  for (int column = 0; column < colCount; ++column) lstvSubjecten->resizeColumnToContents(column);

  QList<TSubjectHistorie*> subjecten;
  // Collects the pointers in the order of the lines; ownership stays with FSubjecten.
  for (int i = 0; i < lstvSubjecten->topLevelItemCount(); ++i)
    subjecten.append(const_cast<TSubjectHistorie*>(Subject(lstvSubjecten->topLevelItem(i))));
  sfmZaakOverzichtHandhaving->SetPersoonID(FPersoonID);
  sfmZaakOverzichtHandhaving->SetSubjectID(-1);
  sfmZaakOverzichtHandhaving->SetSubjectList(subjecten);
  // Takes the borrowed pointers back when UpdateUI ends, also on an exception. Otherwise the page
  // would keep addresses that the next Clear frees.
  const auto loslaten = qScopeGuard([this] { sfmZaakOverzichtHandhaving->SetSubjectList({}); });
  sfmZaakOverzichtHandhaving->UpdateUI(zotHandhaving);
}

void TsfmPersoonHistorie::VulSubjecten() {
  const bool stadsdeel = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_stadsdeel_ipv_plaats"), 1);
  const bool gebied = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_gebied_ipv_plaats"), 1);
  TIntegerList ids;
  // The ids are looked up before the old list is emptied, so a query that raises here leaves the
  // previous lines and their objects intact.
  PersoonHistorieSubjectIDs(FPersoonID, FBSN, ids);
  Clear();
  lstvSubjecten->setUpdatesEnabled(false);
  // Turns repainting on again on every way out, including an exception from a query in the loop.
  const auto restore = qScopeGuard([this] { lstvSubjecten->setUpdatesEnabled(true); });
  // With both settings on, the area wins over the city district. The loop below picks the column's
  // value in the same order, and the two must stay in step or the heading would not match its
  // contents.
  lstvSubjecten->headerItem()->setText(
      colPlaats, gebied ? QStringLiteral("Gebied") : stadsdeel ? QStringLiteral("Stadsdeel") : QStringLiteral("Plaats"));
  QStringList runs;
  IntegerListToSqlLists(ids, runs);
  QList<QTreeWidgetItem*> items;
  for (const QString& run : runs) {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from subject where subjectid in %s"), run));
    for (; !q->Eof(); q->Next()) {
      auto subject = std::make_unique<TSubjectHistorie>();
      subject->SubjectID = FieldIntDef(*q, QStringLiteral("SUBJECTID"), -1);
      subject->Deleted = FieldIntDef(*q, QStringLiteral("DELETED"), 0) == 1;
      subject->Naam = FieldText(*q, QStringLiteral("ORG_NAAM"));
      QString derde;
      if (gebied)
        derde = modDataParent->GetGebiedsNaam(FieldIntDef(*q, QStringLiteral("GEBIEDNR"), -1));
      else if (stadsdeel)
        derde = modDataParent->GetStadsdeelFromSubject(subject->SubjectID)
                    .replace(QStringLiteral("deelgemeente "), QString(), Qt::CaseInsensitive);
      else
        derde = FieldText(*q, QStringLiteral("PLAATS"));
      TDateTime start = 0;
      TDateTime eind = 0;
      QString startText;
      QString eindText;
      // When no involvement data is found, both date columns stay empty. When it is found but
      // start and end are 0, they read "onbekend" and "n.v.t.".
      if (modData->GetBetrokkeneData(subject->SubjectID, FPersoonID, start, eind)) {
        subject->StartDD = start;
        subject->EindDD = eind;
        startText = DatumOf(start, QStringLiteral("onbekend"));
        eindText = DatumOf(eind, QStringLiteral("n.v.t."));
      }
      auto* item = new QTreeWidgetItem(
          QStringList{subject->Naam, FieldText(*q, QStringLiteral("STRAAT")), derde, startText, eindText});
      // The address stays good after the move below, because moving a unique_ptr, or growing the
      // vector, does not move the object it owns.
      item->setData(colNaam, kSubject, QVariant::fromValue(reinterpret_cast<quintptr>(subject.get())));
      FSubjecten.push_back(std::move(subject));
      items.append(item);
    }
  }
  // The ids come in several runs, so sorting can only happen once all rows are collected. Case is
  // ignored, which puts "bakker" next to "Bakker", and equal names keep the order in which they
  // were read.
  std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return a->text(colNaam).compare(b->text(colNaam), Qt::CaseInsensitive) < 0;
  });
  lstvSubjecten->addTopLevelItems(items);
}

void TsfmPersoonHistorie::Clear() {
  // The lines go first, because they hold plain pointers to the objects that the next statement
  // frees.
  lstvSubjecten->clear();
  FSubjecten.clear();
}

void TsfmPersoonHistorie::lstvSubjectenDblClick() {
  const TSubjectHistorie* subject = Subject(lstvSubjecten->currentItem());
  if (!subject) return;
  // A deleted subject is still listed as part of the history, but the user gets a message instead
  // of an opened subject.
  if (subject->Deleted) {
    ShowMessage(Fmt(QStringLiteral("Subject %s is naar het statisch archief verplaatst."), subject->Naam));
    return;
  }
  // Without a callback from the main window a double click does nothing.
  if (OnOpenSubject) OnOpenSubject(this, QString(), subject->SubjectID);
}
