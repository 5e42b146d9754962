// A model's information sources: the two file forms, the run list a screen
// builds, the date stamps of link parameters and the opening of links.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "TestSupport.h"
#include "uClock.h"
#include "uEngineUI.h"
#include "uInfoSourceFile.h"
#include "uInformationSource.h"
#include "uNotify.h"
#include "uObjectStream.h"
#include "uOpener.h"
#include "uXmlDom.h"

using runtest::FileBytes;
using runtest::TEngineFixture;
using runtest::TLogCapture;
using runtest::WriteBytes;
using testsupport::TFileSizeLimit;

namespace {

// Two sources, and two groups whose links use every field with values that
// differ from field to field.
void Fill(TQvInformationSource& set) {
  set.SetModelName(QStringLiteral("Vragen"));
  // 2.5, and 1.25 below, have an exact binary form, so they come back unchanged from both the
  // binary and the text form.
  set.SetVersion(2.5);
  TISSource* web = set.AddISSource();
  web->SetDescription(QStringLiteral("Het web"));
  web->SetVersion(1.25);
  web->SetSourceType(stInternet);
  web->SetSourceParameters(QStringLiteral("https://example.org"));
  TISSource* cd = set.AddISSource();
  // The accented letter, here and in the note below, shows a wrong text encoding in either file
  // form.
  cd->SetDescription(QStringLiteral("Schijf é"));
  cd->SetSourceType(stCDRom);
  cd->SetSourceParameters(QStringLiteral("/media/cd"));

  TISGroup* rules = set.AddISGroup(QStringLiteral("{G-REGELS}"));
  rules->SetText(QStringLiteral("Regels"));
  rules->SetSourceName(QStringLiteral("Het web"));
  TISLink* law = rules->AddISLink(QStringLiteral("{L-WET}"));
  law->SetLinkParameter(QStringLiteral("https://example.org/wet"));
  law->SetDescription(QStringLiteral("De wet"));
  law->SetLinkType(iltExpert);
  law->SetSourceName(QStringLiteral("bron wet"));
  law->SetSourceParameter(QStringLiteral("parameter wet"));
  law->SetSourceType(stInternetEmbedded);
  TISLink* note = rules->AddISLink(QStringLiteral("{L-NOOT}"));
  // The line break inside the value must survive as well, since free text is stored in the same
  // field as an address.
  note->SetLinkParameter(QStringLiteral("Regel één\nRegel twee"));
  note->SetDescription(QStringLiteral("Toelichting"));
  note->SetLinkType(iltUser);
  note->SetSourceType(stFreeText);
  // This group has no links and comes last. The test with the shortened file cuts inside its GUID,
  // so it must stay behind {G-REGELS}.
  TISGroup* empty = set.AddISGroup(QStringLiteral("{G-LEEG}"));
  empty->SetText(QStringLiteral("Leeg"));
}

// Every field of the two sets, one line per object.
QStringList Dump(const TQvInformationSource& set) {
  // For the set made by Fill this gives seven lines: the set, two sources, the first group with
  // its two links, and the empty group. Comparing lists of lines makes a failure point at the
  // object that differs.
  QStringList lines{QStringLiteral("set %1 %2").arg(set.ModelName()).arg(set.Version())};
  for (int i = 0; i < set.ISSourceCount(); ++i) {
    const TISSource* s = set.GetISSource(i);
    lines << QStringLiteral("source %1|%2|%3|%4").arg(s->Description()).arg(s->Version()).arg(s->SourceType()).arg(
                 s->SourceParameters());
  }
  for (int i = 0; i < set.ISGroupCount(); ++i) {
    const TISGroup* g = set.GetISGroup(i);
    lines << QStringLiteral("group %1|%2|%3").arg(g->GUID(), g->Text(), g->SourceName());
    for (int l = 0; l < g->ISLinkCount(); ++l) {
      const TISLink* k = g->GetISLink(l);
      lines << QStringLiteral("link %1|%2|%3|%4|%5|%6|%7")
                   .arg(k->GUID(), k->LinkParameter(), k->Description())
                   .arg(k->LinkType())
                   .arg(k->SourceName(), k->SourceParameter())
                   .arg(k->SourceType());
    }
  }
  return lines;
}

}  // namespace

