/*
 * Runs the search window that lists subjects and opens, edits, deletes, resets or releases the
 * chosen one. A search passes its dataset through MaakBedrijfRijen, ZetPlaatsNamen, the ordering
 * and ToonBedrijfRijen, in that order. The texts of a row have fixed sub-item positions, such as 4
 * for the subject id, 5 for the process id, 6 for the kind, 9 for the notice and 14 for the alarm
 * phase; sorting, colours and handlers read them by number. The edit and reset handlers hold a
 * lock on the subject and give it back on success and failure alike.
 */
#include "uZoeken.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "fmZoekScherm.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uInlog.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPrintDocument.h"
#include "uPapaTekstProd.h"
#include "uPrintLijst.h"
#include "uSavepointGuard.h"
#include "uScreenFit.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

TfrmZoeken* frmZoeken = nullptr;

namespace {

// Kolom counts sub-items, which start after the caption, so 0 is the second column on screen and
// -1 is the caption itself. The deadlines show their text in sub-items 7 and 8 but sort on 12 and
// 13, where the day numbers are.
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

// The texts of one column that many rows share (place, kind, official, the
// pending flag), each value made once and kept, found again by the value as
// stored so that a repeated value costs no conversion. An empty value reads
// as the null text.
class TSharedColumn {
 public:
  // Picks the kind of key once, from the field type. The field is held by reference, so the
  // dataset must outlive this object.
  explicit TSharedColumn(const TField& Field) : FField(Field) {
    switch (Field.DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftAutoInc:
      case ftLargeint:
        FKind = kNumber;
        break;
      case ftString:
      case ftWideString:
      case ftMemo:
      case ftBytes:
      case ftVarBytes:
      case ftBlob:
        FKind = kText;
        break;
      default:
        FKind = kOther;
        break;
    }
  }

  // Reads the field at the dataset's current row. Copies of a QString share their data, so 10000
  // rows with 30 different places keep 30 texts instead of 10000.
  QString Value() {
    if (FField.IsNull()) return QString();
    switch (FKind) {
      case kNumber: {
        const qint64 value = FField.AsLargeInt();
        auto it = FNumbers.constFind(value);
        if (it == FNumbers.cend()) it = FNumbers.insert(value, FField.AsString());
        return it.value();
      }
      case kText: {
        // The lookup uses a view on the field's bytes and makes no string. Only a new value is
        // copied into a std::string, because the map has to own its keys.
        const QByteArrayView bytes = FField.BytesView();
        if (bytes.isEmpty()) return QString();
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        auto it = FTexts.find(key);
        if (it == FTexts.end()) {
          QString text = FField.AsString();
          if (text.isEmpty()) text = QString();
          it = FTexts.emplace(std::string(key), std::move(text)).first;
        }
        return it->second;
      }
      case kOther:
        break;
    }
    // Other types have no cheap key and are converted first; here the sharing saves memory but not
    // the conversion.
    const QString value = FField.AsString();
    if (value.isEmpty()) return QString();
    auto it = FOthers.constFind(value);
    if (it == FOthers.cend()) it = FOthers.insert(value);
    return *it;
  }

