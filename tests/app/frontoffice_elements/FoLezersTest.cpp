/*
 * Gives tests a way to run the separate element readers of a front office request without
 * processing a whole message. TOstvFoRequestTest owns one TOstvFoRequest; a test first fills its
 * state and loads a message with Bericht, then calls a reader, and looks at the outcome through
 * the getters or in the database. FoLezersTest prepares a subject, a company and a wrapped request
 * that points at both, and its helpers add rows beforehand or read back what a reader wrote for
 * that subject.
 */
#include "FoLezersTest.h"

#include "uZavDatabase.h"

using apptest::Lit;

TOstvFoRequestTest::TOstvFoRequestTest() : FRequest(std::make_unique<TOstvFoRequest>()) {}
// Defined here and not in the class, because std::unique_ptr needs the complete request type at
// the point where it deletes the object.
TOstvFoRequestTest::~TOstvFoRequestTest() = default;

// Replaces the message the readers work on, so it has to be called before them. EXPECT_TRUE does
// not stop the test: text that fails to parse is reported and printed, and the document is still
// handed to the request.
void TOstvFoRequestTest::Bericht(const QString& Xml) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  EXPECT_TRUE(doc.loadXML(Xml)) << Xml.toStdString();
  FRequest->FRequest = doc;
}

void TOstvFoRequestTest::Subject(int SubjectID, int BedrijfID) {
  FRequest->FSubjectID = SubjectID;
  FRequest->FBedrijfID = BedrijfID;
}

// Sets all three flags on every call, so a flag passed as false clears what an earlier call had
// set.
void TOstvFoRequestTest::Kind(bool Horeca, bool Evenement, bool Beheerders) {
  FRequest->FIsHorecaAanvraag = Horeca;
  FRequest->FIsEvenementAanvraag = Evenement;
  FRequest->FIsWijzigingLeidinggevenden = Beheerders;
}

void TOstvFoRequestTest::VraagAan(TCurrentProduktType ProduktType) { FRequest->VraagAan(ProduktType); }
// Keyed by the citizen number, with the person's XML as the value.
void TOstvFoRequestTest::Betrokkene(const QString& Bsn, const QString& PersoonXml) {
  FRequest->FBetrokkenen.insert(Bsn, PersoonXml);
}
void TOstvFoRequestTest::Betaald(bool Value) { FRequest->FBetaald = Value; }
void TOstvFoRequestTest::Bsn(const QString& Bsn) { FRequest->FBsn = Bsn; }
void TOstvFoRequestTest::TypeEvenement(const QString& Type) { FRequest->FTypeAangevraagdEvenement = Type; }
void TOstvFoRequestTest::AanvraagDatum(TDateTime Datum) { FRequest->FAanvraagDatum = Datum; }
int TOstvFoRequestTest::BedrijfID() const { return FRequest->FBedrijfID; }
int TOstvFoRequestTest::ExploitantID() const { return FRequest->FExploitantID; }
int TOstvFoRequestTest::Ondernemingsvorm() const { return FRequest->FOndernemingsvormnr; }

// Joins the messages in the order they were added, so "a" and "b" give "a | b". The result is
// empty when nothing was a reason to park; the category is left out.
QString TOstvFoRequestTest::ParkeerRedenen() const {
  QStringList redenen;
  for (const auto& reden : FRequest->FParkeerRedenen) redenen << reden->FMelding;
  return redenen.join(QStringLiteral(" | "));
}

// Returns only the keys, as plain numbers, in the order in which the request's own container runs
// through them.
QList<int> TOstvFoRequestTest::Aangevraagd() const {
  QList<int> result;
  for (const auto& [produktType, info] : FRequest->FAangevraagdeProduktTypes) result << int(produktType);
  return result;
}

