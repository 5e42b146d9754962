// Texts with apostrophes ('s-Hertogenbosch, D'Hondt) never break a
// statement: every write stores them as given (or in the stored form the
// operation names), and every look-up by text answers instead of failing.
#include "DataTestFixture.h"

#include "QvIntlist.h"
#include "uZavDatabase.h"

namespace {

// An apostrophe in front, one inside, and a text of nothing but two. Doubled, the last has four,
// and a routine that wrongly halves it would leave one.
const QStringList kTexts = {QStringLiteral("'s-Hertogenbosch"), QStringLiteral("D'Hondt"), QStringLiteral("''")};

// The text as an SQL literal's content, written out here rather than taken
// from the escaping routine under test.
QString Doubled(QString text) { return text.replace(QLatin1Char('\''), QLatin1String("''")); }

}  // namespace

// Sends each text through the writing operations and reads it back, either by a query of its own
// or through the matching look-up. The subject is shared by all rounds, so later rounds also
// overwrite what earlier ones stored.
TEST_F(DataTest, WritesStoreTextsWithApostrophes) {
  AddUser(5, QStringLiteral("Jan D'Hondt"), QStringLiteral("jan"));
  // The current user has an apostrophe in his name too, and SaveBijzonderheden writes that name as
  // the note's owner.
  FParent->SetGebruikernummer(5);
  const int subject = AddSubject(QStringLiteral("Cafe"));
  int key = 0;
  for (const QString& text : kTexts) {
    SCOPED_TRACE(text.toStdString());
    // Runs 1, 2, 3 and keeps the rounds apart: as procesnr in the history and as the suffix of the
    // exploitant's look-up key.
    ++key;
    FParent->UpdateSubjectMelding(subject, text);
    EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(subject)), text);

    FParent->SaveActionIntoHistory(key, 0, text, text);
    EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = %1").arg(key)), text);
    EXPECT_EQ(Text(QStringLiteral("select code from vlaghistorie where procesnr = %1").arg(key)), text);

    // The id -1 asks for a new row. The postcode is a lone apostrophe, written '''' in the SQL
    // check below.
    const int exploitant = FParent->AddOrUpdateExploitant(text, text, QStringLiteral("'"), text, text, text, text, text,
                                                          text + QString::number(key), -1, false);
    // Telephone and fax are expected cut to 15 characters: 's-Hertogenbosch has 16 and loses its
    // last h. The cut comes before the doubling, so an apostrophe counts once.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant where exploitantid = %1 and naam = '%2' and straat = "
                                   "'%2' and plaats = '%2' and email = '%2' and postbusnummer = '%2' and telefoonnummer "
                                   "= '%3' and faxnummer = '%3' and postcode = ''''")
                        .arg(exploitant)
                        .arg(Doubled(text), Doubled(text.left(15)))),
              1);
    // With an existing id and the last flag on, the call gives back that same id.
    EXPECT_EQ(FParent->AddOrUpdateExploitant(text, text, text, text, text, text, text, text, text + QString::number(key),
                                             exploitant, true),
              exploitant);
    EXPECT_EQ(FParent->GetExploitantID(text + QString::number(key)), exploitant);

    FParent->InsertAantekening(subject, Now(), text, text + QStringLiteral(" notitie"), text);
    EXPECT_EQ(FParent->GetAantekening(subject, text + QStringLiteral(" notitie")), text);
    // The note is found by its name, so the name and the new contents both pass through the
    // statement; the owner set at the insert stays.
    FParent->UpdateAantekening(subject, text + QStringLiteral(" notitie"), text + text);
    EXPECT_EQ(FParent->GetAantekening(subject, text + QStringLiteral(" notitie")), text + text);
    EXPECT_EQ(Text(QStringLiteral("select eigenaar from aantekening where naam = '%1 notitie'").arg(Doubled(text))), text);

    // Remarks are stored with their apostrophes doubled.
    FParent->SaveBijzonderheden(subject, text);
    // For the third text this means four apostrophes where two went in.
    EXPECT_EQ(FParent->GetBijzonderheden(subject), Doubled(text));

    // Chapter and item names as they come; the answer arrives escaped.
    FParent->SetExtraInfo(subject, text, text, Doubled(text));
    // The answer goes in doubled and is stored single, while chapter and item are passed plain and
    // must be escaped by the operation itself.
    EXPECT_EQ(Text(QStringLiteral("select infotext from subjectinfo, info, infochapter where subjectnr = %1 and infonr = "
                                  "infoid and infochapternr = infochapterid and chapter = '%2' and name = '%2'")
                       .arg(subject)
                       .arg(Doubled(text))),
              text);
    FParent->SetExtraInfo(subject, text, text + QStringLiteral("?"), true);
    // Looks without the create flag, so it cannot make the item itself: the call above must have
    // put it in area 1.
    EXPECT_NE(FParent->GetEIInfoID(text, text + QStringLiteral("?"), 1, false, false), -1);

    const int ontheffing = FParent->GetOntheffingFromBeschrijving(text);
    EXPECT_EQ(Text(QStringLiteral("select beschrijving from typeontheffing where typeontheffingid = %1").arg(ontheffing)), text);
    // Made through one module instance and read through the other, which works as both use the
    // same database.
    const int module = FData->GetModuleIDFromAPVNaam(text);
    EXPECT_EQ(FParent->GetAPVVergunning(module), text);
  }
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

