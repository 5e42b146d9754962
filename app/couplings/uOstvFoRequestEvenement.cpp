// The readers of an event request's elements: the product types asked for,
// the event's name, district, description, profile, visitors and age
// groups, its locations, days and building days as engine datasets, the
// applicant, sound, traffic, fireworks and games of chance, drinks with the
// tap exemption's supervisors, collections and evangelisation.
#include <QComboBox>
#include <QLineEdit>

#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uAanvraag.h"
#include "uLog.h"
#include "uOstvFoRequest.h"
#include "uOstvFoRequestCodes.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString TF(bool Value) { return BooleanToTrueFalse(Value); }

// Shared chapter name for an event's description, its terrain and its duration, so several readers
// below write under the same text.
const QString kOverigeInformatie = QStringLiteral("evenementen - overige informatie");
const QString kOverigeVergunningen = QStringLiteral("Overige vergunningen");

// The comparison is exact and case-sensitive: "TRUE", "1" or an empty text all count as false.
bool Waar(const QString& Tekst) { return Tekst == QLatin1String("true"); }

// The first element Name within Parent; null when there is none.
TXmlNode Binnen(const TXmlNode& Parent, const QString& Name) {
  // Passing a null parent through as a null result lets callers test just the outcome.
  if (Parent.isNull()) return TXmlNode();
  // ".//" searches at any depth and local-name() ignores namespace prefixes. Name is placed
  // between single quotes in the expression, so it must not contain one itself.
  return Parent.selectSingleNode(QStringLiteral(".//*[local-name()='%1']").arg(Name));
}

}  // namespace

// --- product types ---------------------------------------------------------------------

void TOstvFoRequest::VulAangevraagdeProdukttypesEv() {
  LogDebug(QStringLiteral("VulAangevraagdeProdukttypesEv"));
  // Kept in a field because later readers branch on it: the data, location, category and
  // permit-kind readers all compare this text, so this method has to run before them.
  FTypeAangevraagdEvenement = Tekst(QStringLiteral("evenementType"));
  LogDebug(Fmt(QStringLiteral("FTypeAangevraagdEvenement: %s"), FTypeAangevraagdEvenement));
  const QString& type = FTypeAangevraagdEvenement;
  if (type == QLatin1String("NUL_EVENT") || type == QLatin1String("A_EVENT")) {
    VraagAan(cpEvenementen);
    const bool geschonken = Waar(Tekst(QStringLiteral("drankEnEtenswaren"), QStringLiteral("geschonken")));
    const bool verkocht = Waar(Tekst(QStringLiteral("drankEnEtenswaren"), QStringLiteral("verkocht")));
    LogDebug(Fmt(QStringLiteral("drankVerstrekken: %s; andersDanOmNiet: %s"), TF(geschonken), TF(verkocht)));
    // The exemption needs both answers. Drinks that are served but not sold, or marked sold but
    // not served, leave the request with cpEvenementen alone.
    if (geschonken && verkocht) VraagAan(cpTapOntheffing);
  } else if (type == QLatin1String("COLLECTE") || type == QLatin1String("EVANGELIE") ||
             type == QLatin1String("GROND")) {
    // These three types share one product; SetTypeOverigeVergunning later records which of them it
    // was. A type outside both branches asks for no product here.
    VraagAan(cpOverigeVergunningen);
  }
}

// --- the event's data --------------------------------------------------------------------

