// Every road that removes a file, or lets go of a store's note, because of
// rows, run inside another screen's unit that is then committed, inside one
// that is then undone, and once outside any unit. After each: every row
// names a file that is there (or one the document system holds), every
// file the road made is named by a row or noted, no note is left over, and
// the user's source is there unless its row was committed with its cut.
//
// The roads are found by two searches of app/ and lib/ (comment lines left
// out): kWeg finds the calls of the one place and of the copy with its
// note, and each file holding one needs its road in Wegen() (or, when the
// road needs another test's fixture, in EldersGereden() with the test that
// runs it the same way); kVerwijdering finds every removal, rename and
// release of a file or a note, and each file holding one is in Elders()
// with the number it holds and why those are no row's files, or its road
// is in Wegen().
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <functional>

#include "AppModules.h"
#include "DmsScreensTest.h"
#include "QvEditPlus.h"
#include "TCorsaStub.h"
#include "TVerseonStub.h"
#include "dmCorsaKoppeling.h"
#include "dmData.h"
#include "dmHandhaving.h"
#include "fmDocumentenLijst.h"
#include "fmBeschrijvingDocumentLijst.h"
#include "fmVergunning.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uCouplingServices.h"
#include "uEdocsScreen.h"
#include "uExternDocument.h"
#include "uOpslagNotitie.h"
#include "uPDFCreator.h"
#include "uSavepointGuard.h"
#include "uShowPersoon.h"
#include "uTekstProduktie.h"
#include "uVerseon.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// The parenthesis limits the first two names to calls and definitions, and \b keeps them from
// matching inside a longer name; an include of uBestandNaEenheid.h is therefore no hit. The class
// name counts wherever it is mentioned.
const QRegularExpression kWeg(QStringLiteral(R"(\bBestandNaEenheid\(|\bBewaarKopie\(|\bTKopieMetNotitie\b)"));
// The pieces join into one pattern, so each but the last ends in a bar. A match uses up the text
// it covers: "QFile::rename(" counts once, although the bare rename is listed as well. The note's
// methods match only when called through a dot and without arguments.
const QRegularExpression kVerwijdering(QStringLiteral(
    R"(QFile::remove|QFile::rename|\bremove\(\)|\bunlink\(|\brename\(|\brenameat2?\(|\bTryDeleteFile\(|)"
    R"(\bDeleteFileOrRenameOld\(|\bDeleteFilesRecursive\(|\bremoveRecursively\(|\bRunAfterCommit\(|)"
    R"(\.(Weg|Laat|Vervallen|Geregistreerd|MetDeCommit)\(\)|\bRuimOpslagNotitieOp\()"));

