// The base of every external request: parking with its reasons, the subject
// lock released only when the request took it, the outcome committed, the
// received message stored first, persons from the register written to the
// database, roles, gaming machines and the engine's day node.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "FrontOfficeTest.h"
#include "RaisedMessage.h"
#include "TSoapStub.h"
#include "dmStUFbgKoppeling.h"
#include "uPersonDocument.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Returns the reasons of one parked message as category:text pairs joined by a bar, for example
// "1:inhoud|0:fout". The inner select sorts on fofoutredenid before list() joins the rows, so the
// string also shows the order in which they were stored.
QString Redenen(int Bericht) {
  return apptest::Text(QStringLiteral("select list(r, '|') from (select fofoutredencatnr || ':' || melding as r from "
                                      "fofoutreden where fofoutberichtnr = %1 order by fofoutredenid)")
                           .arg(Bericht));
}

}  // namespace

// Each value is either longer than its column or holds a single quote, so one park shows both the
// cutting and the escaping. The test then reads the newest row back, because ParkeerAanvraag gives
// it no id.
TEST_F(FrontOfficeTest, AParkedRequestKeepsItsKeyDocumentMessageDateAndReasonsInOrder) {
  TParkeerRedenen redenen;
  redenen.push_back(std::make_unique<TParkeerReden>(QStringLiteral("Heeft al een lopende aanvraag 'D''Hondt'."),
                                                    cPrkInhoudelijk));
  // The text is 20 + 1200 = 1220 characters long, and at most 1000 of them may reach the melding
  // column.
  redenen.push_back(std::make_unique<TParkeerReden>(QStringLiteral("Fout: 's-Gravenhage ") + QString(1200, QLatin1Char('x')),
                                                    cPrkException));
  // This key has 3 + 150 = 153 characters. The row is expected to hold the first 100, which is why
  // the comparison below uses left(100).
  const QString sleutel = QStringLiteral("'s-") + QString(150, QLatin1Char('k'));
  ParkeerAanvraag(sleutel, QStringLiteral("DOC-'1"), 17, redenen, EncodeDate(2024, 3, 14) + EncodeTime(10, 30, 0, 0));
  ZavDatabase->CommitRetaining();
  const int bericht = Int(QStringLiteral("select max(fofoutberichtid) from fofoutbericht"));
  EXPECT_EQ(Text(QStringLiteral("select externezaaksleutel || '|' || soapexterndocnr || '|' || foberichtnr || '|' || datum "
                                "from fofoutbericht where fofoutberichtid = %1")
                     .arg(bericht)),
            sleutel.left(100) + QStringLiteral("|DOC-'1|17|2024-03-14 10:30:00.0000"));
  // The categories come back as 1,0: cPrkInhoudelijk was added first and is stored as 1,
  // cPrkException second and is stored as 0.
  EXPECT_EQ(Text(QStringLiteral("select list(fofoutredencatnr, ',') from fofoutreden where fofoutberichtnr = %1").arg(bericht)),
            QStringLiteral("1,0"));
  EXPECT_EQ(Int(QStringLiteral("select max(char_length(melding)) from fofoutreden")), 1000);
  // The two quotes in D''Hondt belong to the message itself, so both must survive the round trip.
  // Sixty characters are enough to see the first reason whole and the start of the second, which
  // is a thousand long.
  EXPECT_EQ(Redenen(bericht).left(60), QStringLiteral("1:Heeft al een lopende aanvraag 'D''Hondt'.|0:Fout: 's-Grave"));
  // The categories' descriptions a new database has.
  EXPECT_EQ(Text(QStringLiteral("select list(categorie, '|') from (select categorie from fofoutredencat order by "
                                "fofoutredencatid)")),
            QStringLiteral("Fout bij verwerking|Inhoudelijk"));
}