void TOstvFoRequest::VerwerkElementGegevensDeel1() {
  LogDebug(QStringLiteral("VerwerkElementGegevensDeel1"));
  const TXmlNode gegevens = Vereist(QStringLiteral("gegevens"));
  TfrmAanvraag& f = *FfrmAanvraag;
  // Without ".//" this matches a direct child only, so the "naam" of a location deeper in the
  // element is never taken for the event's name.
  QString naam = XmlNodeText(gegevens.selectSingleNode(QStringLiteral("*[local-name()='naam']")));
  f.txtHandelsNaam->setText(naam.left(80));
  // Takes the first location at any depth, just for the form's single street and district fields.
  // VerwerkElementLocaties stores the full list.
  const TXmlNode locatie = gegevens.selectSingleNode(QStringLiteral(".//*[local-name()='locatie']"));
  // A missing location hands XmlNodeText an empty node, so selectSingleNode is not called on a
  // null one.
  f.txtStraatNaam->setText(XmlNodeText(locatie.isNull() ? TXmlNode() : locatie.selectSingleNode(QStringLiteral("*[local-name()='naam']"))));
  const QString stadsdeel =
      locatie.isNull() ? QString() : XmlNodeText(locatie.selectSingleNode(QStringLiteral("*[local-name()='stadsdeel']")));
  // Two methods differ here by one capital. The inner GetStadsdeelcode of this class turns the
  // front office's district name into an id, and GetStadsdeelCode of the data module turns that id
  // into the code by which the combo box entry is found.
  const QString code = modDataParent->GetStadsdeelCode(GetStadsdeelcode(stadsdeel));
  f.cbxStadsdeel->setCurrentIndex(modDataParent->GetItemIndexOfWijk(code));
  f.txtPlaats->setText(QStringLiteral("Ostvoorn"));
}

// Returns the district's id, not its code, despite the name. The front-office table gives the code
// for the name and the data module gives the id for that code; a name outside the table gives -1,
// which callers pass on unchecked.
int TOstvFoRequest::GetStadsdeelcode(const QString& StadsdeelFO) {
  LogDebug(Fmt(QStringLiteral("GetStadsdeelcode(StadsdeelFO: %s)"), StadsdeelFO));
  QString code;
  // The condition fills code before the second operand reads it; the conditional operator
  // guarantees that order.
  const int id = ostvfo::StadsdeelCodeFO(StadsdeelFO, code) ? modDataParent->GetStadsdeelIDFromCode(code) : -1;
  LogDebug(Fmt(QStringLiteral("GetStadsdeelcode: %d"), id));
  return id;
}

// Stores the event's details in the subject's extra information and dataset fields. A request
// without "gegevens" is skipped silently, but once that element exists, "locaties" and
// "evenementData" are required and their absence raises an Exception.
void TOstvFoRequest::VerwerkElementGegevensDeel2() {
  LogDebug(QStringLiteral("VerwerkElementGegevensDeel2"));
  const TXmlNode gegevens = Element(QStringLiteral("gegevens"));
  if (gegevens.isNull()) return;
  // For GROND the name and description go to the chapter of the other permits, and both are
  // written even when empty. The other types store just the description, through
  // VerwerkElementOmschrijving.
  if (FTypeAangevraagdEvenement != QLatin1String("GROND")) {
    VerwerkElementOmschrijving(gegevens);
  } else {
    const QString chapter = QStringLiteral("overige vergunningen");
    modDataParent->SetExtraInfo(FSubjectID, chapter, QStringLiteral("activiteit"),
                                SqlEscape(Onder(gegevens, QStringLiteral("naam"))));
    modDataParent->SetExtraInfo(FSubjectID, chapter, QStringLiteral("omschrijving"),
                                SqlEscape(Onder(gegevens, QStringLiteral("omschrijving"))));
  }
  VerwerkElementActiviteitenProfiel(gegevens);
  VerwerkElementAantalBezoekers(gegevens);
  SetLeeftijdscategorie(Onder(gegevens, QStringLiteral("leeftijdscategorie")));
  const TXmlNode locaties = Binnen(gegevens, QStringLiteral("locaties"));
  // Raised after the description, profile, visitor and age items have already been handed to
  // SetExtraInfo.
  if (locaties.isNull()) throw Exception(ostvfo::OntbrekendElement(QStringLiteral("locaties")));
  VerwerkElementLocaties(locaties);
  const TXmlNode data = Binnen(gegevens, QStringLiteral("evenementData"));
  if (data.isNull())
    throw Exception(ostvfo::OntbrekendElement(QStringLiteral("evenementData")));
  VerwerkElementEvenementData(data);
  // Gets the whole "gegevens" element because the building and dismantling lists are looked up by
  // name inside it. Unlike the event days they are optional.
  VerwerkElementBouwdata(gegevens);
}

