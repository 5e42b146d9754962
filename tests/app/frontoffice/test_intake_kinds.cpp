// Whole front-office messages through the entry operations: a hospitality
// request on an existing company becomes processes, cases, fees, persons
// and dossier data, stored, registered, unlocked and committed; what cannot
// be processed is parked with its reasons and nothing written after the
// lock is kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>
#include <functional>

#include "DbFixture.h"
#include "FrontOfficeTest.h"
#include "RaisedMessage.h"
#include "TSoapStub.h"
#include "TStufBgStub.h"
#include "TestSupport.h"
#include "uAanvraag.h"
#include "uFailedFORequests.h"
#include "uOstvFoRequest.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Checks that the old text is there before replacing it. Without that check a changed fixture
// would leave the message as it was, and the test would fail or pass for another reason than the
// one it names. Every occurrence is replaced.
QString Vervang(QString Tekst, const QString& Oud, const QString& Nieuw) {
  EXPECT_TRUE(Tekst.contains(Oud)) << Oud.toStdString();
  return Tekst.replace(Oud, Nieuw);
}

// Lists the reasons for a case key in order of creation, as category:text joined by bars. It gives
// an empty text when nothing is parked. Park rows that share a key are merged, so tests that park
// more than once use new keys or delete the old rows first.
QString Geparkeerd(const QString& Sleutel) {
  return apptest::Text(QStringLiteral("select list(r, '|') from (select r.fofoutredencatnr || ':' || r.melding as r from "
                                      "fofoutreden r join fofoutbericht b on b.fofoutberichtid = r.fofoutberichtnr where "
                                      "b.externezaaksleutel = %1 order by r.fofoutredenid)")
                           .arg(Lit(Sleutel)));
}

}  // namespace

// Declared ahead because the fixture's Parkeer takes it by reference, while its definition follows
// further down with the cases.
struct TParkGeval;

// Adds to the shared surroundings what a complete hospitality message needs: a person register, an
// address with its district, a known company and a known operator. The tests then differ only in
// the message and in what they change beforehand.
class FrontOfficeKindsTest : public FrontOfficeTest {
 protected:
  // The base has to run first: it opens the database and creates the edges and settings that are
  // extended here.
  void SetUp() override {
    FrontOfficeTest::SetUp();
    FRegister = std::make_unique<TStufBgStub>(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/stufbg")));
    SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
    SetSetting(QStringLiteral("gba_server_adres_synchroon"), FRegister->Url(QStringLiteral("/brp/vraag")));
    for (const char* soort : {"categorie 2", "seksbedrijf", "categorie 4+"})
      Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (gen_id(gen_subjectsoortid, 1), "
                          "'%1')")
               .arg(QLatin1String(soort)));
    // The Bibob check the form adds to an exploitation starts on its own edge.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (901, 17, null, 'edge_bb1_0a')"));
    // The numbers 901 and 902 lie well above the 501 to 548 that the base hands out.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (902, 17, 1, 'bb1_0a-1a')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (1, 'Centrum', 'C')"));
    // The district letter before the colon matches the code C of the district row above, which is
    // how the subject can end up in district 1.
    Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_offi, str_naam_zoek, hsnr, post_cd, wijk, buurt) "
                        "values (1, 'Lange Voorhout', 'LANGE VOORHOUT', 12, '2514EA', 'C: Centrum', 'Voorhout')"));
    // The company starts without a company number. The accepted message fills it in, and Parkeer
    // uses the empty field as a sign that a parked one wrote nothing.
    FSubject = BestaandBedrijf(QStringLiteral("Café D'Hondt"), QStringLiteral("Lange Voorhout"), 12, QStringLiteral("a"),
                               FBedrijf);
    // The operator named without BSN, known by name.
    FExploitant = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    // Quotes are doubled inside the SQL text, so the birthplace stored is 's-Gravenhage and the
    // surname D'Hondt. Names with quotes also test the escaping in the intake.
    Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam, geboortedatum, geboorteplaats, "
                        "isrechtspersoon) values (%1, 'Piet', 'D''Hondt', '1970-01-02', '''s-Gravenhage', 0)")
             .arg(FExploitant));
    // A rollback during the intake returns to this commit. Uncommitted rows would vanish along
    // with the request under test.
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    FRegister.reset();
    FrontOfficeTest::TearDown();
  }

  // Sends the text both parsed and raw, as the entry operation wants them. Pass a request of your
  // own when its results or settings matter; otherwise a temporary one is used. The application
  // date is a day before the clock, so the two cannot be confused in the checks.
  bool Horeca(const QString& Bericht, TOstvFoRequest* Request = nullptr) {
    TOstvFoRequest eigen;
    TOstvFoRequest& r = Request ? *Request : eigen;
    return r.VerwerkHorecaAanvraag(Doc(Bericht), Bericht, EncodeDate(2024, 3, 14));
  }

  void Parkeer(const TParkGeval& Geval);

  // A request's message stored and parked, committed: its park row.
  int ParkeerBericht(const QString& Tekst) {
    // The number is drawn beforehand because the park row below has to refer to the message just
    // stored.
    const int bericht = ZavDatabase->GetAnyID(QStringLiteral("GEN_FOBERICHTID"));
    ZavDatabase->UpdateBlob(QStringLiteral("insert into fobericht (foberichtid, bericht) values (%1, :bericht)").arg(bericht),
                            QStringLiteral("bericht"), Tekst);
    TParkeerRedenen redenen;
    redenen.push_back(std::make_unique<TParkeerReden>(QStringLiteral("eerder"), cPrkInhoudelijk));
    // The document id is left empty and the message number given, the form a request has when the
    // document store does not hold its message.
    ParkeerAanvraag(QStringLiteral("HOR.2024.0002"), QString(), bericht, redenen, EncodeDate(2024, 3, 14));
    // The newest row is the one just made, as no other connection parks anything meanwhile.
    const int geparkeerd = Int(QStringLiteral("select max(fofoutberichtid) from fofoutbericht"));
    ZavDatabase->CommitRetaining();
    return geparkeerd;
  }

  // Whether another copy of the program, running the write, was stopped
  // dead at the point.
  bool PeerGedood(const QString& Punt, const QStringList& Schrijf) {
    // Passes the peer's error output through to the test's own, so that its last words can be read
    // when it stops elsewhere.
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(CALVANE_WRITE_PEER),
               QStringList{testsupport::FirebirdDataFolder(), FDb->FilePath(), Punt} + Schrijf);
    // Both conditions count: the peer must end within two minutes, and by a crash. A normal exit
    // means it ran past the named point, and a peer that could not be started gives false as well.
    return peer.waitForFinished(120000) && peer.exitStatus() == QProcess::CrashExit;
  }

  std::unique_ptr<TStufBgStub> FRegister;
  int FSubject = -1;
  int FBedrijf = -1;
  int FExploitant = -1;
};

