// The settings screen's own pages: the permit conditions of a product type
// (one frame per condition) and the enforcement definitions.
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "fmVoorwaarden.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uInstellingen.h"
#include "uLog.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// The limit counts UTF-16 code units, as QString::size does, so a character outside the basic
// plane takes two of the 1023.
constexpr int kMemoLengte = 1023;

// Keeps a memo within its length.
void Limit(QPlainTextEdit* memo) {
  // The check runs after the change is already in the memo, so a paste is taken whole and then
  // cut: 1500 characters pasted into an empty memo leave the first 1023.
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
    const QString text = memo->toPlainText();
    if (text.size() > kMemoLengte) {
      // setPlainText emits textChanged again; without the blocker this lambda would be entered a
      // second time from within itself. setPlainText also puts the cursor at the start, hence the
      // move to the end below.
      const QSignalBlocker blocker(memo);
      memo->setPlainText(text.left(kMemoLengte));
      memo->moveCursor(QTextCursor::End);
    }
  });
}

}  // namespace

// --- the enforcement page ------------------------------------------------------------

QWidget* TfrmInstellingen::BuildHandhavingPage() {
  // The two lists together choose one definition. Their row numbers, counted from 0, go to the
  // database as they are: "Soort constatering 1" with "2e constatering" is CONSTNUM 0 and
  // VOLGNUMMER 1. The page has no save button: the combo box writes when the user picks an entry,
  // the memos write when they lose the focus.
  auto* page = new QWidget(pgcMain);
  page->setObjectName(QStringLiteral("tabHandhaving"));
  auto* layout = new QGridLayout(page);
  lbxSoortConstatering = new QListWidget(page);
  for (int i = 1; i <= 6; ++i) lbxSoortConstatering->addItem(QStringLiteral("Soort constatering %1").arg(i));
  lbxHoeveelsteConstatering = new QListWidget(page);
  for (int i = 1; i <= 5; ++i) lbxHoeveelsteConstatering->addItem(QStringLiteral("%1e constatering").arg(i));
  cbxHandhavingActie = new QComboBox(page);
  // ACTIE stores the position in this list, 0 for Waarschuwing up to 3 for Sluiting, so a new
  // entry belongs at the end; another order would change the meaning of the rows already stored.
  cbxHandhavingActie->addItems({QStringLiteral("Waarschuwing"), QStringLiteral("LOD"), QStringLiteral("Intrekking"),
                                QStringLiteral("Sluiting")});
  memConstatering = new QPlainTextEdit(page);
  memGrond = new QPlainTextEdit(page);
  memPeriode = new QPlainTextEdit(page);
  layout->addWidget(lbxSoortConstatering, 0, 0, 4, 1);
  layout->addWidget(lbxHoeveelsteConstatering, 0, 1, 4, 1);
  layout->addWidget(new QLabel(QStringLiteral("Actie"), page), 0, 2);
  layout->addWidget(cbxHandhavingActie, 0, 3);
  const QList<QPair<QString, QPlainTextEdit*>> memos = {
      {QStringLiteral("Constatering"), memConstatering}, {QStringLiteral("Grond"), memGrond}, {QStringLiteral("Periode"), memPeriode}};
  int row = 1;
  for (const auto& [label, memo] : memos) {
    layout->addWidget(new QLabel(label, page), row, 2);
    layout->addWidget(memo, row++, 3);
    Limit(memo);
    // QPlainTextEdit has no signal for the end of editing, so the dialog watches the memos for
    // FocusOut in eventFilter.
    memo->installEventFilter(this);
  }
  connect(lbxSoortConstatering, &QListWidget::itemClicked, this, [this] { RunHandler([this] { ShowHandhavingDef(); }); });
  connect(lbxHoeveelsteConstatering, &QListWidget::itemClicked, this,
          [this] { RunHandler([this] { ShowHandhavingDef(); }); });
  // A choice of the user writes; showing a definition sets the index only.
  connect(cbxHandhavingActie, &QComboBox::activated, this, [this] { RunHandler([this] { WriteHandhavingDef(); }); });
  // No row is chosen yet, so this disables the fields and returns before it reads the database.
  ShowHandhavingDef();
  return page;
}

