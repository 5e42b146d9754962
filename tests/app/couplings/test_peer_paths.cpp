// Ids and names a peer sends that reach a local path, each given as a
// parent, an absolute path, a Windows parent and a drive: the document store's
// id of a document to update and of a parked message, and the ZS-DMS's
// document key and file name of an announced document. The program's folders
// lie two levels below the test's folder, so that a name that led out of them
// shows as a file written elsewhere in it.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PeerPaths.h"
#include "RaisedMessage.h"
#include "TEDocsStub.h"
#include "ZsDmsTest.h"
#include "dmData.h"
#include "qvdblib.h"
#include "uCouplingRegistration.h"
#include "uFailedFORequests.h"
#include "ueDocsClient.h"

using namespace couplingtest;

namespace {

// The store, which also notes where the program has put files while it asks:
// the fetched version is a working copy that is gone afterwards.
class TWatchedEDocsStub : public TEDocsStub {
 public:
  std::function<void()> BijVraag;

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override {
    if (BijVraag) BijVraag();
    return TEDocsStub::Answer(Request);
  }
};

class PeerPathsTest : public ZsDmsTest {
 protected:
  void SetUp() override {
    ZsDmsTest::SetUp();
    qputenv("XDG_DATA_HOME", QFile::encodeName(Map(QStringLiteral("prog/share"))));
    SetSetting(QStringLiteral("doelbestanden"), Map(QStringLiteral("prog/docs")), kGebied);
    SetSetting(QStringLiteral("edocs_server_adres"), FEDocs.Adres());
  }
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    ZsDmsTest::TearDown();
  }

  QString Map(const QString& Naam) const { return FDir.filePath(Naam); }
  QString Zavedocs() const { return Map(QStringLiteral("prog/share/zavedocs")); }
  // Nothing was written outside the folders given, nor at "/abs".
  void ExpectNothingOutside(const QStringList& Folders) const {
    EXPECT_EQ(FilesOutside(FDir.path(), Folders), QStringList());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
  }

  TWatchedEDocsStub FEDocs;
};

// The version in the store is fetched under the id mapped to one part of a
// name in the program's own folder, whatever the id holds; an id of dots
// alone names no file and is refused before anything is asked or written.
TEST_F(PeerPathsTest, AnEDocsIdFetchesTheStoredVersionIntoTheProgramsFolder) {
  const QString werk = Map(QStringLiteral("werk"));
  QDir().mkpath(werk);
  const QString brief = WriteTestFile(werk + QStringLiteral("/brief.pdf"), "nieuw");
  const QStringList ids = PadenNaarBuiten();
  const QStringList kopieen{QStringLiteral("_._.._x_brief.pdf"), QStringLiteral("_abs_x_brief.pdf"),
                            QStringLiteral("_._x_brief.pdf"), QStringLiteral("C__x_brief.pdf")};
  // While the program asks the store, its working copy stands in its own
  // folder and nothing stands elsewhere.
  QStringList gezien, elders;
  FEDocs.BijVraag = [&] {
    gezien += QDir(Zavedocs()).entryList(QDir::Files);
    elders += FilesOutside(FDir.path(), {Zavedocs(), werk});
  };
  TeDocsClient client(1, QStringLiteral("ZAV"));
  for (int i = 0; i < ids.size(); ++i) {
    const QString id = ids[i];
    SCOPED_TRACE(id.toStdString());
    TEDocsStub::TDocument d;
    d.Id = id;
    d.Versies.append({"oud " + id.toUtf8(), QStringLiteral(".pdf"), QStringLiteral("brief.pdf")});
    FEDocs.AddDocument(d);
    gezien.clear();
    client.UpdateDocument(brief, id);
    EXPECT_TRUE(gezien.contains(kopieen[i])) << gezien.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(elders, QStringList());
    EXPECT_EQ(QDir(Zavedocs()).entryList(QDir::Files), QStringList());
    const TEDocsStub::TDocument na = FEDocs.Document(id);
    ASSERT_EQ(na.Versies.size(), 2);
    EXPECT_EQ(na.Versies[1].Bytes, QByteArray("nieuw"));
  }
  ExpectNothingOutside({Zavedocs(), werk});

  const int gevraagd = FEDocs.RequestCount();
  for (const QString& id : {QStringLiteral(".."), QStringLiteral(" . ")}) {
    EXPECT_EQ(RaisedMessage([&] { client.UpdateDocument(brief, id); }),
              QStringLiteral("Het eDocs-document \"%1\" kan niet bijgewerkt worden: zijn sleutel kan geen bestandsnaam "
                             "worden. Er is niets opgehaald of verstuurd.")
                  .arg(id));
  }
  EXPECT_EQ(FEDocs.RequestCount(), gevraagd);
  FEDocs.BijVraag = nullptr;
}

