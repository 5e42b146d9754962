// A step keeps what its final answers wrote: a letter and its print data
// once, however the engine runs the letter's group and however often the
// user goes back over it, and the records of an answer taken back go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "LogCapture.h"
#include "StepFrameFixture.h"
#include "fmBedrijfStappen.h"
#include "uNotify.h"
#include "uOpener.h"
#include "uPrintDocument.h"
#include "uSavepointGuard.h"
#include "uTekstProduktie.h"
#include "uFbEmbedded.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

// Records what is shown as the fixture's recorder does, and the letters a
// message names while their files still exist.
class TBriefMelder : public TNotificationRecorder {
 public:
  int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption) override {
    for (const QString& brief : Brieven ? Brieven() : QStringList())
      if (QFileInfo::exists(brief) && text.contains(QFileInfo(brief).fileName())) GenoemdBestaand << brief;
    return TNotificationRecorder::MessageDlg(text, type, buttons, caption);
  }
  std::function<QStringList()> Brieven;
  QStringList GenoemdBestaand;
};

class FinalAnswersTest : public StepFrameFixture {
 protected:
  // Types the answer into the screen's edit, as the user does.
  void Antwoord(const QString& Text) {
    auto* edit = Frame().boxMotorScreen->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(Text);
    QApplication::processEvents();
  }
  int Orders(int Bedrag) {
    return CommittedInt(
        QStringLiteral("select count(*) from lodwangsom where subjectnr = %1 and bedragperdag = %2").arg(FSubject).arg(Bedrag));
  }
  // The program's own letter production from here on, with the templates
  // "brief" and "goed", a grant, a refusal and a penalty order's letter that
  // reads the order's amount, the letters opened by a recorder.
  void EchteBrieven() {
    ASSERT_TRUE(FMap.isValid());
    for (const char* sub : {"bron", "doel"}) QDir(FMap.path()).mkpath(QString::fromLatin1(sub));
    SetSetting(QStringLiteral("bronbestanden"), FMap.filePath(QStringLiteral("bron")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("doelbestanden"), FMap.filePath(QStringLiteral("doel")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    const QPair<const char*, const char*> sjablonen[] = {{"brief", "Brief"},
                                                         {"goed", "Brief"},
                                                         {"toekenning", "Toekenning"},
                                                         {"weigering", "Weigering"},
                                                         {"dwangsombrief", "Bedrag per dag: <lodwangsom.bedragperdag>"}};
    for (const auto& [naam, tekst] : sjablonen) {
      QFile sjabloon(FMap.filePath(QStringLiteral("bron/%1.txt").arg(QLatin1String(naam))));
      ASSERT_TRUE(sjabloon.open(QIODevice::WriteOnly));
      sjabloon.write(QByteArray(tekst) + '\n');
    }
    FProductie = std::make_unique<TTekstProduktie>();
    FOpener = std::make_unique<TOpenerRecorder>();
    SetPrintTekstProduktie(FProductie.get());
    FNotes.reset();
    auto melder = std::make_unique<TBriefMelder>();
    melder->Brieven = [this] { return FOpener->Opened; };
    FMelder = melder.get();
    FNotes = std::move(melder);
  }
  void TearDown() override {
    SetPrintTekstProduktie(&FLetters);
    FProductie.reset();
    FOpener.reset();
    StepFrameFixture::TearDown();
  }
  // The files in the subject's letter folder.
  QStringList Bestanden() const {
    return QDir(FMap.filePath(QStringLiteral("doel/%1").arg(FSubject))).entryList(QDir::Files);
  }
  int Documenten() {
    return CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1").arg(FSubject));
  }
  // Runs the step of the edge, answers in turn ("<" goes back with
  // "Vorige", after VoorTerug) and finishes it, or stops it at "stop".
  void Stap(const QStringList& Antwoorden, const std::function<void()>& VoorTerug = {}, int Edge = 100) {
    Run(Edge);
    ASSERT_NE(Frame().Engine(), nullptr);
    for (const QString& antwoord : Antwoorden) {
      if (antwoord == QLatin1String("<")) {
        if (VoorTerug) {
          ASSERT_NO_FATAL_FAILURE(VoorTerug());
        }
        Frame().cmdVorigeClick();
        continue;
      }
      if (antwoord == QLatin1String("stop")) {
        Frame().cmdStopClick();
        Wait();
        EXPECT_EQ(Frame().Engine(), nullptr);
        return;
      }
      Antwoord(antwoord);
      Frame().cmdVolgendeClick();
    }
    Frame().cmdVolgendeClick();
    Wait();
    EXPECT_EQ(Frame().Engine(), nullptr);
  }
  // An undecided case of the main process with a fee on it, which keeps
  // it when a first step that took it up stops; a later step's state
  // when Edge is that step's.
  int ZaakMetLeges(int Edge) {
    const int zaak = Int(QStringLiteral("select gen_id(gen_zaakid, 1) from rdb$database"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
             .arg(zaak)
             .arg(FSubject)
             .arg(FMain));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FMain));
    Exec(QStringLiteral("insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)")
             .arg(zaak));
    if (Edge != 100) AddState(FMain, Edge);
    ZavDatabase->CommitRetaining();
    return zaak;
  }
  // The model's step with the program's letters: "ja", Tussen with the
  // letter it made, "Vorige", "nee", and to the end.
  void JaTerugNee(const QString& Model, const std::function<void(const QString&)>& Tussen) {
    EchteBrieven();
    SetModel(10, Model);
    Frame().show();
    Stap({QStringLiteral("ja"), QStringLiteral("<"), QStringLiteral("nee")}, [&] {
      ASSERT_EQ(FOpener->Opened.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
      Tussen(FOpener->Opened[0]);
    });
  }
  QString CommittedText(const QString& Sql) {
    auto other = FDb->Connect(QStringLiteral("otherUser"));
    const QString text = other->GetText(Sql);
    other->DisConnect();
    return text;
  }
  // The letters and records of the subject as committed, sorted: each
  // letter's file with its text (a file named by other than one row, and
  // rows naming no file, said so), each penalty order with its amount, each
  // measure, each decided case with its decision and date, each permit with
  // its date, each process remark.
  QStringList Dossier() {
    QStringList dossier;
    int genoemd = 0;
    for (const QString& naam : Bestanden()) {
      QFile bestand(FMap.filePath(QStringLiteral("doel/%1/%2").arg(FSubject).arg(naam)));
      EXPECT_TRUE(bestand.open(QIODevice::ReadOnly));
      const int rijen = CommittedInt(
          QStringLiteral("select count(*) from document where subjectnr = %1 and pad = '%2'").arg(FSubject).arg(naam));
      genoemd += rijen;
      dossier << QStringLiteral("brief ") + QString::fromUtf8(bestand.readAll()).trimmed() +
                     (rijen == 1 ? QString() : QStringLiteral(" (%1 rijen)").arg(rijen));
    }
    if (Documenten() != genoemd) dossier << QStringLiteral("%1 rijen zonder bestand").arg(Documenten() - genoemd);
    const QPair<QString, QString> lasten[] = {
        {QStringLiteral("dwangsom "),
         QStringLiteral("select list(cast(bedragperdag as integer), '|') from lodwangsom where subjectnr = %1")},
        {QStringLiteral("maatregel "), QStringLiteral("select list(maatregel, '|') from lobestuursdwang where subjectnr = %1")},
        {QStringLiteral("zaak "),
         QStringLiteral("select list(coalesce(besluit, '-') || ' ' || coalesce(substring(cast(besluitdd as varchar(24)) "
                        "from 1 for 10), '-'), '|') from zaak where subjectnr = %1 and (coalesce(besluit, '') <> '' or "
                        "besluitdd is not null)")},
        {QStringLiteral("vergunning "),
         QStringLiteral("select list(coalesce(substring(cast(verleningdatum as varchar(24)) from 1 for 10), '-'), '|') "
                        "from vergunning where subjectnr = %1")},
        {QStringLiteral("proces "),
         QStringLiteral("select list(opmerking, '|') from proces where subjectnr = %1 and opmerking <> ''")}};
    // Each committed row of each query, after its kind.
    const auto lees = [&](const auto& Rijen) {
      for (const auto& [soort, sql] : Rijen)
        for (const QString& rij : CommittedText(sql.arg(FSubject)).split(QLatin1Char('|'), Qt::SkipEmptyParts))
          dossier << soort + rij;
    };
    lees(lasten);
    if (FNotitiesEnVelden) {
      // The notes (those there before the step with their owner and key)
      // and the extra fields.
      const QPair<QString, QString> rijen[] = {
          {QStringLiteral("notitie "),
           QStringLiteral("select list(naam || ' ' || cast(aantekening as varchar(100)) || iif(eigenaar = 'Piet', ' Piet ' || "
                          "aantekeningid || ' ' || substring(cast(datum as varchar(24)) from 1 for 19), ''), '|') from "
                          "aantekening where subjectnr = %1")},
          {QStringLiteral("veld "),
           QStringLiteral("select list(i.name || ' ' || coalesce(s.infotext, '-'), '|') from subjectinfo s join info i on "
                          "i.infoid = s.infonr where s.subjectnr = %1")}};
      lees(rijen);
    }
    if (FPersonen) {
      // The persons 8001 and 8002 with their roles on the subject, a
      // child, an extra field, and the history rows of their roles.
      const QPair<QString, QString> rijen[] = {
          {QStringLiteral("persoon "),
           QStringLiteral("select list(persoonid || ' ' || achternaam, '|') from persoon where persoonid in (8001, 8002)")},
          {QStringLiteral("rol "),
           QStringLiteral("select list(trim(persoonnr || ' ' || rolnr || ' ' || produkttypenr || iif(startdd = "
                          "'2020-01-02', ' 2020-01-02', '')), '|') from rolpersoon where subjectnr = %1")},
          {QStringLiteral("kind "), QStringLiteral("select list(kindid || ' ' || persoonnr || ' ' || naam, '|') from kind")},
          {QStringLiteral("kenmerk "),
           QStringLiteral("select list(persoonnr || ' ' || cast(waarde as varchar(20)), '|') from shv_persoon")},
          {QStringLiteral("historie "),
           QStringLiteral("select iif(count(*) > 0, count(*), null) from ges_rolpersoon where persoonnr in (8001, 8002)")}};
      lees(rijen);
      if (QFileInfo::exists(FPersoonMap + QStringLiteral("paspoort.pdf")))
        dossier << QStringLiteral("map 8001 paspoort.pdf");
    }
    dossier.sort();
    return dossier;
  }
  // Every letter that went was named to the user before it went.
  void ExpectRemovedLettersNamed() {
    for (const QString& brief : FOpener->Opened) {
      if (QFileInfo::exists(brief)) continue;
      EXPECT_TRUE(FMelder->GenoemdBestaand.contains(brief))
          << brief.toStdString() << "\n" << FNotes->Texts().join(QLatin1Char('\n')).toStdString();
    }
  }

  // The model whose letter shares a group with a later write, walked
  // forward over its letter, then back and forth twice, and finished.
  void LoopBriefHeenEnWeer() {
    SetModel(10, QStringLiteral("brieftweemaal"));
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    Frame().cmdVolgendeClick();
    for (int i = 0; i < 2; ++i) {
      Frame().cmdVorigeClick();
      Frame().cmdVolgendeClick();
    }
    Frame().cmdVolgendeClick();
    Wait();
  }

  // Notes "memo" and "weg" of another owner, and the extra field "kleur"
  // ("blauw"), in the dossier before the step; Dossier() shows them.
  void NotitiesEnVelden() {
    FNotitiesEnVelden = true;
    for (const auto& [id, naam, tekst] : {std::tuple{7001, "memo", "Oud"}, std::tuple{7002, "weg", "Weg"}})
      Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, datum, eigenaar, aantekening) values "
                          "(%1, %2, '%3', '2020-01-02 03:04:05', 'Piet', '%4')")
               .arg(id)
               .arg(FSubject)
               .arg(QLatin1String(naam), QLatin1String(tekst)));
    const int gebied = Int(QStringLiteral("select gebiedid from gebied where gebiedid in (select gebiednr from subject "
                                          "where subjectid = %1)")
                               .arg(FSubject));
    Exec(QStringLiteral("insert into infochapter (infochapterid, chapter, gebiednr, volgnummer) values (7101, 'Extra', "
                        "%1, 1)")
             .arg(gebied > 0 ? gebied : 1));
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (7201, 7101, "
                        "'kleur', 1, 1)"));
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (%1, 7201, 'blauw')").arg(FSubject));
    ZavDatabase->CommitRetaining();
  }

  // The persons 8001 (a holder of the subject, with a child) and 8002 (an
  // applicant and a holder, with the extra field "kenmerk" "oud").
  void Personen() {
    FPersonen = true;
    for (const auto& [id, naam] : {std::pair{8001, "Jansen"}, std::pair{8002, "Bakker"}})
      Exec(QStringLiteral("insert into persoon (persoonid, achternaam, rechtspersoonnr) values (%1, '%2', -1)")
               .arg(id)
               .arg(QLatin1String(naam)));
    for (const auto& [persoon, rol] : {std::pair{8001, 2}, std::pair{8002, 0}, std::pair{8002, 2}})
      Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (%1, %2, 1, "
                          "%3, '2020-01-02')")
               .arg(persoon)
               .arg(FSubject)
               .arg(rol));
    // Person 8001's folder holds a document of his.
    const QString map = modData->GetPersoonMap(
        Int(QStringLiteral("select gebiednr from subject where subjectid = %1").arg(FSubject)), 8001);
    ASSERT_TRUE(QDir().mkpath(map));
    QFile document(map + QStringLiteral("paspoort.pdf"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("%PDF");
    document.close();
    FPersoonMap = map;
    Exec(QStringLiteral("insert into kind (kindid, persoonnr, naam) values (8101, 8001, 'Kees')"));
    Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam, zichtbaar) values (8201, 'kenmerk', 1)"));
    Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (8201, 8002, 'oud')"));
    ZavDatabase->CommitRetaining();
  }

  QTemporaryDir FMap;
  bool FNotitiesEnVelden = false;
  bool FPersonen = false;
  QString FPersoonMap;
  TBriefMelder* FMelder = nullptr;
  std::unique_ptr<TTekstProduktie> FProductie;
  std::unique_ptr<TOpenerRecorder> FOpener;
};