// Follows one accepted message through everything it should leave behind. It checks the database,
// both stubs, the folder, the log and the form, so a step that is skipped shows up in at least one
// place.
TEST_F(FrontOfficeKindsTest, AHospitalityRequestOnAnExistingCompanyIsTakenIn) {
  const QString bericht = Bericht(QStringLiteral("horeca-volledig.xml"));
  TOstvFoRequest request;
  // The result is kept aside so that the reasons are compared first. On a failure the output then
  // shows why the request was parked and not merely that it was.
  const bool geaccepteerd = Horeca(bericht, &request);
  EXPECT_EQ(Geparkeerd(QStringLiteral("HOR.2024.0002")), QString());
  ASSERT_TRUE(geaccepteerd);
  // The existing company must be recognised; a new subject would get another number.
  EXPECT_EQ(request.SubjectID(), FSubject);
  // A process with the front office's case per product, started by the form
  // (whose own rule adds Bibob to a takeover with exploitation).
  EXPECT_EQ(Text(QStringLiteral("select list(t, ',') from (select p.produkttypenr || ':' || z.zaakinitiatornr || ':' || "
                                "z.externezaaksleutel as t from proces p join zaak z on z.zaakid = p.zaaknr where p.subjectnr "
                                "= %1 order by p.produkttypenr)")
                     .arg(FSubject)),
            QStringLiteral("1:2:HOR.2024.0002,3:2:HOR.2024.0002,5:2:HOR.2024.0002,17:2:HOR.2024.0002,23:2:HOR.2024.0002,"
                           "24:2:HOR.2024.0002,26:2:HOR.2024.0002"));
  // The company number was absent before the intake, so finding it here shows that the existing
  // row was completed.
  EXPECT_EQ(Text(QStringLiteral("select kvknummer || '|' || vestigingsnummer || '|' || handelsnaam from bedrijf where "
                                "bedrijfid = %1")
                     .arg(FBedrijf)),
            QStringLiteral("12345678|000012345678|D'Hondt & Co"));
  // District from the street table, the contact person as heading.
  EXPECT_EQ(Text(QStringLiteral("select eigenaar || '|' || stadsdeelnr || '|' || contactpersoon from subject where "
                                "subjectid = %1")
                     .arg(FSubject)),
            QStringLiteral("Front Office|1|J. D'Hondt"));
  // The case in the registry, unpaid: ten weeks.
  const QString creeer = FZm->Body(QStringLiteral("multiplerequest"));
  // The description is cut off at 80 characters: the four full names with their separators take
  // 78, which leaves room for Se of the fifth.
  EXPECT_TRUE(creeer.contains(QStringLiteral("Drank en Horeca; Exploitatie; Aanwezigheidsvergunning; Voorlopige vergunning; Se<")))
      << creeer.toStdString();
  // Seventy days from the clock's 15 March 2024 is 24 May. Counting from the application date of
  // 14 March would have given the 23rd.
  EXPECT_TRUE(creeer.contains(QStringLiteral("2024-05-24T00:00:00")));
  // The message: stored, uploaded, its file gone; it and the attachment are
  // the subject's documents.
  EXPECT_EQ(Text(QStringLiteral("select bericht from fobericht where foberichtid = %1").arg(request.OpgeslagenFoBerichtID())),
            bericht);
  // The folder is used while the message is being registered, so its emptiness means the file was
  // removed after a successful upload.
  EXPECT_TRUE(QDir(TempMap()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select list(t, '|') from (select beschrijving || ':' || coalesce(externid, '') as t from "
                                "document where subjectnr = %1 order by documentid)")
                     .arg(FSubject)),
            QStringLiteral("Aanvraag (Soapbericht) afkomstig uit FO:DOC-1|Plattegrond:DOC-B1"));
  // Fees in cents, persons with their roles.
  EXPECT_EQ(Int(QStringLiteral("select waarde from leges where subjectnr = %1 and produkttypenr = 26").arg(FSubject)), 35000);
  // Six fees against seven processes, none with a payment date.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges where subjectnr = %1 and betalingdd is null").arg(FSubject)), 6);
  // The operator known by name must be reused: the role hangs on the person made in SetUp, and
  // distinct proves it is the single role there.
  EXPECT_EQ(Text(QStringLiteral("select list(distinct rolnr) from rolpersoon where subjectnr = %1 and persoonnr = %2")
                     .arg(FSubject)
                     .arg(FExploitant)),
            QStringLiteral("4"));
  // One row for this BSN, so a person who occurs in the message is not entered twice.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where sofinummer = '123456782'")), 1);
  // Unlocked and committed for everyone.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1 and locked_by >= 0").arg(FSubject)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where subjectnr = %1").arg(FSubject)), 6);
  // An unattended intake has nobody to answer a window, so no notification may have been shown.
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  // The log names steps and numbers, never the message itself.
  EXPECT_EQ(FLog->Count(QStringLiteral("horecaAanvraagRequest>")), 0);

  // The filled hidden form, as it stood when the intake wrote it.
  TfrmAanvraag& f = request.FrmAanvraag();
  // Takes at least 800 by 600 pixels, or more when the form asks for it, so that the picture shows
  // the whole form.
  f.resize(f.sizeHint().expandedTo(QSize(800, 600)));
  const QImage plaatje = f.grab().toImage();
  EXPECT_FALSE(plaatje.isNull());
  // The picture is for people to look at; whether saving it succeeds has no influence on the test.
  plaatje.save(QDir(QString::fromLocal8Bit(qgetenv("CALVANE_BUILD_DIR"))).filePath(QStringLiteral("frontoffice-aanvraag.png")));
}