 private:
  // The is_transparent mark, together with std::equal_to<>, lets find take a string_view; without
  // it each lookup would have to build a std::string.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  enum { kNumber, kText, kOther } FKind;
  const TField& FField;
  QHash<qint64, QString> FNumbers;
  std::unordered_map<std::string, QString, THash, std::equal_to<>> FTexts;
  QSet<QString> FOthers;
};

// Whole days from today to the date (integer parts only).
int DaysLeft(TDateTime value, TDateTime now) { return int(std::trunc(value)) - int(std::trunc(now)); }

// The index follows the formula in MaakBedrijfRijen: twice the type number less one, plus one for
// an alarm. Type 3 with an alarm gives 5, which is kind 2 with the red mark.
QIcon DrawSubjectIcon(int index) {
  // Two pictures per subject type: the plain one and, odd, one with a
  // warning mark.
  static const QColor colors[] = {QColor(40, 110, 190), QColor(60, 150, 80), QColor(150, 90, 170),
                                  QColor(120, 120, 120), QColor(190, 120, 40)};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // A type number of 0 would give index -2, which max turns into kind 0. The remainder reuses the
  // colours from the sixth kind on, so the array is not read past its end.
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

// The settings the search list compares its texts under: the data motor's,
// never the machine's locale.
TFormatSettings ListFormatSettings() {
  // Tries the two modules in turn and otherwise makes a temporary helper, so there are settings to
  // compare with before either module has been created.
  if (modXmlMotorImportExport) return modXmlMotorImportExport->FormatSettings();
  if (modXmlMotorHelper) return modXmlMotorHelper->FormatSettings();
  return TmodXmlMotorHelper().FormatSettings();
}

}  // namespace

// Depends on nothing but the given state, so the rules stand apart from the window and the
// database. View-only wins over administrator: it switches off all but opening.
TZoekPopupItems ZoekPopupItems(const TZoekPopupStaat& Staat) {
  TZoekPopupItems items;
  const bool row = Staat.Geselecteerd;
  items.Openen = row;
  items.Bewerken = row && !Staat.IsInkijk;
  // Deleting is for administrators unless the setting says "nee", while releasing below is open to
  // others unless its setting says "ja". The two settings thus have opposite defaults.
  items.Verwijderen = row && !Staat.IsInkijk && (Staat.AlleenVegenAdmNee || Staat.IsAdmin);
  items.Reset = Staat.HeeftAlleWorkflows && row && !Staat.IsInkijk && Staat.HeeftRol9;
  items.Vrijgeven = row && !Staat.IsInkijk && (Staat.IsAdmin || !Staat.AlleenVrijgevenAdmJa);
  return items;
}

// Builds the window and connects the handlers; the list stays empty until the first search.
// Initialize of the search frame comes last, and the destructor calls its counterpart Finalize.
TfrmZoeken::TfrmZoeken(QWidget* parent)
    : QWidget(parent, Qt::Window), sfmZoekScherm1(new TsfmZoekScherm(this)), pnlControl(new QWidget(this)),
      cmdZoek(new QPushButton(QStringLiteral("&Zoek"), pnlControl)),
      cmdCancel(new QPushButton(QStringLiteral("&Annuleren"), pnlControl)),
      cmdLegen(new QPushButton(QStringLiteral("Zoekvelden legen"), pnlControl)),
      cmdAfdrukken(new QPushButton(QStringLiteral("Afdrukken"), pnlControl)),
      chkAanvraagGegevens(new QCheckBox(QStringLiteral("Toon aanvraaggegevens"), pnlControl)),
      lstvBak(new TSubjectListView(this)), StatusBar(new QStatusBar(this)), StatusPanel(new QLabel(this)),
      PopupMenu(new QMenu(this)) {
  setObjectName(QStringLiteral("frmZoeken"));
  setWindowTitle(QStringLiteral("Zoeken"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  FitToScreen(this, QSize(900, 760));

  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  for (QPushButton* button : {cmdZoek, cmdCancel, cmdLegen, cmdAfdrukken}) button->setAutoDefault(false);
  cmdZoek->setObjectName(QStringLiteral("cmdZoek"));
  cmdZoek->setDefault(true);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdLegen->setObjectName(QStringLiteral("cmdLegen"));
  cmdAfdrukken->setObjectName(QStringLiteral("cmdAfdrukken"));
  cmdAfdrukken->setEnabled(false);
  cmdAfdrukken->setVisible(false);
  chkAanvraagGegevens->setObjectName(QStringLiteral("chkAanvraagGegevens"));
  auto* controls = new QHBoxLayout(pnlControl);
  controls->setContentsMargins(8, 4, 8, 4);
  controls->setSpacing(10);
  controls->addWidget(chkAanvraagGegevens);
  controls->addStretch(1);
  for (QPushButton* button : {cmdZoek, cmdCancel, cmdLegen, cmdAfdrukken}) controls->addWidget(button);

  lstvBak->setObjectName(QStringLiteral("lstvBak"));
  lstvBak->SetColumns(ColumnCaptions(), ColumnWidths());
  lstvBak->SetImages(&TfrmZoeken::Image);
  lstvBak->SetRowColor(&TfrmZoeken::RowColor);
  lstvBak->SetSortType(TSubjectListView::stText);
  // Called while rows are being ordered, with the column in FKolom and the settings in
  // FCompareSettings, so both must be up to date before a search.
  lstvBak->OnCompare = [this](const TListRow& a, const TListRow& b) { return lstvBakCompare(a, b); };
  lstvBak->viewport()->setCursor(Qt::PointingHandCursor);

  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  StatusPanel->setFixedWidth(250);
  StatusBar->addWidget(StatusPanel);

  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  auto item = [this](const char* name, const QString& caption, QKeySequence key, const QString& hint) {
    QAction* a = PopupMenu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setStatusTip(hint);
    a->setToolTip(hint);
    return a;
  };
  mnuOpenen = item("mnuOpenen", QStringLiteral("Openen"), QKeySequence(Qt::ALT | Qt::Key_O),
                   QStringLiteral("Openen van het bedrijf"));
  mnuBewerken = item("mnuBewerken", QStringLiteral("Aanpassen"), QKeySequence(Qt::ALT | Qt::Key_E), QString());
  PopupMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
  mnuVerwijderen = item("mnuVerwijderen", QStringLiteral("Verwijderen"), QKeySequence(Qt::ALT | Qt::Key_D),
                        QStringLiteral("Verwijderen van het bedrijf"));
  mnuReset = item("mnuReset", QStringLiteral("Reset"), QKeySequence(Qt::ALT | Qt::Key_R),
                  QStringLiteral("Resetten van het bedrijf"));
  mnuStartaanvraag = item("mnuStartaanvraag", QStringLiteral("Start aanvraag"), QKeySequence(Qt::Key_F2), QString());
  mnuVrijgeven = item("mnuVrijgeven", QStringLiteral("Vrijgeven"), QKeySequence(), QString());
  // The shortcuts work from the list while the menu is closed.
  lstvBak->addActions(PopupMenu->actions());
  // Limits the keys to when the list has the focus, so Alt+D pressed in a search field does not
  // start a deletion. The loop must come after the last action has been added to the menu.
  for (QAction* a : PopupMenu->actions()) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(sfmZoekScherm1);
  layout->addWidget(pnlControl);
  layout->addWidget(lstvBak, 1);
  layout->addWidget(StatusBar);

  connect(cmdZoek, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdZoekClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(); }); });
  connect(cmdLegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdLegenClick(); }); });
  connect(cmdAfdrukken, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAfdrukkenClick(); }); });
  connect(lstvBak, &TSubjectListView::ItemDoubleClicked, this, [this](int) { RunHandler([this] { lstvBakDblClick(); }); });
  connect(lstvBak, &TSubjectListView::ReturnPressed, this, [this] { RunHandler([this] { lstvBakDblClick(); }); });
  connect(lstvBak, &TSubjectListView::ColumnClick, this,
          [this](int column) { RunHandler([&] { lstvBakColumnClick(column); }); });
  // This signal comes only under the CustomContextMenu policy, which SetZoeken switches on. The
  // items are enabled for the selected row just before the menu appears.
  connect(lstvBak, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    RunHandler([this] { PopupMenuPopup(); });
    PopupMenu->popup(lstvBak->viewport()->mapToGlobal(pos));
  });
  connect(mnuOpenen, &QAction::triggered, this, [this] { RunHandler([this] { lstvBakDblClick(); }); });
  connect(mnuBewerken, &QAction::triggered, this, [this] { RunHandler([this] { mnuBewerkenClick(); }); });
  connect(mnuVerwijderen, &QAction::triggered, this, [this] { RunHandler([this] { mnuVerwijderenClick(); }); });
  connect(mnuReset, &QAction::triggered, this, [this] { RunHandler([this] { mnuResetClick(); }); });
  connect(mnuStartaanvraag, &QAction::triggered, this, [this] { RunHandler([this] { mnuStartaanvraagClick(); }); });
  connect(mnuVrijgeven, &QAction::triggered, this, [this] { RunHandler([this] { mnuVrijgevenClick(); }); });

  sfmZoekScherm1->Initialize();
}

TfrmZoeken::~TfrmZoeken() { sfmZoekScherm1->Finalize(); }