// A click in one of the lists first takes the focus from the memo and then moves the row, so the
// text is written under the pair it was typed for. The event is passed on in either case, because
// the memo still has to handle the loss of focus itself.
bool TfrmInstellingen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut &&
      (watched == memConstatering || watched == memGrond || watched == memPeriode) &&
      lbxSoortConstatering->currentRow() >= 0 && lbxHoeveelsteConstatering->currentRow() >= 0)
    RunHandler([this] { WriteHandhavingDef(); });
  return QDialog::eventFilter(watched, event);
}

void TfrmInstellingen::ShowHandhavingDef() {
  const int soort = lbxSoortConstatering->currentRow();
  const int hoeveelste = lbxHoeveelsteConstatering->currentRow();
  const bool beide = soort >= 0 && hoeveelste >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{cbxHandhavingActie, memConstatering, memGrond, memPeriode})
    w->setEnabled(beide);
  if (!beide || !modData) return;
  TDataSetPtr q = modData->ActivateHandHavingDef(soort, hoeveelste, FHuidigGebied);
  const QSignalBlocker b(cbxHandhavingActie);
  // A pair without a stored row shows empty fields; WriteHandhavingDef makes the row at the first
  // write.
  if (q->Eof()) {
    cbxHandhavingActie->setCurrentIndex(-1);
    memConstatering->clear();
    memGrond->clear();
    memPeriode->clear();
    return;
  }
  // Text that is no number gives -1, and a number outside the list is turned into -1 below: with
  // four entries a stored 7 shows no action instead of a wrong one.
  const int actie = StrToIntOrMinusOne(FieldText(*q, QStringLiteral("ACTIE")));
  cbxHandhavingActie->setCurrentIndex(actie >= 0 && actie < cbxHandhavingActie->count() ? actie : -1);
  memConstatering->setPlainText(FieldText(*q, QStringLiteral("OVERTREDING")));
  memGrond->setPlainText(FieldText(*q, QStringLiteral("GROND")));
  memPeriode->setPlainText(FieldText(*q, QStringLiteral("PERIODE")));
}

void TfrmInstellingen::WriteHandhavingDef() {
  // Replaces the stored row by a delete and an insert, so the same code serves a new pair and a
  // changed one. The four fields are written as they stand on the page, whichever of them changed.
  const int soort = lbxSoortConstatering->currentRow();
  const int hoeveelste = lbxHoeveelsteConstatering->currentRow();
  if (soort < 0 || hoeveelste < 0) return;
  TZavDatabase& db = *ZavDatabase;
  // An apostrophe would end the SQL literal, so it is stored as a backquote and also shows as one
  // when the definition is read again.
  auto tekst = [](const QPlainTextEdit* memo) { return memo->toPlainText().replace(QLatin1Char('\''), QLatin1Char('`')); };
  // The key is composed from the pair and the area: rows 2 and 3 give 203 in area 1 and 4203 in
  // area 4. The rows stay below 6 and 5, so the parts cannot run into each other.
  const int id = FHuidigGebied == 1 ? soort * 100 + hoeveelste : FHuidigGebied * 1000 + soort * 100 + hoeveelste;
  db.ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM HANDHDEF WHERE CONSTNUM=%d AND VOLGNUMMER=%d AND GEBIEDNR = %d"),
                             soort, hoeveelste, FHuidigGebied));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO HANDHDEF ( HANDHDEFID, CONSTNUM, VOLGNUMMER, ACTIE, OVERTREDING, "
                                            "GROND, PERIODE, GEBIEDNR ) VALUES (%d, %d, %d, %d, '%s', '%s', '%s', %d)"),
                             id, soort, hoeveelste, cbxHandhavingActie->currentIndex(), tekst(memConstatering),
                             tekst(memGrond), tekst(memPeriode), FHuidigGebied));
}

