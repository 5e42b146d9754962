/*
 * Shows the persons of one subject in a list with details beside it, and wraps that widget in an
 * adapter so that the company entry frame can drive it through IPersonenFrame. UpdateUI queries
 * the persons, fills the list together with a parallel list of ids, and ToonDetails then loads the
 * selected id and sets the buttons. Adding, changing and removing read the user's right first,
 * then go through the global person dialog or the data module, and refresh afterwards. The subject
 * has to be set before Initialize or UpdateUI, since the query is built from it. Change and remove
 * follow the enabled state of the add button.
 */
#include "fmPersoon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "fmBedrijfInvoer.h"
#include "fmPersoonInfo.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uLog.h"
#include "uNieuwPersoon.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uShowPersoon.h"
#include "uSubjectPersonen.h"

TsfmPersoon::TsfmPersoon(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmPersoon"));
  auto* layout = new QVBoxLayout(this);
  lblMelding = new QLabel(QStringLiteral("Het aanvraagformulier, de leidinggeven(den)"), this);
  lblMelding->setObjectName(QStringLiteral("lblMelding"));
  layout->addWidget(lblMelding);
  auto* midden = new QHBoxLayout;
  auto* links = new QVBoxLayout;
  lbPersonen = new QListWidget(this);
  lbPersonen->setObjectName(QStringLiteral("lbPersonen"));
  links->addWidget(lbPersonen, 1);
  // Two by two, so that the list leaves the details beside it the room their
  // values need.
  auto* knoppen = new QGridLayout;
  auto knop = [&](QPushButton*& button, const char* name, const QString& text) {
    button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // Read before the button is added, so it is the button's own index: the third button gets n =
    // 2 and lands in row 1, column 0.
    const int n = knoppen->count();
    knoppen->addWidget(button, n / 2, n % 2);
  };
  knop(cmdNieuw, "cmdNieuw", QStringLiteral("&Nieuw"));
  knop(cmdWijzig, "cmdWijzig", QStringLiteral("&Wijzig"));
  knop(cmdVerwijder, "cmdVerwijder", QStringLiteral("V&erwijder"));
  knop(cmdDetails, "cmdDetails", QStringLiteral("&Details..."));
  links->addLayout(knoppen);
  midden->addLayout(links, 1);
  sfmPersoonInfo = new TsfmPersoonInfo(this);
  midden->addWidget(sfmPersoonInfo, 1);
  layout->addLayout(midden, 1);

  connect(cmdNieuw, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdNieuwClick(); }); });
  connect(cmdWijzig, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdWijzigClick(); }); });
  connect(cmdVerwijder, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderClick(); }); });
  connect(cmdDetails, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdDetailsClick(); }); });
  connect(lbPersonen, &QListWidget::itemClicked, this, [this] { RunHandler([this] { LijstClick(); }); });
  // Covers moves by keyboard as well. A click that changes the row therefore runs LijstClick
  // twice, which is harmless because it only reloads the same person.
  connect(lbPersonen, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { LijstClick(); }); });
  connect(lbPersonen, &QListWidget::itemDoubleClicked, this, [this] { RunHandler([this] { LijstDubbelClick(); }); });
}

void TsfmPersoon::SetSubjectID(int Value) {
  FSubjectID = Value;
  // The area is kept for cmdVerwijderClick, which passes it to DeletePersoon, so it must change
  // together with the subject.
  FHuidigGebied = modDataParent->GetGebiedID(Value);
}

QString TsfmPersoon::Melding() const { return lblMelding->text(); }

void TsfmPersoon::SetMelding(const QString& Value) { lblMelding->setText(Value); }

void TsfmPersoon::Initialize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmPersoon.Initialize"));
  // Drops any legal person set earlier. A host that wants the persons of a legal person sets the
  // number after this call and then calls UpdateUI.
  FRechtsPersoonNR = -1;
  UpdateUI();
}

void TsfmPersoon::Finalize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmPersoon.Finalize"));
  FPersonenLijst.clear();
}

