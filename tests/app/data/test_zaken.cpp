// Cases: running cases, look-ups by number and by external key,
// descriptions, case types, the external case systems and deletion.
#include "DataTestFixture.h"

#include "QvIntlist.h"
#include "uZavDatabase.h"

// Both cases are undecided and were added with the same process, so the test turns on
// proces.zaaknr, which names only the first. The order tested is the case the process points at,
// then another undecided case added with that process, then -1.
TEST_F(DataTest, GetLopendZaakIDPrefersTheProcessesOwnRunningCase) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  const int own = AddZaak(subject, 1, proces, QStringLiteral("A"));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(own).arg(proces));
  const int second = AddZaak(subject, 1, proces, QStringLiteral("B"));
  EXPECT_EQ(FParent->GetLopendZaakID(proces), own);
  // Once the own case is decided, the running case that names the process.
  Exec(QStringLiteral("update zaak set besluitdd = '2024-01-01' where zaakid = %1").arg(own));
  // The process still points at the decided case here. A filled proces.zaaknr is therefore not
  // enough: the case it names must also be without a decision date before it counts as running.
  EXPECT_EQ(FParent->GetLopendZaakID(proces), second);
  Exec(QStringLiteral("update zaak set besluitdd = '2024-01-01' where zaakid = %1").arg(second));
  EXPECT_EQ(FParent->GetLopendZaakID(proces), -1);
}

