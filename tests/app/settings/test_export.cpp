// The settings file of an area, its import into another area, and the copies
// to all areas.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "SettingsFixture.h"
#include "TestSupport.h"
#include "uExceptions.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

// Each test starts with the page tables emptied and a temporary directory of its own. Dialogs are
// not shown: FNotes records what the screen asks and hands out answers queued beforehand, so an
// answer has to be set before the click that needs it.
class ExportTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Clears what the fixture's database holds in the page tables, so that the fixed keys and the
    // counts over whole tables in the tests come out right. gebiedinst is not cleared; its
    // settings stay as the base fixture made them.
    for (const char* table : {"legesw", "instbeschdn", "instbedrijftype", "beschbedrijftype", "senddoc", "voorwaarde"})
      Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // Keys 1 and 2 are what the tests put in beschbedrijftype.instbedrijftypenr. In the file the
    // same number stands in the produkttypenr element under hoortbij, so that element is not a
    // product type there.
    Exec(QStringLiteral("insert into instbedrijftype (instbedrijftypeid, beschrijving) values (1, 'Horeca')"));
    Exec(QStringLiteral("insert into instbedrijftype (instbedrijftypeid, beschrijving) values (2, 'Winkel')"));
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  // The file is closed when the function returns, so its content is complete before an import
  // reads it. A failed ASSERT_TRUE leaves only this function; the calling test goes on.
  void Write(const QString& name, const QByteArray& content) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A file that cannot be opened reads as empty, so a missing export shows up as a failed
  // comparison.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Both answers are queued first because the one click asks the overwrite question and then for
  // the file. An exception from the import passes through to the caller, on which the tests of
  // failing files rely.
  void Import(const QString& name) {
    FNotes->Answer(mrYes);
    FNotes->AnswerFile(Path(name));
    FScreen->mnuImportClick();
  }
  // Fees, a required document, a sent document and a condition of the area.
  void AddPages(int gebied, int waarde) {
    // The amount doubles as a mark in the texts: 1250 gives 'Vergunning 1250', 'Kopie 1250' and
    // 'Geen muziek 1250', so rows show which call they came from. Keys come from the generators,
    // so the function can run for several areas.
    Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, apvmodulenr, soortleges, vanaf, gebiednr, waarde) "
                        "values (gen_id(gen_legeswid, 1), 1, 0, 2, '2019-01-01', %1, %2)")
             .arg(gebied)
             .arg(waarde));
    // Here %1 is the amount and %2 the area, the reverse of the fee above, so the order of the arg
    // calls differs too. Product type 3 with send type 1 is the combination that the page copy
    // takes along.
    Exec(QStringLiteral("insert into senddoc (senddocid, produkttypenr, sendtype, afdeling, documentnaam, gebiednr) values "
                        "(gen_id(gen_senddocid, 1), 3, 1, 'Brandweer', 'Vergunning %1', %2)")
             .arg(waarde)
             .arg(gebied));
    // This row, type 1 with send type 2, falls outside the page copy but does belong to an export
    // and import of the area.
    Exec(QStringLiteral("insert into senddoc (senddocid, produkttypenr, sendtype, afdeling, documentnaam, gebiednr) values "
                        "(gen_id(gen_senddocid, 1), 1, 2, 'Politie', 'Kopie %1', %2)")
             .arg(waarde)
             .arg(gebied));
    // One condition for type 3, which the page copy takes, and one for type 1, which it must leave
    // alone. The content holds a CR LF pair, to follow a line break through the file.
    for (int pt : {3, 1})
      Exec(QStringLiteral("insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde, inhoud, optie, terras, "
                          "volgnummer) values (gen_id(gen_voorwaardeid, 1), %1, %2, 'Geen muziek %3', 'Regel 1' || "
                          "ascii_char(13) || ascii_char(10) || 'Regel 2', 0, 1, 1)")
               .arg(pt)
               .arg(gebied)
               .arg(waarde));
  }
  // Removes the directory and its files when the fixture object is destroyed, so no file passes
  // from one test to the next.
  QTemporaryDir FDir;
};

