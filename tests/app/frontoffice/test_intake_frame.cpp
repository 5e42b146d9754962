// The frame of the front-office intake: every received message stored
// first, the raw message registered in the document store (UTF-8, masked
// file name) or kept in its folder when that fails, retries registered
// nowhere, and every failure parked with its kind's text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "FrontOfficeTest.h"
#include "PeerPaths.h"
#include "uOstvFoRequest.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// The complete text as stored, with the entry operation and the inner step in front. The tests
// compare it literally, so a changed wording shows up here.
const QString kZonderKvk = QStringLiteral(
    "Fout in VerwerkHorecaAanvraag: GetBsnOfKvkEnVestigingsnummer: KvK nummer of BSN moet geleverd worden, maar niet "
    "allebei.");

// Takes the company number out of the message, which leaves neither number nor BSN and makes the
// request fail early. If the fixture held another number the text would come back unchanged.
QString ZonderKvk(QString Bericht) { return Bericht.replace(QStringLiteral("<fo:kvk>12345678</fo:kvk>"), QString()); }

// Joins the newest park row and its reason into one line: case key, document id, message id, date,
// category, text. The coalesce is needed because one null would turn the whole concatenation into
// null. A row with several reasons would yield several records, so it suits cases with one reason.
QString LaatstGeparkeerd() {
  return apptest::Text(
      QStringLiteral("select b.externezaaksleutel || '|' || coalesce(b.soapexterndocnr, '') || '|' || b.foberichtnr || '|' "
                     "|| cast(b.datum as date) || '|' || r.fofoutredencatnr || '|' || r.melding from fofoutbericht b join "
                     "fofoutreden r on r.fofoutberichtnr = b.fofoutberichtid where b.fofoutberichtid = (select "
                     "max(fofoutberichtid) from fofoutbericht)"));
}

}  // namespace

TEST_F(FrontOfficeTest, AParkedMessageIsStoredUploadedAndItsFileRemoved) {
  const QString bericht = ZonderKvk(Bericht(QStringLiteral("horeca.xml")));
  TOstvFoRequest request;
  // The call reports failure by returning false; the tests read the reason from the park row.
  EXPECT_FALSE(request.VerwerkHorecaAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)));
  // Once the document store holds the message under DOC-1, the park row refers to that document
  // and its message number is 0.
  EXPECT_EQ(LaatstGeparkeerd(), QStringLiteral("HOR.2024.0001|DOC-1|0|2024-03-14|0|") + kZonderKvk);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 1);
  EXPECT_EQ(Text(QStringLiteral("select bericht from fobericht where foberichtid = %1").arg(request.OpgeslagenFoBerichtID())),
            bericht);
  const TEDocsStub::TDocument upload = FEDocs->Document(QStringLiteral("DOC-1"));
  EXPECT_EQ(upload.Zaak, QStringLiteral("HOR.2024.0001"));
  EXPECT_EQ(upload.Omschrijving, QStringLiteral("Aanvraag (Soapbericht) afkomstig uit FO"));
  // Compares bytes and not text, so a different encoding or an added byte-order mark would be
  // noticed.
  EXPECT_EQ(FEDocs->LastUpload().Bytes, bericht.toUtf8());
  EXPECT_TRUE(QDir(TempMap()).entryList(QDir::Files).isEmpty());
}