// One main case and one sub-case share a subject, a process and type 5, but only the main case
// gets a user and the keys of the other systems. A look-up that finds nothing answers -1 for an id
// and an empty string for a text.
TEST_F(DataTest, CaseLookUps) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  const int proces = AddProces(subject, 5);
  const int zaak = AddZaak(subject, 5, proces, QStringLiteral("AW-2024/1"));
  const int sub = AddZaak(subject, 5, proces, QStringLiteral("AW-2024/2"));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
  Exec(QStringLiteral("update zaak set gebruikernr = 5, externezaaksleutel = 'EXT-1', sxozaaksleutel = 77, "
                      "verseonzaaksleutel = 'V9' where zaakid = %1")
           .arg(zaak));
  // The sub-case gets a key of its own, EXT-2, so that the two directions can be told apart
  // further on: from id to key the answer is the main case's EXT-1, from key to id EXT-2 still
  // finds the sub-case itself.
  Exec(QStringLiteral("update zaak set hoofdzaaknr = %1, externezaaksleutel = 'EXT-2' where zaakid = %2").arg(zaak).arg(sub));
  const int aanvrager = AddPersoon(QStringLiteral("Dijk"));
  // The applicant is not set on the case. This row ties the person to subject and type 5, the same
  // pair the case has, and that is what lets GetAanvrager reach the person from a case id.
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 5, 0)")
           .arg(aanvrager)
           .arg(subject));

  EXPECT_EQ(FParent->GetZaakID(proces), zaak);
  EXPECT_EQ(FParent->GetZaakID(9999), -1);
  // Both cases still belong to the process when its pointer is emptied, yet the answer becomes -1.
  // GetZaakID reads the pointer alone and does not fall back on other cases as GetLopendZaakID
  // does. The pointer is put back afterwards because the look-ups by process below need it.
  Exec(QStringLiteral("update proces set zaaknr = NULL where procesid = %1").arg(proces));
  EXPECT_EQ(FParent->GetZaakID(proces), -1);
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));

  EXPECT_EQ(FParent->GetZaakID(QStringLiteral("AW-2024/1")), zaak);
  EXPECT_EQ(FParent->GetZaakID(QStringLiteral("AW-2024/1"), 5), zaak);
  // The optional second argument narrows the search to a permit type. The number exists, but on a
  // case of type 5, so asking for type 1 finds nothing.
  EXPECT_EQ(FParent->GetZaakID(QStringLiteral("AW-2024/1"), 1), -1);
  EXPECT_EQ(FParent->GetZaakID(QStringLiteral("onbekend")), -1);
  // The screens pass the number escaped; a plain one is found as well.
  Exec(QStringLiteral("update zaak set registratienummer = 'O''Neil-1' where zaakid = %1").arg(sub));
  // The SQL literal above stores one apostrophe, so this doubled form is not what the column
  // holds. Both spellings have to lead to the same case.
  EXPECT_EQ(FParent->GetZaakID(QStringLiteral("O''Neil-1")), sub);
  EXPECT_EQ(FParent->GetZaakID(QStringLiteral("O'Neil-1")), sub);
  EXPECT_EQ(FParent->GetRegistratieNummer(zaak), QStringLiteral("AW-2024/1"));
  EXPECT_EQ(FParent->GetRegistratieNummer(9999), QString());
  EXPECT_EQ(FParent->GetRegistratieNummer(subject, 1), QString());
  // Two cases of type 5 fit this subject, so the test asks only for some number and leaves open
  // which of the two is given.
  EXPECT_FALSE(FParent->GetRegistratieNummer(subject, 5).isEmpty());
  EXPECT_EQ(FParent->GetRegistratieNummerFromProces(proces), QStringLiteral("AW-2024/1"));
  EXPECT_EQ(FParent->GetSubjectIDByZaakID(zaak), subject);
  EXPECT_EQ(FParent->GetSubjectIDByZaakID(9999), -1);
  EXPECT_EQ(FParent->GetBedrijfIDFromZaakID(zaak), bedrijf);
  EXPECT_EQ(FParent->GetBedrijfIDFromZaakID(9999), -1);
  EXPECT_EQ(FParent->GetAanvrager(zaak), aanvrager);
  EXPECT_EQ(FParent->GetAanvrager(9999), -1);
  EXPECT_EQ(FParent->GetGebruikerNaamByZaak(zaak), QStringLiteral("Jan"));
  EXPECT_EQ(FParent->GetGebruikerNaamByZaak(sub), QString());

  // The start value -5 is no possible answer, so the checks show that the call itself fills the
  // variable: with the main case's id when there is one, and with 0 for a case that has none. For
  // an unknown case only the false result is checked.
  int hoofd = -5;
  EXPECT_TRUE(FParent->ZaakHeeftHoofdzaak(sub, hoofd));
  EXPECT_EQ(hoofd, zaak);
  EXPECT_FALSE(FParent->ZaakHeeftHoofdzaak(zaak, hoofd));
  EXPECT_EQ(hoofd, 0);
  EXPECT_FALSE(FParent->ZaakHeeftHoofdzaak(9999, hoofd));

  // Sub-cases are known outside under their main case's key.
  EXPECT_EQ(FParent->GetExternZaakIDByZaakID(sub), QStringLiteral("EXT-1"));
  EXPECT_EQ(FParent->GetExternZaakIDByZaakID(zaak), QStringLiteral("EXT-1"));
  EXPECT_EQ(FParent->GetExternZaakIDByZaakID(9999), QString());
  EXPECT_EQ(FParent->GetZaakIDByExterneZaaksleutel(QStringLiteral("EXT-2")), sub);
  EXPECT_EQ(FParent->GetZaakIDByExterneZaaksleutel(QStringLiteral("EXT-3")), -1);
  EXPECT_EQ(FParent->GetZaakIDBySxoZaaksleutel(77), zaak);
  EXPECT_EQ(FParent->GetSXOZaakNummerFromZaak(zaak), QStringLiteral("77"));
  EXPECT_EQ(FParent->GetSXOZaakNummerFromProces(proces), QStringLiteral("77"));
  // The number is stored as AW-2024/1 and asked for in lower case, so this look-up must not depend
  // on upper or lower case.
  EXPECT_EQ(FParent->GetSXOZaakNummerFromRegistratienummer(QStringLiteral("aw-2024/1")), QStringLiteral("77"));
  EXPECT_EQ(FParent->GetVerseonZaakNummerFromZaak(zaak), QStringLiteral("V9"));

  // Every case starts as closed, so a 0 can only come from the call. Marking the sub-case reopens
  // its main case and leaves the sub-case's own flag at 1, in line with the outside world knowing
  // it under the main case's key.
  Exec(QStringLiteral("update zaak set externezaakgesloten = 1"));
  FParent->MarkeerExterneZaak(sub);
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(zaak)), 0);
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(sub)), 1);
}