TEST_F(FinalAnswersTest, ALetterIsMadeOnceWithItsPrintDataOnce) {
  ASSERT_NO_FATAL_FAILURE(LoopBriefHeenEnWeer());
  EXPECT_EQ(Frame().Engine(), nullptr);
  ASSERT_EQ(Asked(), QStringList{QStringLiteral("goed|")}) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FLetters.Calls[0].XML.count(QStringLiteral("regel")), 1) << FLetters.Calls[0].XML.toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

// The same walk with the program's own production: one row, one file.
TEST_F(FinalAnswersTest, ALetterWalkedOverIsStoredOnce) {
  EchteBrieven();
  ASSERT_NO_FATAL_FAILURE(LoopBriefHeenEnWeer());
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Documenten(), 1);
  EXPECT_EQ(Bestanden().size(), 1) << Bestanden().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FOpener->Opened.size(), 1);
}

TEST_F(FinalAnswersTest, AnAnswerTakenBackTakesItsRecordsWithIt) {
  SetModel(10, QStringLiteral("antwoord"));
  Frame().show();
  Stap({QStringLiteral("ja"), QStringLiteral("<"), QStringLiteral("nee")}, [&] { EXPECT_EQ(Orders(100), 1); });
  EXPECT_EQ(Orders(100), 0);
  EXPECT_EQ(Orders(200), 1);

  // The step run again on purpose stores its record again.
  AddState(FMain, 100);
  ZavDatabase->CommitRetaining();
  Frame().CreateListOfPossibleSteps();
  Stap({QStringLiteral("nee")});
  EXPECT_EQ(Orders(100), 0);
  EXPECT_EQ(Orders(200), 2);
}

