// Subjects and companies: creation, common questions, reference ids by
// description, opening hours, operators, property owners and the address
// searches.
#include "DataTestFixture.h"

#include "uZavAssert.h"
#include "uZavDatabase.h"

// Count sees the row that the test's own transaction has just inserted, while CommittedInt sees
// committed data only. Together they tell an insert from a commit: if CreateSubject started to
// commit, the second check would fail and the first would still pass.
TEST_F(DataTest, CreateSubjectInsertsAnEmptySubjectWithoutCommit) {
  const int id = FParent->CreateSubject(3);
  EXPECT_GT(id, 0);
  // A comparison with NULL is not true in SQL, so a count of 1 also proves that melding holds an
  // empty text and not NULL, and that the argument 3 ended up in gebiednr.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1 and melding = '' and deleted = 0 and "
                                 "rolgelijk = 1 and gebiednr = 3")
                      .arg(id)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), 0);
  // The first row is still uncommitted here, so the next id may not depend on what has been
  // committed.
  EXPECT_GT(FParent->CreateSubject(3), id);
}

TEST_F(DataTest, SubjectQuestions) {
  const int cafe = AddSubject(QStringLiteral("Cafe 't Hoekje"));
  // The role flag is switched off for the cafe alone; the person keeps what AddSubject gives,
  // which AllRolesEqual must read as true further down.
  Exec(QStringLiteral("update subject set straat = 'Markt 1', rolgelijk = 0 where subjectid = %1").arg(cafe));
  AddBedrijf(cafe);
  const int persoon = AddSubject(QStringLiteral("Jansen"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr) values (1, %1)").arg(persoon));

  EXPECT_EQ(FParent->GetSubjectNaam(cafe), QStringLiteral("Cafe 't Hoekje"));
  EXPECT_EQ(FParent->GetSubjectNaam(9999), QString());
  QString naam = QStringLiteral("x"), straat = QStringLiteral("x");
  FParent->GetSubjectNaamAdres(cafe, naam, straat);
  EXPECT_EQ(straat, QStringLiteral("Markt 1"));
  // Both variables still carry values from before this call, the street being "Markt 1". An
  // unknown subject must therefore clear the two outputs, not leave them as they were.
  FParent->GetSubjectNaamAdres(9999, naam, straat);
  EXPECT_TRUE(naam.isEmpty() && straat.isEmpty());
  EXPECT_FALSE(FParent->AllRolesEqual(cafe));
  EXPECT_TRUE(FParent->AllRolesEqual(persoon));
  // An unknown subject gets the same answer as one with rolgelijk 0, so a caller cannot tell the
  // two apart.
  EXPECT_FALSE(FParent->AllRolesEqual(9999));
  EXPECT_TRUE(FParent->IsBedrijf(cafe));
  EXPECT_FALSE(FParent->IsBedrijf(persoon));
  EXPECT_TRUE(FParent->IsSubPersoon(persoon));
  EXPECT_FALSE(FParent->IsSubPersoon(cafe));
}

// IsInAanvraag answers and writes in one call: it gives the id of the company's ges_bedrijf row
// with huidig 1, or -1, and records the outcome in the subject's isinaanvraag. Its second argument
// decides whether that change is committed.
TEST_F(DataTest, IsInAanvraagFollowsTheCurrentSnapshot) {
  const int zonderBedrijf = AddSubject(QStringLiteral("Persoon"));
  EXPECT_EQ(FParent->IsInAanvraag(zonderBedrijf, true), -1);
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (40, %1, 0)").arg(bedrijf));
  // Snapshot 40 belongs to this company but has huidig 0, so it does not count and the subject's
  // flag stays 0.
  EXPECT_EQ(FParent->IsInAanvraag(subject, true), -1);
  EXPECT_EQ(Int(QStringLiteral("select isinaanvraag from subject where subjectid = %1").arg(subject)), 0);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (41, %1, 1)").arg(bedrijf));
  EXPECT_EQ(FParent->IsInAanvraag(subject, false), 41);
  EXPECT_EQ(Int(QStringLiteral("select isinaanvraag from subject where subjectid = %1").arg(subject)), 1);
  // Still nothing is committed: the last call passed false, and the two earlier calls with true
  // ended in -1 without committing the subjects inserted before them.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), 0);
  // The answer is the same, now with a commit. It takes the whole open transaction along, because
  // the subject inserted by the test itself becomes visible to CommittedInt as well.
  EXPECT_EQ(FParent->IsInAanvraag(subject, true), 41);
  EXPECT_EQ(CommittedInt(QStringLiteral("select isinaanvraag from subject where subjectid = %1").arg(subject)), 1);
}

TEST_F(DataTest, SubjectFoldersLieBelowTheAreasDocumentFolder) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Dorp')"));
  const int subject = AddSubject(QStringLiteral("Cafe"), 2);
  // Without the setting the path is relative: just the subject's id and a slash. The setting is
  // then stored for area 2, the area the subject was made in, since the folder is looked up by the
  // subject's area.
  EXPECT_EQ(FParent->GetSubjectPath(subject), QStringLiteral("%1/").arg(subject));
  SetSetting(QStringLiteral("doelbestanden"), QStringLiteral("/srv/docs"), 2);
  EXPECT_EQ(FParent->GetSubjectPath(subject), QStringLiteral("/srv/docs/%1/").arg(subject));
  // A slash at the end of the setting must not be doubled: "/srv/docs" and "/srv/docs/" lead to
  // the same path.
  SetSetting(QStringLiteral("doelbestanden"), QStringLiteral("/srv/docs/"), 2);
  EXPECT_EQ(FParent->GetSubjectPath(subject), QStringLiteral("/srv/docs/%1/").arg(subject));
  // Only the last part of the given name is kept, whatever folder it came from. Both kinds of
  // separator count, so "/tmp/in/brief.pdf" and "sub\map\brief.pdf" end up as the same file below
  // the subject's folder.
  EXPECT_EQ(FParent->GetSubjectFileName(subject, QStringLiteral("/tmp/in/brief.pdf")),
            QStringLiteral("/srv/docs/%1/brief.pdf").arg(subject));
  EXPECT_EQ(FParent->GetSubjectFileName(subject, QStringLiteral("sub\\map\\brief.pdf")),
            QStringLiteral("/srv/docs/%1/brief.pdf").arg(subject));
}

