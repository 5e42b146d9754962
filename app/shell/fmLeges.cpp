/*
 * Edits the amounts in LEGESW, which are kept in cents per start date, area, product type, module
 * and kind (SOORTLEGES). Initialize fills the product list and the periods; a click on a line or
 * the choice of a period then builds one edit row per kind named in LEGESNAAM and loads its
 * amount. An amount is written when its edit loses focus, under the product and module loaded last
 * and the period shown in the box. Adding or deleting a period rebuilds the period box before the
 * amounts are loaded again.
 */
#include "fmLeges.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uKeyValue.h"
#include "uLog.h"
#include "uNotify.h"
#include "uNumEdit.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

// Rounds to whole cents instead of cutting off, as a binary product can fall just short: 0.29 *
// 100 gives 28.999999999999996, which must become 29 and not 28. In the default rounding mode an
// exact half goes to the even cent, so 0.125 gives 12.
qint64 LegesCenten(double Bedrag) { return qint64(std::nearbyint(Bedrag * 100.0)); }

// Reads dd-mm-yyyy by fixed positions: "01-02-2005" gives day 01 from position 0, month 02 from 3
// and year 2005 from 6. Day and month need two digits: "1-2-2005" gives "1-" as its day, which is
// no number. Datum is left untouched when the result is false.
bool LegesDatum(const QString& Text, double& Datum) {
  const int dag = StrToIntOrMinusOne(Text.mid(0, 2));
  const int maand = StrToIntOrMinusOne(Text.mid(3, 2));
  const int jaar = StrToIntOrMinusOne(Text.mid(6));
  TDateTime value = 0;
  if (!TryEncodeDate(jaar, maand, dag, value)) return false;
  Datum = value;
  return true;
}

TsfmLeges::TsfmLeges(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmLeges1"));
  auto* outer = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Leges"), this);
  outer->addWidget(box);
  auto* layout = new QGridLayout(box);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Vanaf"), box));
  cbxPeriode = new QComboBox(box);
  cbxPeriode->setEditable(false);
  cmdNieuwePeriode = new QPushButton(QStringLiteral("&Nieuwe periode"), box);
  cmdVerwijderPeriode = new QPushButton(QStringLiteral("&Verwijder periode"), box);
  top->addWidget(cbxPeriode);
  top->addWidget(cmdNieuwePeriode);
  top->addWidget(cmdVerwijderPeriode);
  top->addStretch(1);
  layout->addLayout(top, 0, 0, 1, 2);
  lbxProduktType = new QListWidget(box);
  layout->addWidget(lbxProduktType, 1, 0);
  gbxBedragen = new QGroupBox(box);
  FBedragenLayout = new QVBoxLayout(gbxBedragen);
  FBedragenLayout->setSpacing(0);
  // This stretch stays the last entry of the layout and keeps the rows at the top; new rows are
  // inserted just before it.
  FBedragenLayout->addStretch(1);
  layout->addWidget(gbxBedragen, 1, 1);
  layout->setColumnStretch(1, 1);
  connect(lbxProduktType, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lbxProduktTypeClick(); }); });
  // activated comes only from a choice by the user, so refilling the box in code does not load
  // amounts by itself.
  connect(cbxPeriode, &QComboBox::activated, this, [this] { RunHandler([this] { cbxPeriodeChange(); }); });
  connect(cmdNieuwePeriode, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdNieuwePeriodeClick(); }); });
  connect(cmdVerwijderPeriode, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdVerwijderPeriodeClick(); }); });
}

void TsfmLeges::Initialize() {
  // Marks that no amounts belong to a product yet; BedragExit writes nothing while this is -1.
  FProduktTypeNR = -1;
  lbxProduktType->setUpdatesEnabled(false);
  lbxProduktType->clear();
  TStringObjectList list;
  modDataParent->GetProduktTypeList(list, QStringLiteral("WHERE PRODUKTTYPEID IN (SELECT PRODUKTTYPENR FROM LEGESNAAM)"),
                                    true);
  TStringObjectList modules;
  modDataParent->GetAPVVergunningenList(modules, true);
  for (const TStringObjectList* part : {&list, &modules})
    for (const TStringObjectList::TItem& item : *part) {
      auto* line = new QListWidgetItem(item.Text, lbxProduktType);
      // Carries the pair of product type and module that GetValuesFromProduktType reads back as
      // its key.
      line->setData(Qt::UserRole, item.Object);
    }
  lbxProduktType->setUpdatesEnabled(true);
  VulPeriodes();
  if (lbxProduktType->count() > 0) lbxProduktType->setCurrentRow(0);
  UpdateCaptionAndButtons();
}

