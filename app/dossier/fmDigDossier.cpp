#include "fmDigDossier.h"

#include <QFileInfo>
#include <algorithm>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmHistory.h"
#include "fmPandeigenaar.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uInlog.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOpener.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

QLabel* Waarde(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Plain text: an "&" in a name shows as itself.
  label->setTextFormat(Qt::PlainText);
  label->setMinimumHeight(label->fontMetrics().height());
  return label;
}

QTableWidget* Raster(QWidget* parent, const QString& Naam, const QStringList& Koppen) {
  auto* raster = new QTableWidget(parent);
  raster->setObjectName(Naam);
  raster->setColumnCount(Koppen.size());
  raster->setHorizontalHeaderLabels(Koppen);
  raster->verticalHeader()->setVisible(false);
  raster->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return raster;
}

void Cel(QTableWidget* Raster, int Rij, int Kolom, const QString& Tekst, const QColor& Kleur) {
  auto* item = new QTableWidgetItem(Tekst);
  item->setForeground(Kleur);
  Raster->setItem(Rij, Kolom, item);
}

QString Cel(const QTableWidget* Raster, int Rij, int Kolom) {
  const QTableWidgetItem* item = Raster->item(Rij, Kolom);
  return item ? item->text() : QString();
}

const char* const kDagNamen[8] = {"",         "Zondag   ", "Maandag  ", "Dinsdag  ",
                                  "Woensdag ", "Donderdag", "Vrijdag  ", "Zaterdag "};
const char* const kAdresTitels[3] = {"Bedrijfsadres", "Postadres", "Postbus"};

bool IsAdmin() { return frmInlog && frmInlog->IsAdmin(); }

}  // namespace

