// Events, notified days, advice, notes, extra information and required
// documents written back.
#include "ReaderFixture.h"

namespace {

using EventTest = ReaderTest;

// A new main event is refused without a zaaknr. In the update further on the stored zaaknr stays,
// a column that the record leaves out keeps its value, and one that is named but empty is cleared.
TEST_F(EventTest, AMainEventKeepsItsCaseAndItsBlobsUnlessTheRecordNamesThem) {
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("hoofdevent"), {{{"naam", "Kermis"}}});
            }),
            QStringLiteral("Een hoofdevent heeft een zaaknr nodig."));
  // geluid, locaties and data are cast to varchar when read back, so that their contents can be
  // compared as plain text with the other columns. The date goes in as 1-6-2024 and is expected
  // back as 01-06-2024.
  Write(QStringLiteral("hoofdevent"), {{{"zaaknr", "5"},
                                        {"naam", "Kermis"},
                                        {"aantalbezoekers", "1200"},
                                        {"begindd", "1-6-2024"},
                                        {"geluid", "Tot 23:00"},
                                        {"locaties", "Markt"},
                                        {"data", "x"}}});
  const int id = Int(QStringLiteral("select hoofdeventid from hoofdevent"));
  EXPECT_EQ(Row(QStringLiteral("select subjectnr, zaaknr, naam, aantalbezoekers, begindd, cast(geluid as varchar(20)), "
                               "cast(locaties as varchar(20)), cast(data as varchar(20)) from hoofdevent")),
            QStringLiteral("%1|5|Kermis|1200|01-06-2024|Tot 23:00|Markt|x").arg(FSubject));

  // One record for the stored event and one for an id that does not exist. The first names geluid
  // and aantalbezoekers with empty values and leaves out naam and data, so the row shows the
  // difference between an empty element and an absent one.
  Write(QStringLiteral("hoofdevent"), {{{"hoofdeventid", QString::number(id)},
                                        {"zaaknr", "6"},
                                        {"geluid", ""},
                                        {"locaties", "Plein &amp; Markt"},
                                        {"aantalbezoekers", ""}},
                                       {{"hoofdeventid", "-5"}, {"zaaknr", "6"}, {"naam", "nergens"}}});
  // zaaknr is still 5 although the record said 6. The empty number became null, while the empty
  // geluid became an empty text and not null. The entity in locaties was decoded to a plain
  // ampersand, and data still holds x from the first write.
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, naam, aantalbezoekers, cast(geluid as varchar(20)), "
                               "cast(locaties as varchar(20)), cast(data as varchar(20)) from hoofdevent")),
            QStringLiteral("5|Kermis|<null>||Plein & Markt|x"));
  // The record with hoofdeventid -5 matched no row and must not be turned into an insert: a second
  // row here would mean that an unknown id creates an event.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from hoofdevent")), 1);
}

// An update of a notified day writes the whole row, unlike that of a main event: what the record
// leaves out goes back to its default, so a caller has to send each value it wants to keep.
TEST_F(EventTest, NotifiedDaysAreAddedAndUpdated) {
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("dagenregeling"), {{{"beschrijving", "x"}}});
            }),
            QStringLiteral("XMLReadDagenRegeling: krijg zaaknr niet binnen!"));
  Write(QStringLiteral("dagenregeling"),
        {{{"zaaknr", "3"}, {"dag", "27-4-2024"}, {"beschrijving", "Koningsdag"}, {"muziek", "DJ's"}, {"lengte", "6"}}});
  const int id = Int(QStringLiteral("select dagenregelingid from dagenregeling"));
  // akkoord and meldingdag were not in the record. They are stored as -1 and as 30-12-1899, which
  // is day zero of a Delphi-style date, and not as null.
  EXPECT_EQ(Row(QStringLiteral("select bedrijfnr, zaaknr, dag, beschrijving, muziek, lengte, akkoord, meldingdag from "
                               "dagenregeling")),
            QStringLiteral("%1|3|27-04-2024|Koningsdag|DJ's|6|-1|30-12-1899").arg(FBedrijf));
  Write(QStringLiteral("dagenregeling"),
        {{{"dagenregelingid", QString::number(id)}, {"zaaknr", "4"}, {"akkoord", "1"}}});
  // The second record named only zaaknr and akkoord besides the key. zaaknr moved from 3 to 4, and
  // dag and beschrijving lost their earlier values, 27-04-2024 and Koningsdag.
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, dag, beschrijving, akkoord from dagenregeling")),
            QStringLiteral("4|30-12-1899||1"));
}

