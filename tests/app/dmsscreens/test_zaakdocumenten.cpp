// The window of the documents the ZS-DMS reported for its cases: the
// waiting rows of one case or of all, each with a local copy of its
// content, a broken message logged and left out, opening and deleting.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

#include "DialogTestHelpers.h"
#include "DmsScreensTest.h"
#include "PeerPaths.h"
#include "VolleSchijf.h"
#include "qvdblib.h"
#include "uZavDatabase.h"
#include "uZsDmsZaakDocumenten.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

class ZaakDocumentenTest : public DmsScreensTest {
 protected:
  void SetUp() override {
    DmsScreensTest::SetUp();
    // The window is reached from the administrator's list of requests.
    FParent->SetGebruikernummer(1);
  }
  // Stores a reported document of the case as the ZS-DMS describes it.
  void Meld(const QString& Zaak, const QString& Id, const QString& Bestandsnaam, const QString& Toegevoegd,
            const QByteArray& Inhoud = "%PDF-1.4 gemeld") {
    TZsDmsStubDocument d;
    d.Identificatie = Id;
    d.ZaakIdentificatie = Zaak;
    d.Titel = QStringLiteral("Besluit");
    d.Beschrijving = QStringLiteral("Besluit op de aanvraag");
    d.Bestandsnaam = Bestandsnaam;
    d.Inhoud = Inhoud;
    const QByteArray bericht =
        FZsDms->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QStringLiteral("ref"), FZsDms->DocumentObject(d));
    MeldBericht(Zaak, Id, Toegevoegd, QString::fromUtf8(bericht));
  }
  static void MeldBericht(const QString& Zaak, const QString& Id, const QString& Toegevoegd, const QString& Bericht) {
    Exec(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, toegevoegddd, bericht) "
                        "values (%1, %2, %3, %4)")
             .arg(Lit(Zaak), Lit(Id), Toegevoegd.isEmpty() ? QStringLiteral("NULL") : Lit(Toegevoegd), Lit(Bericht)));
  }
  static QStringList Regel(const QTreeWidget& Lijst, int Index) {
    QStringList result;
    const QTreeWidgetItem* item = Lijst.topLevelItem(Index);
    for (int i = 0; item && i < item->columnCount(); ++i) result.append(item->text(i));
    return result;
  }
};

TEST_F(ZaakDocumentenTest, OneCaseOrAllAreListedWithLocalCopiesAndABrokenMessageIsLogged) {
  Meld(QStringLiteral("ZK-0'1"), QStringLiteral("DOC-1"), QStringLiteral("besluit.pdf"),
       QStringLiteral("2024-03-14 10:00"));
  Meld(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("brief.docx"), QString());
  MeldBericht(QStringLiteral("ZK-2"), QStringLiteral("DOC-3"), QStringLiteral("2024-03-14 10:00"),
              QStringLiteral("<edc>niet af"));

  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 2);
  EXPECT_EQ(Regel(*form.lstvDocumenten, 0),
            (QStringList{QStringLiteral("ZK-0'1"), QStringLiteral("14-03-2024"), QStringLiteral("besluit.pdf"),
                         QStringLiteral("Besluit op de aanvraag")}));
  EXPECT_EQ(Regel(*form.lstvDocumenten, 1)[1], QStringLiteral("onbekend"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DOC-3 to ZAV. Error: Error parsing XML.")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("| Zaak: ZK-0'1 | Datum: 14-03-2024 | Bestandsnaam: besluit.pdf | "
                                       "Omschrijving: Besluit op de aanvraag |")),
            1);
  // The copy takes the extension of the document's own file name.
  const QString kopie = form.Document(1)->TempFilePath;
  EXPECT_EQ(QFileInfo(kopie).fileName(), QStringLiteral("ZK-2 - DOC-2.docx"));
  EXPECT_EQ(ReadTestFile(kopie), QByteArray("%PDF-1.4 gemeld"));

  // One case, its key in any case.
  form.LoadZaak(QStringLiteral("zk-0'1"));
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 1);
  EXPECT_EQ(form.Document(0)->Identificatie, QStringLiteral("DOC-1"));

  // Opening gives the local copy to the desktop.
  form.lstvDocumenten->setCurrentItem(form.lstvDocumenten->topLevelItem(0));
  form.cmdOpenen->click();
  EXPECT_EQ(FOpener->Opened, QStringList{form.Document(0)->TempFilePath});
}

// The case key, the document key and the file name, each as a parent, an
// absolute path, a Windows parent or a drive: the local copy lies in the
// program's own folder under the keys masked.
TEST_F(ZaakDocumentenTest, ACopyStaysInTheProgramsFolderWhateverTheKeysAndTheNameHold) {
  const QStringList kopieen{QStringLiteral("..#..#x - ..#..#x"), QStringLiteral("#abs#x - #abs#x"),
                            QStringLiteral("..#x - ..#x"), QStringLiteral("C##x - C##x")};
  for (int i = 0; i < PadenNaarBuiten().size(); ++i) {
    const QString pad = PadenNaarBuiten()[i];
    Meld(pad, pad, pad, QStringLiteral("2024-03-14 10:00"), "inhoud " + QByteArray::number(i));
  }
  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), kopieen.size());
  const QString map = FDir.filePath(QStringLiteral("share/zavedocs"));
  for (int i = 0; i < kopieen.size(); ++i) {
    const QString pad = PadenNaarBuiten()[i];
    SCOPED_TRACE(pad.toStdString());
    int rij = 0;
    while (rij < kopieen.size() && form.Document(rij)->Identificatie != pad) ++rij;
    ASSERT_LT(rij, kopieen.size());
    EXPECT_EQ(form.Document(rij)->TempFilePath, map + QLatin1Char('/') + kopieen[i]);
    EXPECT_EQ(ReadTestFile(map + QLatin1Char('/') + kopieen[i]), "inhoud " + QByteArray::number(i));
  }
  EXPECT_EQ(FilesOutside(FDir.path(), {map}), QStringList());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
}

