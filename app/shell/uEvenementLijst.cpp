/*
 * Draws a calendar with one column per day and one row per case, filled from the table evenement
 * for the chosen period and filters. VulKalender does the real work: it runs the query of
 * MaakEvenementenQuery, gives each case a row and records in FZaakInGridList which event is in
 * which cell, so that a double click can open it. Changes of date or number of days reach it
 * through a short timer, a choice in the filters directly. Column widths have to be set before row
 * heights, because the heights follow from the wrapped text. Printing uses the same query as the
 * screen.
 */
#include "uEvenementLijst.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "uEvenement.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPapaTekstProd.h"
#include "uPrintDocument.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uXmlDom.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TfrmEvenementLijst* frmEvenementLijst = nullptr;

namespace {

const QColor kFixedColour(205, 226, 247);

// Cells with a line break (the events) are drawn wrapped at words from two
// pixels inside their corner; the rest as the grid draws them.
class TCalendarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QString text = Index.data().toString();
    if (!text.contains(QLatin1Char('\n'))) {
      QStyledItemDelegate::paint(Painter, Option, Index);
      return;
    }
    // PasRijHoogtesAan makes the same replacement and measures with the same word wrap, so a row
    // is as high as the text drawn here needs.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const bool selected = Option.state & QStyle::State_Selected;
    Painter->save();
    // The base class is not called for these cells, so the background and the selection colours
    // have to be painted here.
    Painter->fillRect(Option.rect, selected ? Option.palette.highlight() : Option.palette.base());
    Painter->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    // The two pixels on each side are the 4 that PasRijHoogtesAan takes off the width and adds to
    // the height; change them together.
    Painter->drawText(Option.rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    Painter->restore();
  }
};

}  // namespace

TfrmEvenementLijst::TfrmEvenementLijst(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmEvenementLijst"));
  setWindowTitle(QStringLiteral("Evenementenkalender"));
  setMinimumSize(500, 225);
  resize(900, 500);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlCaption = new QWidget(this);
  pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
  auto* bar = new QHBoxLayout(pnlCaption);
  cmdEerder = new QPushButton(QStringLiteral("<<"), pnlCaption);
  cmdEerder->setObjectName(QStringLiteral("cmdEerder"));
  dtpStartDate = new QDateEdit(pnlCaption);
  dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
  dtpStartDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpStartDate->setCalendarPopup(true);
  numNumberOfDays = new QSpinBox(pnlCaption);
  numNumberOfDays->setObjectName(QStringLiteral("numNumberOfDays"));
  numNumberOfDays->setRange(5, 31);
  numNumberOfDays->setValue(7);
  lblStadsdeel = new QLabel(QStringLiteral("Stadsdeel"), pnlCaption);
  lblStadsdeel->setObjectName(QStringLiteral("lblStadsdeel"));
  cbxStadsdeel = new QComboBox(pnlCaption);
  cbxStadsdeel->setObjectName(QStringLiteral("cbxStadsdeel"));
  cbxStadsdeel->setMinimumWidth(150);
  lblGebied = new QLabel(QStringLiteral("Gebied"), pnlCaption);
  lblGebied->setObjectName(QStringLiteral("lblGebied"));
  cbxGebied = new QComboBox(pnlCaption);
  cbxGebied->setObjectName(QStringLiteral("cbxGebied"));
  cbxGebied->setMinimumWidth(150);
  cmdPrint = new QPushButton(QStringLiteral("Print"), pnlCaption);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdLater = new QPushButton(QStringLiteral(">>"), pnlCaption);
  cmdLater->setObjectName(QStringLiteral("cmdLater"));
  bar->addWidget(cmdEerder);
  bar->addWidget(dtpStartDate);
  bar->addWidget(numNumberOfDays);
  bar->addSpacing(12);
  bar->addWidget(lblStadsdeel);
  bar->addWidget(cbxStadsdeel);
  bar->addWidget(lblGebied);
  bar->addWidget(cbxGebied);
  bar->addStretch(1);
  bar->addWidget(cmdPrint);
  bar->addWidget(cmdLater);
  layout->addWidget(pnlCaption);

  // The table starts with as many columns as the spin box has days. ColCount and NumberOfDays have
  // to stay equal, which numNumberOfDaysChange sees to later.
  sgrdOverzicht = new QTableWidget(kEventRows, numNumberOfDays->value(), this);
  sgrdOverzicht->setObjectName(QStringLiteral("sgrdOverzicht"));
  sgrdOverzicht->verticalHeader()->hide();
  sgrdOverzicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgrdOverzicht->setSelectionMode(QAbstractItemView::SingleSelection);
  sgrdOverzicht->setWordWrap(true);
  sgrdOverzicht->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  sgrdOverzicht->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  sgrdOverzicht->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: rgb(%1, %2, %3); }")
          .arg(kFixedColour.red())
          .arg(kFixedColour.green())
          .arg(kFixedColour.blue()));
  sgrdOverzicht->setItemDelegate(new TCalendarDelegate(sgrdOverzicht));
  layout->addWidget(sgrdOverzicht, 1);

  tmrUpdateUI = new QTimer(this);
  tmrUpdateUI->setObjectName(QStringLiteral("tmrUpdateUI"));
  tmrUpdateUI->setInterval(100);
  // Starting a single-shot timer that is already running begins its interval again, so a quick
  // series of changes leads to one refill, 100 ms after the last.
  tmrUpdateUI->setSingleShot(true);

  connect(cmdEerder, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEerderClick(); }); });
  connect(cmdLater, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdLaterClick(); }); });
  connect(cmdPrint, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdPrintClick(); }); });
  connect(dtpStartDate, &QDateEdit::dateChanged, this, [this] {
    if (FDateChangeAttached) RunHandler([this] { dtpStartDateChange(); });
  });
  connect(numNumberOfDays, &QSpinBox::valueChanged, this, [this] { RunHandler([this] { numNumberOfDaysChange(); }); });
  // The signal activated comes only from a choice by the user, so filling the boxes in showEvent
  // does not start a refill for each change.
  connect(cbxStadsdeel, &QComboBox::activated, this, [this] { RunHandler([this] { VulKalender(); }); });
  connect(cbxGebied, &QComboBox::activated, this, [this] { RunHandler([this] { VulKalender(); }); });
  connect(tmrUpdateUI, &QTimer::timeout, this, [this] { RunHandler([this] { VulKalender(); }); });
  connect(sgrdOverzicht, &QTableWidget::cellDoubleClicked, this,
          [this] { RunHandler([this] { sgrdOverzichtDblClick(); }); });

  // FormCreate: the date without its handler, today.
  FDateChangeAttached = false;
  dtpStartDate->setDate(DateTimeToQDate(Date()));
  // Only the headings are set here; the events are read when the window shows.
  VulKoppen();
}