// Both numbers are demanded for new advice, each with its own message. Once the advice is stored
// they are fixed: an update may carry other numbers, but they are not taken over.
TEST_F(EventTest, AdviceNeedsACaseAndADepartment) {
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("adviezen"), {{{"instantienr", "2"}}});
            }),
            QStringLiteral("XmlReadAdviezen: sorry, zaaknr is noodzakelijk!"));
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("adviezen"), {{{"zaaknr", "2"}}});
            }),
            QStringLiteral("XmlReadAdviezen: sorry, instantienr is noodzakelijk!"));
  Write(QStringLiteral("adviezen"), {{{"zaaknr", "3"},
                                      {"instantienr", "2"},
                                      {"advies", "Akkoord, mits 's avonds stil"},
                                      {"verzoekdd", "1-3-2024"},
                                      {"ispositief", "1"}}});
  const int id = Int(QStringLiteral("select adviesid from advies"));
  // The record names 9 for both zaaknr and instantienr. The row read next still has 3 and 2, keeps
  // the advice text, the date and ispositief that were left out, and gains only aantalrappellen.
  Write(QStringLiteral("adviezen"),
        {{{"adviesid", QString::number(id)}, {"zaaknr", "9"}, {"instantienr", "9"}, {"aantalrappellen", "2"}}});
  EXPECT_EQ(Row(QStringLiteral("select subjectnr, zaaknr, instantienr, advies, verzoekdd, ispositief, aantalrappellen "
                               "from advies")),
            QStringLiteral("%1|3|2|Akkoord, mits 's avonds stil|01-03-2024|1|2").arg(FSubject));
}

// Stored notes are matched by name without regard to case, and only names that occur in the
// section are touched. A note with an empty text removes the stored one and puts nothing in its
// place.
TEST_F(EventTest, NotesOfTheSectionsNamesAreReplacedWithTheUserAsOwner) {
  // The owner is stored as the name that belongs to the current user number, so user 5 must exist
  // with a name. The apostrophe in it checks that the name survives being written into another
  // row.
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam) values (5, 'O''Brien')"));
  FParent->SetGebruikernummer(5);
  Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (100, %1, "
                      "'D''Hondt''s notitie', 'oud')")
           .arg(FSubject));
  Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (101, %1, 'Weg', "
                      "'oud')")
           .arg(FSubject));
  Exec(
      QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (102, %1, 'Blijft', "
                     "'oud')")
          .arg(FSubject));
  // The first two names differ only in case. Both notes must remain, so the old rows have to be
  // gone before the first new one is stored; deleting per element would let the second remove the
  // first.
  Write(QStringLiteral("aantekeningen"), {{{"naam", "d'hondt's notitie"}, {"aantekening", "Eerste"}},
                                          {{"naam", "D'Hondt's notitie"}, {"aantekening", "Tweede & laatste"}},
                                          {{"naam", "WEG"}, {"aantekening", ""}}});
  // The new notes come before Blijft because their generated ids are lower than 102. Weg is gone,
  // and Blijft has neither owner nor date because it was never rewritten.
  EXPECT_EQ(Rows(QStringLiteral("select naam, eigenaar, datum, cast(aantekening as varchar(30)) from aantekening where "
                                "subjectnr = %1 order by aantekeningid")
                     .arg(FSubject)),
            (QStringList{"d'hondt's notitie|O'Brien|15-03-2024 09:00|Eerste",
                         "D'Hondt's notitie|O'Brien|15-03-2024 09:00|Tweede & laatste", "Blijft|<null>|<null>|oud"}));
}

