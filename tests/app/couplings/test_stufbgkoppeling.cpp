// The person-register coupling against loopback registers: a person looked
// up (own register, then GBA-V), the subscription bookkeeping and its
// sending, and the register's notifications applied to the dossier.
#include <gtest/gtest.h>

#include "CouplingDbTest.h"
#include "RaisedMessage.h"
#include "TGbaVStub.h"
#include "TRelayStub.h"
#include "TStufBgStub.h"
#include "TestSupport.h"
#include "dmStUFbgKoppeling.h"
#include "uFbBaseDatabase.h"
#include "uNotify.h"
#include "uPersonDocument.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// Resolves a stub's folder below the coupling fixtures, so each stub in SetUp only has to give its
// own subfolder.
QString Folder(const QString& Name) { return testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/") + Name); }

// One row as "a|b|c", NULL as "<null>".
QStringList Rows(const QString& Sql) {
  // The rows come back in the order the statement gives them, so a test that compares several rows
  // puts an "order by" in its SQL. Values are compared as text: a date reads "01-03-2024", and
  // NULL stays distinct from an empty string, which would otherwise look the same after the join.
  QStringList rows;
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  for (; !q->Eof(); q->Next()) {
    QStringList fields;
    for (int i = 0; i < q->FieldCount(); ++i)
      fields << (q->Fields(i).IsNull() ? QStringLiteral("<null>") : q->Fields(i).AsString());
    rows << fields.join(QLatin1Char('|'));
  }
  return rows;
}

// Fixture that runs one coupling object against three local stubs: the relay, the StUF-bg register
// and GBA-V. Tests prepare rows and settings, call the coupling, then check both the requests a
// stub recorded and the rows left in the database.
class KoppelingTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    CouplingDbTest::SetUp();
    // The stubs have to exist before the settings are written, because the addresses stored there
    // are asked from the running stubs.
    FRelay = std::make_unique<TVariZidStub>(Folder(QStringLiteral("varizid")));
    FStufBg = std::make_unique<TStufBgStub>(Folder(QStringLiteral("stufbg")));
    FGbaV = std::make_unique<TGbaVStub>(Folder(QStringLiteral("gbav")));
    SetSetting(QStringLiteral("gba_varizidservice_address"), FRelay->Url(QStringLiteral("/relay")));
    // StUF-bg has two addresses on one stub, the synchronous one for questions and the
    // asynchronous one for notifications, so its request count covers both kinds of traffic.
    SetSetting(QStringLiteral("gba_server_adres_synchroon"), FStufBg->Url(QStringLiteral("/brp/vraag")));
    SetSetting(QStringLiteral("gba_server_adres_asynchroon"), FStufBg->Url(QStringLiteral("/brp/kennisgeving")));
    SetSetting(QStringLiteral("gba_server_adres_gba-v"), FGbaV->Url(QStringLiteral("/gbav")));
    FKoppeling = std::make_unique<TmodStUFbgKoppeling>();
    // The global pointer only borrows the object; FKoppeling stays the owner. A test can therefore
    // reach the same coupling through either of them.
    modStUFbgKoppeling = FKoppeling.get();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the global pointer is cleared first so that it
    // never points at a destroyed object, then the coupling goes, and only after it the stubs it
    // sends to.
    modStUFbgKoppeling = nullptr;
    FKoppeling.reset();
    FGbaV.reset();
    FStufBg.reset();
    FRelay.reset();
    CouplingDbTest::TearDown();
  }

  // Writes a subscription row directly, bypassing the coupling, so that a test can start from any
  // combination of flags. The area is fixed at 1 and functieadresgbav at 'W'.
  static void Abonnement(const QString& Sleutel, const QString& GBA, int Nieuw, int Gesync, int Opzeggen,
                         int Bevestigd, int UitGbaV = 0) {
    // The two-argument arg() fills %1 and %2 in one pass, and the chained calls then fill %3 to %7
    // from the lowest number up. The order of the chained calls is therefore the order of the
    // columns.
    Exec(QStringLiteral("insert into stufbgpersoon (sleutelzav, sleutelgba, nieuw, gesynchroniseerd, "
                        "abonnementopzeggen, abonnementbevestigd, gebiednr, uitgbav, functieadresgbav) values ('%1', "
                        "'%2', %3, %4, %5, %6, 1, %7, 'W')")
             .arg(Sleutel, GBA)
             .arg(Nieuw)
             .arg(Gesync)
             .arg(Opzeggen)
             .arg(Bevestigd)
             .arg(UitGbaV));
  }
  // Nieuw, Gesynchroniseerd, AbonnementOpzeggen, AbonnementBevestigd and
  // SleutelGBA of every row, by key.
  static QStringList Abonnementen() {
    // The key comes first in the result, so "012345678|G1|1|0|0|0" is a new row that is not yet
    // sent, cancelled or confirmed. Sorting is on the key as text, which puts "012345678" before
    // "12345678".
    return Rows(QStringLiteral("select sleutelzav, sleutelgba, nieuw, gesynchroniseerd, abonnementopzeggen, "
                               "abonnementbevestigd from stufbgpersoon order by sleutelzav"));
  }

  std::unique_ptr<TVariZidStub> FRelay;
  std::unique_ptr<TStufBgStub> FStufBg;
  std::unique_ptr<TGbaVStub> FGbaV;
  std::unique_ptr<TmodStUFbgKoppeling> FKoppeling;
};

// --- look-up ---------------------------------------------------------------------

