/*
 * Describes the objections and appeals in a subject's cases and supplies the area-dependent date
 * texts that other screens use as well. UpdateUI checks the subject, looks up its area and fills
 * the picker; ToonBeschrijving passes the chosen record's id and that area to BezwaarBeroepRegels
 * and shows the lines it returns. SetSubjectID does not refresh anything, so UpdateUI must be
 * called after it. The text builder reads the record itself plus two different cases: the one it
 * is directed against and its own.
 */
#include "fmBezwaarBeroep.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

// The format is looked up on each call, so a changed setting takes effect at the next date. The
// date is formatted as it comes, also when it is 0; callers that can have an empty date use
// GebiedDatumOfStreepjes.
QString GebiedDatum(TDateTime Datum, int Gebied) {
  QString formaat = TmodZavIniFile::InstellingByName(QStringLiteral("datumformaat"), Gebied);
  if (formaat.isEmpty()) formaat = QStringLiteral("c");
  return FormatDateTime(formaat, Datum);
}

QString GebiedDatumOfStreepjes(TDateTime Datum, int Gebied) {
  return Datum > 0 ? GebiedDatum(Datum, Gebied) : QStringLiteral("---");
}

// Assembles the lines in a fixed order: what the record is directed against, the provisional
// ruling if one was requested, the hearing and outcome, and at the end a withdrawal. The labels
// depend on the record's type, the columns largely do not.
QStringList BezwaarBeroepRegels(int BezwaarBeroepID, int Gebied) {
  QStringList regels;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select * from bezwaarberoep where bezwaarberoepid = %d"), BezwaarBeroepID));
  if (q->Eof()) return regels;
  // Holds q by reference and reads its current row; q stays on the same row for the whole
  // function.
  const auto datum = [&](const char* kolom) {
    return GebiedDatumOfStreepjes(FieldDateTime(*q, QString::fromLatin1(kolom)), Gebied);
  };
  // Types 1, 2 and 3 are objection, appeal and further appeal; any other number, including the
  // default 0, leaves the name empty.
  const int type = FieldIntDef(*q, QStringLiteral("BEZWAARBEROEPTYPENR"), 0);
  const QString soort = type == 1   ? QStringLiteral("Bezwaar")
                        : type == 2 ? QStringLiteral("Beroep")
                        : type == 3 ? QStringLiteral("Hoger beroep")
                                    : QString();
  const QString schrift = type == 1 ? QStringLiteral("Bezwaarschrift")
                          : type == 2 ? QStringLiteral("Beroepschrift")
                                      : QString();
  QString tegenNummer, tegenDatum;
  {
    // TEGENZAAKNR points to the case whose decision is contested, unlike ZAAKNR further down. When
    // that case is not found, number and date stay empty in the sentence.
    TDataSetPtr t = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT REGISTRATIENUMMER, BESLUITDD FROM ZAAK WHERE ZAAKID = %d"),
                                               FieldIntDef(*q, QStringLiteral("TEGENZAAKNR"), -1)));
    if (!t->Eof()) {
      tegenNummer = FieldText(*t, QStringLiteral("REGISTRATIENUMMER"));
      tegenDatum = GebiedDatum(FieldDateTime(*t, QStringLiteral("BESLUITDD")), Gebied);
    }
  }
  regels << Fmt(QStringLiteral("%s tegen zaak met registratienummer %s en besluit dd. %s"), soort, tegenNummer, tegenDatum)
         << Fmt(QStringLiteral("Datum %s: %s"), schrift, datum("BEZWAARBEROEPSCHRIFTDD"));
  // Only the value 1 counts as requested; the three lines on the provisional ruling are left out
  // otherwise.
  const bool vovo = FieldIntDef(*q, QStringLiteral("HEEFTVOVO"), 0) == 1;
  regels << Fmt(QStringLiteral("Vovo aangevraagd: %s"), vovo ? QStringLiteral("ja") : QStringLiteral("nee"));
  if (vovo)
    regels << Fmt(QStringLiteral("Datum hoorzitting vovo: %s"), datum("HOORZITTINGVOVODD"))
           << Fmt(QStringLiteral("Datum uitspraak voorzieningenrechter: %s"), datum("UITSPRAAKVRZRECHTERDD"))
           << Fmt(QStringLiteral("Uitspraak voorzieningenrechter: %s"), FieldText(*q, QStringLiteral("UITSPRAAKVRZRECHTER")));
  // ZITTINGDD, UITSPRAAKDD and UITSPRAAK serve both branches under different labels: for type 1
  // UITSPRAAKDD appears as "Datum BOB", for type 2 as "Datum uitspraak". The advice columns are
  // shown for type 1 only.
  if (type == 1)
    regels << Fmt(QStringLiteral("Datum zitting ABC: %s"), datum("ZITTINGDD"))
           << Fmt(QStringLiteral("Datum ontvangst advies ABC: %s"), datum("ADVIESABCDD"))
           << Fmt(QStringLiteral("Advies ABC: %s"), FieldText(*q, QStringLiteral("ADVIESABC")))
           << Fmt(QStringLiteral("Datum BOB: %s"), datum("UITSPRAAKDD"))
           << Fmt(QStringLiteral("BOB: %s"), FieldText(*q, QStringLiteral("UITSPRAAK")));
  else
    regels << Fmt(QStringLiteral("Datum zitting: %s"), datum("ZITTINGDD"))
           << Fmt(QStringLiteral("Datum uitspraak: %s"), datum("UITSPRAAKDD"))
           << Fmt(QStringLiteral("Uitspraak: %s"), FieldText(*q, QStringLiteral("UITSPRAAK")));
  // This is the record's own case. Its decision tells whether the objection or appeal was
  // withdrawn, and its BESLUITDD is then the date of withdrawal. The text must match "Ingetrokken"
  // exactly.
  TDataSetPtr z = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT BESLUIT, TOELICHTING, BESLUITDD FROM ZAAK WHERE ZAAKID = %d"),
                                             FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1)));
  if (!z->Eof() && FieldText(*z, QStringLiteral("BESLUIT")) == QLatin1String("Ingetrokken"))
    regels << Fmt(QStringLiteral("%s %s ingetrokken. Toelichting:"), soort,
                  GebiedDatum(FieldDateTime(*z, QStringLiteral("BESLUITDD")), Gebied))
           << FieldText(*z, QStringLiteral("TOELICHTING"));
  return regels;
}

