// Snapshot and restore of a company dossier: the round trip over every
// child table, the product type of restored permits, the extra-information
// and operator look-ups, and deleting one snapshot among others.
#include <QSet>

#include "HistoryCompany.h"
#include "HistoryTestFixture.h"

namespace {

QString N(int value) { return QString::number(value); }

}  // namespace

// A restore gives back every column of every child table as it was when the
// application started, except what it does otherwise on purpose:
// - the visiting address (STRAATNAAM .. PLAATS) keeps its edited value;
// - VERGUNNING.INSTANTIENR is not restored (NULL);
// - the APV information (shadow values) keeps its edited value;
// - documents added during the application stay; restored documents get new
//   keys, the subject's base process of their product type and step 1;
// - an operator is found again by its name; an extra-information item is
//   cut at its first comma (none here has one);
// - SUBJECT takes NAAM, TELEFOONNUMMER, CONTACTPERSOON and the kind from its
//   ORG_ columns and PLAATS from the snapshot's PLAATS (the restore writes
//   AANVRAAGNAAM as contact person first, the ORG_ value wins after it).
TEST_F(HistoryTest, RestoreBringsBackEveryChildTableOfTheSnapshot) {
  const THistoryCompany c = BuildHistoryCompany();
  // Taken before the snapshot, because saving moves the subject's documents out of the live table;
  // a later dump would no longer describe the starting state.
  const QMap<QString, QStringList> before = DumpHistoryCompany(c);

  FHistory->SaveToHistoryForAanvraag(c.Subject, -1, false);
  // The key is looked up through the row marked huidig = 1 and kept, because the restore removes
  // that row and the checks on the child tables further down still need its number.
  const int snapshot = Int(QStringLiteral("select ges_bedrijfid from ges_bedrijf where huidig = 1 and bedrijfnr = ") + N(c.Bedrijf));
  ASSERT_GT(snapshot, 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from document where subjectnr = ") + N(c.Subject)), 0);

  ChangeHistoryCompany(c);
  // Guards the comparison below: if the edits left the dump unchanged, a restore that did nothing
  // would pass as well.
  ASSERT_NE(DumpHistoryCompany(c), before);
  FHistory->RestoreHistory(c.Subject, false);

  const QMap<QString, QStringList> after = DumpHistoryCompany(c);
  // Walks the tables of the first dump. A table absent from the second dump reads as an empty
  // list, so it fails here unless it was empty at the start too.
  for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_EQ(after.value(it.key()), it.value());
  }

  // The exceptions.
  EXPECT_EQ(Text(QStringLiteral("select straat || '/' || plaats from bedrijf where bedrijfid = ") + N(c.Bedrijf)),
            QStringLiteral("Dorpsstraat 1/Dorp"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from vergunning where instantienr is not null and subjectnr = ") + N(c.Subject)),
            0);
  EXPECT_EQ(Text(QStringLiteral("select waarde from shv_subject where subjectnr = ") + N(c.Subject)), QStringLiteral("K-99"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from document where subjectnr = ") + N(c.Subject) +
                QStringLiteral(" and naam = ") + ht::Lit(kAddedDocument)),
            1);
  // The added document is filtered out by name, as it stays in place and has no part in the
  // restore. Ordering by product type puts type 1 with ProcesHoreca first and type 3 with
  // ProcesExploitatie second.
  const QStringList documents =
      Rows(QStringLiteral("select produkttypenr, procesnr, stapnr from document where subjectnr = ") + N(c.Subject) +
           QStringLiteral(" and naam <> ") + ht::Lit(kAddedDocument) + QStringLiteral(" order by produkttypenr"));
  EXPECT_EQ(documents, QStringList({Fmt(QStringLiteral("PRODUKTTYPENR=1|PROCESNR=%d|STAPNR=1"), c.ProcesHoreca),
                                    Fmt(QStringLiteral("PRODUKTTYPENR=3|PROCESNR=%d|STAPNR=1"), c.ProcesExploitatie)}));
  // The restored documents are new rows, so none of the keys handed out when the company was built
  // may still exist.
  for (const int old : c.Documenten)
    EXPECT_EQ(Int(QStringLiteral("select count(*) from document where documentid = ") + N(old)), 0);

  // The snapshot is gone; the roles the restore replaced went into the role
  // history.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf where bedrijfnr = ") + N(c.Bedrijf)), 0);
  // Searches each child table by the snapshot key itself and not through the parent row, so
  // children left behind after their parent was deleted would still be found. The streamed table
  // name tells which one failed.
  for (const char* table : {"GES_TERRAS", "GES_LOK", "GES_BEDOPTIJDEN", "GES_SCHENKTIJDEN", "GES_ONTHEFFING", "GES_INFO",
                            "GES_DOCUMENT", "GES_SPEELAUTO", "GES_VERGUNNING", "GES_ROLPERSOON"})
    EXPECT_EQ(Int(QStringLiteral("select count(*) from %1 where ges_bedrijfnr = %2").arg(QLatin1String(table)).arg(snapshot)), 0)
        << table;
  // GES_ROLPERSOON serves two purposes: rows with a ges_bedrijfnr belong to a snapshot, rows
  // without one are role history. Three roles were replaced, 0 and 5 of the first person and 8 of
  // the second, and each is closed on 15-03-2024, the date of the fixed test clock.
  EXPECT_EQ(Rows(QStringLiteral("select persoonnr, rolnr, produkttypenr, einddd from ges_rolpersoon where ges_bedrijfnr is null "
                                "and bedrijfnr = ") +
                 N(c.Bedrijf) + QStringLiteral(" order by persoonnr, rolnr")),
            QStringList({Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=0|PRODUKTTYPENR=1|EINDDD=15-03-2024"), c.PersoonA),
                         Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=5|PRODUKTTYPENR=1|EINDDD=15-03-2024"), c.PersoonA),
                         Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=8|PRODUKTTYPENR=1|EINDDD=15-03-2024"), c.PersoonB)}));
}

TEST_F(HistoryTest, SnapshotHoldsTheEscapedTextsAndTheLaterColumns) {
  const THistoryCompany c = BuildHistoryCompany();
  const int snapshot = FHistory->SaveToHistory(c.Subject, 1);
  // An item and its text are stored as one string joined by a comma and a space, so 'Kapnummer'
  // with value 'K-12' becomes 'Kapnummer, K-12'. The restore has to take such strings apart again
  // at the first comma.
  EXPECT_EQ(Rows(QStringLiteral("select hoofdstuk, onderdeel from ges_info where ges_bedrijfnr = ") + N(snapshot) +
                 QStringLiteral(" order by hoofdstuk, onderdeel")),
            QStringList({QStringLiteral("HOOFDSTUK=APV informatie|ONDERDEEL=Kapnummer, K-12"),
                         QStringLiteral("HOOFDSTUK=Inrichting's eisen|ONDERDEEL=Brandblusser"),
                         QStringLiteral("HOOFDSTUK=Inrichting's eisen|ONDERDEEL=Opmerking, Let op 's avonds")}));
  EXPECT_EQ(Rows(QStringLiteral("select ondernemingsvorm, ondernemingstype, rechtsvorm from ges_bedrijf where ges_bedrijfid = ") +
                 N(snapshot)),
            QStringList(QStringLiteral("ONDERNEMINGSVORM=vennootschap 's-hertogenbosch|ONDERNEMINGSTYPE=caf'e|"
                                       "RECHTSVORM=b.v. 't hoekje")));
  // The snapshot was taken for product type 1, yet permits of other types are in it as well; the
  // product type narrows down the documents, not the permits. Ordering by grant date keeps the
  // expected rows in a fixed order.
  EXPECT_EQ(Rows(QStringLiteral("select produkttype, apvmodulenr, koppelreg, instantienr from ges_vergunning where "
                                "ges_bedrijfnr = ") +
                 N(snapshot) + QStringLiteral(" order by verleningdatum")),
            QStringList({QStringLiteral("PRODUKTTYPE=Drank en Horeca|APVMODULENR=<null>|KOPPELREG=K-'1|INSTANTIENR=5"),
                         QStringLiteral("PRODUKTTYPE=Kapvergunning|APVMODULENR=3|KOPPELREG=K-'1|INSTANTIENR=5"),
                         QStringLiteral("PRODUKTTYPE=Ochtendontheffing|APVMODULENR=1|KOPPELREG=K-'1|INSTANTIENR=5")}));
  // The second machine has an empty operator text, not NULL, which Rows would show as "<null>".
  EXPECT_EQ(Rows(QStringLiteral("select speelautotype, exploitant, geteld from ges_speelauto where ges_bedrijfnr = ") +
                 N(snapshot) + QStringLiteral(" order by serienummer")),
            QStringList({QStringLiteral("SPEELAUTOTYPE=kansspeelautomaat|EXPLOITANT=Automaten 't Zuiden|GETELD=1"),
                         QStringLiteral("SPEELAUTOTYPE=behendigheidsautomaat|EXPLOITANT=|GETELD=0")}));
  // Only the product type's documents move.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_document where ges_bedrijfnr = ") + N(snapshot)), 1);
  EXPECT_EQ(Text(QStringLiteral("select naam from document where subjectnr = ") + N(c.Subject)), QStringLiteral("Exploitatie"));
}

// Snapshots written before the module and the later columns were kept hold
// only the permit's product-type text.
TEST_F(HistoryTest, RestoredPermitTakesItsProductTypeAndModuleFromTheSnapshot) {
  // The one module that exists, so that the cases below can tell a module found by its name from
  // one that comes from elsewhere.
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (3, 'Kapvergunning')"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  // The snapshot is written by hand instead of through SaveToHistory, because only then can the
  // module column be left NULL. It is marked huidig = 1, like the one the round-trip test looks
  // up.
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig, naam) values (500, %1, 1, 'Cafe')").arg(bedrijf));
  struct Case {
    const char* text;
    const char* storedModule;
    const char* expected;  // product type and module
  };
  // With no stored module the text decides: 'Drank en Horeca' gives type 1 in either letter case,
  // 'Ochtendontheffing' gives 27 with module 1 although no such module row exists, and
  // 'Kapvergunning' gives 20 with module 3, the row inserted above. An unknown text falls back to
  // type 20 without a module. A stored module is kept as it is, even for type 1, as in "1/4".
  const Case cases[] = {
      {"Drank en Horeca", "NULL", "1/<null>"},
      {"drank en horeca", "NULL", "1/<null>"},
      {"Ochtendontheffing", "NULL", "27/1"},
      {"Nachtontheffing", "NULL", "27/<null>"},
      {"Kapvergunning", "NULL", "20/3"},
      {"Geen bekende naam", "NULL", "20/<null>"},
      // Snapshots that hold the module give it back as it was.
      {"Nachtontheffing", "2", "27/2"},
      {"Kapvergunning", "3", "20/3"},
      {"Drank en Horeca", "4", "1/4"},
  };
  // Gives every case its own key and grant date, so that sorting by date returns the permits in
  // the order of the table. The first case becomes snapshot permit 601 of 1 January 2020, the
  // ninth 609 of 9 January.
  int day = 0;
  for (const Case& c : cases) {
    ++day;
    // The module is pasted in unquoted, so the text NULL becomes a real SQL NULL, while the
    // product-type text goes through Lit. The permit key doubles as its case number.
    Exec(QStringLiteral("insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr, produkttype, apvmodulenr, zaaknr, "
                        "verleningdatum) values (%1, 500, %2, %3, %1, cast('%4-Jan-2020' as timestamp))")
             .arg(600 + day)
             .arg(ht::Lit(QString::fromLatin1(c.text)), QString::fromLatin1(c.storedModule))
             .arg(day));
  }
  FHistory->RestoreHistory(subject, false);
  const QStringList rows = Rows(QStringLiteral("select produkttypenr || '/' || coalesce(apvmodulenr, '<null>') as t from "
                                               "vergunning where subjectnr = %1 order by verleningdatum")
                                    .arg(subject));
  // Stops the test on a wrong row count, since the loop below indexes rows by the position of the
  // case.
  ASSERT_EQ(rows.size(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(rows.at(int(i)), QStringLiteral("T=") + QString::fromLatin1(cases[i].expected)) << cases[i].text;
  // Nothing was created to find a module.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from apvmodule")), 1);
}

TEST_F(HistoryTest, OlderSnapshotWithoutTheLaterValuesRestoresThemEmpty) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig, naam) values (500, %1, 1, 'Cafe')").arg(bedrijf));
  // Leaves out the ventilation, reason and permit columns, so they are NULL as in a snapshot that
  // never held them.
  Exec(QStringLiteral("insert into ges_lok (ges_lokid, ges_bedrijfnr, nummer, beschrijving) values (1, 500, 1, 'Zaal')"));
  // No operator named 'Weg' is created in this test, so the look-up by name has nothing to find.
  Exec(QStringLiteral("insert into ges_speelauto (ges_speelautoid, ges_bedrijfnr, speelautotype, exploitant, serienummer) "
                      "values (1, 500, 'kansspeelautomaat', 'Weg', 'S')"));
  // The live room carries filled-in values on purpose. If the restore kept this row or merged into
  // it, the 1 and the 'r' would show up in the result below.
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, afwijkenventilatie, reden) values (1, %1, 1, 1, 'r')")
           .arg(bedrijf));
  FHistory->RestoreHistory(subject, false);
  // The description comes from the snapshot and the other values are emptied: the two flags read
  // as NULL, the reason as an empty text.
  EXPECT_EQ(Rows(QStringLiteral("select beschrijving, afwijkenventilatie, reden, vergverleend from lokaliteit where bedrijfnr = ") +
                 N(bedrijf)),
            QStringList(QStringLiteral("BESCHRIJVING=Zaal|AFWIJKENVENTILATIE=<null>|REDEN=|VERGVERLEEND=<null>")));
  // An operator whose name is no longer known is left out.
  EXPECT_EQ(Rows(QStringLiteral("select speelautotypenr, exploitantnr, geteld from speelauto where bedrijfnr = ") + N(bedrijf)),
            QStringList(QStringLiteral("SPEELAUTOTYPENR=1|EXPLOITANTNR=<null>|GETELD=<null>")));
}

TEST_F(HistoryTest, RestoredExtraInformationIsCutAtTheFirstComma) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig, naam) values (500, %1, 1, 'Cafe')").arg(bedrijf));
  // The items are pasted between quotes without Lit, so the apostrophe is doubled by hand. The
  // three cover one comma, no comma and two commas; the last is stored as "Notitie, 's avonds,
  // laat".
  for (const char* item : {"Terras, overdekt", "Alarm", "Notitie, ''s avonds, laat"})
    Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (500, 'Eisen ''t', '%1')")
             .arg(QLatin1String(item)));
  // This chapter holds the APV shadow values, which a restore leaves alone. No 'Kap' item may
  // therefore appear among the subject's information below, even though its text has a comma too.
  Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (500, 'APV informatie', 'Kap, 1')"));
  FHistory->RestoreHistory(subject, false);
  // Only the first comma separates name from text, so 'Notitie' keeps "'s avonds, laat" with its
  // second comma and loses the space after the first. An item with text gets WITHTEXT=1; 'Alarm'
  // has no comma and gets 0 with an empty text.
  EXPECT_EQ(Rows(QStringLiteral("select c.chapter, i.name, i.withtext, s.infotext from subjectinfo s, info i, infochapter c "
                                "where s.infonr = i.infoid and i.infochapternr = c.infochapterid and s.subjectnr = ") +
                 N(subject) + QStringLiteral(" order by i.name")),
            QStringList({QStringLiteral("CHAPTER=Eisen 't|NAME=Alarm|WITHTEXT=0|INFOTEXT="),
                         QStringLiteral("CHAPTER=Eisen 't|NAME=Notitie|WITHTEXT=1|INFOTEXT='s avonds, laat"),
                         QStringLiteral("CHAPTER=Eisen 't|NAME=Terras|WITHTEXT=1|INFOTEXT=overdekt")}));
}

