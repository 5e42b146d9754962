// The window of parked requests: the list and its order, the reasons and
// message of one, the kind of a message, the buttons, deleting, processing
// without intake, and the case system's documents.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "AppModules.h"
#include "DialogTestHelpers.h"
#include "DmsScreensTest.h"
#include "Elders.h"
#include "RaisedMessage.h"
#include "dmData.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uControlsX.h"
#include "uFailedFORequests.h"
#include "uQvShowMessage.h"
#include "uXmlDom.h"
#include "uZsDmsZaakDocumenten.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Fixture that builds the window over a test database and parks rows by plain SQL, so the window's
// reading, deleting and processing are checked against rows whose every column the test chose. The
// window itself is never shown except for the screenshot; tests call its handlers or click its
// buttons.
class FailedFORequestsTest : public DmsScreensTest {
 protected:
  void SetUp() override {
    DmsScreensTest::SetUp();
    FInstance = std::make_unique<TmodInstance>();
    // The global only borrows what FInstance owns. It is set before the window is constructed and
    // cleared before the object is freed, so nothing can reach a freed module through it.
    modInstance = FInstance.get();
    // User 7 has type 0, which is not an administrator: the last test here shows types 0 and 2
    // refused and type 1 accepted.
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, paswoord, gebruikertype) values (7, "
                        "'Front Office', 'frontoffice', '', 0)"));
    // A new database holds categories 0 and 1 already.
    Exec(QStringLiteral("update or insert into fofoutredencat (fofoutredencatid, categorie) values (1, 'Inhoud') "
                        "matching (fofoutredencatid)"));
    Exec(QStringLiteral("update or insert into fofoutredencat (fofoutredencatid, categorie) values (2, 'Techniek') "
                        "matching (fofoutredencatid)"));
    FForm = std::make_unique<TfrmFailedFORequests>();
    // The window is the administrator's.
    for (TmodInstance* m : {static_cast<TmodInstance*>(modInstance), static_cast<TmodInstance*>(FParent.get()),
                            static_cast<TmodInstance*>(FData.get())})
      m->SetGebruikernummer(1);
  }
  void TearDown() override {
    // The window goes first, while the modules it works with still exist. The base fixture, which
    // brings FParent and FData, is torn down last.
    FForm.reset();
    modInstance = nullptr;
    FInstance.reset();
    DmsScreensTest::TearDown();
  }

  // A parked message: in FOBERICHT (Bericht given) or under an external id.
  static int Park(const QString& Datum, const QString& Zaaksleutel, const QString& Bericht,
                  const QString& ExternID = QString(), int FoBerichtNr = -1) {
    // Stays at -1, the mark for "no FOBERICHT row", when Bericht is null. The test is on null and
    // not on empty: QString() skips the insert, while an empty but non-null text would still be
    // stored.
    int nr = FoBerichtNr;
    if (!Bericht.isNull()) {
      nr = ZavDatabase->GetAnyID(QStringLiteral("GEN_FOBERICHTID"));
      Exec(QStringLiteral("insert into fobericht (foberichtid, bericht) values (%1, %2)").arg(nr).arg(Lit(Bericht)));
    }
    // The id is drawn before the insert so it can be returned without reading the row back; tests
    // use it to attach reasons and to recognise the row later.
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_FOFOUTBERICHTID"));
    // The two numbers are filled in first, one call each; the three texts then go in with a single
    // arg call, which replaces %3 to %5 in one pass, so a percent sign with a digit inside a key
    // is not taken for a marker. NULL goes in bare, since between quotes it would be text.
    Exec(QStringLiteral("insert into fofoutbericht (fofoutberichtid, foberichtnr, externezaaksleutel, soapexterndocnr, "
                        "datum) values (%1, %2, %3, %4, %5)")
             .arg(id)
             .arg(nr)
             .arg(Lit(Zaaksleutel), ExternID.isEmpty() ? QStringLiteral("NULL") : Lit(ExternID),
                  Datum.isEmpty() ? QStringLiteral("NULL") : Lit(Datum)));
    return id;
  }
  // The id comes from a generator that rises by one, so the order of the calls is the order of the
  // ids. The list test counts on this: the reason added first is the one expected on the line.
  static void Reden(int Bericht, int Categorie, const QString& Melding) {
    Exec(QStringLiteral("insert into fofoutreden (fofoutredenid, fofoutberichtnr, fofoutredencatnr, melding) values "
                        "(gen_id(gen_fofoutredenid, 1), %1, %2, %3)")
             .arg(Bericht)
             .arg(Categorie)
             .arg(Lit(Melding)));
  }
  // The four columns of a line: date, case key, category and reason. A line that does not exist
  // gives an empty list, so the comparison fails with a readable difference and no null item is
  // read.
  QStringList Regel(int Index) const {
    QStringList result;
    const QTreeWidgetItem* item = FForm->lstvAanvragen->topLevelItem(Index);
    for (int i = 0; item && i < 4; ++i) result.append(item->text(i));
    return result;
  }
  // Makes a line the current one, which is what the buttons act on. An index past the end yields a
  // null item and so leaves no line current.
  void Kies(int Index) { FForm->lstvAanvragen->setCurrentItem(FForm->lstvAanvragen->topLevelItem(Index)); }

  std::unique_ptr<TmodInstance> FInstance;
  std::unique_ptr<TfrmFailedFORequests> FForm;
};