TEST_F(KoppelingTest, APersonIsAskedOfTheOwnRegisterThenOfGbaV) {
  // One look-up with its two settings, the relay's answer, and the outcome expected of it: the
  // person returned plus the number of requests that reached each stub.
  struct TCase {
    const char* Name;
    QString Leverancier;
    QString GbaV;
    QByteArray RelayPerson;  // empty: the fixture's answer
    bool Result;
    QString Sofinummer;  // of the person handed back; "-": exactly "<person/>"
    int StufBg, Relay, GbaVRequests;
  };
  // The supplier name is compared exactly: "Centric" leads to StUF-bg, while "centric" goes to the
  // relay like an empty name. In the third case the relay answers "<person/>", which counts as
  // nobody found, so GBA-V is asked as well and supplies 123456782. In the fourth GBA-V is off and
  // the empty person is handed back, still with result true.
  const QList<TCase> cases = {
      {"Centric asks StUF-bg only", "Centric", "ja", {}, true, "123456782", 1, 0, 0},
      {"another supplier asks the relay", "centric", "ja", {}, true, "123456782", 0, 1, 0},
      {"nobody, GBA-V on", "", "ja", "<person/>", true, "123456782", 0, 1, 1},
      {"nobody, GBA-V off", "", "nee", "<person/>", true, "-", 0, 1, 0},
      {"an empty element with a closing tag is somebody", "", "ja", "<person></person>", true, "", 0, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSetting(QStringLiteral("gba_leverancier_brs"), c.Leverancier);
    SetSetting(QStringLiteral("gba_koppeling_gba-v"), c.GbaV);
    // The stubs live as long as the test, so without clearing them the counts of one case would
    // add up with those of the next.
    FRelay->ClearRequests();
    FStufBg->ClearRequests();
    FGbaV->ClearRequests();
    // The handler is removed before a new one may be set; otherwise a case without its own answer
    // would still get the one from the case before.
    FRelay->OnCall = nullptr;
    if (!c.RelayPerson.isEmpty())
      FRelay->OnCall = [&](const TRelayCall&) { return TRelayStub::Reply(QString::fromUtf8(c.RelayPerson)); };
    QString persoon, error;
    EXPECT_EQ(FKoppeling->GetPersoon(QStringLiteral("123456782"), 1, persoon, error), c.Result);
    EXPECT_EQ(error, QString());
    // The literal text is compared here, because an empty sofinummer alone would not tell
    // "<person/>" from "<person></person>", and the coupling treats those two differently.
    if (c.Sofinummer == QLatin1String("-"))
      EXPECT_EQ(persoon, QStringLiteral("<person/>"));
    else
      EXPECT_EQ(TPersonDocument::FromXml(persoon).Item(QStringLiteral("sofinummer")), c.Sofinummer);
    EXPECT_EQ(FStufBg->RequestCount(), c.StufBg);
    EXPECT_EQ(FRelay->RequestCount(), c.Relay);
    EXPECT_EQ(FGbaV->RequestCount(), c.GbaVRequests);
  }
  // Eight digits are the same person as nine with a leading zero.
  QString persoon, error;
  // The settings and the relay answer of the last case are still in force, so this look-up goes
  // through the relay too. Only the question that was sent matters here, not what came back.
  FKoppeling->GetPersoon(QStringLiteral("12345678"), 1, persoon, error);
  EXPECT_TRUE(FRelay->Calls().back().Message.contains(QStringLiteral("<sofinummer>012345678</sofinummer>")));
}

TEST_F(KoppelingTest, ALookUpFailsWithTheRegistersReason) {
  SetSetting(QStringLiteral("gba_koppeling_gba-v"), QStringLiteral("ja"));
  FRelay->OnCall = [](const TRelayCall&) { return TRelayStub::Reply(QStringLiteral("<person/>")); };
  // The person already has a confirmed subscription. With the relay answering nobody and GBA-V
  // switched on, the look-up would go on to GBA-V, but this row stops it before a request is made,
  // as the count of 0 below shows.
  Abonnement(QStringLiteral("123456782"), QStringLiteral("G1"), 0, 1, 0, 1);
  QString persoon, error;
  EXPECT_FALSE(FKoppeling->GetPersoon(QStringLiteral("123456782"), 1, persoon, error));
  EXPECT_EQ(error, QStringLiteral("Persoon moet uit GBA-V opgehaald worden, maar heeft al een afnemerindicatie."));
  EXPECT_EQ(FGbaV->RequestCount(), 0);

  // From here the supplier is "Centric", so the question goes to StUF-bg and the relay handler
  // above no longer plays a part.
  SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
  // The reply is a well-formed envelope whose body holds an element that is not an answer. The
  // coupling reports this as an answer without a body, wrapped in its own message.
  FStufBg->SetAnswer(QStringLiteral("123456782"),
                     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                     "<leeg/></soap:Body></soap:Envelope>");
  EXPECT_FALSE(FKoppeling->GetPersoon(QStringLiteral("123456782"), 1, persoon, error));
  EXPECT_EQ(error, QStringLiteral("De GBA koppeling geeft een foutmelding: 'Antwoord bevat geen body.'"));

  // Transport failures pass through, named by their route.
  const QString closed = QStringLiteral("http://127.0.0.1:%1/x").arg(TSoapStub::ClosedPort());
  SetSetting(QStringLiteral("gba_server_adres_synchroon"), closed);
  // A failed connection is raised as an exception, unlike the two refusals above, which return
  // false and fill the error text. A caller has to deal with both. The message names the route,
  // the area and the address.
  EXPECT_TRUE(RaisedMessage([&] { FKoppeling->GetPersoon(QStringLiteral("1"), 1, persoon, error); })
                  .startsWith(QStringLiteral("Persoonsregister StUF-bg (gebied 1, %1): Geen verbinding: ").arg(closed)));
  // Emptying the supplier moves the same look-up to the relay route, whose message starts with a
  // different name.
  SetSetting(QStringLiteral("gba_leverancier_brs"), QString());
  SetSetting(QStringLiteral("gba_varizidservice_address"), closed);
  EXPECT_TRUE(RaisedMessage([&] { FKoppeling->GetPersoon(QStringLiteral("1"), 1, persoon, error); })
                  .startsWith(QStringLiteral("VariZid-relay (gebied 1, %1): Geen verbinding: ").arg(closed)));
}

// --- subscriptions -------------------------------------------------------------------

TEST_F(KoppelingTest, StoringAPersonKeepsItsSubscriptionRow) {
  // The subscription row before and after a person is stored. Before leaves out the key
  // sleutelzav, because it is the same in the whole table, whereas After includes it.
  struct TCase {
    const char* Name;
    QStringList Before;  // sleutelgba, nieuw, gesync, opzeggen, bevestigd; empty: no row
    QString SleutelGBA;
    bool UitGbaV;
    QString After;  // sleutelzav|sleutelgba|nieuw|gesync|opzeggen|bevestigd; empty: no row
  };
  // Without a register key and not from GBA-V there is nothing to subscribe to, so no row appears.
  // From GBA-V the row is made with "NB" in place of the key. For an existing row only the flag
  // that stands in the way changes: opzeggen goes from 1 to 0, or gesync from 1 to 0 when
  // bevestigd is still 0, which makes the row pending again.
  const QList<TCase> cases = {
      {"unknown to the register", {}, "", false, ""},
      {"new", {}, "G1", false, "012345678|G1|1|0|0|0"},
      {"new from GBA-V", {}, "", true, "012345678|NB|1|0|0|0"},
      {"cancellation pending is annulled", {"G1", "0", "0", "1", "1"}, "G1", false, "012345678|G1|0|0|0|1"},
      {"sent, never confirmed, is sent again", {"G1", "0", "1", "0", "0"}, "G1", false, "012345678|G1|0|0|0|0"},
      {"confirmed stays", {"G1", "0", "1", "0", "1"}, "G1", false, "012345678|G1|0|1|0|1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec(QStringLiteral("delete from stufbgpersoon"));
    if (!c.Before.isEmpty())
      Abonnement(QStringLiteral("012345678"), c.Before[0], c.Before[1].toInt(), c.Before[2].toInt(),
                 c.Before[3].toInt(), c.Before[4].toInt());
    // The key is passed with eight digits while the prepared row has nine. The single row expected
    // afterwards shows that the key is padded before the search; otherwise a second row would be
    // added next to the first.
    FKoppeling->CheckAndUpdatePersoonAbonnement(QStringLiteral("12345678"), c.SleutelGBA, 1, c.UitGbaV,
                                                QStringLiteral("W"));
    EXPECT_EQ(Abonnementen(), c.After.isEmpty() ? QStringList() : QStringList{c.After});
  }
}

TEST_F(KoppelingTest, KeysWithApostrophesNeverBreakAStatement) {
  // Placed in a where clause as it stands, this key would end the literal early and make the
  // condition true for every row. The row 999999999 below is the witness: it has to come through
  // unchanged.
  const QString sleutel = QStringLiteral("1' or '1'='1");
  Abonnement(QStringLiteral("999999999"), QStringLiteral("G9"), 0, 1, 0, 1);
  FKoppeling->CheckAndUpdatePersoonAbonnement(sleutel, QStringLiteral("G'1"), 1, false, QStringLiteral("W'"));
  // Starts as true so that the false checked below can only have been written by HeeftAbonnement,
  // which reports an existing but unconfirmed subscription.
  bool bevestigd = true;
  EXPECT_TRUE(FKoppeling->HeeftAbonnement(sleutel, bevestigd));
  EXPECT_FALSE(bevestigd);
  FKoppeling->PersoonAbonnementOpzeggen(sleutel);
  // The new row has nieuw 1 and, after the cancellation, opzeggen 1. The other row keeps 0, so the
  // cancellation touched just the one key.
  EXPECT_EQ(Abonnementen(), (QStringList{"1' or '1'='1|G'1|1|0|1|0", "999999999|G9|0|1|0|1"}));
  // The annulment compares the key as text: "012345678" is not "12345678".
  Abonnement(QStringLiteral("12345678"), QStringLiteral("G2"), 0, 0, 1, 0);
  Abonnement(QStringLiteral("012345678"), QStringLiteral("G3"), 0, 0, 1, 0);
  // Both rows start with a pending cancellation. Compared as numbers the two keys would be equal
  // and both rows would be reset; compared as text only the nine-digit one is.
  FKoppeling->OpzeggingPersoonAbonnementAnnuleren(QStringLiteral("012345678"));
  EXPECT_EQ(Rows(QStringLiteral("select sleutelzav, abonnementopzeggen from stufbgpersoon where sleutelgba in "
                                "('G2', 'G3') order by sleutelzav")),
            (QStringList{"012345678|0", "12345678|1"}));
}

TEST_F(KoppelingTest, PendingChangesAreSentThroughTheRelay) {
  Abonnement(QStringLiteral("000000001"), QStringLiteral("G1"), 1, 0, 0, 0);  // new
  Abonnement(QStringLiteral("000000002"), QStringLiteral("G2"), 0, 0, 1, 1);  // cancelled
  Abonnement(QStringLiteral("000000003"), QStringLiteral("G3"), 1, 0, 1, 0);  // never sent, cancelled
  Abonnement(QStringLiteral("000000004"), QStringLiteral("G4"), 0, 0, 0, 0);  // stored again
  Abonnement(QStringLiteral("000000005"), QStringLiteral("G5"), 0, 1, 0, 1);  // nothing pending
  // Turns the flags of each pending row into an Add or a Remove, and records the outcome in the
  // same row.
  FKoppeling->VerwerkAbonnementenUpdates();
  QStringList sent;
  for (const TRelayCall& call : FRelay->Calls()) {
    EXPECT_EQ(call.MessageName, QStringLiteral("UpdateRegistrationMessage"));
    // sleutelOntvangend in an outgoing message is the register's key for the person, the
    // sleutelgba column of the row.
    sent << call.Action + QLatin1Char(' ') + TPersonDocument::FromXml(call.Message).Item(QStringLiteral("sleutelOntvangend"));
  }
  // Row 3 leads to no message: it is new and cancelled at once, so the register never heard of it.
  // Row 5 has nothing pending. The messages follow the order of the keys.
  EXPECT_EQ(sent, (QStringList{"Add G1", "Remove G2", "Add G4"}));
  // A sent Add leaves nieuw 0 and gesynchroniseerd 1, but bevestigd stays 0, because the
  // confirmation arrives later as a notification. A cancelled row is deleted, whether a Remove was
  // sent for it (row 2) or not (row 3).
  EXPECT_EQ(Abonnementen(), (QStringList{"000000001|G1|0|1|0|0", "000000004|G4|0|1|0|0", "000000005|G5|0|1|0|1"}));
  EXPECT_EQ(FNotes->Texts(), QStringList());
}

TEST_F(KoppelingTest, CentricRowsGoStraightToTheRegister) {
  SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
  Abonnement(QStringLiteral("000000001"), QStringLiteral("NB"), 1, 0, 0, 0, 1);  // from GBA-V
  Abonnement(QStringLiteral("000000002"), QStringLiteral("NB"), 0, 0, 1, 0);     // key unknown: local only
  Abonnement(QStringLiteral("000000003"), QStringLiteral("G3"), 0, 0, 1, 1);     // removed
  FKoppeling->VerwerkAbonnementenUpdates();
  const std::vector<TStubRequest> requests = FStufBg->Requests();
  // Stops the test when the number differs, since the lines below index into the list.
  ASSERT_EQ(requests.size(), 2u);
  // The attribute verwerkingssoort follows directly on the program's key, so no sleutelOntvangend
  // stands between them: the placeholder "NB" is not sent to the register as if it were a key.
  EXPECT_TRUE(requests[0].Text().contains(QStringLiteral("StUF:sleutelVerzendend=\"000000001\" StUF:verwerkingssoort")));
  EXPECT_TRUE(requests[1].Text().contains(QStringLiteral("<StUF:mutatiesoort>V</StUF:mutatiesoort>")));
  EXPECT_TRUE(requests[1].Text().contains(QStringLiteral("StUF:sleutelOntvangend=\"G3\"")));
  // Row 1 is sent and waits for its confirmation, still with "NB". Rows 2 and 3 are both gone, but
  // only row 3 had a message, as the two requests above show.
  EXPECT_EQ(Abonnementen(), QStringList{"000000001|NB|0|1|0|0"});
  EXPECT_TRUE(FLog->All().contains(QStringLiteral("SleutelGba (NB) niet bekend, alleen lokaal wissen. SleutelZAV: 000000002")));
}

TEST_F(KoppelingTest, ALostLineLeavesTheRestPendingWithOneDialog) {
  for (int i = 1; i <= 5; ++i) Abonnement(QStringLiteral("00000000%1").arg(i), QStringLiteral("G%1").arg(i), 1, 0, 0, 0);
  // The first two messages get an answer, so exactly two rows can be marked as sent before the
  // line fails.
  for (int i = 0; i < 2; ++i) FRelay->Queue(TRelayStub::Reply(QString()));
  // Three drops are queued for the third message, so that repeating it does not rescue it.
  for (int attempt = 0; attempt < 3; ++attempt) FRelay->Queue(TStubAnswer::Dropped());
  FKoppeling->VerwerkAbonnementenUpdates();
  // The two rows sent before the failure keep their mark; the failing one and the two after it
  // stay pending for a later run.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgpersoon where gesynchroniseerd = 1")), 2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgpersoon where gesynchroniseerd = 0")), 3);
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].startsWith(
      QStringLiteral("Fout bij verwerking abonnementen GBA. Originele foutmelding: VariZid-relay (gebied 1, ")))
      << FNotes->Texts()[0].toStdString();
  // Busy was switched on at some point, as BusyChanges shows, and has to be off again even though
  // the run ended in an error.
  EXPECT_FALSE(FNotes->Busy);
  EXPECT_GT(FNotes->BusyChanges, 0);

  // Quiet in service mode and in debug mode; the error is logged.
  for (const bool service : {true, false}) {
    FNotes->Clear();
    // The first round has service mode on and debug mode off, the second the reverse, so each of
    // the two is shown to suppress the dialog on its own.
    FKoppeling->SetServiceMode(service);
    FParent->SetDebugMode(!service);
    for (int attempt = 0; attempt < 3; ++attempt) FRelay->Queue(TStubAnswer::Dropped());
    FKoppeling->VerwerkAbonnementenUpdates();
    EXPECT_EQ(FNotes->Texts(), QStringList());
  }
  FParent->SetDebugMode(false);
  // One line from the run that showed the dialog and one from each of the two quiet rounds makes
  // three: the logging does not depend on the dialog.
  EXPECT_EQ(FLog->Count(QStringLiteral("Fout bij verwerking abonnementen GBA.")), 3);
}