// Sixteen columns: the row caption followed by the fifteen sub-items, so column n shows sub-item n
// - 1. The order must match the one in which MaakBedrijfRijen appends the texts.
QStringList TfrmZoeken::ColumnCaptions() {
  return {QStringLiteral("Naam"),          QStringLiteral("Straat"),         QStringLiteral("Plaats"),
          QStringLiteral("Telefoonnummer"), QStringLiteral("Contactpersoon"), QStringLiteral("ID"),
          QStringLiteral("P"),             QStringLiteral("Soort"),          QStringLiteral("Deadline stap"),
          QStringLiteral("Deadline einde"), QStringLiteral("Melding"),       QStringLiteral("Beh. ambtenaar"),
          QStringLiteral("Aanvraag"),      QStringLiteral("zav"),            QStringLiteral("zav"),
          QStringLiteral("alarmfase")};
}

// One width for each caption. Width 0 hides the subject and process ids, and 1 all but hides the
// last four columns; the handlers, the sorting and the row colour still need their values.
QList<int> TfrmZoeken::ColumnWidths() { return {120, 120, 100, 95, 105, 0, 0, 200, 90, 90, 200, 100, 1, 1, 1, 1}; }

QIcon TfrmZoeken::Image(int Index) {
  // Icons are drawn at first use and then kept. A QPixmap needs a running QGuiApplication, so this
  // cache must not become a table filled at program start.
  static QHash<int, QIcon> cache;
  auto it = cache.find(Index);
  if (it == cache.end()) it = cache.insert(Index, DrawSubjectIcon(Index));
  return it.value();
}

// For the short term, 0 days or less is high, 1 middle, 2 low and more none. For the long term, 1
// to 6 is middle, 7 to 13 low and 14 or more none. Three days left is therefore no alarm for a
// step, but a middle one for the end date.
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