void TsfmPersoon::UpdateUI() {
  // -1 means that no legal person is chosen, and rows without one may hold 0, -1 or NULL, so all
  // three are accepted. With number 12 the filter is simply RECHTSPERSOONNR=12.
  const QString filter = FRechtsPersoonNR == -1
                             ? QStringLiteral("((RECHTSPERSOONNR=0) OR (RECHTSPERSOONNR=-1) OR RECHTSPERSOONNR IS NULL)")
                             : QStringLiteral("RECHTSPERSOONNR=") + QString::number(FRechtsPersoonNR);
  // From the subject's own roles to its persons: a sub-query on PERSOON
  // would be tested against every person of the municipality.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("SELECT P.* FROM ") + SubjectPersonenBron(FSubjectID) +
      QStringLiteral(" WHERE (ISRECHTSPERSOON=0 or ISRECHTSPERSOON=-1 or "
                     "ISRECHTSPERSOON IS NULL)  AND ") +
      filter + QStringLiteral(" ORDER BY ACHTERNAAM, TUSSENVOEGSEL, VOORNAAM, PERSOONID"));
  {
    // Clearing the list and selecting a row would otherwise fire currentRowChanged, and LijstClick
    // would look up ids while FPersonenLijst is out of step with the rows.
    const QSignalBlocker stil(lbPersonen);
    lbPersonen->clear();
    FPersonenLijst.clear();
    for (; !q->Eof(); q->Next()) {
      const QString tussenvoegsel = FieldText(*q, QStringLiteral("TUSSENVOEGSEL"));
      // Prefix "van der", surname "Berg" and first name "Jan" give "van der Berg, Jan"; without a
      // prefix there is no leading space.
      QString item = (tussenvoegsel.isEmpty() ? QString() : tussenvoegsel + QLatin1Char(' ')) +
                     FieldText(*q, QStringLiteral("ACHTERNAAM")) + QStringLiteral(", ") +
                     FieldText(*q, QStringLiteral("VOORNAAM"));
      if (FieldIntDef(*q, QStringLiteral("ISGEVAARLIJK"), 0) == 1) item += QStringLiteral(" *");
      lbPersonen->addItem(item);
      // Row i of the list belongs to entry i here, so a line and its id must be added in the same
      // pass and in the same order.
      FPersonenLijst.append(FieldIntDef(*q, QStringLiteral("PERSOONID"), -1));
    }
    // The clear above dropped the selection, so a refill ends on the first person and not on the
    // one selected before.
    if (lbPersonen->count() > 0 && lbPersonen->currentRow() < 0) lbPersonen->setCurrentRow(0);
  }
  // Done by hand because the signals were blocked. An empty list has current row -1, for which
  // value() returns its default, and FPersoonID becomes -1.
  FPersoonID = FPersonenLijst.value(lbPersonen->currentRow(), -1);
  ToonDetails();
}

void TsfmPersoon::ToonDetails() {
  sfmPersoonInfo->UpdateUI(FPersoonID, FSubjectID, -1);
  // The add button doubles as the sign that changes are allowed: when the host disables it, change
  // and remove stay off for whichever person is selected.
  const bool aan = sfmPersoonInfo->PersonFound() && cmdNieuw->isEnabled();
  cmdVerwijder->setEnabled(aan);
  cmdWijzig->setEnabled(aan);
}

void TsfmPersoon::LijstClick() {
  FPersoonID = FPersonenLijst.value(lbPersonen->currentRow(), -1);
  ToonDetails();
}

void TsfmPersoon::LijstDubbelClick() {
  LijstClick();
  // A double click bypasses the button, so its enabled state is tested here to keep a view-only
  // user out of the dialog.
  if (FPersoonID != -1 && cmdWijzig->isEnabled()) cmdWijzigClick();
}

void TsfmPersoon::ControleerRecht() const {
  // Without a code the host decided by the view-only flag: a view-only
  // user still writes nothing.
  ControleerCodeOfInkijk(FRechtCode, false);
}

namespace {
// The person dialog reads the frame's right again at its OK while it is
// open from the frame.
struct TDialoogRecht {
  // The callback keeps a plain pointer to the frame, so the frame must live at least as long as
  // this object.
  explicit TDialoogRecht(const TsfmPersoon* Frame) {
    frmNieuwPersoon->ControleerRecht = [Frame] { Frame->ControleerRecht(); };
  }
  // Runs on an exception too. The dialog is global, and a callback left behind would make a later
  // use from elsewhere check this frame's right. The pointer is tested because the dialog may be
  // gone by then.
  ~TDialoogRecht() {
    if (frmNieuwPersoon) frmNieuwPersoon->ControleerRecht = nullptr;
  }
};
}  // namespace