// --- notifications ----------------------------------------------------------------------

class KennisgevingTest : public KoppelingTest {
 protected:
  void SetUp() override {
    KoppelingTest::SetUp();
    // The subject comes first because the company, the process and the role below refer to its id.
    FSubject = AddSubject(QStringLiteral("Cafe De Hoek"));
    FBedrijf = AddBedrijf(FSubject);
    AddProces(FSubject, 1);
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer, telefoonnummer, straatnaam, "
                        "straatnummer, postcode, plaats) values (1, 'Jansen', 'Jan', '012345678', '0301111111', "
                        "'Oudweg', 1, '1111AA', 'Utrecht')"));
    // This role ties person 1 to the subject. It is the path by which a change of the person ends
    // up as a report on FSubject.
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (1, %1, 1, 1)")
             .arg(FSubject));
  }

  // A notification; Values are column = SQL literal.
  static void Kennisgeving(int Id, const QList<QPair<QString, QString>>& Values) {
    // The names and values are kept in two lists with matching positions. Values go into the
    // statement as they are, so a text brings its own quotes: "'W'" is the letter W, "'M'''" is M
    // followed by an apostrophe, and NULL is written bare.
    QStringList columns{QStringLiteral("stufbgkennisgevingid"), QStringLiteral("kennisgevingverwerkt")};
    QStringList values{QString::number(Id), QStringLiteral("0")};
    // A later value of a column replaces an earlier one.
    for (const auto& [column, value] : Values) {
      const int at = int(columns.indexOf(column));
      // An insert may not name a column twice, so the value is overwritten in place. This lets a
      // test override a default of Wijziging or set kennisgevingverwerkt to something other than
      // 0.
      if (at >= 0) {
        values[at] = value;
        continue;
      }
      columns << column;
      values << value;
    }
    Exec(QStringLiteral("insert into stufbgkennisgeving (%1) values (%2)").arg(columns.join(','), values.join(',')));
  }
  static int Status(int Id) {
    return Int(QStringLiteral("select kennisgevingverwerkt from stufbgkennisgeving where stufbgkennisgevingid = %1")
                   .arg(Id));
  }
  // A change of person 1 with both keys and the flags given.
  static void Wijziging(int Id, const QList<QPair<QString, QString>>& Extra = {}) {
    // Extra is appended after these defaults, and Kennisgeving lets the later value win. A test
    // can thus point the change at someone else by passing its own sleutelontvangend.
    QList<QPair<QString, QString>> values{{"mutatiesoort", "'W'"},
                                          {"sleutelverzendend", "'G1'"},
                                          {"sleutelontvangend", "'012345678'"},
                                          {"referentienummer", "'R1'"}};
    Kennisgeving(Id, values + Extra);
  }

  int FSubject = -1;
  int FBedrijf = -1;
};