// Gives the more severe of the two phases; std::max relies on the enumeration rising with
// severity. An end date 10 days away (low) and a step due tomorrow (middle) give middle. Today is
// a parameter so that a whole list can be judged against one moment.
TAlarmFase TfrmZoeken::PhaseOf(TDateTime StepDate, TDateTime EndDate, TDateTime Today) {
  TAlarmFase result = afNul;
  // A missing date arrives as 0. Without this bound it would count as long overdue and turn the
  // row red.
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

// The phase is the last of the fifteen sub-items, so a shorter row is simply black. The range
// check keeps a stray number from being cast to a phase that does not exist.
QColor TfrmZoeken::RowColor(const TListRow& Row) {
  if (Row.SubItems.size() < 15) return QColor(0, 0, 0);
  const int fase = Row.SubItems.at(14).toInt();
  return GetAlarmFaseColor(fase >= afNul && fase <= afHoog ? TAlarmFase(fase) : afNul);
}

// An order missing from the table gives -99, which lstvBakCompare treats like the caption's -1: no
// comparison on a sub-item.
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

// Compares with the captions of the sort table literally, so a changed caption must be changed
// there as well. Columns outside the table, such as ID, fall back to ordering by name.
TSortOrder TfrmZoeken::CaptionToSortOrder(const QString& Caption) {
  for (const TSortColumn& column : SortColumns)
    if (Caption == QLatin1String(column.Caption)) return column.Order;
  return soNaam;
}

// Fills the list from a dataset, replacing the old rows or adding to them, and tries to keep the
// same subject selected. Only MaakBedrijfRijen reads the dataset; the later steps work on the
// finished rows.
void TfrmZoeken::VulLijstMetBedrijven(TDataSet& Subject, TSubjectListView& Lijst, bool ClearLijst, bool DoeOrg) {
  THourglass hourglass;
  // Must be read before the list is cleared, because the selection goes with the rows.
  const QString selectedSubject = SelectedSubject(Lijst);
  const TBedrijfRijOpties opties = BedrijfRijOpties(DoeOrg);
  // The old rows go before the new ones are made: two long lists at once
  // would raise the peak.
  if (ClearLijst) Lijst.Clear();
  TBedrijfRijen rijen = MaakBedrijfRijen(Subject, opties);
  // Has to come before the old rows are put in front and the whole is ordered, since number i
  // belongs to row i only until then.
  ZetPlaatsNamen(rijen, opties);
  if (!ClearLijst) {
    // The new rows after the ones listed, all ordered together.
    std::vector<TListRow> all = Lijst.Rows();
    all.insert(all.end(), std::make_move_iterator(rijen.Rows.begin()), std::make_move_iterator(rijen.Rows.end()));
    rijen.Rows = std::move(all);
  }
  ToonBedrijfRijen(Lijst, TSubjectListView::OrderRows(std::move(rijen.Rows), Lijst.SortType(), Lijst.OnCompare), opties,
                   selectedSubject);
}

// The selection is remembered by the subject id in sub-item 4, because a row number means nothing
// after a new search.
QString TfrmZoeken::SelectedSubject(const TSubjectListView& Lijst) {
  const int selected = Lijst.Selected();
  return selected >= 0 ? Lijst.Item(selected).SubItem(4) : QString();
}

// Gathers the settings and the current time beforehand, so that MaakBedrijfRijen needs only the
// dataset and this structure and reads no setting per row.
TfrmZoeken::TBedrijfRijOpties TfrmZoeken::BedrijfRijOpties(bool DoeOrg) {
  TBedrijfRijOpties opties;
  opties.DoeOrg = DoeOrg;
  opties.ToonStadsdeel = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_stadsdeel_ipv_plaats"), 1);
  opties.ToonGebied = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_gebied_ipv_plaats"), 1);
  const TUserSetting& userSetting = modZavIniFile->UserSetting();
  // When the three conditions hold, MISCDD takes the place of the step deadline. That affects the
  // text shown, the sort key and the alarm phase together.
  opties.StartDatumModus =
      userSetting.Evenementen() && !userSetting.DrankEnHoreca() && modDataParent->DitIsOstvoorn();
  // Taken once, so the rows of one list are judged against the same day even when midnight passes
  // meanwhile.
  opties.Nu = Now();
  return opties;
}

// Turns each record into a row with fifteen sub-items. With the area or district option on, the
// place stays empty and its number goes to PlaatsNummers, for ZetPlaatsNamen to fill in. When Stop
// is raised, the rows made so far are returned, so a caller using it must allow for an incomplete
// list.
TfrmZoeken::TBedrijfRijen TfrmZoeken::MaakBedrijfRijen(TDataSet& Subject, const TBedrijfRijOpties& Opties,
                                                       const std::atomic<bool>* Stop) {
  const bool DoeOrg = Opties.DoeOrg;
  const QString naamVeld = DoeOrg ? QStringLiteral("ORG_NAAM") : QStringLiteral("NAAM");
  const QString telefoonVeld = DoeOrg ? QStringLiteral("ORG_TELEFOON") : QStringLiteral("TELEFOONNUMMER");
  const QString contactVeld = DoeOrg ? QStringLiteral("ORG_CONTACTPERSOON") : QStringLiteral("CONTACTPERSOON");
  const QString soortVeld = DoeOrg ? QStringLiteral("ORG_SUBJECTSOORT") : QStringLiteral("SUBJECTSOORT");

  // Field positions once, not per row.
  const TField& fNaam = Subject.FieldByName(naamVeld);
  const TField& fStraat = Subject.FieldByName(QStringLiteral("STRAAT"));
  const TField& fTelefoon = Subject.FieldByName(telefoonVeld);
  const TField& fContact = Subject.FieldByName(contactVeld);
  const TField& fSubjectID = Subject.FieldByName(QStringLiteral("SUBJECTID"));
  const TField& fSoort = Subject.FieldByName(soortVeld);
  const TField& fStep =
      Subject.FieldByName(Opties.StartDatumModus ? QStringLiteral("MISCDD") : QStringLiteral("DDDEADLINESTEP"));
  const TField& fEnd = Subject.FieldByName(QStringLiteral("DDDEADLINEEND"));
  const TField& fDeleted = Subject.FieldByName(QStringLiteral("DELETED"));
  // MELDING and PLAATS may be absent from the query. FindField then gives null, and the notice or
  // place stays empty.
  const TField* fMelding = Subject.FindField(QStringLiteral("MELDING"));
  const TField& fEigenaar = Subject.FieldByName(QStringLiteral("EIGENAAR"));
  const TField& fAanvraag = Subject.FieldByName(QStringLiteral("ISINAANVRAAG"));
  const TField& fType = Subject.FieldByName(QStringLiteral("SUBJECTTYPENR"));
  const TField* fPlaats = Subject.FindField(QStringLiteral("PLAATS"));
  // The area or district by number; its name is looked up afterwards.
  const TField* fPlaatsNummer = Opties.ToonGebied      ? &Subject.FieldByName(QStringLiteral("GEBIEDNR"))
                                : Opties.ToonStadsdeel ? &Subject.FieldByName(QStringLiteral("STADSDEELNR"))
                                                       : nullptr;

  const TDateTime now = Opties.Nu;
  // The text of a day is made once per day, not per row.
  QHash<qint64, QString> dagTeksten;
  auto dayText = [&dagTeksten](TDateTime value) {
    // Values up to 5 count as no date, so the 0 of a missing deadline shows as an empty cell.
    if (value <= 5) return QString();
    // The time of day is dropped from the key: 45000.25 and 45000.75 both use 45000 and share one
    // text.
    const qint64 dag = qint64(std::floor(value));
    auto it = dagTeksten.constFind(dag);
    if (it == dagTeksten.cend()) it = dagTeksten.insert(dag, FormatDateTime(QStringLiteral("d mmmm"), value));
    return it.value();
  };
  // The whole days of the sort keys, likewise.
  QHash<qint64, QString> dagNummers;
  auto dayNumber = [&dagNummers](TDateTime value) {
    // The visible text has a day and a month but no year, so the order needs this number. A
    // missing date becomes 0.
    const qint64 dag = qint64(std::trunc(value));
    auto it = dagNummers.constFind(dag);
    if (it == dagNummers.cend()) it = dagNummers.insert(dag, QString::number(dag));
    return it.value();
  };
  // Texts that many rows share (place, kind, official, the pending flag)
  // are kept once.
  std::optional<TSharedColumn> plaatsTekst;
  // Made only when the query has a PLAATS field; TSharedColumn needs a field to refer to and
  // cannot start out empty.
  if (fPlaats) plaatsTekst.emplace(*fPlaats);
  TSharedColumn soortTekst(fSoort);
  TSharedColumn eigenaarTekst(fEigenaar);
  TSharedColumn aanvraagTekst(fAanvraag);
  // Indexed with the phase itself, so the four texts must stay in step with the numbering of
  // TAlarmFase. RowColor turns them back into a phase.
  static const QString fases[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  static const QString minEen = QStringLiteral("-1");

  TBedrijfRijen result;
  std::vector<TListRow>& rows = result.Rows;
  rows.reserve(size_t(Subject.RecordCount()));
  if (fPlaatsNummer) result.PlaatsNummers.reserve(size_t(Subject.RecordCount()));
  for (Subject.First(); !Subject.Eof(); Subject.Next()) {
    // The lowest ten bits of the count are zero at 0, 1024, 2048 and so on, so the flag is read
    // once per 1024 rows. It carries no other data with it, which makes relaxed ordering enough.
    if (Stop && (rows.size() & 1023) == 0 && Stop->load(std::memory_order_relaxed)) break;
    // Zero stands for no date here; PhaseOf and dayText both treat it as absent.
    const TDateTime S = fStep.IsNull() ? 0 : fStep.AsDateTime();
    const TDateTime E = fEnd.IsNull() ? 0 : fEnd.AsDateTime();
    const TAlarmFase fase = PhaseOf(S, E, now);

    TListRow row;
    row.Caption = fNaam.AsString();
    // Type 2 gives picture 2, or 3 with an alarm. A subject without a type gets 6 or 7, the same
    // pair as type 4.
    if (fType.IsNull())
      row.ImageIndex = fase > afNul ? 7 : 6;
    else
      row.ImageIndex = (fType.AsInteger() - 1) * 2 + (fase > afNul ? 1 : 0);

    QString plaats;
    // One number is added per row, which keeps PlaatsNummers as long as the rows. The empty place
    // holds position 1 open meanwhile.
    if (fPlaatsNummer)
      result.PlaatsNummers.push_back(fPlaatsNummer->AsInteger());
    else if (plaatsTekst)
      plaats = plaatsTekst->Value();

    QString melding;
    // The archive text replaces any notice of the record. lstvBakDblClick compares sub-item 9 with
    // the same words to refuse opening, so the two must be changed together.
    if (fDeleted.AsInteger() == 1)
      melding = QStringLiteral("Statisch archief");
    else if (fMelding)
      melding = fMelding->AsString();

    // Built in place: a list from braces would copy every text once more.
    QStringList& items = row.SubItems;
    // Fifteen texts follow in a fixed order. SortColumns, RowColor and the menu handlers use these
    // positions by number, so inserting one in between shifts the meaning of those after it.
    items.reserve(15);
    items.emplaceBack(fStraat.AsString());
    items.emplaceBack(std::move(plaats));
    items.emplaceBack(fTelefoon.AsString());
    items.emplaceBack(fContact.AsString());
    items.emplaceBack(fSubjectID.AsString());
    // The process id is not known from the query. This -1 makes lstvBakDblClick look up a process
    // of the subject itself.
    items.emplaceBack(minEen);
    items.emplaceBack(soortTekst.Value());
    items.emplaceBack(dayText(S));
    items.emplaceBack(dayText(E));
    items.emplaceBack(std::move(melding));
    items.emplaceBack(eigenaarTekst.Value());
    items.emplaceBack(aanvraagTekst.Value());
    items.emplaceBack(dayNumber(S));
    items.emplaceBack(dayNumber(E));
    items.emplaceBack(fases[int(fase)]);
    rows.push_back(std::move(row));
  }
  return result;
}

// Looks up each different number once and reuses the name for the other rows that have it. Without
// the area or district option there are no numbers and nothing happens.
void TfrmZoeken::ZetPlaatsNamen(TBedrijfRijen& Rijen, const TBedrijfRijOpties& Opties) {
  QHash<int, QString> plaatsNamen;
  for (size_t i = 0; i < Rijen.PlaatsNummers.size() && i < Rijen.Rows.size(); ++i) {
    const int nummer = Rijen.PlaatsNummers[i];
    auto it = plaatsNamen.find(nummer);
    if (it == plaatsNamen.end()) {
      QString naam;
      if (Opties.ToonGebied) {
        naam = modDataParent->GetGebiedsNaam(nummer);
      } else {
        naam = modDataParent->GetStadsdeel(nummer);
        // The prefix is cut from the name, so "Deelgemeente Noord" is listed as "Noord".
        naam.remove(QStringLiteral("deelgemeente "), Qt::CaseInsensitive);
      }
      it = plaatsNamen.insert(nummer, naam);
    }
    Rijen.Rows[i].SubItems[1] = it.value();
  }
  // With the numbers gone, a second call leaves the names as they are.
  Rijen.PlaatsNummers.clear();
}

// Puts rows that are already ordered in the list and selects the remembered subject again. The
// area goes before the district when both options are on, as it does in MaakBedrijfRijen, so
// caption and content agree.
void TfrmZoeken::ToonBedrijfRijen(TSubjectListView& Lijst, TSubjectListView::TOrderedRows Rows,
                                  const TBedrijfRijOpties& Opties, const QString& SelectedSubject) {
  if (Opties.ToonGebied)
    Lijst.SetColumnCaption(2, QStringLiteral("Gebied"));
  else if (Opties.ToonStadsdeel)
    Lijst.SetColumnCaption(2, QStringLiteral("Stadsdeel"));
  // Set in both cases, because the mode may have changed since the previous search.
  Lijst.SetColumnCaption(8, Opties.StartDatumModus ? QStringLiteral("Begindatum") : QStringLiteral("Deadline stap"));
  Lijst.SetOrderedRows(std::move(Rows));
  // Sorting may have moved the rows: find the subject again.
  int newSelected = -1;
  if (!SelectedSubject.isEmpty())
    for (int i = 0; i < Lijst.Count(); ++i)
      if (Lijst.Item(i).SubItem(4) == SelectedSubject) {
        newSelected = i;
        break;
      }
  // When the subject is no longer among the rows this passes -1, and no row is selected.
  Lijst.SetSelected(newSelected);
}

// --- the search screen ---------------------------------------------------------------

const TListRow* TfrmZoeken::SelectedRow() const {
  // The pointer refers to a row inside the list and is of no use once the list is refilled.
  // Handlers therefore copy the name and the ids before they start a new search.
  const int selected = lstvBak->Selected();
  return selected >= 0 ? &lstvBak->Item(selected) : nullptr;
}

// A change of mode empties the search fields and the list, while setting the same mode again keeps
// them. Only the mode with FZoeken on offers the pop-up menu, the print button and closing through
// the cancel button.
void TfrmZoeken::SetZoeken(bool Value) {
  if (Value != FZoeken) {
    sfmZoekScherm1->ClearValues();
    lstvBak->Clear();
    FZoeken = Value;
  }
  setWindowTitle(FZoeken ? QStringLiteral("Zoekscherm") : QStringLiteral("Zoeken"));
  // Qt hides a visible window when its flags change, so the window has to be shown after a change
  // of mode.
  setWindowFlag(Qt::WindowMinimizeButtonHint, FZoeken);
  lstvBak->setContextMenuPolicy(FZoeken ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  cmdAfdrukken->setVisible(FZoeken);
}

void TfrmZoeken::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Being restored after minimising must not run the start-up of the search frame again.
  if (event->spontaneous()) return;
  RunHandler([this] {
    sfmZoekScherm1->DoOnShow();
    // Width 0 hides the place column when the setting is off; the rows still contain the place.
    lstvBak->SetColumnWidth(2, TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_plaats_overzicht"), 1) ? 100 : 0);
    // Only the first show places the window; later shows leave it where the user has put it.
    if (!FShown && parentWidget() == nullptr && QApplication::activeWindow() && QApplication::activeWindow() != this) {
      // Centred on the window it was opened from.
      const QRect owner = QApplication::activeWindow()->frameGeometry();
      move(InsideScreen(this, owner.center() - rect().center()));
    }
    FShown = true;
  });
}

void TfrmZoeken::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Goes through the button, so Escape closes the window only where the cancel button does.
    cmdCancel->click();
    return;
  }
  // This is a plain QWidget, and Qt lets Enter press the default button only in a QDialog, so that
  // is done here. With the focus in the list, Enter is left to open the selected row.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !lstvBak->hasFocus()) {
    cmdZoek->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Runs the search and reports the number found. When MakeQuery refuses the input, the old list and
// status text stay as they are.
void TfrmZoeken::cmdZoekClick() {
  // A disabled button also ignores click(), so Enter cannot start a second search while this one
  // is running.
  cmdZoek->setEnabled(false);
  // Enables the button again on each way out, including the early return below and an exception
  // from the query.
  struct TRestore {
    QPushButton* Button;
    ~TRestore() { Button->setEnabled(true); }
  } restore{cmdZoek};
  THourglass hourglass;
  QStringList sql;
  if (!sfmZoekScherm1->MakeQuery(sql)) return;
  // Must be set before the list is filled, since lstvBakCompare uses these settings while the rows
  // are ordered.
  FCompareSettings = ListFormatSettings();
  {
    TDataSetPtr subjecten = ZavDatabase->OpenQuery(sql.join(QLatin1Char('\n')));
    // The old rows are replaced. Without the application details ticked, the name, telephone,
    // contact and kind come from the ORG_ fields.
    VulLijstMetBedrijven(*subjecten, *lstvBak, true, !chkAanvraagGegevens->isChecked());
  }
  const int count = lstvBak->Count();
  cmdAfdrukken->setEnabled(count > 0);
  const int selected = lstvBak->Selected();
  if (selected >= 0) {
    const int top = lstvBak->ItemTop(selected);
    const int half = lstvBak->ClientHeight() / 2;
    // Brings the reselected row up to the middle. In a list 600 high, a row at 500 is scrolled by
    // 200 to 300, while a row in the upper half stays where it is.
    if (top > half) lstvBak->ScrollBy(top - half);
  }
  if (count == 0)
    StatusPanel->setText(QStringLiteral("Geen subjecten gevonden"));
  else if (count == 1)
    StatusPanel->setText(QStringLiteral("1 subject gevonden"));
  else
    StatusPanel->setText(Fmt(QStringLiteral("%d subjecten gevonden"), count));
  if (count == 0) ShowInformation(QStringLiteral("Geen resultaten gevonden"));
}

void TfrmZoeken::cmdLegenClick() { sfmZoekScherm1->ClearValues(); }

void TfrmZoeken::cmdCancelClick() {
  if (FZoeken) close();
}

void TfrmZoeken::cmdAfdrukkenClick() { PrintHuidigeLijst(*lstvBak); }

// Sorting runs the whole search again instead of rearranging the rows. FKolom and the sort type
// must be set first, because the rows are ordered while the list is being filled.
void TfrmZoeken::lstvBakColumnClick(int Column) {
  const TSortOrder order = CaptionToSortOrder(lstvBak->ColumnCaption(Column));
  FKolom = SortOrderToKolom(order);
  // The name is the row caption and not a sub-item, so it uses the list's own text order; the
  // other columns go through lstvBakCompare.
  lstvBak->SetSortType(order == soNaam ? TSubjectListView::stText : TSubjectListView::stData);
  cmdZoekClick();
}

int TfrmZoeken::lstvBakCompare(const TListRow& Item1, const TListRow& Item2) const {
  // A negative column means ordering by name, for which there is no sub-item to compare, so the
  // rows count as equal here.
  if (FKolom < 0) return 0;
  return CompareTextValues(Item1.SubItem(FKolom), Item2.SubItem(FKolom), FCompareSettings);
}

// The message must end with an opening bracket: the name of the other user and the closing bracket
// are added to it.
void TfrmZoeken::LockOrRaise(int SubjectID, const QString& Message) {
  QString andere;
  if (!modData->LockSubject(SubjectID, andere)) throw Exception(Message + andere + QStringLiteral(")"));
}

// Decides whether the file may be opened, asking for the password of the process's own user when
// the area's setting demands it. Administrators, view-only users and a login without passwords
// pass at once. The area is taken from FSubjectID, so the caller must set that first.
bool TfrmZoeken::DossierWachtwoord(int ProcesID, const QString& Naam) {
  bool isInkijk = false;
  QString specInkijk;
  const bool isAdmin = modData->IsAdmin(modData->Gebruikernummer(), isInkijk, specInkijk);
  if (!TmodZavIniFile::InstellingIsJa(QStringLiteral("wachtwoord_bedrijf"), modDataParent->GetGebiedID(FSubjectID)) ||
      !frmInlog->GebruikWachtwoord() || isAdmin || isInkijk)
    return true;
  // A missing process and an empty user both give -1, which is refused below because there is
  // nobody whose password could be asked.
  const int gebruiker =
      ZavDatabase->GetInteger(Fmt(QStringLiteral("SELECT GEBRUIKERNR FROM PROCES WHERE PROCESID = %d"), ProcesID), -1);
  if (gebruiker == -1)
    throw Exception(QStringLiteral("Geen gebruiker gevonden voor bedrijf ") + Naam +
                    QStringLiteral(". Neem contact op met Halvern"));

  // Only the process's own user may take over: any other outcome puts the
  // logged-in user back, with its rights, department and settings string.
  const int vorige = frmInlog->ID();
  struct TLoginState {
    TmodInstance* Instance;
    int Gebruiker;
    int Afdeling;
    QString SpecInkijk;
  };
  QList<TLoginState> states;
  // Saved before the login window is touched, since both that window and the code below can change
  // these values.
  for (TmodInstance* instance : LoginStateInstances())
    states.append({instance, instance->Gebruikernummer(), instance->AfdelingNR(), instance->SpecInkijk()});
  // CheckRights comes last, once the user, the department and the settings string are back in
  // place.
  auto herstel = [&] {
    frmInlog->SetID(vorige);
    for (const TLoginState& state : states) {
      state.Instance->SetGebruikernummer(state.Gebruiker);
      state.Instance->SetAfdelingNR(state.Afdeling);
      state.Instance->SetSpecInkijk(state.SpecInkijk);
    }
    frmInlog->CheckRights();
  };

  // Presets the login with the process's user and his department, so that only his password is
  // left to give.
  frmInlog->SetID(gebruiker);
  frmInlog->SetAfdelingID(
      ZavDatabase->GetInteger(Fmt(QStringLiteral("select instantienr from gebruiker where gebruikerid = %d"), gebruiker), 0));
  int result = mrCancel;
  try {
    result = frmInlog->ShowModal();
  } catch (...) {
    herstel();
    throw;
  }
  if (result != mrOk) {
    herstel();
    ShowWarning(QStringLiteral("Wachtwoord is verplicht."));
    return false;
  }
  // A correct login of somebody else is refused too, and the earlier user is put back.
  if (frmInlog->ID() != gebruiker) {
    herstel();
    ShowWarning(QStringLiteral("U geeft een naam/wachtwoord combinatie van een andere gebruiker."));
    return false;
  }
  // On success nothing is restored: the session continues under the process's user after this
  // method returns.
  for (TmodInstance* instance : {static_cast<TmodInstance*>(modData), static_cast<TmodInstance*>(modDataParent)}) {
    instance->SetGebruikernummer(frmInlog->ID());
    instance->SetAfdelingNR(frmInlog->AfdelingID());
  }
  return true;
}

// Also serves Enter in the list and the menu item for opening. The subject, process and notice are
// stored in the window before OnOpenBedrijf is called with it.
void TfrmZoeken::lstvBakDblClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  if (row->SubItem(9).toLower() == QLatin1String("statisch archief")) {
    ShowError(QStringLiteral("Kan geen statisch archief openen"));
    return;
  }
  const QString naam = row->Caption;
  FSubjectID = StrToIntOrMinusOne(row->SubItem(4));
  FProcesID = StrToIntOrMinusOne(row->SubItem(5));
  // The search fills in -1 as process id, so normally a process of the subject is looked up here.
  if (FProcesID == -1) FProcesID = modDataParent->GetAnyProcesID(FSubjectID);
  if (FProcesID == -1)
    throw Exception(QStringLiteral("Geen enkel proces gevonden voor bedrijf ") + naam +
                    QStringLiteral(". Neem contact op met Halvern"));
  FMelding = row->SubItem(9);
  if (!DossierWachtwoord(FProcesID, naam)) return;
  if (FZoeken && OnOpenBedrijf) OnOpenBedrijf(this);
}

void TfrmZoeken::EditBedrijf(const TEditBedrijfParams& Params) {
  // Every road to the company's edit comes here: a view-only user edits
  // nothing, as he is stored now.
  ControleerNietInkijk();
  int retryStatus = 0;
  // Each pass reopens the edit after doing what retryStatus asks: 1 and 2 save to the history and
  // 3 restores it. An unknown status just opens the edit again.
  while (ShellEditBedrijf(Params, retryStatus) == mrRetry) {
    switch (retryStatus) {
      case 1:
        // The copy is made only when IsInAanvraag gives -1.
        if (modDataParent->IsInAanvraag(Params.SubjectID, true) == -1)
          modHistory->SaveToHistoryForAanvraag(Params.SubjectID, -1, true);
        break;
      case 2:
        modHistory->SaveToHistoryForReal(Params.SubjectID, true);
        break;
      case 3:
        modHistory->RestoreHistory(Params.SubjectID, true);
        break;
      default:
        break;
    }
  }
}

// Locks the subject, opens the editor for a person or a company according to the kind in the row,
// and unlocks afterwards. The rights check precedes the lock, so a refused user leaves no lock
// behind.
void TfrmZoeken::mnuBewerkenClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const QString soort = row->SubItem(6).toLower();
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  const QString proces = row->SubItem(5);
  // Made view-only since the pop-up opened, the user edits nothing.
  ControleerNietInkijk();
  LockOrRaise(subject, QStringLiteral("Het ") + soort + QStringLiteral(" is momenteel geopend door een andere gebruiker ("));
  try {
    if (soort == QLatin1String("persoon")) {
      ShellEditSubPersoon(subject, modDataParent->GetSubPersoonIDFromSubjectID(subject), modData->Gebruikernummer());
    } else {
      TEditBedrijfParams params;
      params.SubjectID = subject;
      params.BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(subject);
      params.ProcesID = StrToIntOrMinusOne(proces);
      params.GebruikerID = modData->Gebruikernummer();
      EditBedrijf(params);
    }
  } catch (...) {
    // From the lock onwards each way out must unlock; a lock left behind would keep other users
    // from the subject.
    modData->UnLockSubject(subject, false);
    throw;
  }
  modData->UnLockSubject(subject, false);
}

