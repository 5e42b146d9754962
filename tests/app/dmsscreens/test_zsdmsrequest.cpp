// The case system's intake of a case-creation notice ("zakLk01"): a full
// notice becomes a company's dossier, a minimal one moves its key onto the
// case it belongs to, and what cannot be processed is parked with its
// reason, never lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include "AppModules.h"
#include "DmsScreensTest.h"
#include "PeerPaths.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uFailedFORequests.h"
#include "uZsDmsRequest.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// One heeftBetrekkingOp, heeftAlsInitiator or heeftAlsOverigBetrokkene.
QString Relatie(const QString& Naam, const QString& Inhoud) {
  // Both placeholders are filled by one arg call, so a percent sign inside Inhoud is not taken for
  // a placeholder. Inhoud is inserted as it stands and must already be valid XML. Several callers
  // afterwards replace the opening or closing tag written here to slip something in, so changing
  // the tag text breaks them without a compile error.
  return QStringLiteral("<ZKN:%1><ZKN:gerelateerde>%2</ZKN:gerelateerde></ZKN:%1>").arg(Naam, Inhoud);
}
// Values are escaped here, names are not, so a name has to be free of markup characters. An empty
// value still gives an element, only without text: dh.openingstijden.zondag.van2 in FullExtra is
// sent that way rather than left out.
QString Extra(const QList<QPair<QString, QString>>& Waarden) {
  QString out = QStringLiteral("<ZKN:extraElementen>");
  for (const auto& [naam, waarde] : Waarden)
    out += QStringLiteral("<StUF:extraElement naam=\"%1\">%2</StUF:extraElement>").arg(naam, waarde.toHtmlEscaped());
  return out + QStringLiteral("</ZKN:extraElementen>");
}
// The address is fixed at Dorpsstraat 3, 1234 AB. It shares its postcode and street with the
// company of BedrijfMetExtra but has house number 3 instead of 12, so the two can be told apart in
// the database. Geslacht "M" is what later gives "heer" in the salutation.
QString Persoon(const QString& Bsn, const QString& Naam, const QString& Geslacht = QStringLiteral("M")) {
  return QStringLiteral("<ZKN:natuurlijkPersoon><BG:inp.bsn>%1</BG:inp.bsn><BG:geslachtsnaam>%2</BG:geslachtsnaam>"
                        "<BG:voorletters>J</BG:voorletters><BG:geslachtsaanduiding>%3</BG:geslachtsaanduiding>"
                        "<BG:verblijfsadres><BG:aoa.postcode>1234 AB</BG:aoa.postcode><BG:wpl.woonplaatsNaam>Noorddorp"
                        "</BG:wpl.woonplaatsNaam><BG:gor.openbareRuimteNaam>Dorpsstraat</BG:gor.openbareRuimteNaam>"
                        "<BG:aoa.huisnummer>3</BG:aoa.huisnummer></BG:verblijfsadres></ZKN:natuurlijkPersoon>")
      .arg(Bsn, Naam.toHtmlEscaped(), Geslacht);
}

// The whole notice: the object's key, own case type, extra elements and
// relations.
QString Bericht(const QString& Sleutel, const QString& Zaaktype, const QString& ObjectExtra, const QString& Relaties) {
  // The placeholders are not in argument order: the object's extra elements (%3) come before the
  // case type (%2), and the relations (%4) come last. Only the key is escaped, since the extra
  // elements and relations are ready XML. The start date of 1 March 2024 is the day from which the
  // deadlines in the tests are counted, not the registration date of 2 March or the processing
  // date of 14 March.
  return QStringLiteral(
             "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:ZKN=\"http://www.egem.nl/StUF/sector/zkn/0310\" xmlns:StUF=\"http://www.egem.nl/StUF/StUF0301\" "
             "xmlns:BG=\"http://www.egem.nl/StUF/sector/bg/0310\"><soapenv:Body><ZKN:zakLk01><ZKN:object>"
             "<ZKN:identificatie>%1</ZKN:identificatie><ZKN:startdatum>20240301</ZKN:startdatum>"
             "<ZKN:registratiedatum>20240302</ZKN:registratiedatum>%3"
             "<ZKN:isVan><ZKN:gerelateerde><ZKN:code>%2</ZKN:code></ZKN:gerelateerde></ZKN:isVan>%4"
             "</ZKN:object></ZKN:zakLk01></soapenv:Body></soapenv:Envelope>")
      .arg(Sleutel.toHtmlEscaped(), Zaaktype, ObjectExtra, Relaties);
}

// Describes the company at Dorpsstraat 12a, the same address that BestaandBedrijf stores, so a
// notice with this relation finds that company when it exists. Tests get another company by
// replacing "1234 AB" and "12345678" in the result, and each of these texts occurs once in it.
QString BedrijfMetExtra() {
  QString r = Relatie(QStringLiteral("heeftBetrekkingOp"),
                      QStringLiteral("<ZKN:adres><BG:postcode>1234 AB</BG:postcode><BG:huisnummer>12</BG:huisnummer>"
                                     "<BG:huisletter>a</BG:huisletter><BG:wpl.woonplaatsNaam>Noorddorp"
                                     "</BG:wpl.woonplaatsNaam><BG:gor.openbareRuimteNaam>Dorpsstraat"
                                     "</BG:gor.openbareRuimteNaam></ZKN:adres>"));
  // The extra elements go in just before the closing tag, which makes them a sibling of the
  // "gerelateerde" element and not a part of the address. The apostrophes and accents in the
  // values run through the intake into SQL, so a value that is quoted or encoded wrongly shows up
  // in the tests.
  r.replace(QStringLiteral("</ZKN:heeftBetrekkingOp>"),
            Extra({{QStringLiteral("bedrijfstype"), QStringLiteral("Commerci\u00eble horecaonderneming")},
                   {QStringLiteral("kvknummer"), QStringLiteral("12345678")},
                   {QStringLiteral("dh.naamHorecabedrijf"), QStringLiteral("Caf\u00e9 't Hoekje")},
                   {QStringLiteral("soortBedrijf"), QStringLiteral("Caf\u00e9's")}}) +
                QStringLiteral("</ZKN:heeftBetrekkingOp>"));
  return r;
}
// One part of the premises with its floor area. The type decides whether it ends up in the table
// lokaliteit or terras, and the name is not escaped, so it must not hold markup characters.
QString Element(const QString& Type, const QString& Naam, int Oppervlakte) {
  QString r = Relatie(QStringLiteral("heeftBetrekkingOp"),
                      QStringLiteral("<ZKN:inrichtingselement><ZKN:type>%1</ZKN:type><ZKN:naam>%2</ZKN:naam>"
                                     "</ZKN:inrichtingselement>")
                          .arg(Type, Naam));
  // As with the company, the area belongs to the relation itself and stands after the related
  // element.
  r.replace(QStringLiteral("</ZKN:heeftBetrekkingOp>"),
            Extra({{QStringLiteral("oppervlakte"), QString::number(Oppervlakte)}}) +
                QStringLiteral("</ZKN:heeftBetrekkingOp>"));
  return r;
}