TsfmBedrijfOverzicht::TsfmBedrijfOverzicht(QWidget* parent) : TDigDossierStandInFrame(parent) {
  setObjectName(QStringLiteral("sfmBedrijfOverzicht1"));
  txtHandelsnaam = AddOverzichtRegel(QStringLiteral("Handelsnaam"), QStringLiteral("txtHandelsnaam"));
  txtStraat = AddOverzichtRegel(QStringLiteral("Straat"), QStringLiteral("txtStraat"));
  txtPlaats = AddOverzichtRegel(QStringLiteral("Plaats"), QStringLiteral("txtPlaats"));
  txtOverzichtOpschorting = AddOverzichtRegel(QString(), QStringLiteral("txtOverzichtOpschorting"));
  QPalette red = txtOverzichtOpschorting->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  txtOverzichtOpschorting->setPalette(red);
  BuildPaginas();
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TsfmBedrijfOverzicht::BuildPaginas() {
  auto guarded = [](std::function<void()> handler) { return [handler] { RunHandler(handler); }; };
  int positie = 1;
  // Each page scrolls, so that the dossier keeps the height of its overview.
  auto pagina = [&](QWidget*& tab, const char* naam, const QString& titel) {
    tab = new QWidget;
    tab->setObjectName(QString::fromLatin1(naam));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(tab);
    PageControl->insertTab(positie++, scroll, titel);
  };
  // Bedrijf: registration data, three addresses and the remarks.
  pagina(tabBedrijf, "tabBedrijf", QStringLiteral("Bedrijf"));
  {
    auto* layout = new QHBoxLayout(tabBedrijf);
    auto* links = new QVBoxLayout;
    pgcAdres = new QTabWidget(tabBedrijf);
    pgcAdres->setObjectName(QStringLiteral("pgcAdres"));
    const char* regels[3][3] = {{"Straat", "Postcode", "Plaats"}, {"Straat", "Postcode", "Plaats"},
                                {"Postbus", "Postcode", "Plaats"}};
    for (int a = 0; a < 3; ++a) {
      auto* p = new QWidget;
      auto* form = new QFormLayout(p);
      for (int r = 0; r < 3; ++r) {
        lblAdres[a][r] = Waarde(p);
        form->addRow(QString::fromLatin1(regels[a][r]), lblAdres[a][r]);
      }
      pgcAdres->addTab(p, QString::fromLatin1(kAdresTitels[a]));
    }
    mnuPrefAdres = new QMenu(this);
    mnuPrefAdres->addAction(QStringLiteral("Maak dit adres het favoriete adres"), this,
                            guarded([this] { mnuPrefAdresClick(); }));
    pgcAdres->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pgcAdres, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuPrefAdres->popup(pgcAdres->mapToGlobal(pos)); });
    links->addWidget(pgcAdres);
    auto* form = new QFormLayout;
    QLabel** velden[] = {&lblKadaster, &lblFax,        &lblEmail,           &lblWebPagina,       &lblKvkNummer,
                         &lblKvkDatum, &lblRechtsvorm, &lblOndernemingsvorm, &lblOndernemingstype};
    const char* titels[] = {"Kadaster",   "FAX nummer", "E-mail",           "WebPagina",       "KVK nummer",
                            "KVK inschrijfdatum", "Rechtsvorm", "Ondernemingsvorm", "Ondernemingstype"};
    for (int i = 0; i < 9; ++i) {
      *velden[i] = Waarde(tabBedrijf);
      form->addRow(QString::fromLatin1(titels[i]), *velden[i]);
    }
    links->addLayout(form);
    layout->addLayout(links, 1);
    memBijzonderheden = new QPlainTextEdit(tabBedrijf);
    memBijzonderheden->setObjectName(QStringLiteral("memBijzonderheden"));
    memBijzonderheden->installEventFilter(this);
    layout->addWidget(memBijzonderheden, 1);
  }
  pagina(tabBeschrijving, "tabBeschrijving", QStringLiteral("Beschrijving"));
  {
    auto* layout = new QVBoxLayout(tabBeschrijving);
    memBeschrijving = new QPlainTextEdit(tabBeschrijving);
    memDoelstelling = new QPlainTextEdit(tabBeschrijving);
    memBeschrijving->setReadOnly(true);
    memDoelstelling->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Beschrijving volgens KvK"), tabBeschrijving));
    layout->addWidget(memBeschrijving);
    layout->addWidget(new QLabel(QStringLiteral("Doelstelling"), tabBeschrijving));
    layout->addWidget(memDoelstelling);
  }
  pagina(tabLokaliteiten, "tabLokaliteiten", QStringLiteral("Lokaliteiten"));
  {
    auto* layout = new QVBoxLayout(tabLokaliteiten);
    sgrdOppervlakte = Raster(tabLokaliteiten, QStringLiteral("sgrdOppervlakte"),
                             {QStringLiteral("Beschrijving ruimte"), QStringLiteral("Oppervlakte"),
                              QStringLiteral("Hoogte")});
    layout->addWidget(sgrdOppervlakte);
  }
  pagina(tabTerrassen, "tabTerrassen", QStringLiteral("Terrassen"));
  {
    auto* layout = new QVBoxLayout(tabTerrassen);
    lstvTerrassen = new TDossierListView(tabTerrassen);
    lstvTerrassen->setObjectName(QStringLiteral("lstvTerrassen"));
    lstvTerrassen->AddColumn(QStringLiteral("Beschrijving"), 150);
    lstvTerrassen->AddColumn(QStringLiteral("Ligging"), 150);
    lstvTerrassen->AddColumn(QStringLiteral("Lengte"), 70);
    lstvTerrassen->AddColumn(QStringLiteral("Breedte"), 70);
    lstvTerrassen->AddColumn(QStringLiteral("Oppervlakte"), 80);
    lstvTerrassen->AddColumn(QStringLiteral("ID"), 0);
    lstvTerrassen->AddColumn(QStringLiteral("Afmeting"), 150);
    layout->addWidget(lstvTerrassen);
    connect(lstvTerrassen, &QTreeWidget::itemDoubleClicked, this, guarded([this] { lstvTerrassenDblClick(); }));
  }
  pagina(tabOpeningstijden, "tabOpeningstijden", QStringLiteral("Openingstijden"));
  {
    auto* layout = new QVBoxLayout(tabOpeningstijden);
    sgrdOpeningstijden = Raster(tabOpeningstijden, QStringLiteral("sgrdOpeningstijden"),
                                {QString(), QStringLiteral("Van"), QStringLiteral("Tot"), QStringLiteral("Van"),
                                 QStringLiteral("Tot")});
    sgrdOpeningstijden->setRowCount(7);
    lblKoopzondag = new QLabel(QStringLiteral("Koopzondag"), tabOpeningstijden);
    layout->addWidget(sgrdOpeningstijden);
    layout->addWidget(lblKoopzondag);
  }
  pagina(tabSchenktijden, "tabSchenktijden", QStringLiteral("Schenktijden"));
  {
    auto* layout = new QVBoxLayout(tabSchenktijden);
    lblSchenktijden = Waarde(tabSchenktijden);
    sgrdSchenktijden = Raster(tabSchenktijden, QStringLiteral("sgrdSchenktijden"),
                              {QString(), QStringLiteral("Van"), QStringLiteral("Tot")});
    sgrdSchenktijden->setRowCount(7);
    layout->addWidget(lblSchenktijden);
    layout->addWidget(sgrdSchenktijden);
  }
  pagina(tabPolitieteam, "tabPolitieteam", QStringLiteral("Politieteam"));
  {
    auto* form = new QFormLayout(tabPolitieteam);
    const char* titels[8] = {"Regionaam", "Contactpersoon", "Straat", "Postcode", "Plaats", "Telefoon", "Fax", "E-mail"};
    for (int i = 0; i < 8; ++i) {
      lblPolitie[i] = Waarde(tabPolitieteam);
      form->addRow(QString::fromLatin1(titels[i]), lblPolitie[i]);
    }
  }
  pagina(tabBibob, "tabBibob", QStringLiteral("Bibob"));
  {
    auto* layout = new QVBoxLayout(tabBibob);
    sgrdBibob = Raster(tabBibob, QStringLiteral("sgrdBibob"),
                       {QStringLiteral("Datum"), QStringLiteral("Beschrijving"), QString()});
    sgrdBibob->setColumnWidth(2, 1);
    layout->addWidget(sgrdBibob);
    connect(sgrdBibob, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { RunHandler([this, row] { sgrdBibobDblClick(row); }); });
  }
  pagina(tabGeschiedenis, "tabGeschiedenis", QStringLiteral("Geschiedenis"));
  {
    auto* layout = new QHBoxLayout(tabGeschiedenis);
    lbxHistorie = new QListWidget(tabGeschiedenis);
    lbxHistorie->setObjectName(QStringLiteral("lbxHistorie"));
    auto* rechts = new QVBoxLayout;
    lbxFotos = new QListWidget(tabGeschiedenis);
    lbxFotos->setObjectName(QStringLiteral("lbxFotos"));
    lbxFotos->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdMakeFoto = new QPushButton(QStringLiteral("Maak momentopname"), tabGeschiedenis);
    cmdDeleteFoto = new QPushButton(QStringLiteral("Verwijder momentopname"), tabGeschiedenis);
    rechts->addWidget(lbxFotos, 1);
    rechts->addWidget(cmdMakeFoto);
    rechts->addWidget(cmdDeleteFoto);
    layout->addWidget(lbxHistorie, 2);
    layout->addLayout(rechts, 1);
    auto* menu = new QMenu(this);
    QAction* maken = menu->addAction(QStringLiteral("Maken"), this, guarded([this] { cmdMakeFotoClick(); }));
    QAction* verwijderen =
        menu->addAction(QStringLiteral("Verwijderen"), this, guarded([this] { cmdDeleteFotoClick(); }));
    menu->addAction(QStringLiteral("Openen"), this, guarded([this] { lbxFotosDblClick(); }));
    connect(lbxFotos, &QWidget::customContextMenuRequested, this, [this, menu, maken, verwijderen](const QPoint& pos) {
      maken->setEnabled(cmdMakeFoto->isEnabled());
      verwijderen->setEnabled(cmdDeleteFoto->isEnabled());
      menu->popup(lbxFotos->viewport()->mapToGlobal(pos));
    });
    connect(cmdMakeFoto, &QPushButton::clicked, this, guarded([this] { cmdMakeFotoClick(); }));
    connect(cmdDeleteFoto, &QPushButton::clicked, this, guarded([this] { cmdDeleteFotoClick(); }));
    connect(lbxFotos, &QListWidget::itemClicked, this, guarded([this] { lbxFotosClick(); }));
    connect(lbxFotos, &QListWidget::itemDoubleClicked, this, guarded([this] { lbxFotosDblClick(); }));
  }
  pagina(tabPandeigenaar, "tabPandeigenaar", QStringLiteral("Pandeigenaar"));
  {
    auto* layout = new QVBoxLayout(tabPandeigenaar);
    sfmPandeigenaar1 = new TsfmPandeigenaar(tabPandeigenaar);
    layout->addWidget(sfmPandeigenaar1);
  }
}