TEST(InformationSourceFile, AnEmptySetIsTheHeaderAndThreeEmptyLists) {
  QTemporaryDir dir;
  TQvInformationSource set;
  set.SetModelName(QStringLiteral("Vragen"));
  set.SetVersion(1.0);
  // The path may end in .mdl or have no extension; in both cases the file written is Vragen.mdlis.
  SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen.mdl")), &set);
  // The bytes are spelled out because a round trip alone would not notice a change made to the
  // writer and the reader alike, which would leave existing files unreadable.
  const QByteArray expected = QByteArray("TPF0") + QByteArray::fromHex("01" "0603312e30" "0606") + "Vragen" +
                              QByteArray::fromHex("05" "0000000000000080ff3f" "01020000" "01020000" "01020000");
  // The file on disk is compressed, so the comparison is made on the unpacked content, in hex to
  // keep a failure readable.
  EXPECT_EQ(DecompressFile(dir.filePath(QStringLiteral("Vragen.mdlis"))).toHex(), expected.toHex());
}

TEST(InformationSourceFile, BothFormsRoundTripEveryField) {
  QTemporaryDir dir;
  TLogCapture log;
  TQvInformationSource set;
  Fill(set);
  SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen")), &set);
  SaveInfoSourceXml(dir.filePath(QStringLiteral("Vragen.mdl")), &set);

  TQvInformationSource binary;
  EXPECT_TRUE(LoadInfoSourceFile(dir.filePath(QStringLiteral("Vragen.mdlis")), &binary));
  EXPECT_EQ(Dump(binary), Dump(set));
  TQvInformationSource xml;
  // The name is set by hand here, while the binary set gets it from its file. Dump puts it in its
  // first line, so it has to match.
  xml.SetModelName(QStringLiteral("Vragen"));
  EXPECT_TRUE(LoadInfoSourceXml(dir.filePath(QStringLiteral("Vragen.xmlis")), &xml));
  EXPECT_EQ(Dump(xml), Dump(set));
  // The loaders log this text when reading fails; its absence shows that neither form stumbled on
  // the way.
  EXPECT_FALSE(log.Contains(QStringLiteral("Big woops")));
}

