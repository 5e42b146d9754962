// Whole front-office messages through the intake: a hospitality request for
// an existing company, an event and a managers change, with what each leaves
// in the dossier, the case registry and the document store.
#include <gtest/gtest.h>

#include <QDir>

#include "FoLezersTest.h"
#include "uPersonDocument.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Runs complete request messages through the three entry points of the intake and checks what each
// leaves behind. A test first commits the rows the message relies on, registers the persons it
// names with Betrokkene, then hands the parsed document, its raw text and a request date to the
// intake. Results are read over a second connection, so work that was done but not committed fails
// the test. The registration sent to the case system is read from FZm, attachments come from
// FEDocs, and a refused message is judged by its committed parking reasons.
QString Register(const QString& Bsn, const QString& Achternaam) {
  TPersonDocument doc;
  doc.Add(QStringLiteral("sofinummer"), Bsn);
  doc.Add(QStringLiteral("geslachtsnaam"), Achternaam);
  return doc.Xml();
}

class FoBerichtTest : public FoLezersTest {
 protected:
  // The base SetUp has to run first, because it creates the company that FBedrijf points to and
  // the address update below needs that id.
  void SetUp() override {
    FoLezersTest::SetUp();
    // The Bibob check the form adds to an exploitation starts on its own edge.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (901, 17, null, 'edge_bb1_0a')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (902, 17, 1, 'bb1_0a-1a')"));
    // The intake finds an existing company by its address, so this one must equal the address in
    // the messages. With another street the lookup fails, as the last test of this file shows for
    // Korte Voorhout.
    Exec(QStringLiteral("update bedrijf set straatnaam = 'Lange Voorhout', straatnummer = 12, straatletter = 'a' where "
                        "bedrijfid = %1")
             .arg(FBedrijf));
    // Subject kinds have to be known before a request can set them; the hospitality request ends
    // with the subject as seksbedrijf.
    AddSubjectSoort(QStringLiteral("categorie 4+"));
    AddSubjectSoort(QStringLiteral("seksbedrijf"));
    // Without this commit the second connection used by CommittedText would not see the rows set
    // up here.
    ZavDatabase->CommitRetaining();
  }

  // Opens a new connection for each query, so the answer holds only what the intake has committed.
  // Reading through ZavDatabase instead would also show pending changes and would hide a forgotten
  // commit.
  QString CommittedText(const QString& Sql) {
    auto other = FDb->Connect(QStringLiteral("otherUser"));
    const QString result = other->GetText(Sql);
    other->DisConnect();
    return result;
  }
};

}  // namespace