TEST_F(KennisgevingTest, EveryNotificationGetsItsStatus) {
  // Two persons share one sofinummer, so that notification 7 finds more than one candidate.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (2, 'A', '222222222')"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (3, 'B', '222222222')"));
  Abonnement(QStringLiteral("333333333"), QStringLiteral("G3"), 0, 1, 0, 0);
  Abonnement(QStringLiteral("444444444"), QStringLiteral("G4"), 0, 1, 0, 0);
  Abonnement(QStringLiteral("555555555"), QStringLiteral("NB"), 0, 1, 0, 0, 1);
  // The cancellation is sent with the settings of the notification's area.
  SetSetting(QStringLiteral("gba_varizidservice_address"), FRelay->Url(QStringLiteral("/relay2")), 2);
  // Area 2 gets its own path on the same stub. The path of the recorded call then shows whose
  // settings were used: /relay2 for notification 2, which has gebiednr 2.
  SetSetting(QStringLiteral("gba_use_varizidservice"), QStringLiteral("ja"), 2);
  Kennisgeving(1, {{"mutatiesoort", "'V'"}, {"sleutelverzendend", "'G1'"}, {"sleutelontvangend", "'012345678'"}});
  Kennisgeving(2, {{"mutatiesoort", "'T'"}, {"sleutelverzendend", "'G9'"}, {"bsnummer", "'99999999'"}, {"gebiednr", "2"}});
  Kennisgeving(3, {{"mutatiesoort", "'T'"}, {"sleutelverzendend", "'G3'"}, {"sleutelontvangend", "'333333333'"}});
  Kennisgeving(4, {{"mutatiesoort", "'T'"}, {"sleutelverzendend", "'Gx'"}, {"sleutelontvangend", "'444444444'"},
                   {"referentienummer", "'R4'"}});
  Kennisgeving(5, {{"mutatiesoort", "'T'"}, {"sleutelverzendend", "'G5'"}, {"sleutelontvangend", "'555555555'"}});
  Kennisgeving(6, {{"mutatiesoort", "'W'"}, {"sleutelontvangend", "'012345678'"}});
  Kennisgeving(7, {{"mutatiesoort", "'C'"}, {"sleutelverzendend", "'G2'"}, {"sleutelontvangend", "'222222222'"}});
  Kennisgeving(8, {{"mutatiesoort", "'WC'"}, {"sleutelverzendend", "'G8'"}, {"sleutelontvangend", "'888888888'"}});
  Kennisgeving(9, {{"mutatiesoort", "'W'"}, {"sleutelverzendend", "'G1'"}, {"sleutelontvangend", "'012345678'"},
                   {"kennisgevingverwerkt", "1"}});
  FKoppeling->DoStUFbgUpdate(true, false);
  // Read with the rows above: a 'V' ends as 3; accepted confirmations as 1; notification 4 as 6,
  // because its key Gx contradicts the stored G4; 6 as 4, for want of the sending key; 7 as 5,
  // with two persons found; and 8 as 7, with none found. Notification 9 was already at 1 and is
  // left alone.
  EXPECT_EQ((QList<int>{Status(1), Status(2), Status(3), Status(4), Status(5), Status(6), Status(7), Status(8),
                        Status(9)}),
            (QList<int>{3, 1, 1, 6, 1, 4, 5, 7, 1}));
  // The confirmation of a person the program does not hold becomes a
  // cancellation, sent at once; the others are confirmed.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgpersoon where sleutelzav = '099999999'")), 0);
  ASSERT_EQ(FRelay->Calls().size(), 1u);
  EXPECT_EQ(FRelay->Calls()[0].Action, QStringLiteral("Remove"));
  EXPECT_EQ(FRelay->Calls()[0].Request.Path, QStringLiteral("/relay2"));
  // Rows 3 and 5 become confirmed, and row 5 also exchanges its placeholder "NB" for the real key
  // G5. Row 4 stays unconfirmed because its notification was refused.
  EXPECT_EQ(Abonnementen(), (QStringList{"333333333|G3|0|1|0|1", "444444444|G4|0|1|0|0", "555555555|G5|0|1|0|1"}));
  EXPECT_EQ(FNotes->Texts(),
            QStringList{"Toevoegingsbericht met referentienummer R4 (SleutelGBA: Gx; SleutelZAV: 444444444) "
                        "incompatible met StUFbgPersoon (SleutelGBA: G4; SleutelZAV: 444444444; UitGbaV: false). "
                        "Waarschuw Halvern."});
  EXPECT_EQ(Text(QStringLiteral("select achternaam from persoon where persoonid = 1")), QStringLiteral("Jansen"));
}