// Unlike the look-ups that answer -1, these raise an error when the key does not lead to exactly
// one case. Both cases get key 5, so that key finds two and key 6 finds none.
TEST_F(DataTest, SquitKeysThatFindNoSingleCaseRaise) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int z1 = AddZaak(subject, 1, 0, QStringLiteral("DH-1"));
  AddZaak(subject, 1, 0, QStringLiteral("DH-2"));
  Exec(QStringLiteral("update zaak set sxozaaksleutel = 5"));
  struct Case {
    std::function<void()> call;
    QString message;
  };
  // The order matters: the last entry empties the key of the first case when it is called, and the
  // first entry needs both cases to have key 5 still. The number with an apostrophe must reach the
  // query without breaking it and come back unchanged in the message.
  const Case cases[] = {
      {[&] { FParent->GetZaakIDBySxoZaaksleutel(5); },
       QStringLiteral("Aantal zaken bij SXO zaaksleutel 5 niet gelijk aan 1: 2 zaken gevonden.")},
      {[&] { FParent->GetZaakIDBySxoZaaksleutel(6); },
       QStringLiteral("Aantal zaken bij SXO zaaksleutel 6 niet gelijk aan 1: 0 zaken gevonden.")},
      {[&] { FParent->GetSXOZaakNummerFromRegistratienummer(QStringLiteral("'s-Hertogenbosch 1")); },
       QStringLiteral("Registratienummer ('s-Hertogenbosch 1) heeft geen bijbehorende zaak.")},
      {[&] {
         Exec(QStringLiteral("update zaak set sxozaaksleutel = NULL where zaakid = %1").arg(z1));
         FParent->GetSXOZaakNummerFromRegistratienummer(QStringLiteral("DH-1"));
       },
       QStringLiteral("Zaak met registratienummer DH-1 heeft geen bijbehorende SquitXO-zaak.")},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases are still
      // tried when one call raises nothing.
      ADD_FAILURE() << "no error for " << c.message.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(DataTest, SubjectHeeftVergunningCountsPermitsValidAfterNow) {
  // The clock stands at 15-03-2024 09:00.
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // The table is emptied before each insert so that exactly one permit decides the answer. If the
  // first one, without an end date, stayed behind, it would make the later expired permits look
  // valid.
  const auto permit = [&](int id, const QString& geldig) {
    Exec(QStringLiteral("delete from vergunning"));
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, geldigheidsdatum) values (%1, %2, "
                        "1, %3)")
             .arg(id)
             .arg(subject)
             .arg(geldig));
  };
  struct Case {
    const char* geldig;
    bool valid;
  };
  // The time of day counts: with the clock at 09:00, a permit ending today at 00:00 is over and
  // one ending at 09:30 is still valid. NULL means there is no end, so that permit is valid.
  for (const Case& c : {Case{"NULL", true}, Case{"'2024-03-15 00:00'", false}, Case{"'2024-03-15 09:30'", true},
                        Case{"'2025-01-01'", true}, Case{"'2024-01-01'", false}}) {
    SCOPED_TRACE(c.geldig);
    permit(1, QString::fromLatin1(c.geldig));
    EXPECT_EQ(FParent->SubjectHeeftVergunning(subject, 1), c.valid);
  }
  permit(1, QStringLiteral("NULL"));
  // The permit present is valid and of type 1, so these answers depend on the type alone. Type 0
  // does not stand for every type here.
  EXPECT_FALSE(FParent->SubjectHeeftVergunning(subject, 0));
  EXPECT_FALSE(FParent->SubjectHeeftVergunning(subject, 3));
}