// Writes the description only when there is one; an empty text leaves the stored item untouched.
void TOstvFoRequest::VerwerkElementOmschrijving(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementOmschrijving"));
  const QString omschrijving = Onder(Element, QStringLiteral("omschrijving"));
  if (!omschrijving.isEmpty())
    modDataParent->SetExtraInfo(FSubjectID, kOverigeInformatie, QStringLiteral("beschrijving"), SqlEscape(omschrijving));
}

// The code is translated to a text first. An unknown code translates to an empty text, and then
// nothing is written.
void TOstvFoRequest::VerwerkElementActiviteitenProfiel(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementActiviteitenProfiel"));
  const QString profiel = ostvfo::GetActiviteitenProfiel(Onder(Element, QStringLiteral("activiteitenProfiel")));
  if (!profiel.isEmpty())
    modDataParent->SetExtraInfo(FSubjectID, QStringLiteral("evenementen - activiteitenprofiel"),
                                QStringLiteral("Activiteitenprofiel"), SqlEscape(profiel));
}

// The number of visitors is stored as the text received, without conversion or range check, and is
// written even when empty.
void TOstvFoRequest::VerwerkElementAantalBezoekers(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementAantalBezoekers"));
  modDataParent->SetExtraInfo(FSubjectID, QStringLiteral("evenementen - bezoekersaantallen"),
                              QStringLiteral("Maximaal gelijktijdig"),
                              SqlEscape(Onder(Element, QStringLiteral("aantalBezoekers"))));
}

// Writes every age category, not just the chosen one: the item whose code equals Code becomes yes
// and the others no. An unknown or empty code therefore sets them all to no.
void TOstvFoRequest::SetLeeftijdscategorie(const QString& Code) {
  for (const ostvfo::TCodeItem& item : ostvfo::Leeftijdscategorieen())
    modDataParent->SetExtraInfo(FSubjectID, QStringLiteral("evenementen - leeftijdscategorie bezoekers"),
                                QString::fromUtf8(item.Item), Code == QLatin1String(item.Code));
}

// --- locations, days and building days -----------------------------------------------------

void TOstvFoRequest::VerwerkElementLocaties(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementLocaties"));
  QStringList graphs;
  for (const TXmlNode& locatie : Element.selectNodes(QStringLiteral(".//*[local-name()='locatie']"))) {
    QString graph;
    // The list's size before appending serves as the iteration number, so the first location gets
    // 0 and the second 1.
    VerwerkElementLocatie(locatie, graphs.size(), graph);
    graphs << graph;
  }
  // Without any location an empty text is stored, not a dataset around no graphs as happens for
  // the event days.
  modDataParent->UpdateShadowField(QStringLiteral("SUBJECT"), QStringLiteral("Evenementlocaties"),
                                   graphs.isEmpty() ? QString() : ostvfo::DatasetTekst(graphs), FSubjectID);
}

// Turns one location into a graph text in Output. Element can be a "locatie" element or, when
// called from EenLocatieEnDagen, the whole collection or evangelisation element. Iteration is the
// graph's number within the dataset.
void TOstvFoRequest::VerwerkElementLocatie(const TXmlNode& Element, int Iteration, QString& Output) {
  LogDebug(QStringLiteral("VerwerkElementLocatie"));
  const QString stadsdeel = modDataParent->GetStadsdeel(GetStadsdeelcode(Onder(Element, QStringLiteral("stadsdeel"))));
  QString straat;
  bool binnen = false;
  // Collections and evangelisation carry the street in "locatie" and have no location type, so
  // binnen stays false. Events and GROND carry it in "naam" and do have a type.
  if (!IsAangevraagd(cpEvenementen) && FTypeAangevraagdEvenement != QLatin1String("GROND")) {
    straat = Onder(Element, QStringLiteral("locatie"));
  } else {
    straat = Onder(Element, QStringLiteral("naam"));
    const QString type = ostvfo::GetLocatieType(Onder(Element, QStringLiteral("locatieType")));
    // The terrain is one item for the whole subject, set again for each location, whereas binnen
    // ends up in the graph of the location itself.
    modDataParent->SetExtraInfo(FSubjectID, kOverigeInformatie, QStringLiteral("terrein"), SqlEscape(type));
    // Compares with the translated text, not the front office's code, so this literal must stay
    // equal to what GetLocatieType returns for an indoor location.
    binnen = type == QLatin1String("binnenlocatie");
  }
  Output = GetLocatieIteration(Iteration, stadsdeel, straat, binnen);
}

