// A document's file name stays its own while any row names it: through the
// list's own buttons with Corsa, Verseon and the document store, an upload
// (or the list's close) that removed the local copy leaves its name taken;
// a file that two rows name stays while one of them lacks the system's id;
// an upload whose id was never committed is joined to its row at the next
// build; a full disk is said as one.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

#include "DialogTestHelpers.h"
#include "DocumentenLijstTest.h"
#include "RaisedMessage.h"
#include "TEDocsStub.h"
#include "TestSupport.h"
#include "dmData.h"
#include "qvlibFiles.h"
#include "uCommitUitkomst.h"
#include "uDocumentenLijstDms.h"
#include "uOpenPreviewDialog.h"
#include "uOpslagNotitie.h"
#include "uQvSoapClient.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"
#include "uZavDocument.h"
#include "ueDocsClient.h"

using apptest::Lit;
using couplingtest::TEDocsStub;
using doclisttest::DocumentenLijstTest;

namespace {

QByteArray Inhoud(const QString& Pad) {
  QFile file(Pad);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<geen bestand>");
}

// What a fake system holds: each id with the bytes of its versions and its
// name, as sent.
struct TOpslag {
  QMap<QString, QList<QByteArray>> Versies;
  QMap<QString, QString> Namen;
  QString Prefix;
  int Volgende = 1;

  QString Nieuw(const QString& Bestand) {
    const QString id = Prefix + QString::number(Volgende++);
    Versies[id] = {Inhoud(Bestand)};
    Namen[id] = QFileInfo(Bestand).fileName();
    return id;
  }
  QByteArray Laatste(const QString& Id) const { return Versies.value(Id).isEmpty() ? QByteArray() : Versies[Id].last(); }
};

// Registers a document of the system as Corsa's and Verseon's couplings do:
// fetched, copied under a free name into the subject's folder, its row
// with the system's id committed with it.
void RegistreerAlsKoppeling(int SubjectID, const QString& Id, const QString& Naam, const QByteArray& Bytes) {
  QTemporaryDir opgehaald;
  const QString bron = opgehaald.filePath(Naam);
  QFile file(bron);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(Bytes);
  file.close();
  QString fout;
  BewaarKopie(bron, modDataParent->GetSubjectPath(SubjectID) + Naam, [&](const QString& Kopie) {
    CommitAsOneUnit(*ZavDatabase, [&] {
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("insert into document (documentid, stapnr, procesnr, subjectnr, beschrijving, pad, naam, "
                         "md5checksum, externid) values (gen_id(gen_documentid, 1), 1, %1, %2, 'ingevoerd', %3, %4, "
                         "%5, %6)")
              .arg(modDataParent->GetAnyProcesID(SubjectID))
              .arg(SubjectID)
              .arg(Lit(Kopie), Lit(QFileInfo(Kopie).fileName()), Lit(modDataParent->GetMD5(Kopie)), Lit(Id)));
    });
  }, fout);
  EXPECT_TRUE(fout.isEmpty()) << fout.toStdString();
}

class TOpslagCorsa : public ICorsaDocumenten {
 public:
  explicit TOpslagCorsa(TOpslag& Opslag) : F(Opslag) {}
  void GetFileList(int, int, QStringList& Ids) override { Ids = F.Versies.keys(); }
  void GetNewFile(int SubjectID, int, const QString& CorsaID) override {
    RegistreerAlsKoppeling(SubjectID, CorsaID, F.Namen[CorsaID], F.Laatste(CorsaID));
  }
  void GetFile(int, const QString& ExternID, const QString& TargetFile) override {
    QFile file(TargetFile);
    if (file.open(QIODevice::WriteOnly)) file.write(F.Laatste(ExternID));
  }
  QString AddToCorsa(int, int, const QString& FileName, const QString& ExternID, const TCorsaMetadata&) override {
    if (ExternID.isEmpty()) return F.Nieuw(FileName);
    F.Versies[ExternID].append(Inhoud(FileName));
    return ExternID;
  }

 private:
  TOpslag& F;
};

class TOpslagVerseon : public IVerseonDocumenten {
 public:
  explicit TOpslagVerseon(TOpslag& Opslag) : F(Opslag) {}
  void SetHuidigGebied(int) override {}
  void SetSubjectID(int SubjectID) override { FSubject = SubjectID; }
  void GetFileList(int, QStringList& Ids, QStringList& FileNames) override {
    Ids = F.Versies.keys();
    FileNames = F.Namen.values();
  }
  bool GetNewFile(const QString& ExternID, const QString& FileName, int) override {
    RegistreerAlsKoppeling(FSubject, ExternID, FileName, F.Laatste(ExternID));
    return true;
  }
  bool AddDocument(QString& ExternID, const QString& FileName, int) override {
    ExternID = F.Nieuw(FileName);
    return true;
  }
  bool UpdateDocument(const QString& ExternID, const QString& FileName) override {
    F.Versies[ExternID].append(Inhoud(FileName));
    return true;
  }