// The letter of an answer taken back goes with it, its row and its file;
// the letter of the answer the step ends with stays.
TEST_F(FinalAnswersTest, AnAnswerTakenBackTakesItsLetterWithIt) {
  EchteBrieven();
  SetModel(10, QStringLiteral("antwoordbrief"));
  Frame().show();

  Stap({QStringLiteral("ja"), QStringLiteral("<"), QStringLiteral("nee")});
  ASSERT_EQ(FOpener->Opened.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  const QString eerste = FOpener->Opened[0];
  EXPECT_FALSE(QFileInfo::exists(eerste)) << eerste.toStdString();
  EXPECT_EQ(Documenten(), 0);
  EXPECT_EQ(Orders(200), 1);

  // Answered "ja" to the end, the letter stays.
  AddState(FMain, 100);
  ZavDatabase->CommitRetaining();
  Frame().CreateListOfPossibleSteps();
  Stap({QStringLiteral("nee"), QStringLiteral("<"), QStringLiteral("ja")});
  ASSERT_EQ(FOpener->Opened.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(FOpener->Opened[1])) << FOpener->Opened[1].toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1 and pad = '%2'")
                             .arg(FSubject)
                             .arg(QFileInfo(FOpener->Opened[1]).fileName())),
            1);
  EXPECT_EQ(Documenten(), 1);
  EXPECT_EQ(Orders(200), 1);
}

// A step stopped after "Vorige" takes the letter of the answer taken back
// with it, named to the user first; stopped without going back, the letter
// of the answer given stays.
TEST_F(FinalAnswersTest, AStopAfterVorigeTakesTheLetterOfTheAnswerTakenBack) {
  EchteBrieven();
  SetModel(10, QStringLiteral("antwoordbrief"));
  Frame().show();
  for (const bool terug : {true, false}) {
    SCOPED_TRACE(terug ? "back, then stop" : "stop");
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    Antwoord(QStringLiteral("ja"));
    Frame().cmdVolgendeClick();
    ASSERT_EQ(FOpener->Opened.size(), terug ? 1 : 2) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    const QString brief = FOpener->Opened.last();
    if (terug) Frame().cmdVorigeClick();
    Frame().cmdStopClick();
    Wait();
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(QFileInfo::exists(brief), !terug) << brief.toStdString();
    EXPECT_EQ(Documenten(), terug ? 0 : 1);
    ExpectRemovedLettersNamed();
  }
}

// A letter taken back whose file a permit names meanwhile loses its row
// only: the file stays for the permit.
TEST_F(FinalAnswersTest, ALetterTakenBackKeepsAFileAnotherRowNames) {
  QString brief;
  ASSERT_NO_FATAL_FAILURE(JaTerugNee(QStringLiteral("antwoordbrief"), [&](const QString& Brief) {
    brief = Brief;
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, pad) values (7999, %1, 1, '%2')")
             .arg(FSubject)
             .arg(QFileInfo(brief).fileName()));
    ZavDatabase->CommitRetaining();
  }));
  EXPECT_EQ(Documenten(), 0);
  EXPECT_TRUE(QFileInfo::exists(brief)) << brief.toStdString();
}

