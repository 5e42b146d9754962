/*
 * Drives one permit edit frame through four modal uses: a new permit, a new annex, and a change of
 * either. Each entry point gives the frame its area and edit state, initializes it, loads the
 * existing permit where there is one, and ends in Toon, which runs the dialog and returns its
 * result. OK closes the dialog only after the frame's check. Writing is a separate call on the
 * same frame, so the dialog must still exist when the caller makes it.
 */
#include "uAddVergunning.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "fmVergunning.h"
#include "uNotify.h"
#include "uShellServices.h"

namespace {
// The two heights differ by 70 pixels, the room added when the frame reports an annex.
constexpr int kBreedte = 702;
constexpr int kHoogMetAanhangsel = 293;
constexpr int kHoogZonderAanhangsel = 223;
}  // namespace

TfrmAddVergunning::TfrmAddVergunning(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddVergunning"));
  sfmVergunning1 = new TsfmVergunning(this);
  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  cmdOK = new QPushButton(QStringLiteral("&OK"), pnlKnoppen);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), pnlKnoppen);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  cmdAnnuleren->setAutoDefault(false);
  auto* knoppen = new QHBoxLayout(pnlKnoppen);
  knoppen->setContentsMargins(0, 0, 10, 0);
  knoppen->setSpacing(10);
  knoppen->addStretch(1);
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdAnnuleren);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  // The dialog keeps the fixed heights of its two forms.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(sfmVergunning1, 1);
  layout->addWidget(pnlKnoppen);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
  resize(kBreedte, kHoogZonderAanhangsel);
}

TfrmAddVergunning::~TfrmAddVergunning() {
  // The callback holds a pointer to this dialog. Clearing it first means nothing the frame does
  // while finalizing can call PasAan on a dialog that is being destroyed.
  sfmVergunning1->OnUpdateUI = nullptr;
  sfmVergunning1->Finalize();
}

void TfrmAddVergunning::PasAan() {
  resize(kBreedte, sfmVergunning1->HeeftAanhangsel() ? kHoogMetAanhangsel : kHoogZonderAanhangsel);
}

int TfrmAddVergunning::Toon(const QString& Caption) {
  sfmVergunning1->OnUpdateUI = [this] { PasAan(); };
  // The first size is set here by hand; later changes come through the callback while the dialog
  // is open.
  PasAan();
  setWindowTitle(Caption);
  return exec();
}

int TfrmAddVergunning::NieuweVergunning(int SubjectID, int GebiedID) {
  FSubjectID = SubjectID;
  FHuidigGebied = GebiedID;
  sfmVergunning1->SetSubjectID(SubjectID);
  sfmVergunning1->SetHuidigGebied(GebiedID);
  // All four entry points set the edit state before Initialize and load a permit only after it;
  // keep that order when adding another.
  sfmVergunning1->SetEditState(esNewVergunning);
  sfmVergunning1->Initialize();
  return Toon(QStringLiteral("Vergunning toevoegen"));
}

int TfrmAddVergunning::NieuwAanhangsel(int SubjectID, int GebiedID, int VergunningID) {
  FSubjectID = SubjectID;
  FHuidigGebied = GebiedID;
  sfmVergunning1->SetSubjectID(SubjectID);
  sfmVergunning1->SetHuidigGebied(GebiedID);
  sfmVergunning1->SetEditState(esNewAanhangsel);
  sfmVergunning1->Initialize();
  // There is no existing annex to name yet, so -1 goes in its place.
  sfmVergunning1->LoadVergunning(VergunningID, -1);
  return Toon(QStringLiteral("Vergunning toevoegen"));
}

int TfrmAddVergunning::EditVergunning(int VergunningID, int GebiedID, int AanhangselID) {
  FHuidigGebied = GebiedID;
  sfmVergunning1->SetHuidigGebied(GebiedID);
  sfmVergunning1->SetEditState(esEditVergunning);
  sfmVergunning1->Initialize();
  sfmVergunning1->LoadVergunning(VergunningID, AanhangselID);
  // The caller passes no subject, so it is taken from the frame once the permit has been loaded.
  FSubjectID = sfmVergunning1->SubjectID();
  return Toon(QStringLiteral("Vergunning aanpassen"));
}

int TfrmAddVergunning::EditAanhangsel(int VergunningID, int GebiedID, int AanhangselID) {
  FHuidigGebied = GebiedID;
  sfmVergunning1->SetHuidigGebied(GebiedID);
  sfmVergunning1->SetEditState(esEditAanhangsel);
  sfmVergunning1->Initialize();
  sfmVergunning1->LoadVergunning(VergunningID, AanhangselID);
  FSubjectID = sfmVergunning1->SubjectID();
  return Toon(QStringLiteral("Aanhangsel aanpassen"));
}

void TfrmAddVergunning::cmdOKClick() {
  if (sfmVergunning1->Check()) done(mrOk);
}

void TfrmAddVergunning::SchrijfNaarDatabase() { sfmVergunning1->SchrijfVergunning(); }