// Fixture with a database that holds two case types, DHW for hospitality and EXW for exploitation,
// and with helpers that build a notice, run it and read back the reasons. The tests share their
// state through the database, so a test that runs several notices has to clear the reasons between
// them.
class ZsDmsRequestTest : public DmsScreensTest {
 protected:
  // The base class goes first, because the statements below already need its database, FParent and
  // FData. The tests run as user 7, a front office user, and those that open the window switch to
  // user 1.
  void SetUp() override {
    DmsScreensTest::SetUp();
    FModules = std::make_unique<TAppModules>(TAppModules::amCaseModules);
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, paswoord, gebruikertype) values (7, "
                        "'Front Office', 'frontoffice', '', 0)"));
    FParent->SetGebruikernummer(7);
    FData->SetGebruikernummer(7);
    // Copies of notices are written to this folder inside the test directory. The tests on kept
    // notices look for "aanvraag" plus the key in it.
    SetSetting(QStringLiteral("log_directory"), FDir.filePath(QStringLiteral("log")));
    // Extra weeks of handling time, 2 in general and 3 for a paracommercial company. The test on
    // handling times adds them to a base of 8 weeks, so other values here shift the dates it
    // expects.
    SetSetting(QStringLiteral("verlenging_behandeltijd"), QStringLiteral("2"));
    SetSetting(QStringLiteral("verlenging_behandeltijdparacom"), QStringLiteral("3"));
    // Hospitality and exploitation, one edge each.
    int edge = 900;
    // The counter is raised before each insert, so type 1 gets edges 901 (no start step) and 902,
    // and type 3 gets 903 and 904. The test with a running application refers to edge 902 by
    // number, so a row added in front of these would break it.
    for (const auto& [type, start, code] : {std::tuple{1, "edge_dh1_0", "dh1_0-1a"}, std::tuple{3, "edge_ex1_0", "ex1_0-1a"}}) {
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, null, '%3')")
               .arg(++edge)
               .arg(type)
               .arg(QLatin1String(start)));
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, 1, '%3')")
               .arg(++edge)
               .arg(type)
               .arg(QLatin1String(code)));
    }
    // The value in "zaaktype" is the name a notice puts between bars, such as "|DHW|", and the
    // edge code ties it to the edges inserted above. A name without such a row gives the reason
    // "Geen model gevonden".
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                        "(1, 'DHW', 'Drank- en horecavergunning', 'dh1_0-1a', 'dh1_0-1a')"));
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                        "(3, 'EXW', 'Exploitatievergunning', 'ex1_0-1a', 'ex1_0-1a')"));
    // The base data is committed, so that it stays when the writes of a parked notice are undone.
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    // The modules were made after the base class was set up, so they are released before the base
    // class takes its part down.
    FModules.reset();
    DmsScreensTest::TearDown();
  }
  // The administrator who opens the window of unprocessed requests.
  void LogInAdministrator() {
    // Both objects keep a user number of their own and SetUp gives them the same one, so they are
    // changed together here too. The change lasts for the rest of the test.
    FParent->SetGebruikernummer(1);
    FData->SetGebruikernummer(1);
  }

  // A failed load is reported with EXPECT and not ASSERT, because an ASSERT cannot be used in a
  // function that returns a value. The message prints the whole XML, and the document is returned
  // even then.
  static TXmlDocument Doc(const QString& Tekst) {
    TXmlDocument doc = TXmlDocument::create();
    doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
    EXPECT_TRUE(doc.loadXML(Tekst)) << Tekst.toStdString();
    return doc;
  }
  // Runs the intake as the failed-requests screen does; the park reasons.
  QStringList Verwerk(const QString& Tekst, bool* Geaccepteerd = nullptr) {
    // A new request object for each notice, so no state of an earlier notice carries over in it.
    TZsDmsRequest request(1);
    request.SetIsService(false);
    // The notice goes in twice, parsed and as text. The processing date is fixed at 14 March 2024,
    // which keeps the results free of the day on which the test runs.
    const bool ok = request.VerwerkAanvraag(Doc(Tekst), Tekst, EncodeDate(2024, 3, 14));
    if (Geaccepteerd) *Geaccepteerd = ok;
    QStringList redenen;
    // Reads the complete table and not just the reasons of this run. A second call in the same
    // test also returns the older reasons, unless fofoutreden is emptied first. The order by id
    // gives the reasons in the order they were added.
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select melding from fofoutreden order by fofoutredenid"));
    for (; !q->Eof(); q->Next()) redenen.append(FieldText(*q, QStringLiteral("MELDING")));
    return redenen;
  }

  // The element "aangevraagdeZaaktypes" is what makes a notice a full one; the minimal notices in
  // this file lack it. The opening hours use a colon in one value and a full stop in the other,
  // and a single digit for the hour, so the intake has to bring them to one form.
  QString FullExtra(const QString& Zaaktypes = QStringLiteral("|DHW|")) {
    return Extra({{QStringLiteral("aangevraagdeZaaktypes"), Zaaktypes},
                  {QStringLiteral("dh.openingstijden.zondag.van1"), QStringLiteral("9:30")},
                  {QStringLiteral("dh.openingstijden.zondag.tot1"), QStringLiteral("23.00")},
                  {QStringLiteral("dh.openingstijden.zondag.van2"), QString()},
                  {QStringLiteral("dh.redenAanvraag"), QStringLiteral("nieuwe vestiging")}});
  }
  // The apostrophe in the name is deliberate, as the name ends up in SQL for the person, the
  // process and the company.
  QString Initiator() const {
    return Relatie(QStringLiteral("heeftAlsInitiator"), Persoon(QStringLiteral("123456782"), QStringLiteral("D'Hondt")));
  }

  std::unique_ptr<TAppModules> FModules;
};

TEST_F(ZsDmsRequestTest, AFullNoticeBecomesACompanysDossier) {
  // The elements are mixed on purpose: premises, terrace, premises, with the type written once
  // with a capital and once without. The replace at the end works on the last relation alone,
  // because a member call binds tighter than the plus, and puts the code DH-LG in front of its
  // related element.
  const QString tekst =
      Bericht(QStringLiteral("ZK-'1"), QStringLiteral("DHW"), FullExtra(),
              BedrijfMetExtra() + Element(QStringLiteral("Lokaliteit"), QStringLiteral("'t Gelag"), 80) +
                  Element(QStringLiteral("terras"), QStringLiteral("Voorterras"), 20) +
                  Element(QStringLiteral("lokaliteit"), QStringLiteral("Zaal"), 40) + Initiator() +
                  Relatie(QStringLiteral("heeftAlsOverigBetrokkene"),
                          Persoon(QStringLiteral("111222333"), QStringLiteral("Jansen"))) .replace(
                              QStringLiteral("<ZKN:gerelateerde>"),
                              QStringLiteral("<ZKN:code>DH-LG</ZKN:code><ZKN:gerelateerde>")));
  bool ok = false;
  const QStringList redenen = Verwerk(tekst, &ok);
  // The reasons are printed on failure, and the test stops here because the checks below would
  // only fail on missing rows.
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();

  // The quote in the key is doubled for SQL. The subject is found through the case, so this also
  // shows that the case was stored under the key of the notice.
  const int subject = Int(QStringLiteral("select subjectnr from zaak where externezaaksleutel = 'ZK-''1'"));
  EXPECT_GT(subject, 0);
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where subjectnr = %1").arg(subject)),
            QStringLiteral("Caf\u00e9 't Hoekje"));
  // The postcode loses its space on the way: "1234 AB" in the notice becomes "1234AB". House
  // number and letter are kept in columns of their own.
  EXPECT_EQ(Text(QStringLiteral("select kvknummer || '|' || postcode || '|' || straatnummer || '|' || straatletter from "
                                "bedrijf where subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("12345678|1234AB|12|a"));
  // The company name is stored twice, in bedrijf and in subject, and both have to be written.
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Caf\u00e9 't Hoekje"));
  EXPECT_EQ(Text(QStringLiteral("select subjectsoort from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Caf\u00e9's"));
  // Premises and terraces numbered per kind.
  EXPECT_EQ(Text(QStringLiteral("select list(nummer || ':' || beschrijving || ':' || oppervlakte, ',') from (select * "
                                "from lokaliteit order by nummer)")),
            QStringLiteral("1:'t Gelag:80,2:Zaal:40"));
  // The terrace stands between the two premises in the notice and still gets number 1, so the
  // counters of the two kinds do not influence each other.
  EXPECT_EQ(Text(QStringLiteral("select nummer || ':' || beschrijving from terras")), QStringLiteral("1:Voorterras"));
  // Sunday's hours, with a colon and a full stop.
  EXPECT_EQ(Text(QStringLiteral("select van1 || '-' || tot1 from bedrijfoptijden where dag = 1")),
            QStringLiteral("09:30:00.0000-23:00:00.0000"));
  // The initiator and the manager with their roles.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon r join persoon p on p.persoonid = r.persoonnr where "
                                 "r.subjectnr = %1 and p.sofinummer = '123456782' and r.rolnr = 0")
                      .arg(subject)),
            1);
  // Role 5 follows from the code DH-LG, while the initiator above has role 0.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon r join persoon p on p.persoonid = r.persoonnr where "
                                 "r.subjectnr = %1 and p.sofinummer = '111222333' and r.rolnr = 5")
                      .arg(subject)),
            1);
  // The initiator's person document carried name, initials and address.
  EXPECT_EQ(Text(QStringLiteral("select first 1 achternaam || '|' || voorletters || '|' || straatnaam || '|' || "
                                "straatnummer || '|' || postcode || '|' || plaats from persoon where sofinummer = "
                                "'123456782'")),
            QStringLiteral("D'Hondt|J|Dorpsstraat|3|1234AB|Noorddorp"));
  // The salutation goes into the process, the addressee line into the company.
  EXPECT_EQ(Text(QStringLiteral("select first 1 contactpersoon from proces where subjectnr = %1 and zaaknr is not null")
                     .arg(subject)),
            QStringLiteral("heer D'Hondt"));
  // The two forms differ by the article: the process holds "heer" with the name, the company holds
  // "de heer" with the name.
  EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam from bedrijf where subjectnr = %1").arg(subject)),
            QStringLiteral("de heer D'Hondt"));
  // The case and its process; the notice kept as the "Aanvraag" document.
  EXPECT_EQ(Text(QStringLiteral("select registratienummer || '|' || zaakinitiatornr || '|' || zaaktype from zaak "
                                "where subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("ZK-'1|3|DHW"));
  // The signal carries the kind of subject as its code. A company gives "bedrijf" here; the event
  // of a private person further on gives "persoon".
  EXPECT_EQ(Count(QStringLiteral("select count(*) from signal s join proces p on p.procesid = s.procesnr where "
                                 "p.subjectnr = %1 and s.code = 'bedrijf'")
                      .arg(subject)),
            1);
  // One document row for the subject, so the notice is filed once, even though it names several
  // persons.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where subjectnr = %1").arg(subject)), 1);
}

TEST_F(ZsDmsRequestTest, WhatCannotBeProcessedIsParkedWithItsReason) {
  // The object of the request is a person instead of an address. The BSN is of no importance, as
  // the notice is refused on the kind of object.
  const QString objectNatuurlijk = Relatie(QStringLiteral("heeftBetrekkingOp"), Persoon(QStringLiteral("1"), QStringLiteral("X")));
  const QString overigOnbekend =
      Relatie(QStringLiteral("heeftAlsOverigBetrokkene"), Persoon(QStringLiteral("111222333"), QStringLiteral("Jansen")))
          .replace(QStringLiteral("<ZKN:gerelateerde>"), QStringLiteral("<ZKN:code>XX</ZKN:code><ZKN:gerelateerde>"));
  // A notice and the reason it must be parked with. The rest of each notice is complete, so that
  // no other reason can come first.
  struct Geval {
    QString Bericht;
    QString Reden;
  };
  // The keys differ per row, so that a row cannot fail or pass because of a case from an earlier
  // one.
  const Geval gevallen[] = {
      {Bericht(QStringLiteral("ZK-1"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra()),
       QStringLiteral("Bericht bevat geen initiator.")},
      {Bericht(QStringLiteral("ZK-2"), QStringLiteral("DHW"), FullExtra(), objectNatuurlijk + Initiator()),
       QStringLiteral("Aanvraag kan geen betrekking hebben op natuurlijk persoon.")},
      {Bericht(QStringLiteral("ZK-3"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator() + overigOnbekend),
       QStringLiteral("Onbekende code (XX) gevonden bij overig betrokkene.")},
      // Each type between its own bars counts.
      {Bericht(QStringLiteral("ZK-4"), QStringLiteral("DHW"), FullExtra(QStringLiteral("|DHW||ONBEKEND|")),
               BedrijfMetExtra() + Initiator()),
       QStringLiteral("Geen model gevonden bij extern zaaktype ONBEKEND. Controleer de inrichting van zaaksysteem en "
                      "ZAV.")},
  };
  for (const Geval& g : gevallen) {
    // Only the reasons are emptied, not the parked messages, which is why four messages are
    // expected after the loop.
    Exec(QStringLiteral("delete from fofoutreden"));
    const QStringList redenen = Verwerk(g.Bericht);
    // One reason per notice: these errors end the processing at once. The changes of managers
    // further on show the other kind, where reasons add up.
    ASSERT_EQ(redenen.size(), 1) << g.Reden.toStdString();
    // Compares the start of the text only, so anything the intake adds after the reason does not
    // matter here.
    EXPECT_TRUE(redenen[0].startsWith(QStringLiteral("Fout in VerwerkHorecaAanvraag: ") + g.Reden))
        << redenen[0].toStdString();
  }
  // The parked messages are kept: none of them made a case.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), 0);
  // Counts what was committed, one message for each of the four notices. A message that was merely
  // written in an open transaction would not be counted.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 4);

  // A type sharing its bar with the next one is read alone.
  Exec(QStringLiteral("delete from fofoutreden"));
  // In "|DHW|ONBEKEND|" the type DHW takes the bars on both its sides, and what remains,
  // "ONBEKEND|", has no opening bar and is not read as a type. The notice is therefore accepted,
  // while "|DHW||ONBEKEND|" above is parked.
  bool ok = false;
  const QStringList redenen = Verwerk(Bericht(QStringLiteral("ZK-5"), QStringLiteral("DHW"),
                                              FullExtra(QStringLiteral("|DHW|ONBEKEND|")), BedrijfMetExtra() + Initiator()),
                                      &ok);
  EXPECT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
}

// A company at "Dorpsstraat 12a", 1234 AB, with a hospitality case.
int BestaandBedrijf(const QString& Sleutel, int& Zaak) {
  // Returns the subject and hands back the case through Zaak. The ids come from the generators
  // that belong to the tables, so rows added later from the same generators do not collide with
  // these. Nothing is committed here: tests that later check committed rows of this subject commit
  // first.
  const int subject = apptest::Int(QStringLiteral("select gen_id(gen_subjectid, 1) from rdb$database"));
  apptest::Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Bestaand', 1, 0)")
                    .arg(subject));
  // The postcode is stored both whole and split into digits and letters. Together with number 12
  // and letter "a" it matches the address in BedrijfMetExtra. No KvK number is set, so a match
  // with this company rests on its address.
  apptest::Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, postcodecijfer, postcodeletter, "
                               "postcode, straatnummer, straatletter) values (gen_id(gen_bedrijfid, 1), %1, 'Bestaand', "
                               "'1234', 'AB', '1234AB', 12, 'a')")
                    .arg(subject));
  Zaak = apptest::Int(QStringLiteral("select gen_id(gen_zaakid, 1) from rdb$database"));
  // The key goes through Lit because tests pass keys with a quote in them, such as the one in the
  // minimal notice. The case has product type 1, hospitality.
  apptest::Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, externezaaksleutel) values (%1, %2, "
                               "1, %3)")
                    .arg(Zaak)
                    .arg(subject)
                    .arg(Lit(Sleutel)));
  return subject;
}