TEST(InformationSourceFile, EachFormKeepsItsOwnOrderOfSourceNameAndSourceType) {
  QTemporaryDir dir;
  TQvInformationSource set;
  Fill(set);
  SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen")), &set);
  SaveInfoSourceXml(dir.filePath(QStringLiteral("Vragen")), &set);

  // Binary: after the header, the sources and the first group's head, the
  // first link reads name before type.
  const QByteArray content = DecompressFile(dir.filePath(QStringLiteral("Vragen.mdlis")));
  // The stream has no index, so everything in front of the first link must be read in exactly the
  // order it was written. A skipped or swapped call would make the following reads meet the wrong
  // type of value.
  TReader reader(content);
  reader.ReadSignature();
  reader.CheckValue(TValueType::vaList);
  EXPECT_EQ(reader.ReadString(), QStringLiteral("1.0"));
  EXPECT_EQ(reader.ReadString(), QStringLiteral("Vragen"));
  EXPECT_EQ(reader.ReadFloat(), 2.5);
  // A list opens with its marker and a count, followed by its items, and closes with the null
  // marker.
  reader.CheckValue(TValueType::vaList);
  const qint32 sources = reader.ReadInteger();
  // Passes over description, version, type and parameters of each source to reach the groups.
  for (qint32 i = 0; i < sources; ++i) {
    reader.ReadString();
    reader.ReadFloat();
    reader.ReadInteger();
    reader.ReadString();
  }
  reader.CheckValue(TValueType::vaNull);
  reader.CheckValue(TValueType::vaList);
  EXPECT_EQ(reader.ReadInteger(), 2);
  reader.CheckValue(TValueType::vaList);
  EXPECT_EQ(reader.ReadString(), QStringLiteral("{G-REGELS}"));
  EXPECT_EQ(reader.ReadString(), QStringLiteral("Regels"));
  EXPECT_EQ(reader.ReadString(), QStringLiteral("Het web"));
  EXPECT_EQ(reader.ReadInteger(), 2);
  reader.CheckValue(TValueType::vaList);
  // Inside braces C++ evaluates the elements from left to right, so the seven reads happen in file
  // order. As arguments of an ordinary function call their order would not be fixed.
  const QStringList link{reader.ReadString(), reader.ReadString(), reader.ReadString(),
                         QString::number(reader.ReadInteger()), reader.ReadString(), reader.ReadString(),
                         QString::number(reader.ReadInteger())};
  EXPECT_EQ(link, (QStringList{"{L-WET}", "https://example.org/wet", "De wet", "1", "bron wet", "parameter wet", "3"}));
  // The link ends right after its type, so no eighth field can have slipped in.
  reader.CheckValue(TValueType::vaNull);

  // XML: type before name, floats in general format with a point.
  TXmlDocument document = TXmlDocument::create();
  ASSERT_TRUE(document.load(dir.filePath(QStringLiteral("Vragen.xmlis"))));
  QStringList names;
  const TXmlNodeList children = document.selectSingleNode(QStringLiteral("//link")).childNodes();
  // The names are collected in document order, which is what this test pins down; reading the
  // fields by name would not show a swap.
  for (int i = 0; i < children.length(); ++i) names << children.item(i).nodeName();
  EXPECT_EQ(names, (QStringList{"guid", "linkparameter", "description", "linktype", "sourcetype", "sourcename",
                                "sourceparameter"}));
  // selectSingleNode returns the first match in the document, which is the link {L-WET} with its
  // embedded internet type. The source version below is likewise that of the first source, 1.25.
  EXPECT_EQ(document.selectSingleNode(QStringLiteral("//link/sourcetype")).text(), QStringLiteral("3"));
  EXPECT_EQ(document.selectSingleNode(QStringLiteral("/informationsource/information/version")).text(),
            QStringLiteral("2.5"));
  EXPECT_EQ(document.selectSingleNode(QStringLiteral("//source/version")).text(), QStringLiteral("1.25"));
  EXPECT_TRUE(FileBytes(dir.filePath(QStringLiteral("Vragen.xmlis")))
                  .startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST(InformationSourceFile, EmptyGuidsGetNewOnesOnReading) {
  QTemporaryDir dir;
  TQvInformationSource set;
  Fill(set);
  // One GUID is emptied at each level, on a group and on a link, while the second link keeps its
  // own as a control.
  set.GetISGroup(0)->SetGUID(QString());
  set.GetISGroup(0)->GetISLink(0)->SetGUID(QString());
  SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen")), &set);
  SaveInfoSourceXml(dir.filePath(QStringLiteral("Vragen")), &set);
  // The form is the one with braces and upper-case hexadecimal digits, in groups of 8, 4, 4, 4 and
  // 12.
  const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  for (const bool fromXml : {false, true}) {
    TQvInformationSource read;
    read.SetModelName(QStringLiteral("Vragen"));
    ASSERT_TRUE(fromXml ? LoadInfoSourceXml(dir.filePath(QStringLiteral("Vragen.xmlis")), &read)
                        : LoadInfoSourceFile(dir.filePath(QStringLiteral("Vragen.mdlis")), &read));
    const TISGroup* group = read.GetISGroup(0);
    EXPECT_TRUE(guid.match(group->GUID()).hasMatch()) << group->GUID().toStdString();
    EXPECT_TRUE(guid.match(group->GetISLink(0)->GUID()).hasMatch());
    // A GUID made once per load and handed out twice would pass the pattern but fail here.
    EXPECT_NE(group->GUID(), group->GetISLink(0)->GUID());
    EXPECT_EQ(group->GetISLink(1)->GUID(), QStringLiteral("{L-NOOT}"));
  }
}

// Values that cannot be read fall back instead of failing the load. The version 2,5 is read with a
// comma as 2.5, the version x becomes 0, a source type may have spaces around it, and the link
// type zwei becomes iltDeveloper. Elements that are absent, such as most fields of the second
// link, do not stop the reading.
TEST(InformationSourceFile, XmlLeavesAreReadLeniently) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Vragen.xmlis"));
  WriteBytes(file,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><informationsource><information>"
             "<technicalversion>1.0</technicalversion><version>2,5</version></information>"
             "<sources><source><version>x</version><sourcetype> 1 </sourcetype></source></sources>"
             "<groups><group><guid>{G}</guid><text>T</text><link><linktype>zwei</linktype></link>"
             "<link><guid>{L}</guid></link></group></groups></informationsource>");
  TQvInformationSource set;
  ASSERT_TRUE(LoadInfoSourceXml(file, &set));
  EXPECT_EQ(set.Version(), 2.5);
  ASSERT_EQ(set.ISSourceCount(), 1);
  EXPECT_EQ(set.GetISSource(0)->Version(), 0.0);
  EXPECT_EQ(set.GetISSource(0)->SourceType(), stFreeText);
  ASSERT_EQ(set.ISGroupCount(), 1);
  ASSERT_EQ(set.GetISGroup(0)->ISLinkCount(), 2);
  EXPECT_EQ(set.GetISGroup(0)->GetISLink(0)->LinkType(), iltDeveloper);
  EXPECT_EQ(set.GetISGroup(0)->GetISLink(1)->GUID(), QStringLiteral("{L}"));
}

TEST(InformationSourceFile, BadFilesAreReportedAsTheySay) {
  QTemporaryDir dir;
  TEngineUIRecorder ui;
  TLogCapture log;
  // Another technical version: nothing read.
  TWriter old;
  old.WriteSignature();
  old.WriteListBegin();
  old.WriteString(QStringLiteral("0.9"));
  old.WriteString(QStringLiteral("Vragen"));
  WriteBytes(dir.filePath(QStringLiteral("oud.mdlis")), CompressBuffer(old.Buffer()));
  // The same set is used for the failing loads up to the end of the test, so the last check on its
  // group count covers them together.
  TQvInformationSource set;
  EXPECT_FALSE(LoadInfoSourceFile(dir.filePath(QStringLiteral("oud.mdlis")), &set));
  EXPECT_EQ(set.ISGroupCount(), 0);
  EXPECT_EQ(set.ModelName(), QString());
  EXPECT_TRUE(log.Lines().contains(
      QStringLiteral("Big woops : Loading informationsource file: Reading technical version 0.9, while expected "
                     "technical version 1.0")))
      << log.Lines().join('\n').toStdString();

  // A file cut short inside its second group keeps the first.
  TQvInformationSource full;
  Fill(full);
  SaveInfoSourceFile(dir.filePath(QStringLiteral("heel")), &full);
  const QByteArray content = DecompressFile(dir.filePath(QStringLiteral("heel.mdlis")));
  // Four bytes of the GUID remain, "{G-L", so the reader runs out of data in the middle of a
  // string. The shortened content is compressed again, which keeps the compression itself valid
  // and puts the error in the reading.
  WriteBytes(dir.filePath(QStringLiteral("kort.mdlis")), CompressBuffer(content.left(content.indexOf("{G-LEEG}") + 4)));
  TQvInformationSource partial;
  // Without the reset, the count below would include the message of the previous load.
  log.Reset();
  EXPECT_FALSE(LoadInfoSourceFile(dir.filePath(QStringLiteral("kort.mdlis")), &partial));
  // At least one, because the second group may already have been added when its reading broke off.
  ASSERT_GE(partial.ISGroupCount(), 1);
  // Six lines cover the set, both sources, the first group and its two links, which is everything
  // in front of the cut.
  EXPECT_EQ(Dump(partial).mid(0, 6), Dump(full).mid(0, 6));
  EXPECT_EQ(log.Count(QStringLiteral("Big woops : ")), 1);

  // Bytes that are no compressed stream at all.
  WriteBytes(dir.filePath(QStringLiteral("rommel.mdlis")), "geen zlib");
  log.Reset();
  EXPECT_FALSE(LoadInfoSourceFile(dir.filePath(QStringLiteral("rommel.mdlis")), &set));
  EXPECT_EQ(log.Count(QStringLiteral("Big woops : ")), 1);

  // A missing file raises before reading.
  try {
    // Unlike damaged content, which gives false and a log line, a file that is not there raises.
    // Code that loads a file which may be missing has to check for it first.
    LoadInfoSourceFile(dir.filePath(QStringLiteral("weg.mdlis")), &set);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionMessage(e),
              QStringLiteral("Cannot find informationsource file '%1'").arg(dir.filePath(QStringLiteral("weg.mdlis"))));
  }

  // XML: malformed, without the information element, another version.
  WriteBytes(dir.filePath(QStringLiteral("kapot.xmlis")), "<informationsource><information>");
  EXPECT_FALSE(LoadInfoSourceXml(dir.filePath(QStringLiteral("kapot.xmlis")), &set));
  WriteBytes(dir.filePath(QStringLiteral("leeg.xmlis")), "<informationsource/>");
  EXPECT_FALSE(LoadInfoSourceXml(dir.filePath(QStringLiteral("leeg.xmlis")), &set));
  // The recorder has been active since the start, so this also shows that the damaged binary files
  // above were logged without a message on screen.
  EXPECT_TRUE(ui.Messages.isEmpty());
  // The file holds a complete group, so an empty set afterwards proves that the version is checked
  // before the groups are read.
  WriteBytes(dir.filePath(QStringLiteral("v2.xmlis")),
             "<informationsource><information><technicalversion>2.0</technicalversion></information>"
             "<groups><group><guid>{G}</guid></group></groups></informationsource>");
  EXPECT_FALSE(LoadInfoSourceXml(dir.filePath(QStringLiteral("v2.xmlis")), &set));
  EXPECT_EQ(set.ISGroupCount(), 0);
  const QString message = QStringLiteral("Loading informationsource file %1 with techversion 2.0, needs 1.0")
                              .arg(dir.filePath(QStringLiteral("v2.xmlis")));
  // Another version is reported twice, on screen and in the log, with the same text.
  EXPECT_EQ(ui.Errors(), QStringList{message});
  EXPECT_TRUE(log.Lines().contains(message));
}