// Fills the box with the distinct start dates, newest first, and selects the newest. When there
// are none it creates a first period, so the box has a date for Periode to read.
void TsfmLeges::VulPeriodes() {
  const QSignalBlocker blocker(cbxPeriode);
  cbxPeriode->clear();
  // A failure here undoes only what this did, and says so.
  try {
    TSavepointGuard guard(*ZavDatabase);
    QStringList periodes;
    {
      TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select distinct vanaf from legesw order by vanaf"));
      for (; !q->Eof(); q->Next())
        periodes.prepend(FormatDateTime(QStringLiteral("dd-mm-yyyy"), FieldDateTime(*q, QStringLiteral("VANAF"))));
    }
    cbxPeriode->addItems(periodes);
    if (periodes.isEmpty()) {
      const TDateTime start = EncodeDate(2005, 1, 1);
      cbxPeriode->addItem(FormatDateTime(QStringLiteral("dd-mm-yyyy"), start));
      MaakPeriode(start);
    }
    // Reached only when all went well. An exception leaves the block with the guard unreleased,
    // and its destructor then undoes the work.
    guard.Release();
  } catch (...) {
    const QString report = ExceptionReportText(QStringLiteral("TsfmLeges.VulPeriodes"), std::current_exception());
    GlobalLog->AddLog(ltError, report);
    ShowError(report);
  }
  if (cbxPeriode->count() > 0) cbxPeriode->setCurrentIndex(0);
}

// Adds a zero amount of kind 0 for each combination of area and product key. With 2 areas, 10
// product types and 3 modules that makes 2 * (10 + 3) = 26 rows. Rows for other kinds are added by
// BedragExit when such an amount is first saved.
void TsfmLeges::MaakPeriode(double Datum) {
  TZavDatabase& db = *ZavDatabase;
  TIntegerList gebieden;
  db.GetIntegerList(QStringLiteral("select gebiedid from gebied"), gebieden, false, true, -1);
  QList<QPair<int, int>> sleutels;
  {
    TDataSetPtr q = db.OpenQuery(QStringLiteral("SELECT * FROM PRODUKTTYPE"));
    // A plain product type is stored with module -1; the modules below all share product type 20
    // and differ in their module number. The loading and saving queries rely on the same pairs.
    for (; !q->Eof(); q->Next()) sleutels.append({FieldIntDef(*q, QStringLiteral("PRODUKTTYPEID"), 0), -1});
  }
  {
    TDataSetPtr q = db.OpenQuery(QStringLiteral("SELECT * FROM APVMODULE"));
    for (; !q->Eof(); q->Next()) sleutels.append({20, FieldIntDef(*q, QStringLiteral("APVMODULEID"), 0)});
  }
  const QString vanaf = SqlDateTimeLiteral(dtInterbase, Datum);
  const QString id = SqlNextIdExpr(QStringLiteral("GEN_LEGESWID"), 1, dtInterbase);
  for (int gebied : gebieden)
    for (const auto& [produkt, module] : sleutels)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO LEGESW (LEGESWID, PRODUKTTYPENR, APVMODULENR, SOORTLEGES, VANAF, "
                                                "GEBIEDNR, WAARDE) VALUES (%s,%d,%d,%d,%s,%d,0)"),
                                 id, produkt, module, 0, vanaf, gebied));
}

// The chosen period as a date, read back from the box's text. The text has no time part, so the
// queries match only rows whose VANAF is a whole date. Raises an exception when the text is no
// date.
double TsfmLeges::Periode() const {
  double datum = 0;
  if (!LegesDatum(cbxPeriode->currentText(), datum))
    throw EConvertError(Fmt(QStringLiteral("'%s' is geen geldige datum"), cbxPeriode->currentText()));
  return datum;
}