TsfmBezwaarBeroep::TsfmBezwaarBeroep(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBezwaarBeroep"));
  auto* groep = new QGroupBox(QStringLiteral("Bezwaar en beroep"), this);
  cbxBzbPicker = new QComboBox(groep);
  cbxBzbPicker->setObjectName(QStringLiteral("cbxBzbPicker"));
  memBzbBeschrijving = new QPlainTextEdit(groep);
  memBzbBeschrijving->setObjectName(QStringLiteral("memBzbBeschrijving"));
  memBzbBeschrijving->setReadOnly(true);
  memBzbBeschrijving->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* groepLayout = new QVBoxLayout(groep);
  groepLayout->addWidget(cbxBzbPicker);
  groepLayout->addWidget(memBzbBeschrijving, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(groep);
  connect(cbxBzbPicker, &QComboBox::currentIndexChanged, this, [this] { RunHandler([this] { ToonBeschrijving(); }); });
}

void TsfmBezwaarBeroep::UpdateUI() {
  // Stops before any lookup when no subject was set; the initial id is -1.
  if (FSubjectID <= 0) throw EAssertionFailed(QStringLiteral("TsfmBezwaarBeroep.UpdateUI: geen subjectid."));
  FGebiedID = modDataParent->GetGebiedID(FSubjectID);
  // Without the block, clearing and the first added item would each start ToonBeschrijving on a
  // half-filled picker.
  cbxBzbPicker->blockSignals(true);
  cbxBzbPicker->clear();
  memBzbBeschrijving->clear();
  // Records are found through their own case, b.zaaknr, not through the case they contest. The
  // highest id comes first.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select b.* from (select distinct zaakid from zaak where subjectnr = %d) z join bezwaarberoep b "
                         "on b.zaaknr = z.zaakid order by b.bezwaarberoepid desc"),
          FSubjectID));
  for (; !q->Eof(); q->Next())
    cbxBzbPicker->addItem(
        Fmt(QStringLiteral("%s / %s"),
            FormatDateTime(QStringLiteral("yyyy-mm-dd"), FieldDateTime(*q, QStringLiteral("BEZWAARBEROEPSCHRIFTDD"))),
            modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1))),
        FieldIntDef(*q, QStringLiteral("BEZWAARBEROEPID"), -1));
  // Selects the newest record, or nothing when the subject has none.
  cbxBzbPicker->setCurrentIndex(cbxBzbPicker->count() > 0 ? 0 : -1);
  cbxBzbPicker->blockSignals(false);
  // The blocked signal did not reach ToonBeschrijving, so it is called here once for the final
  // selection.
  ToonBeschrijving();
}

void TsfmBezwaarBeroep::ToonBeschrijving() {
  memBzbBeschrijving->clear();
  if (cbxBzbPicker->currentIndex() < 0) return;
  // The item data holds the BEZWAARBEROEPID that UpdateUI stored with the line.
  memBzbBeschrijving->setPlainText(BezwaarBeroepRegels(cbxBzbPicker->currentData().toInt(), FGebiedID).join(QLatin1Char('\n')));
}