TEST_F(ZsDmsRequestTest, AMinimalNoticeMovesItsKeyOntoTheCaseItBelongsTo) {
  int zaak = -1;
  const int subject = BestaandBedrijf(QStringLiteral("ZK-'OUD"), zaak);
  // Points the case at its new process, while AddProces is given the case as well, so the two
  // refer to each other as in a dossier that was processed before.
  Exec(QStringLiteral("update zaak set procesnr = %1 where zaakid = %2").arg(AddProces(subject, 1, 0, zaak)).arg(zaak));
  // There are no requested case types, only "hoortBij" with the key of the existing case. That
  // makes the notice a minimal one.
  const QString minimaal = Extra({{QStringLiteral("hoortBij"), QStringLiteral("ZK-'OUD")}});
  bool ok = false;
  QStringList redenen = Verwerk(
      Bericht(QStringLiteral("ZK-'NIEUW"), QStringLiteral("DHW"), minimaal, BedrijfMetExtra() + Initiator()), &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  // The new key replaces the old one in both columns of the same row. The old key no longer exists
  // after this, and the table of cases below relies on that.
  EXPECT_EQ(Text(QStringLiteral("select externezaaksleutel || '|' || registratienummer from zaak where zaakid = %1")
                     .arg(zaak)),
            QStringLiteral("ZK-'NIEUW|ZK-'NIEUW"));
  // Still one case for the subject: the notice changed the existing row and did not add one.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(subject)), 1);

  // Without the case, or without a subject at the address, it is parked.
  struct Geval {
    QString HoortBij;
    QString Adres;
    QString Reden;
  };
  // The first row names a case that does not exist. The second names the key that was just moved,
  // which does exist, so there the unknown address is the sole cause. It therefore depends on the
  // first part of this test having run.
  const Geval gevallen[] = {
      {QStringLiteral("ZK-ANDERS"), QStringLiteral("1234 AB"),
       QStringLiteral("Geen zaak gevonden bij gerelateerde zaaksleutel (ZK-ANDERS).")},
      {QStringLiteral("ZK-'NIEUW"), QStringLiteral("9999 ZZ"),
       QStringLiteral("Minimaal bericht, maar geen bestaand subject gevonden.")},
  };
  for (const Geval& g : gevallen) {
    Exec(QStringLiteral("delete from fofoutreden"));
    // The replace changes the company's postcode alone, as it is applied before the initiator is
    // added. For the first row it replaces the postcode by itself.
    redenen = Verwerk(Bericht(QStringLiteral("ZK-X"), QStringLiteral("DHW"),
                              Extra({{QStringLiteral("hoortBij"), g.HoortBij}}),
                              BedrijfMetExtra().replace(QStringLiteral("1234 AB"), g.Adres) + Initiator()));
    ASSERT_EQ(redenen.size(), 1);
    EXPECT_TRUE(redenen[0].startsWith(QStringLiteral("Fout in VerwerkHorecaAanvraag: ") + g.Reden))
        << redenen[0].toStdString();
  }
  // A minimal notice without its case names no case to belong to.
  Exec(QStringLiteral("delete from fofoutreden"));
  // An extra element that means nothing to this choice: there are no requested case types and no
  // "hoortBij", so the notice counts as minimal but does not say where it belongs.
  redenen = Verwerk(Bericht(QStringLiteral("ZK-Y"), QStringLiteral("DHW"), Extra({{QStringLiteral("x"), QString()}}),
                            BedrijfMetExtra() + Initiator()));
  ASSERT_EQ(redenen.size(), 1);
  EXPECT_TRUE(redenen[0].startsWith(
      QStringLiteral("Fout in VerwerkHorecaAanvraag: Zaak is minimaal gevuld, maar hoort bij geen andere zaak.")));
}

TEST_F(ZsDmsRequestTest, APersonTwiceInTheDatabaseParksEverythingAndReleasesTheSubject) {
  int zaak = -1;
  const int subject = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  // The process is of type 3, exploitation, so it does not stand in the way of a request for
  // hospitality. It is also needed because the lock on a subject is kept in the rows of proces.
  const int proces = AddProces(subject, 3);
  // Two persons with the same BSN, which gives the "2 keer" in the expected reason. They carry the
  // BSN of the other party and not of the initiator, so the intake is well under way when it meets
  // them.
  for (int i = 0; i < 2; ++i)
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (gen_id(gen_persoonid, 1), "
                        "'Jansen', '111222333')"));
  // Without this commit the undoing of the notice could also remove the rows that this test
  // compares afterwards.
  ZavDatabase->CommitRetaining();
  const QString overig =
      Relatie(QStringLiteral("heeftAlsOverigBetrokkene"), Persoon(QStringLiteral("111222333"), QStringLiteral("Jansen")))
          .replace(QStringLiteral("<ZKN:gerelateerde>"), QStringLiteral("<ZKN:code>DH-LG</ZKN:code><ZKN:gerelateerde>"));
  const QStringList redenen = Verwerk(Bericht(QStringLiteral("ZK-2X"), QStringLiteral("DHW"), FullExtra(),
                                              BedrijfMetExtra() + Initiator() + overig));
  ASSERT_EQ(redenen.size(), 1);
  EXPECT_EQ(redenen[0], QStringLiteral("Fout in VerwerkHorecaAanvraag: Persoon met BSN 111222333 komt 2 keer voor in de "
                                       "database. Voeg deze entries samen en probeer het nog een keer."));
  // Cases, processes and company were written before: all of it is gone.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(subject)), 1);
  // AddProces made the one process that is left; the process made for the notice must not have
  // been committed.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 1);
  // The notice would have renamed the company to its own name, so the old name shows that the
  // update was undone as well.
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where subjectnr = %1").arg(subject)), QStringLiteral("Bestaand"));
  // An empty lock is null, which coalesce turns into -1. A lock that stayed behind would keep
  // other users out of this subject.
  EXPECT_EQ(CommittedInt(QStringLiteral("select coalesce(locked_by, -1) from proces where procesid = %1").arg(proces)), -1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutreden")), 1);

  // Merged, the notice is accepted.
  Exec(QStringLiteral("delete from persoon where persoonid = (select max(persoonid) from persoon)"));
  Exec(QStringLiteral("delete from fofoutreden"));
  bool ok = false;
  // The same key is used again. That is possible because the first attempt left no case behind
  // under it.
  const QStringList opnieuw = Verwerk(Bericht(QStringLiteral("ZK-2X"), QStringLiteral("DHW"), FullExtra(),
                                              BedrijfMetExtra() + Initiator() + overig),
                                      &ok);
  EXPECT_TRUE(ok) << opnieuw.join(QLatin1Char('\n')).toStdString();
}

// Adds the case type for events, product type 22, to the base fixture. Its notices have no
// company: the object is an empty address and the initiator, a person, becomes the subject.
class ZsDmsEvenementTest : public ZsDmsRequestTest {
 protected:
  void SetUp() override {
    ZsDmsRequestTest::SetUp();
    // A negative value is counted in days and a positive one in weeks. With -10 the application of
    // 1 March ends on 11 March; the setting of 6 for exploitation elsewhere in this file gives six
    // weeks.
    SetSetting(QStringLiteral("max_behandeltijd_melding_evn"), QStringLiteral("-10"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (950, 22, null, 'edge_ev1_0')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (951, 22, 1, 'ev1_0-1a')"));
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                        "(4, 'EVN', 'Evenement', 'ev1_0-1a', 'ev1_0-1a')"));
  }
  // An event notice by a person, with the event's days.
  QString EvenementBericht(const QList<QPair<QString, QString>>& Dagen) {
    // Name, place and category are fixed and the caller adds the days, so tests differ in their
    // dates alone. The name has an apostrophe for the same reason as the names elsewhere.
    QList<QPair<QString, QString>> extra{{QStringLiteral("ev.naam"), QStringLiteral("Kermis 't Veld")},
                                         {QStringLiteral("ev.locatie"), QStringLiteral("Markt")},
                                         {QStringLiteral("ev.categorie"), QStringLiteral("2")}};
    extra += Dagen;
    QString object = Relatie(QStringLiteral("heeftBetrekkingOp"), QStringLiteral("<ZKN:adres/>"));
    // The details of the event belong to the relation with the object, whereas the requested case
    // types are given on the case itself in the call to Bericht below.
    object.replace(QStringLiteral("</ZKN:heeftBetrekkingOp>"), Extra(extra) + QStringLiteral("</ZKN:heeftBetrekkingOp>"));
    return Bericht(QStringLiteral("ZK-EV"), QStringLiteral("EVN"),
                   Extra({{QStringLiteral("aangevraagdeZaaktypes"), QStringLiteral("|EVN|")}}), object + Initiator());
  }
};

TEST_F(ZsDmsEvenementTest, AnEventOfAPersonBecomesItsOwnCaseWithItsDays) {
  bool ok = false;
  // Two event days, the second without times, and one day each for building up and breaking down.
  // A day without times must not be refused or dropped.
  const QStringList redenen = Verwerk(EvenementBericht({{QStringLiteral("ev.periode.1.datum"), QStringLiteral("20240601")},
                                                        {QStringLiteral("ev.periode.1.van"), QStringLiteral("12:00")},
                                                        {QStringLiteral("ev.periode.1.tot"), QStringLiteral("23:00")},
                                                        {QStringLiteral("ev.periode.2.datum"), QStringLiteral("20240602")},
                                                        {QStringLiteral("ev.opbouw.1.datum"), QStringLiteral("20240531")},
                                                        {QStringLiteral("ev.afbouw.1.datum"), QStringLiteral("20240603")}}),
                                      &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  // A person as subject is stored in subpersoon and not in bedrijf, so the subject is looked up
  // there by BSN.
  const int subject = Int(QStringLiteral("select subjectnr from subpersoon where bsnummer = '123456782'"));
  ASSERT_GT(subject, 0);
  // The period runs from the day of building up, 31 May, to the day of breaking down, 3 June, and
  // so is wider than the two event days of 1 and 2 June.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || beschrijvingperiode || '|' || beschrijvinglocatie || '|' || "
                                "evenementtypenr from hoofdevent where subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("Kermis 't Veld|31-05-2024 t/m 03-06-2024|Markt|2"));
  const QString data = Text(QStringLiteral("select data from hoofdevent where subjectnr = %1").arg(subject));
  // One graph for each event day, so two. The days for building up and breaking down are not among
  // them but in bouwdata.
  EXPECT_EQ(data.count(QStringLiteral("name=\"io_data\"")), 2);
  // The counting starts at 0, and the document opens directly with the first day.
  EXPECT_TRUE(data.startsWith(QStringLiteral("<dataset name=\"\"><graph iteration=\"0\" name=\"io_data\"")));
  const QString bouw = Text(QStringLiteral("select bouwdata from hoofdevent where subjectnr = %1").arg(subject));
  // Building up and breaking down share one list, numbered from 0, so the second of the two has
  // iteration 1.
  EXPECT_TRUE(bouw.contains(QStringLiteral("<graph iteration=\"1\" name=\"io_bouwdata\"")));
  // The ordinary process and a copy for the request; the case ends ten
  // days after the application.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 22").arg(subject)),
            2);
  EXPECT_EQ(Text(QStringLiteral("select s.code from signal s join proces p on p.procesid = s.procesnr where "
                                "p.subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("persoon"));
  // Counted from the start date in the notice: 1 March plus 10 days. Counting from the processing
  // date of 14 March would give 24 March.
  EXPECT_EQ(Text(QStringLiteral("select cast(p.eindtermijn as date) from proces p join zaak z on z.procesnr = p.procesid "
                                "where z.externezaaksleutel = 'ZK-EV'")),
            QStringLiteral("11-03-2024"));
}

TEST_F(ZsDmsEvenementTest, AnEventWithoutNearDatesIsParked) {
  // The date is well formed but lies sixteen years after the notice. It is left out of the event's
  // days, and as it is the only one, the reason says that no dates were received.
  const QStringList redenen =
      Verwerk(EvenementBericht({{QStringLiteral("ev.periode.1.datum"), QStringLiteral("20400601")}}));
  ASSERT_EQ(redenen.size(), 1);
  EXPECT_TRUE(redenen[0].startsWith(QStringLiteral("Fout in VerwerkHorecaAanvraag: Geen datums evenement ontvangen.")))
      << redenen[0].toStdString();
}

TEST_F(ZsDmsRequestTest, AChangeWithoutProcessOrPermitIsParkedWithBothReasons) {
  int zaak = -1;
  // The company has a case but neither a process nor a permit, which are the two things a change
  // needs. Each lack gives a reason of its own.
  BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (960, 1, 1, 'dh13_0-1a')"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                      "(5, 'DHLG', 'Wijziging leidinggevenden', 'dh13_0-1a', 'dh13_0-1a')"));
  const QStringList redenen = Verwerk(Bericht(QStringLiteral("ZK-W"), QStringLiteral("DHLG"),
                                              FullExtra(QStringLiteral("|DHLG|")), BedrijfMetExtra() + Initiator()));
  // Content reasons do not stop the later steps; the notice is parked.
  ASSERT_GE(redenen.size(), 2);
  // Compares the first two reasons, in order, without the prefix that an error gets. Later steps
  // may add further reasons, so the number is not fixed.
  EXPECT_EQ(redenen.mid(0, 2),
            (QStringList{QStringLiteral("Wijziging Drank en Horeca aangevraagd, maar heeft geen proces."),
                         QStringLiteral("Wijziging Drank en Horeca aangevraagd, maar heeft geen geldige vergunning.")}));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where externezaaksleutel = 'ZK-W'")), 0);

  // Only a change, at an address without subject: nothing may be made.
  Exec(QStringLiteral("delete from fofoutreden"));
  // Postcode and KvK number are both changed, so that neither can lead to a company that is
  // already there. The case type allows a change but not a new subject, and that ends the
  // processing with one reason.
  const QStringList nieuw =
      Verwerk(Bericht(QStringLiteral("ZK-W2"), QStringLiteral("DHLG"), FullExtra(QStringLiteral("|DHLG|")),
                      BedrijfMetExtra().replace(QStringLiteral("1234 AB"), QStringLiteral("9999 ZZ"))
                          .replace(QStringLiteral("12345678"), QStringLiteral("87654321")) +
                          Initiator()));
  ASSERT_EQ(nieuw.size(), 1);
  EXPECT_TRUE(nieuw[0].startsWith(QStringLiteral(
      "Fout in VerwerkHorecaAanvraag: Mag geen subject maken, maar geen bestaand subject gevonden.")))
      << nieuw[0].toStdString();
}

TEST_F(ZsDmsRequestTest, WithTheDmsTheNoticeIsUploadedAndItsFileRemoved) {
  // Turns on the registration of notices in the document system. Without it the other tests file
  // the notice without an upload.
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  bool ok = false;
  const QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-0100"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator()), &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  // The body of the request that the stub received for this operation, so the checks are on what
  // was really sent.
  const QString upload = FZsDms->Body(QStringLiteral("voegZaakdocumentToe_Lk01"));
  EXPECT_TRUE(upload.contains(QStringLiteral("<ZKN:titel>Cre\u00eber-zaakbericht afkomstig uit zaaksysteem</ZKN:titel>")));
  EXPECT_TRUE(upload.contains(QStringLiteral("<ZKN:auteur>ZAV Duvuvedevazud</ZKN:auteur>")));
  // The file in the log folder is a copy for the time of the upload. After success it has to be
  // gone; when the upload fails it stays, as a later test shows.
  EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("log/aanvraagZK-0100.xml"))));
}

QString Overig(const QString& Code, const QString& Gerelateerde) {
  // The code is put in front of each opening "gerelateerde" tag in the text, so the content passed
  // in must not contain such a tag itself.
  return Relatie(QStringLiteral("heeftAlsOverigBetrokkene"), Gerelateerde)
      .replace(QStringLiteral("<ZKN:gerelateerde>"), QStringLiteral("<ZKN:code>%1</ZKN:code><ZKN:gerelateerde>").arg(Code));
}
QString Rechtspersoon(const QString& NnpId, const QString& Naam, const QString& Extra = QString()) {
  // The number is used twice, as nnpId and as identification. The parameter Extra hides the
  // function of that name within this body; its text is placed after the closing tag of the legal
  // person. The address in Zuiddorp differs from the other addresses, so a mix-up between parties
  // is visible.
  return QStringLiteral("<ZKN:nietNatuurlijkPersoon><BG:inn.nnpId>%1</BG:inn.nnpId><BG:ann.identificatie>%1"
                        "</BG:ann.identificatie><BG:statutaireNaam>%2</BG:statutaireNaam><BG:bezoekadres><BG:aoa.postcode>"
                        "5678 CD</BG:aoa.postcode><BG:wpl.woonplaatsNaam>Zuiddorp</BG:wpl.woonplaatsNaam>"
                        "<BG:gor.openbareRuimteNaam>Kade</BG:gor.openbareRuimteNaam><BG:aoa.huisnummer>4"
                        "</BG:aoa.huisnummer></BG:bezoekadres></ZKN:nietNatuurlijkPersoon>%3")
      .arg(NnpId, Naam.toHtmlEscaped(), Extra);
}

TEST_F(ZsDmsRequestTest, OtherPartiesGetTheirRolesAndAStruckOffManagerLeaves) {
  int zaak = -1;
  const int subject = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  AddProces(subject, 3);
  // A manager the notice strikes off, known by BSN, with a role here.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (801, 'Weg', '222333444')"));
  // Role 5 is the role that belongs to DH-LG, the code under which the notice strikes this manager
  // off.
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (801, %1, 1, 5)")
           .arg(subject));
  ZavDatabase->CommitRetaining();
  QString geschrapt = Persoon(QStringLiteral("222333444"), QStringLiteral("Weg"));
  // The action is placed after the person but, once Overig wraps it, still inside the related
  // element. The intake has to read it there and not at the level of the relation.
  geschrapt.replace(QStringLiteral("</ZKN:natuurlijkPersoon>"),
                    QStringLiteral("</ZKN:natuurlijkPersoon>") +
                        Extra({{QStringLiteral("dhlg.actie"), QStringLiteral("schrappen")}}));
  // Also to be struck off, but not present in the database. Nothing can be removed, and the person
  // must not be created along the way either.
  QString onbekend = Persoon(QStringLiteral("999888777"), QStringLiteral("Niemand"));
  onbekend.replace(QStringLiteral("</ZKN:natuurlijkPersoon>"),
                   QStringLiteral("</ZKN:natuurlijkPersoon>") +
                       Extra({{QStringLiteral("dhlg.actie"), QStringLiteral("schrappen")}}));
  // The parties cover the different outcomes: DH-BS adds a person with a role, DH-LG removes one,
  // and AW-EX creates an operator from a legal person. The relation RP carries the number whose
  // replacement key is looked for in the log.
  const QString relaties =
      BedrijfMetExtra() + Initiator() + Overig(QStringLiteral("DH-BS"), Persoon(QStringLiteral("111222333"), QStringLiteral("Bos"))) +
      Overig(QStringLiteral("DH-LG"), geschrapt) + Overig(QStringLiteral("DH-LG"), onbekend) +
      Overig(QStringLiteral("RP"), Rechtspersoon(QStringLiteral("000000000"), QStringLiteral("Holding"))) +
      Overig(QStringLiteral("AW-EX"), Rechtspersoon(QStringLiteral("EXP-1"), QStringLiteral("Automaten B.V.")));
  bool ok = false;
  const QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-R"), QStringLiteral("DHW"), FullExtra(), relaties), &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  // The check is on the role, not on the person row, which is not looked at.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = 801")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where sofinummer = '999888777'")), 0);
  // DH-BS leads to role 7, next to 5 for DH-LG and 0 for the initiator.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon r join persoon p on p.persoonid = r.persoonnr where "
                                 "r.subjectnr = %1 and p.sofinummer = '111222333' and r.rolnr = 7")
                      .arg(subject)),
            1);
  // The number of the legal person becomes the operator's number, and its visiting address is
  // stored with the postcode joined, "5678CD".
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || exploitatienummer || '|' || postcode || '|' || plaats from "
                                "exploitant")),
            QStringLiteral("Automaten B.V.|EXP-1|5678CD|Zuiddorp"));
  // An all-zero number becomes a key of 32 hexadecimal digits.
  static const QRegularExpression sleutel(QStringLiteral("TZsDmsRequest\\.VerwerkRelatie: [0-9a-f]{32}$"));
  bool gevonden = false;
  // The digits themselves are not compared, only their form and their place at the end of a log
  // line. One matching line is enough.
  for (const QString& regel : FLog->Lines()) gevonden = gevonden || sleutel.match(regel).hasMatch();
  EXPECT_TRUE(gevonden);
}