void TsfmBedrijfOverzicht::UpdateUI(int SubjectID, int BedrijfID) {
  FSubjectID = SubjectID;
  FBedrijfID = BedrijfID;
  LoadActivePage();
}

void TsfmBedrijfOverzicht::SetActivePagina(QWidget* Tab) {
  for (int i = 0; i < PageControl->count(); ++i) {
    auto* scroll = qobject_cast<QScrollArea*>(PageControl->widget(i));
    if (PageControl->widget(i) == Tab || (scroll && scroll->widget() == Tab)) PageControl->setCurrentIndex(i);
  }
}

void TsfmBedrijfOverzicht::UpdateUIPagina(QWidget* Page) {
  if (auto* scroll = qobject_cast<QScrollArea*>(Page)) Page = scroll->widget();
  if (Page == tabBedrijf) UpdateUIBedrijf();
  else if (Page == tabBeschrijving) UpdateUIBeschrijving();
  else if (Page == tabLokaliteiten) UpdateUILokaliteiten();
  else if (Page == tabTerrassen) UpdateUITerrassen();
  else if (Page == tabOpeningstijden) UpdateUIOpeningstijden();
  else if (Page == tabSchenktijden) UpdateUISchenktijden();
  else if (Page == tabPolitieteam) UpdateUIPolitieteam();
  else if (Page == tabBibob) UpdateUIBibob();
  else if (Page == tabGeschiedenis) UpdateUIGeschiedenis();
  else if (Page == tabPandeigenaar) UpdateUIPandeigenaar();
}