// A letter the user changed after it was made is theirs: its answer taken
// back, it stays with its row, and the step's end names it.
TEST_F(FinalAnswersTest, ALetterChangedSinceItWasMadeStaysAndIsNamed) {
  ASSERT_NO_FATAL_FAILURE(JaTerugNee(QStringLiteral("keuzebrief"), [](const QString& Brief) {
    QFile brief(Brief);
    ASSERT_TRUE(brief.open(QIODevice::Append));
    brief.write("Aangevuld\n");
  }));
  EXPECT_EQ(Dossier(), (QStringList{QStringLiteral("brief Toekenning\nAangevuld"), QStringLiteral("brief Weigering")}));
  EXPECT_TRUE(FNotes->Texts().join(QLatin1Char('\n')).contains(QFileInfo(FOpener->Opened[0]).fileName()))
      << FNotes->Texts().join(QLatin1Char('|')).toStdString();
}

// The road that removes a letter's file when its answer is taken back, run
// as the table of test_app_unitfiles runs every other such road: the step
// ends inside another screen's unit that is then committed, inside one that
// is then undone, and outside any unit. The letter of the answer taken back
// loses its row with the unit and its file only with the unit's commit; the
// unit undone, row and file are back as they were. After each, every row
// names a file that is there and every file is named by one row.
TEST_F(FinalAnswersTest, ALetterTakenBackGoesWithTheUnitTheStepEndsIn) {
  enum TEinde { eVastgelegd, eTeruggedraaid, eBuiten };
  EchteBrieven();
  SetModel(10, QStringLiteral("keuzebrief"));
  Frame().show();
  for (const TEinde einde : {eVastgelegd, eTeruggedraaid, eBuiten}) {
    SCOPED_TRACE(einde == eVastgelegd      ? "inside a unit committed"
                 : einde == eTeruggedraaid ? "inside a unit undone"
                                           : "outside any unit");
    Frame().CreateListOfPossibleSteps();
    const qsizetype eerder = FOpener->Opened.size();
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    Antwoord(QStringLiteral("ja"));
    Frame().cmdVolgendeClick();
    Frame().cmdVorigeClick();
    Antwoord(QStringLiteral("nee"));
    Frame().cmdVolgendeClick();
    ASSERT_EQ(FOpener->Opened.size(), eerder + 2);
    const QString toekenning = FOpener->Opened[eerder];
    const QString rij =
        QStringLiteral("select count(*) from document where pad = '%1'").arg(QFileInfo(toekenning).fileName());
    if (einde == eBuiten) {
      Frame().cmdVolgendeClick();
      Wait();
      EXPECT_EQ(Frame().Engine(), nullptr);
    } else {
      TSavepointGuard eenheid(*ZavDatabase);
      Frame().cmdVolgendeClick();
      Wait();
      EXPECT_EQ(Frame().Engine(), nullptr);
      EXPECT_TRUE(eenheid.StillOwn());
      EXPECT_EQ(Count(rij), 0);
      EXPECT_TRUE(QFileInfo::exists(toekenning));
      if (einde == eVastgelegd)
        eenheid.Commit();
      else
        eenheid.Rollback();
    }
    const bool terug = einde == eTeruggedraaid;
    EXPECT_EQ(CommittedInt(rij), terug ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(toekenning), terug);
    // Dossier() says a file named by other than one row, and rows naming no file.
    for (const QString& regel : Dossier()) EXPECT_FALSE(regel.contains(QLatin1String("rijen"))) << regel.toStdString();
    // Nothing of the road waits for a later commit.
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(QFileInfo::exists(toekenning), terug);
    // The step ended for good: the next run starts it again.
    if (!terug) AddState(FMain, 100);
    ZavDatabase->CommitRetaining();
  }
}

// The readers of a case's festivities, terms, exemptions and events note
// the rows they add: walked back and forth, each record is stored once.
TEST_F(FinalAnswersTest, TheCaseReadersStoreEachRecordOnceWalkedBackAndForth) {
  ExpectEachRowOnceWalkedBackAndForth(QStringLiteral("heenweerzaak"),
                                      {QStringLiteral("dagenregeling where beschrijving = 'Feest heen'"),
                                       QStringLiteral("termijn where freetext = 'Termijn heen'"),
                                       QStringLiteral("ges_termijn where freetext = 'Termijn heen'"),
                                       QStringLiteral("ontheffing where beschrijving = 'Ontheffing heen'"),
                                       QStringLiteral("evenement where zaaknr = 990003")});
}

// A decision taken back whose date another write changed meanwhile: the
// decision goes, the date that other write set stays, and the log says so.
TEST_F(FinalAnswersTest, AValueChangedSinceTheAnswerWroteItStaysWhenTheAnswerIsTakenBack) {
  EchteBrieven();
  SetModel(11, QStringLiteral("besluitscherm"));
  const int zaak = ZaakMetLeges(101);
  Frame().show();
  testsupport::TLogCapture log;
  ASSERT_NO_FATAL_FAILURE(Stap({QStringLiteral("ja"), QStringLiteral("<"), QStringLiteral("nee")}, [&] {
    Exec(QStringLiteral("update zaak set besluitdd = '2024-03-05' where zaakid = %1").arg(zaak));
    ZavDatabase->CommitRetaining();
  }, 101));
  EXPECT_EQ(Dossier(), QStringList{QStringLiteral("zaak - 2024-03-05")});
  EXPECT_TRUE(log.Contains(QStringLiteral("BESLUITDD van ZAAK %1 blijft").arg(zaak)));
}

