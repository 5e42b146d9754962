#include "uZoeken.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSubjectListView.h"

TfrmZoeken* frmZoeken = nullptr;

namespace {

struct TSortColumn {
  TSortOrder Order;
  const char* Caption;
  int Kolom;
};

// The sort table: column caption, sort order and the sub-item sorted on.
constexpr TSortColumn SortColumns[] = {
    {soNaam, "Naam", -1},
    {soStraat, "Straat", 0},
    {soPlaats, "Plaats", 1},
    {soTelefoonnummer, "Telefoonnummer", 2},
    {soNaamAanvrager, "Contactpersoon", 3},
    {soType, "Soort", 6},
    {soMelding, "Melding", 9},
    {soEigenaar, "Beh. ambtenaar", 10},
    {soDeadLineStep, "Deadline stap", 12},
    {soDeadlineEnd, "Deadline einde", 13},
};

// Whole days from today to the date (integer parts only).
int DaysLeft(TDateTime value, TDateTime now) { return int(std::trunc(value)) - int(std::trunc(now)); }

QIcon DrawSubjectIcon(int index) {
  // Two pictures per subject type: the plain one and, odd, one with a
  // warning mark.
  static const QColor colors[] = {QColor(40, 110, 190), QColor(60, 150, 80), QColor(150, 90, 170),
                                  QColor(120, 120, 120), QColor(190, 120, 40)};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const int kind = std::max(0, index / 2) % 5;
  painter.setBrush(colors[kind]);
  painter.setPen(colors[kind].darker(140));
  if (index == 8) {
    // A person: head and shoulders.
    painter.drawEllipse(QRectF(5, 1, 6, 6));
    painter.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
  } else {
    painter.drawRect(QRectF(2, 4, 12, 11));
    painter.drawLine(QPointF(2, 4), QPointF(8, 0.5));
    painter.drawLine(QPointF(8, 0.5), QPointF(14, 4));
  }
  if (index % 2 == 1 && index != 8) {
    painter.setBrush(QColor(255, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(9, 9, 7, 7));
  }
  return QIcon(pixmap);
}

}  // namespace

TfrmZoeken::TfrmZoeken(QWidget* parent) : QWidget(parent, Qt::Window), lstvBak(new TSubjectListView(this)) {
  setWindowTitle(QStringLiteral("Zoeken"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lstvBak);
  lstvBak->setObjectName(QStringLiteral("lstvBak"));
  lstvBak->SetColumns(ColumnCaptions(), ColumnWidths());
  lstvBak->SetImages(&TfrmZoeken::Image);
  lstvBak->SetRowColor(&TfrmZoeken::RowColor);
}

QStringList TfrmZoeken::ColumnCaptions() {
  return {QStringLiteral("Naam"),          QStringLiteral("Straat"),         QStringLiteral("Plaats"),
          QStringLiteral("Telefoonnummer"), QStringLiteral("Contactpersoon"), QStringLiteral("ID"),
          QStringLiteral("P"),             QStringLiteral("Soort"),          QStringLiteral("Deadline stap"),
          QStringLiteral("Deadline einde"), QStringLiteral("Melding"),       QStringLiteral("Beh. ambtenaar"),
          QStringLiteral("Aanvraag"),      QStringLiteral("zav"),            QStringLiteral("zav"),
          QStringLiteral("alarmfase")};
}

QList<int> TfrmZoeken::ColumnWidths() { return {120, 120, 100, 95, 105, 0, 0, 200, 90, 90, 200, 100, 1, 1, 1, 1}; }

QIcon TfrmZoeken::Image(int Index) {
  static QHash<int, QIcon> cache;
  auto it = cache.find(Index);
  if (it == cache.end()) it = cache.insert(Index, DrawSubjectIcon(Index));
  return it.value();
}

TAlarmFase TfrmZoeken::GetAlarmFase(int Dagen, bool KorteTermijn) {
  // Called for every row of long lists: the text is built only when it is
  // written.
  if (GlobalLog->LogTypes().Contains(ltDebug))
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmBedrijfStappen.GetAlarmFase(Dagen: %d; KorteTermijn: %s)"),
                         {Dagen, KorteTermijn ? QStringLiteral("true") : QStringLiteral("false")});
  if (Dagen <= 0) return afHoog;
  if (KorteTermijn) {
    if (Dagen == 1) return afMiddel;
    if (Dagen == 2) return afLaag;
    return afNul;
  }
  if (Dagen <= 6) return afMiddel;
  if (Dagen <= 13) return afLaag;
  return afNul;
}

TAlarmFase TfrmZoeken::GetAlarmFaseDeadlines(TDateTime StepDate, TDateTime EndDate) {
  return PhaseOf(StepDate, EndDate, Now());
}

TAlarmFase TfrmZoeken::PhaseOf(TDateTime StepDate, TDateTime EndDate, TDateTime Today) {
  TAlarmFase result = afNul;
  if (EndDate > 100) result = std::max(result, GetAlarmFase(DaysLeft(EndDate, Today), false));
  if (StepDate > 100) result = std::max(result, GetAlarmFase(DaysLeft(StepDate, Today), true));
  return result;
}

QColor TfrmZoeken::GetAlarmFaseColor(TAlarmFase AlarmFase) {
  switch (AlarmFase) {
    case afLaag:
      return QColor(232, 200, 0);
    case afMiddel:
      return QColor(255, 190, 0);
    case afHoog:
      return QColor(255, 0, 0);
    default:
      return QColor(0, 0, 0);
  }
}

QColor TfrmZoeken::RowColor(const TListRow& Row) {
  if (Row.SubItems.size() < 15) return QColor(0, 0, 0);
  const int fase = Row.SubItems.at(14).toInt();
  return GetAlarmFaseColor(fase >= afNul && fase <= afHoog ? TAlarmFase(fase) : afNul);
}

int TfrmZoeken::SortOrderToKolom(TSortOrder sortOrder) {
  for (const TSortColumn& column : SortColumns)
    if (column.Order == sortOrder) return column.Kolom;
  return -99;
}

TSortOrder TfrmZoeken::KolomToSortorder(int Kolom) {
  for (const TSortColumn& column : SortColumns)
    if (column.Kolom == Kolom) return column.Order;
  return soNaam;
}

TSortOrder TfrmZoeken::CaptionToSortOrder(const QString& Caption) {
  for (const TSortColumn& column : SortColumns)
    if (Caption == QLatin1String(column.Caption)) return column.Order;
  return soNaam;
}

void TfrmZoeken::VulLijstMetBedrijven(TDataSet& Subject, TSubjectListView& Lijst, bool ClearLijst, bool DoeOrg) {
  const QString naamVeld = DoeOrg ? QStringLiteral("ORG_NAAM") : QStringLiteral("NAAM");
  const QString telefoonVeld = DoeOrg ? QStringLiteral("ORG_TELEFOON") : QStringLiteral("TELEFOONNUMMER");
  const QString contactVeld = DoeOrg ? QStringLiteral("ORG_CONTACTPERSOON") : QStringLiteral("CONTACTPERSOON");
  const QString soortVeld = DoeOrg ? QStringLiteral("ORG_SUBJECTSOORT") : QStringLiteral("SUBJECTSOORT");

  THourglass hourglass;
  const int selected = Lijst.Selected();
  const QString selectedSubject = selected >= 0 ? Lijst.Item(selected).SubItem(4) : QString();

  const bool toonStadsdeel = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_stadsdeel_ipv_plaats"), 1);
  const bool toonGebied = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_gebied_ipv_plaats"), 1);
  const TUserSetting& userSetting = modZavIniFile->UserSetting();
  const bool startDatumModus =
      userSetting.Evenementen() && !userSetting.DrankEnHoreca() && modDataParent->DitIsOstvoorn();

  if (ClearLijst) Lijst.Clear();
  if (toonGebied)
    Lijst.SetColumnCaption(2, QStringLiteral("Gebied"));
  else if (toonStadsdeel)
    Lijst.SetColumnCaption(2, QStringLiteral("Stadsdeel"));
  Lijst.SetColumnCaption(8, startDatumModus ? QStringLiteral("Begindatum") : QStringLiteral("Deadline stap"));

  // Field positions once, not per row.
  const TField& fNaam = Subject.FieldByName(naamVeld);
  const TField& fStraat = Subject.FieldByName(QStringLiteral("STRAAT"));
  const TField& fTelefoon = Subject.FieldByName(telefoonVeld);
  const TField& fContact = Subject.FieldByName(contactVeld);
  const TField& fSubjectID = Subject.FieldByName(QStringLiteral("SUBJECTID"));
  const TField& fSoort = Subject.FieldByName(soortVeld);
  const TField& fStep = Subject.FieldByName(startDatumModus ? QStringLiteral("MISCDD") : QStringLiteral("DDDEADLINESTEP"));
  const TField& fEnd = Subject.FieldByName(QStringLiteral("DDDEADLINEEND"));
  const TField& fDeleted = Subject.FieldByName(QStringLiteral("DELETED"));
  const TField* fMelding = Subject.FindField(QStringLiteral("MELDING"));
  const TField& fEigenaar = Subject.FieldByName(QStringLiteral("EIGENAAR"));
  const TField& fAanvraag = Subject.FieldByName(QStringLiteral("ISINAANVRAAG"));
  const TField& fType = Subject.FieldByName(QStringLiteral("SUBJECTTYPENR"));
  const TField* fPlaats = Subject.FindField(QStringLiteral("PLAATS"));
  const TField* fGebied = toonGebied ? &Subject.FieldByName(QStringLiteral("GEBIEDNR")) : nullptr;
  const TField* fStadsdeel = !toonGebied && toonStadsdeel ? &Subject.FieldByName(QStringLiteral("STADSDEELNR")) : nullptr;

  QHash<int, QString> plaatsNamen;
  const TDateTime now = Now();
  auto dayText = [](TDateTime value) {
    return value > 5 ? FormatDateTime(QStringLiteral("d mmmm"), value) : QString();
  };

  std::vector<TListRow> rows;
  rows.reserve(size_t(Subject.RecordCount()));
  for (Subject.First(); !Subject.Eof(); Subject.Next()) {
    const TDateTime S = fStep.IsNull() ? 0 : fStep.AsDateTime();
    const TDateTime E = fEnd.IsNull() ? 0 : fEnd.AsDateTime();
    const TAlarmFase fase = PhaseOf(S, E, now);

    TListRow row;
    row.Caption = fNaam.AsString();
    if (fType.IsNull())
      row.ImageIndex = fase > afNul ? 7 : 6;
    else
      row.ImageIndex = (fType.AsInteger() - 1) * 2 + (fase > afNul ? 1 : 0);

    QString plaats;
    if (fGebied) {
      const int gebied = fGebied->AsInteger();
      auto it = plaatsNamen.find(gebied);
      if (it == plaatsNamen.end()) it = plaatsNamen.insert(gebied, modDataParent->GetGebiedsNaam(gebied));
      plaats = it.value();
    } else if (fStadsdeel) {
      const int stadsdeel = fStadsdeel->AsInteger();
      auto it = plaatsNamen.find(stadsdeel);
      if (it == plaatsNamen.end()) {
        QString naam = modDataParent->GetStadsdeel(stadsdeel);
        naam.remove(QStringLiteral("deelgemeente "), Qt::CaseInsensitive);
        it = plaatsNamen.insert(stadsdeel, naam);
      }
      plaats = it.value();
    } else if (fPlaats) {
      plaats = fPlaats->AsString();
    }

    QString melding;
    if (fDeleted.AsInteger() == 1)
      melding = QStringLiteral("Statisch archief");
    else if (fMelding)
      melding = fMelding->AsString();

    row.SubItems = {fStraat.AsString(),
                    plaats,
                    fTelefoon.AsString(),
                    fContact.AsString(),
                    fSubjectID.AsString(),
                    QStringLiteral("-1"),
                    fSoort.AsString(),
                    dayText(S),
                    dayText(E),
                    melding,
                    fEigenaar.AsString(),
                    fAanvraag.AsString(),
                    QString::number(qint64(std::trunc(S))),
                    QString::number(qint64(std::trunc(E))),
                    QString::number(int(fase))};
    rows.push_back(std::move(row));
  }

  if (ClearLijst) {
    Lijst.SetRows(std::move(rows));
  } else {
    Lijst.AddRows(std::move(rows));
  }
  // Sorting may have moved the rows: find the subject again.
  int newSelected = -1;
  if (!selectedSubject.isEmpty())
    for (int i = 0; i < Lijst.Count(); ++i)
      if (Lijst.Item(i).SubItem(4) == selectedSubject) {
        newSelected = i;
        break;
      }
  Lijst.SetSelected(newSelected);
}
