// Notes and remarks, extra information and shadow fields.
#include "DataTestFixture.h"

#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

namespace {

const QString kNietOpgeslagen = QStringLiteral(
    "De aanpassingen in het bijzonderhedenveld zijn niet opgeslagen, een andere gebruiker heeft dit veld aangepast "
    "terwijl u dit bedrijf had geopend");

}  // namespace

// Follows one note through its life: the first save makes the row, the second rewrites it, a blank
// one deletes it. The queries without a where clause rely on this being the one note in the table.
TEST_F(DataTest, SaveBijzonderhedenStoresTrimmedEscapedTextAndCommits) {
  AddUser(5, QStringLiteral("Jan D'Hondt"), QStringLiteral("jan"));
  FParent->SetGebruikernummer(5);
  const int subject = AddSubject(QStringLiteral("Cafe"));

  FParent->SaveBijzonderheden(subject, QStringLiteral("  it's  "));
  // The text is trimmed and kept with its apostrophe doubled: "  it's  " comes back as it''s, with
  // two real apostrophes in the C++ string.
  EXPECT_EQ(FParent->GetBijzonderheden(subject), QStringLiteral("it''s"));
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from aantekening where subjectnr = %1").arg(subject)),
            QStringLiteral("Jan D'Hondt"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening where naam = 'bijzonderheden'")), 1);
  const int id = Int(QStringLiteral("select aantekeningid from aantekening"));

  // A second save replaces the text under the same id and owner.
  FParent->SetGebruikernummer(1);
  // Saved as user 1, so the owner check below fails if an update also takes over the current
  // user's name.
  FParent->SaveBijzonderheden(subject, QStringLiteral("nieuw"));
  EXPECT_EQ(FParent->GetBijzonderheden(subject), QStringLiteral("nieuw"));
  EXPECT_EQ(Int(QStringLiteral("select aantekeningid from aantekening")), id);
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from aantekening")), QStringLiteral("Jan D'Hondt"));

  FParent->SaveBijzonderheden(subject, QStringLiteral("   "));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening")), 0);
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

// A second connection keeps an uncommitted change on the note, so the save cannot get at the row
// and has to give up with a message.
TEST_F(DataTest, SaveBijzonderhedenRollsBackAndReportsWhenAnotherUserHoldsTheNote) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  FParent->SaveBijzonderheden(subject, QStringLiteral("eerste"));
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // Left uncommitted: this is what holds the row until the rollback further down. It finds a row
  // because the first save has committed its note.
  other->ExecuteSQLStatement(QStringLiteral("update aantekening set aantekening = 'van een ander'"));

  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (8, 'Werk in uitvoering')"));
  FParent->SaveBijzonderheden(subject, QStringLiteral("tweede"));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text, kNietOpgeslagen);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  // Only the note's own work was taken back: what was pending beside it
  // stays pending, for its own screen to keep or cancel.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebied where gebiedid = 8")), 1);
  // The same row counts 1 inside the own transaction and 0 among the committed data, so the failed
  // save neither rolled it back nor committed it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebied where gebiedid = 8")), 0);
  other->RollbackRetaining();
  other->DisConnect();
  // With the other change rolled back and the second save undone, the committed first text is what
  // remains.
  EXPECT_EQ(FParent->GetBijzonderheden(subject), QStringLiteral("eerste"));
}

// The sources are tried in turn: the note first, then the column of the company, then an empty
// text. The column is filled before the note so that the last check can show the note winning.
TEST_F(DataTest, GetBijzonderhedenFallsBackToTheCompanyColumn) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  EXPECT_EQ(FParent->GetBijzonderheden(subject), QString());
  Exec(QStringLiteral("update bedrijf set bijzonderheden = 'oud veld' where bedrijfid = %1").arg(bedrijf));
  EXPECT_EQ(FParent->GetBijzonderheden(subject), QStringLiteral("oud veld"));
  EXPECT_EQ(FParent->GetBijzonderheden(AddSubject(QStringLiteral("Persoon"))), QString());
  // The name has a capital here while SaveBijzonderheden writes it in lower case, so the look-up
  // has to ignore case.
  FParent->InsertAantekening(subject, EncodeDate(2024, 1, 2), QStringLiteral("Jan"), QStringLiteral("Bijzonderheden"),
                             QStringLiteral("notitie"));
  EXPECT_EQ(FParent->GetBijzonderheden(subject), QStringLiteral("notitie"));
}