// Lets the insert of a reason fail while a park is under way, and checks what is left behind: no
// half park, no lock, none of the request's own changes, but a log of the statements that may not
// have run.
TEST_F(FrontOfficeTest, AParkThatFailsLeavesNoRowsLogsThreeLinesReleasesItsLockAndRaises) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  Exec(QStringLiteral("create exception e_park_test 'park kapot'"));
  ZavDatabase->CommitRetaining();
  // The trigger fires on fofoutreden and not on fofoutbericht, so a park gets stuck on its
  // reasons. It is committed like the exception it uses; otherwise the rollback of the failed park
  // would take it away as well.
  Exec(QStringLiteral("create trigger t_park_test for fofoutreden before insert as begin exception e_park_test; end"));
  ZavDatabase->CommitRetaining();

  TTestRequest request;
  request.FSubjectID = subject;
  request.FExterneZaaksleutel = QStringLiteral("FO.1");
  request.LockSubject();
  // The remainder by 1000 of the value in locked_by is the user who holds the lock. Reading it
  // through CommittedLock shows that LockSubject has already committed, so other connections see
  // the lock too.
  EXPECT_EQ(CommittedLock(proces) % 1000, kFrontOffice);
  // This change is made after the lock was committed and is not committed itself. The name must be
  // "Cafe" again at the end, which tells the rollback of the work apart from the release of the
  // lock.
  Exec(QStringLiteral("update subject set naam = 'na de lock' where subjectid = %1").arg(subject));
  request.VoegParkeerRedenToe(QStringLiteral("eerste"), cPrkInhoudelijk);
  request.VoegParkeerRedenToe(QStringLiteral("tweede"), cPrkException);
  // RaisedMessage gives an empty string when nothing was raised, so any text here means that the
  // error reached the caller and did not end in the log alone.
  EXPECT_NE(RaisedMessage([&] { request.AfrondenVerwerking(); }), QString());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fofoutbericht")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fofoutreden")), 0);
  EXPECT_EQ(CommittedLock(proces), -1);
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(subject)), QStringLiteral("Cafe"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Parkeren aanvraag mislukt. Foutmelding:")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("De volgende statements zijn misschien niet uitgevoerd:")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("INSERT INTO FOFOUTBERICHT")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("Einde foutmelding.")), 1);
}

// Runs the same steps for a lock held by someone else and for a lock the request took itself. Only
// in the second case may AfrondenVerwerking free the process; a lock that was there before has to
// outlive the request, or its holder would lose it halfway through the work.
TEST_F(FrontOfficeTest, OnlyALockTheRequestTookIsReleased) {
  struct TGeval {
    const char* Naam;
    int Houder;  // the user holding the lock before the request; 0: none
    bool Parkeren;
    const char* Melding;  // of the lock attempt
    int LockNa;           // the holder afterwards; -1: free
  };
  // The message depends on the holder: a clerk is simply named, while a lock of the Front Office
  // user is reported as another service that is probably handling the same request. An empty
  // message means that the lock attempt succeeded.
  const TGeval gevallen[] = {
      {"a clerk's lock stays when the request parks", kClerk, true,
       "Het subject Cafe 't Hoekje is in gebruik door Anne D'Hondt.", kClerk},
      {"another service's lock stays too", kFrontOffice, true,
       "De aanvraag wordt waarschijnlijk door een andere DuvuveDevazud verwerkt (het subject Cafe 't Hoekje is in "
       "gebruik door Front Office).",
       kFrontOffice},
      {"its own lock goes after a park", 0, true, "", -1},
      {"its own lock goes after acceptance", 0, false, "", -1},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    // Every case gets a subject and a process of its own, committed before the lock, so that the
    // rollback of a park cannot remove them.
    const int subject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    const int proces = AddProces(subject, 1);
    ZavDatabase->CommitRetaining();
    if (g.Houder) LockVoor(subject, g.Houder);
    TTestRequest request;
    request.FSubjectID = subject;
    const QString melding = RaisedMessage([&] { request.LockSubject(); });
    EXPECT_EQ(melding, QString::fromUtf8(g.Melding));
    // A refused lock becomes the reason to park, so the first two cases need no other reason. The
    // next line adds one only when the lock succeeded and the case wants a park; the last case
    // ends without reasons and is accepted.
    if (!melding.isEmpty()) request.VoegParkeerRedenToe(melding, cPrkException);
    if (g.Parkeren && melding.isEmpty()) request.VoegParkeerRedenToe(QStringLiteral("inhoud"), cPrkInhoudelijk);
    request.AfrondenVerwerking();
    const int lock = CommittedLock(proces);
    // A free process has -1 and is passed on as such; for a lock the remainder by 1000 is compared
    // with the expected user.
    EXPECT_EQ(lock < 0 ? -1 : lock % 1000, g.LockNa);
    // The request left this lock alone, so the test clears it by hand before the next case.
    if (g.Houder) Exec(QStringLiteral("update proces set locked_by = -1 where procesid = %1").arg(proces));
    ZavDatabase->CommitRetaining();
  }
}