TEST_F(DataTest, IdsByDescriptionFallBackToTheirOwnDefaults) {
  Exec(QStringLiteral("insert into subjecttype (subjecttypeid, beschrijving) values (7, 'Horeca')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (3, 'B.V.')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (4, 'Maatschap d''Or')"));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (2, 'Slijterij')"));
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (3, 'Hotel')"));
  // One row for each look-up: a text that is found although its case differs from the stored one,
  // the id expected for it, and the id given for an empty or unknown text. In each row the
  // fallback differs from the id, so a miss cannot pass for a hit.
  struct Case {
    std::function<int(const QString&)> lookUp;
    const char* found;
    int id;
    int fallback;
  };
  const Case cases[] = {
      {[&](const QString& s) { return FParent->GetIDSubjectType(s); }, "HORECA", 7, -1},
      {[&](const QString& s) { return FParent->GetIDRechtsvorm(s); }, "b.v.", 3, 1},
      {[&](const QString& s) { return FParent->GetRechtsvorm(s); }, "B.v.", 3, 1},
      {[&](const QString& s) { return FParent->GetIDOndernemingsvorm(s); }, "slijterij", 2, 6},
      {[&](const QString& s) { return FParent->GetIDOndernemingstype(s); }, "hotel", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    EXPECT_EQ(c.lookUp(QString::fromLatin1(c.found)), c.id);
    EXPECT_EQ(c.lookUp(QString()), c.fallback);
    EXPECT_EQ(c.lookUp(QStringLiteral("bestaat niet")), c.fallback);
  }
  // The plain apostrophe must be escaped before the text goes into SQL. The stored value has a
  // single apostrophe, as the doubled one in the insert is only SQL notation.
  EXPECT_EQ(FParent->GetIDRechtsvorm(QStringLiteral("maatschap d'or")), 4);
  // The business form arrives escaped from the case systems and plain from
  // the data motor; both find it.
  Exec(QStringLiteral("update ondernemingsvorm set beschrijving = 'D''Hondt' where ondernemingsvormid = 2"));
  EXPECT_EQ(FParent->GetIDOndernemingsvorm(QStringLiteral("d''hondt")), 2);
  EXPECT_EQ(FParent->GetIDOndernemingsvorm(QStringLiteral("d'hondt")), 2);

  // These three descriptions come back in lower case ("B.V." as "b.v."), and an unknown id gives a
  // word instead of an empty text: "onbekend" or, for the business form, "overig".
  EXPECT_EQ(FParent->GetRechtsvormBeschrijving(3), QStringLiteral("b.v."));
  EXPECT_EQ(FParent->GetRechtsvormBeschrijving(99), QStringLiteral("onbekend"));
  EXPECT_EQ(FParent->GetOndernemingsVormBeschrijving(2), QStringLiteral("d'hondt"));
  EXPECT_EQ(FParent->GetOndernemingsVormBeschrijving(99), QStringLiteral("overig"));
  EXPECT_EQ(FParent->GetOndernemingsTypeBeschrijving(3), QStringLiteral("hotel"));
  EXPECT_EQ(FParent->GetOndernemingsTypeBeschrijving(99), QStringLiteral("onbekend"));
  // The subject type differs from the descriptions above on both points: it keeps the stored case,
  // and an unknown id gives an empty text.
  EXPECT_EQ(FParent->GetSubjecttype(7), QStringLiteral("Horeca"));
  EXPECT_EQ(FParent->GetSubjecttype(8), QString());
}

TEST_F(DataTest, CompanyQuestions) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject, QStringLiteral("De Gouden Leeuw"));
  Exec(QStringLiteral("update bedrijf set kvknummer = '1234', vestigingsnummer = '0001', rechtsvormnr = 3, "
                      "toezichtsniveau = 2 where bedrijfid = %1")
           .arg(bedrijf));
  EXPECT_EQ(FParent->GetBedrijfIDFromSubjectID(subject), bedrijf);
  EXPECT_EQ(FParent->GetBedrijfIDFromSubjectID(9999), -1);
  EXPECT_EQ(FParent->GetBedrijfsnaam(bedrijf), QStringLiteral("De Gouden Leeuw"));
  QString kvk, vestiging;
  FParent->GetKvKNummer(bedrijf, kvk, vestiging);
  // The two numbers are joined as texts, "1234" and "0001" to "12340001". Treating them as
  // integers would lose the leading zeros of the second.
  EXPECT_EQ(FParent->GetBIN(kvk, vestiging), QStringLiteral("12340001"));
  FParent->GetKvKNummer(9999, kvk, vestiging);
  EXPECT_TRUE(kvk.isEmpty() && vestiging.isEmpty());
  EXPECT_EQ(FParent->GetRechtsvormNR(bedrijf), 3);
  EXPECT_EQ(FParent->GetRechtsvormNR(9999), 0);
  EXPECT_EQ(FParent->GetToezichtsniveau(bedrijf), 2);
  // An unknown company gets supervision level 1, not 0, and so does a company whose column is
  // NULL, as checked below. For the legal form both cases give 0.
  EXPECT_EQ(FParent->GetToezichtsniveau(9999), 1);
  // There is no where clause, so this clears the columns of every company; that is harmless only
  // because the test has just one.
  Exec(QStringLiteral("update bedrijf set toezichtsniveau = NULL, rechtsvormnr = NULL"));
  EXPECT_EQ(FParent->GetToezichtsniveau(bedrijf), 1);
  EXPECT_EQ(FParent->GetRechtsvormNR(bedrijf), 0);

  // The table is emptied first, so that the list can hold nothing but the two rows below. They go
  // in as 2 and then 1, which shows that the list is not in order of insertion.
  Exec(QStringLiteral("delete from subjectsoort"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (2, 'Restaurant')"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (1, 'Cafe')"));
  TStringObjectList soorten;
  FParent->GetSubjectSoortList(soorten);
  EXPECT_EQ(soorten.Texts(), (QStringList{QStringLiteral("Cafe"), QStringLiteral("Restaurant")}));
  EXPECT_EQ(soorten.ObjectInt(1), 2);
}