namespace {

// The message without the elements of these names (with their content).
QString Zonder(QString Bericht, const QStringList& Namen) {
  // Matches an empty element or one with content. The name must be followed directly by its
  // closing bracket, so exploitatie does not match a longer name that begins the same way. The
  // shortest match is taken, and the dot includes line ends because elements span lines.
  for (const QString& naam : Namen) {
    const QRegularExpression element(QStringLiteral("<fo:%1(/>|>.*?</fo:%1>)").arg(naam),
                                     QRegularExpression::DotMatchesEverythingOption);
    // An element with attributes in its opening tag would not match either, and this check would
    // report it.
    EXPECT_TRUE(Bericht.contains(element)) << naam.toStdString();
    Bericht.remove(element);
  }
  return Bericht;
}

// Puts an extra cost line at the end of the calculation. A code the intake knows can request a
// product by itself; an unknown one makes the request fail after the lock.
QString MetKostRegel(const QString& Bericht, const QString& Post) {
  return Vervang(Bericht, QStringLiteral("</fo:kostCalculatie>"),
                 QStringLiteral("<fo:kostRegel><fo:kostenPost>%1</fo:kostenPost><fo:bedrag>10</fo:bedrag></fo:kostRegel>"
                                "</fo:kostCalculatie>")
                     .arg(Post));
}

// The elements by which the full message asks for products. Taking them all out leaves the company
// and the persons but no request.
const QStringList kProducten = {QStringLiteral("drankenhoreca"), QStringLiteral("exploitatie"),
                                QStringLiteral("aanwezigheid"),  QStringLiteral("voorlopig"),
                                QStringLiteral("seksbedrijf"),   QStringLiteral("speelautomatenhal")};

}  // namespace

// Each case on a fresh database: one committed park row (key, the
// registered message, no message id since the document store has it, the
// application date), its reasons in order, nothing written after the lock,
// the lock as it was.
struct TParkGeval {
  // Turns the full fixture message into the message of the case.
  std::function<QString(const QString&)> Bericht;
  QList<int> Lopend;           // running applications of the company
  int Houder = 0;              // a user holding the company's lock
  std::function<void()> Voor;  // more set-up
  QStringList Redenen;         // a reason ending in "…" is compared by its start
};

// Sets up one case, offers the message and compares what is left with what was there before. The
// order matters: processes first, as a lock needs a row to sit on, then the extra set-up, then the
// lock, then the count that serves as baseline.
void FrontOfficeKindsTest::Parkeer(const TParkGeval& g) {
  const QString sleutel = QStringLiteral("HOR.2024.0002");
  // One process for each product type in the list, placed on its data-entry edge so that it counts
  // as running.
  for (const int p : g.Lopend) ZetLopend(AddProces(FSubject, p), p);
  // A process not asked for carries a clerk's lock.
  if (g.Houder) AddProces(FSubject, 9);
  // Committed before the lock is written, and again after it, so that the intake's own rollback
  // cannot take away any of the set-up.
  ZavDatabase->CommitRetaining();
  if (g.Voor) g.Voor();
  if (g.Houder) LockVoor(FSubject, g.Houder);
  ZavDatabase->CommitRetaining();
  // Counted after the set-up, so running applications and the lock's carrier are part of the
  // baseline.
  const int processen = Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject));

  const QString bericht = g.Bericht(Bericht(QStringLiteral("horeca-volledig.xml")));
  EXPECT_FALSE(Horeca(bericht));

  // Splitting an empty text still gives one empty entry, so a request that was not parked fails on
  // the comparison below. A reason with a bar in its own text would be split as well.
  const QStringList redenen = Geparkeerd(sleutel).split(QLatin1Char('|'));
  EXPECT_EQ(redenen.size(), g.Redenen.size()) << Geparkeerd(sleutel).toStdString();
  // Stops at the shorter of the two lists: a differing number has been reported already and must
  // not lead to reading past the end.
  for (int i = 0; i < qMin(redenen.size(), g.Redenen.size()); ++i) {
    // The ellipsis is taken off and the rest compared as a beginning, for texts whose tail comes
    // from elsewhere, such as a transport error.
    if (g.Redenen[i].endsWith(QChar(0x2026)))
      EXPECT_TRUE(redenen[i].startsWith(g.Redenen[i].chopped(1))) << redenen[i].toStdString();
    else
      EXPECT_EQ(redenen[i], g.Redenen[i]);
  }
  // The doubled percent sign reaches the database as it stands, and in a LIKE two wildcards mean
  // the same as one.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht where externezaaksleutel = %1 and "
                                        "soapexterndocnr like 'DOC-%%' and foberichtnr = 0 and cast(datum as date) = "
                                        "'2024-03-14'")
                             .arg(Lit(sleutel))),
            1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject)), processen);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges where subjectnr = %1").arg(FSubject)), 0);
  // The company number is written after the lock, so an empty field shows that the rollback
  // reached the company too.
  EXPECT_EQ(Text(QStringLiteral("select coalesce(kvknummer, '') from bedrijf where bedrijfid = %1").arg(FBedrijf)), QString());
  const int lock =
      CommittedInt(QStringLiteral("select coalesce(max(locked_by), -1) from proces where subjectnr = %1").arg(FSubject));
  // Takes the user out of the stored holder: 7021 gives 21 for the clerk. No lock reads as -1 and
  // becomes 0, the value of a case without a holder.
  EXPECT_EQ(lock < 0 ? 0 : lock % 1000, g.Houder);
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