TEST_F(HistoryTest, DeletingOneSnapshotLeavesTheOtherWhole) {
  const THistoryCompany c = BuildHistoryCompany();
  // Two snapshots of the same company, for product types 3 and 1, so that a delete working by
  // company instead of by snapshot key would be noticed.
  const int first = FHistory->SaveToHistory(c.Subject, 3);
  const int second = FHistory->SaveToHistory(c.Subject, 1);
  FHistory->SaveToHistoryPersoon(c.Subject, -1, c.PersoonB);  // a role-history row
  // Summarises one snapshot as a list of "TABLE=count", so two moments can be compared in one go.
  // Terrace hours and appendices carry no snapshot key of their own and are counted through their
  // terrace or permit.
  const auto counts = [](int snapshot) {
    QStringList result;
    for (const char* table : {"GES_TERRAS", "GES_LOK", "GES_BEDOPTIJDEN", "GES_SCHENKTIJDEN", "GES_ONTHEFFING", "GES_INFO",
                              "GES_DOCUMENT", "GES_SPEELAUTO", "GES_VERGUNNING", "GES_ROLPERSOON"})
      result.append(QStringLiteral("%1=%2").arg(QLatin1String(table))
                        .arg(ht::Int(QStringLiteral("select count(*) from %1 where ges_bedrijfnr = %2")
                                         .arg(QLatin1String(table))
                                         .arg(snapshot))));
    result.append(QStringLiteral("GES_TEROPTIJDEN=%1").arg(ht::Int(
        QStringLiteral("select count(*) from ges_teroptijden where ges_terrasnr in (select ges_terrasid from ges_terras "
                       "where ges_bedrijfnr = %1)")
            .arg(snapshot))));
    result.append(QStringLiteral("GES_AANHANGSEL=%1").arg(ht::Int(
        QStringLiteral("select count(*) from ges_aanhangsel where ges_vergunningnr in (select ges_vergunningid from "
                       "ges_vergunning where ges_bedrijfnr = %1)")
            .arg(snapshot))));
    return result;
  };
  // The baseline is taken when both snapshots and the role-history row exist. The three appendices
  // prove that the second snapshot has grandchild rows to lose, so the comparison is not one of
  // zeros.
  const QStringList secondBefore = counts(second);
  EXPECT_TRUE(secondBefore.contains(QStringLiteral("GES_AANHANGSEL=3")));

  FHistory->DeleteGesBedrijf(first);
  EXPECT_EQ(counts(second), secondBefore);
  // Testing for "=0" and not just a final 0 keeps a count such as 10 from passing as empty.
  for (const QString& count : counts(first)) EXPECT_TRUE(count.endsWith(QStringLiteral("=0"))) << count.toStdString();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf where ges_bedrijfid = ") + N(first)), 0);
  // The role-history row belongs to no snapshot, so it has to outlive the deletion of one.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_rolpersoon where ges_bedrijfnr is null")), 1);

  // Works by company where DeleteGesBedrijf works by snapshot, and so removes the snapshot that
  // was left. The role history stays here as well, as the last check shows.
  FHistory->DeleteFromHistory(c.Bedrijf, false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf")), 0);
  // Counts the whole table, because with the permits gone an appendix can no longer be reached
  // through its parent as in counts.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_aanhangsel")), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_rolpersoon where ges_bedrijfnr is null")), 1);
}
