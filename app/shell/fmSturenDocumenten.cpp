/*
 * Holds all SENDDOC rows in memory and shows an edit line for those of one product type, send type
 * and area. LoadAll reads the rows, UpdateUI picks the ones to show, and the lines edit them in
 * place. WriteToDatabase stores the marked rows and loads everything again. Edits thus wait for
 * the save, while the delete button runs its statement at once. The lines keep plain pointers to
 * the rows, which have addresses of their own through unique_ptr, so adding a row does not move
 * the others.
 */
#include "fmSturenDocumenten.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uCompat.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TsfmSturenDocumenten::TsfmSturenDocumenten(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmSturenDocumenten1"));
  auto* layout = new QVBoxLayout(this);
  ScrollBoxSturenDocumenten = new QScrollArea(this);
  ScrollBoxSturenDocumenten->setWidgetResizable(true);
  FLinesWidget = new QWidget;
  FLinesLayout = new QVBoxLayout(FLinesWidget);
  // The stretch stays the last item and pushes the lines to the top; AddLine counts on it being
  // there.
  FLinesLayout->addStretch(1);
  ScrollBoxSturenDocumenten->setWidget(FLinesWidget);
  layout->addWidget(ScrollBoxSturenDocumenten, 1);
  auto* buttons = new QHBoxLayout;
  btnNieuwSturenDoc = new QPushButton(QStringLiteral("Nieuwe afdeling"), this);
  cmdVerwijderSturenDoc = new QPushButton(QStringLiteral("Verwijderen afdeling"), this);
  buttons->addWidget(btnNieuwSturenDoc);
  buttons->addWidget(cmdVerwijderSturenDoc);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(btnNieuwSturenDoc, &QPushButton::clicked, this, [this] { RunHandler([this] { btnNieuwSturenDocClick(); }); });
  connect(cmdVerwijderSturenDoc, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdVerwijderSturenDocClick(); }); });
}

TsfmSturenDocumenten::~TsfmSturenDocumenten() = default;

void TsfmSturenDocumenten::Initialize() { LoadAll(); }

void TsfmSturenDocumenten::ClearLines() {
  // Forgotten before they go: focus moving while they are freed finds none.
  const QList<TsfmSturenDocument*> lines = FFrameList;
  FFrameList.clear();
  FSelectedFrame = nullptr;
  for (TsfmSturenDocument* line : lines) delete line;
}

void TsfmSturenDocumenten::LoadAll() {
  // The lines go before the rows they point to, so no edit is left that could write into a freed
  // row.
  ClearLines();
  FListOfSendDocs.clear();
  TDataSetPtr q = ZavDatabase->OpenTable(QStringLiteral("SENDDOC"));
  for (; !q->Eof(); q->Next()) {
    auto doc = std::make_unique<TSendDoc>();
    doc->AfdelingNaam = UndoubleQuotes(FieldText(*q, QStringLiteral("AFDELING")));
    doc->DocumentNaam = UndoubleQuotes(FieldText(*q, QStringLiteral("DOCUMENTNAAM")));
    doc->ProduktTypeNR = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
    doc->SendDocID = FieldIntDef(*q, QStringLiteral("SENDDOCID"), -1);
    doc->SendType = static_cast<TSendType>(FieldIntDef(*q, QStringLiteral("SENDTYPE"), 0));
    // An empty area is read as 0, so such a row shows only when the current area is 0 as well.
    doc->HuidigGebied = FieldIntDef(*q, QStringLiteral("GEBIEDNR"), 0);
    FListOfSendDocs.push_back(std::move(doc));
  }
}

void TsfmSturenDocumenten::AddLine(TSendDoc* Doc) {
  auto* line = new TsfmSturenDocument(FLinesWidget);
  line->setObjectName(QStringLiteral("frameStuurDoc") + QString::number(FFrameList.size()));
  line->OnSelected = [this](TsfmSturenDocument* frame) { Selected(frame); };
  // Below the lines before it, above the closing stretch.
  FLinesLayout->insertWidget(FLinesLayout->count() - 1, line);
  Doc->PossibleChange = true;
  line->SetSendDoc(Doc);
  line->show();
  FFrameList.append(line);
}