// The hits of the search per source file of app/ and lib/ (a path from
// the sources' root), comment lines left out.
QMap<QString, int> Zoek(const QRegularExpression& Zoekterm) {
  // The keys are paths such as "app/data/uZavUtil.cpp". A file without a hit is absent, so
  // contains() on the result means "has at least one".
  QMap<QString, int> result;
  for (const char* map : {"app", "lib"}) {
    // Only .cpp files are read; a call in a header is outside both searches.
    QDirIterator it(testsupport::SourceDir() + QLatin1Char('/') + QLatin1String(map), {QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString pad = it.next();
      QFile file(pad);
      if (!file.open(QIODevice::ReadOnly)) continue;
      int n = 0;
      // The search works line by line, so a name and its parenthesis must stand on the same line
      // to be found.
      for (QString regel : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        regel = regel.trimmed();
        if (regel.startsWith(QLatin1String("//"))) continue;
        // Cuts off a comment after code, so a function that is only mentioned there does not
        // count.
        const qsizetype commentaar = regel.indexOf(QLatin1String(" //"));
        if (commentaar >= 0) regel.truncate(commentaar);
        // Each hit on a line is counted, not each line, because the numbers in Elders() are
        // compared exactly.
        for (auto treffer = Zoekterm.globalMatch(regel); treffer.hasNext(); treffer.next()) ++n;
      }
      // The root and the slash after it are cut off, hence the + 1.
      if (n > 0) result.insert(pad.mid(testsupport::SourceDir().size() + 1), n);
    }
  }
  return result;
}

// What the search finds that is no row's file, or no file's fate at the
// end of a unit: the number of hits in the file and why.
struct TElders {
  // An exact count and not an upper limit: one removal more or fewer in the file fails the test
  // until this entry is looked at again.
  int Aantal;
  // Printed when the number differs, so the reader sees at once what the counted removals were.
  const char* Waarom;
};

// Built at the first call and returned by reference. The search test compares iterators taken from
// separate calls, which is valid only because each call gives the same map.
const QMap<QString, TElders>& Elders() {
  static const QMap<QString, TElders> lijst{
      {"app/dbtemplate.cpp", {2, "the template database being built"}},
      {"app/data/uBestandNaEenheid.cpp", {7, "the one place itself"}},
      {"app/data/uOpslagNotitie.cpp",
       {19, "the notes' own writing and deciding, their claims, and a copy no row came for"}},
      {"app/data/uZavFirstStart.cpp", {7, "the database file made at the first start"}},
      {"app/data/uZavUtil.cpp", {5, "the helpers the one place calls, a log file's rotation, a copy's target"}},
      {"app/data/dmDataDocumenten.cpp",
       {6, "the fill's temporary files, the notes of stores left undecided, what its unit made once undone"}},
      {"app/dossier/fmBedrijfStappenMotor.cpp", {1, "the saved case of a reload once read"}},
      {"app/dossier/fmVergunning.cpp", {9, "the copies no permit row came for, and their notes with the commit"}},
      {"app/shell/uFailedDocs.cpp", {1, "a rescue file of a failed letter, at the user's question"}},
      {"app/shell/uInformatie.cpp", {1, "a converted copy of an information form beside its source"}},
      {"app/shell/uMain.cpp", {3, "the per-user folder of fetched documents, a message handled, the help file's copy"}},
      {"app/couplings/uCorsaKoppeling.cpp",
       {5, "a download into its temporary name, put in place of the copy it fetches, and a name claimed for it that "
           "it did not fill"}},
      {"app/couplings/uExternDocument.cpp",
       {5, "the claim its own failure undid, the temporary content once copied, a claim left undecided, the hold "
           "on a claim's note until its unit ends"}},
      {"app/couplings/uOstvFoRequest.cpp", {1, "the stored request message once the document system has it"}},
      {"app/couplings/uZsDmsRequest.cpp", {1, "the stored request message once the document system has it"}},
      {"app/couplings/uVerseon.cpp",
       {4, "a download into its temporary name, put in place of the copy it fetches, and a fetched temporary copy"}},
      {"app/couplings/uZsDmsZaakDocumenten.cpp", {1, "a copy that could not be written whole"}},
      {"app/couplings/ueDocsClient.cpp",
       {4, "a version fetched into a name claimed for it once compared, the file at a download's own name, "
           "which the download replaces, and a download a failed write cut short"}},
      {"app/documents/uPDFCreator.cpp",
       {11, "the converter's output once copied, a copy no row came for, a note kept when the commit's answer "
            "was lost, the temporary files"}},
      {"app/documents/uPapaTekstProd.cpp",
       {8, "a letter's claim before its registration, the letter written into it, its converted package"}},
      {"app/documents/uTekstProduktie.cpp", {3, "the rescue data file, a letter whose row never came"}},
      {"app/documents/uZAVMail.cpp", {2, "a mail's unsent copy, a message saved under its name"}},
      {"lib/qvlibFiles.cpp", {8, "the file helpers themselves"}},
      {"lib/uDocxPackage.cpp", {5, "a package written under a temporary name"}},
      {"lib/uFbBaseDatabase.cpp", {1, "the queue the one place uses"}},
      {"lib/uFbEmbedded.cpp", {10, "the database engine's own files and locks"}},
      {"lib/uLog.cpp", {2, "the log's rotation"}},
      {"lib/uMailTransport.cpp", {1, "a mail's temporary file"}},
      {"lib/uOfficeConverter.cpp", {1, "the converter's output"}},
  };
  return lijst;
}

// Roads run the same way by a test with the fixture they need: the file
// holding the road and that test.
const QMap<QString, const char*>& EldersGereden() {
  // The search test uses only the key; the name of the test is there for the reader and is not
  // checked.
  static const QMap<QString, const char*> lijst{
      {"app/dossier/fmBedrijfStappenMotor.cpp",
       "test_app_steps FinalAnswersTest.ALetterTakenBackGoesWithTheUnitTheStepEndsIn (the step models)"},
  };
  return lijst;
}

// Gives the two questions to the user a fixed answer, so that a letter can be generated with
// nobody at the screen.
class TBrieven : public TTekstProduktie {
 protected:
  int VraagGebruiker() override { return 1; }
  int VraagDocumentnummer() override { return 0; }
};

// How the unit around a road ends: its savepoint is committed, it is rolled back, or there was no
// savepoint at all.
enum TEinde { eVastgelegd, eTeruggedraaid, eBuiten };

class BestandNaEenheidTest : public DmsScreensTest {
 protected:
  // One run of a road, ready to go.
  struct TRit {
    // Does the road's work. It is called once, after what Maak made has been committed.
    std::function<void()> Rijden;
    // Counts 1 once the road's work stands, 0 before.
    QString Gedaan;
    // The user's file the road cuts; empty when it cuts none.
    QString Bron;
    // After the run, whatever its end.
    std::function<void()> Na;
  };
  // Maak is called afresh for each of the three ends, so no run starts from what an earlier one
  // left behind. Bestand ties the road to the result of the source search.
  struct TWeg {
    const char* Naam;
    // The source file of app/ that holds the road's call.
    const char* Bestand;
    // Makes what the road needs (committed) and returns its run.
    std::function<TRit()> Maak;
  };

  // The order matters: the folders must exist before the settings name them and before files are
  // written into them, and the Verseon form is made after its settings are in place.
  void SetUp() override {
    DmsScreensTest::SetUp();
    modDataParent->SetGebruikernummer(1);
    modData->SetGebruikernummer(1);
    FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper);
    // FScreen owns the screen; frmEDocsScreen only points at it.
    FScreen = std::make_unique<TfrmEDocsScreen>();
    frmEDocsScreen = FScreen.get();
    for (const char* map : {"bron", "sjablonen", "drop", "temp", "tmp", "postkamer", "bin"})
      ASSERT_TRUE(QDir().mkpath(FDir.filePath(QString::fromLatin1(map))));
    // The addresses come from the two stub servers, which are members of the fixture and so exist
    // before SetUp runs. SofficeStandIn() writes its script while this list is being built, so the
    // bin folder has to be there by now.
    const QList<QPair<QString, QString>> instellingen{
        {"knip_externe_documenten", "ja"},
        {"bronbestanden", FDir.filePath("sjablonen")},
        {"gebruik_nieuwe_produktiemethode", "nee"},
        {"documentnummer", "DH-"},
        {"toevoegen_documenten", FDir.filePath("drop")},
        {"pdfcreatie_temp_directory", FDir.filePath("temp") + "/"},
        {"conversietool", ""},
        {"locatie_pdfcreator", SofficeStandIn()},
        {"verseon_serveradres", FVerseon.Adres()},
        {"verseon_temp_folder", FDir.filePath("tmp")},
        {"verseon_comm_folder", FDir.filePath("postkamer")},
        {"corsa_url", FCorsa.Adres()},
        {"corsa_user", "zav"},
        {"corsa_password", "geheim"},
        {"corsa_docobjecttype", "DOC"},
        {"corsa_folderobjecttype", "MAP"},
        {"corsa_doctype", "POSTSTUK"},
        {"corsa_foldertype", "DOSSIER"},
        {"corsa_folderrubricid", "R7"},
        {"corsa_folderdocrelation", "IN_MAP"}};
    for (const auto& [naam, waarde] : instellingen) SetSetting(naam, waarde);
    // The template for the letter road, with one field for the company's name to be filled in.
    QFile sjabloon(FDir.filePath("sjablonen/brief.txt"));
    ASSERT_TRUE(sjabloon.open(QIODevice::WriteOnly));
    sjabloon.write("Naam: <bedrijf.naam>\n");
    sjabloon.close();
    Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving, gebiednr) values ('brief.doc', 'Brief', 1)"));
    // The number comes from the database's generator, so the rows added here cannot clash with
    // ones that took theirs from it as well.
    const int edge = ZavDatabase->GetAnyID(QStringLiteral("GEN_EDGEID"));
    Exec(QStringLiteral("insert into edge (edgeid, code) values (%1, 'hh2_0b-1')").arg(edge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 12)").arg(edge));
    FCorsaModule.SetHuidigGebied(1);
    FVerseonForm = std::make_unique<TfrmVerseon>();
    FVerseonForm->SetHuidigGebied(1);
    // Committed before any road runs, so that undoing a road's unit cannot take the fixture's own
    // rows along.
    ZavDatabase->CommitRetaining();
  }
  // The shared pointer is cleared before its screen is destroyed, and the modules go after the
  // screens that were made on top of them.
  void TearDown() override {
    FVerseonForm.reset();
    frmEDocsScreen = nullptr;
    FScreen.reset();
    FModules.reset();
    DmsScreensTest::TearDown();
  }

  // A stand-in for the office converter (a program named soffice): a PDF
  // in the output folder for every document it is given.
  QString SofficeStandIn() {
    const QString pad = FDir.filePath(QStringLiteral("bin/soffice"));
    QFile file(pad);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The options --outdir and --convert-to each take the next argument along, other options are
    // skipped, and whatever remains is a document. For "origineel-7.rtf" it writes
    // "origineel-7.pdf" into the output folder. The doubled percent sign is printf's way to write
    // a single one.
    file.write("#!/bin/sh\nout=\"\"\nwhile [ $# -gt 0 ]; do\n  case \"$1\" in\n    --outdir) out=\"$2\"; shift 2;;\n"
               "    --convert-to) shift 2;;\n    -*) shift;;\n    *) b=$(basename \"$1\"); b=\"${b%.*}\";\n"
               "       printf '%%PDF-1.4 nep' > \"$out/$b.pdf\"; shift;;\n  esac\ndone\n");
    // Closed before use: the text has to be on disk, and Linux refuses to execute a file that is
    // still open for writing.
    file.close();
    // A new file is not executable; without this bit the script could not be started as a program.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return pad;
  }

  // A new file of the user's, outside the document folders.
  QString Bron(const QString& Naam) { return WriteTestFile(FDir.filePath(QStringLiteral("bron/") + Naam), "inhoud"); }
  // The counter makes each name new within the test, for example "persoon-1.pdf", so a file or row
  // left by one run cannot be taken for that of the next. The ids of the Corsa, Verseon and eDocs
  // documents use the same counter.
  QString Naam(const char* Stam, const char* Extensie = "pdf") {
    return QStringLiteral("%1-%2.%3").arg(QLatin1String(Stam)).arg(++FVolgend).arg(QLatin1String(Extensie));
  }

  // Building the list does no work on the database or the disk: the functions only hold this and
  // run when Maak is called. That lets the search test walk the list for its file names alone.
  std::vector<TWeg> Wegen() {
    return {
        {"persoon", "app/cases/uShowPersoon.cpp",
         [this] {
           const int persoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
           Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (%1, 'Dijk')").arg(persoon));
           const QString bron = Bron(Naam("persoon"));
           // The run captures by value here and in the roads below, because it is called after
           // Maak has returned and its local variables are gone.
           return TRit{[=] { EXPECT_TRUE(VoegPersoonDocumentToe(1, persoon, bron, QStringLiteral("Brief"))); },
                       QStringLiteral("select count(*) from documentp where persoonnr = %1").arg(persoon), bron, {}};
         }},
        {"toevoegen", "app/data/dmDataDocumenten.cpp",
         [this] {
           // The subject is new for each run, so a count of its documents is 0 before the run and
           // 1 after it.
           const int subject = AddSubject(QStringLiteral("Toevoegen"));
           const int proces = AddProces(subject, 1);
           const QString bron = Bron(Naam("toevoegen"));
           return TRit{[=] { EXPECT_TRUE(modData->AddDocumentQuery(subject, 1, proces, bron, QStringLiteral("Brief"))); },
                       QStringLiteral("select count(*) from document where subjectnr = %1").arg(subject), bron, {}};
         }},
        {"vergunning", "app/dossier/fmVergunning.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Vergunning"));
           AddProces(subject, 1);
           const QString bron = Bron(Naam("vergunning"));
           return TRit{[=] {
                         // The frame is made within the run and follows the order of the screen:
                         // subject, area and edit state first, then Initialize, the choice of
                         // permit, the fields, Check, the writing and Finalize.
                         TsfmVergunning frame;
                         frame.SetSubjectID(subject);
                         frame.SetHuidigGebied(1);
                         frame.SetEditState(esNewVergunning);
                         frame.Initialize();
                         frame.cbxVergunning->setCurrentIndex(
                             frame.cbxVergunning->findText(QStringLiteral("Drank en Horeca")));
                         frame.cbxVergunningChange();
                         frame.txtRegistratienummer->setText(QStringLiteral("DH-%1").arg(subject));
                         frame.txtPad->SetText(bron);
                         // ASSERT leaves only this function, not the test. If the check fails,
                         // nothing is written and the count of Gedaan fails afterwards as well.
                         ASSERT_TRUE(frame.Check());
                         // As the permits list commits what the frame wrote.
                         CommitAsOneUnit(*ZavDatabase, [&] { frame.SchrijfVergunning(); });
                         frame.Finalize();
                       },
                       QStringLiteral("select count(*) from vergunning where subjectnr = %1").arg(subject), {}, {}};
         }},
        {"corsa", "app/couplings/dmCorsaKoppeling.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Corsa"));
           AddProces(subject, 1);
           // The id under which the stub offers the document is also the externid by which the new
           // row is found.
           const QString id = QStringLiteral("C-%1").arg(++FVolgend);
           FCorsa.AddDocument(id, {QStringLiteral("F-1"), Naam("corsa"), QStringLiteral("pdf"), "inhoud", {}});
           return TRit{[=, this] { FCorsaModule.GetNewFile(subject, id); },
                       QStringLiteral("select count(*) from document where externid = '%1'").arg(id), {}, {}};
         }},
        {"verseon", "app/couplings/uVerseon.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Verseon"));
           AddProces(subject, 1);
           const QString id = QStringLiteral("V-%1").arg(++FVolgend);
           const QString naam = Naam("verseon");
           FVerseon.AddDocument(id, {QStringLiteral("VZ-7"), naam, "inhoud"});
           return TRit{[=, this] {
                         // The subject has to be set first, since GetNewFile is given only the
                         // document and its name.
                         FVerseonForm->SetSubjectID(subject);
                         FVerseonForm->GetNewFile(id, naam, 1);
                       },
                       QStringLiteral("select count(*) from document where externid = '%1'").arg(id), {}, {}};
         }},
        {"brief", "app/documents/uTekstProduktie.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Brief"));
           // The apostrophe in the name goes along through the letter, where it would upset any
           // SQL text that leaves it unquoted.
           const int bedrijf = AddBedrijf(subject, QStringLiteral("Cafe 't Hoekje"));
           const int proces = AddProces(subject, 1);
           return TRit{[=] {
                         // The object lives only for the run, so nothing it keeps in memory can
                         // help the checks that follow.
                         TBrieven brieven;
                         brieven.SetSubjectID(subject);
                         brieven.SetBedrijfID(bedrijf);
                         brieven.SetProcesID(proces);
                         brieven.SetGebruikerID(1);
                         brieven.SetStartedMRUFilename(QStringLiteral("model"));
                         brieven.GenerateDocument(QStringLiteral("brief"));
                       },
                       QStringLiteral("select count(*) from document where subjectnr = %1").arg(subject), {}, {}};
         }},
        {"pdf", "app/documents/uPDFCreator.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Pdf"));
           const int proces = AddProces(subject, 1);
           const QString naam = Naam("origineel", "rtf");
           QDir().mkpath(SubjectFolder(subject));
           // The file is written into the subject's own folder, and the row below names it without
           // a path. It is also the run's Bron: it must be gone once the row names the PDF, and
           // still be there when the unit is undone.
           const QString origineel = WriteTestFile(SubjectFolder(subject) + naam, "{\\rtf1 Hallo}");
           const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
           Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, naam, pad, "
                               "documentnummer) values (%1, %2, %3, 1, %4, %4, 'D-1')")
                    .arg(id)
                    .arg(subject)
                    .arg(proces)
                    .arg(Lit(naam)));
           // The row exists before the run, so Gedaan counts it only when its path ends in ".pdf".
           // In that query arg() replaces %1 alone; the percent sign before ".pdf" has no digit
           // after it and stays as the wildcard for LIKE.
           return TRit{[=] {
                         TfrmPDFCreator creator;
                         // Shortens the interval to 10 ms, so the test does not sit waiting for
                         // the converter's output.
                         creator.FolderTickMs = 10;
                         creator.ConvertRtfToPdf(subject, 1);
                         EXPECT_FALSE(creator.ErrorOccurred());
                       },
                       QStringLiteral("select count(*) from document where documentid = %1 and pad like '%.pdf'").arg(id),
                       origineel, {}};
         }},
        {"edocs", "app/couplings/uEdocsScreen.cpp",
         [this] {
           // Switched on for this road only; Na switches it off again, so the roads after it run
           // without the coupling.
           SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
           const int subject = AddSubject(QStringLiteral("Edocs"));
           // One key on both sides: the case in the database and the case in the stub have to
           // carry the same one to be matched.
           const QString sleutel = QStringLiteral("ZAV.2024.%1").arg(++FVolgend);
           const int zaak = AddZaak(subject, sleutel);
           FEDocs->AddZaak(sleutel);
           const QString naam = Naam("vergunning");
           SubjectFile(subject, naam);
           const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_VERGUNNINGID"));
           Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, verleningdatum, "
                               "pad) values (%1, %2, %3, 1, cast('01-Mar-2024' as timestamp), %4)")
                    .arg(id)
                    .arg(subject)
                    .arg(zaak)
                    .arg(Lit(naam)));
           // The permit row is there from the start, so the work shows in its externid. Once that
           // is filled the document system holds the file, and the local copy may be missing.
           return TRit{[=] { EDocs().MoveAllToDms(subject); },
                       QStringLiteral("select count(*) from vergunning where vergunningid = %1 and externid is not null")
                           .arg(id),
                       {}, [] { SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("nee")); }};
         }},
        {"verwijderen", "app/data/dmDataVerwijderen.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Verwijderen"));
           const int bedrijf = AddBedrijf(subject);
           const int proces = AddProces(subject, 1);
           const QString naam = Naam("dossier");
           SubjectFile(subject, naam);
           Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, naam, pad) values (%1, %2, %3, "
                               "%4, %4)")
                    .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID")))
                    .arg(subject)
                    .arg(proces)
                    .arg(Lit(naam)));
           // Here the work is a row that disappears, while Gedaan must go from 0 to 1. The query
           // therefore selects from rdb$database, which has exactly one row, on the condition that
           // the subject no longer exists.
           return TRit{[=] { modData->DeleteBedrijf(subject, bedrijf); },
                       QStringLiteral("select count(*) from rdb$database where not exists (select 1 from subject where "
                                      "subjectid = %1)")
                           .arg(subject),
                       {}, {}};
         }},
        {"extern", "app/couplings/uExternDocument.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Extern"));
           // The case number is drawn first, because the process is made with it before the case
           // row itself is inserted.
           const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
           const int proces = AddProces(subject, 1, 0, zaak);
           const QString sleutel = QStringLiteral("ZK-%1").arg(zaak);
           Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values "
                               "(%1, %2, %3, 1, %4)")
                    .arg(zaak)
                    .arg(subject)
                    .arg(proces)
                    .arg(Lit(sleutel)));
           // Shared, because the run is kept in a std::function, which must be copyable, and the
           // document has to live until that run.
           auto document = std::make_shared<TExternDocument>();
           document->ZaakIdentificatie = sleutel;
           document->Identificatie = QStringLiteral("DOC-%1").arg(zaak);
           document->Bestandsnaam = Naam("extern");
           document->Omschrijving = QStringLiteral("Besluit");
           document->RegistratieDatum = EncodeDate(2024, 3, 1);
           document->LokaalOpslaan = true;
           // The content waits in a temporary file, as if the document had just been fetched.
           document->TempFilePath =
               WriteTestFile(FDir.filePath(QStringLiteral("tmp/~%1.tmpf").arg(document->Identificatie)), "inhoud");
           return TRit{[=] { CommitAsOneUnit(*ZavDatabase, [&] { document->AddToDb(subject, 1, 1, false); }); },
                       QStringLiteral("select count(*) from document where subjectnr = %1").arg(subject), {}, {}};
         }},
        {"handhaving", "app/cases/dmHandhaving.cpp",
         [this] {
           const int subject = AddSubject(QStringLiteral("Handhaving"));
           AddProces(subject, 1);
           const QString naam = Naam("rapport");
           // The report is put in the drop folder that the settings name, under the same name as
           // the inspection row gives. It is the run's Bron, so it must be gone when the document
           // row stands and still be there when it was undone.
           const QString rapport = WriteTestFile(FDir.filePath(QStringLiteral("drop/") + naam), "rapport");
           const int controle = ZavDatabase->GetAnyID(QStringLiteral("GEN_CONTROLEID"));
           Exec(QStringLiteral("insert into controle (controleid, subjectnr, controledd, status, documentname) values "
                               "(%1, %2, '2024-03-01 10:00', 'nieuw', %3)")
                    .arg(controle)
                    .arg(subject)
                    .arg(Lit(naam)));
           return TRit{[] {
                         TmodHandhaving feed;
                         feed.DoHandhavingUpdate(1);
                       },
                       QStringLiteral("select count(*) from document where subjectnr = %1 and beschrijving = 'Ruzod "
                                      "rapport'")
                           .arg(subject),
                       rapport, [controle] {
                         // An undone inspection is not this road's next run's.
                         Exec(QStringLiteral("delete from controle where controleid = %1").arg(controle));
                         // Committed as well, or the deletion would still be open when the next
                         // road begins.
                         ZavDatabase->CommitRetaining();
                       }};
         }},
        {"documentenlijst", "app/documents/fmDocumentenLijst.cpp",
         [this] {
           // An upload to Corsa from the dossier's documents list, then its
           // close: the local copy goes with the row that records Corsa's id.
           SetSetting(QStringLiteral("corsa_koppeling"), QStringLiteral("ja"));
           // "Update or insert" with "matching" leaves one row however often it runs; this road is
           // prepared three times in the same database.
           Exec(QStringLiteral("update or insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, "
                               "'bt12', 1) matching (gebruikernr, onderdeelnr)"));
           const int subject = AddSubject(QStringLiteral("Lijst"));
           const int proces = AddProces(subject, 1);
           const QString naam = Naam("lijst");
           SubjectFile(subject, naam);
           const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
           Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, naam, pad) values "
                               "(%1, %2, %3, 1, %4, %4)")
                    .arg(id)
                    .arg(subject)
                    .arg(proces)
                    .arg(Lit(naam)));
           return TRit{[=] {
                         TsfmDocumentenLijst lijst;
                         // Takes away the wait before the list is rebuilt, so the rows can be
                         // looked up straight after UpdateUI.
                         lijst.RebuildWaitMs = 0;
                         lijst.Initialize();
                         lijst.UpdateValues(subject, 1, 12, -1, true, false);
                         lijst.UpdateUI();
                         // The name is unique, so exactly one line may carry it. With none or
                         // several the run stops here, before anything is uploaded.
                         const auto regels = lijst.lstvDocumenten->findItems(naam, Qt::MatchExactly,
                                                                              TsfmDocumentenLijst::colNaam);
                         ASSERT_EQ(regels.size(), 1);
                         // The click handler is called directly and works on the selection, so the
                         // line has to be selected first.
                         regels.first()->setSelected(true);
                         lijst.cmdDocVergrendelenClick();
                         lijst.Finalize();
                       },
                       QStringLiteral("select count(*) from document where documentid = %1 and externid <> ''").arg(id),
                       {}, [] { SetSetting(QStringLiteral("corsa_koppeling"), QStringLiteral("nee")); }};
         }},
        {"sjabloon", "app/shell/fmBeschrijvingDocumentLijst.cpp",
         [this] {
           const QString naam = Naam("sjabloon", "doc");
           const QString sjabloon = WriteTestFile(FDir.filePath(QStringLiteral("sjablonen/") + naam), "sjabloon");
           // Product type 0 is what the run looks up in the combo box with findData(0) to bring
           // this template into the list.
           Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving, produkttypenr, gebiednr) values "
                               "(%1, 'Sjabloon', 0, 1)")
                    .arg(Lit(naam)));
           return TRit{[=, this] {
                         TsfmBeschrijvingDocumentLijst frame;
                         frame.Initialize();
                         frame.cbxProduktType->setCurrentIndex(frame.cbxProduktType->findData(0));
                         const auto items = frame.lstvDocumenten->findItems(naam, Qt::MatchExactly);
                         ASSERT_FALSE(items.isEmpty());
                         frame.lstvDocumenten->setCurrentItem(items.first());
                         // Answered in advance, since the question comes up while the delete
                         // handler runs.
                         FNotes->Answer(mrYes);
                         frame.mnuDeleteDocumentClick();
                         // As the settings screen ends its unit.
                         ZavDatabase->CommitRetaining();
                       },
                       QStringLiteral("select count(*) from rdb$database where not exists (select 1 from "
                                      "documentbeschrijving where naam = %1)")
                           .arg(Lit(naam)),
                       sjabloon, {}};
         }},
    };
  }

  // Every file below the document folders.
  QSet<QString> Bestanden() const {
    // Hidden files count too, because a leftover whose name begins with a dot would otherwise
    // escape the comparison of before and after.
    QSet<QString> result;
    for (QDirIterator it(FDir.filePath(QStringLiteral("docs")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
      result.insert(QFileInfo(it.next()).absoluteFilePath());
    return result;
  }
  static QStringList Notities() {
    QStringList result;
    for (const char* map : {"toevoegen", "zavedocs"}) {
      // The notes lie in two folders of the user's application data, outside the document folders.
      // Their names begin with ".~", so on Unix they are listed only when hidden files are asked
      // for.
      const QDir dir(UserAppDataFolder(QString::fromLatin1(map)));
      for (const QString& naam : dir.entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden))
        result << dir.filePath(naam);
    }
    return result;
  }
  // The note of an upload whose row stands: what it sent may be in the
  // document system though the row's id was taken back, for the next list
  // build to join.
  bool UploadNotitieVanRij(const QString& Bestand) {
    const QString naam = QFileInfo(Bestand).fileName();
    if (!naam.startsWith(QLatin1String(".~upload-"))) return false;
    bool getal = false;
    // ".~upload-" is nine characters long, so ".~upload-41" gives 41. toInt returns 0 for text
    // that is no number, which is why the flag is tested and not the value.
    const int id = naam.mid(9).toInt(&getal);
    return getal && CommittedInt(QStringLiteral("select count(*) from document where documentid = %1").arg(id)) == 1;
  }
  // What the notes name.
  static QSet<QString> Genoteerd() {
    QSet<QString> result;
    for (const QString& notitie : Notities()) {
      TOpslagNotitie inhoud;
      // A note that cannot be read names nothing and is passed over here. The path is made
      // absolute to match the form that Bestanden() returns.
      if (LeesOpslagNotitie(notitie, inhoud)) result.insert(QFileInfo(inhoud.Bestand).absoluteFilePath());
    }
    return result;
  }
  // Every file a row of the database names in the test's folder, as the
  // program finds it, and whether the document system holds it.
  QMap<QString, bool> Genoemd() const {
    QMap<QString, bool> result;
    // The columns are looked up in the system tables: every PAD or DOCUMENT column of a user
    // table, views left out. A new table with such a column is covered without a change here. The
    // two subqueries tell whether the table also has SUBJECTNR and EXTERNID.
    TDataSetPtr kolommen = ZavDatabase->OpenQuery(QStringLiteral(
        "select trim(rf.rdb$relation_name) t, trim(rf.rdb$field_name) k, (select count(*) from rdb$relation_fields s "
        "where s.rdb$relation_name = rf.rdb$relation_name and s.rdb$field_name = 'SUBJECTNR') s, (select count(*) from "
        "rdb$relation_fields e where e.rdb$relation_name = rf.rdb$relation_name and e.rdb$field_name = 'EXTERNID') e "
        "from rdb$relation_fields rf join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where "
        "coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null and trim(rf.rdb$field_name) in ('PAD', "
        "'DOCUMENT')"));
    for (; !kolommen->Eof(); kolommen->Next()) {
      const QString tabel = kolommen->FieldByName(QStringLiteral("T")).AsString();
      const QString kolom = kolommen->FieldByName(QStringLiteral("K")).AsString();
      const bool subject = kolommen->FieldByName(QStringLiteral("S")).AsInteger() > 0;
      const bool extern_ = kolommen->FieldByName(QStringLiteral("E")).AsInteger() > 0;
      // A column the table lacks is replaced by a constant, -1 for the subject and an empty text
      // for the external id, so the loop below can read the same three fields from any table.
      TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select %1 as pad, %2 as subject, %3 as extern_ from %4 where "
                                                            "coalesce(%1, '') <> ''")
                                                 .arg(kolom, subject ? QStringLiteral("subjectnr") : QStringLiteral("-1"),
                                                      extern_ ? QStringLiteral("externid") : QStringLiteral("''"), tabel));
      for (; !q->Eof(); q->Next()) {
        const QString pad = q->FieldByName(QStringLiteral("PAD")).AsString().trimmed();
        // A bare name without its subject is found by no one here.
        if (!pad.startsWith(QLatin1Char('/')) && !subject) continue;
        // A full path is used as it stands; a bare name is turned into a path by the program's own
        // function, so the test looks where the program would look.
        const QString bestand = pad.startsWith(QLatin1Char('/'))
                                    ? pad
                                    : modDataParent->GetSubjectFileName(q->FieldByName(QStringLiteral("SUBJECT")).AsInteger(), pad);
        // Rows that name files elsewhere say nothing about this test's folder.
        if (!QFileInfo(bestand).absoluteFilePath().startsWith(FDir.path())) continue;
        // The value is true when the row has an external id, that is, when the document system
        // holds the file and it need not be on disk.
        result.insert(QFileInfo(bestand).absoluteFilePath(),
                      !q->FieldByName(QStringLiteral("EXTERN_")).AsString().trimmed().isEmpty());
      }
    }
    return result;
  }

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TfrmEDocsScreen> FScreen;
  std::unique_ptr<TfrmVerseon> FVerseonForm;
  // The stubs are members, so they answer from before SetUp asks for their addresses until after
  // TearDown.
  couplingtest::TCorsaStub FCorsa;
  couplingtest::TVerseonStub FVerseon;
  TmodCorsaKoppeling FCorsaModule;
  // Google Test makes a new fixture for each test, so the numbering starts again at 0 in each.
  int FVolgend = 0;
};