// AfrondenVerwerking has to commit even when LockSubject was never called. Both outcomes are
// covered, since an accepted request keeps its pending work and a parked one drops it but keeps
// its park rows.
TEST_F(FrontOfficeTest, TheOutcomeIsCommittedAlsoWithoutALock) {
  // Accepted: a new subject (never locked) is there for everyone.
  {
    TTestRequest request;
    request.FSubjectID = AddSubject(QStringLiteral("Nieuw"));
    request.AfrondenVerwerking();
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Nieuw'")), 1);
  // Parked: the park rows are, and the work since the last commit is gone.
  {
    TTestRequest request;
    // The subject is added but not committed, so it is part of the work that a park must undo.
    request.FSubjectID = AddSubject(QStringLiteral("Weg"));
    request.FExterneZaaksleutel = QStringLiteral("FO.2");
    request.VoegParkeerRedenToe(QStringLiteral("inhoud"), cPrkInhoudelijk);
    request.AfrondenVerwerking();
  }
  // Throws away whatever is still pending. Park rows that had been inserted but not committed
  // would disappear here, and the count below would be 0.
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht where externezaaksleutel = 'FO.2'")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Weg'")), 0);
}

// An attachment stored as a local copy goes again when the request is
// parked: its row is rolled back, so its file must not stay in the folder.
TEST_F(FrontOfficeTest, AParkedRequestLeavesNoCopyOfItsAttachments) {
  const QString documenten = FDir.filePath(QStringLiteral("documenten"));
  SetSetting(QStringLiteral("doelbestanden"), documenten);
  const QString bron = WriteTestFile(FDir.filePath(QStringLiteral("bijlage.tmp")), "%PDF-1.4");
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // The case number is drawn first because the two rows name each other: AddProces receives the
  // case number, and the case row stores the process number that AddProces returns.
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values (%1, %2, "
                      "%3, 1, 'FO.9')")
           .arg(zaak)
           .arg(subject)
           .arg(AddProces(subject, 1, 0, zaak)));
  // Committed so that the case FO.9 survives the rollback of the park. Otherwise the empty
  // document table at the end would prove little, as the case would be gone too.
  ZavDatabase->CommitRetaining();
  TTestRequest request;
  request.FSubjectID = subject;
  auto bijlage = std::make_unique<TExternDocument>();
  // The same key as the externezaaksleutel of the case inserted above, which ties the attachment
  // to that case.
  bijlage->ZaakIdentificatie = QStringLiteral("FO.9");
  bijlage->Bestandsnaam = QStringLiteral("tekening.pdf");
  bijlage->LokaalOpslaan = true;
  bijlage->TempFilePath = bron;
  // FBijlages takes over the document, so from here on the test reaches it only through the list.
  request.FBijlages.emplace_back(QStringLiteral("Tekening"), std::move(bijlage));
  request.VerwerkBijlages();
  const QString kopie = request.FBijlages.front().second->OpgeslagenBestand();
  // The copy has to exist at this point. Without this check, the test for its absence after the
  // park would also pass if no copy had ever been made.
  EXPECT_TRUE(QFileInfo::exists(kopie)) << kopie.toStdString();
  request.VoegParkeerRedenToe(QStringLiteral("inhoud"), cPrkInhoudelijk);
  request.AfrondenVerwerking();
  EXPECT_FALSE(QFileInfo::exists(kopie));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
}

