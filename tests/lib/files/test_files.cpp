#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StandInProgram.h"
#include "TestSupport.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uExceptions.h"
#include "uNotify.h"
#include "uOpener.h"

namespace {

void Touch(const QString& fileName, const QByteArray& content = "x") {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile f(fileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

QByteArray ReadBytes(const QString& fileName) {
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FilesTest : public ::testing::Test {
 protected:
  QString InDir(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
};

}  // namespace

TEST_F(FilesTest, UniqueFileNameFindsTheFirstFreeNumber) {
  struct Case {
    QStringList Existing;
    QString Name, Expected;
  };
  const Case cases[] = {
      {{}, "report.doc", "report.doc"},
      {{}, "report (3).doc", "report (3).doc"},  // free, though numbered
      {{"report.doc"}, "report.doc", "report (1).doc"},
      {{"report.doc", "report (1).doc"}, "report.doc", "report (2).doc"},
      {{"report.doc", "report(1).doc"}, "report.doc", "report(2).doc"},
      {{"report (2).doc"}, "report (2).doc", "report (3).doc"},
      {{"report(7).doc"}, "report(7).doc", "report(8).doc"},
      {{"report.doc"}, "report.pdf", "report.pdf"},  // another extension is no clash
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    for (const QString& f : c.Existing) Touch(dir.filePath(f));
    EXPECT_EQ(UniqueFileName(dir.filePath(c.Name)), dir.filePath(c.Expected)) << c.Name.toStdString();
  }
}

TEST_F(FilesTest, UniqueFileNameLooksForTheNumberInTheNameOnly) {
  const QString folder = InDir("map (2)");
  Touch(folder + "/brief.doc");
  EXPECT_EQ(UniqueFileName(folder + "/brief.doc"), folder + "/brief (1).doc");
}

TEST_F(FilesTest, UniqueFileNameForExtensionsChecksEveryExtension) {
  Touch(InDir("brief.doc"));
  Touch(InDir("brief (1).pdf"));
  EXPECT_EQ(UniqueFileNameForExtensions(InDir("brief"), {".doc", ".pdf"}, false), InDir("brief (2)"));
  EXPECT_EQ(UniqueFileNameForExtensions(InDir("memo"), {".doc", ".pdf"}, false), InDir("memo"));
  EXPECT_EQ(UniqueFileNameForExtensions(InDir("brief.doc"), {".doc", ".pdf"}, true), InDir("brief (2).doc"));
}

TEST_F(FilesTest, CopyFileCheckedReportsEachFailureInDutch) {
  Touch(InDir("bron.txt"), "bron");
  Touch(InDir("sub/x"));
  QFile::link(InDir("bron.txt"), InDir("link.txt"));
  Touch(InDir("doelmap/vol/bestand"));  // a folder that cannot be deleted as a file

  struct Case {
    QString Source, Target, Expected;
  };
  const Case cases[] = {
      {InDir("weg.txt"), InDir("doel.txt"),
       "Kan bestand '%1' niet kopieren naar '%2': het bronbestand bestaat niet."},
      // The same file under another spelling: refused, and the file stays whole.
      {InDir("bron.txt"), InDir("sub/../bron.txt"),
       "Kan bestand '%1' niet kopieren naar '%2', zij zijn namelijk gelijk"},
      {InDir("bron.txt"), InDir("link.txt"),
       "Kan bestand '%1' niet kopieren naar '%2', zij zijn namelijk gelijk"},
      {InDir("bron.txt"), InDir("doelmap/vol"),
       "Kan bestand '%2' niet vegen, wellicht is het in gebruik. \rSluit het programma '%2' en probeer het opnieuw"},
      {InDir("bron.txt"), InDir("geen/map/doel.txt"),
       "Kan bestand '%1' niet kopieren naar '%2', controleer de paden, en of het doelbestand niet 'readonly' is"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(CopyFileChecked(c.Source, c.Target, error));
    EXPECT_EQ(error, QString(c.Expected).replace("%1", c.Source).replace("%2", c.Target));
  }
  EXPECT_EQ(ReadBytes(InDir("bron.txt")), "bron");
}

TEST_F(FilesTest, CopyFileCheckedReplacesTheTarget) {
  Touch(InDir("bron.txt"), "nieuw");
  Touch(InDir("BRON.txt"), "oud");  // another file: names are case-sensitive here
  QString error = "vorige";
  EXPECT_TRUE(CopyFileChecked(InDir("bron.txt"), InDir("BRON.txt"), error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadBytes(InDir("BRON.txt")), "nieuw");
}

// A free name is claimed by creating the file: whatever stands at a name,
// also what no look-up sees (a link to nowhere, as a file another program
// creates between the look-up and the copy would be), is skipped and left
// as it was; the copy goes into the file made, never through a link.
TEST_F(FilesTest, AFreeNameIsClaimedByCreatingTheFileAndNothingThereIsReplaced) {
  Touch(InDir("bron.pdf"), "nieuw");
  Touch(InDir("brief.pdf"), "eerste");
  ASSERT_TRUE(QFile::link(InDir("elders.pdf"), InDir("brief (1).pdf")));
  ASSERT_TRUE(QDir().mkpath(InDir("brief (2).pdf")));
  QString error;
  const QString claimed = ClaimUniqueFileName(InDir("brief.pdf"), error);
  EXPECT_EQ(claimed, InDir("brief (3).pdf")) << error.toStdString();
  EXPECT_EQ(QFileInfo(claimed).size(), 0);
  // The next claim takes the next name: the claimed file counts as taken.
  EXPECT_EQ(ClaimUniqueFileName(InDir("brief.pdf")), InDir("brief (4).pdf"));

  // Two writers of one name get a file each.
  const QString written = CopyFileToFreeName(InDir("bron.pdf"), InDir("brief.pdf"), error);
  EXPECT_EQ(written, InDir("brief (5).pdf")) << error.toStdString();
  EXPECT_EQ(ReadBytes(written), "nieuw");
  EXPECT_EQ(ReadBytes(InDir("brief.pdf")), "eerste");
  EXPECT_EQ(QFileInfo(InDir("brief (1).pdf")).symLinkTarget(), InDir("elders.pdf"));
  EXPECT_FALSE(QFileInfo::exists(InDir("elders.pdf")));
  EXPECT_TRUE(QFileInfo(InDir("brief (2).pdf")).isDir());

  // Only into a file that is there, and never through a link, also not
  // one to a plain file of another.
  Touch(InDir("van een ander.pdf"), "van een ander");
  ASSERT_TRUE(QFile::link(InDir("van een ander.pdf"), InDir("gelinkt.pdf")));
  EXPECT_FALSE(CopyFileIntoClaimed(InDir("bron.pdf"), InDir("gelinkt.pdf"), error));
  EXPECT_EQ(ReadBytes(InDir("van een ander.pdf")), "van een ander");
  EXPECT_FALSE(CopyFileIntoClaimed(InDir("bron.pdf"), InDir("brief (1).pdf"), error));
  EXPECT_FALSE(CopyFileIntoClaimed(InDir("bron.pdf"), InDir("nieuw.pdf"), error));
  EXPECT_FALSE(QFileInfo::exists(InDir("elders.pdf")));
  EXPECT_FALSE(QFileInfo::exists(InDir("nieuw.pdf")));
}

TEST_F(FilesTest, AFailedCopyToAFreeNameLeavesNoFile) {
  Touch(InDir("bron.pdf"), "inhoud");
  // Another's file under the wanted name: the copy goes to the name after
  // it, and a failed copy removes that one only.
  Touch(InDir("bezet.pdf"), "van een ander");
  QString error;
  EXPECT_EQ(CopyFileToFreeName(QStringLiteral("/proc/self/mem"), InDir("bezet.pdf"), error), QString());
  EXPECT_TRUE(error.contains(InDir("bezet (1).pdf"))) << error.toStdString();
  EXPECT_EQ(ReadBytes(InDir("bezet.pdf")), "van een ander");
  EXPECT_FALSE(QFileInfo::exists(InDir("bezet (1).pdf")));

  EXPECT_EQ(CopyFileToFreeName(InDir("weg.pdf"), InDir("doel.pdf"), error), QString());
  EXPECT_EQ(error, QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': het bronbestand bestaat niet.")
                       .arg(InDir("weg.pdf"), InDir("doel.pdf")));
  EXPECT_EQ(CopyFileToFreeName(InDir("bron.pdf"), InDir("geen/map/doel.pdf"), error), QString());
  EXPECT_TRUE(error.startsWith(QStringLiteral("Kan bestand '%1' niet aanmaken: ").arg(InDir("geen/map/doel.pdf"))))
      << error.toStdString();
  EXPECT_THROW(ClaimUniqueFileName(InDir("geen/map/doel.pdf")), Exception);
  // A source that opens but cannot be read (this process's memory from
  // address 0): the file made for it goes again.
  EXPECT_EQ(CopyFileToFreeName(QStringLiteral("/proc/self/mem"), InDir("doel.pdf"), error), QString());
  EXPECT_TRUE(error.startsWith(QStringLiteral("Kan bestand '/proc/self/mem' niet kopieren naar '%1', controleer")
                                   .arg(InDir("doel.pdf"))))
      << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(InDir("doel.pdf")));
}

// A name claimed free for every document extension, created at once: a
// name taken by any of them, or by what no look-up sees, is skipped.
TEST_F(FilesTest, ANameFreeForEveryExtensionIsClaimed) {
  const QStringList extensions{".doc", ".pdf", ".rtf"};
  Touch(InDir("brief.pdf"));
  ASSERT_TRUE(QFile::link(InDir("elders.rtf"), InDir("brief (1).rtf")));
  QString error;
  const QString eerste = ClaimUniqueFileNameForExtensions(InDir("brief"), extensions, ".rtf", error);
  EXPECT_EQ(eerste, InDir("brief (2).rtf")) << error.toStdString();
  EXPECT_TRUE(QFileInfo(eerste).isFile());
  EXPECT_EQ(QFileInfo(eerste).size(), 0);
  // Two claims of one name get a name each.
  EXPECT_EQ(ClaimUniqueFileNameForExtensions(InDir("brief"), extensions, ".rtf", error), InDir("brief (3).rtf"));
  EXPECT_EQ(ClaimUniqueFileNameForExtensions(InDir("memo"), extensions, ".doc", error), InDir("memo.doc"));
  EXPECT_FALSE(QFileInfo::exists(InDir("elders.rtf")));
  EXPECT_EQ(ClaimUniqueFileNameForExtensions(InDir("geen/map/brief"), extensions, ".rtf", error), QString());
  EXPECT_TRUE(error.startsWith(QStringLiteral("Kan bestand '%1' niet aanmaken: ").arg(InDir("geen/map/brief.rtf"))))
      << error.toStdString();
}

// What is planted in place of a claimed file between the claim and the
// copy (a FIFO, with or without a reader, a device, a folder) is refused at
// once: nothing waits for a FIFO's other side, nothing is written into it.
// A source that is no plain file is refused the same way.
TEST_F(FilesTest, ACopyIntoAClaimedNameWritesOnlyIntoAPlainFileAndNeverWaits) {
  const testsupport::TTestDeadline deadline(60, "a copy into a FIFO waited for its other side");
  Touch(InDir("bron.pdf"), "inhoud");
  const QString fifo = ClaimUniqueFileName(InDir("pijp.pdf"));
  ASSERT_TRUE(QFile::remove(fifo));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
  const QString map = ClaimUniqueFileName(InDir("map.pdf"));
  ASSERT_TRUE(QFile::remove(map) && QDir().mkdir(map));
  const QString notPlain = "Kan bestand '%1' niet kopieren naar '%2': daar staat geen gewoon bestand (meer); er is "
                           "niets geschreven.";
  QString error;
  for (const QString& target : {fifo, map, QStringLiteral("/dev/null")}) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_FALSE(CopyFileIntoClaimed(InDir("bron.pdf"), target, error));
    EXPECT_EQ(error, QString(notPlain).arg(InDir("bron.pdf"), target));
  }
  // With a reader at the other side the FIFO opens, and is refused still.
  const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(CopyFileIntoClaimed(InDir("bron.pdf"), fifo, error));
  EXPECT_EQ(error, QString(notPlain).arg(InDir("bron.pdf"), fifo));
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes were written into the FIFO";
  ::close(reader);
  EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

  // A FIFO as the source.
  const QString doel = ClaimUniqueFileName(InDir("doel.pdf"));
  EXPECT_FALSE(CopyFileIntoClaimed(fifo, doel, error));
  EXPECT_EQ(error, QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': het bronbestand is geen gewoon bestand.")
                       .arg(fifo, doel));
  EXPECT_EQ(CopyFileToFreeName(fifo, InDir("doel.pdf"), error), QString());
  EXPECT_FALSE(QFileInfo::exists(InDir("doel (1).pdf")));
}

// A full disk is said to be one, and the file claimed for the copy goes
// again; another's file under the wanted name stays.
TEST_F(FilesTest, AFullDiskIsSaidToBeOneAndLeavesNoFile) {
  const QString folder = InDir("vol");
  ASSERT_TRUE(QDir().mkpath(folder));
  testsupport::TSmallDisk disk(folder);
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  Touch(InDir("bron.pdf"), QByteArray(64 * 1024, 'p'));
  Touch(folder + "/brief.pdf", "van een ander");
  disk.FillLeaving(0);
  const QString expected = "Kan bestand '%1' niet kopieren naar '%2': de schijf is vol. Maak ruimte vrij in de map %3 "
                           "en probeer het opnieuw.";
  QString error;
  EXPECT_EQ(CopyFileToFreeName(InDir("bron.pdf"), folder + "/brief.pdf", error), QString());
  EXPECT_EQ(error, QString(expected).arg(InDir("bron.pdf"), folder + "/brief (1).pdf", folder));
  EXPECT_EQ(ReadBytes(folder + "/brief.pdf"), "van een ander");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System), QStringList{"brief.pdf"});

  const QString claimed = ClaimUniqueFileName(folder + "/nota.pdf");
  EXPECT_FALSE(CopyFileIntoClaimed(InDir("bron.pdf"), claimed, error));
  EXPECT_EQ(error, QString(expected).arg(InDir("bron.pdf"), claimed, folder));
  // A write through Qt says it the same way.
  QFile brief(folder + "/nota.txt");
  ASSERT_TRUE(brief.open(QIODevice::WriteOnly));
  const QByteArray veel(64 * 1024, 'b');
  EXPECT_FALSE(brief.write(veel) == veel.size() && brief.flush());
  EXPECT_EQ(SchrijfReden(brief.fileName(), brief),
            QStringLiteral("de schijf is vol. Maak ruimte vrij in de map %1 en probeer het opnieuw.").arg(folder));
  brief.close();
  disk.Empty();
  EXPECT_TRUE(CopyFileIntoClaimed(InDir("bron.pdf"), claimed, error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(claimed), QByteArray(64 * 1024, 'p'));
}

// Why a write or a rename failed, as the user reads it: a full disk (or a
// user's space used up), a read-only folder, missing rights and a folder
// that is not there in Dutch with the folder and what to do, anything else
// as the system says it. A claim on a full disk says it so.
TEST(SchrijfReden, AFullDiskIsSaidInDutchWithItsFolder) {
  const QString vol = QStringLiteral("de schijf is vol. Maak ruimte vrij in de map /data/7 en probeer het opnieuw.");
  const QString alleenLezen = QStringLiteral("de map /data/7 kan alleen gelezen worden. Vraag de beheerder de map "
                                             "beschrijfbaar te maken en probeer het opnieuw.");
  const QString rechten = QStringLiteral("u hebt geen rechten om in de map /data/7 te schrijven. Vraag de beheerder "
                                         "om schrijfrechten op die map en probeer het opnieuw.");
  const QString geenMap = QStringLiteral("de map /data/7 bestaat niet en kon niet gemaakt worden. Controleer of de map "
                                         "bereikbaar is en of de documentenmap in de instellingen klopt, en probeer "
                                         "het opnieuw.");
  const QList<std::pair<int, QString>> gevallen{{ENOSPC, vol},         {EDQUOT, vol},     {EROFS, alleenLezen},
                                                {EACCES, rechten},     {EPERM, rechten},  {ENOENT, geenMap},
                                                {ENOTDIR, geenMap},    {EIO, QString::fromLocal8Bit(std::strerror(EIO))}};
  for (const auto& [fout, tekst] : gevallen)
    EXPECT_EQ(SchrijfReden(QStringLiteral("/data/7/brief.pdf"), fout), tekst) << fout;
  // A rename that failed says the same for these; any other reason is said
  // as the old document not being replaced.
  for (const auto& [fout, tekst] : gevallen)
    EXPECT_EQ(VervangReden(QStringLiteral("/data/7/brief.pdf"), fout),
              fout == EIO ? QStringLiteral("het nieuwe document kon niet op de plaats van het oude gezet worden (%1). "
                                           "Sluit het document als het elders geopend is en probeer het opnieuw.")
                                .arg(tekst)
                          : tekst)
        << fout;
}

// A name that cannot be claimed says why in Dutch, with what to do: a full
// disk (no file can be made there any more, nor a folder, whose missing
// folder is no unreachable one), a read-only folder, a folder that cannot
// be made (a file stands in its place).
TEST_F(FilesTest, AClaimThatFailsSaysWhyInDutch) {
  const QString vol = InDir("vol");
  const QString alleenLezen = InDir("alleen-lezen");
  for (const QString& map : {vol, alleenLezen}) ASSERT_TRUE(QDir().mkpath(map));
  testsupport::TSmallDisk volle(vol, QStringLiteral("256k,nr_inodes=1"));
  testsupport::TSmallDisk gelezen(alleenLezen);
  if (!volle.Mounted() || !gelezen.ReadOnly()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  Touch(InDir("blok"));
  QString error;
  EXPECT_FALSE(QDir().mkpath(vol + "/nieuw"));
  EXPECT_EQ(ClaimUniqueFileName(vol + "/nieuw/brief.pdf", error), QString());
  EXPECT_EQ(error, QStringLiteral("Kan bestand '%1/nieuw/brief.pdf' niet aanmaken: de schijf is vol. Maak ruimte vrij "
                                  "in de map %1 en probeer het opnieuw.")
                       .arg(vol));
  const QList<std::pair<QString, QString>> gevallen{
      {vol, QStringLiteral("de schijf is vol. Maak ruimte vrij in de map %1 en probeer het opnieuw.")},
      {alleenLezen, QStringLiteral("de map %1 kan alleen gelezen worden. Vraag de beheerder de map beschrijfbaar te "
                                   "maken en probeer het opnieuw.")},
      {InDir("blok"), QStringLiteral("de map %1 bestaat niet en kon niet gemaakt worden. Controleer of de map "
                                     "bereikbaar is en of de documentenmap in de instellingen klopt, en probeer het "
                                     "opnieuw.")}};
  for (const auto& [map, reden] : gevallen) {
    SCOPED_TRACE(map.toStdString());
    QString error;
    EXPECT_EQ(ClaimUniqueFileName(map + "/brief.pdf", error), QString());
    EXPECT_EQ(error, QStringLiteral("Kan bestand '%1/brief.pdf' niet aanmaken: %2").arg(map, QString(reden).arg(map)));
  }
}

TEST_F(FilesTest, CopyFileShowErrorShowsUnlessSilent) {
  TNotificationRecorder dialogs;
  EXPECT_FALSE(CopyFileShowError(InDir("weg"), InDir("doel"), true));
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  EXPECT_FALSE(CopyFileShowError(InDir("weg"), InDir("doel"), false));
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_EQ(dialogs.Messages[0].Type, mtError);
  EXPECT_TRUE(dialogs.Messages[0].Text.contains("het bronbestand bestaat niet"));
}

TEST_F(FilesTest, UserFolderCopies) {
  qputenv("XDG_DATA_HOME", FDir.filePath("data").toLocal8Bit());
  const QString zav = UserAppDataFolder("ZAV");
  EXPECT_EQ(zav, InDir("data/ZAV/"));
  EXPECT_TRUE(QFileInfo(zav).isDir());

  Touch(InDir("help.hlp"), "een");
  EXPECT_EQ(CopyFileToUserFolder(InDir("help.hlp"), "ZAV"), zav + "help.hlp");
  Touch(InDir("help.hlp"), "twee");
  EXPECT_EQ(CopyFileToUserFolderOnce(InDir("help.hlp"), "ZAV"), zav + "help.hlp");
  EXPECT_EQ(ReadBytes(zav + "help.hlp"), "een");  // once: not copied again
  EXPECT_EQ(CopyFileToUserFolder(InDir("help.hlp"), "", InDir("temp")), InDir("temp/help.hlp"));
  EXPECT_EQ(ReadBytes(InDir("temp/help.hlp")), "twee");
  EXPECT_EQ(CopyFileToUserFolder(InDir("weg.hlp"), "ZAV"), InDir("weg.hlp"));
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, InvalidFileNameCharacters) {
  struct Case {
    QString Value, Check, Replaced, Masked, Safe;
  };
  const Case cases[] = {
      {"brief 12.doc", "", "brief 12.doc", "brief 12.doc", "brief 12.doc"},
      {"a:b?c", "Character ':' in value is not valid", "a_b_c", "a#b#c", "a_b_c"},
      {"x|y\"z", "Character '|' in value is not valid", "x_y_z", "x#y#z", "x_y_z"},
      {"o'neil/\\*<>", "Character '/' in value is not valid", "o'neil_____", "o'neil#####", "o_neil_____"},
      {"", "Value is empty", "", "Value is empty", ""},
  };
  for (const Case& c : cases) {
    QString value = c.Value;
    EXPECT_EQ(CheckInvalidFileNameChars(value, false), c.Check);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(CheckInvalidFileNameChars(value, true), c.Check);
    EXPECT_EQ(value, c.Replaced);
    EXPECT_EQ(MaskInvalidFileNameChars(c.Value), c.Masked);
    EXPECT_EQ(SafeFileName(c.Value), c.Safe);
  }
}

// An id or name a peer sent becomes one part of a file name: never a path,
// a parent, a drive or absolute, and nothing a Windows name cannot hold; a
// text that names nothing of its own is left to the caller.
TEST(OutsideNamePart, AnyTextBecomesOnePlainPartOfAName) {
  const struct {
    const char* Text;
    const char* Part;
  } cases[] = {
      {"D-17", "D-17"},
      {"../../x", "_._.._x"},
      {"/abs/x", "_abs_x"},
      {"..\\x", "_._x"},
      {"C:\\x", "C__x"},
      {"\\\\server\\share\\x", "__server_share_x"},
      {"a\nb\tc\x01\x7f.pdf", "a_b_c__.pdf"},
      {"x\"<>|*?y", "x______y"},
      {".verborgen", "_verborgen"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {" . .\t", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(OutsideNamePart(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Part));
  }
  // Shortened before its extension, never inside a character of two units.
  const QString lang = QString(60, u'a') + QStringLiteral("\U0001F600") + QString(100, u'b') + QStringLiteral(".pdf");
  const QString kort = OutsideNamePart(lang);
  EXPECT_LE(kort.toUtf8().size(), 120);
  EXPECT_TRUE(kort.endsWith(QLatin1String("b.pdf")));
  EXPECT_EQ(OutsideNamePart(QString(61, u'a') + QStringLiteral("\U0001F600") + QString(100, u'b'), 64),
            QString(61, u'a'));
}

// The joined path lies directly in the folder, or nothing is named.
TEST(PathInFolder, OnlyAPlainPartJoinsTheFolder) {
  EXPECT_EQ(PathInFolder(QStringLiteral("/tmp/map"), QStringLiteral("a.pdf")), QStringLiteral("/tmp/map/a.pdf"));
  EXPECT_EQ(PathInFolder(QStringLiteral("/tmp/map/"), QStringLiteral("..a")), QStringLiteral("/tmp/map/..a"));
  for (const char* naam : {"", ".", "..", "../x", "/abs/x", "..\\x", "C:\\x", "C:x", "a/b"}) {
    SCOPED_TRACE(naam);
    try {
      PathInFolder(QStringLiteral("/tmp/map"), QString::fromUtf8(naam));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("De bestandsnaam \"%1\" ligt niet in de map /tmp/map/; er is niets "
                                            "opgeslagen.")
                                 .arg(QString::fromUtf8(naam)));
    }
  }
}

TEST_F(FilesTest, IsFolderEmpty) {
  QDir(FDir.path()).mkpath("leeg");
  QDir(FDir.path()).mkpath("metmap/sub");
  Touch(InDir("verborgen/.x"));
  EXPECT_TRUE(IsFolderEmpty(InDir("leeg")));
  EXPECT_FALSE(IsFolderEmpty(InDir("metmap")));  // only an empty subfolder
  EXPECT_FALSE(IsFolderEmpty(InDir("verborgen")));
  EXPECT_TRUE(IsFolderEmpty(InDir("bestaatniet")));
}

TEST_F(FilesTest, DeleteFilesRecursiveAndDeleteFolder) {
  QTemporaryDir outside;
  Touch(outside.filePath("blijft.txt"));
  Touch(InDir("boom/a.txt"));
  Touch(InDir("boom/b.doc"));
  Touch(InDir("boom/.verborgen"));
  Touch(InDir("boom/sub/c.txt"));
  QFile::link(outside.path(), InDir("boom/link"));

  DeleteFilesRecursive(InDir("boom"), "*.txt", false);
  EXPECT_FALSE(QFile::exists(InDir("boom/a.txt")));
  EXPECT_TRUE(QFile::exists(InDir("boom/b.doc")));
  EXPECT_TRUE(QFile::exists(InDir("boom/sub/c.txt")));  // "sub" does not match the mask

  EXPECT_FALSE(DeleteFolder(InDir("boom")));  // the subfolder stays
  EXPECT_FALSE(QFile::exists(InDir("boom/sub/c.txt")));
  EXPECT_TRUE(QFileInfo(InDir("boom/sub")).isDir());
  EXPECT_TRUE(IsFolderEmpty(InDir("boom/sub")));
  EXPECT_TRUE(QFile::exists(outside.filePath("blijft.txt")));  // links are not followed

  DeleteFilesRecursive(InDir("boom"), "*.*", true);
  EXPECT_FALSE(QFileInfo::exists(InDir("boom")));
  EXPECT_TRUE(DeleteFolder(InDir("leeg")) == false);
  QDir(FDir.path()).mkpath("plat");
  Touch(InDir("plat/x"));
  EXPECT_TRUE(DeleteFolder(InDir("plat")));
  EXPECT_TRUE(TryDeleteFile(InDir("bestaatniet")) == false);
}

TEST_F(FilesTest, TextFiles) {
  Touch(InDir("bom.txt"), "\xEF\xBB\xBF" "een\r\ntwee\nd\xC3\xA9rde\r\n");
  QStringList lines{"blijft niet"};
  LoadStringsFromUtf8File(InDir("bom.txt"), lines);
  EXPECT_EQ(lines, (QStringList{"een", "twee", QString::fromUtf8("d\xC3\xA9rde")}));
  LoadStringsFromUtf8File(InDir("weg.txt"), lines);
  EXPECT_EQ(lines.size(), 3);

  SaveStringToUtf8File(InDir("utf8.txt"), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(ReadBytes(InDir("utf8.txt")), "caf\xC3\xA9");
  SaveStringToFile(InDir("ansi.txt"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
  EXPECT_EQ(ReadBytes(InDir("ansi.txt")), "caf\xE9 \x80");
  EXPECT_THROW(SaveStringToUtf8File(InDir("geen/map/x.txt"), "x"), Exception);
}

TEST_F(FilesTest, ATextFileWhoseSaveFailsPartWayKeepsItsOldContent) {
  // Larger than the limit below, so every write of it fails part way.
  const QByteArray old = QByteArray(8000, 'o');
  Touch(InDir("oud.txt"), old);
  const QStringList files = QDir(FDir.path()).entryList(QDir::Files);
  {
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_THROW(SaveStringToUtf8File(InDir("oud.txt"), QString(8000, u'n')), Exception);
    EXPECT_THROW(SaveStringToFile(InDir("oud.txt"), QString(8000, u'n')), Exception);
  }
  EXPECT_EQ(ReadBytes(InDir("oud.txt")), old);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), files) << "no temporary file is left behind";
}

TEST(FileNames, SplitFileNameAndMimeType) {
  struct Case {
    QString FileName, Path, Name, Ext;
  };
  const Case cases[] = {
      {"/data/brieven/brief.v1.docx", "/data/brieven/", "brief.v1", ".docx"},
      {"brief", "", "brief", ""},
      {"/data/map.d/leesmij", "/data/map.d/", "leesmij", ""},
  };
  for (const Case& c : cases) {
    QString path, name, ext;
    SplitFileName(c.FileName, path, name, ext);
    EXPECT_EQ(QStringList({path, name, ext}), QStringList({c.Path, c.Name, c.Ext}));
  }
  EXPECT_EQ(FileMimeType("brief.pdf"), "application/pdf");
  EXPECT_EQ(FileMimeType("scan.JPG"), "image/jpeg");
  EXPECT_EQ(FileMimeType("iets.onbekendeextensie"), "application/octet-stream");
}

// --- Windows, process and exception helpers ------------------------------------

CALVANE_DECLARE_EXCEPTION(EDatabaseError, Exception)

TEST(ExceptionTexts, ChainTextWalksInnerErrors) {
  std::exception_ptr inner = std::make_exception_ptr(std::runtime_error("disk vol"));
  std::exception_ptr middle = std::make_exception_ptr(EDatabaseError("Query mislukt!", inner));
  Exception outer("Opslaan mislukt\r\nregel 2", middle);

  struct Case {
    std::exception_ptr E;
    bool UseBr;
    QString Expected;
  };
  const Case cases[] = {
      {std::make_exception_ptr(Exception("Fout")), false, "Fout."},
      {std::make_exception_ptr(Exception("Fout!")), false, "Fout!"},
      {std::make_exception_ptr(Exception("")), false, ""},
      {middle, false, "Query mislukt!\r\nInner:\r\ndisk vol."},
      {std::make_exception_ptr(outer), false,
       "Opslaan mislukt\r\nregel 2.\r\nInner:\r\nQuery mislukt!\r\nInner:\r\ndisk vol."},
      {std::make_exception_ptr(outer), true,
       "Opslaan mislukt[br]regel 2.[br]Inner:[br]Query mislukt![br]Inner:[br]disk vol."},
  };
  for (const Case& c : cases) EXPECT_EQ(ExceptionChainText(c.E, c.UseBr), c.Expected);
  EXPECT_EQ(ExceptionChainText(outer, true), cases[5].Expected);
  EXPECT_EQ(ExceptionReportText("TmodData.Opslaan", std::runtime_error("kapot")),
            "Exception in TmodData.Opslaan. Details:\r\nkapot.");
  EXPECT_EQ(ExceptionReportText("X", middle, true), "Exception in X. Details:[br]Query mislukt![br]Inner:[br]disk vol.");
}

TEST(FormPlacement, CentresOnTheMouseAndKeepsFiftyPixelsInside) {
  const QRect monitor(0, 0, 1920, 1080);
  struct Case {
    QPoint Mouse;
    QRect Monitor;
    QPoint Expected;
  };
  const Case cases[] = {
      {{960, 540}, monitor, {760, 390}},
      {{1900, 1070}, monitor, {1920 - 400 - 50, 1080 - 300 - 50}},
      {{5, 5}, monitor, {50, 50}},
      {{2000, 100}, QRect(1920, 0, 1280, 1024), {1920 + 50, 50}},  // a second monitor
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceFormAtMouse(QSize(400, 300), c.Mouse, c.Monitor), c.Expected);
  // Taller than the monitor: the top stays visible.
  EXPECT_EQ(PlaceFormAtMouse(QSize(400, 1200), {960, 540}, monitor).y(), 50);
}

TEST(SystemInfo, GuidsUserAndMemory) {
  const QRegularExpression hex("^[0-9a-f]{32}$");
  const QRegularExpression registry("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
  const QString a = NewGuidHex(), b = NewGuidHex();
  EXPECT_TRUE(hex.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, b);
  EXPECT_TRUE(registry.match(NewGuidNoBraces()).hasMatch());
  EXPECT_FALSE(WindowsUserName().isEmpty());
  EXPECT_NE(WindowsUserName(), "Unknown");
  EXPECT_GT(ProcessWorkingSetSize(), 1024 * 1024);
}

TEST_F(FilesTest, ShellGoesThroughTheOpener) {
  TOpenerRecorder opener;
  TNotificationRecorder notes;
  Touch(InDir("brief.pdf"));
  ShellOpen(InDir("brief.pdf"));
  EXPECT_EQ(opener.Opened, QStringList{InDir("brief.pdf")});
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(notes.Messages.isEmpty());

  EXPECT_TRUE(ShellExecuteAndWait("/bin/sh", {"-c", "exit 0"}, true));
  ASSERT_EQ(opener.Programs.size(), 1);
  EXPECT_EQ(opener.Programs[0].Program, "/bin/sh");
  EXPECT_EQ(opener.Programs[0].Arguments, (QStringList{"-c", "exit 0"}));
  EXPECT_TRUE(opener.Programs[0].Wait);

  // A document is opened with its program, never waited for.
  EXPECT_TRUE(ShellExecuteAndWait(InDir("brief.pdf"), QStringList(), true));
  EXPECT_EQ(opener.Opened.size(), 2);
  opener.Succeed = false;
  EXPECT_FALSE(ShellExecuteAndWait("/bin/sh", QStringList(), false));
}

// An administrator's program setting is split as a command line, unless it
// names an existing program whole; the file is one absolute argument after
// its options, whatever its name holds.
TEST_F(FilesTest, AProgramSettingIsSplitAndTheFileStaysOneArgument) {
  TOpenerRecorder opener;
  const QString blanks = InDir("mijn viewer");
  Touch(blanks);
  const QString file = InDir("x\" --evil \"y.pdf");
  const testsupport::TWorkingFolder here(FDir.path());
  struct TCase {
    QString Setting;
    QString File;
    QString Program;
    QStringList Options;
  };
  const TCase cases[] = {
      {"toon", file, "toon", {}},
      {" \"/opt/mijn viewer/toon\" --unique -p 2 ", file, "/opt/mijn viewer/toon", {"--unique", "-p", "2"}},
      {blanks, "-rf.pdf", blanks, {}},
      {"toon --", "--help", "toon", {"--"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Setting.toStdString());
    opener.Programs.clear();
    EXPECT_TRUE(StartProgramWithFile(c.Setting, c.File));
    ASSERT_EQ(opener.Programs.size(), 1);
    EXPECT_EQ(opener.Programs[0].Program, c.Program);
    EXPECT_EQ(opener.Programs[0].Arguments, c.Options + QStringList{QDir(FDir.path()).absoluteFilePath(c.File)});
    EXPECT_FALSE(opener.Programs[0].Wait);
  }
  // An empty setting names no program.
  opener.Programs.clear();
  EXPECT_FALSE(StartProgramWithFile("  ", file));
  EXPECT_TRUE(opener.Programs.isEmpty());
}

TEST_F(FilesTest, WhatTheDesktopCannotTakeIsReportedAsAnError) {
  TOpenerRecorder opener;
  opener.Succeed = false;
  TNotificationRecorder notes;
  Touch(InDir("brief.pdf"));
  const QList<QPair<std::function<void()>, QString>> cases = {
      {[&] { ShellOpen(InDir("brief.pdf")); }, "Het bestand '" + InDir("brief.pdf") + "' kon niet geopend worden."},
      {[&] { ShellOpen(FDir.path()); }, "Het bestand '" + FDir.path() + "' kon niet geopend worden."},
      {[] { ShellOpen("https://example.org/zav"); }, "Het adres 'https://example.org/zav' kon niet geopend worden."},
      {[] { ShellOpen("mailto:loket@example.org"); }, "Het adres 'mailto:loket@example.org' kon niet geopend worden."},
      // Handed to the desktop, so started; its failure is said all the same.
      {[&] { EXPECT_TRUE(ShellExecuteAndWait(InDir("brief.pdf"), QStringList(), false)); },
       "Het bestand '" + InDir("brief.pdf") + "' kon niet geopend worden."},
  };
  for (const auto& [open, message] : cases) {
    SCOPED_TRACE(message.toStdString());
    notes.Clear();
    open();
    // Said from the event loop, after the caller is done.
    EXPECT_TRUE(notes.Messages.isEmpty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(notes.Messages.size(), 1);
    EXPECT_EQ(notes.Messages[0].Text, message);
    EXPECT_EQ(notes.Messages[0].Type, mtError);
  }
  EXPECT_EQ(opener.Opened.size(), cases.size());
}

// The desktop's own opener: the call returns at once, and nothing of the
// program runs within it; the opener's end gives the verdict whenever it
// comes. A failed start, a failure soon or late and a crash are said once,
// a good end is not.
TEST_F(FilesTest, TheDesktopsOpenerIsJudgedByItsEndWheneverThatComes) {
  using testsupport::TStubDesktopOpener;
  TNotificationRecorder notes;
  const QString brief = InDir("brief.pdf");
  Touch(brief);
  const QString adres = QStringLiteral("https://example.org/zav?a=1&b=2");
  const QString briefFout = "Het bestand '" + brief + "' kon niet geopend worden.";
  struct Case {
    TStubDesktopOpener::TMode Mode;
    QString Ending, Target, Message;
  };
  const QList<Case> cases = {
      {TStubDesktopOpener::EndsAtOnce, "exit 0", brief, {}},
      {TStubDesktopOpener::EndsAtOnce, "sleep 0.1; exit 3", brief, briefFout},
      {TStubDesktopOpener::EndsAtOnce, "sleep 3; exit 4", adres, "Het adres '" + adres + "' kon niet geopend worden."},
      {TStubDesktopOpener::EndsAtOnce, "ulimit -c 0; kill -SEGV $$", brief, briefFout},
      {TStubDesktopOpener::Missing, {}, brief, briefFout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ending.toStdString());
    notes.Clear();
    TStubDesktopOpener xdg(c.Mode, c.Ending);
    EXPECT_FALSE(testsupport::EventLoopRanWithin([&c] { ShellOpen(c.Target); }));
    EXPECT_TRUE(notes.Messages.isEmpty());
    if (c.Mode == TStubDesktopOpener::Missing) {
      testsupport::RunEventsUntil([&] { return !notes.Messages.isEmpty(); });
    } else {
      xdg.WaitForCalls(1);
      EXPECT_EQ(xdg.Opened(), QStringList{c.Target});
      const qint64 pid = xdg.Pids()[0];
      testsupport::RunEventsUntil([pid] { return !TStubDesktopOpener::ProcessExists(pid); });
      QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(notes.Texts(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
  }
}

TEST_F(FilesTest, AnOpenerStillRunningIsNeitherWaitedForNorKilledAndIsReapedWhenItEnds) {
  using testsupport::TStubDesktopOpener;
  TNotificationRecorder notes;
  TStubDesktopOpener xdg(TStubDesktopOpener::Held);
  Touch(InDir("brief.pdf"));
  EXPECT_FALSE(testsupport::EventLoopRanWithin([this] { ShellOpen(InDir("brief.pdf")); }));
  xdg.WaitForCalls(1);
  const qint64 pid = xdg.Pids()[0];
  // The program's events go on while the opener runs.
  QObject scope;
  bool ran = false;
  QTimer::singleShot(0, &scope, [&ran] { ran = true; });
  testsupport::RunEventsUntil([&ran] { return ran; });
  EXPECT_TRUE(TStubDesktopOpener::ProcessRuns(pid));
  xdg.Release();
  testsupport::RunEventsUntil([pid] { return !TStubDesktopOpener::ProcessExists(pid); });
  // It came to its own end.
  EXPECT_EQ(xdg.Finished(), QList<qint64>{pid});
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(notes.Messages.isEmpty());
}

// Run as a program of its own by the test below: opens the file named in
// CALVANE_OPEN_AND_END with the desktop's opener and ends when its input
// ends.
TEST(OpenerOfAProgram, OpensAndEndsWhenItsInputEnds) {
  const QString target = qEnvironmentVariable("CALVANE_OPEN_AND_END");
  if (target.isEmpty()) GTEST_SKIP() << "the program that ends in AnOpenerRunningWhenTheProgramEndsIsLeftToRun";
  Opener().OpenDocument(target, {});
  QFile input;
  ASSERT_TRUE(input.open(stdin, QIODevice::ReadOnly));
  input.readAll();
}

TEST_F(FilesTest, AnOpenerRunningWhenTheProgramEndsIsLeftToRun) {
  using testsupport::TStubDesktopOpener;
  TStubDesktopOpener xdg(TStubDesktopOpener::Held);
  Touch(InDir("brief.pdf"));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("CALVANE_OPEN_AND_END"), InDir("brief.pdf"));
  program.setProcessEnvironment(environment);
  program.setStandardOutputFile(QProcess::nullDevice());
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OpenerOfAProgram.OpensAndEndsWhenItsInputEnds")});
  ASSERT_TRUE(program.waitForStarted(-1));
  xdg.WaitForCalls(1);
  const qint64 pid = xdg.Pids()[0];
  program.closeWriteChannel();
  ASSERT_TRUE(program.waitForFinished(-1));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  ASSERT_TRUE(TStubDesktopOpener::ProcessRuns(pid)) << "the opener was ended with the program";
  xdg.Release();
  // No longer the test's child: its end is seen in the process table.
  while (TStubDesktopOpener::ProcessRuns(pid)) QThread::msleep(10);
  EXPECT_EQ(xdg.Finished(), QList<qint64>{pid});
}

// A name a row names is taken as a file's is, by every claim: the rule the
// program registers is asked for each name tried (for the letters' claim,
// for the base with each extension), and a rule that cannot tell makes the
// claim fail, creating nothing.
TEST_F(FilesTest, ANameTheRegisteredRuleNamesIsTakenByEveryClaim) {
  QStringList genoemd{InDir("brief.pdf"), InDir("brief (1).pdf"), InDir("memo (1).pdf")};
  bool kanNiet = false;
  RegisterNaamGenoemdVraag([&](const QStringList& Paden) {
    if (kanNiet) throw Exception(QStringLiteral("de database is niet bereikbaar"));
    for (const QString& pad : Paden)
      if (genoemd.contains(pad)) return true;
    return false;
  });
  const auto weg = qScopeGuard([] { RegisterNaamGenoemdVraag(nullptr); });
  Touch(InDir("bron.pdf"), "inhoud");
  QString error;
  EXPECT_EQ(ClaimUniqueFileName(InDir("brief.pdf"), error), InDir("brief (2).pdf")) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(InDir("brief.pdf")));
  EXPECT_EQ(CopyFileToFreeName(InDir("bron.pdf"), InDir("brief.pdf"), error), InDir("brief (3).pdf"));
  // "memo.rtf" is free as a file, but a row names "memo (1).pdf" and no
  // file the base "memo": the letter takes the base that no row names with
  // any extension.
  const QStringList extensions{".pdf", ".rtf"};
  Touch(InDir("memo.rtf"));
  EXPECT_EQ(ClaimUniqueFileNameForExtensions(InDir("memo"), extensions, ".rtf", error), InDir("memo (2).rtf"));
  genoemd.clear();
  EXPECT_EQ(ClaimUniqueFileName(InDir("brief.pdf"), error), InDir("brief.pdf"));

  kanNiet = true;
  EXPECT_EQ(ClaimUniqueFileName(InDir("nota.pdf"), error), QString());
  EXPECT_EQ(error, QStringLiteral("Kan bestand '%1' niet aanmaken: de database is niet bereikbaar").arg(InDir("nota.pdf")));
  EXPECT_EQ(ClaimUniqueFileNameForExtensions(InDir("nota"), extensions, ".pdf", error), QString());
  EXPECT_FALSE(QFileInfo::exists(InDir("nota.pdf")));
  EXPECT_THROW(NaamDoorRijGenoemd({InDir("nota.pdf")}), Exception);
}

// A folder that cannot be made says the error it met: a full disk as a full
// disk, something else in a folder's place as a folder that is not there.
TEST_F(FilesTest, AFolderThatCannotBeMadeSaysTheErrorItMet) {
  EXPECT_EQ(MaakMap(InDir("a/b/c")), 0);
  EXPECT_TRUE(QFileInfo(InDir("a/b/c")).isDir());
  EXPECT_EQ(MaakMap(InDir("a/b/c")), 0);
  Touch(InDir("blok"));
  EXPECT_EQ(MaakMap(InDir("blok/map")), ENOTDIR);
  EXPECT_EQ(MaakMap(InDir("blok")), ENOTDIR);
  const QString vol = InDir("vol");
  ASSERT_TRUE(QDir().mkpath(vol));
  testsupport::TSmallDisk disk(vol, QStringLiteral("256k,nr_inodes=1"));
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  EXPECT_EQ(MaakMap(vol + "/nieuw/map"), ENOSPC);
}

// Every road that makes a file under a name of its own choosing, in the
// program's sources: each either claims through the one claim (which asks
// whether a row names the name), or is listed here with why it needs not
// or how it asks. A road that is not listed fails this test until it is
// looked at.
TEST_F(FilesTest, EveryRoadThatClaimsANameIsKnown) {
  const QRegularExpression eigen(QStringLiteral(R"(O_EXCL|RENAME_NOREPLACE|\blinkat\s*\()"));
  const QRegularExpression claim(
      QStringLiteral(R"(\b(ClaimUniqueFileName(ForExtensions)?|ClaimMetNotitie(Op)?|CopyFileToFreeName|BewaarKopie)\s*\(|)"
                     R"(\bTKopieMetNotitie\b)"));
  QMap<QString, int> eigenWegen;
  QMap<QString, int> claims;
  const QDir bron(testsupport::SourceDir());
  for (const QString& map : {QStringLiteral("lib"), QStringLiteral("engine"), QStringLiteral("app")}) {
    QDirIterator it(bron.filePath(map), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString pad = it.next();
      const QString naam = bron.relativeFilePath(pad);
      QFile file(pad);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << naam.toStdString();
      for (const QString& regel : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString code = regel.trimmed();
        if (code.startsWith(QLatin1String("//"))) continue;
        if (eigen.match(code).hasMatch()) ++eigenWegen[naam];
        if (claim.match(code).hasMatch()) ++claims[naam];
      }
    }
  }
  // Made exclusively by a road of its own.
  const QMap<QString, int> verwachtEigen{
      // The claim itself: each name tried after the rule.
      {QStringLiteral("lib/qvlibFiles.cpp"), 1},
      // A store's note (its own folder, no document's name); and the
      // claim's noted creation, which the claim calls after the rule.
      {QStringLiteral("app/data/uOpslagNotitie.cpp"), 3},
      // The free ".old" name of a cut source: asks the rule itself.
      {QStringLiteral("app/data/uZavUtil.cpp"), 1},
      // The embedded database's own record beside its file.
      {QStringLiteral("lib/uFbEmbedded.cpp"), 2},
  };
  EXPECT_EQ(eigenWegen, verwachtEigen);
  // The roads through the claim, each asking the rule there: lines that
  // call it, per source.
  const QMap<QString, int> verwachtClaims{
      // The claims themselves and the copy to a free name.
      {QStringLiteral("lib/qvlibFiles.cpp"), 10},
      // The noted claims, the store's copy (TKopieMetNotitie, BewaarKopie).
      {QStringLiteral("app/data/uOpslagNotitie.cpp"), 14},
      // A person's document added.
      {QStringLiteral("app/cases/uShowPersoon.cpp"), 1},
      // A permit's document added.
      {QStringLiteral("app/dossier/fmVergunning.cpp"), 1},
      // A subject's document added; a fill's temporary content.
      {QStringLiteral("app/data/dmDataDocumenten.cpp"), 2},
      // A copy to a free name.
      {QStringLiteral("app/data/uZavUtil.cpp"), 1},
      // A document from outside stored in its dossier.
      {QStringLiteral("app/couplings/uExternDocument.cpp"), 1},
      // The store's version fetched for comparison.
      {QStringLiteral("app/couplings/ueDocsClient.cpp"), 1},
      // Corsa's fetch, and its registration of a new document.
      {QStringLiteral("app/couplings/uCorsaKoppeling.cpp"), 1},
      {QStringLiteral("app/couplings/dmCorsaKoppeling.cpp"), 1},
      // Verseon's registration of a new document.
      {QStringLiteral("app/couplings/uVerseon.cpp"), 1},
      // The ZS-DMS's documents shown for the administrator.
      {QStringLiteral("app/couplings/uZsDmsZaakDocumenten.cpp"), 1},
      // A letter, and a document turned into PDF.
      {QStringLiteral("app/documents/uPapaTekstProd.cpp"), 1},
      {QStringLiteral("app/documents/uPDFCreator.cpp"), 1},
  };
  EXPECT_EQ(claims, verwachtClaims);
}
