#pragma once
// A ZS-DMS for tests, on TSoapStub: takes each operation at its own address
// (questions at /beantwoordvraag, notices at /ontvangasynchroon, free
// messages at /vrijeberichten; another path gets a 404), answers from the
// fixture folder's templates: new identifications ("ZK-0001", "DOC-0001",
// ...), a Bv03 echoing the notice's referentienummer as crossRefnummer, the
// details of the case asked for, the documents added to a case and the
// document read with its content. A fault set for an operation replaces its
// normal answer.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "TSoapStub.h"

namespace couplingtest {

// A document the stub holds.
struct TZsDmsStubDocument {
  QString Identificatie;
  QString ZaakIdentificatie;
  QString Titel;
  QString Beschrijving;
  QString Auteur;
  QString Link;
  QString Vertrouwelijkheid;
  QString Bestandsnaam;
  QString ContentType = QStringLiteral("application/pdf");
  // In the list answer.
  QString Registratiedatum = QStringLiteral("20240301");
  QByteArray Inhoud;
};

// What an operation answers instead of its normal answer.
enum class TZsDmsFout {
  Geen,
  // HTTP 500 with a StUF fault (Fo02).
  StufFout,
  // The answer's berichtcode is "Fo03".
  Berichtcode,
  // The Bv03 names another referentienummer.
  CrossRef,
  // The La01 object is another case.
  AnderObject,
  // indicatorVervolgvraag "true" (a read: two documents).
  Vervolgvraag,
  // A La01 without antwoord.
  GeenAntwoord,
  // An antwoord without object.
  GeenObject,
  // A Du02 without identificatie.
  GeenIdentificatie,
};

class TZsDmsStub : public TSoapStub {
 public:
  explicit TZsDmsStub(const QString& FixtureFolder);
  ~TZsDmsStub() override;

  QString VraagUrl() const { return Url(QStringLiteral("/beantwoordvraag")); }
  QString KennisgevingUrl() const { return Url(QStringLiteral("/ontvangasynchroon")); }
  QString VrijeBerichtenUrl() const { return Url(QStringLiteral("/vrijeberichten")); }
  // The settings that point the program at this stub, as an installation
  // names its supplier, addresses and applications.
  QList<QPair<QString, QString>> Instellingen() const {
    return {
        {QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern")},
        {QStringLiteral("zsdms_externe_adres_beantwoordvraag"), VraagUrl()},
        {QStringLiteral("zsdms_externe_adres_ontvangasynchroon"), KennisgevingUrl()},
        {QStringLiteral("zsdms_externe_adres_vrijeberichten"), VrijeBerichtenUrl()},
        {QStringLiteral("zsdms_externe_zender_applicatie"), QStringLiteral("CALVANE")},
        {QStringLiteral("zsdms_externe_ontvanger_applicatie"), QStringLiteral("DMS")},
        {QStringLiteral("zsdms_externe_vertrouwelijkaanduiding"), QStringLiteral("ZAAKVERTROUWELIJK")},
    };
  }

  // Lists the document with its case and answers its read.
  void AddDocument(const TZsDmsStubDocument& Document);
  void SetFout(const QString& Operation, TZsDmsFout Fout);

  // The operations received (the SOAPAction after its last "/"), in order.
  QStringList Operations() const;
  // The body of the n-th request of an operation; empty when there is none.
  QString Body(const QString& Operation, int Index = 0) const;

  // The normal answers, for tests that build their own.
  QByteArray La01(const QString& Element, const QString& Entiteittype, const QString& CrossRef,
                  const QByteArray& Antwoord, const QString& Vervolgvraag = QStringLiteral("false")) const;
  QByteArray DocumentObject(const TZsDmsStubDocument& Document) const;
  // Aantal letters of the case "ZK-1" announced to the program (rows of
  // ZSDMSZAAKHASDOC, left for the caller to commit), each named
  // "brief.pdf", with the identifications "DOC-0", "DOC-1" ...
  void MeldBrieven(int Aantal) const;

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;

 private:
  QString Template(const QString& Name) const;

  QString FFolder;
  mutable std::mutex FDataLock;
  QMap<QString, TZsDmsStubDocument> FDocuments;
  // Each document's object as its read answers it, made once.
  QMap<QString, QByteArray> FObjects;
  QStringList FOrder;
  QMap<QString, TZsDmsFout> FFouten;
  int FZaakNummer = 0;
  int FDocumentNummer = 0;
};

// Golden message bodies are kept with a line per element; these turn a
// one-line body into that form and back.
QString PrettyXml(const QString& OneLine);
QString OneLineXml(const QString& Pretty);

}  // namespace couplingtest