TEST_F(KennisgevingTest, AChangeIsAppliedToThePersonAndReportedOnItsSubjects) {
  // Gives the company the same postcode and house number as the old address in the notification
  // below. The letter is an empty string here and is not given in the notification, and the two
  // still count as equal.
  Exec(QStringLiteral("update bedrijf set post_postcode = '1111AA', post_straatnummer = 1, post_straatletter = '' "
                      "where bedrijfid = %1")
           .arg(FBedrijf));
  // Most text values contain an apostrophe, to show that they survive being written to the person
  // and to the company. Fields with an "_org" twin carry the old value next to the new one.
  Wijziging(1, {{"adrgroep1", "1"},
                {"prsgroep1", "1"},
                {"prsgroep3", "0"},
                {"geslacht", "'M'''"},
                {"bsnummer", "'012345678'"},
                {"straatnaam", "'Nieuwe''s Weg'"},
                {"straatnummer", "NULL"},
                {"straatletter", "'b'"},
                {"postcode", "'2222''B'"},
                {"woonplaats", "'''s-Hertogenbosch'"},
                {"postcode_org", "'1111AA'"},
                {"straatnummer_org", "1"},
                {"achternaam", "'D''Hondt'"},
                {"voornaam", "'Piet'"},
                {"geboorteplaats", "'Elders'"},
                {"telefoonnummer", "'0302222222'"},
                {"telefoonnummer_org", "'0302222222'"},
                {"emailadres", "'p@x.nl'"},
                {"indicatiegeheim", "NULL"},
                {"indicatiegeheim_org", "7"},
                {"aanduidingnaamgebruik", "''''"}});
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Status(1), 1);
  // geboorteplaats stays null because prsgroep3 is 0. The telephone number stays 0301111111,
  // because its new and old value in the notification are equal and so nothing changed. A null
  // house number is taken over as null and does not leave the old 1 standing.
  EXPECT_EQ(Rows(QStringLiteral("select geslacht, sofinummer, straatnaam, straatnummer, straatletter, postcode, plaats, "
                                "achternaam, voornaam, geboorteplaats, telefoonnummer, emailadres, indicatiegeheim, "
                                "aanduidingnaamgebruik from persoon where persoonid = 1")),
            QStringList{"M'|012345678|Nieuwe's Weg|<null>|b|2222'B|'s-Hertogenbosch|D'Hondt|Piet|<null>|0301111111|"
                        "p@x.nl|<null>|'"});
  // The company's postal address was the old address: it moves along.
  EXPECT_EQ(Rows(QStringLiteral("select post_straatnaam, post_straatnummer, post_postcode, post_plaats from bedrijf "
                                "where bedrijfid = %1")
                     .arg(FBedrijf)),
            QStringList{"Nieuwe's Weg|<null>|2222'B|'s-Hertogenbosch"});
  // One report for the subject, pointing at notification 1. adreswijziging is 1 here, where the
  // company's address moved along; geaccordeerd is null until a user accepts the change.
  EXPECT_EQ(Rows(QStringLiteral("select subjectnr, stufbgkennisgevingnr, overleden, adreswijziging, geaccordeerd from "
                                "stufbgwijziging")),
            QStringList{QStringLiteral("%1|1|0|1|<null>").arg(FSubject)});
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("Let op! Gewijzigd vanuit GBA."));
  EXPECT_TRUE(FKoppeling->SubjectGewijzigd(FSubject));

  // Run again on the same notification: still one report.
  Exec(QStringLiteral("update stufbgkennisgeving set kennisgevingverwerkt = 0"));
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgwijziging")), 1);

  // Accepting stores the user and the time in the report and does not delete it. SubjectGewijzigd
  // looks for reports that are still open, so it turns false.
  FKoppeling->SetWijzigingenSubjectAkkoord(FSubject, 1);
  EXPECT_FALSE(FKoppeling->SubjectGewijzigd(FSubject));
  EXPECT_EQ(Rows(QStringLiteral("select gebruikernr, geaccordeerd from stufbgwijziging")),
            QStringList{"1|05-03-2024 14:07:00"});
}