// From here on most methods pass the call straight on and return nothing. An exception from the
// request goes through to the test unchanged.
void TOstvFoRequestTest::VulAangevraagdeProdukttypesDh() { FRequest->VulAangevraagdeProdukttypesDh(); }
void TOstvFoRequestTest::VulAangevraagdeProdukttypesWbDh() { FRequest->VulAangevraagdeProdukttypesWbDh(); }
void TOstvFoRequestTest::VulAangevraagdeProdukttypesEv() { FRequest->VulAangevraagdeProdukttypesEv(); }
void TOstvFoRequestTest::VerwerkBedrijfstype() { FRequest->VerwerkBedrijfstype(); }
void TOstvFoRequestTest::VerwerkElementZaak() { FRequest->VerwerkElementZaak(); }
void TOstvFoRequestTest::VerwerkElementenInrichtingsgegevens(const QString& Naam) {
  FRequest->VerwerkElementenInrichtingsgegevens(Naam);
}
void TOstvFoRequestTest::VerwerkElementenTerrasgegevens() { FRequest->VerwerkElementenTerrasgegevens(); }
void TOstvFoRequestTest::VerwerkElementExploitatie() { FRequest->VerwerkElementExploitatie(); }
void TOstvFoRequestTest::SetSubjectSoort(const QString& Soort) { FRequest->SetSubjectSoort(Soort); }
void TOstvFoRequestTest::VerwerkElementDrankEnHoreca() { FRequest->VerwerkElementDrankEnHoreca(); }
void TOstvFoRequestTest::VerwerkElementAanwezigheid() { FRequest->VerwerkElementAanwezigheid(); }
void TOstvFoRequestTest::VerwerkElementSpeelautomatenhal() { FRequest->VerwerkElementSpeelautomatenhal(); }
void TOstvFoRequestTest::VerwerkElementVoorlopigeVergunning() { FRequest->VerwerkElementVoorlopigeVergunning(); }
void TOstvFoRequestTest::VerwerkElementSeksbedrijf() { FRequest->VerwerkElementSeksbedrijf(); }
void TOstvFoRequestTest::VerwerkElementGegevensDeel1() { FRequest->VerwerkElementGegevensDeel1(); }
void TOstvFoRequestTest::VerwerkElementGegevensDeel2() { FRequest->VerwerkElementGegevensDeel2(); }
void TOstvFoRequestTest::VerwerkElementEvenementtype() { FRequest->VerwerkElementEvenementtype(); }
void TOstvFoRequestTest::SetTypeOverigeVergunning() { FRequest->SetTypeOverigeVergunning(); }
void TOstvFoRequestTest::VerwerkElementAanvrager() { FRequest->VerwerkElementAanvrager(); }
void TOstvFoRequestTest::VerwerkElementGeluidEnMuziek() { FRequest->VerwerkElementGeluidEnMuziek(); }
void TOstvFoRequestTest::VerwerkElementVerkeerEnBereikbaarheid() { FRequest->VerwerkElementVerkeerEnBereikbaarheid(); }
void TOstvFoRequestTest::VerwerkElementOverige() { FRequest->VerwerkElementOverige(); }
void TOstvFoRequestTest::VerwerkElementDrankEnEtenswaren() { FRequest->VerwerkElementDrankEnEtenswaren(); }
void TOstvFoRequestTest::VerwerkElementCollecte() { FRequest->VerwerkElementCollecte(); }
void TOstvFoRequestTest::VerwerkElementEvangelie() { FRequest->VerwerkElementEvangelie(); }
int TOstvFoRequestTest::GetStadsdeelcode(const QString& Naam) { return FRequest->GetStadsdeelcode(Naam); }
void TOstvFoRequestTest::SaveLeges() { FRequest->SaveLeges(); }
void TOstvFoRequestTest::VerwerkElementenMedewerker() { FRequest->VerwerkElementenMedewerker(); }

// The base class goes first, since the rows below need its database. The name has an accent and a
// single quote, so every reader that copies it into SQL is tried on both. The fixed request date
// keeps results independent of the day of the run.
void FoLezersTest::SetUp() {
  FrontOfficeTest::SetUp();
  FSubject = AddSubject(QStringLiteral("Café D'Hondt"));
  FBedrijf = AddBedrijf(FSubject, QStringLiteral("Café D'Hondt"));
  FFo = std::make_unique<TOstvFoRequestTest>();
  FFo->Subject(FSubject, FBedrijf);
  FFo->AanvraagDatum(EncodeDate(2024, 3, 14));
}

void FoLezersTest::TearDown() {
  // The request is destroyed before the base class cleans up, so it cannot outlive what the base
  // set up for it.
  FFo.reset();
  FrontOfficeTest::TearDown();
}

// Reads one info item of the subject and keeps three outcomes apart: "-" when there is no row,
// "ja" when the row exists without text, and otherwise the text itself.
QString FoLezersTest::Item(const QString& Chapter, const QString& Name) const {
  const QString sql = QStringLiteral(
                          "select coalesce(si.infotext, '') as t from subjectinfo si join info i on i.infoid = si.infonr join "
                          "infochapter c on c.infochapterid = i.infochapternr where si.subjectnr = %1 and c.chapter = %2 "
                          "and i.name = %3")
                          .arg(FSubject)
                          .arg(Lit(Chapter))
                          .arg(Lit(Name));
  // The count comes first because an absent row and an empty text must give different answers. The
  // select is used as a derived table here, which is why its only column has the name t.
  if (Count(QStringLiteral("select count(*) from (") + sql + QStringLiteral(")")) == 0) return QStringLiteral("-");
  const QString tekst = Text(sql);
  return tekst.isEmpty() ? QStringLiteral("ja") : tekst;
}

// Looks up the value stored for this subject under the field name in sh_subject.
QString FoLezersTest::Schaduw(const QString& Veld) const {
  return Text(QStringLiteral("select v.waarde from shv_subject v join sh_subject s on s.sh_subjectid = v.sh_subjectnr "
                             "where v.subjectnr = %1 and s.naam = %2")
                  .arg(FSubject)
                  .arg(Lit(Veld)));
}

int FoLezersTest::AddSubjectSoort(const QString& Beschrijving) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTSOORTID"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (%1, %2)").arg(id).arg(Lit(Beschrijving)));
  return id;
}

int FoLezersTest::AddPersoon(const QString& Achternaam, const QString& Bsn, const QString& Voornaam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  // The birthplace is written with its quote doubled for SQL and is stored as 's-Gravenhage. A
  // null Bsn becomes SQL NULL, whereas an empty but non-null string goes in as an empty text.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer, isrechtspersoon, emailadres, "
                      "telefoonnummer, geboortedatum, geboorteplaats) values (%1, %2, %3, %4, 0, 'oud@x.nl', '000', '1970-01-02', "
                      "'''s-Gravenhage')")
           .arg(id)
           .arg(Lit(Achternaam))
           .arg(Lit(Voornaam))
           .arg(Bsn.isNull() ? QStringLiteral("NULL") : Lit(Bsn)));
  return id;
}

int FoLezersTest::AddLopendProces(int ProduktType) {
  // Drawn before either row exists, because the process is created with the case number and the
  // case row then stores the process number. Both get the same product type.
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  const int proces = AddProces(FSubject, ProduktType, 0, zaak);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, %4)")
           .arg(zaak)
           .arg(FSubject)
           .arg(proces)
           .arg(ProduktType));
  return proces;
}