// --- the conditions page --------------------------------------------------------------

QWidget* TfrmInstellingen::BuildVoorwaardenPage() {
  auto* page = new QWidget(pgcMain);
  page->setObjectName(QStringLiteral("tabVoorwaarden"));
  auto* layout = new QHBoxLayout(page);
  scrollboxVoorwaarden = new QScrollArea(page);
  scrollboxVoorwaarden->setWidgetResizable(true);
  // Made without a parent because setWidget below hands the widget to the scroll area, which then
  // owns it.
  FVoorwaardenLines = new QWidget;
  FVoorwaardenLayout = new QVBoxLayout(FVoorwaardenLines);
  // The stretch stays the last item of the layout and keeps a short list of frames at the top;
  // AddVoorwaardeFrame inserts before it.
  FVoorwaardenLayout->addStretch(1);
  scrollboxVoorwaarden->setWidget(FVoorwaardenLines);
  layout->addWidget(scrollboxVoorwaarden, 1);
  auto* side = new QVBoxLayout;
  btnNieuweVoorwaarde = new QPushButton(QStringLiteral("Nieuw voorschrift"), page);
  cmdVerwijderVoorschrift = new QPushButton(QStringLiteral("Verwijder voorschrift"), page);
  cmdVoorwaardeUp = new QPushButton(QStringLiteral("\u25B2"), page);
  cmdVoorwaardeDown = new QPushButton(QStringLiteral("\u25BC"), page);
  side->addWidget(btnNieuweVoorwaarde);
  side->addWidget(cmdVerwijderVoorschrift);
  side->addStretch(1);
  side->addWidget(cmdVoorwaardeUp);
  side->addWidget(cmdVoorwaardeDown);
  side->addStretch(1);
  layout->addLayout(side);
  connect(btnNieuweVoorwaarde, &QPushButton::clicked, this, [this] { RunHandler([this] { btnNieuweVoorwaardeClick(); }); });
  connect(cmdVerwijderVoorschrift, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdVerwijderVoorschriftClick(); }); });
  connect(cmdVoorwaardeUp, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVoorwaardeUpClick(); }); });
  connect(cmdVoorwaardeDown, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVoorwaardeDownClick(); }); });
  return page;
}

TsfmVoorwaarden* TfrmInstellingen::AddVoorwaardeFrame() {
  auto* frame = new TsfmVoorwaarden(FVoorwaardenLines);
  frame->setObjectName(QStringLiteral("frameVoorwaarden") + QString::number(FVoorwaardeFrames.size()));
  frame->OnSelect = [this](TsfmVoorwaarden* f) { VoorwaardeSelected(f); };
  // count() - 1 is the place of the trailing stretch, so the new frame comes below the frames
  // already there. FVoorwaardeFrames gets the same order, which MoveVoorwaarde relies on to find
  // the neighbour.
  FVoorwaardenLayout->insertWidget(FVoorwaardenLayout->count() - 1, frame);
  frame->show();
  FVoorwaardeFrames.append(frame);
  return frame;
}

void TfrmInstellingen::UpdateVoorwaardeButtons() {
  const bool selected = FSelectedVoorwaarde != nullptr;
  cmdVoorwaardeUp->setEnabled(selected);
  cmdVoorwaardeDown->setEnabled(selected);
  cmdVerwijderVoorschrift->setEnabled(selected);
}

void TfrmInstellingen::ClearVoorwaardeFrames() {
  // Forgotten before they go: focus moving while they are freed finds none.
  const QList<TsfmVoorwaarden*> frames = FVoorwaardeFrames;
  FVoorwaardeFrames.clear();
  FSelectedVoorwaarde = nullptr;
  for (TsfmVoorwaarden* frame : frames) delete frame;
  UpdateVoorwaardeButtons();
}