TEST_F(KennisgevingTest, GroupsFollowTheirFlagsOnlyWhenBothKeysAreKnown) {
  // Both keys, no flags: only the basic and the single items.
  Wijziging(1, {{"geboortedatum", "'1970-01-01'"}, {"achternaam", "'X'"}, {"straatnaam", "'X'"},
                {"geboorteplaats", "'X'"}, {"faxnummer", "'0'"}});
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Status(1), 1);
  const QString sql = QStringLiteral("select sofinummer, achternaam, straatnaam, geboorteplaats, faxnummer from persoon "
                                     "where persoonid = 1");
  // With both keys present a group without its flag counts as unchanged: the name, street and
  // place of birth are ignored. The fax number belongs to no group and is applied, with "0" as an
  // ordinary value.
  EXPECT_EQ(Rows(sql), QStringList{"012345678|Jansen|Oudweg|<null>|0"});
  // Without the program's key the padded BSN finds the person, and every
  // group is applied.
  Kennisgeving(2, {{"mutatiesoort", "'W'"}, {"sleutelverzendend", "'G1'"}, {"bsnummer", "'12345678'"},
                   {"achternaam", "'Y'"}, {"straatnaam", "'Z'"}, {"geboorteplaats", "'P'"}});
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Status(2), 1);
  // The padding serves the search only: the BSN is stored as the notification gives it, with eight
  // digits. The fax number keeps its 0, because this notification has none.
  EXPECT_EQ(Rows(sql), QStringList{"12345678|Y|Z|P|0"});
}

TEST_F(KennisgevingTest, ASubPersonsSubjectGetsItsStreetAndAnEmptyOldAddressMovesNothing) {
  const int subject = AddSubject(QStringLiteral("Piet"));
  // A sub-person names its subject in its own row, so no role is needed to find the subject to
  // report on.
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam, bsnummer) values (5, %1, 'Piet', "
                      "'123456782')")
           .arg(subject));
  // This key replaces the default of Wijziging, so the change goes to the sub-person, while
  // notification 2 keeps the default and goes to person 1.
  Wijziging(1, {{"sleutelontvangend", "'123456782'"}, {"adrgroep1", "1"}, {"straatnaam", "'Laan'"},
                {"straatnummer", "3"}, {"postcode", "'3333CC'"}});
  // The company has no postal address and the change no old address.
  Wijziging(2, {{"adrgroep1", "1"}, {"straatnaam", "'Laan'"}, {"straatnummer", "4"}, {"postcode", "'4444DD'"}});
  FKoppeling->DoStUFbgUpdate(true, false);
  // For a sub-person the postcode is also split into its parts: 3333CC gives 3333 and CC.
  EXPECT_EQ(Rows(QStringLiteral("select straatnaam, straatnummer, postcode, postcodecijfer, postcodeletter from "
                                "subpersoon")),
            QStringList{"Laan|3|3333CC|3333|CC"});
  // The subject's street is put together from the new street and house number.
  EXPECT_EQ(Text(QStringLiteral("select straat from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Laan 3"));
  // The company's address and the old address in the change are both missing. Two missing
  // addresses are not taken as a match, or each company without a postal address would be given
  // the person's new one.
  EXPECT_EQ(Rows(QStringLiteral("select post_straatnaam, post_postcode from bedrijf where bedrijfid = %1").arg(FBedrijf)),
            QStringList{"<null>|<null>"});
  // Both subjects get a report, but with adreswijziging 0, although the persons' own addresses did
  // change: no company address was moved.
  EXPECT_EQ(Rows(QStringLiteral("select subjectnr, adreswijziging from stufbgwijziging order by stufbgkennisgevingnr")),
            (QStringList{QStringLiteral("%1|0").arg(subject), QStringLiteral("%1|0").arg(FSubject)}));
}

