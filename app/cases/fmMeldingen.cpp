/*
 * Shows one company's notifications or its article-4 exemptions, and works out how many approved
 * days remain in a year. MeldingRegels turns database rows into display records, and
 * UpdateUIMeldingen fills the list from them and passes the same records to AkkoordDagen for the
 * heading. The year toggle, the article-4 box and the add, change and delete handlers all end in
 * that refresh, which rereads everything and tries to restore the selection. A double-click only
 * shows a notification and leaves the list as it is.
 */
#include "fmMeldingen.h"

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uMelding.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// The order must match the header labels, the cells built in UpdateUIMeldingen and its table of
// widths. GekozenMelding reads the key back from colID.
enum { colNummer, colBeschrijving, colDatum, colTijden, colBesluit, colID };

}  // namespace

// A row whose isart4 is null counts as an ordinary notification, so each row of the company falls
// in exactly one of the two lists as long as the column holds 0, 1 or null.
QList<TMeldingRegel> MeldingRegels(int BedrijfID, bool Art4) {
  QList<TMeldingRegel> regels;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM DAGENREGELING WHERE BEDRIJFNR = %d and %s ORDER BY DAG"), BedrijfID,
          Art4 ? QStringLiteral("isart4 = 1") : QStringLiteral("(isart4 is null or isart4 = 0)")));
  for (; !q->Eof(); q->Next()) {
    TMeldingRegel regel;
    regel.ID = FieldIntDef(*q, QStringLiteral("DAGENREGELINGID"), -1);
    const int zaak = FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1);
    // Without a case number the registration number stays empty and no lookup is made.
    regel.Registratienummer = zaak == -1 ? QString() : modDataParent->GetRegistratieNummer(zaak);
    regel.Beschrijving = FieldText(*q, QStringLiteral("BESCHRIJVING")).remove(QRegularExpression(QStringLiteral("[\r\n]")));
    regel.Dag = FieldDateTime(*q, QStringLiteral("DAG"));
    regel.Lengte = FieldIntDef(*q, QStringLiteral("LENGTE"), 0);
    // The plural starts above one: length 3 ends in "3 dagen", length 1 in "1 dag", and a missing
    // length, read as 0, in "0 dag".
    regel.Datum = FormatDateTime(QStringLiteral("d mmmm yyyy"), regel.Dag) + QStringLiteral(", ") +
                  Fmt(regel.Lengte > 1 ? QStringLiteral("%d dagen") : QStringLiteral("%d dag"), regel.Lengte);
    regel.Tijden = FieldText(*q, QStringLiteral("TIJD"));
    regel.Akkoord = FieldIntDef(*q, QStringLiteral("AKKOORD"), 0);
    // Three outcomes come from one number: 1 is approved, 0 or null is undecided, and any other
    // value, such as 2, is refused.
    regel.Besluit = regel.Akkoord == 1   ? QStringLiteral("Akkoord")
                    : regel.Akkoord != 0 ? QStringLiteral("Niet akkoord")
                                         : QStringLiteral("Nog geen beslissing");
    // The query runs from early to late, so putting each row in front turns the order round.
    regels.prepend(regel);
  }
  return regels;
}

// A notification counts with its full length in the year of its first day: one of 3 days starting
// on 31 December adds 3 to the old year and nothing to the new one. Rows with Dag at 0 are left
// out before the year is taken.
int AkkoordDagen(const QList<TMeldingRegel>& Regels, int Jaar) {
  int dagen = 0;
  for (const TMeldingRegel& regel : Regels)
    if (regel.Akkoord == 1 && regel.Dag > 0 && DateTimeToQDate(regel.Dag).year() == Jaar) dagen += regel.Lengte;
  return dagen;
}

void TKlikPaneel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // As with a button, releasing outside the label cancels the click. The callback is tested too,
  // since calling an empty std::function throws.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