void TfrmInstellingen::LoadVoorwaarden(int ProduktTypeNR) {
  // Taken before WriteVoorwaarden, which frees the frames and forgets the selection. The id
  // survives the reload, the pointer does not; -1 means that nothing is selected again.
  const int selected = FSelectedVoorwaarde ? FSelectedVoorwaarde->VoorwaardeID() : -1;
  // Edits still on the page are stored first. Each frame carries its own product type and area, so
  // they go to the type they were made for even when another one is about to be shown.
  WriteVoorwaarden();
  FVoorwaardeProduktType = ProduktTypeNR;
  TDataSetPtr q = ZavDatabase->OpenQueryFmt(
      QStringLiteral("SELECT * FROM VOORWAARDE WHERE PRODUKTTYPENR = %d AND GEBIEDNR = %d ORDER BY VOLGNUMMER"),
      {ProduktTypeNR, FHuidigGebied});
  for (; !q->Eof(); q->Next()) {
    TsfmVoorwaarden* frame = AddVoorwaardeFrame();
    frame->SetBeschrijving(UndoubleQuotes(FieldText(*q, QStringLiteral("VOORWAARDE"))));
    frame->SetVoorwaardeID(FieldIntDef(*q, QStringLiteral("VOORWAARDEID"), -1));
    frame->SetHuidigGebied(FieldIntDef(*q, QStringLiteral("GEBIEDNR"), FHuidigGebied));
    frame->SetIsOptie(FieldBoolean(*q, QStringLiteral("OPTIE")));
    frame->SetIsTerras(FieldBoolean(*q, QStringLiteral("TERRAS")));
    frame->SetVoorwaarde(FieldText(*q, QStringLiteral("INHOUD")));
    frame->SetVolgnummer(FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), 0));
    frame->SetProduktTypeNr(ProduktTypeNR);
    if (selected >= 0 && frame->VoorwaardeID() == selected) {
      FSelectedVoorwaarde = frame;
      frame->SetSelected(true);
    }
  }
  UpdateVoorwaardeButtons();
}

void TfrmInstellingen::WriteVoorwaarden() {
  TZavDatabase& db = *ZavDatabase;
  for (TsfmVoorwaarden* frame : FVoorwaardeFrames) {
    const QString d = SqlEscape(frame->Beschrijving());
    // An empty description means that the condition goes: a stored one is deleted, one that was
    // never stored is skipped.
    if (frame->Beschrijving().isEmpty()) {
      if (frame->VoorwaardeID() >= 0)
        db.ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM VOORWAARDE WHERE VOORWAARDEID = %d AND GEBIEDNR = %d"),
                                   frame->VoorwaardeID(), frame->HuidigGebied()));
      continue;
    }
    if (frame->VoorwaardeID() < 0) {
      // The id is put into the frame before the insert, because the update of INHOUD further down
      // finds the new row by it.
      frame->SetVoorwaardeID(db.GetAnyID(QStringLiteral("GEN_VOORWAARDEID")));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO VOORWAARDE (VOORWAARDEID, PRODUKTTYPENR, VOORWAARDE, OPTIE, "
                                                "TERRAS, VOLGNUMMER, GEBIEDNR) VALUES (%d, %d, '%s', %d, %d, %d, %d)"),
                                 frame->VoorwaardeID(), frame->ProduktTypeNr(), d, frame->IsOptie() ? 1 : 0,
                                 frame->IsTerras() ? 1 : 0, frame->Volgnummer(), frame->HuidigGebied()));
    } else {
      db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE VOORWAARDE SET PRODUKTTYPENR=%d, VOORWAARDE='%s', OPTIE=%d, "
                                                "TERRAS=%d, VOLGNUMMER=%d, GEBIEDNR=%d WHERE VOORWAARDEID = %d"),
                                 frame->ProduktTypeNr(), d, frame->IsOptie() ? 1 : 0, frame->IsTerras() ? 1 : 0,
                                 frame->Volgnummer(), frame->HuidigGebied(), frame->VoorwaardeID()));
    }
    GlobalLog->AddLog(ltStandard, QStringLiteral("Update voorwaarde in voowaardetabel"));
    // The content is bound as a parameter, so it needs no escaping, unlike the description in the
    // statements above.
    db.UpdateBlob(Fmt(QStringLiteral("UPDATE VOORWAARDE SET INHOUD = :inhoud WHERE VOORWAARDEID=%d"), frame->VoorwaardeID()),
                  QStringLiteral("inhoud"), frame->Voorwaarde());
  }
  // The page is empty after this; LoadVoorwaarden fills it again. When a statement above fails,
  // this line is not reached and the frames keep their edits.
  ClearVoorwaardeFrames();
}

