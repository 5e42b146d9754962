#include "fmDigDossierParent.h"

#include <QHash>
#include <QHeaderView>
#include <algorithm>
#include <vector>

#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

namespace {

// Keeps a list from repainting while it is filled, also when filling fails.
class TUpdateSuspension {
 public:
  explicit TUpdateSuspension(QWidget* Widget) : FWidget(Widget) { FWidget->setUpdatesEnabled(false); }
  ~TUpdateSuspension() { FWidget->setUpdatesEnabled(true); }
  TUpdateSuspension(const TUpdateSuspension&) = delete;
  TUpdateSuspension& operator=(const TUpdateSuspension&) = delete;

 private:
  QWidget* FWidget;
};

// "id=name" lines as a look-up by id.
QHash<int, QString> IdNames(const TStringObjectList& List) {
  QHash<int, QString> names;
  for (const TStringObjectList::TItem& item : List) {
    const qsizetype equals = item.Text.indexOf(QLatin1Char('='));
    if (equals > 0) names.insert(item.Text.left(equals).toInt(), item.Text.mid(equals + 1));
  }
  return names;
}

QString MonthName(int Month) {
  static const QStringList names = DutchFormatSettings().LongMonthNames;
  return names.value(Month - 1);
}

QString DateOrOnbekend(const TField& Field) {
  return Field.IsNull() ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), Field.AsDateTime());
}

// Hundredths of a stored amount with at most two decimals, "0" when empty.
QString TrimmedHundredths(const TField& Field) {
  return Field.IsNull() ? QStringLiteral("0") : FloatToTrimmedStr(2, Field.AsFloat() / 100.0);
}

qint64 Cents(const QString& Amount) { return qRound64(StrToFloatAnySeparator(Amount) * 100.0); }

}  // namespace

// --- TDossierListView -----------------------------------------------------------------

TDossierListView::TDossierListView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(0);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
}

void TDossierListView::AddColumn(const QString& Caption, int Width) {
  const int column = columnCount();
  setColumnCount(column + 1);
  headerItem()->setText(column, Caption);
  if (Width <= 1)
    setColumnHidden(column, true);
  else
    setColumnWidth(column, Width);
}

void TDossierListView::SetFontColor(const QColor& Value) {
  FFontColor = Value;
  QPalette p = palette();
  p.setColor(QPalette::Text, Value);
  setPalette(p);
}

QTreeWidgetItem* TDossierListView::AddItem(const QString& Caption, const QStringList& SubItems) {
  QStringList texts{Caption};
  texts += SubItems;
  auto* item = new QTreeWidgetItem(texts);
  for (int column = 0; column < texts.size(); ++column) item->setForeground(column, FFontColor);
  addTopLevelItem(item);
  return item;
}

void TDossierListView::AlphaSort() {
  std::vector<QTreeWidgetItem*> items;
  items.reserve(size_t(topLevelItemCount()));
  while (topLevelItemCount() > 0) items.push_back(takeTopLevelItem(0));
  if (OnCompare)
    std::stable_sort(items.begin(), items.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return OnCompare(a, b) < 0; });
  else
    std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
      return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
  for (QTreeWidgetItem* item : items) addTopLevelItem(item);
}

// --- TsfmDigDossierParent ----------------------------------------------------------------

const QColor TsfmDigDossierParent::kSnapshotColor = QColor(0, 128, 128);
const QColor TsfmDigDossierParent::kLiveColor = QColor(0, 0, 0);

TsfmDigDossierParent::TsfmDigDossierParent(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setFocusPolicy(Qt::TabFocus);
}

void TsfmDigDossierParent::AddPersonenColumns(TDossierListView* View) {
  View->AddColumn(QStringLiteral("Achternaam"), 150);
  View->AddColumn(QStringLiteral("Voornaam"), 120);
  View->AddColumn(QStringLiteral("Telefoonnummer"), 110);
  View->AddColumn(QStringLiteral("Mobiel"), 110);
  View->AddColumn(QStringLiteral("Rol"), 250);
  View->AddColumn(QStringLiteral("ID"), 1);
  View->AddColumn(QString(), 1);
}