TEST_F(ZsDmsRequestTest, ATypeOfTwoEdgesGivesTwoCasesUnderTheFirstAndAGamingHallStartsAtItsOwnEdge) {
  // Edges for the two halves of HEX, one in hospitality (type 1) and one in exploitation (type 3),
  // followed by those of type 5, which has two possible places to start.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (970, 1, 1, 'dh3_0-1a')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (971, 3, 1, 'ex4_0-1a')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (972, 5, null, 'edge_aw1_0')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (973, 5, 1, 'aw1_0-1a')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (974, 5, 2, 'aw2_1a-1b')"));
  // Two rows with the same name "HEX" but different edges, which is what makes one external type
  // give two cases. The ids are drawn from the generator plus 100, to stay clear of the low ids
  // inserted in SetUp.
  for (const char* edge : {"dh3_0-1a", "ex4_0-1a"})
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                        "(gen_id(gen_zaaktypeid, 1) + 100, 'HEX', 'Horeca en exploitatie', '%1', '%1')")
             .arg(QLatin1String(edge)));
  // The type itself points to aw1_0-1a. The kind of establishment in the notice has to overrule
  // this.
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values (200, "
                      "'AWH', 'Aanwezigheid', 'aw1_0-1a', 'aw1_0-1a')"));
  SetSetting(QStringLiteral("max_behandeltijd_ex"), QStringLiteral("6"));
  SetSetting(QStringLiteral("max_behandeltijd_aw"), QStringLiteral("8"));
  // Each type stands between its own bars, so both HEX and AWH are read.
  QString extra = FullExtra(QStringLiteral("|HEX||AWH|"));
  // "Speelautomatenhal" moves the start of the AWH case from aw1_0-1a to aw2_1a-1b, an edge that
  // begins at step 2 instead of 1.
  extra.replace(QStringLiteral("</ZKN:extraElementen>"),
                QStringLiteral("<StUF:extraElement naam=\"aw.typeInrichting\">Speelautomatenhal</StUF:extraElement>"
                               "</ZKN:extraElementen>"));
  bool ok = false;
  const QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-H"), QStringLiteral("HEX"), extra, BedrijfMetExtra() + Initiator()), &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  // The lowest id is the case made first. It counts as the main case for both, itself included:
  // the check below finds two cases with this number, not one.
  const int eerste = Int(QStringLiteral("select min(zaakid) from zaak where produkttypenr in (1, 3)"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where produkttypenr in (1, 3) and hoofdzaaknr = %1").arg(eerste)),
            2);
  // AWH has a single edge, so its case stands alone and refers to no main case.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where produkttypenr = 5 and hoofdzaaknr is null")), 1);
  // The log shows the edge that was chosen, which is the second one and not the edge in the table
  // zaaktype.
  EXPECT_EQ(FLog->Count(QStringLiteral("externZaaktype: AWH; edgecode: aw2_1a-1b; produkttypeNr: 5")), 1);
  // Six weeks of handling time for the exploitation.
  EXPECT_EQ(Text(QStringLiteral("select cast(p.eindtermijn as date) from proces p join zaak z on z.procesnr = p.procesid "
                                "where z.produkttypenr = 3")),
            QStringLiteral("12-04-2024"));
}