// An empty Header stands before the Body, so code that takes the first child of the envelope for
// the body fails on it. The request carries a prefix that must not show up in its kind, and
// zakLk01 is also a kind the front office does not know.
const QString kEnvelope = QStringLiteral(
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Header/><soapenv:Body>"
    "<ZKN:zakLk01 xmlns:ZKN=\"http://www.egem.nl/StUF/sector/zkn/0310\"/></soapenv:Body></soapenv:Envelope>");

TEST_F(FailedFORequestsTest, TheListRunsByDateWithTheFirstReasonOfEach) {
  // The rows are parked as 14 March, 1 March and no date, so neither the order of insertion nor
  // its reverse gives the expected list. The quote in the key would break any SQL or text that
  // does not escape it.
  const int later = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-'2"), QStringLiteral("<a/>"));
  // Category 2 is added before category 1: a window that picked the reason by lowest category
  // would show "Tweede reden" and fail.
  Reden(later, 2, QStringLiteral("Registratie mislukt"));
  Reden(later, 1, QStringLiteral("Tweede reden"));
  const int zonder = Park(QStringLiteral("2024-03-01 08:00"), QStringLiteral("ZK-1"), QStringLiteral("<a/>"));
  const int onbekend = Park(QString(), QStringLiteral("ZK-3"), QStringLiteral("<a/>"));
  Reden(onbekend, 1, QStringLiteral("Bericht bevat geen initiator."));

  FForm->RefreshList();

  // An assertion that stops the test, because item 1 is dereferenced below without a null check.
  ASSERT_EQ(FForm->lstvAanvragen->topLevelItemCount(), 3);
  // NULL dates come first in ascending order.
  EXPECT_EQ(Regel(0), (QStringList{QStringLiteral("onbekend"), QStringLiteral("ZK-3"), QStringLiteral("Inhoud"),
                                   QStringLiteral("Bericht bevat geen initiator.")}));
  EXPECT_EQ(Regel(1), (QStringList{QStringLiteral("01-03-2024"), QStringLiteral("ZK-1"), QString(),
                                   QStringLiteral("Geen foutreden gevonden.")}));
  EXPECT_EQ(Regel(2), (QStringList{QStringLiteral("14-03-2024"), QStringLiteral("ZK-'2"), QStringLiteral("Techniek"),
                                   QStringLiteral("Registratie mislukt")}));
  // Each line carries its FOFOUTBERICHTID as hidden data in column 0.
  EXPECT_EQ(FForm->lstvAanvragen->topLevelItem(1)->data(0, Qt::UserRole).toInt(), zonder);
  EXPECT_EQ(FLog->Count(QStringLiteral("Er zijn 3 records in FOFOUTBERICHT gevonden.")), 1);
  // The empty category and subject leave two spaces before the next bar; the expected text has to
  // keep them.
  EXPECT_EQ(FLog->Count(QStringLiteral("| datum: 01-03-2024 | zaaksleutel: ZK-1 | categorie:  | reden: Geen foutreden "
                                       "gevonden. | subject:  | foutBerichtID: %1 |")
                            .arg(zonder)),
            1);
}

