/*
 * Shows one archived subject in a dialog with two stacked pages, one for a company and one for a
 * person. Both frames are built in the constructor; Initialize looks up the subject, fills one
 * frame and brings its page forward. FDoenBedrijf records that choice, and Frame and Finalize
 * follow it, so SubjectID must be set before Initialize, and Initialize must run before Finalize.
 */
#include "uSubjectStatischArchief.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "uNotify.h"

namespace {

// The layout makes the page the parent of the frame; the page itself gets its parent when it is
// added to the stack.
QWidget* NewPage(const QString& Name, const QString& Caption, QWidget* Frame) {
  auto* page = new QWidget;
  page->setObjectName(Name);
  page->setWindowTitle(Caption);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Frame);
  return page;
}

}  // namespace

TfrmSubjectStatischArchief::TfrmSubjectStatischArchief(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSubjectStatischArchief"));
  setWindowTitle(QStringLiteral("Subject uit statisch archief"));
  auto* layout = new QVBoxLayout(this);
  // Two pages whose tabs are never shown: the one in use is chosen by the
  // subject.
  PageControl = new QStackedWidget(this);
  // Held by its concrete type for the widget calls, while the member keeps only the interface.
  auto* persoon = new TsfmDigDossierP;
  persoon->setObjectName(QStringLiteral("sfmDigDossierP1"));
  sfmDigDossierP1 = persoon;
  auto* bedrijf = new TsfmBedrijfOverzicht;
  bedrijf->setObjectName(QStringLiteral("sfmBedrijfOverzicht1"));
  sfmBedrijfOverzicht1 = bedrijf;
  tabPersoon = NewPage(QStringLiteral("tabPersoon"), QStringLiteral("Persoon"), persoon);
  tabBedrijf = NewPage(QStringLiteral("tabBedrijf"), QStringLiteral("Bedrijf"), bedrijf);
  PageControl->addWidget(tabPersoon);
  PageControl->addWidget(tabBedrijf);
  layout->addWidget(PageControl, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
  buttons->addWidget(cmdSluiten);
  layout->addLayout(buttons);
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrOk); });
  resize(700, 500);
}

TfrmSubjectStatischArchief::~TfrmSubjectStatischArchief() = default;

IDigDossierFrame* TfrmSubjectStatischArchief::Frame() const {
  if (FDoenBedrijf) return sfmBedrijfOverzicht1;
  return sfmDigDossierP1;
}

void TfrmSubjectStatischArchief::Initialize() {
  const int bedrijf = modDataParent->GetBedrijfIDFromSubjectID(SubjectID);
  // The person is looked up only when there is no company. Company 42 leaves subPersoon at -1 and
  // selects the company page; no company but person 7 selects the person page. If both are -1, the
  // company page is used with -1 as its company.
  const int subPersoon = bedrijf == -1 ? modDataParent->GetSubPersoonIDFromSubjectID(SubjectID) : -1;
  FDoenBedrijf = subPersoon == -1;
  const int proces = modDataParent->GetAnyProcesID(SubjectID);
  if (FDoenBedrijf) {
    // The frame gets its archive mode and its keys before Initialize and UpdateUI run on it.
    sfmBedrijfOverzicht1->SetStatischArchief(true);
    sfmBedrijfOverzicht1->SetBedrijfID(bedrijf);
    sfmBedrijfOverzicht1->SetSubjectID(SubjectID);
    sfmBedrijfOverzicht1->SetProcesID(proces);
    sfmBedrijfOverzicht1->Initialize();
    sfmBedrijfOverzicht1->UpdateUI(SubjectID, bedrijf);
    PageControl->setCurrentWidget(tabBedrijf);
  } else {
    sfmDigDossierP1->SetStatischArchief(true);
    sfmDigDossierP1->SetSubPersoonID(subPersoon);
    sfmDigDossierP1->SetSubjectID(SubjectID);
    sfmDigDossierP1->SetProcesID(proces);
    sfmDigDossierP1->Initialize();
    sfmDigDossierP1->UpdateUI(SubjectID, subPersoon);
    PageControl->setCurrentWidget(tabPersoon);
  }
}

void TfrmSubjectStatischArchief::Finalize() { Frame()->Finalize(); }