namespace {
// Failures caught by the entry operation get category 0 and this opening, while the
// running-application reasons have category 1 and lack it.
const QString kFout = QStringLiteral("0:Fout in VerwerkHorecaAanvraag: ");
// For cases in which the message is complete and the surroundings cause the parking.
QString Zelfde(const QString& b) { return b; }
}  // namespace

TEST_F(FrontOfficeKindsTest, ParkedWithoutKvk) {
  Parkeer({[](const QString& b) { return Vervang(b, QStringLiteral("<fo:kvk>12345678</fo:kvk>"), QString()); }, {}, 0, {},
           {kFout + QStringLiteral("GetBsnOfKvkEnVestigingsnummer: KvK nummer of BSN moet geleverd worden, maar niet allebei.")}});
}

// Not asking for anything is an error in itself and does not count as an accepted request with
// zero processes.
TEST_F(FrontOfficeKindsTest, ParkedWhenNothingIsRequested) {
  Parkeer({[](const QString& b) { return Zonder(b, kProducten); }, {}, 0, {},
           {kFout + QStringLiteral("Er lijkt helemaal niets aangevraagd te worden.")}});
}

// One running application gives three reasons: the same product again, and two requested products
// that exclude it. The intake gathers them and does not stop at the first.
TEST_F(FrontOfficeKindsTest, ParkedForARunningApplicationAndItsConflicts) {
  Parkeer({Zelfde, {1}, 0, {},
           {QStringLiteral("1:Heeft al een lopende aanvraag 'Drank en Horeca'."),
            QStringLiteral("1:Nieuwe aanvraag voor 'Seksinrichting' in conflict met lopende aanvraag voor 'Drank en Horeca'."),
            QStringLiteral("1:Nieuwe aanvraag voor 'Speelautomatenhal' in conflict met lopende aanvraag voor 'Drank en "
                           "Horeca'.")}});
}

// The product here comes solely from the cost line, as the product elements are gone. It must
// still take part in the conflict check.
TEST_F(FrontOfficeKindsTest, ParkedForACoffeeShopAgainstARunningSexEstablishment) {
  Parkeer({[](const QString& b) { return MetKostRegel(Zonder(b, kProducten), QStringLiteral("COFFEESHOP_NIEUW")); }, {24}, 0,
           {},
           {QStringLiteral("1:Nieuwe aanvraag voor 'Exploitatie coffeeshop' in conflict met lopende aanvraag voor "
                           "'Seksinrichting'.")}});
}

// The product name in the text is empty because the code leads to no product, which explains the
// space before the comma.
TEST_F(FrontOfficeKindsTest, ParkedAfterTheLockForAnUnknownCostCode) {
  Parkeer({[](const QString& b) { return MetKostRegel(b, QStringLiteral("ONBEKEND")); }, {}, 0, {},
           {kFout + QStringLiteral("VerwerkElementBetaalgegevens voor product , maar nog geen procesid.")}});
}

// The reason continues after this sentence, hence the comparison by its start.
TEST_F(FrontOfficeKindsTest, ParkedAfterTheLockForMissingHospitalityData) {
  Parkeer({[](const QString& b) { return Zonder(b, {QStringLiteral("bedrijfstype")}); }, {}, 0, {},
           {kFout + QStringLiteral("Een DH-aanvraag moet een ondernemingsvorm (bedrijfstype) hebben.…")}});
}

// Checks merely that the failure was caught in the entry operation; the rest of the text is left
// open.
TEST_F(FrontOfficeKindsTest, ParkedAfterTheLockWhenPresenceHasNoSupplier) {
  Parkeer({[](const QString& b) { return Zonder(b, {QStringLiteral("leverancier")}); }, {}, 0, {},
           {kFout + QStringLiteral("…")}});
}