// A note the answer deleted whose key another write uses again before
// "Vorige": the row that stands now stays, the note does not come back over
// it, and the log says so; the rest of the answer is taken back.
TEST_F(FinalAnswersTest, ARowDeletedByTheAnswerStaysGoneWhenItsKeyIsUsedAgain) {
  EchteBrieven();
  SetModel(10, QStringLiteral("herschrijf"));
  NotitiesEnVelden();
  Frame().show();
  testsupport::TLogCapture log;
  ASSERT_NO_FATAL_FAILURE(Stap({QStringLiteral("ja"), QStringLiteral("<"), QStringLiteral("nee")}, [&] {
    Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (7002, %1, 'ander', "
                        "'Ander')")
             .arg(FSubject));
    ZavDatabase->CommitRetaining();
  }));
  EXPECT_EQ(Dossier().join(QLatin1Char('|')),
            QStringLiteral("notitie ander Ander|notitie memo Oud Piet 7001 2020-01-02 03:04:05|veld kleur blauw"));
  EXPECT_TRUE(log.Contains(QStringLiteral("rij 7002 van AANTEKENING komt niet terug: er staat weer een rij")));
}

// Each step model walked with the answers in turn ("<" is "Vorige") and
// finished, or stopped at "stop": the dossier holds exactly the letters and
// records of the final answers, each once, with the final values; the same
// answer walked over again makes no letter again; and each letter that went
// was named to the user. The models: the answer picks the letter's
// template, the amount typed goes into a penalty order that the letter
// reads, two letters or two records share one group (also one with a
// screen of its own, which writes the first record again on that later
// screen: going back to it keeps that record), each write in a group of its
// own, and a decision written on the process's existing case (which a fee
// keeps), with its permit and a remark on the process, as a first step and
// as a later one; there also with the decision's date changed by another
// write before "Vorige": that date stays and the log says so; and the same
// decision written by a group with a screen of its own, which writes it
// again with the same values on that screen: taken back, the case is as it
// was before the first write.
struct TWandeling {
  const char* Model;
  const char* Antwoorden;   // separated by spaces
  const char* Dossier;      // Dossier(), joined by "|"
  int Gemaakt;              // letters made (each opened once)
  int Edge = 100;           // the step's edge: 100 the first step, 101 a later one
  bool Tussendoor = false;  // the decision's date set to 05-03-2024 before the first "Vorige"
};

constexpr const char* kBesluitJa = "proces Besluit: ja|vergunning 2024-03-01|zaak Verlenen 2024-03-01";
constexpr const char* kBesluitLaat = "proces Besluit: laat|vergunning 2024-03-08|zaak Verlenen 2024-03-08";
constexpr const char* kBesluitGroep = "proces Besluit: x|zaak Verlenen 2024-03-01";

class FinalWalkTest : public FinalAnswersTest, public testing::WithParamInterface<TWandeling> {
 protected:
  void Loop() {
    EchteBrieven();
    const int edge = GetParam().Edge;
    SetModel(edge == 100 ? 10 : 11, QString::fromLatin1(GetParam().Model));
    const int zaak = qstrncmp(GetParam().Model, "besluit", 7) == 0 ? ZaakMetLeges(edge) : 0;
    if (qstrcmp(GetParam().Model, "herschrijf") == 0) NotitiesEnVelden();
    if (qstrcmp(GetParam().Model, "personen") == 0) Personen();
    Frame().show();
    testsupport::TLogCapture log;
    bool tussendoor = GetParam().Tussendoor;
    const auto voorTerug = [&] {
      if (!std::exchange(tussendoor, false)) return;
      Exec(QStringLiteral("update zaak set besluitdd = '2024-03-05' where zaakid = %1").arg(zaak));
      ZavDatabase->CommitRetaining();
    };
    ASSERT_NO_FATAL_FAILURE(Stap(QString::fromLatin1(GetParam().Antwoorden).split(QLatin1Char(' ')), voorTerug, edge));
    EXPECT_EQ(Dossier().join(QLatin1Char('|')), QString::fromLatin1(GetParam().Dossier))
        << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    // The case decided on stays, decided or not.
    if (zaak > 0) {
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 1);
    }
    EXPECT_EQ(log.Contains(QStringLiteral("BESLUITDD van ZAAK %1 blijft").arg(zaak)), GetParam().Tussendoor);
    EXPECT_EQ(FOpener->Opened.size(), GetParam().Gemaakt);
    ExpectRemovedLettersNamed();
    EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
  }
};

// The same through the Firebird test server; skipped without one.
using FinalWalkServerTest = AlleenServer<FinalWalkTest>;

TEST_P(FinalWalkTest, TheStepLeavesWhatItsFinalAnswersWrite) { Loop(); }
TEST_P(FinalWalkServerTest, TheStepLeavesWhatItsFinalAnswersWrite) { Loop(); }

std::string WandelingNaam(const testing::TestParamInfo<TWandeling>& Info) {
  return QString::fromLatin1(Info.param.Edge == 100 ? "%1 %2" : "%1 later %2")
      .arg(QLatin1String(Info.param.Model), QLatin1String(Info.param.Antwoorden) +
                                                 QLatin1String(Info.param.Tussendoor ? " tussendoor" : ""))
      .replace(QLatin1Char('<'), QLatin1String("terug"))
      .replace(QLatin1Char(' '), QLatin1Char('_'))
      .toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Walks, FinalWalkTest,
    testing::Values(TWandeling{"keuzebrief", "ja", "brief Toekenning", 1},
                    TWandeling{"keuzebrief", "nee", "brief Weigering", 1},
                    TWandeling{"keuzebrief", "ja < nee", "brief Weigering", 2},
                    TWandeling{"keuzebrief", "nee < ja", "brief Toekenning", 2},
                    TWandeling{"keuzebrief", "ja < ja", "brief Toekenning", 1},
                    TWandeling{"bedragbrief", "100", "brief Bedrag per dag: 100|dwangsom 100", 1},
                    TWandeling{"bedragbrief", "100 < 200", "brief Bedrag per dag: 200|dwangsom 200", 2},
                    TWandeling{"bedragbrief", "100 < 100", "brief Bedrag per dag: 100|dwangsom 100", 1},
                    TWandeling{"bedragbrief", "100 < geen", "brief Bedrag per dag:", 2},
                    TWandeling{"groepbrieven", "ja", "brief Toekenning", 1},
                    TWandeling{"groepbrieven", "nee", "brief Weigering", 1},
                    TWandeling{"groepbrieven", "ja < nee", "brief Weigering", 2},
                    TWandeling{"groepbrieven", "nee < ja", "brief Toekenning", 2},
                    TWandeling{"groeplasten", "ja", "dwangsom 100", 0},
                    TWandeling{"groeplasten", "nee", "maatregel Sluiting", 0},
                    TWandeling{"groeplasten", "ja < nee", "maatregel Sluiting", 0},
                    TWandeling{"groeplasten", "nee < ja", "dwangsom 100", 0},
                    TWandeling{"groeplasten", "twee < twee", "dwangsom 100|dwangsom 100", 0},
                    TWandeling{"groeplasten", "beide < beide", "dwangsom 100|maatregel Sluiting", 0},
                    TWandeling{"groeplasten", "nee < beide", "dwangsom 100|maatregel Sluiting", 0},
                    TWandeling{"antwoordbrief", "ja", "brief Brief", 1},
                    TWandeling{"antwoordbrief", "nee", "dwangsom 200", 0},
                    TWandeling{"antwoordbrief", "ja < nee", "dwangsom 200", 1},
                    TWandeling{"antwoordbrief", "nee < ja", "brief Brief", 1}),
    WandelingNaam);