TEST(InformationSourceFile, ASaveThatFailsPartWayKeepsTheOldFile) {
  QTemporaryDir dir;
  TQvInformationSource old;
  Fill(old);
  SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen")), &old);
  SaveInfoSourceXml(dir.filePath(QStringLiteral("Vragen")), &old);
  // The raw bytes are kept, not the parsed content, so that even a harmless rewrite of the old
  // file would be noticed.
  const QByteArray binary = FileBytes(dir.filePath(QStringLiteral("Vragen.mdlis")));
  const QByteArray xml = FileBytes(dir.filePath(QStringLiteral("Vragen.xmlis")));

  // More than the file system lets the process write: within the write
  // buffer, so that only its flush fails, and far beyond it.
  const struct {
    int Groups;
    rlim_t Limit;
  } cases[] = {{40, 1024}, {400, 4096}};
  for (const auto& [groups, bytes] : cases) {
    SCOPED_TRACE(groups);
    TQvInformationSource big;
    Fill(big);
    for (int i = 0; i < groups; ++i) {
      TISGroup* group = big.AddISGroup(QString());
      // Fresh GUIDs differ from one another and compress badly. A repeated text could shrink the
      // binary file until it fitted under the limit, and the save would then succeed.
      group->SetText(NewInformationSourceGuid());
      group->AddISLink(QString())->SetDescription(NewInformationSourceGuid());
    }
    TEngineUIRecorder ui;
    TLogCapture log;
    {
      // The limit applies to the whole process, so it lives in this small block around the two
      // saves and is gone before the checks and the next round.
      const TFileSizeLimit limit(bytes);
      SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen")), &big);
      SaveInfoSourceXml(dir.filePath(QStringLiteral("Vragen")), &big);
    }
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("Vragen.mdlis"))), binary);
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("Vragen.xmlis"))), xml);
    // One error for each of the two saves: a failed save is reported to the user and does not
    // raise, otherwise the second one would not be reached.
    EXPECT_EQ(ui.Errors().size(), 2);
    EXPECT_EQ(log.Count(QStringLiteral("Big woops : ")), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left behind";
  }
}

