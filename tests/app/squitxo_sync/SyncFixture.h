#pragma once
// The synchronisation tests: the import fixture with the date dialog and the
// waiting window of the run, and the requests to the case system answered
// by a fake of the request layer that records what was asked.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "SquitXOFixture.h"
#include "uBijwerkenSquitXO.h"
#include "uSelectFromDataset.h"
#include "uSquitXOWaiting.h"

class SyncFixture : public SquitXOFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A case list with the keys (an empty key: a case without "sxoSleutel").
  static QString ZakenLijst(const QStringList& Sleutels);
  // A case of type DHW-EXPL with the key and, when above 0, a location
  // dossier id.
  static QString Zaak(int Sleutel, int LocatieDossierId = -1, const QString& Type = QStringLiteral("DHW-EXPL"));
  // The fixture's location dossier with another id, postcode and number.
  static QString Dossier(const QString& Id, const QString& Postcode = QStringLiteral("1234AB"),
                         const QString& Huisnummer = QStringLiteral("12"));

  // What the fake requests answer: the case list, cases by key (a key
  // without answer gives false), dossiers by id.
  QString FZakenLijst;
  QMap<QString, QString> FZaken;
  QMap<int, QString> FDossiers;
  // "GetZakenLijst(12-03-2024 09:00, 15-03-2024 09:00)", "GetZaak(4711)",
  // "GetLocatieDossier(1, 8120)".
  QStringList FVerzoeken;
  // The waiting window's visibility at each request, in order.
  QList<bool> FWachtenZichtbaar;

  // The picker's answers in order: a row to take (0-based) or -1 for
  // "niet gevonden"; each showing records its rows as "subjectnr naam".
  QList<int> FKeuzes;
  QList<QStringList> FGetoond;

  std::unique_ptr<TfrmBijwerkenSquitXO> FBijwerken;
  std::unique_ptr<TfrmSquitXOWaiting> FWachten;
};