QString TOstvFoRequest::GetLocatieIteration(int Iteration, const QString& Stadsdeel, const QString& Straat,
                                            bool Binnen) {
  // Built once and logged twice, before the graph is made and again with the result, so both log
  // lines start with the same text.
  const QString aanroep = Fmt(QStringLiteral("THorecaRequest.GetLocatieIteration(const Iteration: %d; const Stadsdeel: "
                                             "%s; const Straat: %s; const Binnen: %s)"),
                              Iteration, Stadsdeel, Straat, TF(Binnen));
  LogDebug(aanroep);
  const QString graph = ostvfo::LocatieGraph(Iteration, Stadsdeel, Straat, Binnen);
  LogDebug(aanroep + QStringLiteral(": ") + graph);
  return graph;
}

// Stores the event's days and their duration. The graphs are made first, because EvenementDagen
// raises an Exception for a weekday named twice; in that case none of the items below has been
// written.
void TOstvFoRequest::VerwerkElementEvenementData(const TXmlNode& Element) {
  const ostvfo::TEvenementDagen dagen = ostvfo::EvenementDagen(Element);
  TmodDataParent& dp = *modDataParent;
  const QString langerDanEenWeek = QStringLiteral("Het evenement duurt langer dan een week");
  // An AantalDagen of -1 marks a long event given as a period. Three "evenementDatum" elements
  // give "3" and a no for longer than a week; a period gives just the yes, and the item with the
  // number of days is not written.
  if (dagen.AantalDagen >= 0) {
    dp.SetExtraInfo(FSubjectID, kOverigeInformatie, QStringLiteral("Het evenement duurt (aantal dagen)"),
                    QString::number(dagen.AantalDagen));
    dp.SetExtraInfo(FSubjectID, kOverigeInformatie, langerDanEenWeek, false);
  } else {
    dp.SetExtraInfo(FSubjectID, kOverigeInformatie, langerDanEenWeek, true);
  }
  dp.UpdateShadowField(QStringLiteral("SUBJECT"), QStringLiteral("Evenementdata"), ostvfo::DatasetTekst(dagen.Graphs),
                       FSubjectID);
}

// Joins the building and dismantling days into one dataset. Each list is numbered from 0, so two
// building days and one dismantling day give the iterations 0, 1 and 0; the text "op" or "af"
// tells them apart. Without any day the field is left as it was.
void TOstvFoRequest::VerwerkElementBouwdata(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementBouwdata"));
  const QStringList graphs =
      ostvfo::BouwGraphs(Element, QStringLiteral("opbouwData"), QStringLiteral("opbouwDatum"), QStringLiteral("op")) +
      ostvfo::BouwGraphs(Element, QStringLiteral("afbouwData"), QStringLiteral("afbouwDatum"), QStringLiteral("af"));
  if (!graphs.isEmpty())
    modDataParent->UpdateShadowField(QStringLiteral("SUBJECT"), QStringLiteral("Evenementbouwdata"),
                                     ostvfo::DatasetTekst(graphs), FSubjectID);
}

// --- type, applicant and the event's other elements -----------------------------------------

