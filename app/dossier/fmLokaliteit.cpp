/*
 * Keeps a company's rooms in memory and edits the selected one. After Initialize,
 * UpdateLokaliteitList adds the stored rooms, and UpdateLokaliteit puts one into the edits; from
 * then on each change goes into the room, rebuilds its label and calls OnChangeBeschrijving.
 * Callers choose rooms by their index among the visible labels, while the list also holds deleted
 * rooms, so PositionOfVisible translates between the two. FLokaliteit points to a room owned by
 * the list and must be reset whenever rooms are freed.
 */
#include "fmLokaliteit.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>

#include "dmZAVIniFile.h"
#include "uCompat.h"
#include "uLog.h"
#include "uNotify.h"
#include "uNumEdit.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TsfmLokaliteit::TsfmLokaliteit(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmLokaliteit1"));
  auto* form = new QFormLayout(this);
  txtBeschrijving = new QLineEdit(this);
  txtBeschrijving->setObjectName(QStringLiteral("txtBeschrijving"));
  txtBeschrijving->setMaxLength(120);
  numOppervlakte = new TQvNumEdit(this);
  numOppervlakte->setObjectName(QStringLiteral("numOppervlakte"));
  numHoogte = new TQvNumEdit(this);
  numHoogte->setObjectName(QStringLiteral("numHoogte"));
  form->addRow(QStringLiteral("beschrijving"), txtBeschrijving);
  form->addRow(QStringLiteral("oppervlakte"), numOppervlakte);
  form->addRow(QStringLiteral("Hoogte"), numHoogte);
  // These handlers also run when code fills the edits, so such code sets FLoading around it.
  connect(txtBeschrijving, &QLineEdit::textChanged, this, [this] { txtBeschrijvingChange(); });
  numOppervlakte->OnChange = [this](QObject*) { numOppervlakteChange(); };
  numHoogte->OnChange = [this](QObject*) { numHoogteChange(); };
  numHoogte->installEventFilter(this);
}

TsfmLokaliteit::~TsfmLokaliteit() {
  FreeRooms();
  delete FLokList;
}

bool TsfmLokaliteit::eventFilter(QObject* watched, QEvent* event) {
  // Only watches the focus leaving. The event is passed on, so the edit still handles it itself.
  if (watched == numHoogte && event->type() == QEvent::FocusOut) numHoogteExit();
  return QWidget::eventFilter(watched, event);
}

void TsfmLokaliteit::Initialize(int GebiedID) {
  // An existing list is kept with its rooms. As UpdateLokaliteitList appends, call Clear before
  // loading another company.
  if (!FLokList) FLokList = new std::vector<TEntry>;
  FDoeHoogteCheck = TmodZavIniFile::InstellingIsJa(QStringLiteral("meld_te_lage_hoogte"), GebiedID);
  setVisible(false);
  FLokaliteit = nullptr;
}

void TsfmLokaliteit::Finalize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmLokaliteit.Finalize"));
  FreeRooms();
  delete FLokList;
  FLokList = nullptr;
}

void TsfmLokaliteit::FreeRooms() {
  // There is no list before Initialize or after Finalize, so the destructor can call this in
  // either state.
  if (!FLokList) return;
  for (TEntry& e : *FLokList) delete e.Lokaliteit;
  FLokList->clear();
  FLokaliteit = nullptr;
}

QString TsfmLokaliteit::LokaliteitLabel(const TLokaliteit* Lokaliteit) {
  if (!Lokaliteit) throw EAssertionFailed(QStringLiteral("Lokaliteit niet geassigneerd!"));
  // Stored whole numbers become metres here: Oppervlakte 4550 and Hoogte 265 are shown as 45.5 and
  // 2.65 with two decimals.
  return Fmt(QStringLiteral("%d %s, opp. %4.2f m\u00B2, hoogte %4.2f m"), Lokaliteit->Nummer, Lokaliteit->Beschrijving,
             Lokaliteit->Oppervlakte / 100.0, Lokaliteit->Hoogte / 100.0);
}

void TsfmLokaliteit::UpdateLokaliteitList(int BedrijfID, QStringList& AList) {
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM LOKALITEIT WHERE BEDRIJFNR = %d ORDER BY NUMMER"), BedrijfID));
  while (!q->Eof()) {
    auto* lok = new TLokaliteit;
    lok->LokaliteitID = q->FieldByName(QStringLiteral("LOKALITEITID")).AsInteger();
    lok->Nummer = q->FieldByName(QStringLiteral("NUMMER")).AsInteger();
    lok->Hoogte = q->FieldByName(QStringLiteral("HOOGTE")).AsInteger();
    lok->Oppervlakte = q->FieldByName(QStringLiteral("OPPERVLAKTE")).AsInteger();
    lok->Beschrijving = q->FieldByName(QStringLiteral("BESCHRIJVING")).AsString();
    // Needs the list made by Initialize. The list takes ownership of the room.
    FLokList->push_back({LokaliteitLabel(lok), lok});
    GetLokaliteitList(AList);
    q->Next();
  }
}

void TsfmLokaliteit::GetLokaliteitList(QStringList& AList) const {
  if (!FLokList) throw EAssertionFailed(QStringLiteral("FLokList is not assigned, initialize is not called"));
  AList.clear();
  for (const TEntry& e : *FLokList)
    if (!e.Lokaliteit->Deleted) AList << e.Label;
}