TEST_F(DataTest, GetStartDdEvOstvTakesTheFirstEventOfEventsElseOtherPermits) {
  const int subject = AddSubject(QStringLiteral("Festival"));
  EXPECT_EQ(FParent->GetStartDdEvOstv(subject), 0);
  AddProces(subject, 29);
  const int zaak = AddZaak(subject, 29, 0, QStringLiteral("OV-1"));
  // The later date is put in first, under the lower id. The expected 1 June shows that the
  // earliest start date is taken, not the first row.
  Exec(QStringLiteral("insert into evenement (evenementid, zaaknr, startdd) values (1, %1, '2024-07-02')").arg(zaak));
  Exec(QStringLiteral("insert into evenement (evenementid, zaaknr, startdd) values (2, %1, '2024-06-01')").arg(zaak));
  EXPECT_EQ(FParent->GetStartDdEvOstv(subject), EncodeDate(2024, 6, 1));
  // The answer drops from 1 June to 0 although the events of type 29 are still there. Having a
  // process of type 22 decides where is looked, and an empty result there does not lead back to
  // the other type.
  AddProces(subject, 22);  // events first: that type has no event yet
  EXPECT_EQ(FParent->GetStartDdEvOstv(subject), 0);
}

TEST_F(DataTest, CaseListsOfASubject) {
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr) values (1, 'edge_dh1_0', NULL, 10)"));
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr) values (2, 'edge_dh1_1', 10, 11)"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int lopend = AddProces(subject, 1);
  const int wachtend = AddProces(subject, 5);
  const int z1 = AddZaak(subject, 1, lopend, QStringLiteral("DH-1"), QStringLiteral("'2024-02-01'"));
  const int z2 = AddZaak(subject, 5, wachtend, QStringLiteral("AW-1"));
  Exec(QStringLiteral("update zaak set aanvraagdd = '2024-01-05' where zaakid = %1").arg(z1));
  Exec(QStringLiteral("update zaak set aanvraagdd = '2024-03-09' where zaakid = %1").arg(z2));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(z1).arg(lopend));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(z2).arg(wachtend));
  // The state rows make the difference between the two processes: the first stands on edge 2,
  // which leaves from step 10, the second on edge 1, which has no start step. Only the first
  // counts as running below, though its case is decided and the other's is not.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 2, %2)").arg(lopend).arg(subject));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (2, %1, 1, %2)").arg(wachtend).arg(subject));

  // A running process's current case counts, whatever its decision date.
  TIntegerList ids;
  FParent->GetLopendeZaken(subject, ids);
  EXPECT_EQ(QList<int>(ids.begin(), ids.end()), QList<int>{z1});
  TStringObjectList nummers;
  FParent->GetLopendeZaken(subject, nummers);
  ASSERT_EQ(nummers.Count(), 1);
  EXPECT_EQ(nummers.Strings(0), QStringLiteral("DH-1"));
  EXPECT_EQ(nummers.ObjectInt(0), z1);

  TStringObjectList zaken;
  // The type argument also shapes the text: -1 lists all the cases with the type name in brackets,
  // 0 lists them without it, and a type such as 5 keeps only its own cases. "Lopende zaak" here
  // means no decision date, so it also appears for the case that GetLopendeZaken left out.
  FParent->GetZaken(subject, zaken, -1);
  EXPECT_EQ(zaken.Texts(), (QStringList{QStringLiteral("DH-1 (Drank en Horeca) - aanvraagdatum 5-1-2024; besluitdatum 1-2-2024"),
                                        QStringLiteral("AW-1 (Aanwezigheidsvergunning) - aanvraagdatum 9-3-2024; lopende zaak")}));
  EXPECT_EQ(zaken.ObjectInt(1), z2);
  FParent->GetZaken(subject, zaken, 0);
  EXPECT_EQ(zaken.Strings(0), QStringLiteral("DH-1 - aanvraagdatum 5-1-2024; besluitdatum 1-2-2024"));
  // The same list is used again without clearing it. The single line expected afterwards shows
  // that the call replaces the old contents.
  FParent->GetZaken(subject, zaken, 5);
  EXPECT_EQ(zaken.Texts(), QStringList{QStringLiteral("AW-1 - aanvraagdatum 9-3-2024; lopende zaak")});
}

