#include "uShellServices.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "dmData.h"
#include "uLog.h"
#include "uNotify.h"

TShellServices& ShellServices() {
  static TShellServices services;
  return services;
}

void RunHandler(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

const QString kNogNietBeschikbaar = QStringLiteral("Deze functie is nog niet beschikbaar.");

namespace {

int NogNietBeschikbaar() {
  ShowInformation(kNogNietBeschikbaar);
  return mrCancel;
}

}  // namespace

int ShellEditBedrijf(const TEditBedrijfParams& Params, int& RetryStatus) {
  RetryStatus = 0;
  return ShellServices().EditBedrijf ? ShellServices().EditBedrijf(Params, RetryStatus) : NogNietBeschikbaar();
}

int ShellEditSubPersoon(int SubjectID, int SubPersoonID, int GebruikerID) {
  return ShellServices().EditSubPersoon ? ShellServices().EditSubPersoon(SubjectID, SubPersoonID, GebruikerID)
                                        : NogNietBeschikbaar();
}

int ShellStartAanvraag(int SubjectID) {
  return ShellServices().StartAanvraag ? ShellServices().StartAanvraag(SubjectID) : NogNietBeschikbaar();
}

int ShellZoekPersoon(const QString& Achternaam, int& PersoonID) {
  PersoonID = -1;
  return ShellServices().ZoekPersoon ? ShellServices().ZoekPersoon(Achternaam, PersoonID) : NogNietBeschikbaar();
}

TfrmSubjectStandIn::TfrmSubjectStandIn(QWidget* Owner, const TSubjectWindowParams& Params, bool IsPersoon)
    : QWidget(Owner, Qt::Window), FParams(Params) {
  setObjectName(IsPersoon ? QStringLiteral("frmSubPersoon") : QStringLiteral("frmBedrijf"));
  const QString naam = modDataParent->GetSubjectNaam(Params.SubjectID);
  QString caption = naam;
  // A notice other than "ok" is shown in the caption, as the dossier window
  // does.
  if (!Params.Melding.isEmpty() && Params.Melding.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0)
    caption += QStringLiteral("   MELDING : '") + Params.Melding + QStringLiteral("'!");
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(naam, this);
  label->setObjectName(QStringLiteral("lblNaam"));
  QFont font = label->font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  label->setFont(font);
  layout->addWidget(label);
  layout->addStretch(1);
  resize(480, 320);
}

void TfrmSubjectStandIn::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (FOfficiallyDead) return;
  // The window is closed whatever happens to the release: a lock that
  // cannot be written expires after a day.
  FOfficiallyDead = true;
  try {
    modData->UnLockSubject(FParams.SubjectID, false);
  } catch (...) {
    const QString text = ExceptionMessage(std::current_exception());
    GlobalLog->AddLog(ltError, text);
    ShowError(text);
  }
  if (FOnClose) FOnClose(this);
}