// Remembers the choice for new rows and for the redraw after a delete. Rows shown earlier keep
// their texts and their mark, so changes made under another product type are still written at the
// next save.
void TsfmSturenDocumenten::UpdateUI(int ProduktTypeNR, TSendType SendType) {
  ClearLines();
  FProduktTypeNR = ProduktTypeNR;
  FSendType = SendType;
  for (const auto& doc : FListOfSendDocs)
    if (doc->ProduktTypeNR == ProduktTypeNR && doc->SendType == SendType && doc->HuidigGebied == FHuidigGebied)
      AddLine(doc.get());
}

// Called when the focus enters a line. It also whitens the other lines, so at most one has the
// selection colour, and that is the one the delete button acts on.
void TsfmSturenDocumenten::Selected(TsfmSturenDocument* Frame) {
  FSelectedFrame = Frame;
  for (TsfmSturenDocument* line : FFrameList) line->SetColor(line == Frame ? SelectieKleur() : QColor(Qt::white));
}

void TsfmSturenDocumenten::btnNieuwSturenDocClick() {
  auto doc = std::make_unique<TSendDoc>();
  doc->ProduktTypeNR = FProduktTypeNR;
  doc->SendType = FSendType;
  doc->HuidigGebied = FHuidigGebied;
  doc->SendDocID = -1;
  doc->PossibleChange = true;
  // The plain pointer is taken before the move, which leaves doc empty.
  TSendDoc* row = doc.get();
  FListOfSendDocs.push_back(std::move(doc));
  AddLine(row);
}

void TsfmSturenDocumenten::cmdVerwijderSturenDocClick() {
  if (FSelectedFrame && FSelectedFrame->SendDoc()) {
    // Row and id are copied first, because ClearLines frees the selected line and resets
    // FSelectedFrame. The lines then go before the row is erased, since one of them still points
    // to it.
    TSendDoc* row = FSelectedFrame->SendDoc();
    const int id = row->SendDocID;
    ClearLines();
    for (auto it = FListOfSendDocs.begin(); it != FListOfSendDocs.end(); ++it)
      if (it->get() == row) {
        FListOfSendDocs.erase(it);
        break;
      }
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("delete from senddoc where senddocid=%d"), id));
  }
  // Also runs when nothing was selected; the lines are then simply built again from the same rows.
  UpdateUI(FProduktTypeNR, FSendType);
}

void TsfmSturenDocumenten::WriteToDatabase() {
  TZavDatabase& db = *ZavDatabase;
  for (const auto& doc : FListOfSendDocs) {
    if (!doc->PossibleChange) continue;
    // A line without a department counts as removed, even if it names a document. A stored row is
    // deleted, a new one is dropped without a statement.
    if (doc->AfdelingNaam.trimmed().isEmpty()) {
      if (doc->SendDocID >= 0)
        db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from senddoc where senddocid=%d"), doc->SendDocID));
      continue;
    }
    if (doc->SendDocID == -1)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into senddoc(senddocid, produkttypenr, gebiednr, sendtype, afdeling, "
                                                "documentnaam) values (%s, %d, %d, %d, '%s', '%s')"),
                                 SqlNextIdExpr(QStringLiteral("GEN_SENDDOCID"), 1, dtInterbase), doc->ProduktTypeNR,
                                 doc->HuidigGebied, int(doc->SendType), SqlEscape(doc->AfdelingNaam),
                                 SqlEscape(doc->DocumentNaam)));
    else
      db.ExecuteSQLStatement(Fmt(QStringLiteral("update senddoc set afdeling='%s', documentnaam='%s' where senddocid=%d"),
                                 SqlEscape(doc->AfdelingNaam), SqlEscape(doc->DocumentNaam), doc->SendDocID));
  }
  // Loading again gives the inserted rows their real ids, so a second save updates them instead of
  // inserting them twice, and it resets the marks. It also takes all lines off the page; UpdateUI
  // has to be called to show them again.
  LoadAll();
}

void TsfmSturenDocumenten::Finalize() {
  FListOfSendDocs.clear();
  ClearLines();
}