// Compared byte for byte, so the UTF-8 byte order mark, the CR LF line ends, the indentation and
// the order of sections and fields all count. The date is written as a day number: 2019-01-01 is
// 43466 days after 1899-12-30. The CR LF inside the condition's content comes out as the single
// reference &#xa;.
const char* const kGolden =
    "\xEF\xBB\xBF<settings>\r\n"
    "<instellingen>\r\n"
    "  <instelling>\r\n"
    "    <instellingid>1002</instellingid>\r\n"
    "    <waarde>d&apos;Hondt &amp; &lt;zn&gt;</waarde>\r\n"
    "  </instelling>\r\n"
    "  <instelling>\r\n"
    "    <instellingid>1061</instellingid>\r\n"
    "    <waarde>standaard</waarde>\r\n"
    "  </instelling>\r\n"
    "</instellingen>\r\n"
    "<legesses>\r\n"
    "  <leges>\r\n"
    "    <produkttypenr>1</produkttypenr>\r\n"
    "    <apvmodulenr>0</apvmodulenr>\r\n"
    "    <soortleges>2</soortleges>\r\n"
    "    <vanaf>43466</vanaf>\r\n"
    "    <waarde>1250</waarde>\r\n"
    "  </leges>\r\n"
    "</legesses>\r\n"
    "<bescheiden>\r\n"
    "  <bescheid>\r\n"
    "    <bescheidnaam>Plattegrond</bescheidnaam>\r\n"
    "    <toelichting>Schaal &quot;1:100&quot;</toelichting>\r\n"
    "    <hoortbij>\r\n"
    "      <produkttypenr>1</produkttypenr>\r\n"
    "    </hoortbij>\r\n"
    "  </bescheid>\r\n"
    "</bescheiden>\r\n"
    "<senddocs>\r\n"
    "  <senddoc>\r\n"
    "    <produkttypenr>3</produkttypenr>\r\n"
    "    <sendtype>1</sendtype>\r\n"
    "    <afdeling>Brandweer</afdeling>\r\n"
    "    <documentnaam>Vergunning 1250</documentnaam>\r\n"
    "  </senddoc>\r\n"
    "</senddocs>\r\n"
    "<voorwaarden>\r\n"
    "  <voorwaarde>\r\n"
    "    <produkttypenr>3</produkttypenr>\r\n"
    "    <voorwaarde>Geen muziek 1250</voorwaarde>\r\n"
    "    <optie>0</optie>\r\n"
    "    <terras>1</terras>\r\n"
    "    <inhoud>Regel 1&#xa;Regel 2</inhoud>\r\n"
    "    <volgnummer>1</volgnummer>\r\n"
    "  </voorwaarde>\r\n"
    "</voorwaarden>\r\n"
    "</settings>\r\n";

}  // namespace