TEST_F(KennisgevingTest, ADeathIsReportedOnceAndCancelsTheSubscription) {
  Abonnement(QStringLiteral("012345678"), QStringLiteral("G1"), 0, 1, 0, 1);
  // A person stored without a BSN, and a death report without a key.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (2, 'Zonder', '')"));
  // There is no mutatiesoort and no sleutelverzendend here. The date of death is enough to have
  // the notification handled as a death report, and it still ends as 1.
  Kennisgeving(1, {{"sleutelontvangend", "'012345678'"}, {"datumoverlijden", "'2024-03-01'"}});
  // Compared plainly, the empty key would equal the empty sofinummer of person 2 and declare the
  // wrong person dead. The report is refused with status 4 instead.
  Kennisgeving(2, {{"sleutelontvangend", "''"}, {"datumoverlijden", "'2024-03-02'"}});
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Status(1), 1);
  EXPECT_EQ(Status(2), 4);
  EXPECT_EQ(Rows(QStringLiteral("select persoonid, datumoverlijden from persoon order by persoonid")),
            (QStringList{"1|01-03-2024", "2|<null>"}));
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("Let op! GBA meldt overlijden betrokkene."));
  EXPECT_TRUE(FKoppeling->NieuweOverledenenGemeld());
  EXPECT_EQ(Rows(QStringLiteral("select subjectnr, stufbgkennisgevingnr, overleden from stufbgwijziging")),
            QStringList{QStringLiteral("%1|1|1").arg(FSubject)});
  // The cancellation was sent at the end of the run.
  ASSERT_EQ(FRelay->Calls().size(), 1u);
  EXPECT_EQ(FRelay->Calls()[0].Action, QStringLiteral("Remove"));
  // The cancellation runs through the same sending as any other, so the row disappears once the
  // Remove has gone out.
  EXPECT_EQ(Abonnementen(), QStringList());

  // A death report is handled from status 0 only, even with retries.
  Exec(QStringLiteral("update stufbgkennisgeving set kennisgevingverwerkt = 4 where stufbgkennisgevingid = 1"));
  // The second argument asks for retries of notifications that failed earlier. Status 4 on a death
  // report is not among them, so it stays as it is.
  FKoppeling->DoStUFbgUpdate(true, true);
  EXPECT_EQ(Status(1), 4);

  FKoppeling->SetKennisgevingOverlijdenAkkoord(1, 1);
  EXPECT_FALSE(FKoppeling->NieuweOverledenenGemeld());
}

TEST_F(KennisgevingTest, RetriesAndTheDailyRun) {
  Kennisgeving(1, {{"mutatiesoort", "'W'"}, {"sleutelverzendend", "'G8'"}, {"sleutelontvangend", "'888888888'"}});
  // The first argument overrides the limit of one run a day, the second includes earlier failures.
  // With both false this run still goes through, being the first of the day, and the unknown
  // person gives status 7.
  FKoppeling->DoStUFbgUpdate(false, false);
  EXPECT_EQ(Status(1), 7);
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (8, 'Acht', '888888888')"));
  // The person now exists, but without retries a notification at status 7 is not picked up again.
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Status(1), 7);
  // The same day, without the override, nothing happens.
  FKoppeling->DoStUFbgUpdate(false, true);
  EXPECT_EQ(Status(1), 7);
  // The override lifts the daily limit and the retry picks up status 7, so the notification is
  // finally applied.
  FKoppeling->DoStUFbgUpdate(true, true);
  EXPECT_EQ(Status(1), 1);
  // Eight in the morning of the next day is less than 24 hours after the runs above. That the run
  // below goes through shows that the date decides and not the time elapsed.
  FClock->SetNow(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
  Exec(QStringLiteral("update stufbgkennisgeving set kennisgevingverwerkt = 7"));
  FKoppeling->DoStUFbgUpdate(false, true);
  EXPECT_EQ(Status(1), 1);

  // The table with the last run has to hold exactly one row. A missing row is raised as an error
  // and not taken for "never run".
  Exec(QStringLiteral("delete from stufbgupdate"));
  EXPECT_EQ(RaisedMessage([&] { FKoppeling->DoStUFbgUpdate(false, false); }),
            QStringLiteral("RecordCount for StUFbgUpdate does not equal 1, but 0."));
}

TEST_F(KennisgevingTest, AFailureUndoesItsUnitAndKeepsTheUsersOtherWork) {
  // Person 1 comes from SetUp with key 012345678; these four get 000000002 to 000000005, which is
  // why the loop below treats id 1 separately.
  for (int id = 2; id <= 5; ++id)
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (%1, 'P', '00000000%1')").arg(id));
  for (int id = 1; id <= 5; ++id)
    Wijziging(id, {{"sleutelontvangend", id == 1 ? QStringLiteral("'012345678'")
                                                  : QStringLiteral("'00000000%1'").arg(id)},
                   {"prsgroep1", "1"},
                   {"achternaam", QStringLiteral("'Nieuw%1'").arg(id)}});
  // Commits the preparation so that the other connection can see person 3, and so that the undoing
  // under test has a fixed state to return to.
  ZavDatabase->CommitRetaining();
  // The user's own work, still pending.
  const int pending = AddSubject(QStringLiteral("Nog niet bewaard"));
  // Another connection holds the third person.
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // The update is left uncommitted, so the row stays held by the other transaction and the
  // coupling's own update of person 3 has to fail.
  other->ExecuteSQLStatement(QStringLiteral("update persoon set voornaam = 'bezet' where persoonid = 3"));

  FKoppeling->DoStUFbgUpdate(true, false);
  // Notifications 1 and 2 come before the blocked one, yet they are open again too: the changes of
  // a run are undone together, along with the statuses they had received.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgkennisgeving where kennisgevingverwerkt = 0")), 5);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from persoon where achternaam starting with 'Nieuw'")), 0);
  // The undoing reaches back only to the start of the coupling's own work. The subject added
  // before it, in the same transaction and not yet committed, is still there.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = %1").arg(pending)), 1);
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].startsWith(
      QStringLiteral("Het is niet gelukt om de kennisgevingen die van het GBA zijn binnengekomen te verwerken. De "
                     "volgende fout is veroorzaakt:\r\n")));

  // Giving up the other transaction frees person 3. Since nothing was left half done, running
  // again is all it takes to apply all five.
  other->RollbackRetaining();
  other->DisConnect();
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from persoon where achternaam starting with 'Nieuw'")), 5);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgkennisgeving where kennisgevingverwerkt = 1")), 5);
}