// Each file with a road's call has its road below, and each road's file
// still holds one; every other removal, rename or release is accounted for.
TEST_F(BestandNaEenheidTest, TheSearchFindsEveryRoadAndEveryOtherRemovalIsAccountedFor) {
  // Works on the sources only and runs no road. Both lists are compared in two directions: what
  // the search finds must be known, and what is known must still be found, so an entry cannot
  // outlive its code.
  QMap<QString, int> wegen = Zoek(kWeg);
  // These two files define what the search looks for, so their hits are not roads.
  wegen.remove(QStringLiteral("app/data/uBestandNaEenheid.cpp"));
  wegen.remove(QStringLiteral("app/data/uOpslagNotitie.cpp"));
  QSet<QString> bekend;
  for (const TWeg& weg : Wegen()) bekend.insert(QString::fromLatin1(weg.Bestand));
  for (auto it = EldersGereden().cbegin(); it != EldersGereden().cend(); ++it) bekend.insert(it.key());
  for (auto it = wegen.cbegin(); it != wegen.cend(); ++it)
    EXPECT_TRUE(bekend.contains(it.key())) << it.key().toStdString() << ": a road with no run in Wegen()";
  for (const QString& bestand : bekend)
    EXPECT_TRUE(wegen.contains(bestand)) << bestand.toStdString() << ": holds no road any more";

  const QMap<QString, int> verwijderingen = Zoek(kVerwijdering);
  for (auto it = verwijderingen.cbegin(); it != verwijderingen.cend(); ++it) {
    const auto elders = Elders().constFind(it.key());
    // A file without an entry in Elders() passes only if one of its roads is run. A file may also
    // be in both lists, as fmVergunning.cpp is; its number is then checked all the same.
    if (elders == Elders().cend()) {
      EXPECT_TRUE(bekend.contains(it.key())) << it.key().toStdString() << ": " << it.value()
                                             << " removals of files no road here runs";
      continue;
    }
    EXPECT_EQ(it.value(), elders->Aantal) << it.key().toStdString() << " (" << elders->Waarom << ")";
  }
  for (auto it = Elders().cbegin(); it != Elders().cend(); ++it)
    EXPECT_TRUE(verwijderingen.contains(it.key())) << it.key().toStdString() << ": holds none any more";
}