TEST_F(ExportTest, ExportWritesTheAreasSectionsLineByLine) {
  // Leaves area 1 with two settings, which are the two records in the instellingen section of
  // kGolden.
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr not in (1002, 1061)"));
  // Holds an apostrophe, an ampersand and both angle brackets, each of which must be written as an
  // entity. The explanation of the document kind below adds the double quote.
  Exec(QStringLiteral("update gebiedinst set waarde = 'd''Hondt & <zn>' where gebiednr = 1 and instellingnr = 1002"));
  AddPages(1, 1250);
  // Takes away the second sent document, and the next line the second condition, that AddPages
  // made. With one record per section the expected text does not depend on the order of rows.
  Exec(QStringLiteral("delete from senddoc where sendtype = 2"));
  Exec(QStringLiteral("delete from voorwaarde where produkttypenr = 1"));
  Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving, toelichting) values (1, 'Plattegrond', "
                      "'Schaal \"1:100\"')"));
  // Of these three links only the first may reach the file: the second is not required (vereist 0)
  // and the third belongs to area 2. That is why hoortbij lists just number 1.
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (1, 1, 1, 1)"));
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (2, 1, 1, 0)"));
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (2, 1, 2, 1)"));

  FNotes->AnswerFile(Path(QStringLiteral("uit.xml")));
  FScreen->mnuExportClick();
  // An ASSERT, because the lines below read element 0.
  ASSERT_EQ(FNotes->FilePrompts.size(), 1);
  EXPECT_TRUE(FNotes->FilePrompts[0].Save);
  EXPECT_EQ(FNotes->FilePrompts[0].Title, QStringLiteral("Instellingen gebied Gemeente"));
  EXPECT_EQ(FNotes->FilePrompts[0].ProposedName, QStringLiteral("settings Gemeente.xml"));
  EXPECT_EQ(FNotes->FilePrompts[0].DefaultExt, QStringLiteral(".xml"));
  EXPECT_EQ(Read(Path(QStringLiteral("uit.xml"))), QByteArray(kGolden));
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral(
                                 "XML bestand met sommige (zie handleiding) instellingen van gebied Gemeente opgeslagen.")});

  // Cancelled: nothing written.
  FNotes->Clear();
  // No AnswerFile precedes this click, so the dialog yields no name. The absence of the success
  // message shows that the export stopped there.
  FScreen->mnuExportClick();
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(ExportTest, AnExportWhoseWriteFailsPartWayIsReportedAndLeavesNoFile) {
  AddPages(1, 1250);
  FNotes->AnswerFile(Path(QStringLiteral("uit.xml")));
  {
    // Less than the export, so its write fails part way.
    const testsupport::TFileSizeLimit limit(512);
    // The limit object lives only in this block and is gone before the checks below.
    EXPECT_THROW(FScreen->mnuExportClick(), Exception);
  }
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(u'|').toStdString();
  // Looks at all visible files in the directory and not just at uit.xml, so a partial file left
  // under another name would be found as well.
  EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportTest, ImportReplacesTheAreasPagesKeepsTheFiveSettingsAndMatchesKindsIgnoringCase) {
  // Settings 101 and 306 are given two different texts, so that the checks after the import, which
  // expect 'twee' in area 2, would notice 'een' taking its place.
  AddSetting(101, -1, QStringLiteral("eigen_een"), QStringLiteral("string"), QStringLiteral("een"), {1, 2},
             QStringLiteral("twee"));
  AddSetting(306, -1, QStringLiteral("eigen_drie"), QStringLiteral("string"), QStringLiteral("een"), {1, 2},
             QStringLiteral("twee"));
  // An accented letter and an apostrophe have to survive both the encoding and the escaping on the
  // way out and back in.
  Exec(QStringLiteral("update gebiedinst set waarde = 'Café ''t Hoekje' where gebiednr = 1 and instellingnr = 1002"));
  AddPages(1, 1250);
  // Area 2 gets rows with another amount, so after the import a row that stayed behind (700) can
  // be told from one that was loaded (1250).
  AddPages(2, 700);
  Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving, toelichting) values (1, 'Plattegrond', 'oud')"));
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (1, 1, 1, 1)"));
  FNotes->AnswerFile(Path(QStringLiteral("gebied1.xml")));
  // The import below reads what the program itself wrote, so the test covers the full round trip.
  FScreen->mnuExportClick();
  // The kind is known in the other database by another case, with another explanation.
  Exec(QStringLiteral("update instbeschdn set beschrijving = 'PLATTEGROND', toelichting = 'anders'"));

  // The import goes into the area chosen on the screen, here area 2, Noord, and not into the one
  // the file came from. The choice must therefore precede the import.
  FScreen->rgGebiedenClick(2);
  FNotes->Clear();
  Import(QStringLiteral("gebied1.xml"));
  EXPECT_EQ(FNotes->Messages.first().Text,
            QStringLiteral("Weet u zeker dat u de instellingen van gebied Noord wilt overschrijven?"));
  EXPECT_EQ(FNotes->FilePrompts.last().Title, QStringLiteral("Instellingen voor gebied Noord"));
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Instellingen uit bestand %1 in gebied Noord geladen.").arg(Path(QStringLiteral("gebied1.xml"))));
  // CommittedInt does not see pending work, as the copy test further down shows. Finding the value
  // here means the import was committed without a separate save.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where gebiednr = 2 and waarde = 'Café ''t Hoekje'")), 1);
  // Area 2 had 'noord' here, the value that the copy test spreads; 'standaard' comes from area 1
  // through the file.
  EXPECT_EQ(GebiedWaarde(1061, 2), QStringLiteral("standaard"));
  EXPECT_EQ(GebiedWaarde(101, 2), QStringLiteral("twee"));
  EXPECT_EQ(GebiedWaarde(306, 2), QStringLiteral("twee"));
  // The default keeps 'tekst': only an import into area 1 sets the defaults too, which the next
  // test checks.
  EXPECT_EQ(Standaard(1002), QStringLiteral("tekst"));
  // One row, and with the new amount: the fee of 700 was replaced and not joined by a second one.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where gebiednr = 2")), 1);
  EXPECT_EQ(Int(QStringLiteral("select waarde from legesw where gebiednr = 2")), 1250);
  EXPECT_EQ(Text(QStringLiteral("select cast(vanaf as date) from legesw where gebiednr = 2")), QStringLiteral("01-01-2019"));
  // Two rows end in 1250 and there are two in all, so both sent documents came in, whatever their
  // send type, and none of the old ones is left.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where gebiednr = 2 and documentnaam like '%1250'")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where gebiednr = 2")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where gebiednr = 2 and voorwaarde = 'Geen muziek 1250'")), 2);
  EXPECT_EQ(Text(QStringLiteral("select first 1 inhoud from voorwaarde where gebiednr = 2")), QStringLiteral("Regel 1\nRegel 2"));
  // One kind, found by name, its explanation taken; required for type 1 only.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instbeschdn")), 1);
  // The kind matched although its name now differs in case, and the file's 'oud' overwrote
  // 'anders'.
  EXPECT_EQ(Text(QStringLiteral("select toelichting from instbeschdn")), QStringLiteral("oud"));
  EXPECT_EQ(Int(QStringLiteral("select vereist from beschbedrijftype where gebiednr = 2 and instbedrijftypenr = 1")), 1);
  EXPECT_EQ(Int(QStringLiteral("select vereist from beschbedrijftype where gebiednr = 2 and instbedrijftypenr = 2")), 0);
  // Area 1 untouched.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where gebiednr = 1")), 1);
}