void TOstvFoRequest::VerwerkElementEvenementtype() {
  LogDebug(QStringLiteral("VerwerkElementEvenementtype"));
  const QString chapter = QStringLiteral("evenementen - categorie");
  // Both items are written each time, so a type other than these two sets both to no.
  modDataParent->SetExtraInfo(FSubjectID, chapter, QStringLiteral("0-evenement"),
                              FTypeAangevraagdEvenement == QLatin1String("NUL_EVENT"));
  modDataParent->SetExtraInfo(FSubjectID, chapter, QStringLiteral("A-evenement"),
                              FTypeAangevraagdEvenement == QLatin1String("A_EVENT"));
}

// Records which of the other permits was asked for. For a type outside these three soort stays
// empty, and that empty text is still written.
void TOstvFoRequest::SetTypeOverigeVergunning() {
  LogDebug(QStringLiteral("SetTypeOverigeVergunning"));
  QString soort;
  if (FTypeAangevraagdEvenement == QLatin1String("COLLECTE"))
    soort = QStringLiteral("Collectevergunning");
  else if (FTypeAangevraagdEvenement == QLatin1String("EVANGELIE"))
    soort = QStringLiteral("Evangelisatie");
  else if (FTypeAangevraagdEvenement == QLatin1String("GROND"))
    soort = QStringLiteral("Innemen openbare grond");
  modDataParent->SetExtraInfo(FSubjectID, kOverigeVergunningen, QStringLiteral("Soort vergunning"), soort);
}

// Finds or creates the applicant's person record and gives it the subject's roles. With a BSN the
// work is left to VerwerkElementMedewerker, which also reads supervisors; without one a new
// PERSOON row is inserted from the request's own fields.
void TOstvFoRequest::VerwerkElementAanvrager() {
  LogDebug(QStringLiteral("VerwerkElementAanvrager"));
  const TXmlNode aanvrager = Vereist(QStringLiteral("aanvrager"));
  int persoonID = -1;
  if (!FBsn.isEmpty()) {
    // The call needs a list to work with; its contents are not used afterwards.
    QList<int> ids;
    persoonID = VerwerkElementMedewerker(aanvrager, ids, false);
  } else {
    const auto tekst = [&](const char* Naam) { return Onder(aanvrager, QString::fromUtf8(Naam)); };
    const QString naam = SqlEscape(tekst("naam"), 50);
    const int huisnummer = StrToIntOrMinusOne(tekst("huisnummer"));
    // The normalising call has three outputs, of which only the complete postcode is stored.
    QString cijfers, letters, postcode;
    NormalizePostcodeString(tekst("postcode"), cijfers, letters, postcode, false, false);
    // The key is drawn before the insert because it goes into the new row and is needed again for
    // the roles below.
    persoonID = ZavDatabase->GetAnyID(QStringLiteral("gen_persoonid"));
    // The arguments must follow the order of the placeholders. The name fills two columns,
    // ACHTERNAAM and NAAM, and so appears twice among them. ISRECHTSPERSOON is fixed at 1: an
    // applicant without a BSN is stored as a legal person.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO PERSOON (PERSOONID, TITEL, VOORLETTERS, VOORNAAM, TUSSENVOEGSEL, ACHTERNAAM, "
                           "STRAAT, STRAATNAAM, STRAATNUMMER, STRAATLETTER, POSTCODE, PLAATS, LAND, TELEFOONNUMMER, "
                           "MOBIEL, FAXNUMMER, GEBOORTEDATUM, NAAM, SOFINUMMER, GEBOORTEPLAATS, GESLACHT, GEBOORTELAND, "
                           "EMAILADRES, ISGEVAARLIJK, VOLMACHTNR, ISRECHTSPERSOON, RECHTSPERSOONNR, INDICATIEGEHEIM, "
                           "DATUMVERTREKUITNEDERLAND) VALUES (%d, '', '', '', '', '%s', '%s', '%s', %d, '%s', '%s', "
                           "'%s', '', '%s', '', '', NULL, '%s', '', '', '', '', '%s', 0, -1, 1, -1, 0, NULL)"),
            persoonID, naam, FormatStraatHuisnummer(tekst("straat"), huisnummer, tekst("toevoeging"), true),
            SqlEscape(tekst("straat"), 50), huisnummer, SqlEscape(tekst("toevoeging"), 10), SqlEscape(postcode),
            SqlEscape(tekst("plaats"), 50), SqlEscape(tekst("telefoonNummer"), 15), naam,
            SqlEscape(tekst("email"), 80)));
  }
  // Both branches arrive here with the person's id. The first role is set without naming a
  // product, the second for cpEvenementen.
  SetRol(persoonID, 0);
  SetRol(persoonID, 7, cpEvenementen);
}