// The arguments are two pairs of from and to times, then the company and the day. A time of 0
// means no time and is stored as NULL; with all four at 0 the day's row is removed.
TEST_F(DataTest, SetBedrijfOpTijdenInsertsUpdatesAndDeletesOneDay) {
  // Reads one day back as a single text. A time cast to varchar looks like "10:00:00.0000", of
  // which the first five characters are kept; NULL becomes "-". The column name has to go in as
  // text, since SQL cannot take it as a value.
  const auto times = [&](int dag) {
    QStringList result;
    for (const char* column : {"van1", "tot1", "van2", "tot2"})
      result << Text(QStringLiteral("select coalesce(substring(cast(%1 as varchar(13)) from 1 for 5), '-') from "
                                    "bedrijfoptijden where bedrijfnr = 7 and dag = %2")
                         .arg(QString::fromLatin1(column))
                         .arg(dag));
    return result.join(QLatin1Char(' '));
  };
  FParent->SetBedrijfOpTijden(EncodeTime(10, 0, 0, 0), EncodeTime(14, 0, 0, 0), 0, EncodeTime(23, 30, 0, 0), 7, 1);
  EXPECT_EQ(times(1), QStringLiteral("10:00 14:00 - 23:30"));
  // The second call for the same day must overwrite all four columns: times left at 0 go back to
  // NULL and do not keep the earlier 10:00, 14:00 and 23:30. The count of 1 shows that the row was
  // updated, not added to.
  FParent->SetBedrijfOpTijden(0, 0, 0, EncodeTime(2, 0, 0, 0), 7, 1);
  EXPECT_EQ(times(1), QStringLiteral("- - - 02:00"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfoptijden")), 1);
  FParent->SetBedrijfOpTijden(EncodeTime(9, 0, 0, 0), 0, 0, 0, 7, 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfoptijden")), 2);
  // Deleting is bound to the day as well as the company: day 1 goes and day 2 stays.
  FParent->SetBedrijfOpTijden(0, 0, 0, 0, 7, 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfoptijden where dag = 1")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfoptijden where dag = 2")), 1);
}

TEST_F(DataTest, AddOrUpdateExploitant) {
  // Fixes the address fields, so that the cases below differ only in name, number, id and the
  // update flag.
  const auto add = [&](const QString& naam, const QString& nummer, int id, bool update) {
    return FParent->AddOrUpdateExploitant(naam, QStringLiteral("Straat 1"), QStringLiteral("1234 AB"), QString(),
                                          QStringLiteral("Dorp"), QStringLiteral("012-3456789"), QString(),
                                          QStringLiteral("info@example.nl"), nummer, id, update);
  };
  const int id = add(QStringLiteral("Automaten d'Or"), QStringLiteral("EXP-1"), -1, false);
  EXPECT_GT(id, 0);
  EXPECT_EQ(FParent->GetExploitantID(QStringLiteral("EXP-1")), id);
  EXPECT_EQ(FParent->GetExploitantID(QStringLiteral("EXP-2")), -1);
  // Its key is drawn from the premises' sequence.
  EXPECT_LT(id, ZavDatabase->GetAnyID(QStringLiteral("GEN_LOKALITEITID")));

  // A known number without DoUpdate changes nothing.
  EXPECT_EQ(add(QStringLiteral("Andere naam"), QStringLiteral("EXP-1"), -1, false), id);
  EXPECT_EQ(Text(QStringLiteral("select naam from exploitant where exploitantid = %1").arg(id)), QStringLiteral("Automaten d'Or"));
  // The name of 50 characters is cut to 40 on saving, so a name that is too long raises no error.
  // The next check shows that the postcode beside it is still right.
  EXPECT_EQ(add(QString(50, QLatin1Char('n')), QStringLiteral("EXP-1"), id, true), id);
  EXPECT_EQ(Text(QStringLiteral("select naam from exploitant where exploitantid = %1").arg(id)), QString(40, QLatin1Char('n')));
  EXPECT_EQ(Text(QStringLiteral("select postcode from exploitant where exploitantid = %1").arg(id)), QStringLiteral("1234 AB"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant")), 1);

  // An update must find its row. The id is taken 100 above the existing one so that it cannot
  // exist, and the count afterwards proves that the failed update did not turn into an insert
  // under number EXP-3.
  try {
    add(QStringLiteral("Nieuw"), QStringLiteral("EXP-3"), id + 100, true);
    ADD_FAILURE() << "no error";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Exploitant met id %1 niet gevonden.").arg(id + 100));
  }
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant")), 1);
}

TEST_F(DataTest, PropertyOwners) {
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (1, 'Vastgoed BV')"));
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (2, 'Amstel Beheer')"));
  Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (8, 1)"));
  EXPECT_EQ(FParent->GetPandeigenaarFromBedrijf(8), QStringLiteral("Vastgoed BV"));
  EXPECT_EQ(FParent->GetPandeigenaarIdFromBedrijf(8), 1);
  EXPECT_EQ(FParent->GetPandeigenaarFromBedrijf(9), QString());
  // A company without a row in bedrijfznpandeigenaar has an empty owner name and id -1.
  EXPECT_EQ(FParent->GetPandeigenaarIdFromBedrijf(9), -1);
  TStringObjectList list;
  FParent->GetPandeigenaarList(list, QString());
  // The order is by name and not by id: "Amstel Beheer" has id 2 and comes first, and its id
  // travels along in the list's object.
  EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("Amstel Beheer"), QStringLiteral("Vastgoed BV")}));
  EXPECT_EQ(list.ObjectInt(0), 2);
  // The second argument is an SQL condition, where an empty text means all owners. The same list
  // is used again and ends with one name, so each call has to clear it before filling it.
  FParent->GetPandeigenaarList(list, QStringLiteral("naam like 'V%'"));
  EXPECT_EQ(list.Texts(), QStringList{QStringLiteral("Vastgoed BV")});
}