// A cut source that cannot be removed (a folder here: no removal of a file
// takes it) is moved to the first free ".old" name; what stands at
// "<name>.old", the user's own file, stays as it is.
TEST_F(BestandNaEenheidTest, ACutSourceThatCannotBeRemovedIsMovedToAFreeOldName) {
  const QString bron = FDir.filePath(QStringLiteral("bron/aanvraag.pdf"));
  // The source is made as a folder with a file in it, under a name that looks like a document.
  ASSERT_TRUE(QDir().mkpath(bron));
  WriteTestFile(bron + QStringLiteral("/inhoud"), "inhoud");
  const QString eigen = WriteTestFile(FDir.filePath(QStringLiteral("bron/aanvraag.old")), "van de gebruiker");
  // The result is false although the folder has been moved: it says that the source could not be
  // removed. The outcome is checked directly afterwards, without a commit in between.
  EXPECT_FALSE(BestandNaEenheid(TBestandEffect::Knip, bron, TNaEenheid::NaEigenCommit));
  EXPECT_FALSE(QFileInfo::exists(bron));
  QFile gebruiker(eigen);
  ASSERT_TRUE(gebruiker.open(QIODevice::ReadOnly));
  EXPECT_EQ(gebruiker.readAll(), QByteArray("van de gebruiker"));
  // "aanvraag.old" is taken, so the next name tried is "aanvraag.old1". Finding the inner file
  // there shows that the folder was moved with its content.
  EXPECT_TRUE(QFileInfo(FDir.filePath(QStringLiteral("bron/aanvraag.old1/inhoud"))).isFile());
}