TEST_F(FoBerichtTest, AHospitalityRequestForAnExistingCompanyIsTakenIn) {
  const int exploitant = AddPersoon(QStringLiteral("D'Hondt"), QStringLiteral("111222333"));
  const int vorige = AddPersoon(QStringLiteral("Vorige"), QStringLiteral("999888777"));
  // Links the previous person to the subject beforehand. The expected rolpersoon list further on
  // has no row for this person, so the request must replace the link and not merely add to it.
  modDataParent->AddRolPersoon(5, vorige, 1, FSubject, Now());
  ZavDatabase->CommitRetaining();
  FFo->Betrokkene(QStringLiteral("111222333"), Register(QStringLiteral("111222333"), QStringLiteral("D'Hondt")));
  // This citizen number has no PERSOON row yet, unlike 111222333 above. The intake therefore has
  // to create the person from the registered data, and the apostrophe at the start of the name has
  // to survive the SQL.
  FFo->Betrokkene(QStringLiteral("444555666"), Register(QStringLiteral("444555666"), QStringLiteral("'s-Jacobs")));
  // The front office files the attachment under the request's case.
  couplingtest::TEDocsStub::TDocument plattegrond = FEDocs->Document(QStringLiteral("DOC-B1"));
  // The case key must equal the externezaaksleutel checked below, since that is how the attachment
  // is found. The document is a local copy, so it only counts once AddDocument hands it back to
  // the stub.
  plattegrond.Zaak = QStringLiteral("HOR.2024.0100");
  FEDocs->AddDocument(plattegrond);
  const QString bericht = Bericht(QStringLiteral("horeca_volledig.xml"));

  // An ASSERT, because the later checks mean nothing when the message was parked; the parking
  // reasons are printed to explain a failure. The planned end of 24 May expected below is 71 days
  // after this request date, so the 70 days count from 15 March and not from the date passed here.
  ASSERT_TRUE(FFo->Request().VerwerkHorecaAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)))
      << FFo->ParkeerRedenen().toStdString();
  // The request must land on the subject of the existing company and not on a new one.
  EXPECT_EQ(FFo->Request().SubjectID(), FSubject);

  // Registered once, with the product descriptions cut to 80 characters.
  EXPECT_TRUE(FZm->Body(QStringLiteral("multiplerequest"))
                  .contains(QStringLiteral("Drank en Horeca; Exploitatie; Aanwezigheidsvergunning; Voorlopige vergunning; Se<")))
      << FZm->Body(QStringLiteral("multiplerequest")).toStdString();
  // Unpaid: 70 days from now.
  EXPECT_TRUE(FZm->Body(QStringLiteral("multiplerequest")).contains(QStringLiteral("<Einddatumgepland>2024-05-24T")));

  // Everything committed: another connection sees it.
  const auto c = [&](QString Sql) {
    // Sql is taken by value, so replace works on the lambda's own copy. %1 becomes the subject id
    // and %2 the company id.
    return CommittedText(Sql.replace(QStringLiteral("%1"), QString::number(FSubject))
                             .replace(QStringLiteral("%2"), QString::number(FBedrijf)));
  };
  // The form adds the checks it starts with these products.
  EXPECT_EQ(c(QStringLiteral("select list(produkttypenr) from (select produkttypenr from proces where subjectnr = %1 and "
                             "produkttypenr in (1, 3, 5, 23, 24, 26) order by produkttypenr)")),
            QStringLiteral("1,3,5,23,24,26"));
  // Six products give six case rows that share one external key, so the key alone does not
  // identify a row in zaak.
  EXPECT_EQ(c(QStringLiteral("select count(*) from zaak where subjectnr = %1 and externezaaksleutel = 'HOR.2024.0100' and "
                             "produkttypenr in (1, 3, 5, 23, 24, 26)")),
            QStringLiteral("6"));
  // The inner select sorts by legesid because list joins the rows as they arrive. A missing
  // payment date would make the whole concatenation null, hence the coalesce to '-', which here
  // marks both fees as unpaid.
  EXPECT_EQ(c(QStringLiteral("select list(produkttypenr || ':' || waarde || ':' || coalesce(cast(betalingdd as date), "
                             "'-')) from (select * from leges where subjectnr = %1 order by legesid)")),
            QStringLiteral("26:35000:-,1:0:-"));
  // The reason is stored twice, on the process and on its case, and both copies must agree.
  EXPECT_EQ(c(QStringLiteral("select p.redenaanvraag || '|' || z.redenaanvraag from proces p join zaak z on z.zaakid = "
                             "p.zaaknr where p.subjectnr = %1 and p.produkttypenr = 1")),
            QStringLiteral("overname met wijziging, namelijk|overname met wijziging, namelijk"));
  // Can only be looked up after the intake has run, since the request itself creates this person.
  const int nieuw = Int(QStringLiteral("select persoonid from persoon where sofinummer = '444555666'"));
  // A person may be linked once for each product, so distinct reduces the rows to person and role.
  // In the expected text %1 and %2 are the two persons filled in by arg, not the ids that c puts
  // in the query.
  EXPECT_EQ(c(QStringLiteral("select list(distinct persoonnr || ':' || rolnr) from rolpersoon where subjectnr = %1")),
            QStringLiteral("%1:4,%2:5").arg(exploitant).arg(nieuw));
  // A person who was already known is updated by the request too: the row was added without an
  // e-mail address.
  EXPECT_EQ(c(QStringLiteral("select emailadres from persoon where persoonid = ") + QString::number(exploitant)),
            QStringLiteral("nieuw@dhondt.example"));
  // Areas are kept in hundredths, so 1250 stands for 12.5.
  EXPECT_EQ(c(QStringLiteral("select list(nummer || ':' || oppervlakte) from lokaliteit where bedrijfnr = %2")),
            QStringLiteral("1:1250,2:1250"));
  EXPECT_EQ(c(QStringLiteral("select count(*) from terras where bedrijfnr = %2")), QStringLiteral("1"));
  // In the code tables of test_codes.cpp form 1 belongs to COMMERCIEEL, and type 1 to alcohol with
  // meals without a separate room or dart boards.
  EXPECT_EQ(c(QStringLiteral("select ondernemingsvormnr || ':' || ondernemingstypenr from bedrijf where bedrijfid = %2")),
            QStringLiteral("1:1"));
  EXPECT_EQ(c(QStringLiteral("select count(*) from speelauto where bedrijfnr = %2")), QStringLiteral("2"));
  EXPECT_EQ(c(QStringLiteral("select subjectsoort from subject where subjectid = %1")), QStringLiteral("seksbedrijf"));
  // The prefix filter keeps other signals on the same processes out of the result.
  EXPECT_EQ(c(QStringLiteral("select s.code from signal s join proces p on p.procesid = s.procesnr where p.subjectnr = %1 "
                             "and s.code starting with 'koppelreg:'")),
            QStringLiteral("koppelreg:EXP-77"));
  EXPECT_EQ(c(QStringLiteral("select count(*) from bedrijfoptijden where bedrijfnr = %2")), QStringLiteral("7"));
  const auto escort = TextToVarModel(Schaduw(QStringLiteral("ESCORTTELEFOONNUMMER")));
  ASSERT_NE(escort, nullptr);
  EXPECT_EQ(escort->GraphCount(), 1);
  // The message and the attachment as documents of the subject; no locks.
  EXPECT_EQ(c(QStringLiteral("select count(*) from document where subjectnr = %1")), QStringLiteral("2"));
  // Both null and -1 mean unlocked, so coalesce folds them together. A process left locked after
  // the intake would be counted here.
  EXPECT_EQ(c(QStringLiteral("select count(*) from proces where subjectnr = %1 and coalesce(locked_by, -1) <> -1")),
            QStringLiteral("0"));
  EXPECT_EQ(c(QStringLiteral("select count(*) from fofoutbericht")), QStringLiteral("0"));
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(FoBerichtTest, AnEventRequestMakesANewEventSubjectWithItsData) {
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (41, 'Noord', 'C')"));
  // The district was inserted directly in the table, so the cached list has to be reloaded
  // afterwards or the intake would not know it.
  modDataParent->UpdateStadsdeelCacheList();
  ZavDatabase->CommitRetaining();
  FFo->Betrokkene(QStringLiteral("666777888"), Register(QStringLiteral("666777888"), QStringLiteral("Toezicht")));
  const QString bericht = Bericht(QStringLiteral("evenement_volledig.xml"));
  ASSERT_TRUE(FFo->Request().VerwerkEvenementAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)))
      << FFo->ParkeerRedenen().toStdString();
  const int subject = FFo->Request().SubjectID();
  // An event does not reuse the company's subject, even though one exists in the fixture.
  EXPECT_NE(subject, FSubject);
  const QString registratie = FZm->Body(QStringLiteral("multiplerequest"));
  EXPECT_TRUE(registratie.contains(QStringLiteral("Aanvraag evenementenvergunning"))) << registratie.toStdString();
  EXPECT_TRUE(registratie.contains(QStringLiteral("<Einddatumgepland>2024-03-20T"))) << registratie.toStdString();

  // Item and Schaduw look at FSubject; without this switch they would read the company's dossier.
  FSubject = subject;  // the readers' helpers look at the new subject
  const auto c = [&](QString Sql) { return CommittedText(Sql.replace(QStringLiteral("%1"), QString::number(subject))); };
  EXPECT_EQ(c(QStringLiteral("select list(produkttypenr) from (select produkttypenr from proces where subjectnr = %1 and "
                             "produkttypenr in (9, 22) order by produkttypenr)")),
            QStringLiteral("9,22"));
  // An amount of 0 counts as paid.
  EXPECT_EQ(c(QStringLiteral("select list(produkttypenr || ':' || waarde || ':' || cast(betalingdd as date)) from (select * "
                             "from leges where subjectnr = %1 order by legesid)")),
            QStringLiteral("22:10000:2024-03-14,9:5000:2024-03-14"));
  const int organisatie = Int(QStringLiteral("select persoonid from persoon where isrechtspersoon = 1"));
  const int toezicht = Int(QStringLiteral("select persoonid from persoon where sofinummer = '666777888'"));
  // The rows are sorted by person id, so the expected text also relies on the organisation being
  // created before the supervisor. The organisation holds role 0 for both products.
  EXPECT_EQ(c(QStringLiteral("select list(persoonnr || ':' || rolnr || ':' || produkttypenr, ' ') from (select * from "
                             "rolpersoon where subjectnr = %1 order by persoonnr, rolnr, produkttypenr)")),
            QStringLiteral("%1:0:9 %1:0:22 %1:7:22 %2:-1:22 %2:6:9").arg(organisatie).arg(toezicht));
  // Ampersand and apostrophe come back as plain characters: the XML escape is resolved and the SQL
  // quoting leaves no trace.
  EXPECT_EQ(c(QStringLiteral("select naam from persoon where isrechtspersoon = 1")), QStringLiteral("Theater D'Hondt & Co"));
  // The numbers are iterations, not positions. In 0, 1, 3 the gap is a day of the range without a
  // graph, and the days after it keep their own number.
  for (const auto& [veld, iteraties] : {std::pair{QStringLiteral("Evenementdata"), QList<int>{0, 1, 3}},
                                        std::pair{QStringLiteral("Evenementbouwdata"), QList<int>{0}},
                                        std::pair{QStringLiteral("Evenementlocaties"), QList<int>{0}}}) {
    const auto model = TextToVarModel(Schaduw(veld));
    ASSERT_NE(model, nullptr) << veld.toStdString();
    QList<int> gevonden;
    for (int i = 0; i < model->GraphCount(); ++i) gevonden << model->GetGraph(i).Iteration;
    EXPECT_EQ(gevonden, iteraties) << veld.toStdString();
  }
  EXPECT_EQ(Item(QStringLiteral("evenementen - categorie"), QStringLiteral("0-evenement")), QStringLiteral("ja"));
  // The dossier holds the readable description, not the code from the message.
  EXPECT_EQ(Item(QStringLiteral("Evenementen - geluid"), QStringLiteral("muzieksoort")), QStringLiteral("pop / rock"));
  EXPECT_EQ(Item(QStringLiteral("evenementen - overige informatie"), QStringLiteral("beschrijving")),
            QStringLiteral("Muziek & eten"));
  EXPECT_EQ(c(QStringLiteral("select count(*) from proces where subjectnr = %1 and coalesce(locked_by, -1) <> -1")),
            QStringLiteral("0"));
  EXPECT_EQ(c(QStringLiteral("select count(*) from fofoutbericht")), QStringLiteral("0"));
}