TEST_F(DataTest, CaseDescriptionsAndTypes) {
  const int subject = AddSubject(QStringLiteral("Festival"));
  const int zaak = AddZaak(subject, 22, 0, QStringLiteral("EV-7"));
  // Each step below adds a source and leaves the earlier ones filled, so each new answer shows
  // which goes first: the user's own description, then the event's name, then the reason for the
  // application, and the registration number last. With false, a case that has only a number gives
  // an empty text.
  EXPECT_EQ(FParent->GetZaakBeschrijving(zaak, false), QString());
  EXPECT_EQ(FParent->GetZaakBeschrijving(zaak, true), QStringLiteral("EV-7"));
  Exec(QStringLiteral("update zaak set redenaanvraag = 'Nieuw' where zaakid = %1").arg(zaak));
  EXPECT_EQ(FParent->GetZaakBeschrijving(zaak, true), QStringLiteral("Nieuw"));
  Exec(QStringLiteral("insert into hoofdevent (hoofdeventid, zaaknr, naam) values (1, %1, 'Koningsdag')").arg(zaak));
  EXPECT_EQ(FParent->GetZaakBeschrijving(zaak, true), QStringLiteral("Koningsdag"));
  Exec(QStringLiteral("update zaak set userdescription = 'Eigen' where zaakid = %1").arg(zaak));
  EXPECT_EQ(FParent->GetZaakBeschrijving(zaak, true), QStringLiteral("Eigen"));
  EXPECT_EQ(FParent->GetZaakBeschrijving(9999, true), QString());

  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values (1, 'EVN', "
                      "'Evenement', 'edge_ev1_0', 'edge_ev2_0')"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values (2, 'DUB', "
                      "'Dubbel', 'edge_x_0', NULL)"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge) values (3, 'DUB2', "
                      "'Dubbel 2', NULL, 'edge_x_0')"));
  QString code = QStringLiteral("x");
  QString beschrijving = QStringLiteral("x");
  // A type is found through either edge column; this code is the second edge of EVN. The code
  // edge_x_0 stands in one column of type 2 and the other of type 3, so it is ambiguous: the
  // result is -1 and both texts, still filled from this call, are emptied.
  EXPECT_EQ(FParent->GetZaakType(QStringLiteral("edge_ev2_0"), code, beschrijving), 1);
  EXPECT_EQ(code, QStringLiteral("EVN"));
  EXPECT_EQ(beschrijving, QStringLiteral("Evenement"));
  EXPECT_EQ(FParent->GetZaakType(QStringLiteral("edge_x_0"), code, beschrijving), -1);
  EXPECT_TRUE(code.isEmpty() && beschrijving.isEmpty());
  EXPECT_EQ(FParent->GetZaakTypeBeschrijving(QStringLiteral("EVN")), QStringLiteral("Evenement"));

  EXPECT_FALSE(FParent->ZaaktypeIsGekoppeld(zaak, code));
  Exec(QStringLiteral("update zaak set zaaktype = 'EVN' where zaakid = %1").arg(zaak));
  EXPECT_TRUE(FParent->ZaaktypeIsGekoppeld(zaak, code));
  EXPECT_EQ(code, QStringLiteral("EVN"));

  Exec(QStringLiteral("insert into zaakinitiator (zaakinitiatorid, beschrijving) values (4, 'Burger')"));
  TStringObjectList initiators;
  FParent->GetZaakInitiatorList(initiators);
  ASSERT_EQ(initiators.Count(), 1);
  EXPECT_EQ(initiators.ObjectInt(0), 4);
  EXPECT_EQ(FParent->GetZaakInitiator(4), QStringLiteral("Burger"));
  EXPECT_EQ(FParent->GetZaakInitiator(5), QString());
}