TEST_F(FailedFORequestsTest, TheButtonsFollowDebugModeSettingsAndSupplier) {
  struct Geval {
    bool Debug;
    QString ServiceAan;
    QString Leverancier;
    bool Bestand;
    bool Documenten;
  };
  // The file button equals Debug in each case. The documents button appears only with the service
  // on and Halvern as supplier: cases three and four have the service on with another supplier and
  // still expect it hidden.
  const Geval gevallen[] = {
      {false, QStringLiteral("nee"), QStringLiteral("Halvern"), false, false},
      {true, QStringLiteral("ja"), QStringLiteral("Halvern"), true, true},
      {false, QStringLiteral("ja"), QStringLiteral("Decos"), false, false},
      {false, QStringLiteral("ja"), QStringLiteral("Onbekend"), false, false},
  };
  for (const Geval& g : gevallen) {
    modInstance->SetDebugMode(g.Debug);
    SetSetting(QStringLiteral("zsdms_service_aan"), g.ServiceAan);
    SetSetting(QStringLiteral("zsdms_externe_leverancier"), g.Leverancier);
    // Called directly after each change of settings, since this is where the buttons are brought
    // in line with them.
    FForm->FormShow();
    EXPECT_EQ(FForm->cmdVerwerkBestand->isEnabled(), g.Bestand) << g.Leverancier.toStdString();
    // The window is not on screen, so isVisible() would be false for every button. isVisibleTo()
    // tells whether the button would show if its window did.
    EXPECT_EQ(FForm->cmdVerwerkBestand->isVisibleTo(FForm.get()), g.Bestand);
    EXPECT_EQ(FForm->cmdToonDocumenten->isEnabled(), g.Documenten) << g.Leverancier.toStdString();
    EXPECT_EQ(FForm->cmdToonDocumenten->isVisibleTo(FForm.get()), g.Documenten);
  }
}

TEST_F(FailedFORequestsTest, ADoubleClickShowsTheReasonsAndTheMessage) {
  const int id = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-1"), QStringLiteral("<aanvraag/>"));
  Reden(id, 1, QStringLiteral("Bericht bevat geen initiator."));
  Reden(id, 2, QStringLiteral("Tijdstip is geen nummer."));
  const int zonder = Park(QStringLiteral("2024-03-15 10:00"), QStringLiteral("ZK-2"), QStringLiteral("<b/>"));
  FForm->RefreshList();

  QString titel;
  QString tekst;
  // Set up before the double click, because a modal window holds that call until it is closed. The
  // texts are copied out before the click on OK, as the window is not available afterwards.
  WhenModal<TfrmQvShowMessage>([&](TfrmQvShowMessage* venster) {
    titel = venster->windowTitle();
    tekst = venster->memMessage->toPlainText();
    venster->cmdOK->click();
  });
  Kies(0);
  FForm->lstvAanvragenDblClick();
  EXPECT_EQ(titel, QStringLiteral("Aanvraag van 14-03-2024"));
  // One line per reason as "category: message", in the order they were added, then a blank line
  // and the message itself.
  EXPECT_EQ(tekst, QStringLiteral("Niet verwerkt vanwege:\nInhoud: Bericht bevat geen initiator.\nTechniek: Tijdstip is "
                                  "geen nummer.\n\nSoap bericht:\n<aanvraag/>"));

  QString t, x;
  // Without reasons the heading "Niet verwerkt vanwege" is left out altogether, and the text
  // starts at the message.
  TfrmFailedFORequests::BerichtDetails(zonder, QStringLiteral("15-03-2024"), t, x);
  EXPECT_EQ(x, QStringLiteral("Soap bericht:\n<b/>"));
}