void TsfmDigDossierParent::AddLegesColumns(TDossierListView* View) {
  View->AddColumn(QStringLiteral("Vergunning"), 180);
  View->AddColumn(QStringLiteral("Soort leges"), 150);
  View->AddColumn(QStringLiteral("Periode"), 220);
  View->AddColumn(QStringLiteral("Bedrag"), 80);
  View->AddColumn(QStringLiteral("Betaald"), 60);
  View->AddColumn(QStringLiteral("id"), 1);
  View->AddColumn(QStringLiteral("Registratienummer"), 130);
}

void TsfmDigDossierParent::AddLODColumns(TDossierListView* View) {
  View->AddColumn(QStringLiteral("Last onder dwangsom"), 220);
  View->AddColumn(QStringLiteral("Per dag"), 70);
  View->AddColumn(QStringLiteral("Maximum"), 80);
  View->AddColumn(QStringLiteral("Datum"), 80);
  View->AddColumn(QStringLiteral("Datum tot en met"), 110);
  View->AddColumn(QStringLiteral("Beg. datum"), 80);
  View->AddColumn(QStringLiteral("Beg. datum tot en met"), 130);
  View->AddColumn(QStringLiteral("ID"), 1);
}

void TsfmDigDossierParent::UpdateUIPersonenList(int ProduktType, TDossierListView* View, int Ges_BedrijfID,
                                                bool Live) {
  QString sql = QStringLiteral(
      "SELECT PERSOONID, VOLMACHTNR, ISRECHTSPERSOON, TUSSENVOEGSEL, ACHTERNAAM, VOORNAAM, NAAM, TELEFOONNUMMER, "
      "MOBIEL, ISGEVAARLIJK FROM PERSOON ");
  if (!Live) {
    sql += Fmt(QStringLiteral("WHERE PERSOONID IN (SELECT PERSOONNR FROM GES_ROLPERSOON WHERE GES_BEDRIJFNR = %d) "
                              "ORDER BY ACHTERNAAM, TUSSENVOEGSEL, VOORNAAM"),
               Ges_BedrijfID);
    View->SetFontColor(kSnapshotColor);
  } else {
    sql += Fmt(QStringLiteral("WHERE PERSOONID IN (SELECT PERSOONNR FROM ROLPERSOON WHERE SUBJECTNR = %d) ORDER BY "
                              "ACHTERNAAM,VOORNAAM"),
               FSubjectID);
    View->SetFontColor(kLiveColor);
  }
  TUpdateSuspension suspension(View);
  View->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  const int snapshot = Live ? -1 : Ges_BedrijfID;
  for (; !q->Eof(); q->Next()) {
    const QString rol =
        modPersoonLib->GetPersoonBeschrijving(*q, FSubjectID, FHuidigGebied, ProduktType, snapshot);
    const QString id = q->FieldByName(QStringLiteral("PERSOONID")).AsString();
    if (q->FieldByName(QStringLiteral("ISRECHTSPERSOON")).AsInteger() == 1) {
      View->AddItem(q->FieldByName(QStringLiteral("NAAM")).AsString(),
                    {QStringLiteral("Rechtspersoon"), QString(), QString(), rol, id, QString()});
      continue;
    }
    QString caption = q->FieldByName(QStringLiteral("TUSSENVOEGSEL")).AsString();
    if (!caption.isEmpty()) caption += QLatin1Char(' ');
    caption += q->FieldByName(QStringLiteral("ACHTERNAAM")).AsString();
    if (q->FieldByName(QStringLiteral("ISGEVAARLIJK")).AsInteger() == 1) caption += QStringLiteral(" *");
    View->AddItem(caption, {q->FieldByName(QStringLiteral("VOORNAAM")).AsString(),
                            q->FieldByName(QStringLiteral("TELEFOONNUMMER")).AsString(),
                            q->FieldByName(QStringLiteral("MOBIEL")).AsString(), rol, id, QString()});
  }
  View->AlphaSort();
}