TEST_F(ExportTest, ImportIntoAreaOneAlsoSetsTheDefaultsAndAKindNamedTwiceGetsAThird) {
  // These names differ only in case, so TEKENING from the file matches both. With no single match
  // neither is chosen and a new kind is added, hence the count of 3 below.
  Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (101, 'Tekening')"));
  Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (102, 'tekening')"));
  // The file has no sections for fees, sent documents or conditions; the import accepts that.
  Write(QStringLiteral("in.xml"), "<settings><instellingen><instelling><instellingid>1002</instellingid>"
                                  "<waarde>nieuw</waarde></instelling></instellingen><bescheiden><bescheid>"
                                  "<bescheidnaam>TEKENING</bescheidnaam><toelichting>t</toelichting><hoortbij>"
                                  "<produkttypenr>2</produkttypenr></hoortbij></bescheid></bescheiden></settings>");
  Import(QStringLiteral("in.xml"));
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("nieuw"));
  EXPECT_EQ(Standaard(1002), QStringLiteral("nieuw"));
  EXPECT_EQ(GebiedWaarde(1002, 2), QStringLiteral("tekst"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instbeschdn where lower(beschrijving) = 'tekening'")), 3);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschbedrijftype where gebiednr = 1 and vereist = 1 and "
                                 "instbedrijftypenr = 2")),
            1);
}