TEST_F(FailedFORequestsTest, TheKindOfAMessageIsItsRootOrTheFirstElementOfItsBody) {
  struct Geval {
    QString Bericht;
    QString Actie;
  };
  // Three shapes: an envelope with a header, a bare request whose root is itself the kind, and a
  // body that opens with a line break and spaces. In the last one the first child node can be
  // text, so the search has to be for the first element.
  const Geval gevallen[] = {
      {kEnvelope, QStringLiteral("zakLk01")},
      {QStringLiteral("<?xml version=\"1.0\"?>\n<horecaAanvraagRequest xmlns=\"urn:x\"><a/></horecaAanvraagRequest>"),
       QStringLiteral("horecaAanvraagRequest")},
      {QStringLiteral("<s:Envelope xmlns:s=\"urn:s\"><s:Body>\n  <evenementAanvraagRequest/></s:Body></s:Envelope>"),
       QStringLiteral("evenementAanvraagRequest")},
  };
  for (const Geval& g : gevallen) {
    TXmlDocument request;
    EXPECT_EQ(TfrmFailedFORequests::ExtractAction(g.Bericht, request), g.Actie);
    // The second argument hands back the parsed document, so a caller need not parse the message
    // again.
    EXPECT_FALSE(request.documentElement().isNull());
  }
  // Text that does not parse gives the parser's message. An empty Body and an envelope without any
  // Body both end in the same "first child" message, so neither returns an empty kind.
  TXmlDocument request;
  EXPECT_TRUE(RaisedMessage([&] { TfrmFailedFORequests::ExtractAction(QStringLiteral("<a>"), request); })
                  .startsWith(QLatin1String("Error parsing XML. Line: ")));
  EXPECT_TRUE(RaisedMessage([&] {
                TfrmFailedFORequests::ExtractAction(QStringLiteral("<s:Envelope xmlns:s=\"urn:s\"><s:Body/></s:Envelope>"),
                                                    request);
              }).startsWith(QLatin1String("Can't find first child in soap body. Error: ")));
  EXPECT_TRUE(RaisedMessage([&] {
                TfrmFailedFORequests::ExtractAction(QStringLiteral("<s:Envelope xmlns:s=\"urn:s\"/>"), request);
              }).startsWith(QLatin1String("Can't find first child in soap body. Error: ")));
}

TEST_F(FailedFORequestsTest, DeletingAsksFirstAndCommits) {
  const int id = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-1"), QStringLiteral("<a/>"));
  Reden(id, 1, QStringLiteral("reden"));
  FForm->RefreshList();
  Kies(0);
  // The answer is queued before the click, because the question is asked and answered inside it.
  FNotes->Answer(mrNo);
  FForm->cmdVerwijderen->click();
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text, QStringLiteral("Weet u zeker dat u het onverwerkte bericht wilt verwijderen?"));
  EXPECT_EQ(FForm->lstvAanvragen->topLevelItemCount(), 1);

  Kies(0);
  FNotes->Answer(mrYes);
  FForm->cmdVerwijderen->click();
  EXPECT_EQ(FForm->lstvAanvragen->topLevelItemCount(), 0);
  // Counted as committed, so a delete left pending in the window's own transaction would not pass.
  // The reason has to go along with its message.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutbericht")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from fofoutreden")), 0);
}

TEST_F(FailedFORequestsTest, WithoutIntakeTheRowStays) {
  const int id = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-1"), kEnvelope);
  FForm->RefreshList();
  FParent->SetGebruikernummer(1);
  FData->SetGebruikernummer(1);
  modInstance->SetGebruikernummer(1);
  Kies(0);
  // This fixture never switches on front_office_koppeling, so no intake takes the message.
  FForm->cmdVerwerken->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het verwerken is niet gelukt. Het bericht is toegevoegd aan "
                                                        "de onverwerkte aanvragen.")});
  // Looks for the old id and not just for one row: a row deleted and parked anew would have
  // another id.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fofoutbericht where fofoutberichtid = %1").arg(id)), 1);

  EXPECT_EQ(modInstance->Gebruikernummer(), 1);
}

TEST_F(FailedFORequestsTest, AMessageOfTheDocumentSystemIsFetchedByItsId) {
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("DOC-5");
  d.Zaak = QStringLiteral("ZAV.2024.001");
  d.Versies.append({kEnvelope.toUtf8(), QStringLiteral(".xml"), QStringLiteral("aanvraag.xml")});
  FEDocs->AddDocument(d);
  // With -1 for the FOBERICHT number the text has to come from the document system, where it is
  // stored as UTF-8 bytes.
  EXPECT_EQ(TfrmFailedFORequests::GetSoapBericht(-1, QStringLiteral("DOC-5")), kEnvelope);

  // A fetch that fails keeps the row.
  FEDocs->SetInhoud(TEDocsStub::TInhoud::Geen);
  // The null message leaves foberichtnr at -1, so DOC-5 is the only way to the text. The same
  // document was fetched successfully above, which leaves the missing content as the cause of the
  // failure.
  const int id = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-1"), QString(), QStringLiteral("DOC-5"));
  FForm->RefreshList();
  Kies(0);
  FForm->cmdVerwerken->click();
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from fofoutbericht where fofoutberichtid = %1").arg(id)), 1);
}

