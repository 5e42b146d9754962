/*
 * Sets up a synchronisation run that needs neither a case system nor a user. The three request
 * functions of the coupling answer from the fixture's strings and maps, and both dialogs are
 * answered at once by a chooser function. Requests and pickers write the waiting window's
 * visibility to one shared list, so its order is the order in which they happened. The static
 * helpers build the XML that a test puts into those members before it starts the run.
 */
#include "SyncFixture.h"

#include <QAbstractItemModel>
#include <QTableView>

#include "uNotify.h"

void SyncFixture::SetUp() {
  SquitXOFixture::SetUp();
  FBijwerken = std::make_unique<TfrmBijwerkenSquitXO>();
  frmBijwerkenSquitXO = FBijwerken.get();
  FWachten = std::make_unique<TfrmSquitXOWaiting>();
  frmSquitXOWaiting = FWachten.get();

  auto& verzoeken = FKoppeling->Verzoeken;
  verzoeken.GetZakenLijst = [this](TDateTime Start, TDateTime Eind, QString& Lijst) {
    FVerzoeken << QStringLiteral("GetZakenLijst(%1, %2)")
                      .arg(FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), Start),
                           FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), Eind));
    FWachtenZichtbaar << FWachten->isVisible();
    Lijst = FZakenLijst;
    return true;
  };
  verzoeken.GetZaak = [this](const QString& Sleutel, QString& Zaak) {
    FVerzoeken << QStringLiteral("GetZaak(%1)").arg(Sleutel);
    FWachtenZichtbaar << FWachten->isVisible();
    // value() does not insert a missing key, so contains() still reports false for it and the
    // request counts as failed.
    Zaak = FZaken.value(Sleutel);
    return FZaken.contains(Sleutel);
  };
  verzoeken.GetLocatieDossier = [this](int Gebied, int Id, QString& Dossier) {
    FVerzoeken << QStringLiteral("GetLocatieDossier(%1, %2)").arg(Gebied).arg(Id);
    FWachtenZichtbaar << FWachten->isVisible();
    // An unknown id gives an empty text but still succeeds, unlike GetZaak.
    Dossier = FDossiers.value(Id);
    return true;
  };

  SelectFromDatasetChooser() = [this](TfrmSelectFromDataset& Kiezer) {
    QStringList rijen;
    const QAbstractItemModel* model = Kiezer.DbGrid->model();
    for (int rij = 0; rij < model->rowCount(); ++rij)
      rijen << model->index(rij, 0).data().toString() + QLatin1Char(' ') + model->index(rij, 1).data().toString();
    FGetoond << rijen;
    FWachtenZichtbaar << FWachten->isVisible();
    // Each picker uses up one answer; with the queue empty it is cancelled, so a test needs to
    // queue only the rows it takes.
    const int keuze = FKeuzes.isEmpty() ? -1 : FKeuzes.takeFirst();
    if (keuze < 0) return int(mrCancel);
    Kiezer.KiesRij(keuze);
    return int(mrOk);
  };
  BijwerkenSquitXOChooser() = [](TfrmBijwerkenSquitXO&) { return int(mrOk); };
}

void SyncFixture::TearDown() {
  // The picker's function captures this fixture and must not stay installed after it.
  SelectFromDatasetChooser() = nullptr;
  BijwerkenSquitXOChooser() = nullptr;
  // The global is cleared before its window is freed, so it does not point at a deleted object in
  // between.
  frmSquitXOWaiting = nullptr;
  FWachten.reset();
  frmBijwerkenSquitXO = nullptr;
  FBijwerken.reset();
  SquitXOFixture::TearDown();
}

QString SyncFixture::ZakenLijst(const QStringList& Sleutels) {
  QString zaken;
  for (const QString& sleutel : Sleutels)
    zaken += sleutel.isEmpty() ? QStringLiteral("<zaak><identificatie>zonder</identificatie></zaak>")
                               : QStringLiteral("<zaak><sxoSleutel>%1</sxoSleutel></zaak>").arg(sleutel);
  return QStringLiteral("<getZakenLijstResponse><zakenLijst>%1</zakenLijst></getZakenLijstResponse>").arg(zaken);
}

QString SyncFixture::Zaak(int Sleutel, int LocatieDossierId, const QString& Type) {
  // The first arg() fills both places of %1, the second fills %2 and %3 together: Zaak(4711, 8120)
  // gets key 4711, identification Z-4711 and the dossier element.
  return QStringLiteral("<zaakDetail><zaak><sxoSleutel>%1</sxoSleutel><identificatie>Z-%1</identificatie>"
                        "<startdatum>20240301</startdatum><categorie><type>%2</type></categorie>%3"
                        "<externeBetrokkenen/></zaak></zaakDetail>")
      .arg(Sleutel)
      .arg(Type,
           LocatieDossierId > 0 ? QStringLiteral("<locatieDossierId>%1</locatieDossierId>").arg(LocatieDossierId)
                                : QString());
}

QString SyncFixture::Dossier(const QString& Id, const QString& Postcode, const QString& Huisnummer) {
  QString dossier = Fixture(QStringLiteral("locatiedossier.xml"));
  // Only a null Id removes the element; an empty one would leave an empty element. The
  // replacements need the exact texts of the XML file and change nothing when these differ.
  dossier.replace(QStringLiteral("<id>8120</id>"), Id.isNull() ? QString() : QStringLiteral("<id>%1</id>").arg(Id));
  dossier.replace(QStringLiteral("<postcode>1234AB</postcode>"), QStringLiteral("<postcode>%1</postcode>").arg(Postcode));
  dossier.replace(QStringLiteral("<huisnummer>12</huisnummer>"),
                  QStringLiteral("<huisnummer>%1</huisnummer>").arg(Huisnummer));
  return dossier;
}