// Walks through the combinations of the retry flag and the message id. With 0 or -1 and no retry
// the text is stored; with an existing id such as 5, or on a retry, no row is added. A retry also
// skips the registration, which the counter Registraties shows.
TEST_F(FrontOfficeTest, TheReceivedMessageIsStoredAndCommittedBeforeItIsRegistered) {
  const QString bericht = Bericht(QStringLiteral("horeca.xml"));
  struct TGeval {
    const char* Naam;
    bool Retry;
    int FoBerichtID;
    bool Opgeslagen;
  };
  const TGeval gevallen[] = {
      {"a new message", false, 0, true},
      {"a message read from a file", false, -1, true},
      {"a message read back from FOBERICHT", false, 5, false},
      {"a retry from the document store", true, -1, false},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    // The cases share one database and leave their rows in it, so each compares with the count at
    // its own start.
    const int voor = Count(QStringLiteral("select count(*) from fobericht"));
    TTestRequest request;
    request.FIsRetry = g.Retry;
    request.SetFoBerichtID(g.FoBerichtID);
    request.VerwerkAanvraagAlgemeen(Doc(bericht), bericht, false, EncodeDate(2024, 3, 14));
    EXPECT_EQ(request.ExterneZaaksleutel(), QStringLiteral("HOR.2024.0001"));
    EXPECT_EQ(request.Registraties, g.Retry ? 0 : 1);
    // Rolling back straight after the processing proves that the row was committed on its own, and
    // did not wait for AfrondenVerwerking.
    ZavDatabase->RollbackRetaining();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from fobericht")), voor + (g.Opgeslagen ? 1 : 0));
    if (g.Opgeslagen) {
      EXPECT_EQ(Text(QStringLiteral("select bericht from fobericht where foberichtid = %1").arg(request.OpgeslagenFoBerichtID())),
                bericht);
      // Parked without a document id, the row names the stored message.
      request.VoegParkeerRedenToe(QStringLiteral("inhoud"), cPrkInhoudelijk);
      request.AfrondenVerwerking();
      // The newest park row belongs to this case. Its foberichtnr must equal the id under which
      // the message was stored, so that a parked request can be traced to its text.
      EXPECT_EQ(Int(QStringLiteral("select foberichtnr from fofoutbericht where fofoutberichtid = (select max(fofoutberichtid) "
                                   "from fofoutbericht)")),
                request.OpgeslagenFoBerichtID());
    }
  }
}

TEST_F(FrontOfficeTest, ACaseSystemMessageTakesItsKeyFromTheObject) {
  // The message carries both keys, Z-9 inside the object and FO.X in zaakid, so the outcome shows
  // which one was read.
  const QString bericht = QStringLiteral(
      "<zakLk01 xmlns:z='urn:z'><z:object><z:identificatie>Z-9</z:identificatie></z:object><zaakid>FO.X</zaakid></zakLk01>");
  TTestRequest request;
  // The third argument makes the choice: true takes the identificatie of the object, false takes
  // zaakid, as the second request shows with the same text.
  request.VerwerkAanvraagAlgemeen(Doc(bericht), bericht, true, 0);
  EXPECT_EQ(request.ExterneZaaksleutel(), QStringLiteral("Z-9"));
  TTestRequest front;
  front.VerwerkAanvraagAlgemeen(Doc(bericht), bericht, false, 0);
  EXPECT_EQ(front.ExterneZaaksleutel(), QStringLiteral("FO.X"));
}