// A parked message is fetched from the store under its id masked.
TEST_F(PeerPathsTest, AParkedMessageIdFetchesTheMessageIntoTheProgramsFolder) {
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  const QStringList bestanden{QStringLiteral("..#..#x.xml"), QStringLiteral("#abs#x.xml"), QStringLiteral("..#x.xml"),
                              QStringLiteral("C##x.xml")};
  for (int i = 0; i < PadenNaarBuiten().size(); ++i) {
    const QString id = PadenNaarBuiten()[i];
    SCOPED_TRACE(id.toStdString());
    TEDocsStub::TDocument d;
    d.Id = id;
    d.Versies.append({"<bericht>" + QByteArray::number(i) + "</bericht>", QStringLiteral(".xml"),
                      QStringLiteral("aanvraag.xml")});
    FEDocs.AddDocument(d);
    EXPECT_EQ(TfrmFailedFORequests::GetSoapBericht(-1, id), QStringLiteral("<bericht>%1</bericht>").arg(i));
    EXPECT_TRUE(QFileInfo::exists(Zavedocs() + QLatin1Char('/') + bestanden[i]));
  }
  ExpectNothingOutside({Zavedocs()});
}

// A document the ZS-DMS announced lands in its subject's folder under its
// own name's last part, by way of a temporary file named by its key masked;
// the key and the name are the peer's.
TEST_F(PeerPathsTest, AnAnnouncedZsDmsDocumentLandsInItsSubjectsFolder) {
  RegisterCouplings();
  struct TAfmelden {
    ~TAfmelden() { UnregisterCouplings(); }
  } afmelden;
  QStringList mappen{Zavedocs()};
  QList<int> subjecten;
  for (int i = 0; i < PadenNaarBuiten().size(); ++i) {
    const QString pad = PadenNaarBuiten()[i];
    const int subject = AddSubject(QStringLiteral("Cafe %1").arg(i), kGebied);
    AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-%1").arg(i));
    subjecten << subject;
    mappen << Map(QStringLiteral("prog/docs/%1").arg(subject));
    TZsDmsStubDocument d;
    d.Identificatie = pad;
    d.ZaakIdentificatie = QStringLiteral("ZK-%1").arg(i);
    d.Bestandsnaam = pad;
    d.Inhoud = "inhoud " + QByteArray::number(i);
    const QString bericht = QString::fromUtf8(FStub->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"),
                                                          QStringLiteral("r"),
                                                          "<ZKN:antwoord>" + FStub->DocumentObject(d) + "</ZKN:antwoord>"));
    Exec(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, toegevoegddd, bericht) "
                        "values ('ZK-%1', '%2', '2024-03-14 10:00', '%3')")
             .arg(QString::number(i), SqlEscape(pad), SqlEscape(bericht)));
  }
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  EXPECT_EQ(Count(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  for (int i = 0; i < subjecten.size(); ++i) {
    SCOPED_TRACE(PadenNaarBuiten()[i].toStdString());
    const QString pad = Map(QStringLiteral("prog/docs/%1/x").arg(subjecten[i]));
    EXPECT_EQ(ReadTestFile(pad), "inhoud " + QByteArray::number(i));
    EXPECT_EQ(Text(QStringLiteral("select pad from document where subjectnr = %1").arg(subjecten[i])), pad);
  }
  ExpectNothingOutside(mappen);
}

}  // namespace
