// The requests of the Squit XO coupling: what is asked of the case system and
// what is sent to it. Each request is one XML text without declaration or
// blanks between elements; every value is XML-escaped, except the caller's
// assessments text and a fragment's data, which come escaped already.
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOClientKoppelingIntern.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uTextRules.h"
#include "uXmlBerichtLaden.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

using namespace squitxo;

namespace {

// The area whose settings and relay the case requests use.
constexpr int kHoofdGebied = 1;

// Gives the transport module as a reference. The requests here all reach it this way, so a missing
// module ends in an exception with a readable message, not in the use of a null pointer.
TmodSquitXOCustomClientKoppeling& Custom() {
  if (!modSquitXOCustomClientKoppeling)
    throw ECouplingUnavailable(QStringLiteral("Koppeling niet beschikbaar: Squit XO"));
  return *modSquitXOCustomClientKoppeling;
}

// Builds one element: a name of naam and a value of A&B give <naam>A&amp;B</naam>. Both texts go
// into a single arg call, which fills the places in one pass, so a value that contains %1 itself
// is left alone. Name is not escaped and must be a valid element name.
QString E(const QString& Name, const QString& Value) { return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value)); }

QString E(const QString& Name, int Value) { return QStringLiteral("<%1>%2</%1>").arg(Name).arg(Value); }

// One exchange with its own settings document; Reply gets the answer.
bool Vraag(int GebiedID, TSxoServiceType ServiceType, const QString& Request, QString& Reply) {
  // Settings are looked up again for each exchange, by area and service type. The error text stays
  // in this function: callers get only the result and the reply. PutBeoordelingen, which must hand
  // the error on, calls the module itself.
  TmodSquitXOCustomClientKoppeling& custom = Custom();
  QString error;
  return custom.CallClient(GebiedID, custom.GetSettings(GebiedID, ServiceType), Request, Reply, error);
}

// The first element with the local name anywhere in the document.
TXmlNode Element(const TXmlDocument& Doc, const QString& LocalName) {
  // Comparing the local name finds the element whatever namespace or prefix the reply uses.
  // LocalName is placed between apostrophes, so it may not contain one.
  return Doc.selectSingleNode(QStringLiteral("//*[local-name()='%1']").arg(LocalName));
}

// Hundredths of a unit to whole units, halves to the even neighbour.
int HeleEenhedenHalfEven(int Honderdsten) {
  // Division in C++ cuts towards zero and the remainder takes the sign of the number: -150 gives q
  // -1 and r -50.
  const int q = Honderdsten / 100;
  const int r = Honderdsten % 100;
  const int rAbs = r < 0 ? -r : r;
  // The direction comes from the input and not from q, because q has lost the sign for small
  // negative numbers: -60 gives q 0 and must become -1.
  const int stap = Honderdsten < 0 ? -1 : 1;
  // Past the half always moves away from zero; exactly half does so only from an odd number. So
  // 251 gives 3, 250 stays 2, 350 gives 4 and -150 gives -2.
  if (rAbs > 50 || (rAbs == 50 && q % 2 != 0)) return q + stap;
  return q;
}

// Hundredths of a unit to whole units, halves up (truncated after adding a
// half, as the case system has always been sent it).
int HeleEenhedenHalfOp(int Honderdsten) { return (Honderdsten + 50) / 100; }