TEST_F(ZsDmsRequestTest, ASubjectAnotherUserHoldsParksTheNotice) {
  int zaak = -1;
  const int subject = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  const int proces = AddProces(subject, 3);
  // The lock belongs to user 1 and is set at the present moment, while the intake runs as user 7.
  // It is committed below, so that it counts as a lock by someone else.
  Exec(QStringLiteral("update proces set locked_by = 1, locked_time = %1 where procesid = %2")
           .arg(SqlDateTimeLiteral(dtInterbase, Now()))
           .arg(proces));
  ZavDatabase->CommitRetaining();
  const QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-L"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator()));
  ASSERT_EQ(redenen.size(), 1);
  // The reason names the subject and the holder by their names, so that a reader of the window
  // knows whom to ask.
  EXPECT_EQ(redenen[0], QStringLiteral("Fout in VerwerkHorecaAanvraag: Het subject Bestaand is in gebruik door "
                                       "Beheerder."));
  // The lock is still that of user 1. When the intake gives up, it may release its own locks but
  // not this one.
  EXPECT_EQ(CommittedInt(QStringLiteral("select locked_by from proces where procesid = %1").arg(proces)), 1);
}

TEST_F(ZsDmsRequestTest, ANoticeOfTheDmsIsProcessedAgainAsARetryFromTheWindow) {
  SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
  const QString tekst =
      Bericht(QStringLiteral("ZK-0100"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator());
  // Here the text of the notice lives in the document system and not in the database, so the
  // window has to fetch it by its document number.
  TZsDmsStubDocument d;
  d.Identificatie = QStringLiteral("DOC-77");
  d.ZaakIdentificatie = QStringLiteral("ZK-0100");
  d.Bestandsnaam = QStringLiteral("aanvraagZK-0100.xml");
  // Stored as UTF-8 bytes, so the accent in the company name makes a full round trip through the
  // stub. The last check of this test looks for that name.
  d.Inhoud = tekst.toUtf8();
  FZsDms->AddDocument(d);
  const int oud = ZavDatabase->GetAnyID(QStringLiteral("GEN_FOFOUTBERICHTID"));
  // With -1 there is no stored message to go with this row. The document number DOC-77 is what
  // leads to the text.
  Exec(QStringLiteral("insert into fofoutbericht (fofoutberichtid, foberichtnr, externezaaksleutel, soapexterndocnr, "
                      "datum) values (%1, -1, 'ZK-0100', 'DOC-77', '2024-03-14 10:00')")
           .arg(oud));
  TmodInstance instance;
  // The global pointer refers to a local object, so it is set back to null before the test ends
  // and the object disappears.
  modInstance = &instance;
  // The window is the administrator\'s.
  LogInAdministrator();
  TfrmFailedFORequests form;
  form.RefreshList();
  // The button works on the current row, so one has to be chosen first.
  form.lstvAanvragen->setCurrentItem(form.lstvAanvragen->topLevelItem(0));
  form.cmdVerwerken->click();
  modInstance = nullptr;
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het bericht is zonder fouten verwerkt.")});
  // After success the parked row is removed, so the notice is not offered again.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fofoutbericht")), 0);
  // Not registered again: nothing was uploaded, and the company's name
  // came through whole.
  EXPECT_FALSE(FZsDms->Operations().contains(QStringLiteral("voegZaakdocumentToe_Lk01")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf where naam = 'Caf\u00e9 ''t Hoekje'")), 1);
}

TEST_F(ZsDmsRequestTest, ANoticeTheDmsCannotTakeStaysInsideTheLogFolder) {
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  // All three addresses lead to a port on this machine where no service is expected, so no call of
  // the registration can reach the stub and the upload fails.
  for (const char* adres : {"zsdms_externe_adres_beantwoordvraag", "zsdms_externe_adres_ontvangasynchroon",
                            "zsdms_externe_adres_vrijeberichten"})
    SetSetting(QLatin1String(adres), QStringLiteral("http://127.0.0.1:1/dms"));
  const QStringList redenen = Verwerk(Bericht(QStringLiteral("ZK/7"), QStringLiteral("DHW"), FullExtra(),
                                              BedrijfMetExtra() + Initiator()));
  // The slash in the key "ZK/7" becomes "#". Left as it was, it would point to a folder
  // "aanvraagZK" below the log folder.
  const QString bestand = FDir.filePath(QStringLiteral("log/aanvraagZK#7.xml"));
  ASSERT_EQ(redenen.size(), 1);
  // The reason contains the full path of the kept copy, so the notice can be found from the
  // window.
  EXPECT_EQ(redenen[0], QStringLiteral("Fout in VerwerkHorecaAanvraag: Registratie cre\u00eber-zaakbericht in Dms is "
                                       "niet gelukt. Opgeslagen als '%1'.")
                            .arg(bestand));
  EXPECT_TRUE(QFile::exists(bestand));
}

// The case key as a parent, an absolute path, a Windows parent or a drive:
// the kept copy lies in the log folder under the key masked.
TEST_F(ZsDmsRequestTest, AKeptNoticeStaysInTheLogFolderWhateverItsKeyHolds) {
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  for (const char* adres : {"zsdms_externe_adres_beantwoordvraag", "zsdms_externe_adres_ontvangasynchroon",
                            "zsdms_externe_adres_vrijeberichten"})
    SetSetting(QLatin1String(adres), QStringLiteral("http://127.0.0.1:1/dms"));
  // Expected names, in the order of the list that PadenNaarBuiten returns; the loop pairs the two
  // by index, so they must stay in step. Slashes, backslashes and colons each become "#". The dots
  // remain, since without a separator they are merely part of a file name.
  const QStringList bestanden{QStringLiteral("aanvraag..#..#x.xml"), QStringLiteral("aanvraag#abs#x.xml"),
                              QStringLiteral("aanvraag..#x.xml"), QStringLiteral("aanvraagC##x.xml")};
  const QString log = FDir.filePath(QStringLiteral("log"));
  for (int i = 0; i < bestanden.size(); ++i) {
    SCOPED_TRACE(couplingtest::PadenNaarBuiten()[i].toStdString());
    const QString bericht =
        Bericht(couplingtest::PadenNaarBuiten()[i], QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator());
    Verwerk(bericht);
    // The copy is compared byte for byte with the notice, so the masking may touch the file name
    // but not the content.
    EXPECT_EQ(ReadTestFile(QDir(log).filePath(bestanden[i])), bericht.toUtf8());
  }
  // Looks for stray copies in the rest of the test directory. The names all end in "x.xml", which
  // keeps other files of the test out of the comparison.
  EXPECT_EQ(couplingtest::FilesOutside(FDir.path(), {log}).filter(QStringLiteral("x.xml")), QStringList());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
}

TEST_F(ZsDmsRequestTest, AnEstablishmentWithoutKvkNeverLandsInACompanyWithAnEmptyOne) {
  // A company stored with an empty KvK number.
  const int leeg = AddSubject(QStringLiteral("Leeg"));
  const int bedrijf = AddBedrijf(leeg, QStringLiteral("Leeg"));
  // An empty text instead of null. A search on the KvK number of a notice without one would
  // compare empty with empty and find this company.
  Exec(QStringLiteral("update bedrijf set kvknummer = '' where bedrijfid = %1").arg(bedrijf));
  // An event request (product type 22) by an establishment.
  SetSetting(QStringLiteral("max_behandeltijd_melding_evn"), QStringLiteral("6"));
  // The event type is set up here again because this test uses the base fixture and not the one
  // for events. Its handling time is positive, so it is in weeks.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (950, 22, null, 'edge_ev1_0')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (951, 22, 1, 'ev1_0-1a')"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                      "(4, 'EVN', 'Evenement', 'ev1_0-1a', 'ev1_0-1a')"));
  // An establishment with a number and a trade name but no KvK number, and there is no object in
  // the notice either, so the initiator alone determines the subject.
  const QString initiator =
      Relatie(QStringLiteral("heeftAlsInitiator"),
              QStringLiteral("<ZKN:vestiging><BG:vestigingsNummer>000012345678</BG:vestigingsNummer><BG:handelsnaam>"
                             "Feest</BG:handelsnaam></ZKN:vestiging>"));
  const QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-EV"), QStringLiteral("EVN"),
                      Extra({{QStringLiteral("aangevraagdeZaaktypes"), QStringLiteral("|EVN|")}}), initiator));
  EXPECT_TRUE(redenen.isEmpty()) << redenen.join(QLatin1Char(10)).toStdString();
  // The notice was accepted, so a case may exist, but not under the company with the empty number.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(leeg)), 0);
}

TEST_F(ZsDmsRequestTest, TheFailedRequestsWindowHandsAParkedNoticeToThisIntake) {
  SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
  // The initiator is missing on purpose: the notice must fail again, with a reason that can come
  // from this intake alone.
  const QString tekst = Bericht(QStringLiteral("ZK-9"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra());
  const int nr = ZavDatabase->GetAnyID(QStringLiteral("GEN_FOBERICHTID"));
  Exec(QStringLiteral("insert into fobericht (foberichtid, bericht) values (%1, %2)").arg(nr).arg(Lit(tekst)));
  const int oud = ZavDatabase->GetAnyID(QStringLiteral("GEN_FOFOUTBERICHTID"));
  // This row refers to a stored message by its number, unlike the one for the document system,
  // which has -1 there.
  Exec(QStringLiteral("insert into fofoutbericht (fofoutberichtid, foberichtnr, externezaaksleutel, datum) values (%1, "
                      "%2, 'ZK-9', '2024-03-14 10:00')")
           .arg(oud)
           .arg(nr));
  TmodInstance instance;
  modInstance = &instance;
  // The window is the administrator\'s.
  LogInAdministrator();
  TfrmFailedFORequests form;
  form.RefreshList();
  form.lstvAanvragen->setCurrentItem(form.lstvAanvragen->topLevelItem(0));
  form.cmdVerwerken->click();
  modInstance = nullptr;
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het verwerken is niet gelukt. Het bericht is toegevoegd aan "
                                                        "de onverwerkte aanvragen.")});
  // The old row is gone although processing failed. The failed attempt parks the notice anew, and
  // keeping both would show it twice.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fofoutbericht where fofoutberichtid = %1").arg(oud)), 0);
  EXPECT_EQ(Text(QStringLiteral("select first 1 melding from fofoutreden")),
            QStringLiteral("Fout in VerwerkHorecaAanvraag: Bericht bevat geen initiator."));
}