 private:
  TOpslag& F;
  int FSubject = -1;
};

// The three systems an official works with.
// The list fetches from Corsa and the store for opening, never from
// Verseon.
struct TSysteem {
  const char* Koppeling;
  QString Status;
  bool Haalt;
};
const QList<TSysteem> kSystemen{{"corsa_koppeling", QStringLiteral("In Corsa"), true},
                                {"verseon_koppeling", QStringLiteral("In Verseon"), false},
                                {"edocs_koppeling", QStringLiteral("In eDocs"), true}};

class DocumentenLijstNamenTest : public DocumentenLijstTest {
 protected:
  void SetUp() override {
    DocumentenLijstTest::SetUp();
    TQvSoapClient::SetDefaults(TSoapDefaults());
    RegisterDossierDocumentSysteem([](TDocumentSysteem Systeem, int GebiedID) {
      return std::make_unique<TDocumentenLijstDms>(Systeem, GebiedID);
    });
    FOpslag.Prefix = QStringLiteral("S");
    RegisterCorsaFactory([this](int) { return std::make_unique<TOpslagCorsa>(FOpslag); });
    RegisterVerseonDocumenten(&FVerseon);
    FStub = std::make_unique<TEDocsStub>();
    SetSetting(QStringLiteral("edocs_server_adres"), FStub->Adres());
    ASSERT_TRUE(FBron.isValid());
    SetSetting(QStringLiteral("toevoegen_documenten"), FBron.path());
    modData->SetLastSelectedDirectory(FBron.path());
    FZaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, "
                        "externezaaksleutel) values (%1, %2, %3, 1, 'REG-7', 'ZAV.2024.001')")
             .arg(FZaak)
             .arg(FSubject)
             .arg(FProces));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(FZaak).arg(FProces));
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    TestPointHook = nullptr;
    RegisterCorsaFactory(nullptr);
    RegisterVerseonDocumenten(nullptr);
    FStub.reset();
    TQvSoapClient::SetDefaults(TSoapDefaults());
    DocumentenLijstTest::TearDown();
  }

  void Koppel(const char* Setting) {
    for (const char* s : {"corsa_koppeling", "verseon_koppeling", "edocs_koppeling", "zsdms_externe_service_aan"})
      SetSetting(s, QLatin1String(s) == QLatin1String(Setting) ? "ja" : "nee");
  }

  // The user's own file, outside the dossier.
  void Bron(const QString& Naam, const QByteArray& Bytes) {
    QFile file(FBron.filePath(Naam));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
  }

  // Adds the user's file through the list's own button and picker.
  void VoegToe(const QString& Naam) {
    WhenModal<TfrmOpenPreviewDialog>([Naam](TfrmOpenPreviewDialog* picker) {
      picker->SelectFiles({Naam});
      picker->btnOK->click();
    });
    FFrame->cmdAddDocumentClick();
  }

  // Uploads the document through the list's own button.
  void Upload(const QString& Naam) {
    Show();
    Select({Naam});
    FFrame->cmdDocVergrendelenClick();
  }

  // The document's content as opening it gives it.
  QByteArray Open(const QString& Naam) {
    Show();
    TZavDocument* doc = FFrame->Document(Line(Naam));
    if (!doc) return "<geen regel>";
    return Inhoud(FFrame->GetFileName(*doc, true));
  }

  QString Id(const QString& Naam) {
    return Text(QStringLiteral("select externid from document where naam = %1").arg(Lit(Naam)));
  }

  // What the system holds last for the id.
  QByteArray InSysteem(const char* Koppeling, const QString& Id) {
    if (QLatin1String(Koppeling) != QLatin1String("edocs_koppeling")) return FOpslag.Laatste(Id);
    const TEDocsStub::TDocument d = FStub->Document(Id);
    return d.Versies.isEmpty() ? QByteArray() : d.Versies.last().Bytes;
  }

  // The notes of uploads beside the documents.
  int UploadNotities() const {
    int n = 0;
    QDirIterator it(FDir.filePath(QStringLiteral("docs")), {QStringLiteral(".~upload-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      ++n;
    }
    return n;
  }

  void Leeg() {
    Exec(QStringLiteral("delete from document"));
    ZavDatabase->CommitRetaining();
    for (const QString& naam : QDir(FFolder).entryList(QDir::Files)) QFile::remove(FFolder + naam);
    FOpslag = TOpslag();
    FOpslag.Prefix = QStringLiteral("S");
    FStub = std::make_unique<TEDocsStub>();
    SetSetting(QStringLiteral("edocs_server_adres"), FStub->Adres());
    Show();
  }

  QTemporaryDir FBron;
  TOpslag FOpslag;
  TOpslagVerseon FVerseon{FOpslag};
  std::unique_ptr<TEDocsStub> FStub;
  int FZaak = 0;
};

// An official uploads brief.pdf, whose local copy then goes; later he adds
// another file of that name. The second takes another name; each opens and
// uploads its own content, and no file of a row goes while another row
// names it: with the source cut at the add or kept.
TEST_F(DocumentenLijstNamenTest, ANameAnUploadFreedIsNotGivenToTheNextDocument) {
  for (const TSysteem& systeem : kSystemen) {
    for (const bool knip : {false, true}) {
      SCOPED_TRACE(std::string(systeem.Koppeling) + (knip ? ", knip" : ""));
      Koppel(systeem.Koppeling);
      SetSetting(QStringLiteral("knip_externe_documenten"), knip ? "ja" : "nee");
      Show();
      Bron(QStringLiteral("brief.pdf"), "eerste brief");
      VoegToe(QStringLiteral("brief.pdf"));
      ASSERT_TRUE(QFileInfo::exists(FFolder + QStringLiteral("brief.pdf")));
      Upload(QStringLiteral("brief.pdf"));
      const QString eerste = Id(QStringLiteral("brief.pdf"));
      ASSERT_FALSE(eerste.isEmpty());
      ASSERT_FALSE(QFileInfo::exists(FFolder + QStringLiteral("brief.pdf")));

      Bron(QStringLiteral("brief.pdf"), "tweede brief");
      VoegToe(QStringLiteral("brief.pdf"));
      EXPECT_EQ(Text(QStringLiteral("select pad from document where externid is null")),
                QStringLiteral("brief (1).pdf"));
      EXPECT_EQ(Inhoud(FFolder + QStringLiteral("brief (1).pdf")), QByteArray("tweede brief"));
      Show();
      EXPECT_EQ(StatusOf(QStringLiteral("brief.pdf")), systeem.Status);
      EXPECT_EQ(StatusOf(QStringLiteral("brief (1).pdf")), QStringLiteral("Lokaal"));
      if (systeem.Haalt) {
        EXPECT_EQ(Open(QStringLiteral("brief.pdf")), QByteArray("eerste brief"));
      }
      EXPECT_EQ(Open(QStringLiteral("brief (1).pdf")), QByteArray("tweede brief"));

      Upload(QStringLiteral("brief (1).pdf"));
      const QString tweede = Id(QStringLiteral("brief (1).pdf"));
      EXPECT_FALSE(tweede.isEmpty());
      EXPECT_NE(tweede, eerste);
      EXPECT_EQ(InSysteem(systeem.Koppeling, eerste), QByteArray("eerste brief"));
      EXPECT_EQ(InSysteem(systeem.Koppeling, tweede), QByteArray("tweede brief"));
      Show();
      EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 2);
      EXPECT_EQ(StatusOf(QStringLiteral("brief.pdf")), systeem.Status);
      EXPECT_EQ(StatusOf(QStringLiteral("brief (1).pdf")), systeem.Status);
      if (systeem.Haalt) {
        EXPECT_EQ(Open(QStringLiteral("brief.pdf")), QByteArray("eerste brief"));
        EXPECT_EQ(Open(QStringLiteral("brief (1).pdf")), QByteArray("tweede brief"));
      }
      Leeg();
    }
  }
}