TfrmEvenementLijst::~TfrmEvenementLijst() = default;

// Tries the description in HOOFDEVENT first, then the street in evenementloc, and ends with a
// fixed sentence, so the result is never empty.
QString TfrmEvenementLijst::GetLocatie(int ZaakID) {
  QString result =
      ZavDatabase->GetText(Fmt(QStringLiteral("SELECT BESCHRIJVINGLOCATIE FROM HOOFDEVENT WHERE ZAAKNR = %d"), ZaakID));
  if (result.isEmpty())
    result = ZavDatabase->GetText(Fmt(QStringLiteral("SELECT straat FROM evenementloc WHERE ZAAKNR = %d"), ZaakID));
  if (result.isEmpty()) result = QStringLiteral("Geen beschrijving locatie gegeven.");
  return result;
}

TDateTime TfrmEvenementLijst::StartDate() const { return QDateToDateTime(dtpStartDate->date()); }

int TfrmEvenementLijst::NumberOfDays() const { return numNumberOfDays->value(); }

int TfrmEvenementLijst::ColCount() const { return sgrdOverzicht->columnCount(); }

QString TfrmEvenementLijst::MaakEvenementenQuery() const {
  // The value 0, also used when a box has no current entry, leaves its condition out of the query.
  const int d = cbxStadsdeel->currentIndex() >= 0 ? cbxStadsdeel->currentData().toInt() : 0;
  const int a = cbxGebied->currentIndex() >= 0 ? cbxGebied->currentData().toInt() : 0;
  // The end is the day after the last column: a start of 1 May with 7 days gives 8 May. An event
  // of 3 to 4 May is then found by its start, one of 28 April to 2 May by its end, and one of 20
  // April to 20 May by the third condition.
  const QString start = SqlDateTimeLiteral(dtInterbase, StartDate());
  const QString eind = SqlDateTimeLiteral(dtInterbase, StartDate() + NumberOfDays());
  // An event that began before the period and ends after it covers every
  // day of it, though neither its start nor its end lies inside.
  return Fmt(QStringLiteral("select * from evenement where ((startdd <= %s and startdd >= %s) or (einddd >= %s and "
                            "einddd < %s) or (startdd < %s and einddd >= %s)) and (inaanvraag <> -1)%s%s"),
             eind, start, start, eind, start, eind,
             d > 0 ? Fmt(QStringLiteral(" and zaaknr in (select zaaknr from evenementloc where stadsdeelnr = %d)"), d)
                   : QString(),
             a > 0 ? Fmt(QStringLiteral(" and zaaknr in (select zaaknr from evenementloc where gebiednr = %d)"), a)
                   : QString());
}

