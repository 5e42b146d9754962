// The word-processing package: parts kept byte for byte through a save,
// relationship targets and content types as the package format lays them
// down, and clear errors for what is not a package.
#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "DocxTestFiles.h"
#include "TestSupport.h"
#include "uDocxPackage.h"

namespace {

TEST(DocxPackage, PartsSurviveASaveInTheirOrderWithContentTypesFirst) {
  QTemporaryDir dir;
  TDocxPackage p;
  p.SetPart(QStringLiteral("word/document.xml"), QByteArray("<a>\xC3\xA9</a>"));
  // The length is given because the bytes hold a zero: without it the array would end after PNG,
  // at 4 bytes instead of 7. The leading slash is not part of the stored name, as the names read
  // back show.
  p.SetPart(QStringLiteral("/word/media/image1.png"), QByteArray("\x89PNG\0\1\2", 7));
  // Set as the last new part, yet expected first after the save: a package built in memory gets
  // its content types moved to the front when it is written.
  p.SetPart(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
  p.SetPart(QStringLiteral("word/document.xml"), QByteArray("<b/>"));  // replaces in place
  const QString file = dir.filePath(QStringLiteral("a.docx"));
  p.SaveToFile(file);

  const TDocxPackage back = TDocxPackage::FromFile(file);
  // The document stays before the image although it was set a second time, since setting a part
  // that exists keeps its place.
  EXPECT_EQ(back.PartNames(), (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("word/document.xml"),
                                           QStringLiteral("word/media/image1.png")}));
  EXPECT_EQ(back.Part(QStringLiteral("word/media/image1.png")), QByteArray("\x89PNG\0\1\2", 7));
  EXPECT_EQ(back.Part(QStringLiteral("word/document.xml")), QByteArray("<b/>"));
  // Asking for a part that is not there gives empty bytes and raises nothing; HasPart tells a
  // missing part from an empty one.
  EXPECT_TRUE(back.Part(QStringLiteral("missing.xml")).isEmpty());
  EXPECT_EQ(TDocxPackage::FromBytes(back.ToBytes()).PartNames(), back.PartNames());

  TDocxPackage changed = back;
  changed.RemovePart(QStringLiteral("word/media/image1.png"));
  EXPECT_FALSE(changed.HasPart(QStringLiteral("word/media/image1.png")));
  EXPECT_TRUE(changed.HasPart(QStringLiteral("word/document.xml")));

  // A package read from an archive keeps the archive's order, content types
  // last included.
  changed.RemovePart(QStringLiteral("[Content_Types].xml"));
  // Removed first and then set, the part lands at the end. Setting it alone would replace it where
  // it stood, at the front, and the order kept by the save below would not be tested.
  changed.SetPart(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
  changed.SaveToFile(file);
  EXPECT_EQ(TDocxPackage::FromFile(file).PartNames(),
            (QStringList{QStringLiteral("word/document.xml"), QStringLiteral("[Content_Types].xml")}));
}

// A letter that does not fit on the disk says so in Dutch, leaves no
// half-written file and keeps the letter stored under its name before.
TEST(DocxPackage, AFullDiskIsSaidInDutchAndKeepsTheLetterBefore) {
  QTemporaryDir dir;
  const QString map = dir.filePath(QStringLiteral("vol"));
  ASSERT_TRUE(QDir().mkpath(map));
  // Declared after the temporary folder it stands in, so it is destroyed before that folder is
  // cleaned up.
  testsupport::TSmallDisk disk(map);
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  const QString file = map + QStringLiteral("/brief.docx");
  TDocxPackage p;
  p.SetPart(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
  // This first save succeeds and makes the letter that the failing save must leave alone.
  p.SaveToFile(file);
  // Bytes no compression makes smaller.
  QList<quint32> woorden(32 * 1024);
  // The fixed seed gives the same bytes in every run. 32 * 1024 numbers of 4 bytes make 131072
  // bytes, far more than the 4096 left on the disk below, and an archive cannot shrink them to
  // fit.
  QRandomGenerator(7).fillRange(woorden.data(), woorden.size());
  const QByteArray ruis(reinterpret_cast<const char*>(woorden.constData()), woorden.size() * 4);
  p.SetPart(QStringLiteral("word/media/image1.png"), ruis);
  disk.FillLeaving(4096);
  try {
    p.SaveToFile(file);
    ADD_FAILURE() << "saved on a full disk";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("Kan document '%1' niet opslaan: de schijf is vol. Maak ruimte vrij in de map %2 en probeer "
                             "het opnieuw.")
                  .arg(file, map));
  }
  // The old letter holds the content types alone; the image in this list would mean that the
  // failed save had replaced it.
  EXPECT_EQ(TDocxPackage::FromFile(file).PartNames(), QStringList(QStringLiteral("[Content_Types].xml")));
  // Hidden files are listed too, so that a temporary file left under a dotted name would show up
  // here.
  EXPECT_EQ(QDir(map).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral(".vol"),
                                                                           QStringLiteral("brief.docx")}));
}