TEST_F(FrontOfficeKindsTest, ParkedForAMissingRequiredElement) {
  Parkeer({[](const QString& b) { return Zonder(b, {QStringLiteral("onderneming")}); }, {}, 0, {},
           {kFout + QStringLiteral("Element 'onderneming' ontbreekt in het bericht.")}});
}

// The port was found closed, so the connection is refused quickly. The system's own wording
// follows the colon and can differ per machine, so it is not compared. The setting is committed by
// Parkeer after the set-up.
TEST_F(FrontOfficeKindsTest, ParkedWhenThePersonRegisterIsDown) {
  Parkeer({Zelfde, {}, 0,
           [] {
             SetSetting(QStringLiteral("gba_server_adres_synchroon"),
                        QStringLiteral("http://127.0.0.1:%1/brp").arg(TSoapStub::ClosedPort()));
           },
           {kFout + QStringLiteral("Ophalen persoon met bsn 123456782 uit GBA faalt. Originele foutmelding: …")}});
}

// Waiting times are shortened first, or the silent answers would each cost the full timeout. The
// fixture must queue enough of them: once the queue is empty the stub could answer and the request
// would be accepted.
TEST_F(FrontOfficeKindsTest, ParkedWhenTheCaseRegistryIsSilent) {
  LimitStalls();
  Parkeer({Zelfde, {}, 0, [this] {
             // Silent at every attempt of the transport.
             for (int i = 0; i < 6; ++i) FZm->Queue(TStubAnswer::Silence());
           }, {kFout + QStringLiteral("Zakenmagazijn…")}});
}

// The reason names the holder, and Parkeer then finds clerk 21 still on the lock: a refused
// request may not release what belongs to someone else.
TEST_F(FrontOfficeKindsTest, ParkedWhenAClerkHoldsTheSubjectWhoseLockStays) {
  Parkeer({Zelfde, {}, kClerk, {}, {kFout + QStringLiteral("Het subject Café D'Hondt is in gebruik door Anne D'Hondt.")}});
}

// The holder has the intake's own user number but belongs to another run, 7020 in the database. It
// is therefore not taken for a lock of its own, and the text points to a second service.
TEST_F(FrontOfficeKindsTest, ParkedWhenAnotherServiceHoldsTheSubject) {
  Parkeer({Zelfde, {}, kFrontOffice, {},
           {kFout + QStringLiteral("De aanvraag wordt waarschijnlijk door een andere DuvuveDevazud verwerkt (het subject Café "
                                   "D'Hondt is in gebruik door Front Office).")}});
}

// Proves that processes and fees written earlier are undone when a later step fails, and that the
// same message goes through once the obstacle is gone.
TEST_F(FrontOfficeKindsTest, AFailureInTheMiddleUndoesTheWholeRequestAndTheMessageIsAcceptedLater) {
  // The employee is known by BSN: the intake updates the row, which another
  // workstation holds, after the processes and fees are written.
  const int medewerker = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer, isrechtspersoon) values (%1, 'Dijk', "
                      "'123456782', 0)")
           .arg(medewerker));
  // A process that was there before gives the lock a row to sit on and sets the expected count
  // after the rollback at one.
  AddProces(FSubject, 9);
  ZavDatabase->CommitRetaining();
  auto ander = FDb->Connect(QStringLiteral("otherUser"));
  // Left uncommitted on purpose: the open transaction keeps the row, and the intake's update of
  // the same person runs into it.
  ander->ExecuteSQLStatement(QStringLiteral("update persoon set achternaam = 'Bezet' where persoonid = %1").arg(medewerker));

  const QString bericht = Bericht(QStringLiteral("horeca-volledig.xml"));
  TOstvFoRequest eerste;
  EXPECT_FALSE(Horeca(bericht, &eerste));
  EXPECT_TRUE(Geparkeerd(QStringLiteral("HOR.2024.0002")).startsWith(QStringLiteral("0:Fout in VerwerkHorecaAanvraag: ")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  // The received message was committed before processing began, so the rollback leaves it in
  // place.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fobericht where foberichtid = %1").arg(eerste.OpgeslagenFoBerichtID())),
            1);
  // The lock is gone from the process that already existed, so a clerk can go on with it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select coalesce(max(locked_by), -1) from proces where subjectnr = %1").arg(FSubject)),
            -1);

  // Gives up the change and with it the hold on the row, so that the second attempt can update the
  // person.
  ander->RollbackRetaining();
  ander->DisConnect();
  EXPECT_TRUE(Horeca(bericht)) << Geparkeerd(QStringLiteral("HOR.2024.0002")).toStdString();
  // The address comes from the message, which shows that the second attempt did reach the update
  // that failed before.
  EXPECT_EQ(Text(QStringLiteral("select emailadres from persoon where persoonid = %1").arg(medewerker)),
            QStringLiteral("jan@dhondt.example"));
}

TEST_F(FrontOfficeKindsTest, ATriggerFailingTheProvisionalPermitLinkUndoesTheRequest) {
  // Committed before the trigger is created, because the trigger's body refers to this exception
  // by name.
  Exec(QStringLiteral("create exception e_signal_test 'koppeling geweigerd'"));
  ZavDatabase->CommitRetaining();
  // Fails solely for signals whose code begins with koppelreg:, so other signals of the intake
  // pass and the failure falls on the link itself.
  Exec(QStringLiteral("create trigger t_signal_test for signal before insert as begin if (new.code starting with "
                      "'koppelreg:') then exception e_signal_test; end"));
  ZavDatabase->CommitRetaining();
  EXPECT_FALSE(Horeca(Bericht(QStringLiteral("horeca-volledig.xml"))));
  EXPECT_TRUE(Geparkeerd(QStringLiteral("HOR.2024.0002")).contains(QStringLiteral("koppeling geweigerd")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject)), 0);
  // The park row and the message are committed apart from the request's own work, so both survive
  // its rollback.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fobericht")), 1);
}

