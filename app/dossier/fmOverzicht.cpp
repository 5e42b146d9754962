/*
 * Builds a fixed set of diagram pages from static tables, then fills them with one subject's
 * progress from the database. The constructor makes every page, step box and parent link once;
 * afterwards boxes are only switched on or off. UpdateUI reads the subject's start flags into the
 * combo box and into FIDList, which must stay parallel: item i belongs to flag id FIDList[i].
 * SelectProces turns such an index into a page, through the description in the item's text, and
 * into a set of reached step codes, through BereikteStapCodes.
 */
#include "fmOverzicht.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "qvdblib.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

// The description is more than a caption: SelectProces cuts it back out of the combo text and
// StartPagina finds the page by it. It must therefore contain no opening parenthesis, since the
// text is cut at the first one. The codes also form the filter with which UpdateUI finds starts in
// the history.
const TOverzichtStart kOverzichtStarts[] = {
    {"dh1_5a-5b", "Aanvraag Drank en Horeca", 0, 1},
    {"dh2_1a-1d", "Drank en Horeca Controle", 1, 1},
    {"dh2_1a-1b", "Drank en Horeca Controle", 1, 1},
    {"dh3_1a-1d", "Drank en Horeca Controle", 2, 1},
    {"dh3_1a-1b", "Drank en Horeca Controle", 2, 1},
    {"dh14_1-11a", "Drank en Horeca Handhaving", 4, 1},
    {"dh14_1-11c", "Drank en Horeca Handhaving", 4, 1},
    {"dh13_1a-1aa", "DH Verkort pad leidinggevenden", 6, 1},
    {"bb1_1a-1b", "BIBOB", 7, 17},
    {"bb1_1a-2a", "BIBOB", 7, 17},
    {"aw1_1a-1b", "Aanvraag Aanwezigheidsvergunning", 8, 5},
    {"aw1_1a-11b", "Aanvraag Aanwezigheidsvergunning", 8, 5},
    {"ex1_5a-5b", "Aanvraag Exploitatie", 10, 3},
    {"dh10I_0-1", "Aanvraag Artikel 30 DHW", 5, 1},
    {"dh15_1a-1a2", "Tapontheffing", 9, 9},
    {"ev1_0-1a1", "Evenementenvergunning", 11, 22},
    {"vt1_1-2", "Terrasvergunning", 12, 4},
    {"ex2_5a-5b", "Ex. verkort pad leidinggevenden", 13, 3},
    {"ex3_5a-5b", "Ex. verkort pad inrichtingseisen", 14, 3},
    {"os1_1a-1b", "Ontheffing sluitingstijden", 15, 10},
    {"si1_1a-1b", "Ontheffing sexinrichting", 16, 24},
};
const int kOverzichtStartsCount = int(std::size(kOverzichtStarts));

namespace {

// Naam becomes the page widget's object name; Caption is what PaginaNaam returns.
struct TPagina {
  const char* Naam;
  const char* Caption;
};
// The position in this table is the page number used by both other tables and by kTabLeeg, so a
// new page goes at the end. A row too many does not compile, but a row too few leaves null names.
const TPagina kPaginas[TsfmOverzicht::kPaginaCount] = {
    {"tabAanvraag", "Aanvraag"},
    {"tabHercontrole", "Hercontrole"},
    {"tabControle", "Controle"},
    {"tabLeeg", "Leeg"},
    {"tabHandhaving", "Handhaving"},
    {"tabArtikel30", "Artikel30"},
    {"tabVerkortPad", "Verkort pad"},
    {"tabBibob", "Bibob"},
    {"tabAanwezigheid", "Aanwezigheid"},
    {"tabArtikel35", "Artikel35"},
    {"tabExploitatie", "Exploitatie"},
    {"tabEvenementen", "Evenementen"},
    {"tabTerrasVergunning", "TerrasVergunning"},
    {"tabVKEx2", "VK Ex2"},
    {"tabVKEx3", "VK Ex3"},
    {"tabOntheffingSluitingstijden", "Onth. sluitingstijden"},
    {"tabSex", "Sex"},
};

// Firebird takes at most 1500 values in one IN list.
constexpr int kInLijstMax = 1000;

// The description of the last start entry with the code ("onbekend?" when
// none).
QString StartBeschrijving(const QString& Code) {
  // The search runs on after a hit, so a later entry overrides an earlier one. Case is ignored
  // here, unlike in the comparison of descriptions below.
  QString result = QStringLiteral("onbekend?");
  for (const TOverzichtStart& start : kOverzichtStarts)
    if (Code.compare(QLatin1String(start.Code), Qt::CaseInsensitive) == 0)
      result = QString::fromLatin1(start.Beschrijving);
  return result;
}

// The page of the last start entry with the description; the empty page
// when none.
int StartPagina(const QString& Beschrijving) {
  // The text "onbekend?" matches no description, so a start with an unknown code ends on the empty
  // page.
  int result = TsfmOverzicht::kTabLeeg;
  for (const TOverzichtStart& start : kOverzichtStarts)
    if (Beschrijving == QLatin1String(start.Beschrijving)) result = start.Pagina;
  return result;
}

}  // namespace