// Hundredths written with at most two decimals, trailing zeros and a
// trailing point dropped ("275" gives "2.75", "300" gives "3").
QString HonderdstenAlsTekst(int Honderdsten) {
  // Widened first, because negating the lowest int does not fit in an int.
  const qint64 v = Honderdsten;
  const qint64 a = v < 0 ? -v : v;
  QString text = QString::number(a / 100);
  const qint64 rest = a % 100;
  if (rest != 0) {
    // Padded to two digits, or 205 would turn into 2.5 instead of 2.05. Since rest is not zero
    // here, dropping zeros always leaves a digit behind the point.
    QString decimals = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    text += QLatin1Char('.') + decimals;
  }
  // The sign is put on at the end, as the whole part alone can lose it: -50 has whole part 0 and
  // becomes -0.5.
  return (v < 0 ? QStringLiteral("-") : QString()) + text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Asking

bool TmodSquitXOClientKoppeling::GetZaak(const QString& SxoSleutel, QString& Zaak) {
  SetWaitingMessage(QStringLiteral("Ophalen zaak..."));
  // A single case is requested through the list request, with a maximum of one and the other
  // filters left empty.
  const QString request = QStringLiteral("<getZakenLijst><maximumAantal>1</maximumAantal>") +
                          E(QStringLiteral("sxoSleutel"), SxoSleutel) +
                          QStringLiteral("<zaaksoort/><startdatum/><einddatum/></getZakenLijst>");
  Vraag(kHoofdGebied, sxoBeantwoordVraag, request, Zaak);
  const TXmlDocument doc = LaadAntwoord(SquitXOServiceName, Zaak);
  // An unreadable reply is logged and gives false. The key that yields no case, further down, is
  // handled more strictly on the web server.
  if (doc.parseError().errorCode != 0) {
    const TXmlParseError error = doc.parseError();
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("ParseError in xml van CallClient: %s line: %d."), error.reason,
                                   error.line));
    return false;
  }
  // The reply counts as a case only if it has a zaakDetail element with something in it; a missing
  // or empty one means that the key is not known there.
  const TXmlNode detail = Element(doc, QStringLiteral("zaakDetail"));
  if (!detail.isNull() && detail.hasChildNodes()) {
    SetWaitingMessage(QStringLiteral("Gegevens zaak ontvangen."));
    return true;
  }
  const QString melding = Fmt(QStringLiteral("SquitXO retourneert geen zaak bij SxoSleutel %s."), SxoSleutel);
  GlobalLog->AddLog(ltError, melding);
  // On the web server the message travels as an exception, since no user would see a warning. In
  // the desktop program the user gets the warning and the caller gets false.
  if (SquitXODraaitInWebserver()) throw Exception(melding);
  ShowWarning(melding);
  return false;
}

// The variant without dates asks for cases of the sort ZAV only, at most 100, whatever their date.
bool TmodSquitXOClientKoppeling::GetZakenLijst(QString& ZakenLijst) {
  return Vraag(kHoofdGebied, sxoBeantwoordVraag,
               QStringLiteral("<getZakenLijst><maximumAantal>100</maximumAantal><sxoSleutel/><zaaksoort>ZAV</zaaksoort>"
                              "<startdatum/><einddatum/></getZakenLijst>"),
               ZakenLijst);
}

// The variant for a period leaves the sort of case open and asks for at most 100. Only the day of
// each moment is sent: 5 March 2021 at 14:30 becomes 20210305, so the time of day plays no part in
// the range.
bool TmodSquitXOClientKoppeling::GetZakenLijst(TDateTime StartDatum, TDateTime EindDatum, QString& ZakenLijst) {
  const QString request =
      QStringLiteral("<getZakenLijst><maximumAantal>100</maximumAantal><sxoSleutel/><zaaksoort/>") +
      E(QStringLiteral("startdatum"), FormatDateTime(QStringLiteral("yyyymmdd"), StartDatum)) +
      E(QStringLiteral("einddatum"), FormatDateTime(QStringLiteral("yyyymmdd"), EindDatum)) +
      QStringLiteral("</getZakenLijst>");
  return Vraag(kHoofdGebied, sxoBeantwoordVraag, request, ZakenLijst);
}

// Asks for one dossier. A key below 1 is an error of the caller and throws before anything is
// sent, which is why callers test the stored key first: it can be absent or -1.
bool TmodSquitXOClientKoppeling::GetLocatieDossier(int GebiedID, int SxoSleutel, QString& LocDXML) {
  if (SxoSleutel < 1) throw Exception(QStringLiteral("GetLocatieDossier krijgt geen SxoSleutel mee."));
  SetWaitingMessage(QStringLiteral("Ophalen locatiedossier..."));
  const bool result = Vraag(GebiedID, sxoLocatieDossier,
                            QStringLiteral("<getLocatieDossier>") + E(QStringLiteral("locatieDossierNr"), SxoSleutel) +
                                QStringLiteral("</getLocatieDossier>"),
                            LocDXML);
  SetWaitingMessage(QStringLiteral("Gegevens locatiedossier ontvangen."));
  return result;
}