TsfmMeldingen::TsfmMeldingen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmMeldingen"));
  pnlMeldingCaption = new TKlikPaneel(this);
  pnlMeldingCaption->setObjectName(QStringLiteral("pnlMeldingCaption"));
  pnlMeldingCaption->setToolTip(QStringLiteral("Klik hier om te wisselen tussen dit jaar en volgend jaar"));
  pnlMeldingCaption->setAlignment(Qt::AlignCenter);
  pnlMeldingCaption->setFrameShape(QFrame::StyledPanel);
  pnlMeldingCaption->setMinimumHeight(24);
  pnlMeldingCaption->OnClick = [this] { RunHandler([this] { pnlMeldingCaptionClick(); }); };

  lstvMeldingen = new QTreeWidget(this);
  lstvMeldingen->setObjectName(QStringLiteral("lstvMeldingen"));
  lstvMeldingen->setRootIsDecorated(false);
  lstvMeldingen->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvMeldingen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvMeldingen->setToolTip(QStringLiteral("Dubbelklik op melding om te openen"));
  lstvMeldingen->setHeaderLabels({QStringLiteral("Registratienummer"), QStringLiteral("Beschrijving"),
                                  QStringLiteral("Datum"), QStringLiteral("Tijden"), QStringLiteral("Besluit"),
                                  QStringLiteral("id")});
  // The id column stays 1 pixel wide.
  lstvMeldingen->header()->setStretchLastSection(false);
  // A tree header stretches its last section by default and enforces a minimum size; both would
  // widen the id column.
  lstvMeldingen->header()->setMinimumSectionSize(1);

  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  cmdToevoegen = new QPushButton(QStringLiteral("Melding toevoegen"), pnlKnoppen);
  cmdToevoegen->setObjectName(QStringLiteral("cmdToevoegen"));
  cmdVerwijderen = new QPushButton(QStringLiteral("Melding verwijderen"), pnlKnoppen);
  cmdVerwijderen->setObjectName(QStringLiteral("cmdVerwijderen"));
  cmdAanpassen = new QPushButton(QStringLiteral("Melding aanpassen"), pnlKnoppen);
  cmdAanpassen->setObjectName(QStringLiteral("cmdAanpassen"));
  chkArt4 = new QCheckBox(QStringLiteral("Toon art. 4"), pnlKnoppen);
  chkArt4->setObjectName(QStringLiteral("chkArt4"));
  auto* onder = new QHBoxLayout(pnlKnoppen);
  onder->setContentsMargins(0, 0, 0, 0);
  onder->addWidget(cmdToevoegen);
  onder->addWidget(cmdVerwijderen);
  onder->addWidget(cmdAanpassen);
  onder->addStretch();
  onder->addWidget(chkArt4);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlMeldingCaption);
  layout->addWidget(lstvMeldingen, 1);
  layout->addWidget(pnlKnoppen);

  using Method = void (TsfmMeldingen::*)();
  // One table ties each button to its method, so a new button needs a line here and no connect of
  // its own.
  const std::pair<QPushButton*, Method> handlers[] = {{cmdToevoegen, &TsfmMeldingen::cmdToevoegenClick},
                                                      {cmdVerwijderen, &TsfmMeldingen::cmdVerwijderenClick},
                                                      {cmdAanpassen, &TsfmMeldingen::cmdAanpassenClick}};
  for (const auto& [button, method] : handlers)
    connect(button, &QPushButton::clicked, this, [this, method] { RunHandler([this, method] { (this->*method)(); }); });
  // Toggling switches both the rows and the setting that supplies the maximum, hence the full
  // refresh.
  connect(chkArt4, &QCheckBox::toggled, this, [this] { RunHandler([this] { UpdateUIMeldingen(); }); });
  connect(lstvMeldingen, &QTreeWidget::itemSelectionChanged, this, [this] { ZetKnoppen(); });
  connect(lstvMeldingen, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvMeldingenDblClick(); }); });
}

void TsfmMeldingen::UpdateUIMeldingen() {
  // Taken before the list is cleared, because clearing destroys the selected item.
  const int gekozen = GekozenMelding();
  const int jaar = DateTimeToQDate(Now()).year() + (FNextYear ? 1 : 0);
  const bool art4 = chkArt4->isChecked();
  // The rows are fetched before the old list is cleared, so a failing query leaves the earlier
  // rows on screen.
  const QList<TMeldingRegel> regels = MeldingRegels(FBedrijfID, art4);

  lstvMeldingen->clear();
  QTreeWidgetItem* terug = nullptr;
  for (const TMeldingRegel& regel : regels) {
    auto* item = new QTreeWidgetItem(lstvMeldingen, {regel.Registratienummer, regel.Beschrijving, regel.Datum,
                                                     regel.Tijden, regel.Besluit, QString::number(regel.ID)});
    // A key of -1 means none was read, so such a row never counts as the earlier choice.
    if (regel.ID == gekozen && gekozen != -1) terug = item;
  }
  const int breedten[] = {120, 250, 152, 120, 120, 1};
  for (int i = 0; i < 6; ++i) lstvMeldingen->setColumnWidth(i, breedten[i]);

  // Counted over the listed rows, which span all years; the heading's year therefore filters the
  // sum but not the list.
  const int akkoord = AkkoordDagen(regels, jaar);
  // The maximum is a setting of the area, with its own name for article 4. With a maximum of 12
  // and 5 approved days the heading reports 7 remaining.
  const int maximum = StrToIntDef(
      TmodZavIniFile::InstellingByName(art4 ? QStringLiteral("max_ontheffing") : QStringLiteral("max_melding"),
                                       FHuidigGebied)
          .trimmed(),
      -1);
  pnlMeldingCaption->setText(Fmt(QStringLiteral("%d: %d activiteitenbesluiten akkoord. Nog %d resterend."), jaar,
                                 akkoord, maximum - akkoord));

  // The earlier choice may be gone, for instance after a delete or a switch to the other kind;
  // then nothing is selected again.
  if (terug) {
    lstvMeldingen->setCurrentItem(terug);
    terug->setSelected(true);
  }
  bool inkijk = false;
  QString specInkijk;
  // Asked at every refresh, so a changed administrator status shows or hides the buttons the next
  // time the list is filled. The other two results are not used here.
  pnlKnoppen->setVisible(modData->IsAdmin(modDataParent->Gebruikernummer(), inkijk, specInkijk));
  cmdToevoegen->setEnabled(true);
  // Run once more at the end, so the buttons also fit the list when no row was restored.
  ZetKnoppen();
}