// When even parking fails there is no row to show, so the error has to reach the caller. The
// subject must still come free, and the log has to hold what was lost.
TEST_F(FrontOfficeKindsTest, AParkThatCannotBeWrittenReachesTheCallerWithTheSubjectReleased) {
  const int proces = AddProces(FSubject, 9);
  Exec(QStringLiteral("create exception e_park_test 'park kapot'"));
  ZavDatabase->CommitRetaining();
  // Refuses the reason and not the park row itself, so a park row without its reason would be
  // visible below if it were kept.
  Exec(QStringLiteral("create trigger t_park_test for fofoutreden before insert as begin exception e_park_test; end"));
  ZavDatabase->CommitRetaining();
  const QString bericht = MetKostRegel(Bericht(QStringLiteral("horeca-volledig.xml")), QStringLiteral("ONBEKEND"));
  // The database's own text must be in the error the caller receives.
  EXPECT_TRUE(RaisedMessage([&] { Horeca(bericht); }).contains(QStringLiteral("park kapot")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select coalesce(locked_by, -1) from proces where procesid = %1").arg(proces)), -1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fobericht")), 1);
  // The three log lines frame the error and the statements that may not have been carried out. One
  // of each means the failure was logged once.
  EXPECT_EQ(FLog->Count(QStringLiteral("Parkeren aanvraag mislukt. Foutmelding:")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("De volgende statements zijn misschien niet uitgevoerd:")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("Einde foutmelding.")), 1);
}

// For an event the intake makes a new subject. These cases fail at different depths, and none may
// leave that subject or a process behind.
TEST_F(FrontOfficeKindsTest, EventsThatCannotBeProcessedAreParkedWithoutTheirNewSubject) {
  // The supervisor gets an answer made from an existing one by exchanging the BSN in its bytes.
  // Without it the register would not know the person, and another error could come first.
  FRegister->SetAnswer(QStringLiteral("666777888"),
                       FRegister->Fixture(QStringLiteral("123456782.xml")).replace("123456782", "666777888"));
  struct TGeval {
    const char* Naam;
    std::function<QString(const QString&)> Bericht;
    std::function<void()> Voor;
    const char* Reden;
  };
  const TGeval gevallen[] = {
      {"a day twice in the times per day",
       [](const QString& b) {
         // Friday is in the fixture already, so changing Monday makes it occur twice.
         return Vervang(b, QStringLiteral("<fo:dag>MAANDAG</fo:dag>"), QStringLiteral("<fo:dag>VRIJDAG</fo:dag>"));
       },
       {}, "0:Fout in VerwerkEvenementAanvraag: Dag VRIJDAG komt meer dan één keer voor in tijdPerDag."},
      {"an unknown event type: the form refuses before the requirements",
       [](const QString& b) {
         return Vervang(b, QStringLiteral("<fo:evenementType>NUL_EVENT</fo:evenementType>"),
                        QStringLiteral("<fo:evenementType>ONBEKEND</fo:evenementType>"));
       },
       {}, "0:Fout in VerwerkEvenementAanvraag: Aanvraag incorrect: cmdOK staat uit."},
      {"a supervisor's BSN twice among the persons", [](const QString& b) { return b; },
       [] {
         // These two persons stay in the database for the rest of the test, so this case has to be
         // the last.
         for (int i = 0; i < 2; ++i)
           Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer, isrechtspersoon) values "
                               "(gen_id(gen_persoonid, 1), 'Dubbel', '666777888', 0)"));
         ZavDatabase->CommitRetaining();
       },
       "0:Fout in VerwerkEvenementAanvraag: Persoon met BSN 666777888 komt 2 keer voor in de database. Voeg deze entries "
       "samen en probeer het nog een keer."},
  };
  int nummer = 0;
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    if (g.Voor) g.Voor();
    // Each case has a key of its own, EVN.2024.1 to EVN.2024.3, because Geparkeerd would otherwise
    // mix in the reasons of earlier cases.
    const QString sleutel = QStringLiteral("EVN.2024.%1").arg(++nummer);
    const QString bericht =
        Vervang(g.Bericht(Bericht(QStringLiteral("evenement_volledig.xml"))), QStringLiteral("EVN.2024.0200"), sleutel);
    TOstvFoRequest request;
    EXPECT_FALSE(request.VerwerkEvenementAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)));
    EXPECT_EQ(Geparkeerd(sleutel), QString::fromUtf8(g.Reden));
    // Containing ignores upper and lower case, so the event's name is found however the intake
    // wrote it.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam containing 'Zomerfeest'")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where produkttypenr = 22")), 0);
  }
}