TZoekPopupStaat TfrmZoeken::PopupStaat() {
  TZoekPopupStaat staat;
  const TListRow* row = SelectedRow();
  staat.Geselecteerd = row != nullptr;
  // The user's row as it is now: a right given back shows at once.
  const int type = GebruikerTypeNu();
  staat.IsInkijk = ZietHoogstens(type);
  staat.IsAdmin = type == 1;
  staat.AlleenVegenAdmNee = TmodZavIniFile::InstellingByName(QStringLiteral("alleen_vegen_adm"), 1) == QLatin1String("nee");
  staat.AlleenVrijgevenAdmJa = TmodZavIniFile::InstellingIsJa(QStringLiteral("alleen_vrijgeven_adm"), 1);
  // Without a row there is no subject to ask about. The fields then keep their defaults, and
  // ZoekPopupItems switches the items off anyway.
  if (row) {
    staat.HeeftAlleWorkflows = HeeftAlleWorkflowsNu(StrToIntOrMinusOne(row->SubItem(4)));
    staat.HeeftRol9 = modDataParent->AfdelingHeeftRolNu(9);
  }
  return staat;
}

// Starting an application is left out, because it works without a selected row. The shortcuts do
// not pass through here, so the handlers for editing, deleting, resetting and releasing check the
// rights themselves.
void TfrmZoeken::PopupMenuPopup() {
  const TZoekPopupItems items = ZoekPopupItems(PopupStaat());
  mnuBewerken->setEnabled(items.Bewerken);
  mnuOpenen->setEnabled(items.Openen);
  mnuVerwijderen->setEnabled(items.Verwijderen);
  mnuReset->setEnabled(items.Reset);
  mnuVrijgeven->setEnabled(items.Vrijgeven);
}