TEST_F(ZsDmsRequestTest, ARunningApplicationParksTheNoticeAndWritesNothing) {
  int zaak = -1;
  const int subject = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  // The process is of the requested type. By itself it does not count as running; the state
  // inserted below makes it so.
  const int proces = AddProces(subject, 1);
  // A state at the hospitality model's first real edge: the application runs.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 902, %2)")
           .arg(proces)
           .arg(subject));
  ZavDatabase->CommitRetaining();
  // Starts as true, so the false below must come from the intake.
  bool ok = true;
  const QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-LP"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator()), &ok);
  EXPECT_FALSE(ok);
  // The text has no "Fout in VerwerkHorecaAanvraag" in front: this is a finding about the content,
  // not an error that broke off the processing. It must be the only reason.
  EXPECT_EQ(redenen, QStringList{QStringLiteral("Heeft al een lopende aanvraag '%1'.")
                                     .arg(modDataParent->GetProduktType(1))});
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where externezaaksleutel = 'ZK-LP'")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where subjectnr = %1 and naam = 'Bestaand'")
                             .arg(subject)),
            1);
  // The subject has been released, although the notice ended in a refusal and not in an error.
  EXPECT_EQ(CommittedInt(QStringLiteral("select coalesce(locked_by, -1) from proces where procesid = %1").arg(proces)), -1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht where externezaaksleutel = 'ZK-LP'")), 1);
  // The notice is not kept as a document of a dossier that was not written.
  EXPECT_TRUE(QDir(SubjectFolder(subject)).entryList(QDir::Files).isEmpty())
      << QDir(SubjectFolder(subject)).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
}