// A cancel removes a noted copy only while it is the very file its note was
// written for and no row names it: one that a committed row names, one
// replaced under its name and one grown since then stay.
TEST_F(BestandNaEenheidTest, ACancelLeavesANotedCopyThatARowNamesOrThatChanged) {
  const int subject = AddSubject(QStringLiteral("Notitie"));
  ZavDatabase->CommitRetaining();
  // Daarna is what happens to the copy between the writing of its note and the cancel, and Blijft
  // whether the copy must survive. Only the untouched copy may be removed.
  const struct {
    const char* Wat;
    std::function<void(const QString&)> Daarna;
    bool Blijft;
  } gevallen[] = {
      {"the copy as written", {}, false},
      {"named by a committed row",
       [subject](const QString& Kopie) {
         // The row names the copy by its bare name, which together with the subject leads to the
         // file.
         Exec(QStringLiteral("insert into document (documentid, subjectnr, naam, pad) values (%1, %2, %3, %3)")
                  .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID")))
                  .arg(subject)
                  .arg(Lit(QFileInfo(Kopie).fileName())));
         // Committed before the savepoint is opened, so the rollback that plays the cancel cannot
         // undo this row.
         ZavDatabase->CommitRetaining();
       },
       true},
      {"replaced",
       [](const QString& Kopie) {
         // Made beside it first: the new file cannot get the old one's inode.
         WriteTestFile(Kopie + QStringLiteral(".nieuw"), "inhoud");
         // The system's own rename replaces an existing file, which QFile::rename refuses to do.
         // The content is the same six bytes, so name and size still agree with the note and only
         // the file's identity differs.
         ASSERT_TRUE(::rename(QFile::encodeName(Kopie + QStringLiteral(".nieuw")).constData(),
                              QFile::encodeName(Kopie).constData()) == 0);
       },
       true},
      {"grown",
       [](const QString& Kopie) {
         // Appending keeps the same file under the same name, and changes its size from 6 to 14
         // bytes.
         QFile file(Kopie);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write(" en meer");
       },
       true},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.Wat);
    const QString kopie = SubjectFile(subject, Naam("kopie"), "inhoud");
    const QString notitie = NieuweToevoegNotitie(kopie);
    // 6 is the length of "inhoud", the size the copy has when the note is written.
    SchrijfOpslagNotitie(notitie, kopie, 6);
    // The first case has no function, and calling an empty std::function would throw.
    if (g.Daarna) g.Daarna(kopie);
    {
      // The cancel itself: the note is handed over for the commit inside a savepoint, which is
      // then rolled back, so the decision on the copy falls in Rollback().
      TSavepointGuard scherm(*ZavDatabase);
      EXPECT_TRUE(BestandNaEenheid(TBestandEffect::Notitie, notitie, TNaEenheid::MetDeCommit));
      scherm.Rollback();
    }
    EXPECT_EQ(QFileInfo::exists(kopie), g.Blijft);
    // A copy that stays may leave its note behind. Removing it lets the next case begin without
    // one; if it is already gone, the call merely returns false.
    QFile::remove(notitie);
  }
}