// A group item written again on a later screen, embedded and through the
// server.
const TWandeling kGroepScherm[] = {TWandeling{"groepscherm", "a b c < c d", "dwangsom 100|maatregel Sluiting", 0},
                                   TWandeling{"groepscherm", "a b c < stop", "dwangsom 100", 0}};
INSTANTIATE_TEST_SUITE_P(GroepScherm, FinalWalkTest, testing::ValuesIn(kGroepScherm), WandelingNaam);
INSTANTIATE_TEST_SUITE_P(GroepScherm, FinalWalkServerTest, testing::ValuesIn(kGroepScherm), WandelingNaam);

// The decision, embedded and through the server.
const TWandeling kBesluiten[] = {TWandeling{"besluitscherm", "ja", kBesluitJa, 0, 100},
                                 TWandeling{"besluitscherm", "ja", kBesluitJa, 0, 101},
                                 TWandeling{"besluitscherm", "ja < nee", "", 0, 100},
                                 TWandeling{"besluitscherm", "ja < nee", "", 0, 101},
                                 TWandeling{"besluitscherm", "ja < stop", "", 0, 100},
                                 TWandeling{"besluitscherm", "ja < stop", "", 0, 101},
                                 TWandeling{"besluitscherm", "ja < ja", kBesluitJa, 0, 100},
                                 TWandeling{"besluitscherm", "ja < ja", kBesluitJa, 0, 101},
                                 TWandeling{"besluitscherm", "ja < laat", kBesluitLaat, 0, 100},
                                 TWandeling{"besluitscherm", "ja < laat", kBesluitLaat, 0, 101},
                                 TWandeling{"besluitscherm", "ja < ja < nee", "", 0, 100},
                                 TWandeling{"besluitscherm", "ja < ja < nee", "", 0, 101},
                                 TWandeling{"besluitgroep", "ja x x", kBesluitGroep, 0, 100},
                                 TWandeling{"besluitgroep", "ja x x", kBesluitGroep, 0, 101},
                                 TWandeling{"besluitgroep", "ja x x < < nee", "", 0, 100},
                                 TWandeling{"besluitgroep", "ja x x < < nee", "", 0, 101},
                                 TWandeling{"besluitscherm", "ja < nee", "zaak - 2024-03-05", 0, 100, true},
                                 TWandeling{"besluitscherm", "ja < nee", "zaak - 2024-03-05", 0, 101, true},
                                 TWandeling{"besluitscherm", "ja < stop", "zaak - 2024-03-05", 0, 100, true},
                                 TWandeling{"besluitscherm", "ja < stop", "zaak - 2024-03-05", 0, 101, true}};
INSTANTIATE_TEST_SUITE_P(Besluiten, FinalWalkTest, testing::ValuesIn(kBesluiten), WandelingNaam);

// The decision written twice by its group, the second write changing what
// the first wrote: taken back, the case is as before the first write.
const TWandeling kBesluitAnders[] = {
    TWandeling{"besluitanders", "ja x x", "proces Besluit: x|zaak x 2024-03-01", 0, 101},
    TWandeling{"besluitanders", "ja x x < < nee", "", 0, 101},
    TWandeling{"besluitanders", "ja x x < < nee", "", 0, 100}};
INSTANTIATE_TEST_SUITE_P(BesluitAnders, FinalWalkTest, testing::ValuesIn(kBesluitAnders), WandelingNaam);
INSTANTIATE_TEST_SUITE_P(Besluiten, FinalWalkServerTest, testing::ValuesIn(kBesluiten), WandelingNaam);

// A note written anew by its name, a note deleted, an extra field changed
// and one added (a table without a key), embedded and through the server:
// taken back, the dossier is as before the step, the old rows with their
// keys; answered to the end, each stands once with its final value.
constexpr const char* kHerschreven = "notitie memo Nieuw|veld kleur rood|veld maat groot";
constexpr const char* kOngeschreven =
    "notitie memo Oud Piet 7001 2020-01-02 03:04:05|notitie weg Weg Piet 7002 2020-01-02 03:04:05|veld kleur blauw";
const TWandeling kHerschrijven[] = {TWandeling{"herschrijf", "ja", kHerschreven, 0},
                                    TWandeling{"herschrijf", "ja < nee", kOngeschreven, 0},
                                    TWandeling{"herschrijf", "ja < stop", kOngeschreven, 0},
                                    TWandeling{"herschrijf", "ja < ja", kHerschreven, 0},
                                    TWandeling{"herschrijf", "ja < nee < ja", kHerschreven, 0}};
INSTANTIATE_TEST_SUITE_P(Herschrijven, FinalWalkTest, testing::ValuesIn(kHerschrijven), WandelingNaam);
INSTANTIATE_TEST_SUITE_P(Herschrijven, FinalWalkServerTest, testing::ValuesIn(kHerschrijven), WandelingNaam);

// A person deleted from the subject (with its roles, its child and the
// person itself), and a person's roles and extra field written anew (rows
// of tables without a key), embedded and through the server: taken back,
// the persons stand as before the step, without history of the roles taken
// back; answered to the end, the step's result.
constexpr const char* kPersonenVoor =
    "kenmerk 8002 oud|kind 8101 8001 Kees|map 8001 paspoort.pdf|persoon 8001 Jansen|persoon 8002 Bakker|"
    "rol 8001 2 1 2020-01-02|rol 8002 0 1 2020-01-02|rol 8002 2 1 2020-01-02";
constexpr const char* kPersonenWeg =
    "kenmerk 8002 oud|persoon 8002 Bakker|rol 8002 0 1 2020-01-02|rol 8002 2 1 2020-01-02";