TEST(InformationSource, InitializeReadsTheFileBesideTheModel) {
  QTemporaryDir dir;
  TQvInformationSource saved;
  Fill(saved);
  SaveInfoSourceFile(dir.filePath(QStringLiteral("Vragen")), &saved);

  TLogCapture log;
  TQvInformationSource set;
  // The path is that of the model without extension. Initialize takes the directory and the model
  // name from it and looks for the .mdlis file there.
  set.Initialize(dir.filePath(QStringLiteral("Vragen")));
  EXPECT_TRUE(set.Initialized());
  EXPECT_EQ(set.Directory(), dir.path() + QLatin1Char('/'));
  EXPECT_EQ(set.ModelName(), QStringLiteral("Vragen"));
  // Sorted by text.
  EXPECT_EQ(set.GroupGUIDS(), (QStringList{"{G-LEEG}", "{G-REGELS}"}));

  TQvInformationSource missing;
  // A path with the extension is accepted, but is logged as not being just the model name. A
  // missing file is logged too and leaves the set empty; the exception of LoadInfoSourceFile does
  // not come through here.
  missing.Initialize(dir.filePath(QStringLiteral("Ander.mdl")));
  EXPECT_EQ(missing.ISGroupCount(), 0);
  EXPECT_TRUE(log.Lines().contains(QStringLiteral(" cannot find InformationSource-file; '%1'")
                                       .arg(dir.filePath(QStringLiteral("Ander.mdlis")))));
  EXPECT_TRUE(log.Lines().contains(
      QStringLiteral("Just the modelname, path %1 in property directory please").arg(dir.filePath("Ander.mdl"))));

  // A path written with the other separator is a path too.
  TQvInformationSource backslashes;
  // The directory comes back with a forward slash at its end, also when the path was written with
  // a backslash.
  backslashes.Initialize(QStringLiteral("modellen\\Vragen.mdl"));
  EXPECT_EQ(backslashes.ModelName(), QStringLiteral("Vragen"));
  EXPECT_EQ(backslashes.Directory(), QStringLiteral("modellen/"));

  try {
    // A name without any separator has no directory to search, so it is refused.
    set.Initialize(QStringLiteral("Vragen"));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Full path expected!"));
  }
}