// For each road and each end: prepare and commit, list the files, run, end the unit, then compare
// rows, files, notes and the user's source with each other.
TEST_F(BestandNaEenheidTest, EveryRoadLeavesRowsAndFilesTogetherWhateverItsUnitBecomes) {
  for (const TWeg& weg : Wegen()) {
    for (const TEinde einde : {eVastgelegd, eTeruggedraaid, eBuiten}) {
      SCOPED_TRACE(std::string(weg.Naam) + (einde == eVastgelegd      ? " inside a unit committed"
                                            : einde == eTeruggedraaid ? " inside a unit undone"
                                                                      : " outside any unit"));
      const TRit rit = weg.Maak();
      ZavDatabase->CommitRetaining();
      // Taken after Maak, so the files it prepared are not counted as made by the road.
      const QSet<QString> voor = Bestanden();
      FNotes->Clear();
      if (einde == eBuiten) {
        rit.Rijden();
      } else {
        TSavepointGuard scherm(*ZavDatabase);
        // A write of the surrounding screen itself, so its unit already holds open work when the
        // road begins.
        Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1"));
        rit.Rijden();
        // The road must not have ended the surrounding unit, whatever commits it asks for itself.
        EXPECT_TRUE(scherm.StillOwn());
        // Until the guard ends, nothing of the road may be in the committed data.
        EXPECT_EQ(CommittedInt(rit.Gedaan), 0);
        if (einde == eVastgelegd)
          scherm.Commit();
        else
          scherm.Rollback();
      }
      // Outside any unit the road's own commit makes it stand, so only the undone unit expects no
      // result.
      const bool staat = einde != eTeruggedraaid;
      // Checked twice: once through the program's own connection and once in the committed data.
      // After a rollback both must be 0, so no row is left waiting there either.
      EXPECT_EQ(Count(rit.Gedaan), staat ? 1 : 0);
      EXPECT_EQ(CommittedInt(rit.Gedaan), staat ? 1 : 0);
      // A road that reports an error to the user fails here, even when its rows and files agree.
      for (const auto& m : FNotes->Messages) EXPECT_NE(m.Type, mtError) << m.Text.toStdString();

      // From rows to files: a named file is on disk unless the document system holds it.
      const QMap<QString, bool> genoemd = Genoemd();
      for (auto it = genoemd.cbegin(); it != genoemd.cend(); ++it)
        EXPECT_TRUE(it.value() || QFileInfo::exists(it.key())) << it.key().toStdString() << ": named, not there";
      // From files to rows: only files that were not there before the run are looked at, and each
      // needs a row, a note or a standing upload to account for it.
      const QSet<QString> genoteerd = Genoteerd();
      for (const QString& bestand : Bestanden() - voor)
        EXPECT_TRUE(genoemd.contains(bestand) || genoteerd.contains(bestand) || UploadNotitieVanRij(bestand))
            << bestand.toStdString() << ": no row, no note";
      EXPECT_EQ(Notities(), QStringList{});
      if (!rit.Bron.isEmpty()) {
        // The source is gone exactly when the row stands; after an undone unit the user still has
        // the file.
        EXPECT_EQ(QFileInfo::exists(rit.Bron), !staat) << rit.Bron.toStdString();
      }
      // Runs after the checks, because it may change the settings or rows on which they depend.
      if (rit.Na) rit.Na();
      // Nothing of the road waits for a later commit.
      ZavDatabase->CommitRetaining();
      // The same checks after one more commit: an action left in the queue would be carried out by
      // it, and show as a changed row or a source that vanished late.
      EXPECT_EQ(CommittedInt(rit.Gedaan), staat ? 1 : 0);
      if (!rit.Bron.isEmpty()) {
        EXPECT_EQ(QFileInfo::exists(rit.Bron), !staat);
      }
    }
  }
}

}  // namespace