QColor TsfmBedrijfOverzicht::PaginaKleur() const { return Live() ? kLiveColor : kSnapshotColor; }

void TsfmBedrijfOverzicht::Kleur(QWidget* Widget) const {
  QPalette pal = Widget->palette();
  pal.setColor(QPalette::WindowText, PaginaKleur());
  pal.setColor(QPalette::Text, PaginaKleur());
  Widget->setPalette(pal);
}

QString TsfmBedrijfOverzicht::Honderdsten(int Value) { return FloatToSqlText(Value / 100.0); }

void TsfmBedrijfOverzicht::UpdateUIOverzicht() {
  txtHandelsnaam->clear();
  txtStraat->clear();
  txtPlaats->clear();
  txtOverzichtOpschorting->clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID));
    if (!q->Eof()) {
      txtHandelsnaam->setText(q->FieldByName(QStringLiteral("NAAM")).AsString());
      if (q->FieldByName(QStringLiteral("STRAATNUMMER")).AsInteger() != 0)
        txtStraat->setText(q->FieldByName(QStringLiteral("STRAAT")).AsString());
      else
        txtStraat->setText((q->FieldByName(QStringLiteral("STRAATNAAM")).AsString() + QLatin1Char(' ') +
                            q->FieldByName(QStringLiteral("STRAATLETTER")).AsString())
                               .trimmed());
      txtPlaats->setText(q->FieldByName(QStringLiteral("PLAATS")).AsString());
    }
  }
  TDataSetPtr proces = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT PRODUKTTYPENR, GEBRUIKERNR, OPSCHORTING FROM PROCES WHERE PROCESID = %d"), FProcesID));
  if (!proces->Eof()) {
    const TField& opschorting = proces->FieldByName(QStringLiteral("OPSCHORTING"));
    if (!opschorting.IsNull() && opschorting.AsDateTime() >= Now())
      txtOverzichtOpschorting->setText(QStringLiteral("Opschorting tot ") +
                                       FormatDateTime(QStringLiteral("dd-mm-yyyy"), opschorting.AsDateTime()));
  }
}