// The filter is sent as a single letter: A for sxoLocDStatusA, and V for any other value of the
// type.
bool TmodSquitXOClientKoppeling::GetLocatieDossierLijst(int GebiedID, TSxoLocDStatus Filter, QString& LocDLijstXML) {
  const QString filter = Filter == sxoLocDStatusA ? QStringLiteral("A") : QStringLiteral("V");
  return Vraag(GebiedID, sxoLocatieDossier,
               QStringLiteral("<getLocatieDossierLijst>") + E(QStringLiteral("filter"), filter) +
                   QStringLiteral("</getLocatieDossierLijst>"),
               LocDLijstXML);
}

// Asks for one reference table by the name the case system gives it, such as Actor in the check of
// the login names below.
bool TmodSquitXOClientKoppeling::GetReferentieTabel(int GebiedID, const QString& Tabelnaam,
                                                    QString& ReferentieTabelXML) {
  return Vraag(GebiedID, sxoReferentieTabel,
               QStringLiteral("<getReferentieTabel>") + E(QStringLiteral("tabelnaam"), Tabelnaam) +
                   QStringLiteral("</getReferentieTabel>"),
               ReferentieTabelXML);
}

bool TmodSquitXOClientKoppeling::GetReferentieTabellen(int GebiedID, QString& ReferentieTabellenXML) {
  return Vraag(GebiedID, sxoReferentieTabel, QStringLiteral("<getReferentieTabellen/>"), ReferentieTabellenXML);
}

// Warns about users of this program whose login name is missing from the Actor table of the case
// system. Failures, from the request up to the query, are caught and shown as a message, so a
// failed check does not stop the caller.
void TmodSquitXOClientKoppeling::ControleerInlogNamen(int GebiedID) {
  try {
    QString antwoord;
    GetReferentieTabel(GebiedID, QStringLiteral("Actor"), antwoord);
    const TXmlDocument doc = LaadXml(antwoord, QStringLiteral("Referentietabel Actor"));
    // The codes are compared here, not in an XPath text: a login name with
    // an apostrophe ("o'neill") would break the expression.
    QSet<QString> codes;
    const TXmlNodeList items = doc.selectNodes(
        QStringLiteral("//*[local-name()='referentieTabel']/*[local-name()='item']/*[local-name()='code']"));
    // The codes go into a set, so that each user costs one lookup and not a walk through the whole
    // table. The comparison is exact: a login name that differs only in capitals counts as
    // missing.
    for (int i = 0; i < items.length(); ++i) codes.insert(items.item(i).text());
    QString lijst;
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("select inlognaam, naam from gebruiker"));
    for (; !q->Eof(); q->Next())
      if (!codes.contains(FieldText(*q, QStringLiteral("INLOGNAAM"))))
        lijst += QStringLiteral(", ") + FieldText(*q, QStringLiteral("NAAM"));
    // Closes the query before the message, so that it does not stay open while the user reads.
    q.reset();
    // Each name was added with a comma and a blank before it; taking the text from position 2
    // removes the first pair.
    if (!lijst.isEmpty())
      ShowWarning(QStringLiteral("De volgende gebruikers hebben geen overeenkomstig waarde in SquitXO ; \r\n") +
                  lijst.mid(2));
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("Het controleren van de inlognamen van ZAV met SquitXO is mislukt!\r\n") +
              ExceptionMessage(e));
  }
}

// ---------------------------------------------------------------------------
// Cases

bool TmodSquitXOClientKoppeling::PutZaak(int ProcesNr, QString& SxoSleutel) {
  // Emptied first, so that the caller never finds an old key after a failed exchange.
  SxoSleutel.clear();
  TWachtvenster venster(*this, QStringLiteral("Nieuwe zaak aan Squit XO doorgeven..."));
  // Built before the exchange: if the process lacks something the case needs, MaakZaak throws and
  // nothing is sent.
  const QString request = MaakZaak(ProcesNr);
  QString antwoord;
  const bool result = Vraag(kHoofdGebied, sxoOntvangAsynchroon, request, antwoord);
  // Only a successful exchange has a reply worth reading. If that reply cannot be parsed, the new
  // key is unknown, and the exception carries the reply text along with the parser's message.
  if (result) {
    const TXmlDocument doc = LaadAntwoord(SquitXOServiceName, antwoord);
    if (doc.parseError().errorCode != 0)
      throw Exception(QStringLiteral("Kan antwoord op PutZaak niet verwerken. Antwoord:\r\n") + antwoord +
                      QStringLiteral("\r\nFoutmelding:\r\n") + doc.parseError().reason);
    SxoSleutel = XmlNodeText(Element(doc, QStringLiteral("sxoSleutel")));
  }
  return result;
}

