/*
 * Shows a dialog in which the user ticks forms and then opens or produces the ticked ones. The
 * registered screen function fills in the subject, area, company and process numbers before the
 * dialog runs, because showing it already reads them to fill the lists and to hide boxes without
 * files. From then on a changed tick or radio choice leads to UpdateControls, which decides what
 * is enabled and whether OK can be pressed. OK works in a fixed order: the covering letter through
 * the shared text production, the external document as a print job, the ticked list entries, and
 * last the table of fixed forms. Forms are found by base name in the folder of the setting
 * "bronbestanden", so their extension and letter case may vary.
 */
#include "uInformatie.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uCompat.h"
#include "uControlsX.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOpener.h"
#include "uPapaTekstProd.h"
#include "uPrintDocument.h"
#include "uShellServices.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

// The link label itself carries only the short href "bibob"; its click handler opens this address.
const QString kBibobVragengenerator = QStringLiteral("https://www.justis.nl/bibob/vragengenerator");

namespace {

// The program that opens word-processing files.
const QString kWordProgramma = QStringLiteral("soffice");

// The extensions a form file is looked for with, in turn.
const char* const kExtensies[] = {".doc", ".docx", ".rtf", ".pdf", ".tif", ".tiff", ".msg"};

// Copies converted earlier; removed when their source is there.
const char* const kOmgezetteKopieen[] = {
    "inf_model_a.pdf",
    "inf_toel_model_a.pdf",
    "inf_verklaring_leidinggevenden_model_a.pdf",
    "inf_toel_verklaring_leidinggevenden.pdf",
    "inf_model_b.pdf",
    "inf_toel_model_b.pdf",
    "inf_model_c.pdf",
    "inf_toel_model_c.pdf",
    "inf_aanvraagformulier_exploitatievergunning.pdf",
    "inf_toel_aanvraagformulier_exploitatievergunning.pdf",
    "inf_formulier_situatietekening.pdf",
    "inf_aanvraagformulier_anwezigheidsvergunning.pdf",
    "inf_toel_aanvraagformulier_aanwezigheidsvergunning.pdf",
    "inf_brochure.pdf",
    "inf_formulier_inrichtingseisen_horecabedrijf.pdf",
    "inf_formulier_inrichtingseisen_slijtersbedrijf.pdf",
    "inf_toelichting_slijterij_supermarkt.pdf",
    "inf_aanvraagform_NP-BB.pdf",
    "inf_aanvraagform_RP-BB.pdf",
    "inf_brochure_bibob.pdf",
    "inf_opvraag_advies_landelijk_bureau.pdf",
};

// The names are read as Latin-1, so a name with characters outside that set would not match its
// file.
QStringList L(std::initializer_list<const char*> namen) {
  QStringList r;
  for (const char* n : namen) r << QString::fromLatin1(n);
  return r;
}

// Without Hidden and System a directory listing leaves out files with those attributes, and a form
// marked so would seem to be missing.
constexpr QDir::Filters kBestanden = QDir::Files | QDir::Hidden | QDir::System;

// The file in the folder with that name in any letter case (the exact name
// first); empty when there is none. Forms are named by the municipality,
// in whatever case it chose.
QString VindBestand(const QString& Map, const QString& Naam) {
  // A QDir made from an empty path means the current directory, so an unset folder has to be
  // answered before one is made.
  if (Map.isEmpty()) return QString();
  const QDir dir(Map);
  // Where the file system tells letter cases apart, "Form.doc" and "form.doc" can both exist; the
  // exact name then wins over whichever the listing gives first.
  if (QFileInfo(dir.filePath(Naam)).isFile()) return dir.filePath(Naam);
  if (!dir.exists()) return QString();
  for (const QString& n : dir.entryList(kBestanden))
    if (n.compare(Naam, Qt::CaseInsensitive) == 0) return dir.filePath(n);
  return QString();
}

// The files "<base>.*" of the folder (any letter case).
QStringList MetExtensie(const QString& Map, const QString& Base) {
  // The same guard as in VindBestand: an empty path would list the current directory.
  if (Map.isEmpty()) return {};
  // The dot is part of the pattern: "inf_brochure.*" finds inf_brochure.pdf but not
  // inf_brochure_bibob.pdf. QDir compares name filters without regard to case by default. Wildcard
  // characters in Base would act as a pattern too.
  return QDir(Map).entryList({Base + QStringLiteral(".*")}, kBestanden);
}

// One file of the set is enough for a box to be offered; cmdOKClick reports the others of the set
// when they turn out to be missing.
bool BestaatEen(const QString& Map, const QStringList& Bases) {
  for (const QString& b : Bases)
    if (!MetExtensie(Map, b).isEmpty()) return true;
  return false;
}

// The file names of the folder that begin with the prefix (any letter
// case), without it and without their extension, sorted.
QStringList MetVoorvoegsel(const QString& Map, const QString& Voorvoegsel) {
  // Example: with prefix "ext_", the file "ext_Brief.docx" becomes "ext_Brief" and then, after 4
  // characters are cut, "Brief". Only the last extension goes, so "ext_a.b.doc" gives "a.b". The
  // prefix "ext_" does not catch "extl_" files, as their fourth character is an l. Callers put the
  // prefix back to get at the file again.
  QStringList r;
  if (Map.isEmpty()) return r;
  for (const QString& n : QDir(Map).entryList(kBestanden, QDir::Name | QDir::IgnoreCase))
    if (n.startsWith(Voorvoegsel, Qt::CaseInsensitive))
      r << QFileInfo(n).completeBaseName().mid(static_cast<int>(Voorvoegsel.size()));
  // A form kept in two formats is one choice.
  r.removeDuplicates();
  return r;
}

// The path with the extension of its file name replaced (or added).
QString ChangeFileExt(const QString& Pad, const QString& Ext) {
  // A dot counts only after the last slash: "map/form.pdf" with ".doc" gives "map/form.doc", while
  // "map.v2/form" has its dot at 3 and its slash at 6 and becomes "map.v2/form.doc". With neither
  // present both are -1 and the extension is simply added. An empty Ext strips the extension.
  const int slash = static_cast<int>(Pad.lastIndexOf(QLatin1Char('/')));
  const int dot = static_cast<int>(Pad.lastIndexOf(QLatin1Char('.')));
  return (dot > slash ? Pad.left(dot) : Pad) + Ext;
}

QString Setting(const char* Naam, int Gebied) {
  return TmodZavIniFile::InstellingByName(QString::fromLatin1(Naam), Gebied);
}

// Run-wide signals belong to one letter: cleared before and after it,
// whatever production does.
struct TBriefSignalen {
  // The -1 is the same process number under which MaakBegeleidendeBrief adds the letter's signals.
  TBriefSignalen() { modProcesControl->RemoveSignal(-1, QStringLiteral("ALL_FLAGS")); }
  ~TBriefSignalen() {
    // A destructor may run while another exception is on its way, and one escaping from it would
    // end the program; a failed clearing is therefore swallowed.
    try {
      modProcesControl->RemoveSignal(-1, QStringLiteral("ALL_FLAGS"));
    } catch (...) {
    }
  }
  // A copy would clear the signals at its own end, possibly while the letter is still being made.
  TBriefSignalen(const TBriefSignalen&) = delete;
  TBriefSignalen& operator=(const TBriefSignalen&) = delete;
};

// Only creates and names the box; the caller must still put it in a layout.
QCheckBox* Box(QWidget* parent, const char* naam, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(naam));
  return box;
}

}  // namespace