// --- Bedrijf -------------------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIBedrijf() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d"), FGes_BedrijfID));
  QList<QLabel*> labels = {lblKadaster,  lblFax,        lblEmail,           lblWebPagina,       lblKvkNummer,
                           lblKvkDatum,  lblRechtsvorm, lblOndernemingsvorm, lblOndernemingstype};
  for (auto& adres : lblAdres)
    for (QLabel* l : adres) labels << l;
  for (QLabel* l : labels) l->clear();
  FPrefAdres = 0;
  if (!q->Eof()) {
    const TDataSet& r = *q;
    for (QLabel* l : labels) Kleur(l);
    Kleur(memBijzonderheden);
    auto t = [&r](const char* veld) { return FieldText(r, QString::fromLatin1(veld)); };
    auto getal = [&r](const char* veld) { return FieldIntDef(r, QString::fromLatin1(veld), 0); };
    txtHandelsnaam->setText(t("NAAM"));
    // The business address, with the area and the district.
    lblAdres[0][0]->setText(getal("STRAATNUMMER") != 0 ? t("STRAAT")
                                                       : (t("STRAATNAAM") + QLatin1Char(' ') + t("STRAATLETTER")).trimmed());
    const QString gebied = modDataParent->GetGebiedsNaamFromSubject(FSubjectID);
    QString achter;
    if (gebied.isEmpty())
      achter = QStringLiteral(" (geen gebied)");
    else if (gebied.compare(QStringLiteral("standaard"), Qt::CaseInsensitive) != 0)
      achter = QStringLiteral(" (") + gebied + QStringLiteral(")");
    lblAdres[0][1]->setText(t("POSTCODECIJFER") + QLatin1Char(' ') + t("POSTCODELETTER") + achter);
    const QString stadsdeel = modDataParent->GetStadsdeelFromSubject(FSubjectID);
    lblAdres[0][2]->setText(t("PLAATS") +
                            (stadsdeel.isEmpty() ? QString() : QStringLiteral("  (") + stadsdeel + QStringLiteral(")")));
    lblAdres[1][0]->setText(getal("POST_STRAATNUMMER") != 0 ? t("POST_STRAAT") : t("POST_STRAATNAAM"));
    lblAdres[1][1]->setText(t("POST_POSTCODECIJFER") + QLatin1Char(' ') + t("POST_POSTCODELETTER"));
    lblAdres[1][2]->setText(t("POST_PLAATS"));
    lblAdres[2][0]->setText(t("POSTBUSNUMMER"));
    lblAdres[2][1]->setText(t("POSTB_POSTCODECIJFER") + QLatin1Char(' ') + t("POSTB_POSTCODELETTER"));
    lblAdres[2][2]->setText(t("POSTB_PLAATS"));
    lblKadaster->setText(t("KADASTER"));
    lblFax->setText(t("FAXNUMMER"));
    lblEmail->setText(t("EMAILADRES"));
    lblWebPagina->setText(t("WEBPAGINA"));
    lblKvkNummer->setText(t("KVKNUMMER"));
    if (!r.FieldByName(QStringLiteral("KVKINSCHRIJFDATUM")).IsNull())
      lblKvkDatum->setText(
          FormatDateTime(QStringLiteral("dd-mm-yyyy"), r.FieldByName(QStringLiteral("KVKINSCHRIJFDATUM")).AsDateTime()));
    QString vorm;
    if (Live()) {
      FPrefAdres = getal("PREF_ADRES");
      if (!r.FieldByName(QStringLiteral("RECHTSVORMNR")).IsNull())
        lblRechtsvorm->setText(modDataParent->GetRechtsvormBeschrijving(getal("RECHTSVORMNR")).toLower());
      if (!r.FieldByName(QStringLiteral("ONDERNEMINGSVORMNR")).IsNull())
        vorm = modDataParent->GetOndernemingsVormBeschrijving(getal("ONDERNEMINGSVORMNR")).toLower();
      if (!r.FieldByName(QStringLiteral("ONDERNEMINGSTYPENR")).IsNull())
        lblOndernemingstype->setText(
            modDataParent->GetOndernemingsTypeBeschrijving(getal("ONDERNEMINGSTYPENR")).toLower());
    } else {
      lblRechtsvorm->setText(t("RECHTSVORM"));
      vorm = t("ONDERNEMINGSVORM");
      lblOndernemingstype->setText(t("ONDERNEMINGSTYPE"));
    }
    if (vorm == QLatin1String("paracommerciele instelling"))
      vorm = QStringLiteral("paracommerciële instelling");
    else if (vorm == QLatin1String("commerciele horecaonderneming"))
      vorm = QStringLiteral("commerciële onderneming");
    lblOndernemingsvorm->setText(vorm);
    GlobalLog->AddLog(ltStandard, QStringLiteral("Reading bijzonderheden"));
    if (memBijzonderheden->toPlainText().isEmpty())
      memBijzonderheden->setPlainText(UndoubleQuotes(modDataParent->GetBijzonderheden(FSubjectID)));
    FBijzonderhedenGeUpdate = true;
    memBijzonderheden->setReadOnly(modDataParent->GebruikerHasCode(QStringLiteral("bt17")) != 1);
  }
  for (int i = 0; i < 3; ++i) pgcAdres->setTabText(i, QString::fromLatin1(kAdresTitels[i]));
  if (FPrefAdres >= 0 && FPrefAdres <= 2) {
    pgcAdres->setCurrentIndex(FPrefAdres);
    pgcAdres->setTabText(FPrefAdres, QString::fromLatin1(kAdresTitels[FPrefAdres]) + QStringLiteral(" *"));
  }
}

void TsfmBedrijfOverzicht::mnuPrefAdresClick() {
  if (modDataParent->GebruikerHasCode(QStringLiteral("bt3")) != 1) return;
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJF SET PREF_ADRES=%d WHERE BEDRIJFID=%d"),
                                       pgcAdres->currentIndex(), FBedrijfID));
  UpdateUIBedrijf();
}

void TsfmBedrijfOverzicht::memBijzonderhedenExit() {
  if (!FBijzonderhedenGeUpdate || memBijzonderheden->isReadOnly()) return;
  modDataParent->SaveBijzonderheden(FSubjectID, memBijzonderheden->toPlainText());
}

// --- Beschrijving, Lokaliteiten, Terrassen -------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIBeschrijving() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT BESCHRIJVING, DOELSTELLING FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT BESCHRIJVING, DOELSTELLING FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d"),
                   FGes_BedrijfID));
  if (q->Eof()) return;
  Kleur(memBeschrijving);
  Kleur(memDoelstelling);
  memBeschrijving->setPlainText(FieldText(*q, QStringLiteral("BESCHRIJVING")));
  memDoelstelling->setPlainText(FieldText(*q, QStringLiteral("DOELSTELLING")));
}