TEST_F(DataTest, GetBedrijfOrSubpersoonByAdresTriesTheLetterWithAHyphen) {
  // The letter is passed as an SQL literal with its own quotes, so that NULL can be given too. The
  // companies share street and house number and differ only in their letter.
  const auto bedrijf = [&](const QString& letter) {
    const int subject = AddSubject(QStringLiteral("Cafe"));
    const int id = AddBedrijf(subject);
    Exec(QStringLiteral("update bedrijf set straatnaam = '''s-Gravenweg', straatnummer = 12, straatletter = %1 where "
                        "bedrijfid = %2")
             .arg(letter)
             .arg(id));
    return std::make_pair(id, subject);
  };
  const auto zonder = bedrijf(QStringLiteral("NULL"));
  const auto a = bedrijf(QStringLiteral("'a'"));
  const auto b = bedrijf(QStringLiteral("'-B'"));
  const auto c = bedrijf(QStringLiteral("'- c'"));
  int subject = 0;
  // The street is given with spaces around it and in lower case, so each hit also depends on
  // trimming and on ignoring case. The subject comes back through the captured variable.
  const auto find = [&](const char* nummer, const char* letter, bool tryHyphen) {
    return FParent->GetBedrijfOrSubpersoonByAdres(QStringLiteral(" 's-gravenweg "), QString::fromLatin1(nummer),
                                                  QString::fromLatin1(letter), QStringLiteral("BEDRIJF"), subject,
                                                  tryHyphen);
  };
  EXPECT_EQ(find("12", "", false), zonder.first);
  EXPECT_EQ(subject, zonder.second);
  // With tryHyphen the hyphen is dropped as well as added: "-a" finds the stored "a", and further
  // down "b" finds "-B" and "C" finds "- c", with a space after the hyphen. Without the flag only
  // the letter as given counts.
  EXPECT_EQ(find("12", "-a", true), a.first);
  EXPECT_EQ(subject, a.second);
  EXPECT_EQ(find("12", "-a", false), -1);
  // A miss also resets the subject to -1; otherwise it would still hold the subject of the
  // previous hit.
  EXPECT_EQ(subject, -1);
  EXPECT_EQ(find("12", "b", true), b.first);
  EXPECT_EQ(find("12", "b", false), -1);
  EXPECT_EQ(find("12", "C", true), c.first);
  // The house number must be a plain number: "12a" is not split into 12 and the letter a, although
  // that company exists.
  EXPECT_EQ(find("12a", "", true), -1);
}