// Works in three passes: the pages with their canvases, then the boxes, then the links and the
// minimum sizes.
TsfmOverzicht::TsfmOverzicht(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmOverzicht"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlControl = new QWidget(this);
  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  pnlControl->setFixedHeight(21);
  auto* control = new QHBoxLayout(pnlControl);
  control->setContentsMargins(0, 0, 0, 0);
  cbxKeuze = new QComboBox(pnlControl);
  cbxKeuze->setObjectName(QStringLiteral("cbxKeuze"));
  cbxKeuze->setFixedWidth(209);
  control->addWidget(cbxKeuze);
  control->addStretch();
  layout->addWidget(pnlControl);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl, 1);

  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPointSize(8);
  for (int p = 0; p < kPaginaCount; ++p) {
    auto* pagina = new QWidget(PageControl);
    pagina->setObjectName(QString::fromLatin1(kPaginas[p].Naam));
    auto* paginaLayout = new QVBoxLayout(pagina);
    paginaLayout->setContentsMargins(0, 0, 0, 0);
    if (p == kTabLeeg) {
      pnlMelding = new QLabel(QStringLiteral("Er loopt momenteel geen proces"), pagina);
      pnlMelding->setObjectName(QStringLiteral("pnlMelding"));
      pnlMelding->setAlignment(Qt::AlignCenter);
      QFont melding(QStringLiteral("Tahoma"));
      melding.setPointSize(10);
      pnlMelding->setFont(melding);
      paginaLayout->addWidget(pnlMelding);
      // The null entry keeps the list aligned with the page numbers: the canvas of page 4 stays at
      // index 4. Users of FCanvassen have to expect null here.
      FCanvassen << nullptr;
    } else {
      auto* scroll = new QScrollArea(pagina);
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setBackgroundRole(QPalette::Base);
      // Made without a parent because setWidget hands it to the scroll area, which then owns it.
      auto* canvas = new TKTRCanvas;
      canvas->setObjectName(QStringLiteral("PaintBox%1").arg(p));
      canvas->setFont(tahoma);
      scroll->setWidget(canvas);
      paginaLayout->addWidget(scroll);
      FCanvassen << canvas;
    }
    PageControl->addWidget(pagina);
  }

  // Parents may come later on their page: every box first, then the links.
  QList<QList<TKTRStap*>> stappen(kPaginaCount);
  // The space each page needs, grown box by box in the next loop.
  QList<QSize> maat(kPaginaCount);
  for (int i = 0; i < kOverzichtStappenCount; ++i) {
    const TOverzichtStapDef& def = kOverzichtStappen[i];
    TKTRCanvas* canvas = FCanvassen.value(def.Pagina);
    // A definition for the empty page, or for a page number outside the list, gets no box.
    if (!canvas) continue;
    auto* stap = new TKTRStap(canvas);
    stap->setObjectName(QStringLiteral("KTRStap%1_%2").arg(def.Pagina).arg(def.Box));
    stap->setGeometry(def.Left, def.Top, def.Width, def.Height);
    stap->SetCode(QString::fromUtf8(def.Code));
    stap->SetTekst1(QString::fromUtf8(def.Tekst1));
    stap->SetTekst2(QString::fromUtf8(def.Tekst2));
    stap->SetTekst3(QString::fromUtf8(def.Tekst3));
    stap->SetParentPaintBox(canvas);
    // A box's place in this list has to equal its number minus one, because the links below look
    // boxes up that way. A gap or a swap in the table would shift every later parent on that page.
    stappen[def.Pagina] << stap;
    // Keeps the furthest right and bottom edges seen so far, plus a margin of 8. A box at left 10
    // with width 100 asks for a page at least 118 wide.
    maat[def.Pagina] = maat[def.Pagina].expandedTo(QSize(def.Left + def.Width + 8, def.Top + def.Height + 8));
  }
  for (int i = 0; i < kOverzichtStappenCount; ++i) {
    const TOverzichtStapDef& def = kOverzichtStappen[i];
    const QList<TKTRStap*>& pagina = stappen[def.Pagina];
    TKTRStap* stap = pagina.value(def.Box - 1);
    if (!stap) continue;
    // Parent numbers count from 1 and 0 means none, so parent 3 is read from index 2. SetPapa also
    // counts its slots from 1, hence j + 1.
    for (int j = 0; j < 3; ++j)
      if (def.Papa[j] > 0) stap->SetPapa(j + 1, pagina.value(def.Papa[j] - 1));
  }
  // The scroll area resizes its canvas to the viewport but not below this minimum, so scroll bars
  // appear once the diagram no longer fits.
  for (int p = 0; p < kPaginaCount; ++p)
    if (FCanvassen[p]) FCanvassen[p]->setMinimumSize(maat[p]);

  PageControl->setCurrentIndex(kTabLeeg);
  // This signal also fires when code changes the index, which is why UpdateUI blocks it while it
  // refills the box.
  connect(cbxKeuze, &QComboBox::currentIndexChanged, this, [this] { RunHandler([this] { cbxKeuzeChange(); }); });
}