// Finds the name of the case's subject and also stores it in evenement, so the next refill finds
// NAAM filled and skips this lookup. Drawing the calendar can therefore write to the database.
// Without a subject the result is empty and nothing is stored.
QString TfrmEvenementLijst::HaalNaamUitSubject(int ZaakID) {
  const int subject =
      ZavDatabase->GetInteger(Fmt(QStringLiteral("SELECT SUBJECTNR FROM ZAAK WHERE ZAAKID = %d"), ZaakID), -1);
  if (subject <= 0) return QString();
  const QString naam =
      ZavDatabase->GetText(Fmt(QStringLiteral("SELECT NAAM FROM SUBJECT WHERE SUBJECTID = %d"), subject));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update evenement set naam = '%s' where zaaknr = %d"), SqlEscape(naam), ZaakID));
  return naam;
}

void TfrmEvenementLijst::VulKoppen() {
  const int n = ColCount();
  QStringList koppen;
  for (int c = 0; c < n; ++c) koppen.append(FormatDateTime(QStringLiteral("dddd d m"), StartDate() + c));
  sgrdOverzicht->setHorizontalHeaderLabels(koppen);
}

void TfrmEvenementLijst::LeegKalender() {
  sgrdOverzicht->setRowCount(kEventRows);
  // Removes the cells but keeps the headings, which VulKoppen has set just before in VulKalender.
  sgrdOverzicht->clearContents();
}

// Rows are counted here with the headings as row 0, so event row 1 is row 0 of the table widget.
// Positions outside the grid are ignored. A new item belongs to the table once it is set.
void TfrmEvenementLijst::SetCell(int ACol, int ARow, const QString& Text) {
  if (ARow < 1 || ARow > kEventRows || ACol < 0 || ACol >= ColCount()) return;
  auto* item = sgrdOverzicht->item(ARow - 1, ACol);
  if (!item) {
    item = new QTableWidgetItem;
    sgrdOverzicht->setItem(ARow - 1, ACol, item);
  }
  item->setText(Text);
}

QString TfrmEvenementLijst::Cells(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColCount()) return QString();
  // Row 0 is the heading, which the table widget keeps apart from its cells.
  if (ARow == 0) {
    const auto* header = sgrdOverzicht->horizontalHeaderItem(ACol);
    return header ? header->text() : QString();
  }
  if (ARow > kEventRows) return QString();
  const auto* item = sgrdOverzicht->item(ARow - 1, ACol);
  return item ? item->text() : QString();
}

int TfrmEvenementLijst::EvenementAt(int ACol, int ARow) const {
  // Row 3, column 5 has the key "305". With at most 31 columns the column part stays below 100, so
  // two cells cannot share a key. VulKalender builds its keys in the same way, and both must
  // change together.
  const QString key = QString::number(ARow * 100 + ACol);
  for (const auto& entry : FZaakInGridList)
    if (entry.first == key) return entry.second;
  return -1;
}

void TfrmEvenementLijst::SetCurrentCell(int ACol, int ARow) { sgrdOverzicht->setCurrentCell(ARow - 1, ACol); }