TfrmInformatie::TfrmInformatie(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInformatie"));
  setWindowTitle(QStringLiteral("Formulieren afdrukken"));
  auto* layout = new QVBoxLayout(this);
  memInfo = new QPlainTextEdit(this);
  memInfo->setObjectName(QStringLiteral("memInfo"));
  memInfo->setReadOnly(true);
  memInfo->setPlainText(
      QStringLiteral("Dit scherm is bedoeld voor informatie aan cliënten.\n"
                     "U kunt aangeven welke informatie u wenst. Deze informatie wordt vervolgens geopend als MS Word "
                     "document. \n"
                     "De begeleidende brief wordt gemaakt als standaard tekstdocument in MS Word. \n"
                     "Selecteer een bedrijf in het overzichtscherm om ook externe documenten te kunnen maken."));
  memInfo->setMaximumHeight(80);
  layout->addWidget(memInfo);

  auto* columns = new QHBoxLayout;
  auto* links = new QVBoxLayout;
  auto* rechts = new QVBoxLayout;
  columns->addLayout(links, 1);
  columns->addLayout(rechts, 1);
  layout->addLayout(columns, 1);

  ckbBegeleidendSchrijven = Box(this, "ckbBegeleidendSchrijven", QStringLiteral("Begeleidende brief"));
  links->addWidget(ckbBegeleidendSchrijven);
  rgOnderneming = new TRadioGroupX(this);
  rgOnderneming->setObjectName(QStringLiteral("rgOnderneming"));
  rgOnderneming->setTitle(QStringLiteral("Onderneming"));
  // The order counts: BriefSignalen takes index 1 as "bestaand" and anything else as "nieuw".
  rgOnderneming->SetItems({QStringLiteral("Een nieuwe onderneming"), QStringLiteral("Een bestaande onderneming")});
  rgOnderneming->SetItemIndex(0);
  links->addWidget(rgOnderneming);
  rgSoortOnderneming = new TRadioGroupX(this);
  rgSoortOnderneming->setObjectName(QStringLiteral("rgSoortOnderneming"));
  rgSoortOnderneming->setTitle(QStringLiteral("Onderneming"));
  // UpdateControls and BriefSignalen test these positions by number: 0 Horecabedrijf, 1 Slijterij,
  // 2 Particulier. Inserting or moving an item means changing both.
  rgSoortOnderneming->SetItems({QStringLiteral("Horecabedrijf"), QStringLiteral("Slijterij"), QStringLiteral("Particulier")});
  rgSoortOnderneming->SetItemIndex(0);
  links->addWidget(rgSoortOnderneming);

  chkDH_modelA = Box(this, "chkDH_modelA", QStringLiteral("Aanvraagformulier Drank- en Horecawet Model A (Commercieel)"));
  chkDH_modelB =
      Box(this, "chkDH_modelB", QStringLiteral("Aanvraagformulier Drank- en Horecawet Model B (Paracommercieel)"));
  chkDH_modelC =
      Box(this, "chkDH_modelC", QStringLiteral("Aanvraagformulier Drank- en Horecawet Model C (Tijdelijke ontheffing)"));
  chkDHWAanvraagLeidingOperationeel = Box(this, "chkDHWAanvraagLeidingOperationeel",
                                          QStringLiteral("Aanvraagformulier wijziging leidinggevende naar operationeel"));
  chkDHWAanvraagLeidingNieuw =
      Box(this, "chkDHWAanvraagLeidingNieuw", QStringLiteral("Aanvraagformulier wijziging nieuwe leidinggevende"));
  ckbAanwezigheid = Box(this, "ckbAanwezigheid", QStringLiteral("Aanvraagformulier Aanwezigheidsvergunning"));
  ckbExploitatie = Box(this, "ckbExploitatie", QStringLiteral("Aanvraagformulier Exploitatievergunning"));
  ckbBrochure = Box(this, "ckbBrochure", QStringLiteral("Brochure \"informatie over regelgeving\""));
  for (QCheckBox* b : {chkDH_modelA, chkDH_modelB, chkDH_modelC, chkDHWAanvraagLeidingOperationeel,
                       chkDHWAanvraagLeidingNieuw, ckbAanwezigheid, ckbExploitatie, ckbBrochure})
    links->addWidget(b);
  ckbCheckList = Box(this, "ckbCheckList", QStringLiteral("Onderzoeksformulier inrichtingseisen"));
  links->addWidget(ckbCheckList);
  rgChecklist = new TRadioGroupX(this);
  rgChecklist->setObjectName(QStringLiteral("rgChecklist"));
  rgChecklist->setTitle(QStringLiteral("Soort bedrijf"));
  // Index 1 selects the slijters forms in cmdOKClick and the signal "checkslijters" in
  // BriefSignalen; the two must stay in step.
  rgChecklist->SetItems({QStringLiteral("Horecabedrijf"), QStringLiteral("Slijtersbedrijf (met toelichting supermarkt)")});
  rgChecklist->SetItemIndex(0);
  links->addWidget(rgChecklist);
  links->addStretch(1);

  ckbBibobNP = Box(this, "ckbBibobNP", QStringLiteral("BIBOB vragenlijst natuurlijke personen"));
  ckbBibobRP = Box(this, "ckbBibobRP", QStringLiteral("BIBOB vragenlijst rechtspersonen"));
  ckbBibobVerzoekFormulier = Box(this, "ckbBibobVerzoekFormulier", QStringLiteral("Verzoekformulier advies bureau BIBOB"));
  ckbBibobBrochure = Box(this, "ckbBibobBrochure", QStringLiteral("BIBOB brochure"));
  for (QCheckBox* b : {ckbBibobNP, ckbBibobRP, ckbBibobVerzoekFormulier, ckbBibobBrochure}) rechts->addWidget(b);
  lnkBibobVragengenerator = new QLabel(QStringLiteral("<a href=\"bibob\">Bibob-vragengenerator</a>"), this);
  lnkBibobVragengenerator->setObjectName(QStringLiteral("lnkBibobVragengenerator"));
  // A QLabel does not open links by itself unless told to, so the click arrives here as a signal.
  connect(lnkBibobVragengenerator, &QLabel::linkActivated, this,
          [this] { RunHandler([this] { lnkBibobVragengeneratorClick(); }); });
  rechts->addWidget(lnkBibobVragengenerator);
  gbxExternalDocument = new QGroupBox(QStringLiteral("Bedrijf onbekend"), this);
  gbxExternalDocument->setObjectName(QStringLiteral("gbxExternalDocument"));
  // The underscore keeps the name apart from the C++ keyword extern.
  auto* extern_ = new QVBoxLayout(gbxExternalDocument);
  ckbExternalDoc = Box(gbxExternalDocument, "ckbExternalDoc", QStringLiteral("Extern document"));
  cbxExternalDoc = new QComboBox(gbxExternalDocument);
  cbxExternalDoc->setObjectName(QStringLiteral("cbxExternalDoc"));
  extern_->addWidget(ckbExternalDoc);
  extern_->addWidget(cbxExternalDoc);
  rechts->addWidget(gbxExternalDocument);
  clbxVariableList = new QListWidget(this);
  clbxVariableList->setObjectName(QStringLiteral("clbxVariableList"));
  // The list orders its items itself, so a row number says nothing about the order of adding;
  // cmdOKClick goes by the text of the item.
  clbxVariableList->setSortingEnabled(true);
  rechts->addWidget(clbxVariableList, 1);

  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("&Annuleren"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdCancel);
  layout->addLayout(knoppen);

  // The connections come after all controls have been made: UpdateControls reads nearly all of
  // them, and the SetItemIndex calls above could otherwise reach it while members are still unset.
  // findChildren searches nested widgets as well, so ckbExternalDoc inside its group box is
  // included.
  for (QCheckBox* b : findChildren<QCheckBox*>())
    connect(b, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  // When a choice moves, both the old and the new button send toggled, so UpdateControls runs
  // twice; it works everything out from the current state, so the second run changes nothing.
  for (TRadioGroupX* g : {rgOnderneming, rgSoortOnderneming, rgChecklist})
    for (int i = 0; i < g->Items().size(); ++i)
      connect(g->Button(i), &QRadioButton::toggled, this, [this] { UpdateControls(); });
  connect(clbxVariableList, &QListWidget::itemChanged, this, [this] { UpdateControls(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
}

// Runs FormShow at every show, not just the first, which is why FormShow empties its lists before
// filling them.
void TfrmInformatie::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Read anew at each call and for the current area, so HuidigGebied has to be set before the dialog
// is shown.
QString TfrmInformatie::BronMap() const { return WithTrailingBackslash(Setting("bronbestanden", HuidigGebied)); }

void TfrmInformatie::FormShow() {
  const QString map = BronMap();
  // A BedrijfNR of -1 means that no company is selected; the box is then disabled and the list
  // beside it stays empty.
  ckbExternalDoc->setEnabled(BedrijfNR != -1);
  cbxExternalDoc->clear();
  if (BedrijfNR == -1) {
    gbxExternalDocument->setTitle(QStringLiteral("Bedrijf onbekend"));
  } else {
    gbxExternalDocument->setTitle(QStringLiteral("Bedrijf ") + modDataParent->GetBedrijfsnaam(BedrijfNR));
    // cmdOKClick recognises these two by their exact text and maps them to inf_model_a and
    // inf_model_b. The entries added after them are file names without "ext_", which it puts back.
    cbxExternalDoc->addItems({QStringLiteral("Aanvraagformulier A"), QStringLiteral("Aanvraagformulier B")});
    cbxExternalDoc->addItems(MetVoorvoegsel(map, QStringLiteral("ext_")));
    cbxExternalDoc->setCurrentIndex(0);
  }
  clbxVariableList->clear();
  for (const QString& naam : MetVoorvoegsel(map, QStringLiteral("extl_"))) {
    auto* item = new QListWidgetItem(naam);
    // Flags and tick are set before the item joins the list, so that filling it sends no
    // itemChanged for each entry.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    clbxVariableList->addItem(item);
  }
  UpdateControls();
  // Clearing away copies does not affect the tests below: a copy is removed only if another file
  // with the same base name remains, and the tests look at base names.
  VerwijderOmgezetteKopieen(map);

  // Boxes without a single file in the folder are hidden. The boxes for models A, B and C and the
  // two for a change of leidinggevende are not tested here; for those a missing file shows up only
  // after OK.
  ckbBrochure->setVisible(BestaatEen(map, L({"inf_brochure"})));
  ckbAanwezigheid->setVisible(BestaatEen(map, L({"inf_aanvraagformulier_anwezigheidsvergunning",
                                                 "inf_toel_aanvraagformulier_aanwezigheidsvergunning"})));
  ckbExploitatie->setVisible(BestaatEen(map, L({"inf_aanvraagformulier_exploitatievergunning",
                                                "inf_toel_aanvraagformulier_exploitatievergunning",
                                                "inf_formulier_situatietekening"})));
  ckbCheckList->setVisible(BestaatEen(map, L({"inf_formulier_inrichtingseisen_horecabedrijf",
                                              "inf_formulier_inrichtingseisen_slijtersbedrijf",
                                              "inf_toelichting_slijterij_supermarkt"})));
  // isVisibleTo tells whether the box would show once the dialog does; isVisible would also depend
  // on the dialog being on screen at this moment.
  rgChecklist->setVisible(ckbCheckList->isVisibleTo(this));
  ckbBibobNP->setVisible(BestaatEen(map, L({"inf_aanvraagform_NP-BB"})));
  ckbBibobRP->setVisible(BestaatEen(map, L({"inf_aanvraagform_RP-BB"})));
  ckbBibobVerzoekFormulier->setVisible(BestaatEen(map, L({"inf_opvraag_advies_landelijk_bureau"})));
  ckbBibobBrochure->setVisible(BestaatEen(map, L({"inf_brochure_bibob"})));
  ckbBegeleidendSchrijven->setFocus();
}

void TfrmInformatie::VerwijderOmgezetteKopieen(const QString& Map) {
  // A converted copy goes only when its source is there under another
  // extension: a form kept only as PDF is the form itself.
  for (const char* naam : kOmgezetteKopieen) {
    // Gives the full path with the name as found, or nothing if this copy does not exist.
    const QString pdf = VindBestand(Map, QString::fromLatin1(naam));
    if (pdf.isEmpty()) continue;
    const QString base = QFileInfo(pdf).completeBaseName();
    bool bron = false;
    // The listing contains the PDF itself, hence the comparison. Example: inf_model_a.pdf next to
    // inf_model_a.doc sets bron and the PDF goes; with inf_model_a.pdf alone bron stays false and
    // it is kept.
    for (const QString& n : MetExtensie(Map, base))
      if (QDir(Map).filePath(n) != pdf) bron = true;
    // A copy that cannot be removed is only logged, and the loop goes on with the next name.
    if (bron && !QFile::remove(pdf))
      GlobalLog->AddLogFmt(ltError, QStringLiteral("Kan '%s' niet verwijderen"), {pdf});
  }
}

void TfrmInformatie::UpdateControls() {
  // The setChecked call below sends toggled, which leads back here; the flag makes that inner call
  // return at once.
  if (FUpdating) return;
  FUpdating = true;
  const bool brief = ckbBegeleidendSchrijven->isChecked();
  const int soort = rgSoortOnderneming->ItemIndex();
  rgSoortOnderneming->setEnabled(brief);
  // For Particulier (index 2) there is no choice between a new and an existing business.
  rgOnderneming->setEnabled(brief && soort != 2);
  rgChecklist->setEnabled(ckbCheckList->isChecked());
  cbxExternalDoc->setEnabled(ckbExternalDoc->isChecked());
  // Neither form goes with a Slijterij (index 1). Disabling alone would leave the tick, and
  // cmdOKClick and the letter look at the tick, so it is removed too. It does not come back when
  // the user changes the choice again.
  for (QCheckBox* b : {ckbAanwezigheid, ckbExploitatie}) {
    b->setEnabled(soort != 1);
    if (!b->isEnabled()) b->setChecked(false);
  }
  bool lijst = false;
  for (int i = 0; i < clbxVariableList->count(); ++i)
    if (clbxVariableList->item(i)->checkState() == Qt::Checked) lijst = true;
  // Worked out after the two boxes above may have lost their ticks, so those no longer count. The
  // covering letter is left out on purpose of the count: with only the letter ticked, OK stays
  // disabled.
  bool keuze = lijst;
  for (QCheckBox* b : {ckbExploitatie, ckbAanwezigheid, chkDH_modelA, chkDH_modelB, chkDH_modelC, ckbBrochure,
                       ckbCheckList, chkDHWAanvraagLeidingOperationeel, chkDHWAanvraagLeidingNieuw, ckbBibobNP,
                       ckbBibobRP, ckbExternalDoc, ckbBibobVerzoekFormulier, ckbBibobBrochure})
    if (b->isChecked()) keuze = true;
  cmdOK->setEnabled(keuze);
  FUpdating = false;
}

// Translates the choices into the signal names for the letter. Example: Horecabedrijf, a new
// business, model A and exploitatie ticked gives horeca, modela, modelab, nieuw and exploitatie.
// With model A unticked, modela and modelab drop out and exploitatiez is added.
QStringList TfrmInformatie::BriefSignalen() const {
  QStringList s;
  const bool a = chkDH_modelA->isChecked();
  const bool b = chkDH_modelB->isChecked();
  const bool exploitatie = ckbExploitatie->isChecked();
  const int soort = rgSoortOnderneming->ItemIndex();
  // Particulier (index 2) adds neither of these two names.
  if (soort == 0) s << QStringLiteral("horeca");
  if (soort == 1) s << QStringLiteral("slijterij");
  if (a) s << QStringLiteral("modela");
  if (b) s << QStringLiteral("modelb");
  if (a || b) s << QStringLiteral("modelab");
  if (chkDH_modelC->isChecked()) s << QStringLiteral("modelc");
  // One of the two is added in every case, also when the group is disabled, since the index keeps
  // its value.
  s << (rgOnderneming->ItemIndex() == 1 ? QStringLiteral("bestaand") : QStringLiteral("nieuw"));
  if (ckbCheckList->isChecked())
    s << (rgChecklist->ItemIndex() == 1 ? QStringLiteral("checkslijters") : QStringLiteral("checkhoreca"));
  if (exploitatie) s << QStringLiteral("exploitatie");
  // The absence has a signal of its own, so exactly one of exploitatie and not_exploitatie is
  // present.
  if (!exploitatie) s << QStringLiteral("not_exploitatie");
  if (exploitatie && !a && !b) s << QStringLiteral("exploitatiez");
  if (ckbAanwezigheid->isChecked()) s << QStringLiteral("aanwezigheid");
  if (ckbBrochure->isChecked()) s << QStringLiteral("brochure");
  if (ckbBibobNP->isChecked()) s << QStringLiteral("bibobnp");
  if (ckbBibobRP->isChecked()) s << QStringLiteral("bibobrp");
  if (ckbBibobVerzoekFormulier->isChecked()) s << QStringLiteral("bibobverzoekformulier");
  if (ckbBibobBrochure->isChecked()) s << QStringLiteral("bibobbrochure");
  return s;
}

void TfrmInformatie::MaakBegeleidendeBrief() {
  // Must come before the AddSignal calls, because its constructor clears all signals. It lives
  // until the end of the method, so production still sees the signals, and they are cleared as
  // well when production throws.
  const TBriefSignalen signalen;
  for (const QString& signal : BriefSignalen()) modProcesControl->AddSignal(-1, signal);
  // This is a reference to a production object shared with other jobs, so each value the letter
  // depends on is set before GenerateDocument; -1 stands for no process and no person.
  TPapaTekstProd& produktie = PrintTekstProduktie();
  produktie.SetGebruikerID(modData->Gebruikernummer());
  produktie.SetProcesID(-1);
  produktie.SetBedrijfID(BedrijfNR);
  // The letter belongs to this subject (or none), never to an earlier job's.
  produktie.SetSubjectID(SubjectID);
  produktie.SetSubPersoonID(-1);
  // The area comes from the subject and not from the dialog's HuidigGebied.
  produktie.SetHuidigGebied(modDataParent->GetGebiedID(SubjectID));
  produktie.SetStartedMRUFilename(QString());
  // The letter has no data of its own: an empty print document, which lives
  // as long as production holds it.
  TXmlDocument prints = TXmlDocument::create();
  // Has to be loaded before the node is selected, as the new document has no prints element yet.
  prints.loadXML(QStringLiteral("<prints></prints>"));
  produktie.SetXMLInfo(prints.selectSingleNode(QStringLiteral("//prints")));
  produktie.GenerateDocument(QStringLiteral("inf_aanvraagformulieren"));
  // What production registered (the letter's row) belongs in the dossier
  // now, not whenever the next unit of work ends.
  ZavDatabase->CommitRetaining();
}

// The job is tied to SubjectID; BedrijfNR only decides whether the user can choose an external
// document at all.
void TfrmInformatie::PrintExternDocument(const QString& Document) {
  TPrintDocument job;
  job.SubjectID = SubjectID;
  job.Document = Document;
  job.PrintInfos = {piAlleBestuurders,        piRechtspersonen,  piOndernemers, piLeidinggevenden,
                    piNietOperationeleLeidinggevenden, piOpeningstijden, piLokaliteiten};
  job.Generate();
}

// Returns false only if no file was found. A viewer that fails to start gives its own message and
// still counts as true, so the list of missing forms in cmdOKClick names only files that are
// absent.
bool TfrmInformatie::PrintDocumentBestand(const QString& Naam) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("frminformatie: '%s' printen"), {Naam});
  const QString map = BronMap();
  const QString pad = map + Naam;
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("we hebben filename '%s'"), {pad});
  // The name as given goes first, then the extensions in their order. "extl_X.pdf" thus takes the
  // PDF even if extl_X.doc exists, whereas "inf_model_c" without extension takes inf_model_c.doc
  // before inf_model_c.pdf. The loop stops at the first hit.
  QString bestand = VindBestand(map, Naam);
  for (const char* ext : kExtensies) {
    if (!bestand.isEmpty()) break;
    bestand = VindBestand(map, QFileInfo(ChangeFileExt(pad, QString::fromLatin1(ext))).fileName());
  }
  if (bestand.isEmpty()) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Het bestand '%s' is niet gevonden"),
                         {ChangeFileExt(Naam, QString())});
    return false;
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("we hebben filename '%s'"), {bestand});
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("we gaan verder met filename '%s'"), {bestand});
  // The shared forms must not be changed by whoever prints them.
  QFile::setPermissions(bestand, QFile::permissions(bestand) & ~(QFile::WriteOwner | QFile::WriteUser |
                                                                 QFile::WriteGroup | QFile::WriteOther));
  // In lower case, because the file may be called "FORM.PDF" and the comparisons below are exact.
  const QString ext = QFileInfo(bestand).suffix().toLower();
  // False means that the setting is not exactly "ja" and the caller goes on to the general way of
  // opening. True is given even after a failed start, so the form is not opened a second time by
  // other means.
  const auto viewer = [&](const char* forceer, const char* programma) {
    if (Setting(forceer, HuidigGebied) != QStringLiteral("ja")) return false;
    const QString program = Setting(programma, HuidigGebied);
    if (!StartProgramWithFile(program, bestand))
      ShowError(Fmt(QStringLiteral("Het programma '%s' kon niet gestart worden."), program));
    return true;
  };
  if (ext == QStringLiteral("pdf") && viewer("forceer_openen_pdf", "pdf_viewer")) return true;
  if ((ext == QStringLiteral("tif") || ext == QStringLiteral("tiff")) && viewer("forceer_openen_tif", "tif_viewer"))
    return true;
  if (ext == QStringLiteral("msg") && viewer("forceer_openen_msg", "msg_viewer")) return true;
  // Only doc and docx take this way; an rtf file goes on to ShellOpen.
  if ((ext == QStringLiteral("doc") || ext == QStringLiteral("docx")) &&
      Setting("open_word_met_ole", HuidigGebied) == QStringLiteral("ja")) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Opening word ..."));
    OpenInWord(bestand);
    return true;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("Opening website (runexternal)"));
  ShellOpen(bestand);
  return true;
}