TEST_F(KennisgevingTest, AFailingDeathReportUndoesTheDeathsOfItsRun) {
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (2, 'P', '000000002')"));
  Kennisgeving(1, {{"sleutelontvangend", "'012345678'"}, {"datumoverlijden", "'2024-03-01'"}});
  Kennisgeving(2, {{"sleutelontvangend", "'000000002'"}, {"datumoverlijden", "'2024-03-02'"}});
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  other->ExecuteSQLStatement(QStringLiteral("update persoon set voornaam = 'bezet' where persoonid = 2"));
  FKoppeling->DoStUFbgUpdate(true, false);
  // The first death could be written without trouble, but it is undone with the second one. The
  // statuses and the reports on the subjects go back with it, as the next two checks show.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from persoon where datumoverlijden is not null")), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgkennisgeving where kennisgevingverwerkt = 0")), 2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stufbgwijziging")), 0);
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].startsWith(
      QStringLiteral("Het is niet gelukt om overlijdensberichten die van het GBA zijn binnengekomen te verwerken. De "
                     "volgende fout is veroorzaakt:\r\n")));
  other->RollbackRetaining();
  other->DisConnect();
  // With the row released, the same two reports go through without any repair in between.
  FKoppeling->DoStUFbgUpdate(true, false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from persoon where datumoverlijden is not null")), 2);
}

// --- repair and log lines -----------------------------------------------------------------

TEST_F(KoppelingTest, KeysWithAndWithoutTheirLeadingZeroAreRepaired) {
  // G1 has a row under the key with and without the leading zero, while G2 and G3 only have the
  // short form. The repair must drop the surplus row in the first case and re-create the
  // subscription in the other two.
  Abonnement(QStringLiteral("12345678"), QStringLiteral("G1"), 0, 1, 0, 1);
  Abonnement(QStringLiteral("012345678"), QStringLiteral("G1"), 0, 1, 0, 1);
  Abonnement(QStringLiteral("23456789"), QStringLiteral("G2"), 0, 1, 0, 1);
  // A key that is no number is compared as text like every other.
  Abonnement(QStringLiteral("A2345678"), QStringLiteral("G3"), 0, 1, 0, 1);
  FKoppeling->FixVoorloopnulDubbelingen();
  QStringList sent;
  for (const TRelayCall& call : FRelay->Calls())
    sent << call.Action + QLatin1Char(' ') + TPersonDocument::FromXml(call.Message).Item(QStringLiteral("sleutelVerzendend"));
  // The short keys are cancelled first, then the padded ones added. There is no Add for 012345678,
  // because that row already existed. The key with a letter is padded too, from eight characters
  // to nine.
  EXPECT_EQ(sent, (QStringList{"Remove 12345678", "Remove 23456789", "Remove A2345678", "Add 023456789",
                               "Add 0A2345678"}));
  // The existing row keeps its key and its confirmation. The re-created ones start over with "NB"
  // and unconfirmed, since the register still has to answer the Add.
  EXPECT_EQ(Abonnementen(),
            (QStringList{"012345678|G1|0|1|0|1", "023456789|NB|0|1|0|0", "0A2345678|NB|0|1|0|0"}));
  // Counts what has been committed, so the repair has to commit its own work and not leave it
  // pending for the caller.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from stufbgpersoon")), 3);
}

TEST_F(KoppelingTest, SubscriptionsAndOpenNotificationsAreLogged) {
  Abonnement(QStringLiteral("000000001"), QStringLiteral("G1"), 1, 0, 0, 0);
  Abonnement(QStringLiteral("000000002"), QStringLiteral("G2"), 0, 1, 0, 1);
  // Status 7 counts as unprocessed for the log, and is written out below as a person found neither
  // as person nor as sub-person.
  Exec(QStringLiteral("insert into stufbgkennisgeving (stufbgkennisgevingid, kennisgevingverwerkt, mutatiesoort, "
                      "sleutelverzendend, sleutelontvangend, referentienummer, tijdstipbericht) values (3, 7, 'W', "
                      "'G3', '000000003', 'R3', '2024030514070900')"));
  // Splits the rows by bevestigd: the first row is listed as unconfirmed and the second as
  // confirmed, each group under a heading with its count.
  FKoppeling->LogAbonnementen();
  FKoppeling->LogOnverwerkteKennisgevingen();
  const QString all = FLog->All();
  EXPECT_TRUE(all.contains(QStringLiteral("StUFbgKoppeling: 1 onbevestigde abonnementen:")));
  EXPECT_TRUE(all.contains(QStringLiteral(" - sleutelZAV: 000000001; sleutelGBA: G1; opzeggen: 0; nieuw: 1; "
                                          "gesynchroniseerd: 0; bevestigd: 0; gebiednr: 1; uitGbaV: 0; "
                                          "functieAdresGbaV: W")));
  EXPECT_TRUE(all.contains(QStringLiteral("StUFbgKoppeling: 1 bevestigde abonnementen:")));
  EXPECT_TRUE(all.contains(QStringLiteral("StUFbgKoppeling: 1 onverwerkte kennisgevingen.")));
  EXPECT_TRUE(all.contains(QStringLiteral("Bericht met referentienummer R3 (Id: 3; SleutelGBA: G3; SleutelZAV: "
                                          "000000003; Mutatiesoort: W; TijdstipBericht: 2024030514070900) persoon "
                                          "niet gevonden als persoon of subpersoon.")));
}

}  // namespace
