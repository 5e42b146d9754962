/*
 * Builds StUF 0204 messages about a person, sends them in a SOAP envelope to the persons register
 * and turns its answer into the program's person document. Each of the three calls that send first
 * has a message text made, in which Bericht wraps the entity lines in the envelope and control
 * data, and then hands it to Verstuur. The question goes to the synchronous address and its answer
 * is read by LeesStUFbgAntwoord; the notifications go to the asynchronous address and their answer
 * is not interpreted. A client works for one area and keeps that area's settings between messages,
 * while reference numbers come from the database.
 */
#include "uGbaClient.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uCompat.h"
#include "uLog.h"
#include "uPersonDocument.h"
#include "uQvSoapClient.h"
#include "uStUFbgLib.h"
#include "uXmlBerichtLaden.h"
#include "uZavDatabase.h"
#include "uZavXmlLib.h"

const QString GbaServiceName = QStringLiteral("Persoonsregister StUF-bg");

namespace {

// Used for writing as well as reading: Bericht binds the StUF prefix to it, and LeesStUFbgAntwoord
// looks up the key attribute in it.
const QString kStUFNamespace = QStringLiteral("http://www.egem.nl/StUF/StUF0204");
const QString kBgNamespace = QStringLiteral("http://www.egem.nl/StUF/sector/bg/0204");
// The StUF standard's base URI: the StUF 0204 namespace without "/StUF0204".
const QString kSoapAction = QStringLiteral("http://www.egem.nl/StUF");
// Pasted straight behind an element name, hence the leading space. The xsi and StUF prefixes in it
// are declared on the envelope that Bericht writes.
const QString kNil = QStringLiteral(" xsi:nil=\"true\" StUF:noValue=\"geenWaarde\"");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

// Two spaces per level, so level 4, where the entities in the body start, gives eight.
QString Indent(int Level) { return QString(Level * 2, QLatin1Char(' ')); }

// An element with the value, or the empty element in the nil form.
QString StUFElement(int Level, const QString& Name, const QString& Value) {
  if (Value.isEmpty()) return Indent(Level) + QStringLiteral("<%1%2/>").arg(Name, kNil);
  // Both texts are filled in by one arg call, so a value that itself holds "%1" is not substituted
  // again. Escaping happens here, so callers pass the plain value.
  return Indent(Level) + QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

QString NilElement(int Level, const QString& Name) { return StUFElement(Level, Name, QString()); }

// For the control data. Unlike StUFElement it has no nil form: an empty setting becomes an opening
// and closing tag with nothing between them.
QString StUFValue(int Level, const QString& Name, const QString& Value) {
  return Indent(Level) + QStringLiteral("<StUF:%1>%2</StUF:%1>").arg(Name, XmlEscape(Value));
}

// A StUF text from the register: UTF-8, strictly, without byte-order mark.
QString DecodeAnswer(const QByteArray& Bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The decoder converts when its result is turned into a QString, so the explicit type matters:
  // with auto, the error check below would run before anything was decoded.
  QString text = decoder.decode(Bytes);
  // Decoding does not raise on invalid bytes but replaces them and sets this flag, so without the
  // check a damaged name would pass as text.
  if (decoder.hasError())
    throw Exception(QStringLiteral("Het antwoord van het persoonsregister is geen geldige UTF-8-tekst."));
  RemoveUtf8Bom(text);
  return text;
}

// A date of 0 or before counts as absent and gives an empty text, which StUFElement then writes in
// the nil form.
QString DateText(const TDataSet& Row, const QString& Field) {
  const TDateTime value = FieldDateTime(Row, Field);
  return value > 0 ? DatumNaarStUF(false, value) : QString();
}

}  // namespace

// Takes apart the one text in which a house letter and what follows it are stored. "A to" gives
// letter A and Aanduiding "to"; "A bis" gives letter A and Toevoeging "bis"; "A" gives just the
// letter. Text that does not start with a single letter and a space, such as "12" or "Abis", goes
// to Toevoeging whole, and an empty text leaves all three empty.
void SplitsHuisletter(const QString& Tekst, QString& Huisletter, QString& Toevoeging, QString& Aanduiding) {
  static const QRegularExpression bijHuisnummer(QStringLiteral("^([a-zA-Z]) (by|to)$"));
  static const QRegularExpression metToevoeging(QStringLiteral("^([a-zA-Z]) (.+)"));
  static const QRegularExpression letter(QStringLiteral("^([a-zA-Z])$"));
  // The results are emptied before Tekst is read, so a caller must not pass the same string as
  // Tekst and as a result.
  Huisletter.clear();
  Toevoeging.clear();
  Aanduiding.clear();
  // This must be tried first: "A by" also fits the next pattern, which would make "by" a
  // Toevoeging. The match is case-sensitive, so "A BY" does end up there.
  if (auto m = bijHuisnummer.match(Tekst); m.hasMatch()) {
    Huisletter = m.captured(1);
    Aanduiding = m.captured(2);
  } else if (auto m2 = metToevoeging.match(Tekst); m2.hasMatch()) {
    Huisletter = m2.captured(1);
    Toevoeging = m2.captured(2);
  } else if (auto m3 = letter.match(Tekst); m3.hasMatch()) {
    Huisletter = m3.captured(1);
  } else {
    Toevoeging = Tekst;
  }
}

TGbaClient::TGbaClient(int Gebied) : FGebied(Gebied) {}

// Looks the name up in the settings kept in this client, which are read again once the generation
// number of TmodZavIniFile differs from the one remembered.
QString TGbaClient::Setting(const QString& Name) {
  // One read for all: a subscription run sends a message per person.
  if (FSettingsGeneratie != TmodZavIniFile::InstellingenGeneratie()) {
    FSettingsGeneratie = TmodZavIniFile::InstellingenGeneratie();
    // A setting used anywhere in this client has to be in this list; a name left out is not
    // fetched, and Setting then returns an empty text for it.
    FSettings = TmodZavIniFile::InstellingenByName(
        {QStringLiteral("gba_server_adres_synchroon"), QStringLiteral("gba_server_adres_asynchroon"),
         QStringLiteral("gba_zender_organisatie"), QStringLiteral("gba_zender_applicatie"),
         QStringLiteral("gba_zender_administratie"), QStringLiteral("gba_zender_gebruiker"),
         QStringLiteral("gba_ontvanger_organisatie"), QStringLiteral("gba_ontvanger_applicatie"),
         QStringLiteral("gba_ontvanger_applicatie_asynchroon"), QStringLiteral("gba_ontvanger_administratie"),
         QStringLiteral("gba_ontvanger_gebruiker"), QStringLiteral("gemeentepostcode")},
        FGebied);
  }
  return FSettings.value(Name);
}

// Makes the complete message text around the entity lines. Entiteiten is inserted as it stands, so
// the caller has already escaped the values and indented from level 4. Mutatiesoort and
// IndicatorOvername are written for a notification and ignored for a question.
QString TGbaClient::Bericht(TSoort Soort, const QString& Mutatiesoort, const QString& IndicatorOvername,
                            const QStringList& Entiteiten) {
  const bool vraag = Soort == TSoort::Vraag;
  const QString berichtElement = vraag ? QStringLiteral("vraagBericht") : QStringLiteral("kennisgevingsBericht");
  // The receiving application has a separate setting for notifications; the receiver's other three
  // details are the same for both kinds of message.
  const QString ontvangerApplicatie =
      vraag ? QStringLiteral("gba_ontvanger_applicatie") : QStringLiteral("gba_ontvanger_applicatie_asynchroon");
  auto setting = [&](const QString& Name) { return Setting(Name); };
  // Writes the block of the sender or the receiver. The setting names are formed from the prefix,
  // as in "gba_zender_" plus "organisatie", but the application's is passed in full because the
  // receiver's depends on the kind of message.
  auto systeem = [&](const QString& Name, const QString& Prefix, const QString& ApplicatieInstelling) {
    return QStringList{Indent(4) + QStringLiteral("<StUF:%1>").arg(Name),
                       StUFValue(5, QStringLiteral("organisatie"), setting(Prefix + QStringLiteral("organisatie"))),
                       StUFValue(5, QStringLiteral("applicatie"), setting(ApplicatieInstelling)),
                       StUFValue(5, QStringLiteral("administratie"), setting(Prefix + QStringLiteral("administratie"))),
                       StUFValue(5, QStringLiteral("gebruiker"), setting(Prefix + QStringLiteral("gebruiker"))),
                       Indent(4) + QStringLiteral("</StUF:%1>").arg(Name)};
  };
  // The municipality's postcode without spaces, followed by a number from GEN_STUFBGID: "1234 AB"
  // and 57 give "1234AB57". The number is fetched while building, so making a message uses the
  // database even when it is not sent.
  const QString referentie = QString(setting(QStringLiteral("gemeentepostcode"))).remove(QLatin1Char(' ')) +
                             QString::number(ZavDatabase->GetAnyID(QStringLiteral("GEN_STUFBGID")));

  QStringList lines;
  // The prefixes declared here serve all lines below, including those the callers supply. The
  // default namespace on the message element places the elements without a prefix, such as body
  // and PRS, in the bg sector model.
  lines << QStringLiteral("<?xml version=\"1.0\"?>")
        << QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:StUF=\"%1\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
               .arg(kStUFNamespace)
        << Indent(1) + QStringLiteral("<SOAP-ENV:Body>")
        << Indent(2) + QStringLiteral("<%1 xmlns=\"%2\">").arg(berichtElement, kBgNamespace)
        << Indent(3) + QStringLiteral("<StUF:stuurgegevens>")
        << StUFValue(4, QStringLiteral("berichtsoort"), vraag ? QStringLiteral("Lv01") : QStringLiteral("Lk01"))
        << StUFValue(4, QStringLiteral("entiteittype"), QStringLiteral("PRS"))
        << StUFValue(4, QStringLiteral("sectormodel"), QStringLiteral("BG"))
        << StUFValue(4, QStringLiteral("versieStUF"), QStringLiteral("0204"))
        << StUFValue(4, QStringLiteral("versieSectormodel"), QStringLiteral("0204"))
        << systeem(QStringLiteral("zender"), QStringLiteral("gba_zender_"), QStringLiteral("gba_zender_applicatie"))
        << systeem(QStringLiteral("ontvanger"), QStringLiteral("gba_ontvanger_"), ontvangerApplicatie)
        << StUFValue(4, QStringLiteral("referentienummer"), referentie)
        << StUFValue(4, QStringLiteral("tijdstipBericht"), DatumNaarStUF(true, Now()));
  if (vraag) {
    lines << Indent(4) + QStringLiteral("<StUF:vraag/>");
  } else {
    lines << Indent(4) + QStringLiteral("<StUF:kennisgeving>") << StUFValue(5, QStringLiteral("mutatiesoort"), Mutatiesoort)
          << StUFValue(5, QStringLiteral("indicatorOvername"), IndicatorOvername)
          << Indent(4) + QStringLiteral("</StUF:kennisgeving>");
  }
  // This lower-case body is StUF's own and stands inside the message element, apart from the SOAP
  // Body around it.
  lines << Indent(3) + QStringLiteral("</StUF:stuurgegevens>") << Indent(3) + QStringLiteral("<body>") << Entiteiten
        << Indent(3) + QStringLiteral("</body>") << Indent(2) + QStringLiteral("</%1>").arg(berichtElement)
        << Indent(1) + QStringLiteral("</SOAP-ENV:Body>") << QStringLiteral("</SOAP-ENV:Envelope>");
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A StUF question holds three entities: the lower bound, the upper bound and the fields wanted.
// Equal bounds narrow the selection to one BSN.
QString TGbaClient::MaakVraagBericht(const QString& BSNummer) {
  QStringList body;
  for (int i = 0; i < 2; ++i)
    body << Indent(4) + QStringLiteral("<PRS soortEntiteit=\"F\">") << StUFElement(5, QStringLiteral("bsn-nummer"), BSNummer)
         << Indent(4) + QStringLiteral("</PRS>");
  body << Indent(4) + QStringLiteral("<PRS soortEntiteit=\"F\">");
  // The nil elements ask for these fields. They are the ones LeesStUFbgAntwoord reads, so a field
  // added there has to be requested here as well.
  for (const char* name : {"bsn-nummer", "voornamen", "voorletters", "voorvoegselGeslachtsnaam", "geslachtsnaam",
                           "geboortedatum", "geboorteplaats", "codeGeboorteland", "geslachtsaanduiding",
                           "datumOverlijden", "indicatieGeheim", "datumVertrekUitNederland"})
    body << NilElement(5, QLatin1String(name));
  // Both addresses are requested because the reader falls back from the correspondence address to
  // the residence address.
  for (const char* relatie : {"PRSADRCOR", "PRSADRVBL"}) {
    body << Indent(5) + QStringLiteral("<%1 soortEntiteit=\"R\">").arg(QLatin1String(relatie))
         << Indent(6) + QStringLiteral("<ADR soortEntiteit=\"F\">");
    for (const char* name : {"postcode", "woonplaatsnaam", "straatnaam", "huisnummer", "huisletter", "huisnummertoevoeging"})
      body << NilElement(7, QLatin1String(name));
    body << Indent(6) + QStringLiteral("</ADR>") << Indent(5) + QStringLiteral("</%1>").arg(QLatin1String(relatie));
  }
  body << Indent(4) + QStringLiteral("</PRS>");
  return Bericht(TSoort::Vraag, QString(), QString(), body);
}

// Tells the register of a change with a PRS that carries no data, just the key on either side.
// gbaRemove is sent as mutation kind V, any other action as T.
QString TGbaClient::MaakMutatieBericht(const QString& SleutelZAV, const QString& SleutelGBA, TGbaAction Actie) {
  const QString entiteit =
      Indent(4) + QStringLiteral("<PRS StUF:sleutelVerzendend=\"%1\" StUF:sleutelOntvangend=\"%2\"/>")
                      .arg(XmlEscape(SleutelZAV), XmlEscape(SleutelGBA));
  return Bericht(TSoort::Kennisgeving, Actie == gbaRemove ? QStringLiteral("V") : QStringLiteral("T"),
                 QStringLiteral("I"), {entiteit});
}

// Places a subscription on a person by sending the person's data as an addition. SleutelZAV has
// three uses: it finds the stored person, it is the sending key and it is written as the BSN. If
// no person is found, the message is still made, with the stored details left empty.
QString TGbaClient::MaakAfnemerindicatieBericht(const QString& SleutelZAV) {
  // The person as stored: a BSN of eight digits may be stored without its
  // leading zero, so the row is found as the look-ups find it.
  TIntegerList ids;
  modDataParent->GetIdsFromBSN(SleutelZAV, QStringLiteral("Persoon"), ids);
  // Several persons may share the BSN; the lowest id wins, whatever order the list has. Ids 12, 7
  // and 9 give 7, and -1 remains when the list is empty.
  int persoonID = -1;
  for (int i = 0; i < ids.Count(); ++i)
    if (persoonID < 0 || ids[i] < persoonID) persoonID = ids[i];
  QString anummer, voornaam, tussenvoegsel, achternaam, geboortedatum, vertrek, geboorteplaats, geboorteland,
      geslacht, geheim, straatnaam, straatnummer, postcode, straatletter, plaats;
  if (persoonID >= 0) {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from persoon where persoonid = %d"), persoonID));
    if (!q->Eof()) {
      anummer = FieldText(*q, QStringLiteral("anummer"));
      voornaam = FieldText(*q, QStringLiteral("voornaam"));
      tussenvoegsel = FieldText(*q, QStringLiteral("tussenvoegsel"));
      achternaam = FieldText(*q, QStringLiteral("achternaam"));
      geboortedatum = DateText(*q, QStringLiteral("geboortedatum"));
      vertrek = DateText(*q, QStringLiteral("datumvertrekuitnederland"));
      geboorteplaats = FieldText(*q, QStringLiteral("geboorteplaats"));
      geboorteland = FieldText(*q, QStringLiteral("geboorteland"));
      geslacht = FieldText(*q, QStringLiteral("geslacht"));
      geheim = FieldText(*q, QStringLiteral("indicatiegeheim"));
      straatnaam = FieldText(*q, QStringLiteral("straatnaam"));
      straatnummer = FieldText(*q, QStringLiteral("straatnummer"));
      postcode = FieldText(*q, QStringLiteral("postcode"));
      straatletter = FieldText(*q, QStringLiteral("straatletter"));
      plaats = FieldText(*q, QStringLiteral("plaats"));
    }
  }
  // Decides further on which address relation is sent. This looks for the key exactly as given,
  // whereas the person above was found through GetIdsFromBSN.
  const QString functieAdres = ZavDatabase->GetText(
      Fmt(QStringLiteral("select functieadresgbav from stufbgpersoon where sleutelzav = '%s'"), SqlEscape(SleutelZAV)));
  QString huisletter, toevoeging, aanduiding;
  // The stored text combines what StUF wants in separate elements: "A to" is sent as huisletter A
  // with aanduidingBijHuisnummer "to".
  SplitsHuisletter(straatletter, huisletter, toevoeging, aanduiding);

  QStringList body;
  // Birthplace, country of birth and municipality pass through the Codeer functions of
  // modDataParent before they are written; the other values go in as read from the row. The place
  // of residence appears as codeGemeenteVanInschrijving and is not repeated in the addresses
  // below.
  body << Indent(4) + QStringLiteral("<PRS soortEntiteit=\"F\" StUF:sleutelVerzendend=\"%1\" StUF:verwerkingssoort=\"T\">")
                          .arg(XmlEscape(SleutelZAV))
       << StUFElement(5, QStringLiteral("a-nummer"), anummer) << StUFElement(5, QStringLiteral("bsn-nummer"), SleutelZAV)
       << StUFElement(5, QStringLiteral("voornamen"), voornaam)
       << StUFElement(5, QStringLiteral("voorvoegselGeslachtsnaam"), tussenvoegsel)
       << StUFElement(5, QStringLiteral("geslachtsnaam"), achternaam)
       << StUFElement(5, QStringLiteral("geboortedatum"), geboortedatum)
       << StUFElement(5, QStringLiteral("geboorteplaats"), modDataParent->CodeerPlaats(geboorteplaats))
       << StUFElement(5, QStringLiteral("codeGeboorteland"), modDataParent->CodeerLand(geboorteland))
       << StUFElement(5, QStringLiteral("geslachtsaanduiding"), geslacht)
       << StUFElement(5, QStringLiteral("indicatieGeheim"), geheim)
       << StUFElement(5, QStringLiteral("codeGemeenteVanInschrijving"), modDataParent->CodeerPlaats(plaats))
       << StUFElement(5, QStringLiteral("datumVertrekUitNederland"), vertrek);
  // Two relations are sent: PRSADRINS, and a second that is PRSADRCOR for function address "B" and
  // PRSADRVBL for anything else. Both carry the same address, since one is stored with the person.
  const QStringList relaties{QStringLiteral("PRSADRINS"), functieAdres == QLatin1String("B")
                                                               ? QStringLiteral("PRSADRCOR")
                                                               : QStringLiteral("PRSADRVBL")};
  for (const QString& relatie : relaties) {
    body << Indent(5) + QStringLiteral("<%1 soortEntiteit=\"R\" StUF:verwerkingssoort=\"T\">").arg(relatie)
         << Indent(6) + QStringLiteral("<ADR soortEntiteit=\"F\" StUF:verwerkingssoort=\"T\">")
         << StUFElement(7, QStringLiteral("postcode"), postcode) << StUFElement(7, QStringLiteral("straatnaam"), straatnaam)
         << StUFElement(7, QStringLiteral("huisnummer"), straatnummer)
         << StUFElement(7, QStringLiteral("huisletter"), huisletter)
         << StUFElement(7, QStringLiteral("huisnummertoevoeging"), toevoeging)
         << StUFElement(7, QStringLiteral("aanduidingBijHuisnummer"), aanduiding) << Indent(6) + QStringLiteral("</ADR>")
         << Indent(5) + QStringLiteral("</%1>").arg(relatie);
  }
  body << Indent(4) + QStringLiteral("</PRS>");
  // The takeover indicator is V here, where MaakMutatieBericht sends I.
  return Bericht(TSoort::Kennisgeving, QStringLiteral("T"), QStringLiteral("V"), body);
}

// AdresInstelling is the name of the setting that holds the address, not the address itself.
// Inside this method Bericht means the text passed in and hides the method of that name. As the
// caller has built that text, its reference number is fixed before CallSoapService starts.
QString TGbaClient::Verstuur(const QString& AdresInstelling, const QString& Bericht) {
  return CallSoapService(GbaServiceName, FGebied, [&] {
    QByteArray bytes;
    // Looking up the address, sending and decoding all happen inside the function given to
    // CallSoapService, so an exception from any of them passes through it.
    TQvSoapClient::SimplySendRequest(Setting(AdresInstelling), kSoapAction, Bericht, bytes);
    const QString antwoord = DecodeAnswer(bytes);
    LogDebug(Fmt(QStringLiteral("Received response:%s%s"), QStringLiteral("\r\n"), antwoord));
    return antwoord;
  });
}

// Asks for one person and waits for the answer. A person the register does not return is no error:
// Persoon is then a document without details. Error is filled when the answer lacks a StUF body.
void TGbaClient::GetPersoon(const QString& BSNummer, QString& Persoon, QString& Error) {
  LogDebug(QStringLiteral("TGbaClient.GetPersoon(BSNummer, Persoon, Error)"));
  const QString antwoord = Verstuur(QStringLiteral("gba_server_adres_synchroon"), MaakVraagBericht(BSNummer));
  LeesStUFbgAntwoord(antwoord, Persoon, Error);
}

// The answer is decoded and logged by Verstuur but not looked into, so Error is empty whenever
// this returns; a failure in sending or decoding shows itself as an exception.
void TGbaClient::PlaatsAfnemerindicatieNavGbaV(const QString& SleutelZAV, QString& Error) {
  LogDebug(QStringLiteral("TGbaClient.PlaatsAfnemerindicatieNavGbaV(SleutelZAV, Error)"));
  Error.clear();
  Verstuur(QStringLiteral("gba_server_adres_asynchroon"), MaakAfnemerindicatieBericht(SleutelZAV));
}

// Follows the same route as placing a subscription, and Error has the same meaning. SleutelGBA is
// the register's key for the person and goes out as the receiving key.
void TGbaClient::UpdatePersoonRegistratie(const QString& SleutelZAV, const QString& SleutelGBA, TGbaAction Actie,
                                          QString& Error) {
  LogDebug(QStringLiteral("TGbaClient.UpdatePersoonRegistratie(SleutelZAV, SleutelGBA, Actie, Error)"));
  Error.clear();
  Verstuur(QStringLiteral("gba_server_adres_asynchroon"), MaakMutatieBericht(SleutelZAV, SleutelGBA, Actie));
}

// Has three outcomes: with a PRS, Persoon is filled from it; with a body but no PRS, Persoon is an
// empty person and Error stays empty; with neither, Persoon is an empty person and Error says so.
// If loading the answer raises, Persoon is left as it was.
void TGbaClient::LeesStUFbgAntwoord(const QString& Antwoord, QString& Persoon, QString& Error) {
  Error.clear();
  TPersonDocument person;
  // A damaged or hostile answer raises; one that is no XML has no body.
  const TXmlDocument doc = LaadAntwoord(GbaServiceName, Antwoord);
  TXmlDocument prs;
  GetNodeAsDoc(doc, QStringLiteral("PRS"), prs);
  if (prs.isNull()) {
    Persoon = person.Xml();
    // StUF's own lower-case body; the SOAP Body does not count.
    TXmlDocument body;
    GetNodeAsDoc(doc, QStringLiteral("body"), body);
    if (body.isNull()) Error = QStringLiteral("Antwoord bevat geen body.");
    return;
  }
  // Gives an empty text for an element that is missing, and also for a null document, so the
  // address fields below need no test of their own when no address was found.
  auto value = [](const TXmlNode& Doc, const QString& Name) {
    QString text;
    if (!Doc.isNull()) GetNodeText(Doc, Name, text);
    return text;
  };
  auto isNil = [](const TXmlDocument& Doc) {
    // The attribute is found by its namespace, so the answer may use any prefix for it. Without
    // the attribute the value is empty and the element counts as filled.
    return Doc.documentElement()
               .attributes()
               .getQualifiedItem(QStringLiteral("nil"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"))
               .nodeValue() == QLatin1String("true");
  };
  // The correspondence address unless it is missing or nil, else the
  // residence address.
  TXmlDocument adres;
  // Nil can stand on the relation or on the ADR within it, and both are tested. A correspondence
  // relation without an ADR leaves adres null too, and so leads to the residence address.
  TXmlDocument cor;
  GetNodeAsDoc(prs, QStringLiteral("PRSADRCOR"), cor);
  if (!cor.isNull() && !isNil(cor)) {
    GetNodeAsDoc(cor, QStringLiteral("ADR"), adres);
    // Back to a null document, because that is what the fallback below tests for.
    if (!adres.isNull() && isNil(adres)) adres = TXmlDocument();
  }
  if (adres.isNull()) GetNodeAsDoc(prs, QStringLiteral("PRSADRVBL"), QStringLiteral("ADR"), adres);

  const QString huisletter = value(adres, QStringLiteral("huisletter"));
  const QString toevoeging = value(adres, QStringLiteral("huisnummertoevoeging"));
  QString sleutel;
  // The register is the sender of the answer, so its sending key is the register's own key for
  // this person. Unlike the elements, the attribute is looked up with the StUF namespace.
  GetNodeAttribute(prs, QStringLiteral("PRS"), QStringLiteral("sleutelVerzendend"), sleutel, kStUFNamespace);

  // From here on the StUF names change to those of the person document: bsn-nummer becomes
  // sofinummer and voorvoegselGeslachtsnaam becomes tussenvoegsel. The country of birth is passed
  // on as the code received.
  person.Add(QStringLiteral("uitgbav"), QStringLiteral("false"));
  person.Add(QStringLiteral("sofinummer"), value(prs, QStringLiteral("bsn-nummer")));
  person.Add(QStringLiteral("voornamen"), value(prs, QStringLiteral("voornamen")));
  person.Add(QStringLiteral("voorletters"), value(prs, QStringLiteral("voorletters")));
  person.Add(QStringLiteral("tussenvoegsel"), value(prs, QStringLiteral("voorvoegselGeslachtsnaam")));
  person.Add(QStringLiteral("geslachtsnaam"), value(prs, QStringLiteral("geslachtsnaam")));
  person.AddDate(QStringLiteral("geboortedatum"), StUFNaarDatum(value(prs, QStringLiteral("geboortedatum"))));
  person.Add(QStringLiteral("geboorteplaats"), value(prs, QStringLiteral("geboorteplaats")));
  person.Add(QStringLiteral("geboorteland"), value(prs, QStringLiteral("codeGeboorteland")));
  person.Add(QStringLiteral("geslacht"), value(prs, QStringLiteral("geslachtsaanduiding")));
  person.AddDate(QStringLiteral("datumOverlijden"), StUFNaarDatum(value(prs, QStringLiteral("datumOverlijden"))));
  person.Add(QStringLiteral("indicatieGeheim"), value(prs, QStringLiteral("indicatieGeheim")));
  person.AddDate(QStringLiteral("datumvertrekuitnederland"),
                 StUFNaarDatum(value(prs, QStringLiteral("datumVertrekUitNederland"))));
  person.Add(QStringLiteral("straatnaam"), value(adres, QStringLiteral("straatnaam")));
  person.Add(QStringLiteral("huisnummer"), value(adres, QStringLiteral("huisnummer")));
  // Joined with a space if both parts are filled: "A" and "bis" give "A bis", the form
  // SplitsHuisletter takes apart. With one part empty the other stands alone, without a stray
  // space.
  person.Add(QStringLiteral("huisletter"), huisletter.isEmpty() || toevoeging.isEmpty()
                                               ? huisletter + toevoeging
                                               : huisletter + QLatin1Char(' ') + toevoeging);
  person.Add(QStringLiteral("postcode"), value(adres, QStringLiteral("postcode")));
  person.Add(QStringLiteral("woonplaatsnaam"), value(adres, QStringLiteral("woonplaatsnaam")));
  person.Add(QStringLiteral("sleutelVerzendend"), sleutel);
  // Present but empty: the answer's receiving key is not read.
  person.Add(QStringLiteral("sleutelOntvangend"), QString());
  Persoon = person.Xml();
}