// Builds the request for a new case from the process, its subject, the current user, the case
// record and the people with a role at the subject. Missing links between these throw, so the
// caller gets either a complete text or none.
QString TmodSquitXOClientKoppeling::MaakZaak(int ProcesNr) {
  int subjectID = -1;
  QString locatieDossier;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(
        // From the process to its subject, each by its key.
        QStringLiteral("select s.subjectid, s.SXOLOCDSLEUTEL from proces p join subject s on s.subjectid = p.subjectnr "
                       "where p.procesid = %d"),
        ProcesNr));
    if (q->Eof())
      throw Exception(QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: Kan subject niet terugvinden bij proces?"));
    // Copied out of the row, because the query is released at the end of this block and the values
    // are needed further on.
    subjectID = FieldIntDef(*q, QStringLiteral("SUBJECTID"), -1);
    locatieDossier = FieldText(*q, QStringLiteral("SXOLOCDSLEUTEL"));
  }
  if (locatieDossier.isEmpty())
    throw Exception(QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: geen locatiedossiernr?"));
  const QString inlogNaam = Db().GetText(
      Fmt(QStringLiteral("select inlognaam from gebruiker where gebruikerid = %d"), modDataParent->Gebruikernummer()));

  QString registratienummer, zaaktype;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select * from zaak where zaakid = %d"), modDataParent->GetZaakID(ProcesNr)));
    if (q->Eof())
      throw Exception(QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: Kan zaak niet terugvinden bij proces?"));
    registratienummer = FieldText(*q, QStringLiteral("REGISTRATIENUMMER"));
    zaaktype = FieldText(*q, QStringLiteral("ZAAKTYPE"));
  }
  // The case type is the one the case system knows; without it the process cannot be reported as a
  // case.
  if (zaaktype.isEmpty())
    throw Exception(QStringLiteral(
        "TmodSquitXOClientKoppeling.MaakZaak: Proces is niet gekoppeld aan extern zaaktype van SquitXO."));
  const QString beschrijving = modDataParent->GetZaakTypeBeschrijving(zaaktype);

  // The start date is today, the day of reporting, and is not read from the process. The remark
  // behind the description shows on the other side that the case began in this program.
  QString xml = QStringLiteral("<putZaak>") + E(QStringLiteral("locatiedossierNr"), locatieDossier) +
                E(QStringLiteral("sleutelZAV"), registratienummer) + E(QStringLiteral("gebruikerNaam"), inlogNaam) +
                E(QStringLiteral("zaakType"), zaaktype) +
                E(QStringLiteral("startdatum"), FormatDateTime(QStringLiteral("yyyymmdd"), Date())) +
                E(QStringLiteral("omschrijving"), beschrijving + QStringLiteral(" (in ZAV ge\u00EFnitieerd)"));
  // Role 0 marks the applicant. One person is taken, or -1 when there is none, and then the
  // applicant element is left out altogether.
  const int aanvrager = Db().GetInteger(
      Fmt(QStringLiteral("select distinct(persoonnr) from rolpersoon where subjectnr = %d and rolnr = 0"), subjectID),
      -1);
  if (aanvrager != -1) xml += QStringLiteral("<aanvrager>") + MaakBetrokkene(aanvrager) + QStringLiteral("</aanvrager>");
  xml += QStringLiteral("<overigeBetrokkenen>");
  // The numbers are gathered first, so that this query is closed before MaakBetrokkene opens one
  // for each person.
  QList<int> overigen;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select distinct(persoonnr) from rolpersoon where subjectnr = %d"), subjectID));
    for (; !q->Eof(); q->Next()) {
      const int persoon = FieldIntDef(*q, QStringLiteral("PERSOONNR"), -1);
      // The applicant is left out in every role held. With person 12 in roles 0 and 3 and person
      // 15 in role 2, 12 is the applicant and only 15 is listed here. A second person with role 0
      // does end up in this list.
      if (persoon != aanvrager) overigen.append(persoon);
    }
  }
  for (int persoon : overigen)
    xml += QStringLiteral("<betrokkene>") + MaakBetrokkene(persoon) + QStringLiteral("</betrokkene>");
  xml += QStringLiteral("</overigeBetrokkenen></putZaak>");
  LogDebug(QStringLiteral("De zaak:"));
  LogDebug(xml);
  return xml;
}