TEST_F(ZaakDocumentenTest, AHostileMessageIsLoggedAndLeftOutAndTheOthersAreListed) {
  const auto store = [](const QString& Id, const QByteArray& Bericht) {
    ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                           "toegevoegddd, bericht) values ('ZK-2', %1, NULL, :BERICHT)")
                                .arg(Lit(Id)),
                            QStringLiteral("BERICHT"), QString::fromUtf8(Bericht));
  };
  QByteArray laughs = "<!DOCTYPE o [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
              QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  laughs += "]><object><titel>&l9;</titel></object>";
  // The deep one once crashed the window.
  store(QStringLiteral("DIEP"), QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000));
  store(QStringLiteral("LACH"), laughs);
  Meld(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("brief.docx"), QString());

  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 1);
  EXPECT_EQ(form.Document(0)->Identificatie, QStringLiteral("DOC-2"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DIEP to ZAV. Error: Error parsing XML. Line: 1, "
                                       "pos: 771, reason: Elements are nested deeper than 256 levels")),
            1);
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document LACH to ZAV. Error: Error parsing XML. Line: 1, "
                                       "pos: 13, reason: A document type declaration (DOCTYPE) is not allowed here")),
            1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 3);

  // A message the documents list's fill set aside is not read again; one
  // that was not set aside is.
  Exec(QStringLiteral("update zsdmszaakhasdoc set weigerreden = 'Error parsing XML.' where externedocsleutel = 'DIEP'"));
  form.LoadZaak(QStringLiteral("zk-2"));
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DIEP to ZAV.")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document LACH to ZAV.")), 2);
}

TEST_F(ZaakDocumentenTest, DeletingRemovesTheRowByItsKeysInAnyCaseCommitted) {
  Meld(QStringLiteral("ZK-0'1"), QStringLiteral("Doc-'1"), QStringLiteral("besluit.pdf"),
       QStringLiteral("2024-03-14 10:00"));
  Meld(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("brief.pdf"), QString());
  // The system reports its keys in its own case.
  Exec(QStringLiteral("update zsdmszaakhasdoc set externezaaksleutel = 'zk-0''1', externedocsleutel = 'doc-''1' "
                      "where externedocsleutel = 'Doc-''1'"));
  ZavDatabase->CommitRetaining();

  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 2);
  const int regel = form.Document(0)->Identificatie == QStringLiteral("Doc-'1") ? 0 : 1;
  form.lstvDocumenten->setCurrentItem(form.lstvDocumenten->topLevelItem(regel));
  form.cmdVerwijderen->click();
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 1);
  EXPECT_EQ(form.Document(0)->Identificatie, QStringLiteral("DOC-2"));
}

// A document sent again in a new version has a row of its own: deleting the
// line of one version leaves the other's row.
TEST_F(ZaakDocumentenTest, DeletingOneVersionLeavesTheOthersRow) {
  Meld(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("brief.pdf"), QStringLiteral("2024-03-14 10:00"),
       "versie 1");
  Meld(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("brief.pdf"), QStringLiteral("2024-03-15 10:00"),
       "versie 2");
  ZavDatabase->CommitRetaining();

  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 2);
  // Each version its own copy.
  EXPECT_NE(form.Document(0)->TempFilePath, form.Document(1)->TempFilePath);
  const QByteArray blijft = ReadTestFile(form.Document(1)->TempFilePath);
  form.lstvDocumenten->setCurrentItem(form.lstvDocumenten->topLevelItem(0));
  form.cmdVerwijderen->click();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
  ASSERT_EQ(form.lstvDocumenten->topLevelItemCount(), 1);
  EXPECT_EQ(ReadTestFile(form.Document(0)->TempFilePath), blijft);
}

// A local copy that cannot be written (a full disk) is no line and leaves
// no file; the message stays.
TEST_F(ZaakDocumentenTest, ACopyThatCannotBeWrittenIsNoLineAndLeavesNoFile) {
  Meld(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("brief.pdf"), QString(),
       QByteArray(8 * 1024, 'p'));
  const QString map = FDir.filePath(QStringLiteral("share/zavedocs"));
  testsupport::TVolleSchijf vol(map, 0);
  if (!vol.Gekoppeld()) GTEST_SKIP() << "no tmpfs can be mounted here";
  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  EXPECT_EQ(form.lstvDocumenten->topLevelItemCount(), 0);
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DOC-2 to ZAV. Error: De inhoud van document "
                                       "DOC-2 kon niet worden geschreven")),
            1);
  EXPECT_EQ(testsupport::TVolleSchijf::Bestanden(map), QStringList());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
}

TEST_F(ZaakDocumentenTest, Screenshot) {
  Meld(QStringLiteral("ZK-0001"), QStringLiteral("DOC-1"), QStringLiteral("besluit.pdf"),
       QStringLiteral("2024-03-14 10:00"));
  Meld(QStringLiteral("ZK-0001"), QStringLiteral("DOC-2"), QStringLiteral("tekening.pdf"), QString());
  TfrmZsDmsZaakDocumenten form;
  form.LoadAll();
  form.show();
  EXPECT_TRUE(SaveScreenshot(form, QStringLiteral("zsdmszaakdocumenten.png")));
}

}  // namespace