void TfrmZoeken::mnuVerwijderenClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const QString naam = row->Caption;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u %s '%s' wilt verwijderen?"), row->SubItem(6).toLower(), naam)))
    return;
  // The user and the setting may have changed since the pop-up opened.
  ControleerNietInkijk();
  ControleerAlleenAdm(QStringLiteral("alleen_vegen_adm"), 1, TAlleenAdm::TenzijNee);
  try {
    // A subject with a person record, and so an id above 0, is deleted as a person, any other as a
    // company.
    DeleteSubject(subject, modDataParent->GetSubPersoonIDFromSubjectID(subject) > 0);
  } catch (...) {
    // The search is repeated after a failure too, so that the list shows what is stored now.
    cmdZoekClick();
    throw;
  }
  cmdZoekClick();
}

// Takes the lock itself, so the caller must not depend on holding one. Only a failure unlocks
// here; after success there is no subject left to unlock.
void TfrmZoeken::DeleteSubject(int SubjectID, bool IsPersoon) {
  LockOrRaise(SubjectID, QStringLiteral("Het bedrijf is momenteel geopend door een andere gebruiker ("));
  try {
    // The processes go in the same unit of work as the subject, so a
    // failure leaves the subject whole instead of half deleted.
    {
      TSavepointGuard guard(*ZavDatabase);
      TIntegerList processen;
      modDataParent->GetProcesses(SubjectID, processen);
      for (int proces : processen) modDataParent->DeleteProces(proces, false, false);
      guard.Release();
    }
    // The person or company id is looked up while the subject still exists, just before it is
    // deleted.
    if (IsPersoon)
      modData->DeleteSubPersoon(SubjectID, modDataParent->GetSubPersoonIDFromSubjectID(SubjectID));
    else
      modData->DeleteBedrijf(SubjectID, modDataParent->GetBedrijfIDFromSubjectID(SubjectID));
  } catch (...) {
    // What was not deleted stays usable: its locks go.
    try {
      // A failing unlock is only logged, so that the exception which stopped the deletion still
      // reaches the user.
      modData->UnLockSubject(SubjectID, false);
    } catch (...) {
      GlobalLog->AddLog(ltError, ExceptionMessage(std::current_exception()));
    }
    throw;
  }
}