TEST(InformationSource, GroupsStaySortedByTheirTextOnceInitialized) {
  TQvInformationSource set;
  TISGroup* ten = set.AddISGroup(QStringLiteral("{10}"));
  ten->SetText(QStringLiteral("Stap 10"));
  TISGroup* nine = set.AddISGroup(QStringLiteral("{9}"));
  nine->SetText(QStringLiteral("Stap 9"));
  EXPECT_EQ(set.GroupGUIDS(), (QStringList{"{10}", "{9}"})) << "no sorting before the set is initialized";
  // Reading adds groups one at a time in file order, so sorting waits for this flag. Setting it is
  // followed by an explicit sort here; later changes of a text sort by themselves.
  set.SetInitialized(true);
  set.SortGroups();
  // Digits are compared as numbers, so 9 comes before 10; compared by character, "Stap 10" would
  // come first.
  EXPECT_EQ(set.GroupGUIDS(), (QStringList{"{9}", "{10}"}));
  // With the set initialized, SetText alone moves the group, so an index obtained before the call
  // may point at another group afterwards.
  ten->SetText(QStringLiteral("Begin"));
  EXPECT_EQ(set.GroupGUIDS(), (QStringList{"{10}", "{9}"}));
  QStringList texts;
  set.AllGroups(texts);
  EXPECT_EQ(texts, (QStringList{"Begin", "Stap 9"}));
}

TEST(InformationSource, TheRunListHoldsEachDescriptionOnce) {
  TQvInformationSource set;
  TISGroup* first = set.AddISGroup(QStringLiteral("{A}"));
  first->AddISLink(QString())->SetDescription(QStringLiteral("Uitleg"));
  first->AddISLink(QString())->SetDescription(QStringLiteral("Wet"));
  TISGroup* second = set.AddISGroup(QStringLiteral("{B}"));
  // The same description as the first link, in other case, so it must not get a second place in
  // the run list.
  second->AddISLink(QString())->SetDescription(QStringLiteral("UITLEG"));
  second->AddISLink(QString())->SetDescription(QStringLiteral("Formulier"));

  // The GUID is found regardless of case, since {a} gives group {A}.
  EXPECT_EQ(set.RunGroup(QStringLiteral("{a}"), 1, true), first);
  // Running a group again adds nothing to the list, but it overwrites what its links remember:
  // afterwards they carry trigger 2 and are no longer current.
  EXPECT_EQ(set.RunGroup(QStringLiteral("{A}"), 2, false), first);
  EXPECT_EQ(set.RunGroup(QStringLiteral("{B}"), 3, false), second);
  EXPECT_EQ(set.RunGroup(QStringLiteral("{ONBEKEND}"), 4, true), nullptr);
  EXPECT_EQ(set.CurrentGroup(), second) << "an unknown group leaves the current group";
  // Four links in two groups share three descriptions: Uitleg, Wet and Formulier.
  ASSERT_EQ(set.RunLinkCount(), 3);
  EXPECT_EQ(set.GetRunLink(0), first->GetISLink(0)) << "the first of two descriptions differing in case";
  EXPECT_EQ(set.GetRunLink(1), first->GetISLink(1));
  EXPECT_EQ(set.GetRunLink(2), second->GetISLink(1));
  // An index outside the list, on either side, gives null instead of an error.
  EXPECT_EQ(set.GetRunLink(-1), nullptr);
  EXPECT_EQ(set.GetRunLink(set.RunLinkCount()), nullptr);
  EXPECT_EQ(first->GetISLink(0)->TriggeredBy(), 2);
  EXPECT_FALSE(first->GetISLink(0)->IsCurrent());

  // Deleting a group takes its links out of the run list.
  set.DeleteISGroup(first);
  ASSERT_EQ(set.RunLinkCount(), 1);
  EXPECT_EQ(set.GetRunLink(0), second->GetISLink(1));
  set.ClearRunList();
  EXPECT_EQ(set.RunLinkCount(), 0);
}