TEST_F(FoBerichtTest, AManagersChangeStartsTheAppendixForAValidPermit) {
  // Product type 3 is what the code EXPL in the message stands for. This permit is the condition
  // for the change; the next test leaves it out.
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr) values (1, %1, 3)").arg(FSubject));
  const int beheerder = AddPersoon(QStringLiteral("Beheer"), QStringLiteral("222333444"));
  ZavDatabase->CommitRetaining();
  FFo->Betrokkene(QStringLiteral("222333444"), Register(QStringLiteral("222333444"), QStringLiteral("Beheer")));
  const QString bericht = Bericht(QStringLiteral("beheerders.xml"));
  ASSERT_TRUE(FFo->Request().VerwerkWijzigingLeidinggevenden(Doc(bericht), bericht, EncodeDate(2024, 3, 14)))
      << FFo->ParkeerRedenen().toStdString();
  EXPECT_TRUE(FZm->Body(QStringLiteral("multiplerequest")).contains(QStringLiteral("Aan- of afmelden beheerders")));
  // Counted from 15 March, as in the hospitality test, 10 May is 56 days ahead.
  EXPECT_TRUE(FZm->Body(QStringLiteral("multiplerequest")).contains(QStringLiteral("<Einddatumgepland>2024-05-10T")));
  const auto c = [&](QString Sql) {
    return CommittedText(Sql.replace(QStringLiteral("%1"), QString::number(FSubject))
                             .replace(QStringLiteral("%2"), QString::number(FBedrijf)));
  };
  // The branch number keeps its leading zeros, so it must be handled as text throughout.
  EXPECT_EQ(c(QStringLiteral("select kvknummer || '|' || vestigingsnummer from bedrijf where bedrijfid = %2")),
            QStringLiteral("12345678|000012345678"));
  EXPECT_EQ(c(QStringLiteral("select list(produkttypenr || ':' || waarde || ':' || cast(betalingdd as date)) from leges "
                             "where subjectnr = %1")),
            QStringLiteral("3:7500:2024-03-14"));
  // The person id is appended because c only fills in the subject and company ids.
  EXPECT_EQ(c(QStringLiteral("select list(rolnr || ':' || produkttypenr) from rolpersoon where persoonnr = ") +
              QString::number(beheerder)),
            QStringLiteral("5:3"));
  EXPECT_EQ(c(QStringLiteral("select emailadres from persoon where persoonid = ") + QString::number(beheerder)),
            QStringLiteral("beheer@dhondt.example"));
  // The managers change stores no attachments.
  EXPECT_EQ(c(QStringLiteral("select count(*) from document where subjectnr = %1")), QStringLiteral("0"));
}