void TfrmEvenementLijst::VulKalender() {
  // A refill that is still waiting would only repeat this one.
  tmrUpdateUI->stop();
  VulKoppen();
  LeegKalender();
  // Both lists describe the grid as it is now, so they are emptied together with it; an old entry
  // would let a double click open an event that is no longer shown.
  FZaakList.Clear();
  FZaakInGridList.clear();
  const TDateTime start = StartDate();
  const int n = NumberOfDays();
  TDataSetPtr q = ZavDatabase->OpenQuery(MaakEvenementenQuery());
  for (; !q->Eof(); q->Next()) {
    // Without the time of day, an event that ends at 14:00 still covers its last day, as the
    // columns are compared at midnight.
    const TDateTime s = DateOf(FieldDateTime(*q, QStringLiteral("STARTDD")));
    const TDateTime e = DateOf(FieldDateTime(*q, QStringLiteral("EINDDD")));
    const int zaak = FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0);
    const int evenement = FieldIntDef(*q, QStringLiteral("EVENEMENTID"), 0);
    // The text is made once per event, not per day it covers.
    QString text;
    // Zero means that no visible day has been reached yet. The lookups for location and name are
    // therefore done only for events that appear, and once for each.
    int row = 0;
    for (int c = 0; c < n; ++c) {
      const TDateTime dag = start + c;
      if (dag < s || dag > e) continue;
      if (row == 0) {
        const QString locatie = GetLocatie(zaak);
        QString naam = FieldText(*q, QStringLiteral("NAAM"));
        if (naam.isEmpty()) naam = HaalNaamUitSubject(zaak);
        text = naam + QStringLiteral("\r\n") + locatie;
        if (FieldIntDef(*q, QStringLiteral("INAANVRAAG"), 0) == 1) text = QStringLiteral(">>") + text;
        // Events of the same case share a row, and rows are given out in the order in which the
        // query returns the cases. The fourth different case gets index 3 and so row 4. A case
        // beyond the last row does stay in the list but ends only its own day loop, so a later
        // event of an earlier case is still drawn.
        int index = FZaakList.IndexOf(zaak);
        if (index < 0) index = FZaakList.Add(zaak);
        row = index + 1;
      }
      // Only the first 13 cases have a row.
      if (row > kEventRows) break;
      SetCell(c, row, text);
      FZaakInGridList.append({QString::number(row * 100 + c), evenement});
    }
  }
  q->Close();
  // This has to come last, since the heights depend on the texts just set.
  PasRijHoogtesAan();
}

void TfrmEvenementLijst::PasKolomBreedtesAan() {
  const int n = ColCount();
  if (n <= 0) return;
  // A viewport of 900 pixels with 7 days gives 128 - 1 = 127 per column. The lower bound of 10
  // keeps columns visible in a narrow window.
  const int breedte = sgrdOverzicht->viewport()->width() / n - 1;
  for (int c = 0; c < n; ++c) sgrdOverzicht->setColumnWidth(c, std::max(breedte, 10));
}

void TfrmEvenementLijst::PasRijHoogtesAan() {
  const QFontMetrics metrics(sgrdOverzicht->font());
  // The 4 taken off here is added again at the end, so an empty row keeps the default height: with
  // a default of 30 the minimum is 26 and the row 30. A text of 60 pixels gives a row of 64.
  const int minimum = sgrdOverzicht->verticalHeader()->defaultSectionSize() - 4;
  for (int r = 0; r < sgrdOverzicht->rowCount(); ++r) {
    int hoogte = minimum;
    for (int c = 0; c < ColCount(); ++c) {
      const auto* item = sgrdOverzicht->item(r, c);
      if (!item || item->text().isEmpty()) continue;
      QString text = item->text();
      text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      // The box is far higher than a text will need, so only the column width limits it and the
      // result is the full wrapped height.
      const QRect box = metrics.boundingRect(QRect(0, 0, std::max(sgrdOverzicht->columnWidth(c) - 4, 1), 100000),
                                             Qt::TextWordWrap, text);
      hoogte = std::max(hoogte, box.height());
    }
    sgrdOverzicht->setRowHeight(r, hoogte + 4);
  }
}

// The filters are read anew on each show and go back to their first entry. Date changes are let
// through only at the end, when the calendar has been filled.
void TfrmEvenementLijst::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunHandler([this] {
    TStringObjectList lijst;
    modDataParent->GetStadsdelen(lijst, true);
    cbxStadsdeel->clear();
    for (const auto& item : lijst) cbxStadsdeel->addItem(item.Text, item.Object.toInt());
    cbxStadsdeel->setCurrentIndex(0);
    // A choice is shown only if there is something to choose. The limits differ: the first box
    // needs more than one entry, the second more than two. A hidden box still counts in the query
    // with its first entry.
    const bool stadsdelen = cbxStadsdeel->count() > 1;
    cbxStadsdeel->setVisible(stadsdelen);
    lblStadsdeel->setVisible(stadsdelen);
    modDataParent->GetGebieden(lijst, true);
    cbxGebied->clear();
    for (const auto& item : lijst) cbxGebied->addItem(item.Text, item.Object.toInt());
    cbxGebied->setCurrentIndex(0);
    const bool gebieden = cbxGebied->count() > 2;
    cbxGebied->setVisible(gebieden);
    lblGebied->setVisible(gebieden);
    // VulKalender ends by measuring the row heights, for which it needs the final column widths.
    PasKolomBreedtesAan();
    VulKalender();
  });
  FDateChangeAttached = true;
}