TEST_F(DataTest, GetBedrijfOrSubpersoonByPostcodeNeedsOneMatch) {
  const auto persoon = [&](int id, const QString& letter) {
    const int subject = AddSubject(QStringLiteral("Persoon"));
    Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, postcode, straatnummer, straatletter) values "
                        "(%1, %2, '1234AB', 5, %3)")
             .arg(id)
             .arg(subject)
             .arg(letter));
    return subject;
  };
  const int metLetter = persoon(1, QStringLiteral("'A'"));
  int subject = 0;
  EXPECT_EQ(FParent->GetBedrijfOrSubpersoonByPostcode(QStringLiteral("1234ab"), 5, QStringLiteral("a"),
                                                      QStringLiteral("SUBPERSOON"), subject),
            1);
  EXPECT_EQ(subject, metLetter);
  // An empty letter asks for an address without a letter, so it does not find the person at 5 A.
  EXPECT_EQ(FParent->GetBedrijfOrSubpersoonByPostcode(QStringLiteral("1234AB"), 5, QString(), QStringLiteral("SUBPERSOON"),
                                                      subject),
            -1);
  persoon(2, QStringLiteral("NULL"));
  persoon(3, QStringLiteral("''"));
  // NULL and an empty text both mean no letter. Two persons now share the address, and the answer
  // is -1 rather than either one of them.
  EXPECT_EQ(FParent->GetBedrijfOrSubpersoonByPostcode(QStringLiteral("1234AB"), 5, QString(), QStringLiteral("SUBPERSOON"),
                                                      subject),
            -1);
  EXPECT_EQ(subject, -1);
  EXPECT_EQ(FParent->GetBedrijfOrSubpersoonByPostcode(QString(), 5, QString(), QStringLiteral("SUBPERSOON"), subject), -1);
  EXPECT_EQ(FParent->GetBedrijfOrSubpersoonByPostcode(QStringLiteral("1234AB"), 0, QStringLiteral("a"),
                                                      QStringLiteral("SUBPERSOON"), subject),
            -1);
}