// Holds the lock while the question is open, so nobody else can start work on the subject before
// the answer. Answering no still passes through the unlock and the new search.
void TfrmZoeken::mnuResetClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const QString naam = row->Caption;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  QString andere;
  if (!modData->LockSubject(subject, andere))
    throw Exception(Fmt(QStringLiteral("Aanvraag niet mogelijk, het subject %s wordt momenteel gebruikt! (%s)"), naam, andere));
  try {
    if (ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u alle processen van het bedrijf '%s' wilt resetten?"), naam))) {
      // The role, the user's type or his codes may have changed while the
      // question was open.
      ControleerReset(subject);
      TIntegerList processen;
      modDataParent->GetProcesses(subject, processen);
      for (int proces : processen) modProcesControl->ResetProces(subject, proces, false, true, false, false, true);
    }
    // Comes after the loop, so an exception in one of the resets skips this commit and goes to the
    // unlock below.
    ZavDatabase->CommitRetaining();
  } catch (...) {
    modData->UnLockSubject(subject, false);
    throw;
  }
  modData->UnLockSubject(subject, false);
  cmdZoekClick();
}

// Works without a selection as well: -1 is then passed on and no subject is locked. With a row,
// its subject stays locked until the application window closes.
void TfrmZoeken::mnuStartaanvraagClick() {
  const TListRow* row = SelectedRow();
  int subject = -1;
  if (row) {
    subject = StrToIntOrMinusOne(row->SubItem(4));
    QString andere;
    if (!modData->LockSubject(subject, andere))
      throw Exception(Fmt(QStringLiteral("Aanvraag niet mogelijk, het subject %s wordt momenteel gebruikt! (%s)"),
                          row->Caption, andere));
  }
  try {
    // Only an application closed with OK can have changed the list, so only then is the search
    // repeated.
    if (ShellStartAanvraag(subject) == mrOk) cmdZoekClick();
  } catch (...) {
    if (subject != -1) modData->UnLockSubject(subject, false);
    throw;
  }
  if (subject != -1) modData->UnLockSubject(subject, false);
}