// The list's close removed the unchanged copy of a document the system
// holds: its name stays taken too.
TEST_F(DocumentenLijstNamenTest, ANameTheListsCloseFreedIsNotGivenToTheNextDocument) {
  for (const char* koppeling : {"corsa_koppeling", "verseon_koppeling"}) {
    SCOPED_TRACE(koppeling);
    Koppel(koppeling);
    Show();
    Bron(QStringLiteral("besluit.pdf"), "besluit");
    VoegToe(QStringLiteral("besluit.pdf"));
    const QString kopie = FFolder + QStringLiteral("besluit.pdf");
    // Uploaded, and its copy back as the system holds it.
    Upload(QStringLiteral("besluit.pdf"));
    Bron(QStringLiteral("kopie.pdf"), "besluit");
    ASSERT_TRUE(QFile::copy(FBron.filePath(QStringLiteral("kopie.pdf")), kopie));
    FFrame->Finalize();
    ASSERT_FALSE(QFileInfo::exists(kopie));
    FFrame->Initialize();

    Bron(QStringLiteral("besluit.pdf"), "ander besluit");
    VoegToe(QStringLiteral("besluit.pdf"));
    EXPECT_EQ(Inhoud(FFolder + QStringLiteral("besluit (1).pdf")), QByteArray("ander besluit"));
    EXPECT_FALSE(QFileInfo::exists(kopie));
    if (QLatin1String(koppeling) == QLatin1String("corsa_koppeling")) {
      EXPECT_EQ(Open(QStringLiteral("besluit.pdf")), QByteArray("besluit"));
    }
    Leeg();
  }
}