TEST_F(DataTest, NotesByName) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  FParent->InsertAantekening(subject, EncodeDate(2024, 1, 2), QStringLiteral("D'Hondt"), QStringLiteral("Notitie 'a'"),
                             QStringLiteral("tekst met ' erin"));
  EXPECT_EQ(FParent->GetAantekening(subject, QStringLiteral("NOTITIE 'A'")), QStringLiteral("tekst met ' erin"));
  EXPECT_EQ(FParent->GetAantekening(subject, QStringLiteral("andere")), QString());
  EXPECT_EQ(Text(QStringLiteral("select cast(datum as date) from aantekening")), QStringLiteral("02-01-2024"));

  // Updating a name that does not exist changes nothing and adds no row; the count stays at 1.
  FParent->UpdateAantekening(subject, QStringLiteral("andere"), QStringLiteral("x"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from aantekening")), 1);
  FParent->UpdateAantekening(subject, QStringLiteral("notitie 'a'"), QStringLiteral("vervangen"));
  EXPECT_EQ(FParent->GetAantekening(subject, QStringLiteral("Notitie 'a'")), QStringLiteral("vervangen"));
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from aantekening")), QStringLiteral("D'Hondt"));
  // The update moves the date from 2 January to the fixture's fixed day but leaves the owner
  // alone.
  EXPECT_EQ(Text(QStringLiteral("select cast(datum as date) from aantekening")), QStringLiteral("15-03-2024"));
}

TEST_F(DataTest, ExtraInformationChaptersAndItemsAreCreatedOnce) {
  const int chapter = FParent->GetEIChapterID(QStringLiteral("Algemeen"), 2, true);
  EXPECT_EQ(FParent->GetEIChapterID(QStringLiteral("ALGEMEEN"), 2, true), chapter);
  // Chapters belong to an area: the name exists in area 2, so area 3 without the create flag gives
  // -1.
  EXPECT_EQ(FParent->GetEIChapterID(QStringLiteral("Algemeen"), 3, false), -1);
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from infochapter where infochapterid = %1").arg(chapter)), 0);
  const int tweede = FParent->GetEIChapterID(QStringLiteral("'s Avonds"), 3, true);
  // The second chapter gets 1 although it is the first in area 3, so the order number runs on
  // across areas.
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from infochapter where infochapterid = %1").arg(tweede)), 1);
  EXPECT_EQ(Text(QStringLiteral("select chapter from infochapter where infochapterid = %1").arg(tweede)),
            QStringLiteral("'s Avonds"));

  const int item = FParent->GetEIInfoID(chapter, QStringLiteral("Terras"), true, true);
  // Asks with the text flag off, yet withtext stays 1: the flag counts when an item is made, not
  // when it is found.
  EXPECT_EQ(FParent->GetEIInfoID(QStringLiteral("algemeen"), QStringLiteral("TERRAS"), 2, false, false), item);
  EXPECT_EQ(Int(QStringLiteral("select withtext from info where infoid = %1").arg(item)), 1);
  EXPECT_EQ(FParent->GetEIInfoID(chapter, QStringLiteral("Onbekend"), false, false), -1);
  // Makes the missing chapter and the item in one call, which brings the chapters to three.
  const int janee = FParent->GetEIInfoID(QStringLiteral("Nieuw hoofdstuk"), QStringLiteral("D'Or"), 2, false, true);
  EXPECT_EQ(Int(QStringLiteral("select withtext from info where infoid = %1").arg(janee)), 0);
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from info where infoid = %1").arg(janee)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from infochapter")), 3);
}