TEST_F(FailedFORequestsTest, AFileIsProcessedInDebugMode) {
  const QString file = WriteTestFile(FDir.filePath(QStringLiteral("aanvraag.xml")), kEnvelope.toUtf8());
  FNotes->AnswerFile(file);
  // The handler is called and not the button: click() does nothing on a disabled button, and this
  // one's state depends on debug mode.
  FForm->cmdVerwerkBestandClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het verwerken is niet gelukt. Het bericht is toegevoegd aan "
                                                        "de onverwerkte aanvragen.")});
  EXPECT_EQ(FNotes->FilePrompts.size(), 1);
  EXPECT_EQ(FNotes->FilePrompts[0].DefaultExt, QStringLiteral(".xml"));
  // The empty EDocsID and the -1 show that a file comes from neither store. The message text is
  // logged as dots only.
  EXPECT_EQ(FLog->Count(QStringLiteral("TfrmFailedFORequests.VerwerkSoapBericht(SoapMsg: ...; Aanvraagdatum: "
                                       "2024-03-15; EDocsID: ; FoBerichtID: -1)")),
            1);
}

TEST_F(FailedFORequestsTest, TheCaseDocumentsOfTheLineOrOfAll) {
  Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-'1"), QStringLiteral("<a/>"));
  Park(QStringLiteral("2024-03-15 10:00"), QStringLiteral("ZK-2"), QStringLiteral("<a/>"));
  TZsDmsStubDocument d;
  d.Identificatie = QStringLiteral("DOC-1");
  // Lower case on purpose, against ZK-'1 on the parked row: the window has to match case keys
  // without regard to case.
  d.ZaakIdentificatie = QStringLiteral("zk-'1");
  d.Bestandsnaam = QStringLiteral("besluit.pdf");
  d.Inhoud = "%PDF";
  Exec(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, toegevoegddd, bericht) values "
                      "('zk-''1', 'DOC-1', '2024-03-14 10:00', %1)")
           .arg(Lit(QString::fromUtf8(FZsDms->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"),
                                                    QStringLiteral("r"), FZsDms->DocumentObject(d))))));
  FForm->RefreshList();

  // Starts at -1 so that "no window opened" differs from "a window with no lines".
  int regels = -1;
  const auto toon = [&regels] {
    WhenModal<TfrmZsDmsZaakDocumenten>([&regels](TfrmZsDmsZaakDocumenten* venster) {
      regels = venster->lstvDocumenten->topLevelItemCount();
      venster->cmdSluiten->click();
    });
  };
  toon();
  Kies(0);
  FForm->cmdToonDocumenten->click();
  EXPECT_EQ(regels, 1);

  // No window is awaited here, since a case without documents gives only a message.
  Kies(1);
  FForm->cmdToonDocumenten->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Geen documenten gevonden.")});

  // Put back to -1, or the 1 from the first window would satisfy the last check even if no window
  // opened.
  regels = -1;
  toon();
  // No current line means the documents of all cases.
  FForm->lstvAanvragen->setCurrentItem(nullptr);
  FForm->cmdToonDocumenten->click();
  EXPECT_EQ(regels, 1);
}

// With the front-office intake and the modules its hidden form needs.
class FailedFODispatchTest : public FailedFORequestsTest {
 protected:
  void SetUp() override {
    FailedFORequestsTest::SetUp();
    // Made after the base fixture, whose database and modules have to exist first, and freed
    // before it in TearDown.
    FModules = std::make_unique<TAppModules>(TAppModules::amCaseModules);
    SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
    SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
    SetSetting(QStringLiteral("log_directory"), FDir.filePath(QStringLiteral("log")));
    SetSetting(QStringLiteral("duvuvedevazud_temp"), FDir.filePath(QStringLiteral("fo")));
    // Commits the settings, so that a rollback during processing cannot take them away and other
    // connections can read them.
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    FModules.reset();
    FailedFORequestsTest::TearDown();
  }
  // The ids of the parked rows.
  static QList<int> Geparkeerd() {
    QList<int> ids;
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select fofoutberichtid from fofoutbericht order by 1"));
    for (; !q->Eof(); q->Next()) ids.append(FieldIntDef(*q, QStringLiteral("FOFOUTBERICHTID"), -1));
    return ids;
  }