// Gives the content for one person, without an element around it: the caller adds aanvrager or
// betrokkene. A legal person comes in a rechtspersoon element, a natural person as loose fields
// with the address at the end.
QString TmodSquitXOClientKoppeling::MaakBetrokkene(int PersoonID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("select ISRECHTSPERSOON, SOFINUMMER, GEBOORTEDATUM, ACHTERNAAM, TUSSENVOEGSEL, VOORLETTERS, "
                     "VOORNAAM, GESLACHT, TELEFOONNUMMER, EMAILADRES, STRAATNAAM, STRAATNUMMER, STRAATLETTER, POSTCODE, "
                     "PLAATS from persoon where persoonid = %d"),
      PersoonID));
  auto tekst = [&](const char* Veld) { return FieldText(*q, QLatin1String(Veld)); };
  // Built once for both kinds of person. The parts are escaped here, so the whole is inserted
  // below as markup and must not go through E again. An absent house number is sent as 0.
  const QString adres = E(QStringLiteral("straat"), tekst("STRAATNAAM")) +
                        E(QStringLiteral("huisnummer"), FieldIntDef(*q, QStringLiteral("STRAATNUMMER"), 0)) +
                        E(QStringLiteral("huisletter"), tekst("STRAATLETTER")) +
                        E(QStringLiteral("postcode"), tekst("POSTCODE")) +
                        E(QStringLiteral("plaatsnaam"), tekst("PLAATS"));
  if (FieldIntDef(*q, QStringLiteral("ISRECHTSPERSOON"), 0) == 1) {
    // The record has one name and one address for a legal person, so the name fills the three name
    // elements and the address serves for both correspondence and visits. What this query does not
    // supply goes out as an empty element.
    const QString naam = tekst("ACHTERNAAM");
    return QStringLiteral("<rechtspersoon><correspondentieadres><adres>") + adres +
           QStringLiteral("</adres></correspondentieadres><bezoekadres><adres>") + adres +
           QStringLiteral("</adres></bezoekadres>") + E(QStringLiteral("statutaireNaam"), naam) +
           QStringLiteral("<rechtsvorm></rechtsvorm>") + E(QStringLiteral("telefoonnummer"), tekst("TELEFOONNUMMER")) +
           QStringLiteral("<faxnummer></faxnummer>") + E(QStringLiteral("handelsnaam"), naam) +
           QStringLiteral("<handelsRegisternummer></handelsRegisternummer>") + E(QStringLiteral("zaakNaam"), naam) +
           QStringLiteral("</rechtspersoon>");
  }
  return E(QStringLiteral("bsnummer"), tekst("SOFINUMMER")) +
         E(QStringLiteral("geboortedatum"),
           FormatDateTime(QStringLiteral("yyymmddhhnnsszz"), FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM")))) +
         E(QStringLiteral("achternaam"), tekst("ACHTERNAAM")) +
         E(QStringLiteral("voorvoegselAchternaam"), tekst("TUSSENVOEGSEL")) +
         E(QStringLiteral("voorletters"), tekst("VOORLETTERS")) + E(QStringLiteral("roepnaam"), tekst("VOORNAAM")) +
         E(QStringLiteral("geslachtsaanduiding"), tekst("GESLACHT")) +
         E(QStringLiteral("telefoonnummer"), tekst("TELEFOONNUMMER")) +
         E(QStringLiteral("emailadres"), tekst("EMAILADRES")) + QStringLiteral("<adres>") + adres +
         QStringLiteral("</adres>");
}

// Reports a case as closed. The process must already carry the key of its case; without it the
// method throws and sends nothing. The reply text is not used, only whether the exchange
// succeeded.
bool TmodSquitXOClientKoppeling::SluitZaak(int ProcesID) {
  TWachtvenster venster(*this, QStringLiteral("Afsluiten zaak..."));
  const QString sleutel = modDataParent->GetSXOZaakNummerFromProces(ProcesID);
  if (sleutel.isEmpty()) throw Exception(QStringLiteral("Zaaksleutel niet gevonden bij proces!"));
  QString antwoord;
  return Vraag(kHoofdGebied, sxoOntvangAsynchroon,
               QStringLiteral("<wijzigStatus>") + E(QStringLiteral("sxoSleutel"), sleutel) +
                   QStringLiteral("<status>gesloten</status></wijzigStatus>"),
               antwoord);
}

// Sends the assessments text exactly as the caller made it, so that text must be complete,
// well-formed XML. Unlike the other requests it returns the error text, which is emptied first so
// that no old message remains.
bool TmodSquitXOClientKoppeling::PutBeoordelingen(const QString& BeoordelingenXML, QString& Error) {
  Error.clear();
  TWachtvenster venster(*this, QStringLiteral("Beoordelingen aan Squit XO doorgeven..."));
  TmodSquitXOCustomClientKoppeling& custom = Custom();
  return custom.CallClient(kHoofdGebied, custom.GetSettings(kHoofdGebied, sxoBeoordelingen), BeoordelingenXML, Error);
}

// ---------------------------------------------------------------------------
// Location dossier

bool TmodSquitXOClientKoppeling::PutLocatieDossier(int SubjectNr) {
  SetWaitingMessage(QStringLiteral("Locatiedossier versturen..."));
  // A subject without a dossier or without a company throws here, before the exchange.
  const QString request = MaakLocatieDossier(SubjectNr);
  QString antwoord;
  const bool result = Vraag(kHoofdGebied, sxoLocatieDossier, request, antwoord);
  SetWaitingMessage(QStringLiteral("Locatiedossier verstuuurd."));
  return result;
}

// Builds the full dossier of a company: name, type descriptions, address, numbers of gaming
// machines, rooms and terraces. It reads the stored data only and changes nothing.
QString TmodSquitXOClientKoppeling::MaakLocatieDossier(int SubjectNr) {
  // The key tells the case system which dossier is meant. Values of 0 and lower stand for no link,
  // including the -1 that a subject made from a bare case gets.
  const int dossier = modData->GetSxoLocdSleutelBySubjectID(SubjectNr);
  if (dossier <= 0)
    throw Exception(QStringLiteral("Het subject bestaat niet, of heeft geen gekoppeld Squit LocatieDossier."));
  const QString soort = Db().GetText(Fmt(QStringLiteral("select subjectsoort from subject where subjectid = %d"), SubjectNr));
  const int bedrijf = modDataParent->GetBedrijfIDFromSubjectID(SubjectNr);
  if (bedrijf <= 0) throw Exception(QStringLiteral("Het subject is geen bedrijf. Personen worden nog niet ondersteund."));

  QString naam, straat, letter, postcode, plaats;
  // These starting values hold only if the company row is not found. Once there is a row, an empty
  // number column counts as 0.
  int nummer = 0, vorm = 1, type = 4, rechtsvorm = 1;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select naam, handelsnaam, straatnaam, straatnummer, straatletter, postcode, plaats, "
                       "ondernemingsvormnr,  ondernemingstypenr, rechtsvormnr from bedrijf where bedrijfid = %d"),
        bedrijf));
    if (!q->Eof()) {
      naam = FieldText(*q, QStringLiteral("NAAM"));
      straat = FieldText(*q, QStringLiteral("STRAATNAAM"));
      nummer = FieldIntDef(*q, QStringLiteral("STRAATNUMMER"), 0);
      letter = FieldText(*q, QStringLiteral("STRAATLETTER"));
      postcode = FieldText(*q, QStringLiteral("POSTCODE"));
      plaats = FieldText(*q, QStringLiteral("PLAATS"));
      vorm = FieldIntDef(*q, QStringLiteral("ONDERNEMINGSVORMNR"), 0);
      type = FieldIntDef(*q, QStringLiteral("ONDERNEMINGSTYPENR"), 0);
      rechtsvorm = FieldIntDef(*q, QStringLiteral("RECHTSVORMNR"), 0);
    }
  }
  // The table name also forms the name of the key column: ondernemingstype is searched by
  // ondernemingstypeid. It goes into the statement as it is, so pass fixed names only, never
  // entered text.
  auto beschrijving = [](const QString& Tabel, int ID) {
    return Db().GetText(Fmt(QStringLiteral("select beschrijving from %s where %sid = %d"), Tabel, Tabel, ID));
  };
  const QString typeTekst = beschrijving(QStringLiteral("ondernemingstype"), type);
  const QString vormTekst = beschrijving(QStringLiteral("ondernemingsvorm"), vorm);
  const QString rechtsvormTekst = beschrijving(QStringLiteral("rechtsvorm"), rechtsvorm);
  // As the case system has always been told: only this spelling means no
  // alcohol.
  const bool alcohol = vormTekst != QLatin1String("alcholovrij");
  // Counts the company's machines of one type number. The request below uses 2 for the games of
  // skill and 1 for the games of chance.
  auto automaten = [&](int Soort) {
    return Db().CountRecord(
        Fmt(QStringLiteral("select count(speelautoid) from speelauto where bedrijfnr = %d and speelautotypenr = %d"),
            bedrijf, Soort),
        ltDebug);
  };

  QString lokaliteiten = QStringLiteral("<lokaliteiten>");
  {
    // Heights and areas are stored in hundredths. A height of 275 is sent as 2.75, while an area
    // goes out in whole units with halves to the even neighbour: 4250 becomes 42.
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select beschrijving, hoogte, oppervlakte from lokaliteit where bedrijfnr = %d"), bedrijf));
    for (; !q->Eof(); q->Next())
      lokaliteiten +=
          QStringLiteral("<lokaliteit>") + E(QStringLiteral("beschrijving"), FieldText(*q, QStringLiteral("BESCHRIJVING"))) +
          E(QStringLiteral("hoogte"), HonderdstenAlsTekst(FieldIntDef(*q, QStringLiteral("HOOGTE"), 0))) +
          E(QStringLiteral("oppervlakte"), HeleEenhedenHalfEven(FieldIntDef(*q, QStringLiteral("OPPERVLAKTE"), 0))) +
          QStringLiteral("</lokaliteit>");
  }
  lokaliteiten += QStringLiteral("</lokaliteiten>");
  QString terrassen = QStringLiteral("<terrassen>");
  {
    // Terraces round differently from rooms: here a half goes up, so an area of 4250 becomes 43
    // where a room would give 42. Width and length are also sent in whole units. Keep the two
    // roundings apart, or the figures sent will change.
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select beschrijving, breedte, lengte, ligging, oppervlakte from terras where bedrijfnr = %d"),
        bedrijf));
    for (; !q->Eof(); q->Next())
      terrassen += QStringLiteral("<terras>") +
                   E(QStringLiteral("beschrijving"), FieldText(*q, QStringLiteral("BESCHRIJVING"))) +
                   E(QStringLiteral("breedte"), HeleEenhedenHalfOp(FieldIntDef(*q, QStringLiteral("BREEDTE"), 0))) +
                   E(QStringLiteral("lengte"), HeleEenhedenHalfOp(FieldIntDef(*q, QStringLiteral("LENGTE"), 0))) +
                   E(QStringLiteral("ligging"), FieldText(*q, QStringLiteral("LIGGING"))) +
                   E(QStringLiteral("oppervlakte"),
                     HeleEenhedenHalfOp(FieldIntDef(*q, QStringLiteral("OPPERVLAKTE"), 0))) +
                   QStringLiteral("</terras>");
  }
  terrassen += QStringLiteral("</terrassen>");

  // The rooms and terraces are added as they are, because they are markup with values already
  // escaped; through E their tags would turn into plain text.
  const QString xml =
      QStringLiteral("<putLocatieDossier>") + E(QStringLiteral("id"), dossier) + E(QStringLiteral("naam"), naam) +
      QStringLiteral("<statusVolgnummer>10</statusVolgnummer><bedrijftype>") +
      E(QStringLiteral("ondernemingstype"), typeTekst) + E(QStringLiteral("ondernemingsvorm"), vormTekst) +
      E(QStringLiteral("rechtsvorm"), rechtsvormTekst) + E(QStringLiteral("soort"), soort) +
      QStringLiteral("</bedrijftype><adres>") + E(QStringLiteral("straat"), straat) +
      E(QStringLiteral("huisnummer"), nummer) + E(QStringLiteral("huisletter"), letter) +
      E(QStringLiteral("postcode"), postcode) + E(QStringLiteral("plaatsnaam"), plaats) + QStringLiteral("</adres>") +
      E(QStringLiteral("alcohol"), BooleanToTrueFalse(alcohol)) +
      E(QStringLiteral("behendigheidsautomaten"), automaten(2)) + E(QStringLiteral("kansspelautomaten"), automaten(1)) +
      lokaliteiten + terrassen + QStringLiteral("</putLocatieDossier>");
  LogDebug(QStringLiteral("Het locatiedossier:"));
  LogDebug(xml);
  return xml;
}