void TsfmDigDossierParent::UpdateUILegesList(TDossierListView* View) {
  TUpdateSuspension suspension(View);
  View->clear();
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR=%d ORDER BY PERIODESTART"), FSubjectID));
  TStringObjectList lines;
  modDataParent->GetProduktTypeList(lines, QString(), false);
  const QHash<int, QString> produktTypes = IdNames(lines);
  lines.Clear();
  modDataParent->GetAPVVergunningenList(lines, false);
  const QHash<int, QString> apvModules = IdNames(lines);

  // The fee kinds' names, the base amount and the subject's area are read
  // once per fill.
  QHash<QPair<int, int>, QString> soortNamen;
  bool basisGelezen = false;
  qint64 basisCenten = 0;
  int subjectGebied = -1;
  QHash<int, QString> registratieNummers;
  const auto RegistratieNummer = [&registratieNummers](int ZaakID) {
    auto found = registratieNummers.constFind(ZaakID);
    if (found == registratieNummers.constEnd())
      found = registratieNummers.insert(ZaakID, modDataParent->GetRegistratieNummer(ZaakID));
    return *found;
  };

  for (; !q->Eof(); q->Next()) {
    const TField& produktTypeField = q->FieldByName(QStringLiteral("PRODUKTTYPENR"));
    const int produktType = produktTypeField.AsInteger();
    QString caption;
    if (produktTypeField.IsNull())
      caption = QStringLiteral("vergunning");
    else if (produktType == 20)
      caption = apvModules.value(q->FieldByName(QStringLiteral("APVMODULENR")).AsInteger());
    else
      caption = produktTypes.value(produktType);

    const int soort = q->FieldByName(QStringLiteral("SOORTLEGES")).AsInteger();
    const QPair<int, int> soortKey(produktType, soort);
    if (!soortNamen.contains(soortKey)) {
      TDataSetPtr naam = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("select naam from legesnaam where produkttypenr = %d and soortleges = %d"), produktType,
              soort));
      soortNamen.insert(soortKey, naam->Eof() ? QStringLiteral("onbekend")
                                              : naam->FieldByName(QStringLiteral("NAAM")).AsString());
    }

    const TField& eindField = q->FieldByName(QStringLiteral("PERIODEEIND"));
    const TDateTime start = q->FieldByName(QStringLiteral("PERIODESTART")).AsDateTime();
    const TDateTime eind = eindField.IsNull() ? 0 : eindField.AsDateTime();

    qint64 bedragCenten = q->FieldByName(QStringLiteral("WAARDE")).AsInteger();
    if (bedragCenten < 1 && (produktType == 5 || produktType == 11)) {
      if (!basisGelezen) {
        basisCenten = Cents(TmodZavIniFile::InstellingByName(QStringLiteral("basisbedrag_aw"), FHuidigGebied));
        subjectGebied = modDataParent->GetGebiedID(FSubjectID);
        basisGelezen = true;
      }
      const qint64 eenheidCenten = Cents(modDataParent->GetLegesWaarde(produktType, soort, subjectGebied, start));
      bedragCenten = LegesBedragCenten(q->FieldByName(QStringLiteral("AANTAL")).AsInteger(), eenheidCenten,
                                       basisCenten, LegesJaarFactor(start, eind));
    }

    View->AddItem(caption, {soortNamen.value(soortKey), LegesPeriode(start, eind),
                            Fmt(QStringLiteral("%8.2f"), double(bedragCenten) / 100.0),
                            q->FieldByName(QStringLiteral("BETAALD")).AsInteger() == 1 ? QStringLiteral("ja")
                                                                                      : QStringLiteral("nee"),
                            q->FieldByName(QStringLiteral("LEGESID")).AsString(),
                            RegistratieNummer(q->FieldByName(QStringLiteral("ZAAKNR")).AsInteger())});
  }
  // The latest period in view.
  View->scrollToBottom();
}