void TsfmMeldingen::ZetKnoppen() {
  const bool gekozen = !lstvMeldingen->selectedItems().isEmpty();
  cmdAanpassen->setEnabled(gekozen);
  cmdVerwijderen->setEnabled(gekozen);
}

int TsfmMeldingen::GekozenMelding() const {
  const QList<QTreeWidgetItem*> gekozen = lstvMeldingen->selectedItems();
  if (gekozen.isEmpty()) return -1;
  return StrToIntDef(gekozen.first()->text(colID), -1);
}

void TsfmMeldingen::pnlMeldingCaptionClick() {
  FNextYear = !FNextYear;
  UpdateUIMeldingen();
}

namespace {

// A fresh dialog of the frame, placed at the mouse, run once.
template <typename F>
int OpenDialoog(QWidget* Eigenaar, F Actie) {
  TfrmMelding dialoog(Eigenaar);
  // If no screen contains the mouse position, the dialog keeps its default placement.
  if (const QScreen* scherm = QGuiApplication::screenAt(QCursor::pos()))
    dialoog.move(PlaceFormAtMouse(dialoog.size(), QCursor::pos(), scherm->availableGeometry()));
  return Actie(dialoog);
}

}  // namespace

void TsfmMeldingen::cmdToevoegenClick() {
  // The buttons are an administrator's, as the list read it.
  ControleerBeheerder();
  // The dialog's result is ignored: the list is reread after a cancel as well.
  OpenDialoog(this, [this](TfrmMelding& d) { return d.NewMelding(FBedrijfID); });
  UpdateUIMeldingen();
}

void TsfmMeldingen::cmdAanpassenClick() {
  // The key is copied out first, so the dialog depends on no list item.
  const int id = GekozenMelding();
  if (id == -1) return;
  ControleerBeheerder();
  OpenDialoog(this, [id](TfrmMelding& d) { return d.EditMelding(id); });
  UpdateUIMeldingen();
}

void TsfmMeldingen::lstvMeldingenDblClick() {
  const int id = GekozenMelding();
  if (id == -1) return;
  // Viewing needs no administrator check and no refresh, unlike changing.
  OpenDialoog(this, [id](TfrmMelding& d) { return d.ShowMelding(id); });
}

void TsfmMeldingen::cmdVerwijderenClick() {
  const QList<QTreeWidgetItem*> gekozen = lstvMeldingen->selectedItems();
  const int id = GekozenMelding();
  // The key is tested first: anything but -1 implies a selected row, which makes reading the first
  // item for the question valid.
  if (id != -1 &&
      ConfirmYesNo(QStringLiteral("weet u zeker dat u de festiviteit '") + gekozen.first()->text(colBeschrijving) +
                   QStringLiteral("' wilt verwijderen?"))) {
    // The buttons are an administrator's, as the list read it; demoted on
    // another workstation since, the user deletes nothing.
    ControleerBeheerder();
    // Committed now: no other screen's rollback or commit decides a delete
    // the user confirmed.
    CommitAsOneUnit(*ZavDatabase, [id] {
      modDataParent->VerwijderRijenMetZaken(QStringLiteral("DAGENREGELING"),
                                            Fmt(QStringLiteral("DAGENREGELINGID = %d"), id));
    });
  }
  UpdateUIMeldingen();
}