// A letter that cannot be put in its place says why in Dutch, with what to
// do, and leaves nothing beside it: a read-only folder, a folder that cannot
// be made (a file stands in its place), a folder standing at its name.
TEST(DocxPackage, ALetterThatCannotBeSavedSaysWhyInDutch) {
  QTemporaryDir dir;
  const QString alleenLezen = dir.filePath(QStringLiteral("alleen-lezen"));
  ASSERT_TRUE(QDir().mkpath(alleenLezen));
  // The folder has to exist before the disk is mounted on it. It is made read-only by the mount
  // and not by its permissions, because root, which the mount needs, may write in spite of those.
  testsupport::TSmallDisk disk(alleenLezen);
  if (!disk.ReadOnly()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  QFile blok(dir.filePath(QStringLiteral("blok")));
  ASSERT_TRUE(blok.open(QIODevice::WriteOnly));
  blok.close();
  const QString bezet = dir.filePath(QStringLiteral("bezet.docx"));
  // The folder at the letter's name has a folder inside, so it cannot be cleared away as an empty
  // one could to make room for the file.
  ASSERT_TRUE(QDir().mkpath(bezet + QStringLiteral("/inhoud")));
  // Each case pairs a target with the reason expected after the shared start of the message. For
  // the last one the system's own text for EISDIR is filled in, the error for renaming a file over
  // a folder.
  const QList<std::pair<QString, QString>> gevallen{
      {alleenLezen + QStringLiteral("/brief.docx"),
       QStringLiteral("de map %1 kan alleen gelezen worden. Vraag de beheerder de map beschrijfbaar te maken en "
                      "probeer het opnieuw.")
           .arg(alleenLezen)},
      {blok.fileName() + QStringLiteral("/brief.docx"),
       QStringLiteral("de map %1 bestaat niet en kon niet gemaakt worden. Controleer of de map bereikbaar is en of de "
                      "documentenmap in de instellingen klopt, en probeer het opnieuw.")
           .arg(blok.fileName())},
      {bezet, QStringLiteral("het nieuwe document kon niet op de plaats van het oude gezet worden (%1). Sluit het "
                             "document als het elders geopend is en probeer het opnieuw.")
                  .arg(QString::fromLocal8Bit(std::strerror(EISDIR)))}};
  TDocxPackage p;
  p.SetPart(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
  // One package is used for all the targets, so a failed save must also leave it fit to be saved
  // again.
  for (const auto& [file, reden] : gevallen) {
    SCOPED_TRACE(file.toStdString());
    try {
      p.SaveToFile(file);
      ADD_FAILURE() << "saved";
    } catch (const EDocxError& e) {
      // Both texts go in with one arg call, which fills them in a single pass; a percent sign in a
      // path is then not taken for a place to fill.
      EXPECT_EQ(e.Message(), QStringLiteral("Kan document '%1' niet opslaan: %2").arg(file, reden));
    }
  }
  EXPECT_EQ(QDir(alleenLezen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  // These three are what the test made itself. A temporary file written beside bezet.docx before
  // the rename failed would appear as a fourth.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("alleen-lezen"), QStringLiteral("bezet.docx"), QStringLiteral("blok")}));
}

TEST(DocxPackage, RelationshipTargetsAndPartNames) {
  EXPECT_EQ(TDocxPackage::RelationshipsPartName(QStringLiteral("word/document.xml")),
            QStringLiteral("word/_rels/document.xml.rels"));
  // An empty part name stands for the package itself, whose relationships lie in _rels at the
  // root.
  EXPECT_EQ(TDocxPackage::RelationshipsPartName(QString()), QStringLiteral("_rels/.rels"));
  EXPECT_EQ(TDocxPackage::ResolveTarget(QStringLiteral("word/document.xml"), QStringLiteral("media/a.png")),
            QStringLiteral("word/media/a.png"));
  // A target is taken from the folder of the part that refers to it, here word, so ../ leads to
  // the root. One that starts with a slash counts from the root at once, and the result has no
  // leading slash in either case.
  EXPECT_EQ(TDocxPackage::ResolveTarget(QStringLiteral("word/document.xml"), QStringLiteral("../customXml/i.xml")),
            QStringLiteral("customXml/i.xml"));
  EXPECT_EQ(TDocxPackage::ResolveTarget(QStringLiteral("word/document.xml"), QStringLiteral("/word/x.xml")),
            QStringLiteral("word/x.xml"));
  EXPECT_EQ(TDocxPackage::RelativeTarget(QStringLiteral("word/document.xml"), QStringLiteral("word/media/b.png")),
            QStringLiteral("media/b.png"));

  TDocxPackage p;
  p.SetPart(QStringLiteral("word/media/image1.png"), "x");
  p.SetPart(QStringLiteral("word/media/image2.png"), "x");
  // image1 and image2 are both taken, so the number goes on to 3. A name that is still free, as in
  // the next line, comes back unchanged and gets no number.
  EXPECT_EQ(p.UniquePartName(QStringLiteral("word/media/image1.png")), QStringLiteral("word/media/image3.png"));
  EXPECT_EQ(p.UniquePartName(QStringLiteral("word/media/other.png")), QStringLiteral("word/media/other.png"));
}

TEST(DocxPackage, MainPartAndContentTypesOfAWrittenDocument) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("b.docx"));
  testsupport::WriteDocx(file, testsupport::Para(QStringLiteral("x")), testsupport::Para(QStringLiteral("kop")));
  TDocxPackage p = TDocxPackage::FromFile(file);
  EXPECT_EQ(p.MainDocumentPart(), QStringLiteral("word/document.xml"));
  EXPECT_EQ(p.ContentType(QStringLiteral("word/header1.xml")),
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"));
  // The extension is matched without regard to case, and the type follows from the name: the
  // default for png also serves x.PNG.
  EXPECT_EQ(p.ContentType(QStringLiteral("word/media/x.PNG")), QStringLiteral("image/png"));
  // No default for jpeg has been declared yet, which gives an empty text and no error.
  EXPECT_EQ(p.ContentType(QStringLiteral("word/media/x.jpeg")), QString());

  p.EnsureDefaultContentType(QStringLiteral("jpeg"), QStringLiteral("image/jpeg"));
  p.EnsureDefaultContentType(QStringLiteral("png"), QStringLiteral("image/other"));  // kept as it was
  // An override for one part name goes before the default of its extension. This one replaces the
  // type the document already had, the next adds one for a part that had none of its own.
  p.SetContentTypeOverride(QStringLiteral("word/document.xml"), QStringLiteral("t/main"));
  p.SetContentTypeOverride(QStringLiteral("word/numbering.xml"), QStringLiteral("t/num"));
  EXPECT_EQ(p.ContentType(QStringLiteral("word/media/x.jpeg")), QStringLiteral("image/jpeg"));
  EXPECT_EQ(p.ContentType(QStringLiteral("word/media/x.png")), QStringLiteral("image/png"));
  // Asked with a leading slash, the name finds the override that was set without it.
  EXPECT_EQ(p.ContentType(QStringLiteral("/word/document.xml")), QStringLiteral("t/main"));
  EXPECT_EQ(p.ContentType(QStringLiteral("word/numbering.xml")), QStringLiteral("t/num"));
}

TEST(DocxPackage, WhatIsNoPackageRaisesNamingTheFile) {
  QTemporaryDir dir;
  const QString text = dir.filePath(QStringLiteral("brief.docx"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("geen zip");
  f.close();
  // One file exists but is no archive, the other does not exist; both must raise the same kind of
  // error, starting with the full path.
  for (const QString& name : {text, dir.filePath(QStringLiteral("ontbreekt.docx"))}) {
    try {
      TDocxPackage::FromFile(name);
      ADD_FAILURE() << name.toStdString();
    } catch (const EDocxError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kan document '") + name + QStringLiteral("' niet openen: ")))
          << e.Message().toStdString();
    }
  }
  EXPECT_THROW(TDocxPackage::FromBytes(QByteArray("nope")), EDocxError);
  // No folder can be made under /proc, not even by root, so this save fails whatever rights the
  // test runs with.
  EXPECT_THROW(TDocxPackage().SaveToFile(QStringLiteral("/proc/geen/map/x.docx")), EDocxError);
}

}  // namespace