TEST_F(FoBerichtTest, AManagersChangeWithoutPermitIsParkedWithEveryReason) {
  ZavDatabase->CommitRetaining();
  FFo->Betrokkene(QStringLiteral("222333444"), Register(QStringLiteral("222333444"), QStringLiteral("Beheer")));
  QString bericht = Bericht(QStringLiteral("beheerders.xml"));
  // Only the requested product changes. The payment part still names Exploitatie, for which no
  // process was started, and that yields the second reason.
  bericht.replace(QStringLiteral("<fo:product>EXPL</fo:product>"), QStringLiteral("<fo:product>DH</fo:product>"));
  EXPECT_FALSE(FFo->Request().VerwerkWijzigingLeidinggevenden(Doc(bericht), bericht, EncodeDate(2024, 3, 14)));
  // The reasons are committed although the intake returned false, and they are kept in the order
  // in which they arose.
  EXPECT_EQ(CommittedText(QStringLiteral("select list(fofoutredencatnr || ':' || melding, ' | ') from (select * from "
                                         "fofoutreden order by fofoutredenid)")),
            QStringLiteral("1:Heeft geen bestaande vergunning 'Drank en Horeca'. | 0:Fout in VerwerkWijzigingLeidinggevenden: "
                           "VerwerkElementBetaalgegevens voor product Exploitatie, maar nog geen procesid."));
  // A parked message must leave no half-done work, so the manager may not have been linked.
  EXPECT_EQ(CommittedText(QStringLiteral("select count(*) from rolpersoon")), QStringLiteral("0"));

  QString elders = Bericht(QStringLiteral("beheerders.xml"));
  elders.replace(QStringLiteral("Lange Voorhout"), QStringLiteral("Korte Voorhout"));
  // A new intake object, so that the reasons collected for the first message do not show up in
  // ParkeerRedenen here.
  TOstvFoRequestTest tweede;
  EXPECT_FALSE(tweede.Request().VerwerkWijzigingLeidinggevenden(Doc(elders), elders, EncodeDate(2024, 3, 14)));
  // Without a company there is nothing to attach the change to, so this is the only reason and no
  // permit check is reported.
  EXPECT_EQ(tweede.ParkeerRedenen(), QStringLiteral("Fout in VerwerkWijzigingLeidinggevenden: Kan bedrijf op Korte "
                                                    "Voorhout 12 a niet vinden."));
}