void TsfmLeges::UpdateCaptionAndButtons() {
  // The last period cannot be deleted; the click handler checks this again.
  cmdVerwijderPeriode->setEnabled(cbxPeriode->count() > 1);
  if (QListWidgetItem* line = lbxProduktType->currentItem())
    gbxBedragen->setTitle(QStringLiteral("Bedragen voor ") + line->text());
}

void TsfmLeges::GetValuesFromProduktType() {
  // Deleting a row also deletes the label and edit inside it, so FBedragen must be emptied too, or
  // it would keep pointers to deleted edits.
  for (QWidget* rij : FRijen) delete rij;
  FRijen.clear();
  FBedragen.clear();
  QListWidgetItem* line = lbxProduktType->currentItem();
  if (!line) return;
  const TKeyValue pair = line->data(Qt::UserRole).value<TKeyValue>();
  FProduktTypeNR = pair.Key();
  FAPVModuleNR = pair.Value();
  TZavDatabase& db = *ZavDatabase;
  QList<QPair<int, QString>> soorten;
  {
    TDataSetPtr q = db.OpenQueryFmt(
        QStringLiteral("select soortleges, naam from legesnaam where PRODUKTTYPENR=%d AND APVMODULENR=%d order by soortleges"),
        {FProduktTypeNR, FAPVModuleNR});
    for (; !q->Eof(); q->Next())
      soorten.append({FieldIntDef(*q, QStringLiteral("SOORTLEGES"), 0), FieldText(*q, QStringLiteral("NAAM"))});
  }
  // A module without names gets one, "Nieuw" of kind 0, so there is an amount to fill in. Merely
  // selecting such a module therefore writes to the database. Other product types without names
  // show no rows.
  if (soorten.isEmpty() && FProduktTypeNR == 20) {
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO LEGESNAAM (PRODUKTTYPENR, APVMODULENR, SOORTLEGES, NAAM) VALUES "
                                              "(%d, %d, %d, '%s')"),
                               20, FAPVModuleNR, 0, QStringLiteral("Nieuw")));
    soorten.append({0, QStringLiteral("Nieuw")});
  }
  for (const auto& [soort, naam] : soorten) {
    auto* rij = new QWidget(gbxBedragen);
    rij->setFixedHeight(30);
    auto* l = new QHBoxLayout(rij);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral(" ") + naam, rij), 1);
    auto* edit = new TQvNumEdit(rij);
    edit->setFixedWidth(60);
    edit->SetPrecision(2);
    // Ties the edit to its SOORTLEGES; both loading and saving find the amount's kind through this
    // property.
    edit->setProperty("Tag", soort);
    // Stays 0 when the chosen period has no LEGESW row for this kind.
    edit->SetValue(0);
    edit->installEventFilter(this);
    l->addWidget(edit);
    FBedragenLayout->insertWidget(FBedragenLayout->count() - 1, rij);
    FRijen.append(rij);
    FBedragen.append(edit);
  }
  TDataSetPtr q = db.OpenQueryFmt(QStringLiteral("SELECT * FROM LEGESW WHERE PRODUKTTYPENR=%d AND APVMODULENR=%d AND VANAF=%s "
                                                 "AND GEBIEDNR = %d"),
                                  {FProduktTypeNR, FAPVModuleNR, SqlDateTimeLiteral(dtInterbase, Periode()), FHuidigGebied});
  for (; !q->Eof(); q->Next()) {
    const int soort = FieldIntDef(*q, QStringLiteral("SOORTLEGES"), 0);
    // Cents to units: 1250 is shown as 12.50. A stored kind without a name in LEGESNAAM has no
    // edit and is passed over.
    for (TQvNumEdit* edit : FBedragen)
      if (edit->property("Tag").toInt() == soort) edit->SetValue(FieldIntDef(*q, QStringLiteral("WAARDE"), 0) / 100.0);
  }
}

// Saves an amount when its edit loses focus. The test against FBedragen limits this to the rows
// now shown.
bool TsfmLeges::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    if (auto* edit = qobject_cast<TQvNumEdit*>(watched); edit && FBedragen.contains(edit))
      RunHandler([this, edit] { BedragExit(edit); });
  return QWidget::eventFilter(watched, event);
}