TEST_F(ZsDmsRequestTest, AHospitalityCaseGetsTheExtraHandlingTimeOfItsKindOfCompany) {
  // The model's hospitality edges carry no handling time of their own: 8 weeks.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (960, 1, 1, 'dh13_0-1a')"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values "
                      "(5, 'DHLG', 'Wijziging leidinggevenden', 'dh13_0-1a', 'dh13_0-1a')"));
  // The change of managers needs a company with its process and permit.
  int zaak = -1;
  const int bestaand = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  // A process of the hospitality type, but without a state, so it is not a running application and
  // does not block the change.
  AddProces(bestaand, 1);
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr) values (gen_id(gen_vergunningid, "
                      "1), %1, 1)")
           .arg(bestaand));
  ZavDatabase->CommitRetaining();
  struct Geval {
    const char* Sleutel;
    const char* Zaaktype;
    QString Bedrijfstype;
    const char* Postcode;  // "1234 AB" is the existing company's
    const char* Eind;      // application 01-03-2024
  };
  const QString paracom = QStringLiteral("Paracommerci\u00eble instelling");
  // The weeks are counted from 1 March: 10 weeks or 70 days gives 10 May, 11 weeks gives 17 May
  // and 12 weeks gives 24 May. The 4 weeks in the last row replace the setting of 3, even though
  // the company is paracommercial too.
  const Geval gevallen[] = {
      // 8 + "verlenging_behandeltijd" (2)
      {"ZK-C", "DHW", QStringLiteral("Commerci\u00eble horecaonderneming"), "1111 AA", "10-05-2024"},
      {"ZK-S", "DHW", QStringLiteral("Slijterij"), "2222 BB", "10-05-2024"},
      // 8 + "verlenging_behandeltijdparacom" (3)
      {"ZK-P", "DHW", paracom, "3333 CC", "17-05-2024"},
      // 8 + 4 for a paracommercial change of managers
      {"ZK-PLG", "DHLG", paracom, "1234 AB", "24-05-2024"},
  };
  // Raised before use, so the three new companies get 11111111 up to 11111113. With a shared
  // number a later row could be matched to the company of an earlier one.
  int kvk = 11111110;
  for (const Geval& g : gevallen) {
    Exec(QStringLiteral("delete from fofoutreden"));
    QString relaties = BedrijfMetExtra();
    relaties.replace(QStringLiteral("Commerci\u00eble horecaonderneming"), g.Bedrijfstype);
    // The last row keeps its postcode and so finds the existing company with its permit. The
    // others get a postcode and number of their own and become new companies.
    if (qstrcmp(g.Postcode, "1234 AB") != 0)
      relaties.replace(QStringLiteral("1234 AB"), QLatin1String(g.Postcode))
          .replace(QStringLiteral("12345678"), QString::number(++kvk));
    bool ok = false;
    const QStringList redenen =
        Verwerk(Bericht(QLatin1String(g.Sleutel), QLatin1String(g.Zaaktype),
                        FullExtra(QStringLiteral("|%1|").arg(QLatin1String(g.Zaaktype))), relaties + Initiator()),
                &ok);
    ASSERT_TRUE(ok) << g.Sleutel << ": " << redenen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Text(QStringLiteral("select cast(p.eindtermijn as date) from proces p join zaak z on z.procesnr = "
                                  "p.procesid where z.externezaaksleutel = '%1'")
                       .arg(QLatin1String(g.Sleutel))),
              QLatin1String(g.Eind))
        << g.Sleutel;
  }
}