void TsfmBedrijfOverzicht::UpdateUILokaliteiten() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT * FROM LOKALITEIT WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_LOK WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), FGes_BedrijfID));
  const QColor kleur = PaginaKleur();
  sgrdOppervlakte->clearContents();
  sgrdOppervlakte->setRowCount(1);
  int rij = 0;
  qint64 totaal = 0;
  for (; !q->Eof(); q->Next()) {
    sgrdOppervlakte->setRowCount(rij + 2);
    const TField& opp = q->FieldByName(QStringLiteral("OPPERVLAKTE"));
    const TField& hoogte = q->FieldByName(QStringLiteral("HOOGTE"));
    QString oppervlakte = QStringLiteral("0 m2");
    if (!opp.IsNull() && opp.AsInteger() != 0) {
      totaal += opp.AsInteger();
      oppervlakte = Honderdsten(opp.AsInteger()) + QStringLiteral(" m²");
      if (FieldIntDef(*q, QStringLiteral("ART46"), 0) == 1) oppervlakte += QStringLiteral(" (art. 46)");
    }
    Cel(sgrdOppervlakte, rij, 0, FieldText(*q, QStringLiteral("BESCHRIJVING")), kleur);
    Cel(sgrdOppervlakte, rij, 1, oppervlakte, kleur);
    Cel(sgrdOppervlakte, rij, 2,
        !hoogte.IsNull() && hoogte.AsInteger() != 0 ? Honderdsten(hoogte.AsInteger()) + QStringLiteral(" m")
                                                    : QStringLiteral("0 m"),
        kleur);
    ++rij;
  }
  sgrdOppervlakte->setRowCount(rij + 1);
  Cel(sgrdOppervlakte, rij, 0, QStringLiteral("Totaal"), kleur);
  Cel(sgrdOppervlakte, rij, 1, QString::number(totaal / 100) + QStringLiteral(" m²"), kleur);
}

void TsfmBedrijfOverzicht::UpdateUITerrassen() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT * FROM TERRAS WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), FGes_BedrijfID));
  lstvTerrassen->clear();
  lstvTerrassen->SetFontColor(PaginaKleur());
  for (; !q->Eof(); q->Next()) {
    auto getal = [&q](const char* veld) { return FieldIntDef(*q, QString::fromLatin1(veld), 0); };
    lstvTerrassen->AddItem(FieldText(*q, QStringLiteral("BESCHRIJVING")),
                           {FieldText(*q, QStringLiteral("LIGGING")), Honderdsten(getal("LENGTE")) + QStringLiteral(" m"),
                            Honderdsten(getal("BREEDTE")) + QStringLiteral(" m"),
                            Honderdsten(getal("OPPERVLAKTE")) + QStringLiteral(" m²"),
                            QString::number(getal(Live() ? "TERRASID" : "GES_TERRASID")),
                            FieldText(*q, QStringLiteral("AFMETING"))});
  }
}

void TsfmBedrijfOverzicht::lstvTerrassenDblClick() {
  const QTreeWidgetItem* item = lstvTerrassen->currentItem();
  if (!item || StrToIntOrMinusOne(TDossierListView::SubItem(item, 4)) < 0) return;
  // The terrace window comes with the snapshot view.
  ShowInformation(kNogNietBeschikbaar);
}

// --- hours ---------------------------------------------------------------------------------

void TsfmBedrijfOverzicht::VulTijdenRaster(QTableWidget* Grid, const QString& Sql, bool TweePerioden) {
  const QColor kleur = PaginaKleur();
  Grid->clearContents();
  Grid->setRowCount(7);
  // Rows Monday to Sunday: DAG 2 to 7, then 1.
  for (int rij = 0; rij < 7; ++rij) Cel(Grid, rij, 0, QString::fromLatin1(kDagNamen[rij < 6 ? rij + 2 : 1]), kleur);
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  auto tijd = [&q](const char* veld) {
    const TField& f = q->FieldByName(QString::fromLatin1(veld));
    return f.IsNull() ? QStringLiteral("00:00") : FormatDateTime(QStringLiteral("hh:nn"), f.AsDateTime());
  };
  const QString nul = QStringLiteral("00:00");
  for (; !q->Eof(); q->Next()) {
    const int dag = FieldIntDef(*q, QStringLiteral("DAG"), 0);
    if (dag < 1 || dag > 7) continue;
    const int rij = dag == 1 ? 6 : dag - 2;
    if (TweePerioden) {
      const QString van1 = tijd("VAN1"), tot1 = tijd("TOT1"), van2 = tijd("VAN2"), tot2 = tijd("TOT2");
      if (van1 != nul || tot1 != nul) {
        Cel(Grid, rij, 1, van1, kleur);
        Cel(Grid, rij, 2, tot1, kleur);
      }
      if (van2 != nul || tot2 != nul) {
        Cel(Grid, rij, 3, van2, kleur);
        Cel(Grid, rij, 4, tot2, kleur);
      }
      if (FieldIntDef(*q, QStringLiteral("KOOPZONDAG"), 0) == 1) lblKoopzondag->setVisible(true);
    } else {
      const QString van = tijd("VAN"), tot = tijd("TOT");
      if (van != nul || tot != nul) {
        Cel(Grid, rij, 1, van, kleur);
        Cel(Grid, rij, 2, tot, kleur);
      }
    }
  }
}