void TfrmZoeken::mnuVrijgevenClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  if (ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u subject %s wilt vrijgeven? Geef een subject alleen vrij wanneer "
                                      "u zeker weet dat niemand anders het subject in gebruik heeft."),
                       modDataParent->GetSubjectNaam(subject)))) {
    // Checked after the question, as the rights or the setting may have changed while it was open.
    ControleerNietInkijk();
    ControleerAlleenAdm(QStringLiteral("alleen_vrijgeven_adm"), 1);
    // The true sets this apart from the other calls in this window: the lock released here may
    // belong to another user.
    modData->UnLockSubject(subject, true);
  }
}

// Prints through the print dialog and the shared text production. Both work on one XML document:
// the dialog gets its bedrijf and subpersoon nodes and the production its root, so what is put in
// those nodes is part of what is printed.
void TfrmZoeken::PrintHuidigeLijst(TSubjectListView& Lijst) {
  THourglass hourglass;
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<prints><bedrijf></bedrijf><subpersoon></subpersoon></prints>"));
  TPapaTekstProd& produktie = PrintTekstProduktie();
  produktie.SetXMLInfo(document.selectSingleNode(QStringLiteral("//prints")));
  // The positions of the subject id and the process id among the sub-items, as MaakBedrijfRijen
  // fills them.
  frmPrintLijst->IndexBedrijfID = 4;
  frmPrintLijst->IndexProcesID = 5;
  frmPrintLijst->ListView = &Lijst;
  frmPrintLijst->BedrijfNode = document.selectSingleNode(QStringLiteral("//prints/bedrijf"));
  frmPrintLijst->SubPersoonNode = document.selectSingleNode(QStringLiteral("//prints/subpersoon"));
  if (frmPrintLijst->exec() != QDialog::Accepted) return;
  produktie.SetGebruikerID(modData->Gebruikernummer());
  // The production is shared and may still hold the ids of an earlier letter. They are set to -1
  // because a list belongs to no single subject.
  produktie.SetProcesID(-1);
  produktie.SetBedrijfID(-1);
  produktie.SetSubjectID(-1);
  produktie.SetSubPersoonID(-1);
  produktie.SetHuidigGebied(1);
  produktie.SetStartedMRUFilename(QString());
  produktie.GenerateDocument(frmPrintLijst->DocumentNaam);
}