// A missing chapter and item are created on the way, and the chapter gets the area of the subject
// in context. The context must therefore be set before the write.
TEST_F(EventTest, ExtraInformationMakesChapterAndItemInTheSubjectsArea) {
  const int gebied = AddGebied(QStringLiteral("Noord"));
  const int subject = AddSubject(QStringLiteral("Noordcafe"), gebied);
  SetContext(subject);
  Write(QStringLiteral("extra info"), {{{"chapter", "Evenementen - Kermis"},
                                        {"name", "Geluid"},
                                        {"withtext", "1"},
                                        {"infotext", "Tot 23:00 's avonds"},
                                        {"hasvalue", "1"}}});
  EXPECT_EQ(Row(QStringLiteral("select c.gebiednr, c.chapter, i.name, i.withtext, s.infotext from infochapter c join "
                               "info i on i.infochapternr = c.infochapterid join subjectinfo s on s.infonr = i.infoid "
                               "where s.subjectnr = %1")
                    .arg(subject)),
            QStringLiteral("%1|Evenementen - Kermis|Geluid|1|Tot 23:00 's avonds").arg(gebied));
  // Chapter and name are found again in another case, so no second item appears. A hasvalue of 0
  // takes away the subject's own value, while the item itself stays for other use.
  Write(QStringLiteral("extra info"), {{{"chapter", "evenementen - kermis"}, {"name", "GELUID"}, {"hasvalue", "0"}}});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectinfo")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from info")), 1);
}

TEST_F(EventTest, RequiredDocumentsOfTheSchemeAreReplacedForTheProcess) {
  const int ander = AddProces(FSubject, 3);
  // The process is passed as text so that the word null can be put into the statement for a
  // document that has no process.
  const auto add = [&](int id, int type, int document, const QString& proces) {
    Exec(QStringLiteral("insert into beschdn (beschdnid, subjectnr, procesnr, instbedrijftypenr, instbeschdnnr, intok) "
                        "values (%1, %2, %3, %4, %5, 0)")
             .arg(id)
             .arg(FSubject)
             .arg(proces)
             .arg(type)
             .arg(document));
  };
  // Four stored rows around the one that is replaced: 100 has the type and process of the write,
  // 101 the type but no process, 102 another process and 103 another type.
  add(100, 1, 10, QString::number(FProces));
  add(101, 1, 11, QStringLiteral("null"));
  add(102, 1, 12, QString::number(ander));
  add(103, 2, 13, QString::number(FProces));
  // Document 100 comes back under its own id, which works only because its old row is deleted
  // before the new ones are inserted.
  Write(QStringLiteral("bescheiden"), {{{"instbedrijftypenr", "1"}, {"beschdnid", "100"}, {"instbeschdnnr", "10"}},
                                       {{"instbedrijftypenr", "1"}, {"instbeschdnnr", "14"}, {"isok", "0"}},
                                       {{"instbedrijftypenr", "1"}, {"instbeschdnnr", "15"}, {"isok", "1"}}});
  // 101 is gone too, so rows of the type without a process are replaced along with those of the
  // process. An absent isok gives intok -1 and the current time, 1 gives 1 and the time, and 0
  // gives 0 and no time.
  EXPECT_EQ(
      Rows(QStringLiteral("select beschdnid, procesnr, instbedrijftypenr, instbeschdnnr, isok, intok from beschdn "
                          "order by instbeschdnnr")),
      (QStringList{QStringLiteral("100|%1|1|10|15-03-2024 09:00|-1").arg(FProces),
                   QStringLiteral("102|%1|1|12|<null>|0").arg(ander),
                   QStringLiteral("103|%1|2|13|<null>|0").arg(FProces),
                   QStringLiteral("1|%1|1|14|<null>|0").arg(FProces),
                   QStringLiteral("2|%1|1|15|15-03-2024 09:00|1").arg(FProces)}));

  // A key still on record outside the replaced rows cannot be stored again.
  EXPECT_THROW(Write(QStringLiteral("bescheiden"), {{{"instbedrijftypenr", "1"}, {"beschdnid", "103"}}}), Exception);
}

}  // namespace