  std::unique_ptr<TAppModules> FModules;
};

// A hospitality request that lacks nearly everything: the intake parks it.
const QString kHorecaOnvolledig = QStringLiteral(
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
    "<horecaAanvraagRequest><zaakid>FO-1</zaakid></horecaAanvraagRequest></soapenv:Body></soapenv:Envelope>");

TEST_F(FailedFODispatchTest, AMessageFromTheDatabaseGoesToItsIntakeAndIsParkedAnewUnderANewRow) {
  const int oud = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("FO-1"), kHorecaOnvolledig);
  FParent->SetGebruikernummer(1);
  FForm->RefreshList();
  Kies(0);
  FForm->cmdVerwerken->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het verwerken is niet gelukt. Het bericht is toegevoegd aan "
                                                        "de onverwerkte aanvragen.")});
  const QList<int> rijen = Geparkeerd();
  ASSERT_EQ(rijen.size(), 1);
  // A different id with still one row proves that the old row was removed and the intake parked a
  // new one. If the old row stayed there would be two.
  EXPECT_NE(rijen[0], oud);
  EXPECT_EQ(FParent->Gebruikernummer(), 1);
  // The test does not call RefreshList after the click; the window has to do so itself.
  EXPECT_EQ(FForm->lstvAanvragen->topLevelItemCount(), 1);
}

TEST_F(FailedFODispatchTest, AMessageOfTheDocumentStoreIsARetryAndIsNotRegisteredAgain) {
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("DOC-5");
  d.Zaak = QStringLiteral("ZAV.2024.001");
  d.Versies.append({kHorecaOnvolledig.toUtf8(), QStringLiteral(".xml"), QStringLiteral("aanvraag.xml")});
  FEDocs->AddDocument(d);
  Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("FO-1"), QString(), QStringLiteral("DOC-5"));
  FForm->RefreshList();
  Kies(0);
  FForm->cmdVerwerken->click();
  // The wording differs from that for a database message by "opnieuw", which shows that the retry
  // path was taken.
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het verwerken is niet gelukt. Het bericht is opnieuw "
                                                        "toegevoegd aan de onverwerkte aanvragen.")});
  EXPECT_FALSE(FEDocs->Operations().contains(QStringLiteral("documentRegistreren")));
  ASSERT_EQ(Geparkeerd().size(), 1);
  // The new row points to the same document again, so a later attempt can still fetch the message.
  EXPECT_EQ(Text(QStringLiteral("select soapexterndocnr from fofoutbericht")), QStringLiteral("DOC-5"));
}

TEST_F(FailedFODispatchTest, EveryMessageGoesToTheFrontOfficeAndAnUnknownKindKeepsItsRow) {
  const int id = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-1"), kEnvelope);
  FForm->RefreshList();
  // The casts give the braced list one element type, which the loop needs. Each module keeps a
  // user number of its own, so all three are set here and checked at the end.
  for (TmodInstance* m : {static_cast<TmodInstance*>(modInstance), static_cast<TmodInstance*>(FParent.get()),
                          static_cast<TmodInstance*>(FData.get())})
    m->SetGebruikernummer(1);
  Kies(0);
  FForm->cmdVerwerken->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Unknown request type: zakLk01")});
  // The same id as before: an unknown kind is refused before anything is parked or deleted, unlike
  // the incomplete request above.
  EXPECT_EQ(Geparkeerd(), QList<int>{id});
  // The service user stood in only while the intake ran.
  EXPECT_EQ(modInstance->Gebruikernummer(), 1);
  EXPECT_EQ(FParent->Gebruikernummer(), 1);
  EXPECT_EQ(FData->Gebruikernummer(), 1);
}

TEST_F(FailedFORequestsTest, Screenshot) {
  const int id = Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("ZK-0001"), QStringLiteral("<a/>"));
  Reden(id, 1, QStringLiteral("Bericht bevat geen initiator."));
  Park(QString(), QStringLiteral("ZK-0002"), QStringLiteral("<a/>"));
  modInstance->SetDebugMode(true);
  FForm->show();
  EXPECT_TRUE(SaveScreenshot(*FForm, QStringLiteral("failedforequests.png")));
  FForm->hide();
}

}  // namespace