// Null for the empty page and also for a number out of range, as value() returns a default instead
// of failing.
TKTRCanvas* TsfmOverzicht::Canvas(int Pagina) const { return FCanvassen.value(Pagina); }

QList<TKTRStap*> TsfmOverzicht::Stappen(int Pagina) const {
  const TKTRCanvas* canvas = Canvas(Pagina);
  return canvas ? canvas->Stappen() : QList<TKTRStap*>();
}

QString TsfmOverzicht::PaginaNaam(int Pagina) {
  return Pagina >= 0 && Pagina < kPaginaCount ? QString::fromLatin1(kPaginas[Pagina].Caption) : QString();
}

// With FIDList empty, SelectProces ignores any index until UpdateUI has filled the list again.
void TsfmOverzicht::Initialize() {
  PageControl->setCurrentIndex(kTabLeeg);
  FIDList.clear();
}

void TsfmOverzicht::Finalize() { FIDList.clear(); }

// Runs in a fixed order: empty the choices, collect the process ids, collect their start flags by
// date, fill the combo box and FIDList together, then show the last one.
void TsfmOverzicht::UpdateUI(int SubjectID) {
  FSubjectID = SubjectID;
  FIDList.clear();
  {
    // Without the blocker, clearing would emit an index change and run SelectProces in the middle
    // of the refill.
    const QSignalBlocker blocker(cbxKeuze);
    cbxKeuze->clear();
  }
  // The subject's processes first: a sub-select on PROCES lets the
  // optimizer walk the whole flag history by code.
  QStringList processen;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select procesid from proces where subjectnr=%d"), SubjectID));
    for (; !q->Eof(); q->Next()) processen << q->FieldByName(QStringLiteral("PROCESID")).AsString();
  }
  QString codes;
  for (const TOverzichtStart& start : kOverzichtStarts)
    codes += QStringLiteral(" or code='") + SqlEscape(QString::fromLatin1(start.Code)) + QLatin1Char('\'');
  // Drops the leading " or" of three characters, so " or code='a' or code='b'" becomes " code='a'
  // or code='b'". The query puts this in parentheses because "and" binds tighter than "or".
  codes.remove(0, 3);

  struct TRij {
    int ID;
    QString Code;
    TDateTime Datum;
  };
  QList<TRij> rijen;
  // Asks in slices: 2500 processes give three queries, for 1000, 1000 and 500 ids. A subject
  // without processes runs no query at all, which also avoids an empty "in ()".
  for (int i = 0; i < processen.size(); i += kInLijstMax) {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select VLAGHISTORIEID, CODE, DATUM from vlaghistorie where (%s) and procesnr in (%s) "
                           "order by datum"),
            codes, processen.mid(i, kInLijstMax).join(QLatin1Char(','))));
    for (; !q->Eof(); q->Next())
      rijen << TRij{FieldIntDef(*q, QStringLiteral("VLAGHISTORIEID"), -1), FieldText(*q, QStringLiteral("CODE")),
                    FieldDateTime(*q, QStringLiteral("DATUM"))};
  }
  // Each slice is sorted by date only within itself, so several slices need one sort over the
  // whole. The stable sort keeps rows of equal date in the order they were read.
  if (processen.size() > kInLijstMax)
    std::stable_sort(rijen.begin(), rijen.end(), [](const TRij& a, const TRij& b) { return a.Datum < b.Datum; });

  {
    // Adding the first item to an empty combo box makes it current and would emit the signal
    // before FIDList holds its id.
    const QSignalBlocker blocker(cbxKeuze);
    for (const TRij& rij : rijen) {
      cbxKeuze->addItem(StartBeschrijving(rij.Code) + QStringLiteral(" (") +
                        FormatDateTime(QStringLiteral("dd mmmm yyyy"), rij.Datum) + QLatin1Char(')'));
      FIDList << rij.ID;
    }
    // The rows run from old to new, so the last one is the latest start. Without rows this sets
    // -1, no choice.
    cbxKeuze->setCurrentIndex(cbxKeuze->count() - 1);
  }
  // The signal was blocked, so the page has to be selected explicitly, and this happens just once
  // per refill.
  if (cbxKeuze->count() > 0)
    SelectProces(cbxKeuze->count() - 1);
  else
    PageControl->setCurrentIndex(kTabLeeg);
}