TEST_F(DataTest, HeeftExternZaaksysteemTakesTheFirstCouplingSwitchedOn) {
  QString systeem = QStringLiteral("x");
  EXPECT_FALSE(FParent->HeeftExternZaaksysteem(1, systeem));
  EXPECT_EQ(systeem, QString());
  struct Case {
    const char* setting;
    const char* systeem;
  };
  // Switched on one after the other, from the last in order to the first.
  for (const Case& c : {Case{"zsdms_externe_service_aan", "ZsDms"}, Case{"zakenmagazijn_koppeling", "Ostv"},
                        Case{"verseon_koppeling", "Verseon"}, Case{"squit_koppeling_aan", "SXO"}}) {
    // Nothing is switched off again, so each new setting has to win from those already on. In the
    // last round all four are on and SXO is the answer.
    SetSetting(QString::fromLatin1(c.setting), QStringLiteral("ja"));
    EXPECT_TRUE(FParent->HeeftExternZaaksysteem(1, systeem));
    EXPECT_EQ(systeem, QString::fromLatin1(c.systeem));
  }
  // All four couplings are on at this point, so the refusal comes from type 2 itself.
  EXPECT_FALSE(FParent->HeeftExternZaaksysteem(2, systeem));
}

namespace {

// In each insert %1 is the new row's key and %2 the case. The controle rows must come first,
// because bestmaatregelostv and overtreding look up the case's lowest controle. Positions three
// and four are fixed as well, since kCaseCounts finds those two rows by keys ending in 3 and 4.
const char* const kCaseRows[] = {
    "insert into controle (controleid, zaaknr) values (%1, %2)",
    "insert into controle (controleid, zaaknrspoedsluiting) values (%1, %2)",
    "insert into bestmaatregelostv (bestmaatregelostvid, controlenr) values (%1, (select min(controleid) from controle "
    "where zaaknr = %2))",
    "insert into overtreding (overtredingid, controlenr) values (%1, (select min(controleid) from controle where zaaknr = "
    "%2))",
    "insert into bezwaarberoep (bezwaarberoepid, zaaknr) values (%1, %2)",
    "insert into bezwaarberoep (bezwaarberoepid, tegenzaaknr) values (%1, %2)",
    "insert into bibobpers (bibobpersid, zaaknr) values (%1, %2)",
    "insert into hoofdevent (hoofdeventid, zaaknr) values (%1, %2)",
    "insert into advies (adviesid, zaaknr) values (%1, %2)",
    "insert into aanhangsel (aanhangselid, zaaknr) values (%1, %2)",
    "insert into aanhangsel (aanhangselid, verg_zaaknr) values (%1, %2)",
    "insert into lg_geweigerd (lg_geweigerdid, zaaknr) values (%1, %2)",
    "insert into ges_aanhangsel (ges_aanhangselid, zaaknr) values (%1, %2)",
    "insert into ges_aanhangsel (ges_aanhangselid, verg_zaaknr) values (%1, %2)",
    "insert into evenementloc (evenementlocid, zaaknr) values (%1, %2)",
    "insert into evenement (evenementid, zaaknr) values (%1, %2)",
    "insert into leges (legesid, zaaknr) values (%1, %2)",
    "insert into dagenregeling (dagenregelingid, zaaknr) values (%1, %2)",
};

// The rows of bestmaatregelostv and overtreding are counted by their own key and not through
// controle. Once the controle is gone, a count by way of the case would give 0 even if they had
// been left behind.
const char* const kCaseCounts[] = {
    "select count(*) from controle where zaaknr = %1 or zaaknrspoedsluiting = %1",
    "select count(*) from bestmaatregelostv where bestmaatregelostvid = %1 * 1000 + 3",
    "select count(*) from overtreding where overtredingid = %1 * 1000 + 4",
    "select count(*) from bezwaarberoep where zaaknr = %1 or tegenzaaknr = %1",
    "select count(*) from bibobpers where zaaknr = %1",
    "select count(*) from hoofdevent where zaaknr = %1",
    "select count(*) from advies where zaaknr = %1",
    "select count(*) from aanhangsel where zaaknr = %1 or verg_zaaknr = %1",
    "select count(*) from lg_geweigerd where zaaknr = %1",
    "select count(*) from ges_aanhangsel where zaaknr = %1 or verg_zaaknr = %1",
    "select count(*) from evenementloc where zaaknr = %1",
    "select count(*) from evenement where zaaknr = %1",
    "select count(*) from leges where zaaknr = %1",
    "select count(*) from dagenregeling where zaaknr = %1",
    "select count(*) from zaak where zaakid = %1",
};

// A thousand keys are set apart per case, so rows of two cases cannot collide: case 12 gets 12001
// up to 12018 for the eighteen inserts.
void AddCaseRows(int zaak) {
  int key = zaak * 1000;
  for (const char* row : kCaseRows) apptest::Exec(QString::fromLatin1(row).arg(++key).arg(zaak));
}

// The case row itself is counted too, so a fully filled case gives 18 + 1 = 19.
int CaseRows(int zaak) {
  int rows = 0;
  for (const char* sql : kCaseCounts) rows += apptest::Count(QString::fromLatin1(sql).arg(zaak));
  return rows;
}

}  // namespace