// Puts a single quote in nearly every kind of field, even the gender, since one value pasted
// unescaped into the SQL would break the insert. The same document is written once as a person and
// once as a person of the subject, and a legal person follows by its own route.
TEST_F(FrontOfficeTest, PersonsFromTheRegisterAreWrittenWithEveryTextEscaped) {
  TPersonDocument p;
  p.Add(QStringLiteral("sofinummer"), QStringLiteral("123456782"));
  p.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("D'Hondt"));
  p.Add(QStringLiteral("tussenvoegsel"), QStringLiteral("d'"));
  p.Add(QStringLiteral("voorletters"), QStringLiteral("J.P."));
  p.Add(QStringLiteral("voornamen"), QStringLiteral("Jan Pieter"));
  p.Add(QStringLiteral("geslacht"), QStringLiteral("M'"));
  p.AddDate(QStringLiteral("geboortedatum"), EncodeDate(1970, 1, 1));
  p.Add(QStringLiteral("geboorteplaats"), QStringLiteral("'s-Hertogenbosch"));
  p.Add(QStringLiteral("geboorteland"), QStringLiteral("Nederland"));
  p.Add(QStringLiteral("straatnaam"), QStringLiteral("'t Plein"));
  p.Add(QStringLiteral("huisnummer"), QStringLiteral("4"));
  p.Add(QStringLiteral("huisletter"), QStringLiteral("b"));
  p.Add(QStringLiteral("postcode"), QStringLiteral("2514ea"));
  p.Add(QStringLiteral("woonplaatsnaam"), QStringLiteral("'s-Gravenhage"));
  p.Add(QStringLiteral("indicatieGeheim"), QString());
  p.Add(QStringLiteral("sleutelVerzendend"), QStringLiteral("GBA-7"));
  TPersonDocument rechtspersoon;
  rechtspersoon.Add(QStringLiteral("statutaireNaam"), QStringLiteral("Stichting 't Anker"));
  rechtspersoon.Add(QStringLiteral("woonplaatsnaam"), QStringLiteral("'s-Gravenhage"));
  TPersonDocument zonderBsn;
  zonderBsn.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("Niemand"));

  // Switched on because a subscription row in stufbgpersoon is expected for this person as well.
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  TTestRequest request;
  request.FSubjectID = subject;
  // The first argument of PersoonXmlToDb is looked up as a key in FBetrokkenen. It need not be a
  // citizen number: "R" and "0" serve equally well as keys.
  request.FBetrokkenen.insert(QStringLiteral("123456782"), p.Xml());
  request.FBetrokkenen.insert(QStringLiteral("R"), rechtspersoon.Xml());
  request.FBetrokkenen.insert(QStringLiteral("0"), zonderBsn.Xml());

  // With the three flags false this writes an ordinary person with the contact data passed in. The
  // phone number has 16 digits and is stored as its first 15; the lower-case postcode 2514ea
  // becomes 2514EA.
  const int persoon = request.PersoonXmlToDb(QStringLiteral("123456782"), QStringLiteral("j'p@x.nl"),
                                             QStringLiteral("0612345678901234"), false, false, false);
  // In SQL a null makes the whole concatenation null, so a match also proves that none of these
  // columns is null. The street column holds the full line, "'t Plein 4 b", next to its separate
  // parts, and the empty indicatieGeheim is stored as 0.
  EXPECT_EQ(Text(QStringLiteral("select achternaam || '|' || tussenvoegsel || '|' || voorletters || '|' || voornaam || '|' || "
                                "straat || '|' || straatnaam || '|' || straatnummer || '|' || straatletter || '|' || postcode "
                                "|| '|' || plaats || '|' || telefoonnummer || '|' || emailadres || '|' || sofinummer || '|' || "
                                "geslacht || '|' || geboorteplaats || '|' || cast(geboortedatum as date) || '|' || "
                                "indicatiegeheim || '|' || isrechtspersoon || '|' || volmachtnr from persoon where persoonid = %1")
                     .arg(persoon)),
            QStringLiteral("D'Hondt|d'|J.P.|Jan Pieter|'t Plein 4 b|'t Plein|4|b|2514EA|'s-Gravenhage|061234567890123|"
                           "j'p@x.nl|123456782|M'|'s-Hertogenbosch|1970-01-01|0|0|-1"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stufbgpersoon where sleutelgba = 'GBA-7'")), 1);

  // The first flag writes to subpersoon under the subject of the request, and the result is then a
  // subpersoonid. This table splits the postcode: 2514EA becomes 2514 and EA.
  const int sub = request.PersoonXmlToDb(QStringLiteral("123456782"), QString(), QString(), true, false, false);
  EXPECT_EQ(Text(QStringLiteral("select subjectnr || '|' || achternaam || '|' || postcodecijfer || '|' || postcodeletter || "
                                "'|' || bsnummer || '|' || geslacht from subpersoon where subpersoonid = %1")
                     .arg(sub)),
            QStringLiteral("%1|D'Hondt|2514|EA|123456782|M'").arg(subject));

  // The last flag reads the document as a legal person: statutaireNaam goes to naam and
  // isrechtspersoon becomes 1.
  const int rp = request.PersoonXmlToDb(QStringLiteral("R"), QString(), QString(), false, false, true);
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || plaats || '|' || isrechtspersoon || '|' || rechtspersoonnr from persoon "
                                "where persoonid = %1")
                     .arg(rp)),
            QStringLiteral("Stichting 't Anker|'s-Gravenhage|1|-1"));

  const int voor = Count(QStringLiteral("select count(*) from persoon"));
  // Two failures that look alike: 999 is not a key in FBetrokkenen at all, while "0" is found but
  // its document has no sofinummer. Each has its own message, and neither may leave a row in
  // persoon.
  EXPECT_EQ(RaisedMessage([&] { request.PersoonXmlToDb(QStringLiteral("999"), {}, {}, false, false, false); }),
            QStringLiteral("Persoon met bsn 999 zit niet in FBetrokkenen."));
  EXPECT_EQ(RaisedMessage([&] { request.PersoonXmlToDb(QStringLiteral("0"), {}, {}, false, false, false); }),
            QStringLiteral("Persoon met bsn 0 zit niet in GBA."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), voor);
  // Has the same persons but no FSubjectID, so a person can be found while there is no subject to
  // attach it to.
  TTestRequest zonderSubject;
  zonderSubject.FBetrokkenen = request.FBetrokkenen;
  EXPECT_EQ(RaisedMessage([&] { zonderSubject.PersoonXmlToDb(QStringLiteral("123456782"), {}, {}, true, false, false); }),
            QStringLiteral("Geen subjectid om subpersoon mee te maken."));
}

