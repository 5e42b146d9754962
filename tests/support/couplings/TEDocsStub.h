#pragma once
// The document store for tests, on TSoapStub: one service address
// ("/edocs"), the operation the SOAPAction after the store's WSDL
// namespace. It keeps cases and documents with their versions, parses an
// upload's multipart message and answers:
// - zaakRegistreren: a case it knows already as HTTP 500 with the fault
//   code "BESTAANDE ZAAK";
// - documentRegistreren: a new id ("DOC-1", ...), or no documentIdentificatie;
// - zaakDocumentenOpvragen: the case's documents, at most maximumAantal;
// - documentOpvragen: the document and its version numbers (or the set
//   texts);
// - documentVersieOpvragen: the content inline (base64), as a "--uuid:"
//   attachment (with an extra header after Content-Type on request) or not
//   at all;
// - documentVersieToevoegen: a new version from the inline content.
// Streaming, an upload is not kept: its document gets a small version.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "TSoapStub.h"

namespace couplingtest {

class TEDocsStub : public TSoapStub {
 public:
  enum class TInhoud { Inline, Attachment, AttachmentMetHeader, Geen };

  struct TVersie {
    QByteArray Bytes;
    // As sent in xmlmime:contentType ("application/pdf", ".qvmail", ...).
    QString ContentType;
    QString Bestandsnaam;
  };
  struct TDocument {
    QString Id;
    QString Zaak;
    QString Type = QStringLiteral("bijlage");
    QString Omschrijving;
    QString Auteur;
    QString Vertrouwelijkheid;
    QString Datum = QStringLiteral("2024-03-01");
    QList<TVersie> Versies;
  };
  // The parts of the last upload as received.
  struct TUpload {
    QList<QPair<QString, QString>> RootHeaders;
    QString Envelope;
    QList<QPair<QString, QString>> AttachmentHeaders;
    QByteArray Bytes;
  };

  TEDocsStub();
  ~TEDocsStub() override;

  QString Adres() const { return Url(QStringLiteral("/edocs")); }

  void AddZaak(const QString& Zaak);
  void AddDocument(const TDocument& Document);
  TDocument Document(const QString& Id) const;
  QStringList Documenten() const;
  // How version content is answered.
  void SetInhoud(TInhoud Inhoud);
  // The next n read-backs of a version answer without content.
  void SetLegeInhoud(int Aantal);
  // Version numbers documentOpvragen answers in place of the real ones
  // (an empty list: none).
  void SetVersieTeksten(const std::optional<QStringList>& Teksten);
  // documentRegistreren answers without an id.
  void SetZonderId(bool Value);

  // A documentVersieOpvragen answer whose attachment is Size generated
  // bytes, streamed.
  static TStubAnswer StreamedAttachment(const QString& ContentType, qint64 Size);

  QStringList Operations() const;
  // The body of the n-th request of an operation; empty when none.
  QString Body(const QString& Operation, int Index = 0) const;
  TUpload LastUpload() const;

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;

 private:
  TStubAnswer Registreer(const TStubRequest& Request);
  TStubAnswer Versie(const QString& Body);

  mutable std::mutex FDataLock;
  QSet<QString> FZaken;
  QMap<QString, TDocument> FDocumenten;
  QStringList FVolgorde;
  TInhoud FInhoud = TInhoud::Inline;
  int FLegeInhoud = 0;
  std::optional<QStringList> FVersieTeksten;
  bool FZonderId = false;
  int FVolgnummer = 0;
  TUpload FUpload;
};

}  // namespace couplingtest