// Only the kind comes from the edit; product, module, area and period come from the page's current
// state. That state must therefore still be the one the edit was loaded with.
void TsfmLeges::BedragExit(TQvNumEdit* Edit) {
  if (FProduktTypeNR == -1) return;
  // The screen is an administrator's; another workstation may have demoted
  // the user since it opened.
  ControleerBeheerder();
  TZavDatabase& db = *ZavDatabase;
  const int soort = Edit->property("Tag").toInt();
  const QString vanaf = SqlDateTimeLiteral(dtInterbase, Periode());
  // Makes sure a row exists, with amount 0, so that the one UPDATE below serves both a new and an
  // existing amount. An edit left at 12.50 ends as WAARDE 1250.
  if (db.CountRecord(Fmt(QStringLiteral("SELECT count(legeswid) FROM LEGESW WHERE VANAF=%s AND SOORTLEGES=%d AND "
                                        "PRODUKTTYPENR=%d AND APVMODULENR=%d AND GEBIEDNR=%d"),
                         vanaf, soort, FProduktTypeNR, FAPVModuleNR, FHuidigGebied),
                     ltDebug) == 0)
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO LEGESW(LEGESWID, PRODUKTTYPENR, APVMODULENR, SOORTLEGES, VANAF, "
                                              "GEBIEDNR, WAARDE) VALUES (%d, %d, %d, %d, %s, %d, 0)"),
                               db.GetAnyID(QStringLiteral("GEN_LEGESWID")), FProduktTypeNR, FAPVModuleNR, soort, vanaf,
                               FHuidigGebied));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE LEGESW SET WAARDE = %s WHERE VANAF=%s AND SOORTLEGES=%d AND "
                                            "PRODUKTTYPENR=%d AND APVMODULENR=%d AND GEBIEDNR=%d"),
                             QString::number(LegesCenten(Edit->Value())), vanaf, soort, FProduktTypeNR, FAPVModuleNR,
                             FHuidigGebied));
}

void TsfmLeges::lbxProduktTypeClick() {
  GetValuesFromProduktType();
  UpdateCaptionAndButtons();
}

void TsfmLeges::cbxPeriodeChange() { GetValuesFromProduktType(); }

void TsfmLeges::cmdNieuwePeriodeClick() {
  QString answer = FormatDateTime(QStringLiteral("dd-mm-yyyy"), Date());
  // Proposes today's date; cancelling leaves everything as it was.
  if (!InputQuery(QStringLiteral("Nieuwe periode"), QStringLiteral("datum (dd-mm-yyyy)"), answer)) return;
  double datum = 0;
  if (!LegesDatum(answer, datum)) {
    ShowError(Fmt(QStringLiteral("Opgegeven datum '%s' is niet herkend als datum (dd-mm-yyyy)"), answer));
    return;
  }
  // The rights are checked after the input is accepted and before the first write.
  ControleerBeheerder();
  MaakPeriode(datum);
  // Selects the newest period, which need not be the one just added: adding 01-01-2004 while
  // 01-01-2005 exists shows 2005. The amounts are loaded after this because they depend on the
  // selected period.
  VulPeriodes();
  GetValuesFromProduktType();
  UpdateCaptionAndButtons();
}

void TsfmLeges::cmdVerwijderPeriodeClick() {
  if (cbxPeriode->count() <= 1) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u de periode '") + cbxPeriode->currentText() +
                     QStringLiteral("' wilt verwijderen"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  ControleerBeheerder();
  // Removes the period for all areas and products at once; the names in LEGESNAAM stay. Periode
  // must be read before VulPeriodes refills the box.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("DELETE FROM LEGESW WHERE VANAF=%s"), SqlDateTimeLiteral(dtInterbase, Periode())));
  VulPeriodes();
  GetValuesFromProduktType();
  UpdateCaptionAndButtons();
}

// Drops the list lines and edit rows, with the pointers to them. Initialize fills the product list
// again, and the rows return with the next load.
void TsfmLeges::Finalize() {
  lbxProduktType->clear();
  for (QWidget* rij : FRijen) delete rij;
  FRijen.clear();
  FBedragen.clear();
}