// The counterpart of the event cases above: a subject for the applying person is made and
// committed before the lock, so it outlives the rollback.
TEST_F(FrontOfficeKindsTest, APersonApplyingForPublicGroundKeepsTheNewPersonSubjectWhenParkedAfterTheLock) {
  FRegister->SetAnswer(QStringLiteral("666777888"),
                       FRegister->Fixture(QStringLiteral("123456782.xml")).replace("123456782", "666777888"));
  QString bericht = Bericht(QStringLiteral("evenement_volledig.xml"));
  bericht = Vervang(bericht, QStringLiteral("<fo:evenementType>NUL_EVENT</fo:evenementType>"),
                    QStringLiteral("<fo:evenementType>GROND</fo:evenementType>"));
  // The company number goes out and a BSN comes in with the next step, since the intake accepts
  // exactly one of the two.
  bericht.remove(QRegularExpression(QStringLiteral("<fo:kvk>.*?</fo:kvk>"), QRegularExpression::DotMatchesEverythingOption));
  bericht = Vervang(bericht, QStringLiteral("<fo:aanvrager>"), QStringLiteral("<fo:aanvrager><fo:bsn>123456782</fo:bsn>"));
  // The unknown code is met after the lock, which is the moment this test needs for the failure.
  bericht = MetKostRegel(bericht, QStringLiteral("ONBEKEND"));
  TOstvFoRequest request;
  EXPECT_FALSE(request.VerwerkEvenementAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)));
  EXPECT_TRUE(Geparkeerd(QStringLiteral("EVN.2024.0200")).startsWith(QStringLiteral("0:Fout in VerwerkEvenementAanvraag: ")))
      << Geparkeerd(QStringLiteral("EVN.2024.0200")).toStdString();
  // The person subject made before the lock stays; nothing after it does.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subpersoon where bsnummer = '123456782' and subjectnr = %1")
                             .arg(request.SubjectID())),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(request.SubjectID())), 0);
}

// A parked request processed again gives up its park row in the commit of
// its outcome: accepted, no row is left; parked anew, only the new one.
TEST_F(FrontOfficeKindsTest, AParkedRequestProcessedAgainLeavesOnlyItsOutcome) {
  const QString volledig = Bericht(QStringLiteral("horeca-volledig.xml"));
  // The refused round comes first because it leaves no processes; after an accepted one the
  // company would have running applications and the second round would be parked for those.
  for (const bool geaccepteerd : {false, true}) {
    SCOPED_TRACE(geaccepteerd ? "accepted" : "parked anew");
    // Reasons go before the rows they refer to.
    Exec(QStringLiteral("delete from fofoutreden"));
    Exec(QStringLiteral("delete from fofoutbericht"));
    TParkeerRedenen redenen;
    redenen.push_back(std::make_unique<TParkeerReden>(QStringLiteral("eerder"), cPrkInhoudelijk));
    // Seven is just a number to recognise; no stored message with that id is made, and the request
    // is given the same one.
    ParkeerAanvraag(QStringLiteral("HOR.2024.0002"), QString(), 7, redenen, EncodeDate(2024, 3, 14));
    const int oud = Int(QStringLiteral("select max(fofoutberichtid) from fofoutbericht"));
    ZavDatabase->CommitRetaining();
    const QString bericht = geaccepteerd ? volledig : MetKostRegel(volledig, QStringLiteral("ONBEKEND"));
    TOstvFoRequest request;
    request.SetFoBerichtID(7);
    // Tells the intake which park row it is working off. Without it the old row would stay beside
    // the new outcome.
    request.SetFoutBerichtID(oud);
    EXPECT_EQ(Horeca(bericht, &request), geaccepteerd);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht where fofoutberichtid = %1").arg(oud)), 0);
    // Reasons left behind without their park row would go unnoticed in the list, so they are
    // counted separately.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutreden where fofoutberichtnr = %1").arg(oud)), 0);
    // A refused request leaves exactly one row, and since the old id is gone that must be the new
    // one.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), geaccepteerd ? 0 : 1);
  }
}

// Another copy of the program takes in a message from a file and is stopped
// dead right after storing it: the message stands parked as interrupted, and
// processing it from there takes it in once and leaves no park row.
TEST_F(FrontOfficeKindsTest, ARequestKilledAfterItsMessageWasStoredIsParkedAndTakenInLater) {
  const QString bericht = Bericht(QStringLiteral("horeca-volledig.xml"));
  const QString bestand = WriteTestFile(FDir.filePath(QStringLiteral("bericht.xml")), bericht.toUtf8());
  // The peer gets the kind of work, the user and the message file. The test goes on solely when it
  // was killed at this point, as the checks below mean nothing otherwise.
  ASSERT_TRUE(PeerGedood(QStringLiteral("BewaarBericht.NaCommit"), {QStringLiteral("fo"), QString::number(kFrontOffice), bestand}));

  ZavDatabase->CommitRetaining();
  const int opgeslagen = Int(QStringLiteral("select max(foberichtid) from fobericht"));
  EXPECT_EQ(Text(QStringLiteral("select bericht from fobericht where foberichtid = %1").arg(opgeslagen)), bericht);
  // The document id is empty because the program stopped before the upload, so the row must point
  // to the stored message.
  const int geparkeerd = Int(QStringLiteral("select fofoutberichtid from fofoutbericht where foberichtnr = %1 and "
                                            "externezaaksleutel = 'HOR.2024.0002' and soapexterndocnr = ''")
                                 .arg(opgeslagen));
  EXPECT_EQ(Geparkeerd(QStringLiteral("HOR.2024.0002")),
            QStringLiteral("0:Verwerking onderbroken: het programma stopte voordat de aanvraag verwerkt of geparkeerd "
                           "was. Verwerk het bericht opnieuw."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject)), 0);

  // What the failed-requests screen does with the row.
  TOstvFoRequest request;
  request.SetIsService(false);
  // With the stored number set, the message is not stored a second time; the count of one below
  // depends on it.
  request.SetFoBerichtID(opgeslagen);
  request.SetFoutBerichtID(geparkeerd);
  EXPECT_TRUE(Horeca(bericht, &request)) << Geparkeerd(QStringLiteral("HOR.2024.0002")).toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fobericht")), 1);
  // Seven processes under this case key, as many as an undisturbed intake gives, so nothing was
  // taken in twice.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces p join zaak z on z.zaakid = p.zaaknr where "
                                        "p.subjectnr = %1 and z.externezaaksleutel = 'HOR.2024.0002'")
                             .arg(FSubject)),
            7);
}