// Field name and value both carry apostrophes, and the name is asked for in another case than it
// is stored. The rounds share person 3, so each value has to replace the one before.
TEST_F(DataTest, ShadowFieldsWithApostrophes) {
  Exec(QStringLiteral("insert into sh_subject (sh_subjectid, naam) values (1, 'D''Hondt')"));
  for (const QString& text : kTexts) {
    FParent->UpdateShadowField(QStringLiteral("SUBJECT"), QStringLiteral("d'hondt"), text, 3);
    EXPECT_EQ(FParent->GetShadowValue(QStringLiteral("SUBJECT"), QStringLiteral("D'HONDT"), 3), text);
  }
}

// Two things are checked: no statement breaks on the apostrophe, and each call gives its own value
// for nothing found. That is not -1 throughout: 0, 1, 4 and 20 occur, and an empty text, 0000 or
// the text itself.
TEST_F(DataTest, LookUpsByTextsWithApostrophesGiveTheirNotFoundValues) {
  for (const QString& text : kTexts) {
    SCOPED_TRACE(text.toStdString());
    int out = 0;
    QString a, b;
    TIntegerList ids;
    // Results are compared as text, so that calls giving a number and calls giving a string fit in
    // one table.
    struct Case {
      const char* name;
      std::function<QString()> call;
      QString notFound;
    };
    const QString m1 = QStringLiteral("-1");
    // The lambdas hold references to the locals of this round and run before it ends, so the table
    // must not be kept beyond it.
    const Case cases[] = {
        {"GetGebruikerIDByInlogNaam", [&] { return QString::number(FParent->GetGebruikerIDByInlogNaam(text)); }, m1},
        {"GetInlogNaamID", [&] { return QString::number(FParent->GetInlogNaamID(text)); }, QStringLiteral("0")},
        {"GebruikerHasCode", [&] { return QString::number(FParent->GebruikerHasCode(text)); }, m1},
        {"GetZaakID", [&] { return QString::number(FParent->GetZaakID(text, 1)); }, m1},
        {"GetZaakType", [&] { return QString::number(FParent->GetZaakType(text, a, b)); }, m1},
        {"GetZaakTypeBeschrijving", [&] { return FParent->GetZaakTypeBeschrijving(text); }, QString()},
        {"GetZaakIDByExterneZaaksleutel", [&] { return QString::number(FParent->GetZaakIDByExterneZaaksleutel(text)); }, m1},
        {"GetProduktTypeID", [&] { return QString::number(FParent->GetProduktTypeID(text)); }, QStringLiteral("20")},
        {"GetAPVModuleID", [&] { return QString::number(FParent->GetAPVModuleID(text)); }, m1},
        {"GetIDSubjectType", [&] { return QString::number(FParent->GetIDSubjectType(text)); }, m1},
        {"GetRechtsvorm", [&] { return QString::number(FParent->GetRechtsvorm(text)); }, QStringLiteral("1")},
        {"GetIDRechtsvorm", [&] { return QString::number(FParent->GetIDRechtsvorm(text)); }, QStringLiteral("1")},
        {"GetIDOndernemingstype", [&] { return QString::number(FParent->GetIDOndernemingstype(text)); }, QStringLiteral("4")},
        {"GetExploitantID", [&] { return QString::number(FParent->GetExploitantID(text)); }, m1},
        {"GetBedrijfOrSubpersoonByAdres",
         [&] {
           return QString::number(
               FParent->GetBedrijfOrSubpersoonByAdres(text, QStringLiteral("1"), text, QStringLiteral("BEDRIJF"), out, true));
         },
         m1},
        {"GetBedrijfOrSubpersoonByPostcode",
         [&] {
           return QString::number(
               FParent->GetBedrijfOrSubpersoonByPostcode(text, 1, text, QStringLiteral("SUBPERSOON"), out));
         },
         m1},
        {"GetPersoonByNaam", [&] { return QString::number(FParent->GetPersoonByNaam(text, text, text, 1000)); }, m1},
        {"GetIdFromBSN", [&] { return QString::number(FParent->GetIdFromBSN(text, QStringLiteral("Persoon"))); }, m1},
        {"GetSubjectIDByBsn", [&] { return QString::number(FParent->GetSubjectIDByBsn(text, out)); }, m1},
        {"GetSubpersoonIDByBsn", [&] { return QString::number(FParent->GetSubpersoonIDByBsn(text)); }, m1},
        {"GetSubpersoonsoortID", [&] { return QString::number(FParent->GetSubpersoonsoortID(text)); }, m1},
        {"GetGebiedID", [&] { return QString::number(FParent->GetGebiedID(text)); }, QStringLiteral("1")},
        {"GetStadsdeel", [&] { return FParent->GetStadsdeel(text); }, QString()},
        {"GetStadsdeelID", [&] { return QString::number(FParent->GetStadsdeelID(text)); }, m1},
        {"GetStadsdeelIDFromCode", [&] { return QString::number(FParent->GetStadsdeelIDFromCode(text)); }, m1},
        {"GetItemIndexOfWijk", [&] { return QString::number(FParent->GetItemIndexOfWijk(text)); }, m1},
        {"GetAantekening", [&] { return FParent->GetAantekening(1, text); }, QString()},
        {"GetEIChapterID", [&] { return QString::number(FParent->GetEIChapterID(text, 1, false)); }, m1},
        {"GetEIInfoID", [&] { return QString::number(FParent->GetEIInfoID(1, text, false, false)); }, m1},
        {"CodeerLand", [&] { return FParent->CodeerLand(text); }, QStringLiteral("0000")},
        {"CodeerPlaats", [&] { return FParent->CodeerPlaats(text); }, QStringLiteral("0000")},
        {"VertaalLand", [&] { return FParent->VertaalLand(text); }, text},
        {"VertaalPlaats", [&] { return FParent->VertaalPlaats(text); }, text},
        {"GetGebruikerIDByNaam", [&] { return QString::number(FData->GetGebruikerIDByNaam(text)); }, QStringLiteral("0")},
        {"GetOndernemingsType", [&] { return QString::number(FData->GetOndernemingsType(text)); }, QStringLiteral("4")},
        {"GetSubjectIDByKvKnummer", [&] { return QString::number(FData->GetSubjectIDByKvKnummer(text, text, out)); }, m1},
        {"GetBedrijfIDByKvKnummer", [&] { return QString::number(FData->GetBedrijfIDByKvKnummer(text, text)); }, m1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // An exception is turned into a failure with the name of the call, so one broken look-up
      // does not hide the ones after it.
      try {
        EXPECT_EQ(c.call(), c.notFound);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
    // Stands apart from the table because it fills a list instead of returning a value; the list
    // is new each round.
    FParent->GetIdsFromBSN(text, QStringLiteral("SubPersoon"), ids);
    EXPECT_EQ(ids.Count(), 0);
  }
}