void TsfmBedrijfOverzicht::UpdateUIOpeningstijden() {
  lblKoopzondag->setVisible(false);
  VulTijdenRaster(sgrdOpeningstijden,
                  Live() ? Fmt(QStringLiteral("SELECT * FROM BEDRIJFOPTIJDEN  WHERE BEDRIJFNR = %d"), FBedrijfID)
                         : Fmt(QStringLiteral("SELECT * FROM GES_BEDOPTIJDEN WHERE GES_BEDRIJFNR = %d"), FGes_BedrijfID),
                  true);
}

void TsfmBedrijfOverzicht::UpdateUISchenktijden() {
  lblSchenktijden->clear();
  const QString sql =
      Live() ? Fmt(QStringLiteral("SELECT * FROM SCHENKTIJDEN WHERE BEDRIJFNR = %d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_SCHENKTIJDEN WHERE GES_BEDRIJFNR = %d"), FGes_BedrijfID);
  bool rond = false;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(sql);
    if (!q->Eof() && FieldIntDef(*q, QStringLiteral("RONDACTIVITEIT"), 0) == 1) {
      rond = true;
      lblSchenktijden->setText(
          Fmt(QStringLiteral("Schenktijden rond activiteiten: Van %s uur voor, tijdens en tot %s uur na de "
                             "hoofdactiviteit"),
              FieldText(*q, QStringLiteral("VANVOOR")), FieldText(*q, QStringLiteral("TOTNA"))));
    }
  }
  lblSchenktijden->setVisible(rond);
  sgrdSchenktijden->setVisible(!rond);
  if (!rond) VulTijdenRaster(sgrdSchenktijden, sql, false);
}

// --- police team, Bibob --------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIPolitieteam() {
  for (QLabel* l : lblPolitie) l->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE INSTANTIEID IN (SELECT INSTANTIENR FROM BEDRIJF_INST WHERE "
                         "BEDRIJFNR=%d AND TYPEINST=1)"),
          FBedrijfID));
  if (q->Eof()) {
    lblPolitie[0]->setText(QStringLiteral("Standaard"));
    return;
  }
  const char* velden[8] = {"REGIO", "CONTACTPERSOON", "STRAAT", "POSTCODE", "PLAATS", "TELEFOONNUMMER", "FAXNUMMER",
                           "EMAILADRES"};
  for (int i = 0; i < 8; ++i) lblPolitie[i]->setText(FindFieldText(*q, QString::fromLatin1(velden[i])));
}

void TsfmBedrijfOverzicht::UpdateUIBibob() {
  sgrdBibob->clearContents();
  sgrdBibob->setRowCount(2);
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM BIBOB WHERE BEDRIJFNR = %d ORDER BY DATUM"), FBedrijfID));
  int rij = 0;
  for (; !q->Eof(); q->Next(), ++rij) {
    sgrdBibob->setRowCount(std::max(2, rij + 1));
    const TField& datum = q->FieldByName(QStringLiteral("DATUM"));
    Cel(sgrdBibob, rij, 0, datum.IsNull() ? QString() : FormatDateTime(QStringLiteral("dd-mm-yyyy"), datum.AsDateTime()),
        kLiveColor);
    Cel(sgrdBibob, rij, 1, FieldText(*q, QStringLiteral("BESCHRIJVING")), kLiveColor);
    Cel(sgrdBibob, rij, 2, FieldText(*q, QStringLiteral("DOCUMENT")), kLiveColor);
  }
}

void TsfmBedrijfOverzicht::sgrdBibobDblClick(int Row) {
  if (Row < 0 || !sgrdBibob->item(Row, 1)) return;
  // A stored "\" separates folders like "/".
  const QString naam = Cel(sgrdBibob, Row, 2).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (naam.isEmpty()) {
    GlobalLog->AddLog(ltStandard, QStringLiteral("Gedrukt op een bibob regel, maar er is geen filename"));
    return;
  }
  const QString inMap = modDataParent->GetSubjectFileName(FSubjectID, naam);
  const QString bestand = QFileInfo::exists(inMap) ? inMap : naam;
  if (!QFileInfo::exists(bestand))
    throw Exception(QStringLiteral("Het word-bestand is '") + QFileInfo(bestand).fileName() +
                    QStringLiteral("' niet gevonden!") + QLatin1Char('\r') + QStringLiteral("Het pad is'") + bestand +
                    QStringLiteral("'"));
  Opener().OpenDocument(bestand);
}