// ---------------------------------------------------------------------------
// Fragments

bool TmodSquitXOClientKoppeling::PutFragmenten(const QList<TSxoDocument>& Fragmenten) {
  // One request for each document, in the order of the list. A missing file throws at its turn,
  // when the fragments before it have already been sent.
  for (const TSxoDocument& fragment : Fragmenten) {
    if (!QFile::exists(fragment.Document()))
      throw EAssertionFailed(
          Fmt(QStringLiteral("Het document dat naar Squit XO gestuurd moet worden, \"%s\", bestaat niet. "
                             "(dmSquitXOClientKoppeling)"),
              fragment.Document()));
    // The data is placed without E, because LeesFragment has escaped it; a second time would turn
    // &amp; into &amp;amp; and damage the document.
    const QString request = QStringLiteral("<putFragment>") +
                            E(QStringLiteral("fragmentnaam"), fragment.Fragmentnaam()) +
                            E(QStringLiteral("volgnummer"), fragment.Volgnummer()) + QStringLiteral("<data>") +
                            LeesFragment(fragment.Document()) +
                            QStringLiteral("</data><bronsysteem>Halvern Publisher</bronsysteem>") +
                            E(QStringLiteral("gebruikercode"), fragment.SxoGebruikercode()) +
                            E(QStringLiteral("zaaknummer"), fragment.SxoZaakNummer()) + QStringLiteral("</putFragment>");
    QString antwoord;
    Vraag(kHoofdGebied, sxoDocument, request, antwoord);
  }
  return false;
}