void TfrmInstellingen::VoorwaardeSelected(TsfmVoorwaarden* Frame) {
  if (FSelectedVoorwaarde && FSelectedVoorwaarde != Frame) FSelectedVoorwaarde->SetSelected(false);
  FSelectedVoorwaarde = Frame;
  UpdateVoorwaardeButtons();
}

void TfrmInstellingen::btnNieuweVoorwaardeClick() {
  TsfmVoorwaarden* frame = AddVoorwaardeFrame();
  frame->SetProduktTypeNr(FVoorwaardeProduktType);
  frame->SetHuidigGebied(FHuidigGebied);
  // -1 marks a condition without a row; the insert waits for the next WriteVoorwaarden.
  frame->SetVoorwaardeID(-1);
  frame->SetVolgnummer(++FVolgnummer);
  if (FSelectedVoorwaarde) FSelectedVoorwaarde->SetSelected(false);
  FSelectedVoorwaarde = frame;
  frame->SetSelected(true);
  frame->txtBeschrijving->setFocus();
  UpdateVoorwaardeButtons();
}

void TfrmInstellingen::cmdVerwijderVoorschriftClick() {
  if (!FSelectedVoorwaarde) return;
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("delete from voorwaarde where voorwaardeid = %d"), FSelectedVoorwaarde->VoorwaardeID()));
  TsfmVoorwaarden* frame = FSelectedVoorwaarde;
  // The frame leaves the list and the selection before it is deleted, so nothing that runs during
  // the deletion finds it there.
  FVoorwaardeFrames.removeOne(frame);
  FSelectedVoorwaarde = nullptr;
  delete frame;
  UpdateVoorwaardeButtons();
}

// Exchanges the numbers of the selected condition and its neighbour, and
// shows the list in its new order.
void TfrmInstellingen::MoveVoorwaarde(int Delta) {
  // With nothing selected indexOf finds no frame and i is -1, which ends the move below, as does a
  // neighbour before the first or after the last frame.
  const int i = int(FVoorwaardeFrames.indexOf(FSelectedVoorwaarde));
  const int j = i + Delta;
  if (i < 0 || j < 0 || j >= FVoorwaardeFrames.size()) return;
  TsfmVoorwaarden* other = FVoorwaardeFrames.at(j);
  const int nummer = FSelectedVoorwaarde->Volgnummer();
  FSelectedVoorwaarde->SetVolgnummer(other->Volgnummer());
  other->SetVolgnummer(nummer);
  // Stores the exchanged numbers and reads the list again in their order: with numbers 3 and 5,
  // moving the first one down makes it 5 and its neighbour 3. The frames are freed on the way, so
  // the pointers taken above no longer hold after this call.
  LoadVoorwaarden(FVoorwaardeProduktType);
}

void TfrmInstellingen::cmdVoorwaardeUpClick() { MoveVoorwaarde(-1); }

void TfrmInstellingen::cmdVoorwaardeDownClick() { MoveVoorwaarde(1); }

void TfrmInstellingen::tabVoorwaardenExit() {
  if (FSelectedVoorwaarde) FSelectedVoorwaarde->SetSelected(false);
  FSelectedVoorwaarde = nullptr;
  UpdateVoorwaardeButtons();
}