TEST(InformationSource, DateStampsInLinkParametersTakeTheCurrentTime) {
  // The clock stands still at a moment whose day, month, hour and milliseconds differ, so
  // exchanged parts of a format show up in the result.
  const TFixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0, 123)));
  // The deadline turns an endless search for the closing quote into a failure instead of a test
  // that hangs.
  const testsupport::TTestDeadline deadline(20, QStringLiteral("a date stamp did not end"));
  TQvInformationSource set;
  TISLink* link = set.AddISGroup(QString())->AddISLink(QString());
  // A stamp runs from @" to the next quote, with a date format in between, where mm is the month
  // and nn the minutes. Several stamps in one parameter are each replaced. An empty format gives
  // the date and time in full, and a stamp that is not closed stays as it was written, even behind
  // one that was replaced.
  const struct {
    const char* Parameter;
    const char* Translated;
  } cases[] = {
      {"https://example.org/?van=@\"yyyymmdd\"&tot=@\"yyyymmdd\"", "https://example.org/?van=20260314&tot=20260314"},
      {"@\"dd-mm-yyyy hh:nn:ss.zzz\" en @\"yy\"", "14-03-2026 10:00:00.123 en 26"},
      {"leeg @\"\"", "leeg 14-03-2026 10:00:00"},
      {"open @\"yyyy", "open @\"yyyy"},
      {"@\"yyyy\" en open @\"mm", "2026 en open @\"mm"},
      {"zonder stempel", "zonder stempel"},
  };
  for (const auto& c : cases) {
    link->SetLinkParameter(QString::fromUtf8(c.Parameter));
    EXPECT_EQ(link->TranslatedLinkParameter(), QString::fromUtf8(c.Translated)) << c.Parameter;
  }
}

TEST(InformationSource, LinksOpenByTheirSourceType) {
  TOpenerRecorder opener;
  TEngineUIRecorder ui;
  TQvInformationSource set;
  TISGroup* group = set.AddISGroup(QString());
  // Adds a link to the group with just the two fields that opening depends on.
  const auto link = [group](TSourceType type, const QString& parameter) {
    TISLink* added = group->AddISLink(QString());
    added->SetSourceType(type);
    added->SetLinkParameter(parameter);
    return added;
  };
  set.ExecuteLink(link(stInternet, QStringLiteral("https://example.org/a")));
  set.ExecuteLink(link(stCDRom, QStringLiteral("/media/cd/b.pdf")));
  set.ExecuteLink(link(stInternetEmbedded, QStringLiteral("https://example.org/c")));
  // Free text is shown as lines in a message, not sent to the opener. The two kinds of line ending
  // both come out as a single line feed.
  set.ExecuteLink(link(stFreeText, QStringLiteral("Eerste regel\r\nTweede regel\nDerde regel")));
  // A null link is ignored: it adds neither an opened address nor a message to the lists checked
  // below.
  set.ExecuteLink(nullptr);
  EXPECT_EQ(opener.Opened, (QStringList{"https://example.org/a", "/media/cd/b.pdf", "https://example.org/c"}));
  ASSERT_EQ(ui.Messages.size(), 1);
  EXPECT_EQ(ui.Messages.at(0).Kind, TEngineUIRecorder::ekMessageLines);
  EXPECT_EQ(ui.Messages.at(0).Caption, QStringLiteral("Information"));
  EXPECT_EQ(ui.Messages.at(0).Text, QStringLiteral("Eerste regel\nTweede regel\nDerde regel"));
  try {
    // The cast makes a type that matches none of the four handled above, to reach the error
    // branch.
    set.ExecuteLink(link(static_cast<TSourceType>(7), QStringLiteral("x")));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionMessage(e), QStringLiteral("TQvInformationSource.ExecuteLink: Sorry, not implemented"));
  }
}