TEST_F(DataTest, GeodataOfACompanyComesFromTheAddressRegister) {
  Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_zoek, hsnr, post_cd, coord_x, coord_y) values "
                      "(1, 'KERKSTRAAT', 5, '1234AB', 155000, 463000)"));
  Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_zoek, hsnr, post_cd, coord_x, coord_y) values "
                      "(2, 'KERKSTRAAT', 7, '1234AC', 155100, 463100)"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  // The company holds the street in mixed case and its postcode split into "1234" and "ab", while
  // the register has capitals and "1234AB". Finding the row therefore takes joining the parts and
  // ignoring case.
  Exec(QStringLiteral("update bedrijf set straatnaam = 'Kerkstraat', straatnummer = 5, postcodecijfer = '1234', "
                      "postcodeletter = 'ab' where bedrijfid = %1")
           .arg(bedrijf));
  int x = -1, y = -1;
  FParent->GetGeodataBedrijf(bedrijf, x, y);
  EXPECT_EQ(x, 155000);
  EXPECT_EQ(y, 463000);
  // Without postcode the street name decides.
  Exec(QStringLiteral("update bedrijf set postcodecijfer = NULL, straatnummer = 7 where bedrijfid = %1").arg(bedrijf));
  // Here the company is reached through its subject. House number 7 selects the second register
  // row, so x must move from 155000 to 155100.
  FParent->GetGeodataSubject(subject, x, y);
  EXPECT_EQ(x, 155100);
  // An unknown company sets both coordinates to 0, so the values of the previous call do not
  // linger.
  FParent->GetGeodataBedrijf(9999, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  try {
    // A subject for which no company was added is enough to raise this error; it does not come
    // back with coordinates 0 as an unknown company does.
    FParent->GetGeodataSubject(AddSubject(QStringLiteral("Persoon")), x, y);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("GetGeodataSubject krijgt subpersoon binnen, gebruik GetGeodataEvenement."));
  }
}