// The document has no sleutelVerzendend. The call must succeed all the same, with a log line in
// place of the subscription.
TEST_F(FrontOfficeTest, APersonWithoutRegisterKeyGetsNoSubscription) {
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  TPersonDocument p;
  p.Add(QStringLiteral("sofinummer"), QStringLiteral("123456782"));
  p.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("Jansen"));
  TTestRequest request;
  request.FBetrokkenen.insert(QStringLiteral("123456782"), p.Xml());
  request.PersoonXmlToDb(QStringLiteral("123456782"), {}, {}, false, false, false);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stufbgpersoon")), 0);
  EXPECT_EQ(FLog->Count(QStringLiteral("Abonnement wordt niet geüpdatet. SleutelGBA: ")), 1);
}

TEST_F(FrontOfficeTest, RolesGoToEveryRequestedProductAndMachinesToTheCompany) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  TTestRequest request;
  request.FSubjectID = subject;
  request.FBedrijfID = bedrijf;
  request.FExploitantID = 3;
  request.VraagAan(cpSpeelautomaten);
  request.VraagAan(cpDrankHoreca);
  request.VraagAan(cpAanwezigheid);
  // Gives person 40 role 5 once for each product requested above. The products were requested in
  // another order than their numbers, so the query sorts on produkttypenr before the pairs are
  // joined.
  request.SetRol(40, 5);
  EXPECT_EQ(Text(QStringLiteral("select list(produkttypenr || ':' || rolnr, ',') from (select produkttypenr, rolnr from "
                                "rolpersoon where persoonnr = 40 and subjectnr = %1 order by produkttypenr)")
                     .arg(subject)),
            QStringLiteral("1:5,5:5,26:5"));
  // Only a positive count may add machines: -1 and 0 add nothing and 2 adds two rows, which makes
  // the total 2 after all three calls. The rows take over the FExploitantID set above.
  for (const int aantal : {-1, 0, 2}) {
    request.FAantalKans = aantal;
    request.InsertKansspelautomaten();
  }
  EXPECT_EQ(Text(QStringLiteral("select count(*) || '|' || min(speelautotypenr) || '|' || min(exploitantnr) from speelauto "
                                "where bedrijfnr = %1")
                     .arg(bedrijf)),
            QStringLiteral("2|1|3"));
}

// Compares the complete text of the node, so the order of the data elements matters as much as
// their values.
TEST_F(FrontOfficeTest, TheDayNodeOfAnEventEscapesItsValues) {
  struct TGeval {
    const char* Opening;
    const char* Bouw;
    TDateTime Van, Tm;
    const char* Verwacht;
  };
  const TDateTime vrijdag = EncodeDate(2024, 4, 12), maandag = EncodeDate(2024, 4, 15);
  // The first case starts and ends on one day and has no Bouw, so datum is a single date. The
  // second runs from 12 to 15 April, which gives "12-04-2024 t/m 15-04-2024", and its Bouw adds
  // the elements bouw and beschrijving at the end.
  const TGeval gevallen[] = {
      {"10:00", "", vrijdag, vrijdag,
       "<node name=\"export\"><data name=\"datum\">12-04-2024</data><data name=\"opening\">10:00</data><data "
       "name=\"sluiting\">23:00</data><data name=\"tm\">12-04-2024</data><data name=\"van\">12-04-2024</data></node>"},
      {"Theater & Co <'s>", "op", vrijdag, maandag,
       "<node name=\"export\"><data name=\"datum\">12-04-2024 t/m 15-04-2024</data><data name=\"opening\">Theater &amp; Co "
       "&lt;&apos;s&gt;</data><data name=\"sluiting\">23:00</data><data name=\"tm\">15-04-2024</data><data "
       "name=\"van\">12-04-2024</data><data name=\"bouw\">op</data><data name=\"beschrijving\"></data></node>"},
  };
  for (const TGeval& g : gevallen) {
    QString node;
    // The node comes back through the third argument. Note the order of the dates: the last day is
    // passed before the first.
    TExternAanvraagRequest::MaakDatumNode(QString::fromUtf8(g.Opening), QStringLiteral("23:00"), node,
                                          QString::fromUtf8(g.Bouw), g.Tm, g.Van);
    EXPECT_EQ(node, QString::fromUtf8(g.Verwacht));
  }
}