TEST_F(ExportTest, AFailingImportLeavesNothingOfItselfAndKeepsPendingEdits) {
  AddPages(1, 900);
  // Commits the fee first, so that the edit made below is the only pending work when the imports
  // fail.
  ZavDatabase->CommitRetaining();
  Show();
  Select(1002);
  FScreen->txtWaarde->setText(QStringLiteral("onderweg"));
  // Carries the typed text to the database, where GebiedWaarde reads it back after each failure. A
  // failing import has to undo its own changes without taking this one along.
  FScreen->SaveAll();
  const struct {
    const char* file;
    // Null where the wording is not checked; then any std::exception will do.
    const char* error;
  } cases[] = {
      {"<settings><instellingen><instelling><instellingid>1061</instellingid><waarde>x</waarde></instelling>"
       "</instellingen><legesses><leges><produkttypenr>1</produkttypenr><apvmodulenr>0</apvmodulenr><soortleges>2"
       "</soortleges><vanaf>43466</vanaf><waarde>12,50</waarde></leges></legesses></settings>",
       "Importbestand: sectie 'legesses', record 1: veld 'waarde' ontbreekt of is geen geheel getal."},
      {"<settings><legesses><leges><produkttypenr>1</produkttypenr><soortleges>2</soortleges><vanaf>43466</vanaf>"
       "<waarde>1</waarde></leges></legesses></settings>",
       "Importbestand: sectie 'legesses', record 1: veld 'apvmodulenr' ontbreekt of is geen geheel getal."},
      {"<settings><bescheiden><bescheid><bescheidnaam>"
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</bescheidnaam>"
       "<toelichting/><hoortbij/></bescheid></bescheiden></settings>",
       nullptr},
  };
  // The cases share one database state without a reset, which works because each failed import
  // must leave it as it was.
  for (const auto& c : cases) {
    Write(QStringLiteral("fout.xml"), c.file);
    FNotes->Clear();
    // A catch block is used because the message itself is compared. ADD_FAILURE does not end the
    // test, so the state is still checked if an import wrongly succeeds.
    try {
      Import(QStringLiteral("fout.xml"));
      ADD_FAILURE() << c.file;
    } catch (const std::exception& e) {
      if (c.error) {
        EXPECT_EQ(ExceptionMessage(e), QString::fromUtf8(c.error));
      }
    }
    // The first file holds a valid new value 'x' for 1061 and fails only later, on the fee
    // '12,50'. The old value shows that the earlier section was undone too.
    EXPECT_EQ(GebiedWaarde(1061, 1), QStringLiteral("standaard"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where gebiednr = 1")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from instbeschdn")), 0);
    EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("onderweg"));
    // Just the overwrite question; a second message would be the report of success.
    EXPECT_EQ(FNotes->Messages.size(), 1) << c.file;
  }
}

TEST_F(ExportTest, AMalformedFileIsLoggedAndChangesNothingAndNoOrCancelDoNothing) {
  Write(QStringLiteral("kapot.xml"), "<settings>\n<instellingen>\n</settings>");
  testsupport::TLogCapture log;
  EXPECT_THROW(Import(QStringLiteral("kapot.xml")), std::exception);
  const QStringList lines = log.Lines();
  int at = -1;
  // Compares only the end of the line, so a prefix before the text does not matter. Without a
  // match, at stays -1 and the assertion below stops the test before it is used as an index.
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].endsWith(QStringLiteral("Fout in importbestand:"))) at = i;
  ASSERT_GE(at, 0);
  ASSERT_GT(lines.size(), at + 4);
  EXPECT_TRUE(lines[at + 2].contains(QStringLiteral("  Text: ")));
  EXPECT_TRUE(lines[at + 3].contains(QStringLiteral("  Line: 3")));
  EXPECT_TRUE(lines[at + 4].contains(QStringLiteral("  Pos : ")));
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("tekst"));

  FNotes->Clear();
  // After "No" the file dialog may not appear at all. After "Yes" it appears once, gets no name,
  // and the import ends there. The two messages are the questions of both clicks, with no result
  // reported.
  FNotes->Answer(mrNo);
  FScreen->mnuImportClick();
  EXPECT_TRUE(FNotes->FilePrompts.isEmpty());
  FNotes->Answer(mrYes);
  FScreen->mnuImportClick();
  EXPECT_EQ(FNotes->FilePrompts.size(), 1);
  EXPECT_EQ(FNotes->Messages.size(), 2);
}