// Erasing a subject erases its cases with every row that names them.
TEST_F(DataTest, WisZaakMetAlleGegevensRemovesEveryRowOfOneCaseAndNothingOfAnother) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int zaak = AddZaak(subject, 1, 0, QStringLiteral("A"));
  const int andere = AddZaak(subject, 1, 0, QStringLiteral("B"));
  AddCaseRows(zaak);
  AddCaseRows(andere);
  const int rows = CaseRows(andere);
  ASSERT_EQ(CaseRows(zaak), rows);
  // The fixed number guards the comparison above, which would also hold if both cases had no rows.
  // A new insert in kCaseRows needs a matching count and a higher number here.
  ASSERT_EQ(rows, 19);

  FParent->WisZaakMetAlleGegevens(zaak);
  EXPECT_EQ(CaseRows(zaak), 0);
  EXPECT_EQ(CaseRows(andere), rows);
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  // Nothing has been committed yet, neither the new cases nor the erasing. Had
  // WisZaakMetAlleGegevens committed by itself, the other case would show up here as 1, so the
  // commit is left to the caller.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);

  FParent->SetDebugMode(true);
  FParent->WisZaakMetAlleGegevens(andere);
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CaseRows(andere), 0);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text, QStringLiteral("Zaak met zaakid %1 wordt gewist.").arg(andere));
  EXPECT_EQ(FNotes->Messages[0].Type, mtWarning);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), 1);
}

TEST_F(DataTest, WisZaakMetAlleGegevensRefusedPartWayLeavesEveryRowOfTheCase) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int zaak = AddZaak(subject, 1, 0, QStringLiteral("A"));
  AddCaseRows(zaak);
  ZavDatabase->CommitRetaining();
  // The case row goes last; refusing it comes after every other delete.
  Exec(QStringLiteral("create exception e_test 'geweigerd'"));
  // Firebird carries out such definitions at commit, so the trigger has to be committed before the
  // erasing starts. The case's rows were committed earlier to give the failed attempt a state to
  // return to.
  Exec(QStringLiteral("create trigger zaak_weigert for zaak before delete as begin exception e_test; end"));
  ZavDatabase->CommitRetaining();

  EXPECT_ANY_THROW(FParent->WisZaakMetAlleGegevens(zaak));
  // All 19 rows must be back at once, within the same connection. Deletes that were merely left
  // pending would become final with the next commit, which is why the test commits again and then
  // looks at leges.
  EXPECT_EQ(CaseRows(zaak), 19);
  // A later commit keeps them too.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where zaaknr = %1").arg(zaak)), 1);
}

// The look-ups answer -1 when there is no case, and an empty pointer reads as 0, so both can
// arrive here as an id. Debug mode, which makes the erasing of a case report itself, is on to show
// that even then nothing is said.
TEST_F(DataTest, DeleteZaakOfNoCaseDoesNothing) {
  FParent->SetDebugMode(true);
  FParent->DeleteZaak(0, true);
  FParent->DeleteZaak(-1, true);
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}