void TsfmDigDossierParent::UpdateUILODList(TDossierListView* View, const QString& Sql, const QString& KeyColumn) {
  TUpdateSuspension suspension(View);
  View->clear();
  TStringObjectList lines;
  modDataParent->GetProduktTypeList(lines, QString(), false);
  const QHash<int, QString> produktTypes = IdNames(lines);
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  for (; !q->Eof(); q->Next()) {
    const TField& produktType = q->FieldByName(QStringLiteral("PRODUKTTYPENR"));
    const QString caption = produktType.IsNull() ? QStringLiteral("Last onder dwangsom")
                                                 : QStringLiteral("Last onder dwangsom, vanuit ") +
                                                       produktTypes.value(produktType.AsInteger());
    View->AddItem(caption, {TrimmedHundredths(q->FieldByName(QStringLiteral("BEDRAGPERDAG"))),
                            TrimmedHundredths(q->FieldByName(QStringLiteral("TOTAALBEDRAG"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("STARTDATUM"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("EINDDATUM"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("BEGSTARTDATUM"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("BEGEINDDATUM"))),
                            q->FieldByName(KeyColumn).AsString()});
  }
}

// --- the fee arithmetic ---------------------------------------------------------------------

QString TsfmDigDossierParent::LegesPeriode(TDateTime Start, TDateTime Eind) {
  int sy = 0, sm = 0, sd = 0;
  DecodeDate(DateOf(Start), sy, sm, sd);
  if (Eind == 0) return Fmt(QStringLiteral("%d %s %d"), sd, MonthName(sm), sy);
  int ey = 0, em = 0, ed = 0, fy = 0, fm = 0, fd = 0;
  DecodeDate(DateOf(Eind), ey, em, ed);
  DecodeDate(DateOf(Eind) + 1, fy, fm, fd);
  const QString jaar = QStringLiteral("Het jaar ") + QString::number(sy);
  if (ey == sy + 1 && sm == 1 && em == 1 && sd == 1 && ed == 1) return jaar;
  if (sy == ey && sd == 1 && ed == 1)
    return Fmt(QStringLiteral("%s tot %s van het jaar %d"), MonthName(sm), MonthName(em), ey);
  if (sd == 1 && ed == 1) return Fmt(QStringLiteral("%s %d tot %s %d"), MonthName(sm), sy, MonthName(em), ey);
  if (fy == sy + 1 && sm == 1 && fm == 1 && sd == 1 && fd == 1) return jaar;
  if (sy == fy && sd == 1 && fd == 1)
    return Fmt(QStringLiteral("%s t/m %s van het jaar %d"), MonthName(sm), MonthName(em), sy);
  if (sd == 1 && fd == 1) return Fmt(QStringLiteral("%s %d t/m %s %d"), MonthName(sm), sy, MonthName(em), ey);
  return Fmt(QStringLiteral("%d %s %d t/m %d %s %d"), sd, MonthName(sm), sy, ed, MonthName(em), ey);
}

int TsfmDigDossierParent::LegesJaarFactor(TDateTime Start, TDateTime Eind) {
  if (Eind == 0) return 100;
  const qint64 dagen = Trunc(Eind) - Trunc(Start) + 1;
  return int(dagen * 100 / 365);
}

qint64 TsfmDigDossierParent::LegesBedragCenten(int Aantal, qint64 EenheidCenten, qint64 BasisCenten, int JaarFactor) {
  return (qint64(Aantal) * EenheidCenten + BasisCenten) * JaarFactor / 100;
}