// Two rows that already name one file (given before names stayed their
// rows'): the one with the system's id does not take the other's only
// copy, neither at its upload's commit nor at the list's close.
TEST_F(DocumentenLijstNamenTest, AFileTwoRowsNameStaysWhileOneLacksTheSystemsId) {
  for (const char* koppeling : {"corsa_koppeling", "verseon_koppeling"}) {
    SCOPED_TRACE(koppeling);
    Koppel(koppeling);
    const QString file = File(QStringLiteral("brief.pdf"), "tweede brief");
    const int eerste = Doc(QStringLiteral("brief.pdf"), FParent->GetMD5(file), -999, FZaak);
    Exec(QStringLiteral("update document set externid = 'X1' where documentid = %1").arg(eerste));
    const int tweede = Doc(QStringLiteral("brief.pdf"), QString(), -999, FZaak);
    ZavDatabase->CommitRetaining();
    Show();
    FFrame->Finalize();
    EXPECT_TRUE(QFileInfo::exists(file));
    FFrame->Initialize();
    // The first uploaded again: its commit keeps the file too.
    Show();
    TZavDocument* doc = nullptr;
    for (TZavDocument* d : FFrame->Documents())
      if (d->DocumentID == eerste) doc = d;
    ASSERT_NE(doc, nullptr);
    FFrame->VergrendelDocument(*doc);
    ZavDatabase->CommitRetaining();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Inhoud(file), QByteArray("tweede brief"));
    // Once the second has an id of its own, the copy goes.
    Exec(QStringLiteral("update document set externid = 'X2' where documentid = %1").arg(tweede));
    ZavDatabase->CommitRetaining();
    FFrame->Finalize();
    EXPECT_FALSE(QFileInfo::exists(file));
    FFrame->Initialize();
    Leeg();
  }
}

// An upload cut after the system's answer: before the commit of the id
// (the program killed there), or in the commit, whose answer was lost. The
// next build registers the system's copy and joins it to the row it came
// from, or finds the id committed: one row, with the id, whose next upload
// is a version of the same document; and the upload's note goes.
TEST_F(DocumentenLijstNamenTest, AnUploadCutAfterTheSystemsAnswerLeavesOneRowWithItsId) {
  struct TSnede {
    const char* Punt;
    bool Vastgelegd;
  };
  for (const TSysteem& systeem : kSystemen) {
    for (const TSnede& snede : {TSnede{"VergrendelDocument.NaUpload", false}, TSnede{"CommitRetaining.NaCommit", true}}) {
      SCOPED_TRACE(std::string(systeem.Koppeling) + ", " + snede.Punt);
      Koppel(systeem.Koppeling);
      Show();
      Bron(QStringLiteral("brief.pdf"), "versie 1");
      VoegToe(QStringLiteral("brief.pdf"));
      const int id = ZavDatabase->GetInteger(QStringLiteral("select max(documentid) from document"), -1);
      Show();
      Select({QStringLiteral("brief.pdf")});
      static const char* punt = nullptr;
      punt = snede.Punt;
      TestPointHook = [](const char* Point) {
        if (punt && qstrcmp(Point, punt) == 0) throw Exception(QStringLiteral("gestopt"));
      };
      EXPECT_FALSE(couplingtest::RaisedMessage([&] { FFrame->cmdDocVergrendelenClick(); }).isEmpty());
      TestPointHook = nullptr;
      punt = nullptr;
      // A kill takes the open work with it.
      if (!snede.Vastgelegd) ZavDatabase->RollbackRetaining();
      EXPECT_EQ(Text(QStringLiteral("select externid from document where documentid = %1").arg(id)).isEmpty(),
                !snede.Vastgelegd);
      EXPECT_EQ(UploadNotities(), 1);

      Show();
      EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 1);
      const QString extern_ = Text(QStringLiteral("select externid from document where documentid = %1").arg(id));
      EXPECT_FALSE(extern_.isEmpty());
      EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList{QStringLiteral("brief.pdf")});
      EXPECT_EQ(StatusOf(QStringLiteral("brief.pdf")), systeem.Status);
      EXPECT_EQ(UploadNotities(), 0);

      // Edited and uploaded again: a version of the same document.
      QFile bewerkt(FFolder + QStringLiteral("brief.pdf"));
      ASSERT_TRUE(bewerkt.open(QIODevice::WriteOnly));
      bewerkt.write("versie 2");
      bewerkt.close();
      Upload(QStringLiteral("brief.pdf"));
      EXPECT_EQ(Text(QStringLiteral("select externid from document where documentid = %1").arg(id)), extern_);
      EXPECT_EQ(InSysteem(systeem.Koppeling, extern_), QByteArray("versie 2"));
      Show();
      EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 1);
      EXPECT_EQ(StatusOf(QStringLiteral("brief.pdf")), systeem.Status);
      if (systeem.Haalt) {
        EXPECT_EQ(Open(QStringLiteral("brief.pdf")), QByteArray("versie 2"));
      }
      Leeg();
    }
  }
}