TEST(InformationSource, ALinkTheDesktopCannotOpenIsSaid) {
  TOpenerRecorder opener;
  // The recorder still notes the request but answers that it failed, as a desktop without a
  // suitable program would.
  opener.Succeed = false;
  TNotificationRecorder notes;
  TQvInformationSource set;
  TISGroup* group = set.AddISGroup(QString());
  // The wording follows the type: the disc type speaks of a file, both internet types of an
  // address.
  const struct {
    TSourceType Type;
    QString Parameter, Message;
  } cases[] = {
      {stInternet, "https://example.org/a", "Het adres 'https://example.org/a' kon niet geopend worden."},
      {stCDRom, "/media/cd/b.pdf", "Het bestand '/media/cd/b.pdf' kon niet geopend worden."},
      {stInternetEmbedded, "mailto:c@example.org", "Het adres 'mailto:c@example.org' kon niet geopend worden."},
  };
  for (const auto& c : cases) {
    // Each round checks the full list of notifications, so those of the previous round must go
    // first.
    notes.Clear();
    TISLink* link = group->AddISLink(QString());
    link->SetSourceType(c.Type);
    link->SetLinkParameter(c.Parameter);
    set.ExecuteLink(link);
    // The notification is delivered as a posted event, and no event loop runs in this test, so the
    // queue is emptied by hand before the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notes.Texts(), QStringList{c.Message}) << c.Parameter.toStdString();
  }
  // One attempt per link: a failure does not lead to a second try.
  EXPECT_EQ(opener.Opened.size(), 3);
}

TEST(InformationSource, EveryScreenCollectsTheLinksOfItsInterfaces) {
  // Two screens, one per node. On the first, a and b name the same group in different case, so
  // their links must be collected once; the second refers to another group.
  TEngineFixture f(QStringLiteral("links"),
                   {"model Links;", "graph g;", "begin", "  node een;", "  var a, b;", "  begin", "    ask a;",
                    "    goto twee", "  end;", "  node twee;", "  var c;", "  begin", "    ask c", "  end;", "end."},
                   "group Een node=g.een description=\"Een\"\n"
                   "  edit a information={G1}\n"
                   "  edit b information={g1}\n"
                   "group Twee node=g.twee description=\"Twee\"\n"
                   "  edit c information={G2}\n");
  auto set = std::make_unique<TQvInformationSource>();
  set->AddISGroup(QStringLiteral("{G1}"))->AddISLink(QString())->SetDescription(QStringLiteral("Over a"));
  set->AddISGroup(QStringLiteral("{G2}"))->AddISLink(QString())->SetDescription(QStringLiteral("Over c"));
  // The set moves to the engine below, so this plain pointer is kept to look at it. It may be used
  // until Stop, which frees the set.
  TQvInformationSource* source = set.get();
  // The set is handed over before Start, because the first screen collects its links while
  // starting.
  f.Engine->modInterfaces()->SetInfoSource(std::move(set));
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  ASSERT_EQ(source->RunLinkCount(), 1);
  EXPECT_EQ(source->GetRunLink(0)->Description(), QStringLiteral("Over a"));
  // Links collected for the screen being shown are marked as current.
  EXPECT_TRUE(source->GetRunLink(0)->IsCurrent());
  f.Answer({{"a", "1"}, {"b", "2"}});
  f.Engine->Next();
  // The list is built anew for the second screen: had the first one's link stayed, the count would
  // be 2.
  ASSERT_EQ(source->RunLinkCount(), 1);
  EXPECT_EQ(source->GetRunLink(0)->Description(), QStringLiteral("Over c"));
  f.Engine->Stop();
  EXPECT_EQ(f.Engine->modInterfaces()->InfoSource(), nullptr) << "the engine frees the set when it stops";
}
