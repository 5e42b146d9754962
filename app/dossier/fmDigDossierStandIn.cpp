/*
 * Builds a tabbed dossier frame and fills a page each time its tab becomes current. The
 * constructor creates the pages with their lists and embedded frames and then connects the tab
 * change, which runs LoadActivePage through RunHandler. That method compares the current widget
 * with the page pointers and hands the subject number to the matching list filler or embedded
 * frame. The overview and any page it doesn't know go to virtual methods of the derived frame.
 */
#include "fmDigDossierStandIn.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fmDocumentenLijst.h"
#include "fmExtraInfoDigDossier.h"
#include "fmZaakOverzicht.h"
#include "dmDataParent.h"
#include "qvlib.h"
#include "uShowPersoon.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// A page holding one list.
QWidget* ListPage(TDossierListView*& List, const QString& Name) {
  // The page has no parent until addTab takes it over. List is a reference to the caller's member,
  // so the member is set before the caller adds columns to it.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  List = new TDossierListView(page);
  List->setObjectName(Name);
  layout->addWidget(List);
  return page;
}

}  // namespace

TsfmDigDossierStandIn::TsfmDigDossierStandIn(QWidget* parent) : TsfmDigDossierParent(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl);

  tabOverzicht = new QWidget;
  FOverzicht = new QFormLayout(tabOverzicht);
  PageControl->addTab(tabOverzicht, QStringLiteral("Overzicht"));

  tabWerknemers = ListPage(lstvWerknemers, QStringLiteral("lstvWerknemers"));
  AddPersonenColumns(lstvWerknemers);
  PageControl->addTab(tabWerknemers, QStringLiteral("Leidinggevenden"));

  tabLOD = ListPage(lstvLOD, QStringLiteral("lstvLOD"));
  AddLODColumns(lstvLOD);
  PageControl->addTab(tabLOD, QStringLiteral("LOD"));

  tabLeges = ListPage(lstvLeges, QStringLiteral("lstvLeges"));
  AddLegesColumns(lstvLeges);
  PageControl->addTab(tabLeges, QStringLiteral("Leges"));

  tabZaak = new QWidget;
  auto* zaakLayout = new QVBoxLayout(tabZaak);
  sfmZaakOverzicht1 = new TsfmZaakOverzicht(tabZaak);
  zaakLayout->addWidget(sfmZaakOverzicht1);
  PageControl->addTab(tabZaak, QStringLiteral("Zaak"));

  tabExtraInfo = new QWidget;
  auto* extraLayout = new QVBoxLayout(tabExtraInfo);
  sfmExtraInfoDigDossier1 = new TsfmExtraInfoDigDossier(tabExtraInfo);
  extraLayout->addWidget(sfmExtraInfoDigDossier1);
  PageControl->addTab(tabExtraInfo, QStringLiteral("Extra Info"));

  tabDocumenten = new QWidget;
  auto* documentenLayout = new QVBoxLayout(tabDocumenten);
  sfmDocumentenLijst1 = new TsfmDocumentenLijst(tabDocumenten);
  documentenLayout->addWidget(sfmDocumentenLijst1);
  PageControl->addTab(tabDocumenten, QStringLiteral("Documenten"));

  // Connected after the pages are added: the first addTab emits currentChanged, which would call
  // LoadActivePage during construction, while the pure virtual UpdateUIOverzicht has no derived
  // body to run. The first page therefore waits for a later LoadActivePage call.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { RunHandler([this] { LoadActivePage(); }); });
  connect(lstvWerknemers, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvWerknemersDblClick(); }); });
}

void TsfmDigDossierStandIn::lstvWerknemersDblClick() {
  const QTreeWidgetItem* item = lstvWerknemers->currentItem();
  if (!item || !frmShowPersoon) return;
  // A company dossier shows the person view-only without full right on its
  // persons page; a person's dossier leaves that to the window.
  if (FDocListType == 1) frmShowPersoon->SetIsInkijk(modDataParent->GebruikerHasCode(QStringLiteral("bt4")) != 1);
  // The window must know its subject, person and product type before ShowModal, which blocks until
  // it closes. The person number comes from sub-item 4, which is column 5 of the row.
  frmShowPersoon->SetSubjectID(FSubjectID);
  frmShowPersoon->SetPersoonID(StrToIntOrMinusOne(TDossierListView::SubItem(item, 4)));
  frmShowPersoon->SetProduktTypeNR(1);
  frmShowPersoon->ShowModal();
}

QLabel* TsfmDigDossierStandIn::AddOverzichtRegel(const QString& Caption, const QString& Name) {
  auto* value = new QLabel(tabOverzicht);
  value->setObjectName(Name);
  value->setTextFormat(Qt::PlainText);
  // Keeps the row one text line high while the value is still empty.
  value->setMinimumHeight(value->fontMetrics().height());
  FOverzicht->addRow(Caption, value);
  return value;
}

void TsfmDigDossierStandIn::LoadActivePage() {
  QWidget* page = PageControl->currentWidget();
  if (page == tabOverzicht) {
    UpdateUIOverzicht();
  } else if (page == tabWerknemers) {
    // Product type 1, live data; the -1 stands for no snapshot.
    UpdateUIPersonenList(1, lstvWerknemers, -1, true);
  } else if (page == tabLOD) {
    // The colour comes before the filler because AddItem gives a row the colour set at that
    // moment. Subject 12 gives "... WHERE SUBJECTNR = 12".
    lstvLOD->SetFontColor(kLiveColor);
    UpdateUILODList(lstvLOD, Fmt(QStringLiteral("SELECT * FROM LODWANGSOM WHERE SUBJECTNR = %d"), FSubjectID),
                    QStringLiteral("LODWANGSOMID"));
  } else if (page == tabLeges) {
    UpdateUILegesList(lstvLeges);
  } else if (page == tabZaak) {
    sfmZaakOverzicht1->SetSubjectID(FSubjectID);
    sfmZaakOverzicht1->SetHuidigGebied(FHuidigGebied);
    sfmZaakOverzicht1->ResetColumns(FHuidigGebied);
    sfmZaakOverzicht1->UpdateUI(zotSubject);
  } else if (page == tabExtraInfo) {
    sfmExtraInfoDigDossier1->SubjectID = FSubjectID;
    sfmExtraInfoDigDossier1->TableName = QStringLiteral("SUBJECT");
    sfmExtraInfoDigDossier1->Initialize();
  } else if (page == tabDocumenten) {
    // The page's tag in the rights is 2 ("bt2", "pt2").
    sfmDocumentenLijst1->Initialize();
    sfmDocumentenLijst1->UpdateValues(FSubjectID, FDocListType, 2, -1, true, FStatischArchief);
    sfmDocumentenLijst1->UpdateUI();
  } else if (page) {
    UpdateUIPagina(page);
  }
}

// Lowest must lie inside the first page, since mapTo needs an ancestor, and the layout must be up
// to date for its position to count. With the page 24 below the frame's top and a label of height
// 16 at 200 in the page, the result is 24 + 200 + 16 + 10 = 250.
int TsfmDigDossierStandIn::OverviewHeightTo(const QLabel* Lowest) const {
  const QWidget* page = PageControl->widget(0);
  return page->mapTo(this, QPoint(0, 0)).y() + Lowest->mapTo(page, QPoint(0, 0)).y() + Lowest->height() + 10;
}

void TsfmDigDossierStandIn::FinalizeStandIn() {
  sfmExtraInfoDigDossier1->Finalize();
  sfmDocumentenLijst1->Finalize();
  TsfmDigDossierParent::Finalize();
}