TEST_F(ExportTest, CopyingAGroupOrASettingSpreadsValuesNotGroupRows) {
  // Gives the group rows of area 2 a value of their own, so that overwriting them by the copy
  // would be seen.
  Exec(QStringLiteral("update gebiedinst set waarde = 'groep 2' where gebiednr = 2 and instellingnr in (1000, 1010)"));
  Show();
  Select(1011);
  FScreen->txtFolder->setText(QStringLiteral("/data"));
  EnterPages();
  Select(1000);
  FScreen->mnuKopieerInstellingClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u alle instellingen in deze groep naar alle andere gebieden wilt kopiëren?"));
  // The folder was typed without its last slash and is stored with one. Copying group 1000 reaches
  // this setting and also writes the value to the default.
  EXPECT_EQ(GebiedWaarde(1011, 2), QStringLiteral("/data/"));
  EXPECT_EQ(Standaard(1011), QStringLiteral("/data/"));
  EXPECT_EQ(GebiedWaarde(1001, 2), QStringLiteral("007"));
  EXPECT_EQ(GebiedWaarde(1000, 2), QStringLiteral("groep 2"));
  EXPECT_EQ(GebiedWaarde(1010, 2), QStringLiteral("groep 2"));

  // Now the source is area 2. Its value goes to area 1 and to the default as well, whereas an
  // import into area 2 leaves the default alone.
  FScreen->rgGebiedenClick(2);
  Select(1061);
  FScreen->mnuKopieerInstellingClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u deze waarde naar alle andere gebieden wilt kopiëren?"));
  EXPECT_EQ(GebiedWaarde(1061, 1), QStringLiteral("noord"));
  EXPECT_EQ(Standaard(1061), QStringLiteral("noord"));
  // The copies are readable on the screen's own connection but stay pending: the committed data
  // holds no '/data/' yet.
  EXPECT_TRUE(FScreen->UnsavedChanges());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = '/data/'")), 0);

  // Number 0 cannot be copied while the negative number of a page can, so the rule is not simply
  // "above zero". The tree is rebuilt because the setting was added after it was filled.
  AddSetting(0, -1, QStringLiteral("nul"), QStringLiteral("string"), QStringLiteral("0"));
  FScreen->BuildTree();
  Select(0);
  EXPECT_FALSE(FScreen->KopieerInstellingEnabled());
  Select(-112);
  EXPECT_TRUE(FScreen->KopieerInstellingEnabled());
}

TEST_F(ExportTest, CopyingAPageReplacesTheOtherAreasRowsOfWhatThePageShows) {
  // Area 3 starts without any rows, so the copy has to insert there, while in area 2 it has to
  // replace.
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (3, 'Zuid')"));
  AddPages(1, 100);
  AddPages(2, 200);
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (1, 1, 1, 1)"));
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (1, 1, 2, 0)"));
  Show();
  Select(-112);
  FScreen->mnuKopieerInstellingClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u alle legeswaarden van dit gebied naar alle andere gebieden wilt kopiëren?"));
  EXPECT_EQ(FNotes->Messages.last().Type, mtInformation);
  for (int gebied : {2, 3})
    EXPECT_EQ(Int(QStringLiteral("select waarde from legesw where gebiednr = %1").arg(gebied)), 100) << gebied;

  Select(-114);
  FScreen->mnuKopieerInstellingClick();
  // One required row for each of the three areas: the 0 of area 2 was replaced and area 3 gained a
  // row.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschbedrijftype where vereist = 1")), 3);

  // Sent documents of product type 3, send type 1 only.
  Select(-115);
  FScreen->mnuKopieerInstellingClick();
  EXPECT_EQ(Text(QStringLiteral("select documentnaam from senddoc where gebiednr = 3")), QStringLiteral("Vergunning 100"));
  // The row with send type 2 is not on the page, so area 2 keeps its own.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where gebiednr = 2 and documentnaam = 'Kopie 200'")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from senddoc where gebiednr = 2 and documentnaam = 'Vergunning 100'")), 1);

  // Conditions of product type 3 only, each with its own key and its content.
  Select(-117);
  FScreen->mnuKopieerInstellingClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where produkttypenr = 3 and voorwaarde = 'Geen muziek 100'")), 3);
  // Five rows with five keys: type 3 in areas 1, 2 and 3, and type 1 in areas 1 and 2. A key
  // reused by the copy would lower the count.
  EXPECT_EQ(Count(QStringLiteral("select count(distinct voorwaardeid) from voorwaarde")), 5);
  EXPECT_EQ(Text(QStringLiteral("select inhoud from voorwaarde where gebiednr = 3 and produkttypenr = 3")),
            Text(QStringLiteral("select inhoud from voorwaarde where gebiednr = 1 and produkttypenr = 3")));
  // The comparison above would also hold if both contents were empty; this makes sure there is
  // text.
  EXPECT_TRUE(Text(QStringLiteral("select inhoud from voorwaarde where gebiednr = 3 and produkttypenr = 3"))
                  .startsWith(QStringLiteral("Regel 1")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where produkttypenr = 1 and gebiednr = 2 and "
                                 "voorwaarde = 'Geen muziek 200'")),
            1);
  // "No" copies nothing.
  Exec(QStringLiteral("delete from legesw where gebiednr = 3"));
  Select(-112);
  FNotes->Answer(mrNo);
  FScreen->mnuKopieerInstellingClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where gebiednr = 3")), 0);
}