void TOstvFoRequest::VerwerkElementGeluidEnMuziek() {
  LogDebug(QStringLiteral("VerwerkElementGeluidEnMuziek"));
  const TXmlNode geluid = Element(QStringLiteral("geluidEnMuziek"));
  if (geluid.isNull()) return;
  const QString chapter = QStringLiteral("Evenementen - geluid");
  TmodDataParent& dp = *modDataParent;
  // The full sentence is the item's name, so its wording has to match the item exactly; the value
  // is the yes or no of "aanwezig".
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("U dient omwonenden middels een bewonersbrief op de hoogte te stellen"),
                  Waar(Onder(geluid, QStringLiteral("aanwezig"))));
  // An unknown code translates to an empty text here as well, but unlike the activity profile it
  // is still written.
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("muzieksoort"),
                  SqlEscape(ostvfo::GetMuziekSoort(Onder(geluid, QStringLiteral("muziekSoort")))));
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("geluidsvoorziening"),
                  SqlEscape(ostvfo::GetGeluidsvoorziening(Onder(geluid, QStringLiteral("muziekMethode")))));
}

void TOstvFoRequest::VerwerkElementVerkeerEnBereikbaarheid() {
  LogDebug(QStringLiteral("VerwerkElementVerkeerEnBereikbaarheid"));
  const TXmlNode verkeer = Element(QStringLiteral("verkeerEnBereikbaarheid"));
  if (verkeer.isNull()) return;
  const QString chapter = QStringLiteral("Evenementen - verkeer");
  modDataParent->SetExtraInfo(FSubjectID, chapter, QStringLiteral("wegennet"),
                              Waar(Onder(verkeer, QStringLiteral("gevolgenWegennet"))));
  modDataParent->SetExtraInfo(FSubjectID, chapter, QStringLiteral("ov"), Waar(Onder(verkeer, QStringLiteral("gevolgenOV"))));
}

void TOstvFoRequest::VerwerkElementOverige() {
  LogDebug(QStringLiteral("VerwerkElementOverige"));
  const TXmlNode overig = Element(QStringLiteral("overig"));
  if (overig.isNull()) return;
  TmodDataParent& dp = *modDataParent;
  // This item receives a text, the translated fireworks code, while the helicopter item below
  // receives a yes or no.
  dp.SetExtraInfo(FSubjectID, QStringLiteral("Evenementen - vuurwerk"),
                  QStringLiteral("U heeft een ontbrandingstoestemming nodig of u dient een melding te maken"),
                  SqlEscape(ostvfo::GetVuurwerk(Onder(overig, QStringLiteral("vuurwerk")))));
  dp.SetExtraInfo(FSubjectID, QStringLiteral("Evenementen - vaartuig"),
                  QStringLiteral("U heeft (wellicht) een ontheffing nodig voor Tijdelijk en Uitzonderlijk Gebruik (TUG)"),
                  Waar(Onder(overig, QStringLiteral("helicopter"))));
  // Ends the method when no game of chance is reported, so none of the items below is written, not
  // even as no.
  if (!Waar(Onder(overig, QStringLiteral("kansspel")))) return;
  const QString chapter = QStringLiteral("Evenementen - kansspelen");
  const QString soort = Onder(overig, QStringLiteral("kansspelSoort"));
  const bool bingo = soort == QLatin1String("BINGO");
  const bool loterij = soort == QLatin1String("LOTERIJ");
  const bool anders = soort == QLatin1String("ANDERS");
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("bingo"), bingo);
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("loterij"), loterij);
  // The applicant's own wording is kept just for ANDERS; for the other kinds the item is set to an
  // empty text.
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("anders"),
                  anders ? SqlEscape(Onder(overig, QStringLiteral("anders"))) : QString());
  // Yes for any of the three known kinds. BINGO gives bingo yes, loterij no, anders empty and this
  // item yes; an unknown kind gives no here too.
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("kleine kansspelen"), bingo || loterij || anders);
}