// A request run for a user, not as a service, must not bother that user with a subscription that
// could not be passed on. The person and the subscription are still committed.
TEST_F(FrontOfficeTest, SubscriptionChangesTheRegisterCannotTakeAreOnlyLoggedAlsoForAUser) {
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
  SetSetting(QStringLiteral("gba_server_adres_asynchroon"),
             QStringLiteral("http://127.0.0.1:%1/brp").arg(TSoapStub::ClosedPort()));
  TPersonDocument p;
  p.Add(QStringLiteral("sofinummer"), QStringLiteral("123456782"));
  p.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("D'Hondt"));
  p.Add(QStringLiteral("sleutelVerzendend"), QStringLiteral("GBA-7"));
  TTestRequest request;
  request.SetIsService(false);
  request.FSubjectID = AddSubject(QStringLiteral("Cafe"));
  request.FBetrokkenen.insert(QStringLiteral("123456782"), p.Xml());
  request.PersoonXmlToDb(QStringLiteral("123456782"), {}, {}, false, false, false);
  request.AfrondenVerwerking();
  // No message was shown. The row that stays at gesynchroniseerd = 0 below is what records that
  // the change still has to reach the register.
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from persoon where sofinummer = '123456782'")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from stufbgpersoon where gesynchroniseerd = 0")), 1);
}

TEST_F(FrontOfficeTest, SubscriptionsNeedTheSettingAndTheRegistersKey) {
  struct TGeval {
    const char* Instelling;
    const char* Sleutel;
    int Abonnementen;
  };
  // A subscription is expected only where the setting is "ja" and the person comes with the key
  // GBA-7.
  const TGeval gevallen[] = {{"ja", "GBA-7", 1}, {"nee", "GBA-7", 0}, {"ja", "", 0}};
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(std::string(g.Instelling) + "/" + g.Sleutel);
    // The cases use the same citizen number in one database, so the row of an earlier case has to
    // go before this one is counted.
    Exec(QStringLiteral("delete from stufbgpersoon"));
    SetSetting(QStringLiteral("gba_service_aan"), QString::fromUtf8(g.Instelling));
    TPersonDocument p;
    p.Add(QStringLiteral("sofinummer"), QStringLiteral("123456782"));
    p.Add(QStringLiteral("sleutelVerzendend"), QString::fromUtf8(g.Sleutel));
    TTestRequest request;
    request.FBetrokkenen.insert(QStringLiteral("123456782"), p.Xml());
    request.PersoonXmlToDb(QStringLiteral("123456782"), {}, {}, false, false, false);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from stufbgpersoon")), g.Abonnementen);
  }
}

// Writes one person twice with different contact arguments. Both rows are read only after the
// second call, so the first check would fail if that call had overwritten the first person.
TEST_F(FrontOfficeTest, TheCaseSystemsPersonBringsItsOwnContactData) {
  TPersonDocument p;
  p.Add(QStringLiteral("sofinummer"), QStringLiteral("123456782"));
  p.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("Jansen"));
  p.Add(QStringLiteral("email"), QStringLiteral("jansen@zaak.example"));
  p.Add(QStringLiteral("telefoonNummer"), QStringLiteral("0101234567"));
  TTestRequest request;
  request.FBetrokkenen.insert(QStringLiteral("123456782"), p.Xml());
  // The fifth argument is true here: the address and number in the document win and the ones
  // passed in are ignored. With false, in the next call, it is the other way round.
  const int zaak = request.PersoonXmlToDb(QStringLiteral("123456782"), QStringLiteral("genegeerd@x.nl"),
                                          QStringLiteral("999"), false, true, false);
  const int fo = request.PersoonXmlToDb(QStringLiteral("123456782"), QStringLiteral("fo@x.nl"), QStringLiteral("070"),
                                        false, false, false);
  EXPECT_EQ(Text(QStringLiteral("select emailadres || '|' || telefoonnummer from persoon where persoonid = %1").arg(zaak)),
            QStringLiteral("jansen@zaak.example|0101234567"));
  EXPECT_EQ(Text(QStringLiteral("select emailadres || '|' || telefoonnummer from persoon where persoonid = %1").arg(fo)),
            QStringLiteral("fo@x.nl|070"));
}