TEST_F(ZsDmsRequestTest, AnExistingSubjectKeepsItsFirstValuesAndANewOneStartsWithTheWrittenOnes) {
  // The org_ columns hold the first values of a subject. The coalesce is needed because one null
  // would make the whole concatenated text null; it also shows null as "-", apart from an empty
  // text.
  const QString kolommen = QStringLiteral(
      "select coalesce(org_naam, '-') || '|' || coalesce(org_telefoon, '-') || '|' || coalesce(org_contactpersoon, "
      "'-') || '|' || coalesce(org_subjectsoortnr, -1) || '|' || coalesce(org_subjectsoort, '-') from subject where "
      "subjectid = %1");
  const QString huidig = QStringLiteral(
      "select coalesce(naam, '-') || '|' || coalesce(telefoonnummer, '-') || '|' || coalesce(contactpersoon, '-') || "
      "'|' || coalesce(subjectsoortnr, -1) || '|' || coalesce(subjectsoort, '-') from subject where subjectid = %1");
  int zaak = -1;
  const int bestaand = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  // Gives the subject values that differ from those in the notice, so it is visible which of the
  // two ends up in which column.
  Exec(QStringLiteral("update subject set telefoonnummer = '010-1', contactpersoon = 'O''Neill', subjectsoortnr = 0, "
                      "subjectsoort = 'Oud' where subjectid = %1")
           .arg(bestaand));
  ZavDatabase->CommitRetaining();
  bool ok = false;
  QStringList redenen =
      Verwerk(Bericht(QStringLiteral("ZK-B"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator()), &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  // The first values are those from before the notice, even though the notice changes the current
  // ones.
  EXPECT_EQ(Text(kolommen.arg(bestaand)), QStringLiteral("Bestaand|010-1|O'Neill|0|Oud"));
  const int soort = Int(QStringLiteral("select subjectsoortid from subjectsoort where beschrijving = 'Caf\u00e9''s'"));
  // The notice has no telephone number, and the current one becomes an empty text: the two bars
  // next to each other. The old number is left in org_telefoon alone.
  EXPECT_EQ(Text(huidig.arg(bestaand)),
            QStringLiteral("Caf\u00e9 't Hoekje||de heer D'Hondt|%1|Caf\u00e9's").arg(soort));

  // A new company at another address: its first values are those written.
  Exec(QStringLiteral("delete from fofoutreden"));
  // Another postcode and KvK number, so the existing company is not found and a new subject is
  // made.
  redenen = Verwerk(Bericht(QStringLiteral("ZK-N"), QStringLiteral("DHW"), FullExtra(),
                            BedrijfMetExtra()
                                    .replace(QStringLiteral("1234 AB"), QStringLiteral("4444 DD"))
                                    .replace(QStringLiteral("12345678"), QStringLiteral("44444444")) +
                                Initiator()),
                    &ok);
  ASSERT_TRUE(ok) << redenen.join(QLatin1Char('\n')).toStdString();
  const int nieuw = Int(QStringLiteral("select subjectnr from zaak where externezaaksleutel = 'ZK-N'"));
  ASSERT_NE(nieuw, bestaand);
  // For a new subject the first values equal the current ones, including the empty telephone
  // number, which is stored as empty and not as null.
  EXPECT_EQ(Text(kolommen.arg(nieuw)), QStringLiteral("Caf\u00e9 't Hoekje||de heer D'Hondt|%1|Caf\u00e9's").arg(soort));
}

TEST_F(ZsDmsRequestTest, ATriggerRefusingTheSignalParksEverythingAndTheWindowProcessesItOnceRemoved) {
  SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
  int zaak = -1;
  const int subject = BestaandBedrijf(QStringLiteral("ZK-0"), zaak);
  const int proces = AddProces(subject, 3);
  // The exception is committed before the trigger is created, because the trigger refers to it.
  Exec(QStringLiteral("create exception e_signal_test 'signaal geweigerd'"));
  ZavDatabase->CommitRetaining();
  Exec(QStringLiteral("create trigger t_signal_test for signal before insert as begin if (new.code = 'bedrijf') then "
                      "exception e_signal_test; end"));
  // A change to the database structure takes effect at the commit, so the trigger has to be
  // committed before the notice is processed.
  ZavDatabase->CommitRetaining();
  const QString tekst =
      Bericht(QStringLiteral("ZK-T"), QStringLiteral("DHW"), FullExtra(), BedrijfMetExtra() + Initiator());
  bool ok = true;
  const QStringList redenen = Verwerk(tekst, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(redenen.size(), 1);
  EXPECT_TRUE(redenen[0].startsWith(QStringLiteral("Fout in VerwerkHorecaAanvraag: ")));
  // The database's own message comes through in the reason, so the cause is visible to whoever
  // opens the window.
  EXPECT_TRUE(redenen[0].contains(QStringLiteral("signaal geweigerd"))) << redenen[0].toStdString();
  // Case, process and company were written before the signal: all gone.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(subject)), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where subjectnr = %1 and naam = 'Bestaand'")
                             .arg(subject)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select coalesce(locked_by, -1) from proces where procesid = %1").arg(proces)), -1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutreden")), 1);
  // The message is kept whole, and its park row names it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht b join fobericht f on f.foberichtid = "
                                        "b.foberichtnr where f.bericht = %1")
                             .arg(Lit(tekst))),
            1);

  // Takes away the cause and nothing else; the parked notice is not touched and must now pass as
  // it is.
  Exec(QStringLiteral("drop trigger t_signal_test"));
  ZavDatabase->CommitRetaining();
  TmodInstance instance;
  modInstance = &instance;
  {
    // The window is the administrator\'s.
    LogInAdministrator();
    TfrmFailedFORequests form;
    form.RefreshList();
    // Exactly one parked notice, so the first row is the right one to process.
    ASSERT_EQ(form.lstvAanvragen->topLevelItemCount(), 1);
    form.lstvAanvragen->setCurrentItem(form.lstvAanvragen->topLevelItem(0));
    form.cmdVerwerken->click();
  }
  modInstance = nullptr;
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het bericht is zonder fouten verwerkt.")});
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
  // The case exists now, and under the same key, which the failed attempt had not kept.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where externezaaksleutel = 'ZK-T'")), 1);
}

TEST_F(ZsDmsRequestTest, AFileProcessedFromTheWindowIsParkedWithItsWholeMessage) {
  SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
  // Two ways for a file to fail: before any registration, and in the registration itself. The
  // message has to be kept whole in both.
  struct Geval {
    const char* Naam;
    bool Dms;  // registered in a document system that is down
    QString Relaties;
    QString Reden;
  };
  // The second row has to stay last, because the settings it makes are not undone and would
  // otherwise also apply to the other row.
  const Geval gevallen[] = {
      {"without document system", false, BedrijfMetExtra(),
       QStringLiteral("Fout in VerwerkHorecaAanvraag: Bericht bevat geen initiator.")},
      {"after a failed registration", true, BedrijfMetExtra() + Initiator(),
       QStringLiteral("Fout in VerwerkHorecaAanvraag: Registratie cre\u00eber-zaakbericht in Dms is niet gelukt.")},
  };
  TmodInstance instance;
  modInstance = &instance;
  for (const Geval& g : gevallen) {
    Exec(QStringLiteral("delete from fofoutreden"));
    // Both tables are emptied per row, as the check at the end expects exactly one parked message
    // with this text.
    Exec(QStringLiteral("delete from fofoutbericht"));
    ZavDatabase->CommitRetaining();
    if (g.Dms) {
      SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
      for (const char* adres : {"zsdms_externe_adres_beantwoordvraag", "zsdms_externe_adres_ontvangasynchroon",
                                "zsdms_externe_adres_vrijeberichten"})
        SetSetting(QLatin1String(adres), QStringLiteral("http://127.0.0.1:1/dms"));
    }
    const QString tekst = Bericht(QStringLiteral("ZK-F"), QStringLiteral("DHW"), FullExtra(), g.Relaties);
    // Writes the notice to a file and prepares it as the answer for when the window asks which
    // file to process.
    FNotes->AnswerFile(WriteTestFile(FDir.filePath(QStringLiteral("bestand.xml")), tekst.toUtf8()));
    {
      // The window is the administrator\'s.
      LogInAdministrator();
      TfrmFailedFORequests form;
      // Calls the handler directly, so no row has to be chosen: the notice comes from the file and
      // not from the list.
      form.cmdVerwerkBestandClick();
    }
    const QString regel = Text(QStringLiteral("select first 1 melding from fofoutreden"));
    EXPECT_TRUE(regel.startsWith(g.Reden)) << g.Naam << ": " << regel.toStdString();
    // Compares the complete stored text with the notice, so a message that was cut off or altered
    // would not be counted.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht b join fobericht f on f.foberichtid = "
                                          "b.foberichtnr where f.bericht = %1")
                               .arg(Lit(tekst))),
              1)
        << g.Naam;
  }
  modInstance = nullptr;
}

}  // namespace