TEST_F(DataTest, SetExtraInfoStoresAnswers) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Dorp')"));
  const int subject = AddSubject(QStringLiteral("Cafe"), 2);
  // Puts the item name into the statement unescaped, so it serves plain names alone.
  const auto answer = [&](const QString& item) {
    return Text(QStringLiteral("select infotext from subjectinfo, info where subjectnr = %1 and infonr = infoid and name "
                               "= '%2'")
                    .arg(subject)
                    .arg(item));
  };
  const auto answers = [&] { return Count(QStringLiteral("select count(*) from subjectinfo where subjectnr = %1").arg(subject)); };

  FParent->SetExtraInfo(subject, QStringLiteral("Algemeen"), QStringLiteral("Omschrijving"), QString(300, QLatin1Char('x')));
  EXPECT_EQ(answer(QStringLiteral("Omschrijving")), QString(255, QLatin1Char('x')));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from infochapter where gebiednr = 2")), 1);
  // The text arrives with its apostrophes doubled for SQL, so it''s is stored as it's, in the row
  // already there.
  FParent->SetExtraInfo(subject, QStringLiteral("Algemeen"), QStringLiteral("Omschrijving"), QStringLiteral("it''s"));
  EXPECT_EQ(answer(QStringLiteral("Omschrijving")), QStringLiteral("it's"));
  EXPECT_EQ(answers(), 1);
  // A cut that would split a doubled apostrophe keeps the statement whole.
  FParent->SetExtraInfo(subject, QStringLiteral("Algemeen"), QStringLiteral("Omschrijving"),
                        QString(254, QLatin1Char('x')) + QStringLiteral("''yy"));
  // The input is 254 letters, two apostrophes and yy, 258 characters. A cut at 255 falls between
  // the apostrophes, yet one whole apostrophe is stored as character 255.
  EXPECT_EQ(answer(QStringLiteral("Omschrijving")), QString(254, QLatin1Char('x')) + QStringLiteral("'"));
  FParent->SetExtraInfo(subject, QStringLiteral("Algemeen"), QStringLiteral("Omschrijving"), "");
  EXPECT_EQ(answers(), 0);

  FParent->SetExtraInfo(subject, QStringLiteral("Algemeen"), QStringLiteral("Rookvrij"), true);
  // A yes is a row without text and a no is no row, so the row count is what tells them apart.
  EXPECT_EQ(answers(), 1);
  EXPECT_EQ(answer(QStringLiteral("Rookvrij")), QString());
  FParent->SetExtraInfo(subject, QStringLiteral("Algemeen"), QStringLiteral("Rookvrij"), false);
  EXPECT_EQ(answers(), 0);
}

TEST_F(DataTest, ShadowFields) {
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (1, 'Kenteken')"));
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (2, 'Dubbel')"));
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (3, 'dubbel')"));
  EXPECT_EQ(FParent->GetShadowFieldID(QStringLiteral("PERSOON"), QStringLiteral("KENTEKEN")), 1);
  // Two fields that differ in case alone make the name ambiguous. The message is checked too,
  // hence the catch; it quotes the query, so a change to that SQL shows up here.
  try {
    FParent->GetShadowFieldID(QStringLiteral("PERSOON"), QStringLiteral("Dubbel"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"SELECT SH_PERSOONID FROM SH_PERSOON WHERE LOWER(NAAM)='dubbel'\" returns 2 "
                                          "values (should be 1)."));
  }
  // An unknown field is an error, whereas a known field without a value, below, gives an empty
  // text.
  EXPECT_THROW(FParent->GetShadowValue(QStringLiteral("PERSOON"), QStringLiteral("Geen"), 7), Exception);

  EXPECT_EQ(FParent->GetShadowValue(QStringLiteral("PERSOON"), QStringLiteral("Kenteken"), 7), QString());
  FParent->UpdateShadowField(QStringLiteral("PERSOON"), QStringLiteral("Kenteken"), QStringLiteral("AB-12-'C"), 7);
  // Has to overwrite the first value: a second row for person 7 would make the read below throw,
  // as the last check shows.
  FParent->UpdateShadowField(QStringLiteral("PERSOON"), QStringLiteral("Kenteken"), QStringLiteral("XY-99"), 7);
  EXPECT_EQ(FParent->GetShadowValue(QStringLiteral("PERSOON"), QStringLiteral("kenteken"), 7), QStringLiteral("XY-99"));
  FParent->UpdateShadowField(QStringLiteral("PERSOON"), QStringLiteral("Kenteken"), QString(), 8);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from shv_persoon where persoonnr = 8")), 1);

  Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (1, 7, 'tweede')"));
  try {
    FParent->GetShadowValue(QStringLiteral("PERSOON"), QStringLiteral("Kenteken"), 7);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"select waarde from shv_PERSOON where sh_PERSOONnr = 1 and PERSOONnr = 7\" "
                                          "returns 2 values (should be 1 or 0)."));
  }
}