// Runs the same failing upload twice, as service and as user, because the folder for the kept copy
// depends on that.
TEST_F(FrontOfficeTest, AMessageTheStoreCannotTakeStaysInItsFolderAndItsParkRowNamesTheStoredCopy) {
  struct TGeval {
    const char* Naam;
    bool Service;
    QString Map;
  };
  const TGeval gevallen[] = {
      {"unattended: the service's folder", true, TempMap()},
      {"a user: the log folder", false, FDir.filePath(QStringLiteral("log"))},
  };
  // Nothing is expected to listen on port 1 of the local machine, so the upload fails at once
  // without a stub having to refuse it.
  SetSetting(QStringLiteral("edocs_server_adres"), QStringLiteral("http://127.0.0.1:1/edocs"));
  ZavDatabase->CommitRetaining();
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    QString bericht = ZonderKvk(Bericht(QStringLiteral("horeca.xml")));
    // A key with path parts shows the masking: each slash becomes a number sign, so ../a/b gives
    // the file name aanvraag..#a#b.xml.
    bericht.replace(QStringLiteral("HOR.2024.0001"), QStringLiteral("../a/b"));
    TOstvFoRequest request;
    request.SetIsService(g.Service);
    request.SetFoBerichtID(-1);
    EXPECT_FALSE(request.VerwerkHorecaAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)));
    // The key cannot lead out of the folder; the text is UTF-8 without a
    // byte-order mark, so a retried "é" still reads.
    const QString bestand = QDir(g.Map).filePath(QStringLiteral("aanvraag..#a#b.xml"));
    EXPECT_EQ(ReadTestFile(bestand), bericht.toUtf8());
    EXPECT_TRUE(bericht.contains(QStringLiteral("Café")));
    const int opgeslagen = request.OpgeslagenFoBerichtID();
    EXPECT_GT(opgeslagen, 0);
    // The document id between the first two bars is empty here, and the message number is that of
    // the stored copy. The reason is the failed registration and not the absent company number, so
    // registration comes before that check.
    EXPECT_EQ(LaatstGeparkeerd(),
              QStringLiteral("../a/b||%1|2024-03-14|0|Fout in VerwerkHorecaAanvraag: Registratie soapbericht in eDocs is "
                             "niet gelukt. Opgeslagen als '%2'.")
                  .arg(opgeslagen)
                  .arg(bestand));
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fobericht where foberichtid = %1").arg(opgeslagen)), 1);
    EXPECT_EQ(Text(QStringLiteral("select bericht from fobericht where foberichtid = %1").arg(opgeslagen)), bericht);
  }
}

// The case key as a parent, an absolute path, a Windows parent or a drive:
// the kept copy lies in the log folder under the key masked.
TEST_F(FrontOfficeTest, AKeptMessageStaysInTheLogFolderWhateverItsKeyHolds) {
  SetSetting(QStringLiteral("edocs_server_adres"), QStringLiteral("http://127.0.0.1:1/edocs"));
  ZavDatabase->CommitRetaining();
  // These names stand in the same order as the paths of PadenNaarBuiten, since the loop pairs them
  // by index.
  const QStringList bestanden{QStringLiteral("aanvraag..#..#x.xml"), QStringLiteral("aanvraag#abs#x.xml"),
                              QStringLiteral("aanvraag..#x.xml"), QStringLiteral("aanvraagC##x.xml")};
  const QString log = FDir.filePath(QStringLiteral("log"));
  for (int i = 0; i < PadenNaarBuiten().size(); ++i) {
    SCOPED_TRACE(PadenNaarBuiten()[i].toStdString());
    QString bericht = ZonderKvk(Bericht(QStringLiteral("horeca.xml")));
    bericht.replace(QStringLiteral("HOR.2024.0001"), PadenNaarBuiten()[i]);
    TOstvFoRequest request;
    request.SetIsService(false);
    request.SetFoBerichtID(-1);
    EXPECT_FALSE(request.VerwerkHorecaAanvraag(Doc(bericht), bericht, EncodeDate(2024, 3, 14)));
    EXPECT_EQ(ReadTestFile(QDir(log).filePath(bestanden[i])), bericht.toUtf8());
  }
  // Four keys must give four separate files; two keys masked to one name would overwrite each
  // other and lower the count.
  EXPECT_EQ(QDir(log).entryList({QStringLiteral("aanvraag*")}, QDir::Files).size(), bestanden.size());
  // Searches the rest of the temporary folder for the tail that the file names share, so a copy
  // that slipped out of the log folder is found.
  EXPECT_EQ(FilesOutside(FDir.path(), {log}).filter(QStringLiteral("x.xml")), QStringList());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
}

// The retry entry gets the document id from the earlier attempt and no message text, so the park
// row repeats what the caller supplied: DOC-OUD and message number -1.
TEST_F(FrontOfficeTest, ARetryIsNeitherWrittenNorStoredAgainAndKeepsItsDocumentId) {
  const QString bericht = ZonderKvk(Bericht(QStringLiteral("horeca.xml")));
  TOstvFoRequest request;
  request.SetIsService(false);
  request.SetFoBerichtID(-1);
  EXPECT_FALSE(request.VerwerkHorecaAanvraagRetry(Doc(bericht), EncodeDate(2024, 3, 14), QStringLiteral("DOC-OUD")));
  EXPECT_EQ(LaatstGeparkeerd(), QStringLiteral("HOR.2024.0001|DOC-OUD|-1|2024-03-14|0|") + kZonderKvk);
  EXPECT_FALSE(FEDocs->Operations().contains(QStringLiteral("documentRegistreren")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fobericht")), 0);
  // The folders do not even exist, which shows that no file was written and then removed.
  EXPECT_FALSE(QFileInfo::exists(TempMap()));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("log"))));
}