// --- history and snapshots -----------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIGeschiedenis() {
  lbxHistorie->clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM VLAGHISTORIE WHERE PROCESNR = %d ORDER BY VLAGHISTORIEID"), FProcesID));
    for (; !q->Eof(); q->Next()) {
      const QString tekst = FieldText(*q, QStringLiteral("BESCHRIJVING"));
      if (tekst.isEmpty()) continue;
      const TField& datum = q->FieldByName(QStringLiteral("DATUM"));
      lbxHistorie->addItem((datum.IsNull() ? QStringLiteral("onbekend  ")
                                           : FormatDateTime(QStringLiteral("dd-mm-yyyy"), datum.AsDateTime())) +
                           QLatin1Char(' ') + tekst);
    }
  }
  lbxFotos->clear();
  FGeschiedenisIDLijst.clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE BEDRIJFNR=") +
                                           QString::number(FBedrijfID) + QStringLiteral(" ORDER BY SNAPSHOTDD"));
    for (; !q->Eof(); q->Next()) {
      lbxFotos->addItem(Fmt(QStringLiteral("%s (%s)"), FieldText(*q, QStringLiteral("NAAM")),
                            FormatDateTime(QStringLiteral("dd-mm-yyyy"),
                                           q->FieldByName(QStringLiteral("SNAPSHOTDD")).AsDateTime())));
      FGeschiedenisIDLijst << FieldIntDef(*q, QStringLiteral("GES_BEDRIJFID"), -1);
    }
  }
  cmdMakeFoto->setEnabled(!FStatischArchief && modDataParent->GebruikerHasCode(QStringLiteral("bt20")) == 1);
  UpdateFotoKnoppen();
  if (lbxHistorie->count() > 0) lbxHistorie->setCurrentRow(lbxHistorie->count() - 1);
}

void TsfmBedrijfOverzicht::UpdateFotoKnoppen() {
  cmdDeleteFoto->setEnabled(lbxFotos->currentRow() >= 0 && IsAdmin() && !FStatischArchief);
}

void TsfmBedrijfOverzicht::lbxFotosClick() { UpdateFotoKnoppen(); }

void TsfmBedrijfOverzicht::cmdMakeFotoClick() {
  {
    // The history line and the snapshot go together or not at all.
    TSavepointGuard guard(*ZavDatabase);
    modDataParent->SaveActionIntoHistory(modDataParent->GetAnyProcesID(FSubjectID), Now(),
                                         QStringLiteral("Momentopname is gemaakt (") +
                                             modDataParent->GetCurrentGebruikerNaam() + QStringLiteral(")"),
                                         QString());
    modHistory->SaveToHistory(FSubjectID, -1);
    guard.Release();
  }
  ZavDatabase->CommitRetaining();
  UpdateUIGeschiedenis();
}

void TsfmBedrijfOverzicht::cmdDeleteFotoClick() {
  struct TReload {
    TsfmBedrijfOverzicht* Self;
    ~TReload() { RunHandler([this] { Self->UpdateUIGeschiedenis(); }); }
  } reload{this};
  const int regel = lbxFotos->currentRow();
  if (regel < 0 || regel >= FGeschiedenisIDLijst.size()) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u deze momentopname (") + lbxFotos->item(regel)->text() +
                     QStringLiteral(") wilt verwijderen?"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  {
    TSavepointGuard guard(*ZavDatabase);
    modHistory->DeleteGesBedrijf(FGeschiedenisIDLijst[regel]);
    guard.Release();
  }
  ZavDatabase->CommitRetaining();
}

void TsfmBedrijfOverzicht::lbxFotosDblClick() {
  const int regel = lbxFotos->currentRow();
  if (regel < 0 || regel >= FGeschiedenisIDLijst.size()) return;
  // The snapshot window comes with its own part of the program.
  ShowInformation(kNogNietBeschikbaar);
}

// --- owners --------------------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIPandeigenaar() {
  // Links are written by the company's edit dialog only: adding or removing
  // here would be lost.
  sfmPandeigenaar1->cmdAddPandeigenaar->setEnabled(false);
  sfmPandeigenaar1->cmdDelPandeigenaar->setEnabled(false);
  sfmPandeigenaar1->cmdAltPandeigenaar->setEnabled(modDataParent->GebruikerHasCode(QStringLiteral("bt23")) != 0);
  sfmPandeigenaar1->UpdateUI(FBedrijfID);
}

bool TsfmBedrijfOverzicht::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memBijzonderheden && event->type() == QEvent::FocusOut)
    RunHandler([this] { memBijzonderhedenExit(); });
  if (event->type() == QEvent::KeyPress && OnKeyDown && OnKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  return TsfmDigDossierStandIn::eventFilter(watched, event);
}