// Its roles as an applicant for every kind of product: the subject's
// roles are equal for all of them.
constexpr const char* kPersonenRol =
    "historie 2|kenmerk 8002 nieuw|kind 8101 8001 Kees|map 8001 paspoort.pdf|persoon 8001 Jansen|persoon 8002 Bakker|"
    "rol 8001 2 1 2020-01-02|"
    "rol 8002 0 1|rol 8002 0 19|rol 8002 0 20|rol 8002 0 22|rol 8002 0 23|rol 8002 0 24|rol 8002 0 25|rol 8002 0 26|"
    "rol 8002 0 27|rol 8002 0 3|rol 8002 0 30|rol 8002 0 4|rol 8002 0 9";
const TWandeling kPersonen[] = {TWandeling{"personen", "weg", kPersonenWeg, 0},
                                TWandeling{"personen", "weg < nee", kPersonenVoor, 0},
                                TWandeling{"personen", "weg < stop", kPersonenVoor, 0},
                                TWandeling{"personen", "rol", kPersonenRol, 0},
                                TWandeling{"personen", "rol < nee", kPersonenVoor, 0},
                                TWandeling{"personen", "rol < stop", kPersonenVoor, 0},
                                TWandeling{"personen", "rol < weg < nee", kPersonenVoor, 0}};
INSTANTIATE_TEST_SUITE_P(Personen, FinalWalkTest, testing::ValuesIn(kPersonen), WandelingNaam);
INSTANTIATE_TEST_SUITE_P(Personen, FinalWalkServerTest, testing::ValuesIn(kPersonen), WandelingNaam);

// --- Records another connection holds when an answer is taken back ----------

// Another workstation that holds records in its unfinished work (an update
// of them, not committed) until it lets go.
class TAnderHoudtVast {
 public:
  explicit TAnderHoudtVast(const testsupport::TDbFixture& Db) : FDb(Db.Connect(QStringLiteral("werkplekB"))) {}
  ~TAnderHoudtVast() {
    if (FDb) FDb->DisConnect();
  }
  void Houd(const QString& Tabel, int Id) {
    FDb->ExecuteSQLStatement(QStringLiteral("update %1 set %1id = %1id where %1id = %2").arg(Tabel).arg(Id));
  }
  void LaatLos() { FDb->CommitRetaining(); }

 private:
  std::unique_ptr<TFbBaseDatabase> FDb;
};

// The connection that lets go when the program starts to wait for it.
TAnderHoudtVast* gLaatLosBijWachten = nullptr;
void LaatLosBijWachten(const char* Punt) {
  if (gLaatLosBijWachten && qstrcmp(Punt, "TryWhileRowsHeld.Wacht") == 0)
    std::exchange(gLaatLosBijWachten, nullptr)->LaatLos();
}

class HeldRecordsTest : public FinalAnswersTest {
 protected:
  void SetUp() override {
    FinalAnswersTest::SetUp();
    // A permit and a fee of the subject before the step, and what waits
    // says.
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, geldigheidsdatum, pad, opschorting) "
                        "values (7999, %1, 7001, '2025-06-30', 'oud.pdf', 2)")
             .arg(FSubject));
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, waarde, aantal, betaald) values (7800, %1, 7700, 3, 1)")
             .arg(FSubject));
    ZavDatabase->CommitRetaining();
    SetModel(10, QStringLiteral("vasthouden"));
    SetWaitNotice([this](const QString& Tekst) { FGezegd << Tekst; });
    FWachtgrenzen = WaitBounds();
  }
  void TearDown() override {
    SetWaitNotice(nullptr);
    SetWaitBounds(FWachtgrenzen);
    TestPointHook = nullptr;
    gLaatLosBijWachten = nullptr;
    FinalAnswersTest::TearDown();
  }
  // The permit and the fee as committed.
  QString Vast() {
    const auto tekst = [](const char* Kolom) {
      return QStringLiteral("coalesce(cast(%1 as varchar(30)), '-')").arg(QLatin1String(Kolom));
    };
    return CommittedText(
        QStringLiteral("select 'vergunning ' || coalesce(substring(cast(geldigheidsdatum as varchar(24)) from 1 for "
                       "10), '-') || ' ' || %1 || ' ' || %2 || ' ' || %3 || ', leges ' || (select %4 || ' ' || %5 "
                       "|| ' ' || %6 from leges where legesid = 7800) from vergunning where vergunningid = 7999")
            .arg(tekst("pad"), tekst("zaaknr"), tekst("opschorting"), tekst("waarde"), tekst("aantal"),
                 tekst("betaald")));
  }
  void Scherm(const QString& Antwoord) {
    this->Antwoord(Antwoord);
    Frame().cmdVolgendeClick();
  }
  static constexpr const char* kVoor = "vergunning 2025-06-30 oud.pdf 7001 2, leges 7700 3 1";
  static constexpr const char* kJa = "vergunning 2027-12-31  7998 -1, leges 100 1 0";
  QStringList FGezegd;
  TWaitBounds FWachtgrenzen;
};

using HeldRecordsBothTest = EmbeddedEnServer<HeldRecordsTest>;

// "Vorige" while another connection holds the permit and the fee: the
// program waits for them, says so while it waits, and once they are let go
// takes the answer back whole.
TEST_P(HeldRecordsBothTest, VorigeWaitsForHeldRecordsAndTakesTheAnswerBackOnceLetGo) {
  Frame().show();
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Scherm(QStringLiteral("ja"));
  ASSERT_EQ(Vast(), QString::fromLatin1(kJa));
  TAnderHoudtVast ander(*FDb);
  ander.Houd(QStringLiteral("vergunning"), 7999);
  ander.Houd(QStringLiteral("leges"), 7800);
  gLaatLosBijWachten = &ander;
  TestPointHook = LaatLosBijWachten;
  Frame().cmdVorigeClick();
  EXPECT_EQ(gLaatLosBijWachten, nullptr) << "the take-back did not wait";
  EXPECT_EQ(Vast(), QString::fromLatin1(kVoor)) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(FGezegd.size(), 2) << FGezegd.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(FGezegd[0].contains(QLatin1String("wacht"))) << FGezegd[0].toStdString();
  EXPECT_TRUE(FGezegd[1].isEmpty());
  Scherm(QStringLiteral("nee"));
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Vast(), QString::fromLatin1(kVoor));
}