// Stopped dead after its message was written, or after its park row too,
// but before their commit: neither the message nor a park row stays, so no
// stored message is left unparked.
TEST_F(FrontOfficeKindsTest, ARequestKilledBeforeItsMessageWasCommittedLeavesNothing) {
  const QString bestand = WriteTestFile(FDir.filePath(QStringLiteral("bericht.xml")),
                                        Bericht(QStringLiteral("horeca-volledig.xml")).toUtf8());
  // The first point lies between message and park row, the second after both. Neither run commits
  // anything, so the second starts from the same empty tables.
  for (const char* punt : {"BewaarBericht.NaBericht", "BewaarBericht.VoorCommit"}) {
    SCOPED_TRACE(punt);
    ASSERT_TRUE(PeerGedood(QLatin1String(punt), {QStringLiteral("fo"), QString::number(kFrontOffice), bestand}));
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fobericht")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
  }
}

// A parked request processed again from its window, in another copy of the
// program stopped dead right after the intake: the park row went in the
// commit of the outcome, so the request is not offered a second time.
TEST_F(FrontOfficeKindsTest, ARequestProcessedAgainFromItsWindowAndKilledThenIsNoLongerParked) {
  SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
  // The message and its park row have to be in the database before the peer starts, since that
  // program reads them over its own connection.
  const int geparkeerd = ParkeerBericht(Bericht(QStringLiteral("horeca-volledig.xml")));
  // The parked requests' window is the administrator's.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = %1").arg(kClerk));
  ZavDatabase->CommitRetaining();

  // Runs under the clerk, who was made administrator above, and receives the park row to select.
  ASSERT_TRUE(PeerGedood(QStringLiteral("cmdVerwerkenClick.NaVerwerking"),
                         {QStringLiteral("fo-opnieuw"), QString::number(kClerk), QString::number(geparkeerd)}));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces p join zaak z on z.zaakid = p.zaaknr where "
                                        "p.subjectnr = %1 and z.externezaaksleutel = 'HOR.2024.0002'")
                             .arg(FSubject)),
            7);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
  // The reasons must disappear with their row in the same commit.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutreden")), 0);
}

// A parked request of 12 MB processed again from its window: its text is
// read as a document of any size within the limits, taken in, and no longer
// parked.
TEST_F(FrontOfficeKindsTest, AParkedRequestOfTwelveMegabytesIsTakenInFromItsWindow) {
  SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
  // The document store takes the message as it is registered: on a busy
  // machine that may take more than the tests' one second.
  TSoapDefaults limits = TQvSoapClient::Defaults();
  // This changes the defaults of the SOAP client as a whole, so it has to happen before the window
  // starts its requests.
  limits.IdleTimeoutSecs = 30;
  TQvSoapClient::SetDefaults(limits);
  // Explanations the intake does not read make up the size.
  const QString opmerking = QStringLiteral("\n      <fo:toelichting>") + QString(10 * 1000, QLatin1Char('x')) +
                            QStringLiteral("</fo:toelichting>");
  // Each explanation is 10,040 characters long with its tags and line break, so 1196 of them are
  // needed to pass twelve million.
  QString opmerkingen;
  while (opmerkingen.size() < 12 * 1000 * 1000) opmerkingen += opmerking;
  // Placed directly after the attachments, where the additions leave the elements the intake reads
  // as they were.
  const QString tekst = Vervang(Bericht(QStringLiteral("horeca-volledig.xml")), QStringLiteral("</fo:bijlagen>"),
                                QStringLiteral("</fo:bijlagen>") + opmerkingen);
  const int geparkeerd = ParkeerBericht(tekst);
  // The parked requests' window is the administrator's.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = %1").arg(kFrontOffice));

  // Empties the list so that the single message counted below can only come from the window or the
  // click.
  FNotes->Messages.clear();
  TfrmFailedFORequests venster;
  venster.RefreshList();
  // Looks the request up by the park row number kept in the first column's user data, as the
  // displayed text need not be unique.
  for (int i = 0; i < venster.lstvAanvragen->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = venster.lstvAanvragen->topLevelItem(i);
    if (item->data(0, Qt::UserRole).toInt() == geparkeerd) venster.lstvAanvragen->setCurrentItem(item);
  }
  // Stops here if the row was not listed; the click would otherwise have no request to work on.
  ASSERT_NE(venster.lstvAanvragen->currentItem(), nullptr);
  venster.cmdVerwerkenClick();
  // An ASSERT, because the next step takes the last message and an empty list has none.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  // The reasons are cut at 2000 characters, so that a failure with this large message does not
  // flood the output.
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Het bericht is zonder fouten verwerkt."))
      << Geparkeerd(QStringLiteral("HOR.2024.0002")).left(2000).toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces p join zaak z on z.zaakid = p.zaaknr where "
                                        "p.subjectnr = %1 and z.externezaaksleutel = 'HOR.2024.0002'")
                             .arg(FSubject)),
            7);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
}
