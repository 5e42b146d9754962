/*
 * Plays a document system over SOAP by filling XML templates from a folder. Answer checks address
 * and action, looks up the fault set for the operation and builds a confirmation, a generated
 * number or an answer about a case or document. AddDocument renders a document once and stores the
 * result beside its values, for the questions to read. The lock is taken only around the shared
 * maps and counters. Apart from the serving, PrettyXml and OneLineXml change the layout of XML,
 * and MeldBrieven writes messages to the database.
 */
#include "TZsDmsStub.h"

#include <QFile>
#include <QRegularExpression>

#include "AppModules.h"
#include "qvxmllib.h"
#include "uZavDatabase.h"
#include "uZsDmsLib.h"

namespace couplingtest {

namespace {

const QString kVraag = QStringLiteral("/beantwoordvraag");
const QString kKennisgeving = QStringLiteral("/ontvangasynchroon");
const QString kVrij = QStringLiteral("/vrijeberichten");

// The ending of the name decides the address. Another ending gives an empty path, which Answer
// compares with the path of the request and so refuses.
QString PathOf(const QString& Operation) {
  if (Operation.endsWith(QLatin1String("_Lk01"))) return kKennisgeving;
  if (Operation.endsWith(QLatin1String("_Lv01"))) return kVraag;
  if (Operation.endsWith(QLatin1String("_Di02"))) return kVrij;
  return QString();
}

// The text of the first element written with that name in the body.
QString ElementText(const QByteArray& Body, const QByteArray& Name) {
  // The tag must be written without attributes to be found. With a 3-character opening tag at 0
  // and the closing tag at 4, the text is the 4 - 0 - 3 = 1 character at position 3.
  const QByteArray open = '<' + Name + '>';
  const qsizetype start = Body.indexOf(open);
  if (start < 0) return QString();
  const qsizetype end = Body.indexOf("</" + Name + '>', start);
  return XmlUnescape(QString::fromUtf8(Body.mid(start + open.size(), end - start - open.size())));
}

// The identificatie asked for in the gelijk block.
QString Gelijk(const QByteArray& Body) {
  // The search leaves out the closing bracket, so the block may have attributes. Only 4096 bytes
  // from there are copied and searched, however large the message; the identificatie must lie
  // within them.
  const qsizetype at = Body.indexOf("<ZKN:gelijk");
  return at < 0 ? QString() : ElementText(Body.mid(at, 4096), "ZKN:identificatie");
}

// Replaces each {{KEY}} by its value, in key order and without escaping, so plain text must be
// escaped before. A marker without a value stays in the text, which is what Splice depends on. A
// value must not hold the marker of a later key, as that would be filled too.
QString Fill(QString Text, const QMap<QString, QString>& Values) {
  for (auto it = Values.begin(); it != Values.end(); ++it)
    Text.replace(QStringLiteral("{{") + it.key() + QStringLiteral("}}"), it.value());
  return Text;
}

// A document's values that both its object and its list entry carry.
QMap<QString, QString> Metadata(const TZsDmsStubDocument& d) {
  return {{QStringLiteral("IDENTIFICATIE"), XmlEscape(d.Identificatie)},
          {QStringLiteral("TITEL"), XmlEscape(d.Titel)},
          {QStringLiteral("BESCHRIJVING"), XmlEscape(d.Beschrijving)},
          {QStringLiteral("CONTENTTYPE"), XmlEscape(d.ContentType)},
          {QStringLiteral("VERTROUWELIJKHEID"), XmlEscape(d.Vertrouwelijkheid)},
          {QStringLiteral("AUTEUR"), XmlEscape(d.Auteur)},
          {QStringLiteral("LINK"), XmlEscape(d.Link)}};
}

// The filled text with the bytes in place of its one placeholder: a
// document's content is never copied through a QString.
QByteArray Splice(const QString& Filled, const QString& Name, const QByteArray& Bytes) {
  const QString marker = QStringLiteral("{{") + Name + QStringLiteral("}}");
  // The marker has to be in the text, and only its first occurrence is replaced.
  const qsizetype at = Filled.indexOf(marker);
  return Filled.left(at).toUtf8() + Bytes + Filled.mid(at + marker.size()).toUtf8();
}

}  // namespace

TZsDmsStub::TZsDmsStub(const QString& FixtureFolder) : FFolder(FixtureFolder) {}

TZsDmsStub::~TZsDmsStub() { Stop(); }

QString TZsDmsStub::Template(const QString& Name) const {
  QFile file(FFolder + QLatin1Char('/') + Name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TZsDmsStub::AddDocument(const TZsDmsStubDocument& Document) {
  // Rendered before the lock is taken, since it reads a file and encodes the content; Answer then
  // only fetches the result.
  const QByteArray object = DocumentObject(Document);
  std::lock_guard l(FDataLock);
  if (!FDocuments.contains(Document.Identificatie)) FOrder.append(Document.Identificatie);
  FDocuments[Document.Identificatie] = Document;
  FObjects[Document.Identificatie] = object;
}

void TZsDmsStub::SetFout(const QString& Operation, TZsDmsFout Fout) {
  std::lock_guard l(FDataLock);
  // Stays in force for later requests of this operation until another value, such as Geen,
  // replaces it.
  FFouten[Operation] = Fout;
}

QStringList TZsDmsStub::Operations() const {
  QStringList operations;
  for (const TStubRequest& request : Requests()) operations.append(request.SoapAction().section(QLatin1Char('/'), -1));
  return operations;
}

QString TZsDmsStub::Body(const QString& Operation, int Index) const {
  for (const TStubRequest& request : Requests())
    if (request.SoapAction().section(QLatin1Char('/'), -1) == Operation && Index-- == 0) return request.Text();
  return QString();
}

// ANTWOORD is not among the filled values, so its marker remains and Splice puts the bytes there.
// The element name is a parameter, which lets MeldBrieven use the same template for edcLk01.
QByteArray TZsDmsStub::La01(const QString& Element, const QString& Entiteittype, const QString& CrossRef,
                            const QByteArray& Antwoord, const QString& Vervolgvraag) const {
  return Splice(Fill(Template(QStringLiteral("la01.xml")), {{QStringLiteral("ELEMENT"), Element},
                                                            {QStringLiteral("BERICHTCODE"), QStringLiteral("La01")},
                                                            {QStringLiteral("ENTITEITTYPE"), Entiteittype},
                                                            {QStringLiteral("CROSSREF"), CrossRef},
                                                            {QStringLiteral("VERVOLGVRAAG"), Vervolgvraag}}),
                QStringLiteral("ANTWOORD"), Antwoord);
}

QByteArray TZsDmsStub::DocumentObject(const TZsDmsStubDocument& d) const {
  QMap<QString, QString> values = Metadata(d);
  values.insert(QStringLiteral("BESTANDSNAAM"), XmlEscape(d.Bestandsnaam));
  values.insert(QStringLiteral("ZAAK"), XmlEscape(d.ZaakIdentificatie));
  return Splice(Fill(Template(QStringLiteral("document.xml")), values), QStringLiteral("INHOUD"), d.Inhoud.toBase64());
}

TStubAnswer TZsDmsStub::Answer(const TStubRequest& Request) {
  const QString action = Request.SoapAction();
  const QString operation = action.section(QLatin1Char('/'), -1);
  // operation is what follows the last slash, so the first test requires everything before it to
  // be exactly the namespace. The second ties the operation to its own address.
  if (action != ZknNamespace + QLatin1Char('/') + operation || PathOf(operation) != Request.Path)
    return TStubAnswer::Empty(404);
  TZsDmsFout fout;
  {
    std::lock_guard l(FDataLock);
    // Copied once under the lock, so a SetFout during the request can't change the fault halfway
    // through the reply.
    fout = FFouten.value(operation, TZsDmsFout::Geen);
  }
  if (fout == TZsDmsFout::StufFout) return TStubAnswer::Xml(Template(QStringLiteral("fo02.xml")).toUtf8(), 500);

  const QString referentie = ElementText(Request.Body, "StUF:referentienummer");
  const QString berichtcode = fout == TZsDmsFout::Berichtcode ? QStringLiteral("Fo03") : QString();

  if (operation.endsWith(QLatin1String("_Lk01")))
    return TStubAnswer::Xml(
        Fill(Template(QStringLiteral("bv03.xml")),
             {{QStringLiteral("BERICHTCODE"), berichtcode.isEmpty() ? QStringLiteral("Bv03") : berichtcode},
              {QStringLiteral("CROSSREF"), fout == TZsDmsFout::CrossRef ? QStringLiteral("andere-referentie") : referentie}})
            .toUtf8());

  if (operation.endsWith(QLatin1String("_Di02"))) {
    const bool zaak = operation.startsWith(QLatin1String("genereerZaak"));
    QString identificatie;
    {
      std::lock_guard l(FDataLock);
      // Padded to four digits: ZK-0001, then ZK-0002, with documents counted apart. The number is
      // used up even when GeenIdentificatie leaves it out of the reply.
      identificatie = zaak ? QStringLiteral("ZK-%1").arg(++FZaakNummer, 4, 10, QLatin1Char('0'))
                           : QStringLiteral("DOC-%1").arg(++FDocumentNummer, 4, 10, QLatin1Char('0'));
    }
    return TStubAnswer::Xml(
        Fill(Template(QStringLiteral("du02.xml")),
             {{QStringLiteral("ELEMENT"), QString(operation).replace(QLatin1String("_Di02"), QLatin1String("_Du02"))},
              {QStringLiteral("CROSSREF"), referentie},
              {QStringLiteral("FUNCTIE"), ElementText(Request.Body, "StUF:functie")},
              {QStringLiteral("OBJECT"), zaak ? QStringLiteral("zaak") : QStringLiteral("document")},
              {QStringLiteral("ENTITEITTYPE"), zaak ? QStringLiteral("ZAK") : QStringLiteral("EDC")},
              {QStringLiteral("IDENTIFICATIE"), fout == TZsDmsFout::GeenIdentificatie
                                                   ? QString()
                                                   : QStringLiteral("<ZKN:identificatie>%1</ZKN:identificatie>")
                                                         .arg(identificatie)}})
            .toUtf8());
  }

  // The questions.
  const QString gevraagd = Gelijk(Request.Body);
  // Only this question returns a stored object; the others get a case, with documents filled in
  // just for geefLijstZaakdocumenten_Lv01.
  const bool leesDocument = operation == QLatin1String("geefZaakdocumentLezen_Lv01");
  QByteArray antwoord;
  if (leesDocument) {
    {
      std::lock_guard l(FDataLock);
      antwoord = FObjects.value(gevraagd);
    }
    // The object is sent twice here, and VERVOLGVRAAG is set to true below.
    if (fout == TZsDmsFout::Vervolgvraag) antwoord += antwoord;
  } else {
    QString documenten;
    if (operation == QLatin1String("geefLijstZaakdocumenten_Lv01")) {
      // Held for the whole loop, as d refers into FDocuments; Template and Fill take no lock
      // themselves.
      std::lock_guard l(FDataLock);
      const QString regel = Template(QStringLiteral("lijst-document.xml"));
      for (const QString& id : FOrder) {
        const TZsDmsStubDocument& d = FDocuments[id];
        if (d.ZaakIdentificatie != gevraagd) continue;
        QMap<QString, QString> values = Metadata(d);
        values.insert(QStringLiteral("REGISTRATIEDATUM"), XmlEscape(d.Registratiedatum));
        documenten += Fill(regel, values);
      }
    }
    // The case is not looked up: the id asked for is returned whether or not a document belongs to
    // it.
    antwoord = Fill(Template(QStringLiteral("zaak.xml")),
                    {{QStringLiteral("IDENTIFICATIE"),
                      fout == TZsDmsFout::AnderObject ? QStringLiteral("ANDERE-ZAAK") : XmlEscape(gevraagd)},
                     {QStringLiteral("DOCUMENTEN"), documenten}})
                   .toUtf8();
  }
  // GeenObject leaves an empty ZKN:antwoord, while GeenAntwoord leaves out that element too, so
  // this clearing must come before the wrapping.
  if (fout == TZsDmsFout::GeenObject) antwoord.clear();
  if (fout != TZsDmsFout::GeenAntwoord)
    antwoord = "<ZKN:antwoord>\n" + antwoord + "</ZKN:antwoord>";
  else
    antwoord.clear();
  QByteArray body = La01(leesDocument ? QStringLiteral("edcLa01") : QStringLiteral("zakLa01"),
                         leesDocument ? QStringLiteral("EDC") : QStringLiteral("ZAK"), referentie, antwoord,
                         fout == TZsDmsFout::Vervolgvraag ? QStringLiteral("true") : QStringLiteral("false"));
  // The method La01 always fills in the code La01, so another code is put into the finished bytes.
  if (!berichtcode.isEmpty()) body.replace("<StUF:berichtcode>La01<", "<StUF:berichtcode>Fo03<");
  return TStubAnswer::Xml(body);
}

// Walks over the tokens, each a tag or a run of text, and puts each on its own line unless it
// belongs to a leaf. An element a holding b with the text x gives three lines: the opening of a, b
// with its text and closing tag indented by 2, and the closing of a.
QString PrettyXml(const QString& OneLine) {
  static const QRegularExpression tags(QStringLiteral("<[^>]*>|[^<]+"));
  QString out;
  int depth = 0;
  enum { None, Open, Text, Other } previous = None;
  for (auto it = tags.globalMatch(OneLine); it.hasNext();) {
    const QString token = it.next().captured();
    const auto newline = [&] {
      if (!out.isEmpty()) out += QLatin1Char('\n');
      out += QString(2 * depth, QLatin1Char(' '));
    };
    if (!token.startsWith(QLatin1Char('<'))) {
      out += token;
      previous = Text;
    } else if (token.startsWith(QLatin1String("</"))) {
      // Lowered before the line break, while an opening tag raises depth after its own, so that
      // both get the same indent. After text or directly after the opening tag there is no break,
      // which keeps leaf and empty elements on one line.
      --depth;
      if (previous != Text && previous != Open) newline();
      out += token;
      previous = Other;
    } else if (token.endsWith(QLatin1String("/>")) || token.startsWith(QLatin1String("<?"))) {
      newline();
      out += token;
      previous = Other;
    } else {
      newline();
      out += token;
      ++depth;
      previous = Open;
    }
  }
  return out + QLatin1Char('\n');
}

// Undoes PrettyXml by removing each line break with the spaces after it, the final one included. A
// break inside a text value is lost as well, so it suits only values without one.
QString OneLineXml(const QString& Pretty) {
  static const QRegularExpression breaks(QStringLiteral("\n *"));
  return QString(Pretty).remove(breaks);
}

// Inserts Aantal rows for case ZK-1, with documents DOC-0, DOC-1 and so on, each holding an
// edcLk01 message around a small document. The documents are not added to FDocuments or FObjects,
// so a question about them finds nothing unless AddDocument is called too. The ZK-1 in the SQL and
// in ZaakIdentificatie must stay equal, or row and message would name different cases.
void TZsDmsStub::MeldBrieven(int Aantal) const {
  for (int i = 0; i < Aantal; ++i) {
    TZsDmsStubDocument d;
    d.Identificatie = QStringLiteral("DOC-%1").arg(i);
    d.ZaakIdentificatie = QStringLiteral("ZK-1");
    d.Bestandsnaam = QStringLiteral("brief.pdf");
    d.Inhoud = "brief " + QByteArray::number(i);
    apptest::BuitenDePoort([&] {
      ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                             "toegevoegddd, bericht) values ('ZK-1', '%1', current_timestamp, :B)")
                                  .arg(d.Identificatie),
                              QStringLiteral("B"),
                              QString::fromUtf8(La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(),
                                                     DocumentObject(d))));
    });
  }
}

}  // namespace couplingtest