// Counts only rooms that aren't deleted. With rooms A, B (deleted) and C, index 1 gives position
// 2, and index 2 gives -1.
int TsfmLokaliteit::PositionOfVisible(int Index) const {
  if (!FLokList || Index < 0) return -1;
  int visible = -1;
  for (int i = 0; i < static_cast<int>(FLokList->size()); ++i)
    if (!(*FLokList)[i].Lokaliteit->Deleted && ++visible == Index) return i;
  return -1;
}

void TsfmLokaliteit::UpdateLokaliteit(int Index) {
  const int pos = PositionOfVisible(Index);
  // An index without a visible room leaves the edits and the current room as they are.
  if (pos < 0) return;
  // The edits' change handlers must not write the old values into the room.
  FLoading = true;
  FLokaliteit = (*FLokList)[pos].Lokaliteit;
  FLokaliteitID = FLokaliteit->LokaliteitID;
  FNummer = FLokaliteit->Nummer;
  numHoogte->SetValue(FLokaliteit->Hoogte / 100.0);
  numOppervlakte->SetValue(FLokaliteit->Oppervlakte / 100.0);
  txtBeschrijving->setText(FLokaliteit->Beschrijving);
  FLoading = false;
  setVisible(true);
}

void TsfmLokaliteit::AddLokaliteit() {
  int hoogste = 0;
  // Deleted rooms count too, so their numbers aren't given out again: with rooms 1, 2 and a
  // deleted 3, the new one gets 4. Its LokaliteitID stays -1, and it isn't selected.
  for (const TEntry& e : *FLokList) hoogste = std::max(hoogste, e.Lokaliteit->Nummer);
  auto* lok = new TLokaliteit;
  lok->Nummer = hoogste + 1;
  FLokList->push_back({LokaliteitLabel(lok), lok});
}

void TsfmLokaliteit::DeleteLokaliteit(int Index) {
  const int pos = PositionOfVisible(Index);
  // The room is only marked and keeps its place in the list. The editor is closed in any case, and
  // without a current room the change handlers do nothing.
  if (pos >= 0) (*FLokList)[pos].Lokaliteit->Deleted = true;
  FLokaliteit = nullptr;
  setVisible(false);
}

// Includes deleted rooms, so a loop with GetLokaliteit also meets those.
int TsfmLokaliteit::LokaliteitCount() const { return FLokList ? static_cast<int>(FLokList->size()) : 0; }

// Takes a list position, not a visible index, and needs an existing list. Position must lie from 0
// to LokaliteitCount() - 1.
TLokaliteit* TsfmLokaliteit::GetLokaliteit(int Position) const { return (*FLokList)[Position].Lokaliteit; }

void TsfmLokaliteit::Clear() {
  // FLokaliteit is still set here, so without the flag emptying the edits would change that room
  // and notify the listener just before it is freed.
  FLoading = true;
  txtBeschrijving->clear();
  numOppervlakte->clear();
  numHoogte->clear();
  FLoading = false;
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmLokaliteit.ClearLokaliteiten"));
  FreeRooms();
  setVisible(false);
}

void TsfmLokaliteit::RelabelCurrent(const char* Source) {
  for (TEntry& e : *FLokList)
    if (e.Lokaliteit == FLokaliteit) {
      e.Label = LokaliteitLabel(FLokaliteit);
      // Called after the label is replaced, so a listener that fetches the labels gets the new
      // text.
      if (OnChangeBeschrijving) OnChangeBeschrijving(this);
      return;
    }
  throw Exception(QString::fromLatin1(Source) + QStringLiteral(": changed lokaliteit not found on list"));
}

void TsfmLokaliteit::txtBeschrijvingChange() {
  if (!FLokaliteit || FLoading) return;
  FLokaliteit->Beschrijving = txtBeschrijving->text();
  RelabelCurrent("txtBeschrijvingChange");
}

void TsfmLokaliteit::numOppervlakteChange() {
  if (!FLokaliteit || FLoading) return;
  // Rounding is needed because a product can fall just below the whole number: 2.3 * 100 is
  // 229.99999999999997 as a double, and a plain cast would store 229 instead of 230.
  FLokaliteit->Oppervlakte = static_cast<int>(RoundHalfAwayFromZero(numOppervlakte->Value() * 100));
  RelabelCurrent("numOppervlakteChange");
}

void TsfmLokaliteit::numHoogteChange() {
  if (!FLokaliteit || FLoading) return;
  FLokaliteit->Hoogte = static_cast<int>(RoundHalfAwayFromZero(numHoogte->Value() * 100));
  RelabelCurrent("numHoogteChange");
}

void TsfmLokaliteit::numHoogteExit() {
  const double hoogte = numHoogte->Value();
  // Zero counts as not filled in and gives no message. 2.39 warns and 2.4 doesn't. The message
  // changes nothing: the low height stays in the room.
  if (FDoeHoogteCheck && hoogte > 0 && hoogte < 2.4)
    MessageDlg(QStringLiteral("Waarschuwing, de hoogte is lager dan 2,40 meter"), mtWarning, MsgButtons({mbOK}));
}