void TsfmOverzicht::cbxKeuzeChange() { SelectProces(cbxKeuze->currentIndex()); }

// Takes the flag's code and process, finds where the next round with the same code begins, and
// collects the end steps of the edges in between. With flags 10 (code A), 12 and 15 (code A) in
// one process, starting at 10 covers ids 10 up to 14.
QStringList TsfmOverzicht::BereikteStapCodes(int VlagHistorieID) {
  QString code;
  int proces = -1;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select code, procesnr from vlaghistorie where vlaghistorieid = %d"), VlagHistorieID));
    if (q->Eof()) return {};
    code = FieldText(*q, QStringLiteral("CODE"));
    proces = FieldIntDef(*q, QStringLiteral("PROCESNR"), -1);
  }
  // Stays -1 when the process did not start again; the range then has no upper end.
  int volgende = -1;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select first 1 vlaghistorieid from vlaghistorie where vlaghistorieid > %d and procesnr = %d "
                           "and code = '%s' order by datum"),
            VlagHistorieID, proces, SqlEscape(code)));
    if (!q->Eof()) volgende = FieldIntDef(*q, QStringLiteral("VLAGHISTORIEID"), -1);
  }
  // A join instead of the nested IN: the optimizer then walks the process's
  // flags by their index instead of every flag of the history.
  QString sql = Fmt(QStringLiteral("select distinct step.code from vlaghistorie v join edge on edge.code = v.code "
                                   "join step on step.stepid = edge.endstepnr where v.procesnr = %d and "
                                   "v.vlaghistorieid >= %d"),
                    proces, VlagHistorieID);
  // The bound is exclusive, so the next start's own flag counts for the next round only.
  if (volgende >= 0) sql += Fmt(QStringLiteral(" and v.vlaghistorieid < %d"), volgende);
  QStringList result;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) result << FieldText(*q, QStringLiteral("CODE"));
  return result;
}

void TsfmOverzicht::SelectProces(int ProcesNummer) {
  THourglass hourglass;
  cbxKeuze->setEnabled(false);
  // Enables the list again on every way out, including the early return and an exception from a
  // query.
  const auto herstel = qScopeGuard([this] { cbxKeuze->setEnabled(true); });
  // An index of -1 arrives here when the combo box has no choice. Both lists are checked because
  // the text comes from one and the flag id from the other.
  if (ProcesNummer < 0 || ProcesNummer >= FIDList.size() || ProcesNummer >= cbxKeuze->count()) return;
  const QString tekst = cbxKeuze->itemText(ProcesNummer);
  const int haakje = tekst.indexOf(QLatin1Char('('));
  // Also drops the space before the parenthesis: in "BIBOB (..." it stands at position 6, and
  // left(5) gives "BIBOB".
  const QString beschrijving = haakje > 0 ? tekst.left(haakje - 1) : QString();
  const int pagina = StartPagina(beschrijving);
  PageControl->setCurrentIndex(pagina);

  QSet<QString> bereikt;
  for (const QString& code : BereikteStapCodes(FIDList[ProcesNummer])) bereikt.insert(code.toLower());
  // Sets every box of the page, not just the reached ones, so that boxes lit by an earlier choice
  // go out. Codes are compared in lower case on both sides.
  for (TKTRStap* stap : Stappen(pagina)) stap->SetAan(bereikt.contains(stap->Code().toLower()));
  if (TKTRCanvas* canvas = Canvas(pagina)) canvas->update();
}