void TsfmPersoon::cmdNieuwClick() {
  ControleerRecht();
  const TDialoogRecht recht(this);
  // Here the legal form decides: form 0 means a person who does not belong to a company.
  const bool bedrijf = FRechtsVormNr != 0;
  frmNieuwPersoon->SetTypeLeidinggevende(FTypePersoon);
  frmNieuwPersoon->SetRechtsVormNr(FRechtsVormNr);
  frmNieuwPersoon->SetRechtsPersoonNR(FRechtsPersoonNR);
  // When NewPersoon returns false, the dialog's own PersoonID says which person to open for
  // editing instead.
  if (!frmNieuwPersoon->NewPersoon(FSubjectID, bedrijf))
    frmNieuwPersoon->EditPersoon(frmNieuwPersoon->PersoonID(), FSubjectID, bedrijf);
  UpdateUI();
}

void TsfmPersoon::cmdWijzigClick() {
  ControleerRecht();
  const TDialoogRecht recht(this);
  frmNieuwPersoon->SetTypeLeidinggevende(FTypePersoon);
  frmNieuwPersoon->SetRechtsVormNr(FRechtsVormNr);
  frmNieuwPersoon->SetRechtsPersoonNR(FRechtsPersoonNR);
  frmNieuwPersoon->EditPersoon(FPersoonID, FSubjectID, FIsBedrijf);
  // A new name can change both the text of the line and its place in the sort order, so the list
  // is rebuilt and the selection returns to the first person. Otherwise reloading the details is
  // enough and the selection stays.
  if (frmNieuwPersoon->NameChanged())
    UpdateUI();
  else
    ToonDetails();
}

void TsfmPersoon::cmdVerwijderClick() {
  ControleerRecht();
  {
    // The person's roles and, where nothing else holds it, the person: all
    // of it or, when a row is held elsewhere, none of it.
    TSavepointGuard guard(*ZavDatabase);
    modData->DeletePersoon(FHuidigGebied, FPersoonID, FSubjectID);
    // Reached only when DeletePersoon did not raise. The list is refreshed after the block, once
    // the guard has ended.
    guard.Release();
  }
  UpdateUI();
}

void TsfmPersoon::cmdDetailsClick() {
  // Unlike the three buttons above, this one reads no right and leaves the list as it is.
  TfrmShowPersoon venster(this);
  venster.SetSubjectID(FSubjectID);
  venster.SetPersoonID(FPersoonID);
  venster.ShowAlleenKinderen();
}

namespace {

// The persons frame as the company entry frame drives it.
class TPersonenFrame : public QWidget, public IPersonenFrame {
 public:
  // The inner frame is a child of this widget, so Qt deletes it along with the adapter.
  explicit TPersonenFrame(QWidget* Parent) : QWidget(Parent), Frame(new TsfmPersoon(this)) {
    setObjectName(QStringLiteral("sfmWerknemers"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame);
  }
  QWidget* Widget() override { return this; }
  void SetSubjectID(int Value) override { Frame->SetSubjectID(Value); }
  void SetIsBedrijf(bool Value) override { Frame->SetIsBedrijf(Value); }
  // A view-only user adds nothing; the frame enables change and remove only
  // beside an enabled add.
  void SetInkijk(bool Value) override {
    // Remembered so that UpdateUI can apply it again after a refresh.
    FInkijk = Value;
    Frame->cmdNieuw->setEnabled(!Value);
    // Switching to view-only takes effect at once. Switching back enables only the add button;
    // change and remove follow at the next ToonDetails, which knows whether a person was found.
    if (Value) {
      Frame->cmdWijzig->setEnabled(false);
      Frame->cmdVerwijder->setEnabled(false);
    }
  }
  void SetRechtCode(const QString& Value) override { Frame->SetRechtCode(Value); }
  void SetRechtsVorm(int Value) override { Frame->SetRechtsVormNr(Value); }
  void SetTypePersonen(TTypePersonen Value) override { Frame->SetTypePersoon(Value); }
  int RechtsPersoonNR() const override { return Frame->RechtsPersoonNR(); }
  void SetRechtsPersoonNR(int Value) override { Frame->SetRechtsPersoonNR(Value); }
  void Initialize() override { Frame->Initialize(); }
  void UpdateUI() override {
    Frame->UpdateUI();
    // Refilling the list runs ToonDetails, which sets the buttons again, so the view-only state is
    // put back last.
    SetInkijk(FInkijk);
  }
  void Finalize() override { Frame->Finalize(); }

 private:
  TsfmPersoon* Frame;
  bool FInkijk = false;
};

}  // namespace

// The parent owns the returned frame; with a null parent the caller has to delete it.
IPersonenFrame* NewPersonenFrame(QWidget* Parent) { return new TPersonenFrame(Parent); }