// Held past the bound: nothing of the answer is taken back (the permit,
// free, keeps the answer's values with the fee), the user is told which
// record keeps which value, and the step's end tries again; held then as
// well, the step stays at its end and says so, and once let go "Volgende"
// ends it with what stood before the answer.
TEST_P(HeldRecordsBothTest, ARecordStillHeldLeavesTheAnswerWholeAndTheStepsEndTriesAgain) {
  // A take-back waits one second; a wait in the engine is looked at after
  // five only.
  SetWaitBounds({5, 1, 120});
  Frame().show();
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  Scherm(QStringLiteral("ja"));
  TAnderHoudtVast ander(*FDb);
  ander.Houd(QStringLiteral("leges"), 7800);
  Frame().cmdVorigeClick();
  EXPECT_EQ(Vast(), QString::fromLatin1(kJa));
  ASSERT_EQ(FNotes->Texts().size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  const QString melding = FNotes->Texts().first();
  EXPECT_TRUE(melding.contains(QLatin1String("WAARDE van LEGES 7800 blijft '100' (voor het antwoord: '7700')")))
      << melding.toStdString();
  EXPECT_FALSE(melding.contains(QLatin1String("VERGUNNING"))) << melding.toStdString();
  EXPECT_TRUE(melding.contains(QLatin1String("Wanneer de stap eindigt"))) << melding.toStdString();
  EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);

  Scherm(QStringLiteral("nee"));
  Frame().cmdVolgendeClick();
  Wait();
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Vast(), QString::fromLatin1(kJa));
  ASSERT_EQ(FNotes->Texts().size(), 2);
  EXPECT_TRUE(FNotes->Texts().last().contains(QLatin1String("niet afgerond"))) << FNotes->Texts().last().toStdString();
  EXPECT_TRUE(Frame().cmdVolgende->isEnabled());
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));

  ander.LaatLos();
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Vast(), QString::fromLatin1(kVoor)) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FNotes->Texts().size(), 2) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_NE(OpenEdges(FMain), (QList<int>{100, 110}));
}

INSTANTIATE_TEST_SUITE_P(EmbeddedAndServer, HeldRecordsBothTest, ::testing::Bool());

// --- Long texts in tables without a key ---------------------------------------

// An extra field of 8100 characters (apostrophes and non-ASCII letters in
// it) that a step deletes with its person, or writes anew, of a person and
// of the subject: taken back, it stands whole, once; answered to the end,
// the step's value stands.
struct TLangVeld {
  const char* Model;
  const char* Antwoorden;
  const char* Tabel;   // where the field's row is, "<table> where <condition>"
  const char* Waarde;  // nullptr: the long text
};

class LongFieldTest : public FinalAnswersTest, public testing::WithParamInterface<std::tuple<TLangVeld, bool>> {
 protected:
  bool ThroughServer() const override { return std::get<1>(GetParam()); }
  void SetUp() override {
    if (ThroughServer() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    FinalAnswersTest::SetUp();
  }
  void TearDown() override {
    if (FDb) FinalAnswersTest::TearDown();
  }
};

TEST_P(LongFieldTest, ALongExtraFieldComesBackWhole) {
  const TLangVeld& veld = std::get<0>(GetParam());
  QString lang;
  while (lang.size() < 8100) lang += QStringLiteral("D'Hondt \u20ac %1 ").arg(lang.size());
  lang.truncate(8100);
  if (qstrcmp(veld.Model, "personen") == 0) {
    ASSERT_NO_FATAL_FAILURE(Personen());
    Exec(QStringLiteral("update shv_persoon set waarde = %1 where persoonnr = 8002").arg(apptest::Lit(lang)));
    Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (8201, 8001, %1)")
             .arg(apptest::Lit(lang)));
  } else {
    Exec(QStringLiteral("insert into sh_subject (sh_subjectid, naam, zichtbaar) values (8301, 'kenmerk', 1)"));
    Exec(QStringLiteral("insert into shv_subject (sh_subjectnr, subjectnr, waarde) values (8301, %1, %2)")
             .arg(FSubject)
             .arg(apptest::Lit(lang)));
  }
  ZavDatabase->CommitRetaining();
  SetModel(10, QString::fromLatin1(veld.Model));
  Frame().show();
  testsupport::TLogCapture log;
  ASSERT_NO_FATAL_FAILURE(Stap(QString::fromLatin1(veld.Antwoorden).split(QLatin1Char(' '))));
  const QString tabel = QString::fromLatin1(veld.Tabel).arg(FSubject);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ") + tabel), 1);
  const QString waarde = CommittedText(QStringLiteral("select waarde from ") + tabel);
  const QString verwacht = veld.Waarde ? QString::fromLatin1(veld.Waarde) : lang;
  EXPECT_EQ(waarde.size(), verwacht.size());
  EXPECT_TRUE(waarde == verwacht);
  EXPECT_FALSE(log.Contains(QStringLiteral("komt niet terug"))) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(log.Contains(QStringLiteral("blijft staan")));
}

const TLangVeld kLangeVelden[] = {
    {"personen", "weg < nee", "shv_persoon where persoonnr = 8001", nullptr},
    {"personen", "rol < nee", "shv_persoon where persoonnr = 8002", nullptr},
    {"personen", "rol < stop", "shv_persoon where persoonnr = 8002", nullptr},
    {"personen", "rol", "shv_persoon where persoonnr = 8002", "nieuw"},
    {"kenmerklang", "ja < nee", "shv_subject where subjectnr = %1", nullptr},
    {"kenmerklang", "ja", "shv_subject where subjectnr = %1", "kort"},
};

INSTANTIATE_TEST_SUITE_P(Velden, LongFieldTest, testing::Combine(testing::ValuesIn(kLangeVelden), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TLangVeld, bool>>& Info) {
                           const TLangVeld& v = std::get<0>(Info.param);
                           return QString::fromLatin1("%1 %2 %3")
                               .arg(QLatin1String(v.Model), QLatin1String(v.Antwoorden),
                                    QLatin1String(std::get<1>(Info.param) ? "server" : "embedded"))
                               .replace(QLatin1Char('<'), QLatin1String("terug"))
                               .replace(QLatin1Char(' '), QLatin1Char('_'))
                               .toStdString() + "_" + std::to_string(Info.index);
                         });

}  // namespace