void TOstvFoRequest::VerwerkElementDrankEnEtenswaren() {
  LogDebug(QStringLiteral("VerwerkElementDrankEnEtenswaren"));
  const TXmlNode drank = Element(QStringLiteral("drankEnEtenswaren"));
  if (drank.isNull()) return;
  const QString chapter = QStringLiteral("Evenementen - drankverstrekking");
  TmodDataParent& dp = *modDataParent;
  // One item takes two sorts of value: a text naming the drinks when they are served, and a plain
  // no otherwise.
  if (Waar(Onder(drank, QStringLiteral("geschonken"))))
    dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("soort drank"), QStringLiteral("Zwakalcoholhoudende dranken"));
  else
    dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("soort drank"), false);
  dp.SetExtraInfo(FSubjectID, chapter, QStringLiteral("Verkoop"), Waar(Onder(drank, QStringLiteral("verkocht"))));
  // Relies on VulAangevraagdeProdukttypesEv having run, since that is where the exemption is
  // requested when drinks are both served and sold. Without it the supervisors are not read.
  if (IsAangevraagd(cpTapOntheffing)) VerwerkElementenMedewerker();
}

void TOstvFoRequest::VerwerkElementCollecte() {
  LogDebug(QStringLiteral("VerwerkElementCollecte"));
  const TXmlNode collecte = Element(QStringLiteral("collecte"));
  if (collecte.isNull()) return;
  modDataParent->SetExtraInfo(FSubjectID, kOverigeVergunningen, QStringLiteral("Soort"),
                              SqlEscape(ostvfo::GetSoortCollecte(Onder(collecte, QStringLiteral("soort")))));
  modDataParent->SetExtraInfo(FSubjectID, kOverigeVergunningen, QStringLiteral("Doel"),
                              SqlEscape(Onder(collecte, QStringLiteral("doel"))));
  // The collection element itself holds the district, street and dates, so it is passed on whole.
  EenLocatieEnDagen(collecte);
}

void TOstvFoRequest::VerwerkElementEvangelie() {
  LogDebug(QStringLiteral("VerwerkElementEvangelie"));
  const TXmlNode evangelie = Element(QStringLiteral("evangelie"));
  if (evangelie.isNull()) return;
  modDataParent->SetExtraInfo(FSubjectID, kOverigeVergunningen, QStringLiteral("Objecten"),
                              Waar(Onder(evangelie, QStringLiteral("ietsNeerzetten"))));
  // Raises an Exception when the dates are missing, in which case the description below is not
  // stored.
  EenLocatieEnDagen(evangelie);
  modDataParent->SetExtraInfo(FSubjectID, kOverigeVergunningen, QStringLiteral("Omschrijving evangelisatie"),
                              SqlEscape(Onder(evangelie, QStringLiteral("omschrijving"))));
}

// Stores the place and days of a request with exactly one location. It uses the same location and
// day readers as an event, so the results land in the same two dataset fields.
void TOstvFoRequest::EenLocatieEnDagen(const TXmlNode& Element) {
  QString graph;
  // The element stands in for a "locatie" element, and as the only location it gets iteration 0.
  VerwerkElementLocatie(Element, 0, graph);
  modDataParent->UpdateShadowField(QStringLiteral("SUBJECT"), QStringLiteral("Evenementlocaties"),
                                   ostvfo::DatasetTekst({graph}), FSubjectID);
  const TXmlNode data = Binnen(Element, QStringLiteral("evenementData"));
  // The dates are required here just as for an event; the location has already been stored by this
  // point.
  if (data.isNull())
    throw Exception(ostvfo::OntbrekendElement(QStringLiteral("evenementData")));
  VerwerkElementEvenementData(data);
}