// Reads an RTF document as text, brings its line ends to CR LF and returns it escaped, ready to be
// placed in the request. Other kinds of file are refused, as are files that are missing or cannot
// be opened.
QString TmodSquitXOClientKoppeling::LeesFragment(const QString& Document) {
  QFile file(Document);
  if (!file.exists()) throw Exception(Fmt(QStringLiteral("Kan document '%s' niet vinden"), Document));
  // Only the part behind the last point counts, so brief.v2.rtf passes. The comparison is exact,
  // and a name ending in .RTF is refused.
  const QString suffix = QFileInfo(Document).suffix();
  // The point is put back for the comparison and the message; a name without an extension gives an
  // empty text and is refused as well.
  const QString extensie = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  if (extensie != QLatin1String(".rtf"))
    throw Exception(Fmt(QStringLiteral("Document heeft een onbekende extensie: %s."), extensie));
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt(QStringLiteral("Cannot open file \"%s\". %s"), Document, file.errorString()));
  QString tekst = DecodeUtf8OrWin1252(file.readAll());
  // Read as lines, each ended by CR LF.
  if (tekst.endsWith(QLatin1Char('\n'))) tekst.chop(1);
  QString data;
  // Splitting an empty text still gives one empty line. The file size keeps two cases apart: an
  // empty file gives no data, while a file with just a line feed gives one empty line.
  if (!tekst.isEmpty() || file.size() > 0) {
    for (QString regel : tekst.split(QLatin1Char('\n'))) {
      // Lines may end in LF or in CR LF. Without removing the CR, a line from a CR LF file would
      // end in CR CR LF.
      if (regel.endsWith(QLatin1Char('\r'))) regel.chop(1);
      data += regel + QStringLiteral("\r\n");
    }
  }
  return XmlEscape(data);
}
