/*
 * Shows one terrace read-only, from the current tables or from the snapshot tables; one flag picks
 * both the source and the text colour. The opener sets the subject, the terrace and that flag
 * before calling UpdateUI, since the constructor only builds empty controls. UpdateUI empties the
 * labels, fills them from the terrace row, and then rebuilds the grid of opening hours from a
 * second query.
 */
#include "uShowTerras.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "fmDigDossierParent.h"
#include "qvdblib.h"
#include "uZavDatabase.h"

TfrmShowTerras::TfrmShowTerras(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShowTerras"));
  setWindowTitle(QStringLiteral("Terras"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Takes the member pointer by reference and fills it in, so each label must pass through here
  // before Waarden() may hand it out.
  auto waarde = [this, form](QLabel*& label, const char* naam, const char* caption) {
    label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(naam));
    label->setWordWrap(true);
    form->addRow(QString::fromUtf8(caption), label);
  };
  waarde(lblBeschrijving, "lblBeschrijving", "Beschrijving");
  waarde(lblAfmeting, "lblAfmeting", "Afmeting");
  waarde(lblLigging, "lblLigging", "Ligging");
  waarde(lblOverig, "lblOverig", "Overig");
  waarde(lblLengte, "lblLengte", "Lengte");
  waarde(lblBreedte, "lblBreedte", "Breedte");
  waarde(lblOppervlakte, "lblOppervlakte", "Oppervlakte");
  waarde(lblEilandterras, "lblEilandterras", "Eilandterras");
  waarde(lblDrijvendterras, "lblDrijvendterras", "Drijvend terras");
  waarde(lblLuifels, "lblLuifels", "Luifels");
  waarde(lblParasols, "lblParasols", "Parasols");
  waarde(lblTerrasschotten, "lblTerrasschotten", "Terrasschotten");
  waarde(lblInpandigterras, "lblInpandigterras", "Inpandig terras");
  waarde(lblWinterterras, "lblWinterterras", "Winterterras");
  waarde(lblOpenVan, "lblOpenVan", "Open van");
  waarde(lblOpenTot, "lblOpenTot", "Open tot");
  layout->addLayout(form);
  // One row per weekday; the columns are the day name and two pairs of opening and closing times.
  sgrdOpeningstijden = new QTableWidget(7, 5, this);
  sgrdOpeningstijden->setObjectName(QStringLiteral("sgrdOpeningstijden"));
  sgrdOpeningstijden->setHorizontalHeaderLabels({QString(), QStringLiteral("Van"), QStringLiteral("Tot"),
                                                 QStringLiteral("Van"), QStringLiteral("Tot")});
  sgrdOpeningstijden->verticalHeader()->hide();
  sgrdOpeningstijden->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(sgrdOpeningstijden);
  auto* knoppen = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(knoppen, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(knoppen);
  resize(420, 560);
}

// UpdateUI and SetKleur reach the labels through this list. A label left out would keep its old
// text and colour on a second UpdateUI.
QList<QLabel*> TfrmShowTerras::Waarden() const {
  return {lblBeschrijving, lblAfmeting,       lblLigging,    lblOverig,      lblLengte,         lblBreedte,
          lblOppervlakte,  lblEilandterras,   lblDrijvendterras, lblLuifels, lblParasols,       lblTerrasschotten,
          lblInpandigterras, lblWinterterras, lblOpenVan,    lblOpenTot};
}

void TfrmShowTerras::SetKleur(const QColor& Kleur) {
  for (QLabel* label : Waarden()) {
    QPalette pal = label->palette();
    // WindowText is the palette role in which a QLabel draws its text.
    pal.setColor(QPalette::WindowText, Kleur);
    label->setPalette(pal);
  }
}

void TfrmShowTerras::UpdateUI() {
  int proces = -1;
  // Matters only for the sentence about the granted permit further down.
  const bool terrasProces = modData->ExistsProces(FSubjectID, 4, proces, 0);
  const QColor kleur = FToonAanvraagInfo ? TsfmDigDossierParent::kLiveColor : TsfmDigDossierParent::kSnapshotColor;
  for (QLabel* label : Waarden()) label->clear();
  {
    // The same number is looked up as a TERRASID or as a GES_TERRASID. Both tables need the same
    // column names, because the lambdas below read either one.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        FToonAanvraagInfo ? Fmt(QStringLiteral("SELECT * FROM TERRAS WHERE TERRASID = %d"), FTerrasID)
                          : Fmt(QStringLiteral("SELECT * FROM GES_TERRAS WHERE GES_TERRASID = %d"), FTerrasID));
    // Without a row the other labels stay empty and keep their colour; the grid below is still
    // filled, at least with the day names.
    if (q->Eof()) {
      lblBeschrijving->setText(QStringLiteral("Geen terras"));
    } else {
      SetKleur(kleur);
      auto tekst = [&q](const char* veld) { return FieldText(*q, QString::fromLatin1(veld)); };
      // Only the value 1 reads as "ja"; the default of 0 gives "nee".
      auto jaNee = [&q](const char* veld) {
        return FieldIntDef(*q, QString::fromLatin1(veld), 0) == 1 ? QStringLiteral("ja") : QStringLiteral("nee");
      };
      // Sizes are stored as whole hundredths. Dividing by 100.0 keeps the fraction: 1250 becomes
      // 12.5, where an integer division would give 12.
      auto honderdsten = [&q](const char* veld) {
        return FloatToTrimmedStr(2, FieldIntDef(*q, QString::fromLatin1(veld), 0) / 100.0);
      };
      // Shows day and month without the year. A null date gives an empty text instead of being
      // formatted as a date.
      auto datum = [&q](const char* veld) {
        const TField& f = q->FieldByName(QString::fromLatin1(veld));
        return f.IsNull() ? QString() : FormatDateTime(QStringLiteral("dd mmmm"), f.AsDateTime());
      };
      lblBeschrijving->setText(tekst("BESCHRIJVING"));
      lblAfmeting->setText(tekst("AFMETING"));
      lblLigging->setText(tekst("LIGGING"));
      QString overig = tekst("OVERIG");
      // The remark is joined to what is there: "verwarmd" becomes "verwarmd, de vergunning is
      // verleend.", while an empty field gets the full sentence with a capital.
      if (terrasProces && FieldIntDef(*q, QStringLiteral("VERGVERLEEND"), 0) == 1)
        overig = overig.isEmpty() ? QStringLiteral("De vergunning is verleend.")
                                  : overig + QStringLiteral(", de vergunning is verleend.");
      lblOverig->setText(overig);
      lblLengte->setText(honderdsten("LENGTE"));
      lblBreedte->setText(honderdsten("BREEDTE"));
      lblOppervlakte->setText(honderdsten("OPPERVLAKTE"));
      lblEilandterras->setText(jaNee("EILANDTERRAS"));
      lblDrijvendterras->setText(jaNee("DRIJVENDTERRAS"));
      lblLuifels->setText(jaNee("LUIFELS"));
      lblParasols->setText(jaNee("PARASOLS"));
      lblTerrasschotten->setText(jaNee("TERRASSCHOTTEN"));
      lblInpandigterras->setText(jaNee("INPANDIGTERRAS"));
      lblWinterterras->setText(jaNee("WINTERTERRAS"));
      lblOpenVan->setText(datum("OPENVAN"));
      lblOpenTot->setText(datum("OPENTOT"));
    }
  }

  // Removes the cells but keeps the headers and the size of the grid, so the day names have to be
  // set again below.
  sgrdOpeningstijden->clearContents();
  const QStringList& dagen = TsfmDigDossierParent::DagNamen();
  // The table takes ownership of each item and deletes the one it replaces, so nothing is freed
  // here.
  auto cel = [this, &kleur](int rij, int kolom, const QString& tekst) {
    auto* item = new QTableWidgetItem(tekst);
    item->setForeground(kleur);
    sgrdOpeningstijden->setItem(rij, kolom, item);
  };
  for (int rij = 0; rij < 7; ++rij) cel(rij, 0, dagen[rij]);
  TDataSetPtr q = ZavDatabase->OpenQuery(
      FToonAanvraagInfo ? Fmt(QStringLiteral("SELECT * FROM TERRASOPTIJDEN  WHERE TERRASNR = %d"), FTerrasID)
                        : Fmt(QStringLiteral("SELECT * FROM GES_TEROPTIJDEN WHERE GES_TERRASNR = %d"), FTerrasID));
  const QString nul = QStringLiteral("00:00");
  for (; !q->Eof(); q->Next()) {
    // Terrace days count 1 = Monday to 7 = Sunday, as the rows.
    const int dag = FieldIntDef(*q, QStringLiteral("DAG"), 0);
    // The range check keeps the row index within the seven rows; a missing day falls back to 0 and
    // is skipped. Days that are not ticked stay blank.
    if (dag < 1 || dag > 7 || FieldIntDef(*q, QStringLiteral("CHECKED"), 0) != 1) continue;
    auto tijd = [&q](const char* veld) { return FieldTimeText(&q->FieldByName(QString::fromLatin1(veld))); };
    for (int periode = 0; periode < 2; ++periode) {
      const QString van = tijd(periode ? "VAN2" : "VAN1");
      const QString tot = tijd(periode ? "TOT2" : "TOT1");
      // Only a period with both times at 00:00 counts as not filled in, so 18:00 to 00:00 is still
      // shown.
      if (van == nul && tot == nul) continue;
      // For day 3 the first period goes to row 2, columns 1 and 2, and the second period to
      // columns 3 and 4 of that row.
      cel(dag - 1, 1 + 2 * periode, van);
      cel(dag - 1, 2 + 2 * periode, tot);
    }
  }
}