// The administrator demoted or made view-only on another workstation while
// the window was open: each write is refused at its press with the
// program's text and writes nothing (seen on another connection); with the
// right given back the same press writes.
TEST_F(FailedFODispatchTest, EachWriteOfTheWindowReadsTheAdministratorAtItsPress) {
  TElders elders(*FDb);
  TZsDmsStubDocument d;
  d.Identificatie = QStringLiteral("DOC-1");
  d.ZaakIdentificatie = QStringLiteral("FO-1");
  d.Bestandsnaam = QStringLiteral("besluit.pdf");
  d.Inhoud = "%PDF";
  const QString document = QString::fromUtf8(
      FZsDms->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QStringLiteral("r"), FZsDms->DocumentObject(d)));
  // One write of the window. Druk selects the line, runs Neem, and only then presses, so the right
  // is lost after the window was filled and not before.
  struct TRij {
    const char* Naam;
    QString Rijen;  // what the press writes, as committed
    std::function<void(const std::function<void()>& Neem)> Druk;
  };
  // Processing an incomplete request replaces its row, so a count would stay 1 and hide the write;
  // the list of ids changes. For the documents a count is enough, as deleting takes it from 1 to
  // 0.
  const TRij rijen[] = {
      {"Verwijderen", "select list(fofoutberichtid) from fofoutbericht",
       [&](const auto& neem) {
         FForm->RefreshList();
         Kies(0);
         neem();
         // Yes is queued in the refused run as well, so an unanswered question cannot be what kept
         // the row.
         FNotes->Answer(mrYes);
         FForm->cmdVerwijderen->click();
       }},
      {"Verwerken", "select list(fofoutberichtid) from fofoutbericht",
       [&](const auto& neem) {
         FForm->RefreshList();
         Kies(0);
         neem();
         FForm->cmdVerwerken->click();
       }},
      {"Documenten: verwijderen", "select count(*) from zsdmszaakhasdoc",
       [&](const auto& neem) {
         TfrmZsDmsZaakDocumenten venster;
         venster.LoadAll();
         // Inside a lambda a failed assertion leaves only the lambda; the checks of the loop below
         // still run.
         ASSERT_EQ(venster.lstvDocumenten->topLevelItemCount(), 1);
         venster.lstvDocumenten->setCurrentItem(venster.lstvDocumenten->topLevelItem(0));
         neem();
         venster.cmdVerwijderen->click();
       }},
  };
  // Errors only, so that other messages a press may give do not disturb the comparison.
  const auto fouten = [this] {
    QStringList result;
    for (const auto& m : FNotes->Messages)
      if (m.Type == mtError) result << m.Text;
    return result;
  };
  for (const TRij& rij : rijen)
    for (const int type : {0, 2}) {
      SCOPED_TRACE(std::string(rij.Naam) + (type == 2 ? " made view-only" : " demoted"));
      // Every run lays down its own rows, because the permitted press at the end of the previous
      // run changed them.
      Exec(QStringLiteral("delete from fofoutreden"));
      Exec(QStringLiteral("delete from fofoutbericht"));
      Exec(QStringLiteral("delete from zsdmszaakhasdoc"));
      Park(QStringLiteral("2024-03-14 10:00"), QStringLiteral("FO-1"), kHorecaOnvolledig);
      Exec(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, toegevoegddd, bericht) "
                          "values ('FO-1', 'DOC-1', '2024-03-14 10:00', %1)")
               .arg(Lit(document)));
      // Committed, or the second connection would not see the rows and "voor" would be no valid
      // starting point.
      ZavDatabase->CommitRetaining();
      auto ander = FDb->Connect(QStringLiteral("ander"));
      const auto staat = [&] {
        ander->Refresh();
        return ander->GetText(rij.Rijen);
      };
      const QString voor = staat();
      FNotes->Clear();
      rij.Druk([&] { elders(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1").arg(type)); });
      EXPECT_EQ(fouten(), QStringList{QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).")});
      // Checked twice. The first look finds a write that the press committed itself; the commit
      // that follows would bring out one left pending in the program's transaction.
      EXPECT_EQ(staat(), voor);
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(staat(), voor);

      elders(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
      FNotes->Clear();
      // The same press with nothing taken away. It proves that the refusal came from the user type
      // and not from a press that never writes.
      rij.Druk([] {});
      EXPECT_FALSE(fouten().contains(QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).")));
      EXPECT_NE(staat(), voor);
      ander->DisConnect();
    }
}