// The program started is the one in kWordProgramma. A failed start is shown to the user but not
// returned, so PrintDocumentBestand treats the form as handled.
void TfrmInformatie::OpenInWord(const QString& FileName) {
  if (!QFileInfo::exists(FileName)) return;
  GlobalLog->AddLog(ltDebug, QStringLiteral("connecting to (") + FileName + QLatin1Char(')'));
  // Absolute, so that the letter processor never reads a name as its options.
  if (!Opener().StartProgram(kWordProgramma, {QFileInfo(FileName).absoluteFilePath()}, false))
    ShowError(Fmt(QStringLiteral("Het programma '%s' kon niet gestart worden."), kWordProgramma));
}

void TfrmInformatie::cmdOKClick() {
  if (ckbBegeleidendSchrijven->isChecked()) MaakBegeleidendeBrief();
  // The tick alone is not enough: without a company FormShow disables the box but leaves its tick,
  // and the empty list would then give the bare name "ext_".
  if (ckbExternalDoc->isChecked() && ckbExternalDoc->isEnabled()) {
    const QString keuze = cbxExternalDoc->currentText();
    QString document;
    if (keuze == QStringLiteral("Aanvraagformulier A"))
      document = QStringLiteral("inf_model_a");
    else if (keuze == QStringLiteral("Aanvraagformulier B"))
      document = QStringLiteral("inf_model_b");
    else
      document = QStringLiteral("ext_") + keuze;
    PrintExternDocument(document);
  }
  // FormShow cut the prefix and the extension from these names. The ".pdf" is only the first
  // guess: PrintDocumentBestand swaps it for the other extensions when there is no such file.
  for (int i = 0; i < clbxVariableList->count(); ++i)
    if (clbxVariableList->item(i)->checkState() == Qt::Checked)
      PrintDocumentBestand(QStringLiteral("extl_") + clbxVariableList->item(i)->text() + QStringLiteral(".pdf"));
  // Built at each click, since the row of ckbCheckList depends on the choice in rgChecklist at
  // that moment. Forms open in the order of the rows, and within a row in the order of the names.
  const struct {
    QCheckBox* Box;
    QStringList Bestanden;
  } formulieren[] = {
      {chkDH_modelA, L({"inf_model_a_r", "inf_toel_model_a", "inf_verklaring_leidinggevenden_model_a",
                        "inf_toel_verklaring_leidinggevenden"})},
      {chkDH_modelB, L({"inf_model_b_r", "inf_toel_model_b"})},
      {chkDH_modelC, L({"inf_model_c", "inf_toel_model_c"})},
      {chkDHWAanvraagLeidingOperationeel, L({"inf_aanvraagformulier_wijziging_leidinggevende_naar_operationeel"})},
      {chkDHWAanvraagLeidingNieuw, L({"inf_aanvraagformulier_wijziging_leidinggevende_nieuw"})},
      {ckbExploitatie, L({"inf_aanvraagformulier_exploitatievergunning", "inf_toel_aanvraagformulier_exploitatievergunning",
                          "inf_formulier_situatietekening"})},
      {ckbBrochure, L({"inf_brochure"})},
      {ckbAanwezigheid,
       L({"inf_aanvraagformulier_anwezigheidsvergunning", "inf_toel_aanvraagformulier_aanwezigheidsvergunning"})},
      {ckbCheckList, rgChecklist->ItemIndex() == 1
                         ? L({"inf_formulier_inrichtingseisen_slijtersbedrijf", "inf_toelichting_slijterij_supermarkt"})
                         : L({"inf_formulier_inrichtingseisen_horecabedrijf"})},
      {ckbBibobNP, L({"inf_aanvraagform_NP-BB"})},
      {ckbBibobRP, L({"inf_aanvraagform_RP-BB"})},
      {ckbBibobVerzoekFormulier, L({"inf_opvraag_advies_landelijk_bureau"})},
      {ckbBibobBrochure, L({"inf_brochure_bibob"})},
  };
  // Each missing form is skipped; once the package is done one message
  // names them, so that a package without its forms does not pass for made.
  QStringList ontbreekt;
  // A form that is not found does not stop the rest; its name is kept for the message below.
  for (const auto& f : formulieren)
    if (f.Box->isChecked())
      for (const QString& bestand : f.Bestanden)
        if (!PrintDocumentBestand(bestand)) ontbreekt << bestand;
  if (!ontbreekt.isEmpty())
    ShowWarning(Fmt(QStringLiteral("De volgende formulieren zijn niet gevonden in %s:\n%s"), BronMap(),
                    ontbreekt.join(QLatin1Char('\n'))));
  // Reset only now, because the letter above still reads BedrijfNR. If an earlier step throws,
  // these lines are passed over and the numbers stay as they were.
  BedrijfNR = -1;
  ProcesNR = -1;
  accept();
}

// Leaves the same -1 values behind as OK does, but ends the dialog with the result for rejected.
void TfrmInformatie::cmdCancelClick() {
  BedrijfNR = -1;
  ProcesNR = -1;
  reject();
}

void TfrmInformatie::lnkBibobVragengeneratorClick() { ShellOpen(kBibobVragengenerator); }

void RegisterInformatie() {
  // The dialog lives on the stack and is gone with its controls when exec returns; the caller gets
  // only the result code. The four fields must be set before exec, since showing the dialog runs
  // FormShow, which reads them.
  ShellServices().Screens[TShellScreen::Informatie] = [](const TShellScreenParams& Params) {
    TfrmInformatie dialog(QApplication::activeWindow());
    dialog.SubjectID = Params.SubjectID;
    dialog.HuidigGebied = Params.HuidigGebied;
    dialog.BedrijfNR = Params.BedrijfID;
    dialog.ProcesNR = Params.ProcesID;
    return dialog.exec();
  };
}

// Takes out the entry that RegisterInformatie put in, under the same key.
void UnregisterInformatie() { ShellServices().Screens.erase(TShellScreen::Informatie); }