void TfrmEvenementLijst::closeEvent(QCloseEvent* event) {
  // A date set while the window is closed then starts no refill; showEvent turns the handler on
  // again.
  FDateChangeAttached = false;
  QWidget::closeEvent(event);
}

void TfrmEvenementLijst::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Narrower columns wrap the texts over more lines, so the heights follow the widths. The events
  // themselves are not read again.
  PasKolomBreedtesAan();
  PasRijHoogtesAan();
}

// Only the date is changed; its dateChanged signal leads to dtpStartDateChange, which updates the
// headings and starts the timer.
void TfrmEvenementLijst::cmdEerderClick() { dtpStartDate->setDate(dtpStartDate->date().addDays(-1)); }

void TfrmEvenementLijst::cmdLaterClick() { dtpStartDate->setDate(dtpStartDate->date().addDays(1)); }

void TfrmEvenementLijst::dtpStartDateChange() {
  // The headings follow at once, while the cells keep their old content until the timer runs out.
  VulKoppen();
  tmrUpdateUI->start();
}

void TfrmEvenementLijst::numNumberOfDaysChange() {
  // Added columns get their headings when the timer calls VulKalender, which starts with
  // VulKoppen.
  sgrdOverzicht->setColumnCount(NumberOfDays());
  PasKolomBreedtesAan();
  tmrUpdateUI->start();
}

void TfrmEvenementLijst::sgrdOverzichtDblClick() {
  // The table counts rows from 0 and EvenementAt from 1. Without a current cell both positions are
  // -1, which gives row 0 and the key "-1"; as the stored keys start at 100, nothing is found and
  // no window opens.
  const int evenement = EvenementAt(sgrdOverzicht->currentColumn(), sgrdOverzicht->currentRow() + 1);
  if (evenement < 0) return;
  TfrmEvenement venster(this);
  venster.Initialize(evenement);
  venster.exec();
}

void TfrmEvenementLijst::cmdPrintClick() {
  THourglass hourglass;
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<prints></prints>"));
  const TXmlNode prints = document.selectSingleNode(QStringLiteral("//prints"));
  TPapaTekstProd& produktie = PrintTekstProduktie();
  produktie.SetXMLInfo(prints);
  if (!modXmlMotorImportExport) throw EAssertionFailed(QStringLiteral("Er is geen XML-module voor de evenementen."));
  // Passes on the query and not the content of the grid, so the print follows the chosen period
  // and filters, and the number of rows on screen plays no part in it.
  modXmlMotorImportExport->XmlWriteAlleEvenementen(prints, MaakEvenementenQuery());
  produktie.SetGebruikerID(modData->Gebruikernummer());
  produktie.SetProcesID(-1);
  produktie.SetBedrijfID(-1);
  produktie.SetSubjectID(-1);
  produktie.SetSubPersoonID(-1);
  produktie.SetHuidigGebied(1);
  produktie.GenerateDocument(QStringLiteral("evenementen"));
}

void RegisterEvenementLijst() {
  ShellServices().Screens[TShellScreen::EvenementLijst] = [](const TShellScreenParams&) {
    // The pointer is looked at when the screen is asked for and not when it is registered, so
    // registering may come before the window is made.
    if (!frmEvenementLijst) {
      ShowInformation(kNogNietBeschikbaar);
      return int(mrCancel);
    }
    // The window is not modal: mrOk is returned while it stays open. Raising and activating it
    // matters when it was already open behind another window.
    frmEvenementLijst->show();
    frmEvenementLijst->raise();
    frmEvenementLijst->activateWindow();
    return int(mrOk);
  };
}

void UnregisterEvenementLijst() { ShellServices().Screens.erase(TShellScreen::EvenementLijst); }