// A fetch from the document store onto a full disk says the disk is full,
// not that the document is missing.
TEST_F(DocumentenLijstNamenTest, AFetchOntoAFullDiskSaysTheDiskIsFull) {
  Koppel("edocs_koppeling");
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("D1");
  d.Zaak = QStringLiteral("ZAV.2024.001");
  d.Versies.append({QByteArray(64 * 1024, 'x'), QStringLiteral(".pdf"), QStringLiteral("besluit.pdf")});
  FStub->AddDocument(d);
  const int id = Doc(QStringLiteral("besluit.pdf"), QStringLiteral("99"), -999, FZaak);
  Exec(QStringLiteral("update document set externid = 'D1' where documentid = %1").arg(id));
  const QString map = UserAppDataFolder(QStringLiteral("zavedocs"));
  testsupport::TSmallDisk disk(map, QStringLiteral("256k"));
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  disk.FillLeaving(4096);
  Show();
  TZavDocument* doc = FFrame->Document(Line(QStringLiteral("besluit.pdf")));
  ASSERT_NE(doc, nullptr);
  const QString fout = couplingtest::RaisedMessage([&] { FFrame->GetFileName(*doc, true); });
  EXPECT_TRUE(fout.contains(QStringLiteral("de schijf is vol. Maak ruimte vrij in de map"))) << fout.toStdString();
  EXPECT_FALSE(fout.contains(QStringLiteral("niet gevonden"))) << fout.toStdString();
}

// A dossier folder that could not be made on a disk full for a moment is
// said as a full disk, though room came free before the name was claimed.
TEST_F(DocumentenLijstNamenTest, AFolderAFullDiskDidNotLetBeMadeIsSaidAsAFullDisk) {
  const QString docs = FDir.filePath(QStringLiteral("vol"));
  ASSERT_TRUE(QDir().mkpath(docs));
  testsupport::TSmallDisk disk(docs, QStringLiteral("256k,nr_inodes=16"));
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  SetSetting(QStringLiteral("doelbestanden"), docs + QLatin1Char('/'));
  // Every inode taken: no folder can be made.
  QStringList vulling;
  for (int i = 0; i < 64; ++i) {
    QFile f(docs + QStringLiteral("/v%1").arg(i));
    if (!f.open(QIODevice::WriteOnly)) break;
    vulling << f.fileName();
  }
  static QStringList* vrij = nullptr;
  vrij = &vulling;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "KopieMetNotitie.NaMap") != 0 || !vrij) return;
    for (const QString& f : *vrij) QFile::remove(f);
  };
  Bron(QStringLiteral("brief.pdf"), "brief");
  EXPECT_FALSE(modData->VoegDocumentToe(FSubject, -1, FProces, FBron.filePath(QStringLiteral("brief.pdf")),
                                        QStringLiteral("Brief")));
  TestPointHook = nullptr;
  vrij = nullptr;
  ASSERT_FALSE(FNotes->Texts().isEmpty());
  EXPECT_TRUE(FNotes->Texts().last().contains(QStringLiteral("de schijf is vol."))) << FNotes->Texts().last().toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
}

}  // namespace
