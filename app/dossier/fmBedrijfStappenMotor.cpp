// Running a step: the engine on the interview page, its data channel and
// host hook, navigation, the stop and the follow-up model.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmInterfacesUserInput.h"
#include "dmInterfacesZAV.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "fmBedrijfStappen.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uBestandNaEenheid.h"
#include "uControlsX.h"
#include "uDataCase.h"
#include "uDataInspector.h"
#include "uEngineErrors.h"
#include "uInformationSource.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOpslagNotitie.h"
#include "uPDFCreator.h"
#include "uPapaTekstProd.h"
#include "uPrintDocument.h"
#include "uQvEMInterface.h"
#include "uQvEngine.h"
#include "uSavepointGuard.h"
#include "uVarModel.h"
#include "uZavDatabase.h"
#include "uZavAssert.h"
#include "uUserManagement.h"
#include "uGMaps.h"
#include "uShellServices.h"
#include "uZavUtil.h"
#include "qvxmllib.h"

namespace {

void Debug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

bool DebugMode() { return modData && modData->DebugMode(); }

// A stored folder may use "\\" between its names.
QString NativePath(QString Path) { return Path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

}  // namespace

void TsfmBedrijfStappen::StartKennisSysteem(int StartEdgeID, int ZaakID) {
  if (TLabelExtra* label = FindStepLabel(StartEdgeID)) StartKennisSysteem(label, ZaakID);
}

void TsfmBedrijfStappen::StepLabelClick(TLabelExtra* Label) {
  if (FEngine || FBusy) return;
  RunHandler([this, Label] {
    const QString weigering = TStapLijst::WeigeringNu(Label->Info);
    if (!weigering.isEmpty()) throw Exception(weigering);
    StartKennisSysteem(Label, 0);
  });
}

void TsfmBedrijfStappen::StartKennisSysteem(TLabelExtra* Label, int ZaakID) {
  if (FEngine || FBusy) return;
  // The label may go with a rebuild of its box: work on a copy.
  TStapLabel info = Label->Info;
  QPointer<TLabelExtra> label(Label);
  FVerwerker.FirstStapZaakID = -1;
  // A first step's process and case are the step's own work, a unit of its
  // own until the engine has started: a failed start takes back that work
  // only, also inside another screen's unit.
  std::optional<TSavepointGuard> eigenWerk;
  bool behouden = false;
  const auto mislukt = qScopeGuard([&] {
    if (eigenWerk && !behouden) FVerwerker.FirstStapZaakID = -1;
  });
  if (info.IsFirst) {
    eigenWerk.emplace(*ZavDatabase);
    info.ProcesID = modData->InsertProces(true, FSubjectID, modData->Gebruikernummer(), info.ProduktTypeNr,
                                          info.CopyProces, info.Groep, true);
    if (label) label->Info.ProcesID = info.ProcesID;
    QString zaakType, beschrijving;
    modDataParent->GetZaakType(info.EdgeCode, zaakType, beschrijving);
    if (ZaakID > 0) {
      FVerwerker.FirstStapZaakID = ZaakID;
    } else {
      FVerwerker.FirstStapZaakID = modData->ZaakVoorEersteStap(FSubjectID, info.ProcesID, zaakType);
    }
    if (OnUpdateUI) OnUpdateUI();
  }
  FProcesID = info.ProcesID;
  FVerwerker.ProcesID = FProcesID;
  FRunningFileName = info.Model;
  FStepID = info.StepID;
  if (OnStartingAsc) OnStartingAsc();
  FProduktTypeNr = info.ProduktTypeNr;
  FVerwerker.ProduktTypeNr = FProduktTypeNr;
  FGroep = info.Groep;
  modData->SetCurrentProduktTypeID(FProduktTypeNr);

  if (StartMRU(info.Model, info.StepID, info.EdgeCondition, info.EdgeCode, info.Groep, info.EdgeID)) {
    if (eigenWerk) eigenWerk->Commit();
    behouden = true;
    UpdateNodeName();
    pnlMotor->setText(modDataParent->GetProduktType(FProduktTypeNr));
    if (OnProcesChanged) OnProcesChanged();
    SelectProduct(info.ProduktTypeNr);
    if (OnNext) OnNext();
    QWidget* content = InterviewContent(boxMotorScreen);
    const bool noControl = !content || content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
    if (!FStapWeigering.isEmpty()) WeigerStap(FStapWeigering);
    if (FEngine && noControl) {
      ApplyResults();
      FVerwerker.FirstStapZaakID = -1;
      StopEngine();
      tmrCreateList->start();
      RefreshInspector(false);
    }
    // The case a reload saved has been read: it goes.
    if (FSaveOnExit && FEngine && !FReloadCaseFile.isEmpty()) QFile::remove(FReloadCaseFile);
    FReloadCaseFile.clear();
    if (FEngine) {
      FEngine->SetSaveOnExit(false);
      if (DebugMode()) RefreshInspector(true);
      if (TmodZavIniFile::InstellingIsJa(QStringLiteral("eigenaar_dynamisch"), FHuidigGebied)) {
        const int gebruiker = modData->Gebruikernummer();
        SetProcessOwner(gebruiker, FLijst.LastActiveProduct());
        const int paired = FLijst.LastActiveProduct() == 9 ? 22 : FLijst.LastActiveProduct() == 22 ? 9 : 0;
        if (paired != 0) {
          const int main = modDataParent->GetProcesID(FSubjectID, paired, 0, false);
          if (modDataParent->GetGebruikerInlognaam(modDataParent->GetGebruikerID(main)).toUpper() ==
              QLatin1String("FRONTOFFICE"))
            SetProcessOwner(gebruiker, paired);
        }
      }
    }
  } else if (info.IsFirst) {
    // What the step made goes as a stop removes it (a case that rows name
    // stays); what is left of its own work is kept with its unit.
    const int zaak = FVerwerker.FirstStapZaakID;
    FVerwerker.FirstStapZaakID = -1;
    try {
      TDataSetPtr proces = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("select groepnr, iscopy from proces where procesid = %d"), FProcesID));
      const bool weg = !proces->Eof() && (proces->FieldByName(QStringLiteral("ISCOPY")).AsInteger() == 1 ||
                                          proces->FieldByName(QStringLiteral("GROEPNR")).AsInteger() > 0);
      proces.reset();
      // Process and case go together, so a failure leaves both.
      if (weg || zaak > 0)
        CommitAsOneUnit(*ZavDatabase, [&] {
          if (weg) modDataParent->DeleteProces(FProcesID, true, false);
          if (zaak >= 0) modDataParent->DeleteZaak(zaak, false);  // keeps a case that rows name
        });
      eigenWerk->Commit();
    } catch (const std::exception& e) {
      eigenWerk.reset();
      ShowError(QStringLiteral("Wat de stap bij het starten had aangemaakt kon niet worden opgeruimd en is "
                               "teruggedraaid: ") +
                ExceptionMessage(e));
    }
    FRunningFileName.clear();
    FStepID = -1;
    if (OnStartingAsc) OnStartingAsc();
    tmrCreateList->start();
  }
  FSaveOnExit = false;
}

bool TsfmBedrijfStappen::StartMRU(const QString& Model, int StepID, const QString& EdgeCondition,
                                  const QString& EdgeCode, int Groep, int EdgeID) {
  if (DebugMode())
    GlobalLog->SetOnError([this](QObject*, const QString& text) {
      // The log may report from another thread: the panel is shown on ours.
      QMetaObject::invokeMethod(this, [this, text] { ShowLogError(text); }, Qt::QueuedConnection);
    });
  else
    GlobalLog->SetOnError(nullptr);
  Debug(QStringLiteral("Starting MRU ") + Model);
  const QString stepCode = ZavDatabase->GetText(Fmt(QStringLiteral("SELECT CODE FROM STEP WHERE STEPID=%d"), StepID));
  PageControl->setCurrentWidget(tabMotor);

  FXmlMotor->ClearExportXml();
  FXmlMotor->SetNoteerOverschreven(true);
  FXmlMotor->SetSubjectID(FSubjectID);
  FXmlMotor->SetProcesID(FProcesID);
  FXmlMotor->SetStepCode(stepCode);
  FXmlMotor->SetModelnaam(Model);
  FXmlMotor->SetStartedMRUFilename(Model);
  FXmlMotor->SetGebruikerID(modData->Gebruikernummer());

  FEngine = std::make_unique<TQvEngine>();
  FGeschreven.clear();
  FEindeOpen = false;
  FBrievenVervangen.clear();
  FEngine->modInterfaces()->SetIsWin32(true);
  QString folder = WithTrailingBackslash(
      NativePath(TmodZavIniFile::InstellingByName(QStringLiteral("kennisbestanden"), FHuidigGebied)));
  if (!QFileInfo::exists(folder + Model + QStringLiteral(".mdl")))
    folder = WithTrailingBackslash(
        NativePath(TmodZavIniFile::InstellingByName(QStringLiteral("apvbestanden"), FHuidigGebied)));
  TQvEngine::AddMethods(FEngine->modEngine());
  FEngine->modEngine()->ExternalMethods().AddMethod<TQvZAV_MakeUniqueRegistrationNumber>();

  auto zav = TInterfaceTypeGenerator::Create<TInterfaceStringZAV>();
  zav->ProcesId = FProcesID;
  zav->ZaakID = ZavDatabase->GetInteger(Fmt(QStringLiteral("select zaaknr from proces where procesid = %d"), FProcesID), -1);
  zav->StepCode = stepCode;
  zav->StepID = StepID;
  zav->EdgeID = EdgeID;
  zav->EdgeCode = EdgeCode;
  zav->EdgeCondition = EdgeCondition;
  zav->Groep = Groep;
  zav->UserName = modDataParent->GetCurrentGebruikerNaam();
  zav->DebugMode = DebugMode();
  zav->InZavServer = false;
  zav->HeeftMOHIS = TmodZavIniFile::InstellingIsJa(QStringLiteral("mohis_koppeling_aan"), FHuidigGebied);
  zav->StartNextModel = false;
  zav->OnAskEventLocations = [](TInterfaceStringZAV* Sender) { AskEventLocations(Sender->ZaakID); };
  zav->OnConvertRtfToPdf = [this](TInterfaceStringZAV*) {
    // The converter shows its own failures; the dossier then shows the PDFs.
    if (frmPDFCreator)
      frmPDFCreator->ConvertRtfToPdf(FSubjectID, FProduktTypeNr);
    else
      ShowError(QStringLiteral("De PDF-conversie is niet beschikbaar."));
    if (OnUpdateUI) OnUpdateUI();
  };
  zav->OnMakeTempHistory = [this](TInterfaceStringZAV*) { FVerwerker.MakeTempHistory(); };
  zav->OnMakeSquitXOZaak = [this](TInterfaceStringZAV*) { FVerwerker.MakeSquitXOZaak(); };
  zav->OnMakeZsDmsZaak = [this](TInterfaceStringZAV* Sender) { FVerwerker.MakeZsDmsZaak(Sender->ZaakID); };
  auto comm = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
  comm->OnReadZavComm = [this](TInterfaceZAVComm*, const QString& Section, const QString& Elements, QString& Value) {
    ZavCommRead(Section, Elements, Value);
  };
  comm->OnWriteZavComm = [this](TInterfaceZAVComm* Sender, const QString& Section, const QString& Value) {
    FSchrijfItem = Sender->WritingData();
    ZavCommWrite(Section, Value);
  };
  RegisterWin32Generators(FEngine->InterfacesTypeGenerators(), boxMotorScreen);
  FZavCommunicator = FEngine->InterfacesTypeGenerators().Add(QStringLiteral("fixed"), std::move(zav));
  FZAVImpExport = FEngine->InterfacesTypeGenerators().Add(QStringLiteral("fixed"), std::move(comm));
  FEngine->SetSaveOnExit(FSaveOnExit);
  FEngine->SetOnBeforeStart([this](TQvEngine* Sender, QString&) {
    Sender->DataCase()->SetOnMethodCallingHome([this](TQvExternalMethod* Method) { MethodCallingHome(Method); });
  });
  Debug(QStringLiteral("Engine Created"));
  Debug(QStringLiteral("Engine Starting"));
  auto source = std::make_unique<TQvInformationSource>();
  try {
    source->Initialize(folder + Model);
  } catch (...) {
    // Without its links the step still runs.
    GlobalLog->HandleException(std::current_exception());
  }
  FEngine->modInterfaces()->SetInfoSource(std::move(source));

  TModelInfo model;
  model.SetDirectory(folder);
  model.SetModelName(Model);
  model.SetEnvironment(QStringLiteral("default"));
  // A reload opens the case its stop saved.
  const QString caseFile = FSaveOnExit ? FReloadCaseFile : QString();
  if (FEngine->Start(&model, QString(), caseFile, 96, false, false)) {
    TDataCase* dataCase = FEngine->DataCase();
    Debug(Fmt(QStringLiteral("Engine Started, %s version %s"), dataCase ? dataCase->ModelName() : QString(),
              dataCase ? dataCase->Version() : QString()));
    TPapaTekstProd& letters = PrintTekstProduktie();
    letters.ClearMultipleDoc();
    letters.SetXMLInfo(TXmlNode());
    FXmlMotor->ClearExportXml();
    EnableNavigation(true);
    if (frmDataInspector && DebugMode()) {
      frmDataInspector->SetDataCase(dataCase);
      frmDataInspector->SetSource(FEngine->Source());
    }
    return true;
  }
  // The engine lets go of a locked case and says so in its error.
  const bool locked = FEngine->LastError() == QLatin1String(SCaseLocked) ||
                      (FEngine->DataCase() && FEngine->DataCase()->Locked());
  ShowError(locked ? QStringLiteral("Case is locked") : QStringLiteral("Case seems to be in use"));
  FreeEngine();
  PageControl->setCurrentWidget(tabOverzicht);
  GlobalLog->SetOnError(nullptr);
  return false;
}

void TsfmBedrijfStappen::FreeEngine() {
  FZavCommunicator = nullptr;
  FZAVImpExport = nullptr;
  try {
    FEngine.reset();
  } catch (...) {
    FEngine.release();
  }
}

int TsfmBedrijfStappen::GepasseerdeSchermen() const {
  TDataCase* dataCase = FEngine ? FEngine->DataCase() : nullptr;
  return dataCase ? dataCase->JumpList().Count() : 0;
}

bool TsfmBedrijfStappen::EigenSchrijfwerk(const void* Item) const {
  // Given a value since it was last passed, or the item the model asks now.
  const auto* data = static_cast<const TData*>(Item);
  if (data->Status() == dsInferred) return true;
  TDataCase* dataCase = FEngine ? FEngine->DataCase() : nullptr;
  TGraph* graph = dataCase ? dataCase->CurrentGraph() : nullptr;
  TNode* node = graph ? graph->CurrentNode() : nullptr;
  return node && node->CurrentData() == data;
}

QHash<const void*, QString> TsfmBedrijfStappen::Bronnen() const {
  QHash<const void*, QString> bronnen;
  for (auto it = FGeschreven.cbegin(); it != FGeschreven.cend(); ++it)
    if (!it->Teruggenomen && (!it->Rijen.isEmpty() || !it->Print.isEmpty())) bronnen.insert(it.key(), it->Waarde);
  return bronnen;
}

namespace {

void HaalPrintWeg(QList<TXmlNode>& Nodes) {
  for (TXmlNode node : std::exchange(Nodes, {}))
    if (!node.parentNode().isNull()) node.parentNode().removeChild(node);
}

// The file of a letter whose row is deleted goes with the commit that keeps
// that delete (inside another screen's unit: with that unit's commit, and
// not at all when it is cancelled), unless another row (a permit's, an
// annex's) names it.
void BriefBestandVervalt(const QString& Bestand) {
  BestandNaEenheid(TBestandEffect::Vervallen, Bestand, TNaEenheid::MetDeCommit);
}

QString Namen(const QStringList& Bestanden) {
  QStringList namen;
  for (const QString& bestand : Bestanden) namen << QStringLiteral("- ") + QFileInfo(bestand).fileName();
  return namen.join(QLatin1Char('\n'));
}

}  // namespace

QList<TOverschreven> TsfmBedrijfStappen::Overschreven(const QList<TGeschreven*>& Items) {
  QList<TGeschreven*> items = Items;
  std::sort(items.begin(), items.end(),
            [](const TGeschreven* a, const TGeschreven* b) { return a->Volgorde < b->Volgorde; });
  QList<TOverschreven> waarden;
  for (const TGeschreven* geschreven : items) waarden += geschreven->Overschreven;
  return waarden;
}

TsfmBedrijfStappen::TRijenTerug TsfmBedrijfStappen::RijenTerug(const QList<TGeschreven*>& Items) {
  QList<TGeschreven*> items = Items;
  std::sort(items.begin(), items.end(),
            [](const TGeschreven* a, const TGeschreven* b) { return a->Volgorde < b->Volgorde; });
  TRijenTerug rijen;
  for (const TGeschreven* geschreven : items) {
    rijen.Toegevoegd += geschreven->Rijen;
    rijen.ToegevoegdZonder += geschreven->Toegevoegd;
    rijen.Verwijderd += geschreven->Verwijderd;
  }
  return rijen;
}

void TsfmBedrijfStappen::NeemTerugNa(int Stand) {
  QList<TGeschreven*> terug;
  for (TGeschreven& geschreven : FGeschreven) {
    if (geschreven.Teruggenomen || geschreven.Stand < Stand) continue;
    geschreven.Teruggenomen = true;
    HaalPrintWeg(geschreven.Print);
    if (geschreven.Rijen.isEmpty() && geschreven.Overschreven.isEmpty() && geschreven.Verwijderd.isEmpty() &&
        geschreven.Toegevoegd.isEmpty())
      continue;
    terug << &geschreven;
  }
  if (terug.isEmpty()) return;
  const QList<TOverschreven> waarden = Overschreven(terug);
  const TRijenTerug rijen = RijenTerug(terug);
  // The walk on reads the dossier as its own answers leave it.
  try {
    CommitAsOneUnit(*ZavDatabase,
                    [&] { FXmlMotor->NeemTerug(waarden, rijen.Toegevoegd, rijen.ToegevoegdZonder, rijen.Verwijderd); });
    for (TGeschreven* geschreven : terug) {
      geschreven->Rijen.clear();
      geschreven->Overschreven.clear();
      geschreven->Verwijderd.clear();
      geschreven->Toegevoegd.clear();
    }
  } catch (const ETerugnemenBezet& e) {
    // Nothing was taken back: the notes stay, and the step's end tries
    // again.
    GlobalLog->AddLog(ltImportant, e.Message());
    ShowError(e.Message() + QStringLiteral("\n\nWanneer de stap eindigt, probeert het programma het opnieuw."));
  } catch (...) {
    // They stay noted and go when the step ends.
    GlobalLog->HandleException(std::current_exception());
  }
}

void TsfmBedrijfStappen::VerwijderTeruggenomenRijen() {
  // The notes go once the take-back is committed: one that fails keeps
  // them, for the next try.
  QList<TStapBrief> brieven = FBrievenVervangen;
  QList<const void*> sleutels;
  QList<TGeschreven> teruggenomen;
  for (auto it = FGeschreven.cbegin(); it != FGeschreven.cend(); ++it) {
    if (!it->Teruggenomen) continue;
    brieven += it->Brieven;
    sleutels << it.key();
    teruggenomen << *it;
  }
  const auto vergeet = [&] {
    FBrievenVervangen.clear();
    for (const void* sleutel : sleutels) FGeschreven.remove(sleutel);
  };
  QList<TGeschreven*> items;
  for (TGeschreven& geschreven : teruggenomen) items << &geschreven;
  const QList<TOverschreven> waarden = Overschreven(items);
  const TRijenTerug rijen = RijenTerug(items);
  if (brieven.isEmpty() && rijen.Toegevoegd.isEmpty() && rijen.ToegevoegdZonder.isEmpty() &&
      rijen.Verwijderd.isEmpty() && waarden.isEmpty())
    return vergeet();
  // A letter goes as a whole: its row first, its file with the commit that
  // keeps that delete; a failed delete keeps both. Every letter was opened
  // in the user's editor when it was made: the user hears of it before it
  // goes. One changed since it was made is the user's: it stays, with its
  // row.
  TSavepointGuard eenheid(*ZavDatabase);
  FXmlMotor->NeemTerug(waarden, rijen.Toegevoegd, rijen.ToegevoegdZonder, rijen.Verwijderd);
  QStringList weg, gewijzigd, mislukt;
  for (const TStapBrief& brief : brieven) {
    const QFileInfo bestand(brief.Bestand);
    if (bestand.exists() && (bestand.size() != brief.Grootte || bestand.lastModified() != brief.Gewijzigd)) {
      gewijzigd << brief.Bestand;
      continue;
    }
    try {
      if (brief.DocumentID != -1)
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("delete from document where documentid = %d"), brief.DocumentID));
      weg << brief.Bestand;
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Brief %s blijft staan: %s"), brief.Bestand, ExceptionMessage(e)));
      mislukt << brief.Bestand;
    }
  }
  const QString reden = QStringLiteral("Deze brieven horen bij een antwoord dat is teruggenomen of gewijzigd");
  QStringList melding;
  if (!weg.isEmpty())
    melding << reden + QStringLiteral(" en worden verwijderd; staan ze nog open, sluit ze dan zonder op te slaan:\n") +
                   Namen(weg);
  if (!gewijzigd.isEmpty())
    melding << reden + QStringLiteral(", maar zijn na het maken gewijzigd en blijven daarom staan; verwijder ze zelf "
                                      "als ze niet meer kloppen:\n") +
                   Namen(gewijzigd);
  if (!mislukt.isEmpty())
    melding << reden + QStringLiteral(", maar konden niet verwijderd worden (zie het logboek) en blijven staan:\n") +
                   Namen(mislukt);
  if (!melding.isEmpty()) ShowInformation(melding.join(QStringLiteral("\n\n")));
  for (const QString& bestand : weg) BriefBestandVervalt(bestand);
  eenheid.Commit();
  vergeet();
}

void TsfmBedrijfStappen::ApplyResults() {
  VerwijderTeruggenomenRijen();
  TStapUitkomst u;
  TInterfaceStringZAV* zav = FZavCommunicator;
  if (!zav) throw EAssertionFailed(QStringLiteral("ZAV Communicator not assigned"));
  u.WorkFlowResult = zav->WorkFlowResult;
  u.Assignment = zav->Assignment();
  u.SetDeadline = zav->SetDeadline;
  u.Verdaging = zav->Verdaging;
  u.Opschorting = zav->Opschorting;
  u.Melding = zav->Melding;
  u.StartModel = zav->StartModel;
  u.StartNextModel = zav->StartNextModel;
  u.StepID = zav->StepID;
  u.Groep = zav->Groep;
  u.ProcesId = zav->ProcesId;
  u.ZaakID = zav->ZaakID;
  FVerwerker.ApplyStepResults(u);
}

void TsfmBedrijfStappen::ShowWaitPage() {
  PageControl->setCurrentWidget(tabEmpty);
  EnableNavigation(false);
  // Painted now, without running the event loop: a step may make and open
  // letters, and nothing else may run while it is on the stack.
  repaint();
}

void TsfmBedrijfStappen::AfterNavigation() {
  if (PageControl->currentWidget() == tabEmpty) {
    PageControl->setCurrentWidget(tabMotor);
    FocusFirstControl();
  }
}

bool TsfmBedrijfStappen::Navigate(QWidget* Focus, const std::function<void()>& Move) {
  if (!FEngine || FBusy) return false;
  FBusy = true;
  // Whatever happens, the frame is free again and shows the interview.
  const auto done = qScopeGuard([this] {
    FBusy = false;
    AfterNavigation();
  });
  // A move back takes back what was written after the screen it returns to.
  const int stand = GepasseerdeSchermen();
  const auto terug = qScopeGuard([this, stand] {
    if (const int nu = GepasseerdeSchermen(); nu < stand) NeemTerugNa(nu);
  });
  if (Focus) Focus->setFocus();
  ShowWaitPage();
  try {
    Move();
  } catch (...) {
    // The screen stays and can be used again; the error goes on.
    EnableNavigation(true);
    throw;
  }
  if (FEngine && !FEngine->LastError().isEmpty()) {
    // The interview stays where the engine left it, with its buttons put
    // there anew.
    ShowError(FEngine->LastError());
    ForgetLookupButtons();
    AddLookupButtons();
    EnableNavigation(true);
    return false;
  }
  EnableNavigation(true);
  UpdateNodeName();
  FreeLookupButtons();
  return true;
}

QString TsfmBedrijfStappen::StapWeigeringNu() const {
  TStapLabel stap;
  stap.StepID = FZavCommunicator ? FZavCommunicator->StepID : FStepID;
  stap.EdgeID = FZavCommunicator ? FZavCommunicator->EdgeID : -1;
  return TStapLijst::WeigeringNu(stap);
}

void TsfmBedrijfStappen::WeigerStap(QString Weigering) {
  // Refused, the step ends as a stop ends it, without a follow-up: no state
  // changes, and the case of a first step goes. (A copy: the refusal may be
  // the one kept, cleared here.)
  FStapWeigering.clear();
  if (FZavCommunicator) {
    FZavCommunicator->StartModel.clear();
    FZavCommunicator->StartNextModel = false;
  }
  cmdStopClick();
  throw Exception(Weigering);
}

void TsfmBedrijfStappen::cmdVolgendeClick() {
  // At an end that could not take an answer back, "Volgende" tries the end
  // again; the interview does not move.
  const bool opnieuw = FEindeOpen && FEngine && !FBusy && !FEngine->HasNext();
  const bool verder = opnieuw || Navigate(cmdVolgende, [this] { FEngine->Next(); });
  // A write or letter of this move was refused: the step ends here.
  if (!FStapWeigering.isEmpty()) WeigerStap(FStapWeigering);
  if (!verder) return;
  if (!FEngine->HasNext()) {
    // The user's code for the step and the department's roles for its edge
    // are read again before its result counts: another workstation may have
    // withdrawn them while the interview was open.
    const QString weigering = StapWeigeringNu();
    if (!weigering.isEmpty()) WeigerStap(weigering);
    try {
      ApplyResults();
    } catch (const ETerugnemenBezet& e) {
      // Nothing of the step's end happened: the step stays, at its end.
      FEindeOpen = true;
      EnableNavigation(true);
      GlobalLog->AddLog(ltImportant, e.Message());
      ShowError(e.Message() + QStringLiteral("\n\nDe stap is daarom niet afgerond. Kies Volgende om het opnieuw te "
                                             "proberen, of Stop om de stap te stoppen zoals hij nu staat."));
      return;
    }
    FEindeOpen = false;
    StopEngine();
    tmrCreateList->start();
    RefreshInspector(false);
    if (OnUpdateUI) OnUpdateUI();
  } else if (OnNext) {
    OnNext();
    if (DebugMode()) RefreshInspector(true);
    AddLookupButtons();
  }
}

void TsfmBedrijfStappen::cmdVorigeClick() {
  if (!Navigate(cmdVorige, [this] { FEngine->Prior(false); })) return;
  if (OnPrevious) OnPrevious();
  RefreshInspector(true);
  AddLookupButtons();
}

void TsfmBedrijfStappen::lbxJumpListClick() {
  const int row = lbxJumpList->currentRow();
  TJumpListItem* target = row >= 0 && row < lbxJumpList->count()
                              ? static_cast<TJumpListItem*>(lbxJumpList->item(row)->data(Qt::UserRole).value<void*>())
                              : nullptr;
  // Without a selected item nothing moves, so the navigation stays open.
  if (!target) return;
  if (!Navigate(nullptr, [this, target] { FEngine->JumpTo(*target); })) return;
  if (DebugMode()) RefreshInspector(true);
  AddLookupButtons();
}

void TsfmBedrijfStappen::lbxInfoSourceClick() {
  TQvInformationSource* source = FEngine ? FEngine->modInterfaces()->InfoSource() : nullptr;
  const int row = lbxInfoSource->currentRow();
  lbxInfoSource->clearSelection();
  if (!source || row < 0 || row >= source->RunLinkCount()) return;
  source->ExecuteLink(source->GetRunLink(row));
}

void TsfmBedrijfStappen::cmdStopClick() {
  StopEngine();
  tmrCreateList->start();
  PageControl->setCurrentWidget(tabOverzicht);
  if (OnUpdateUI) OnUpdateUI();
}

void TsfmBedrijfStappen::EnableNavigation(bool Enable) {
  const bool running = FEngine && FEngine->DataCase();
  cmdVorige->setEnabled(Enable && running && FEngine->HasPrevious());
  cmdVolgende->setEnabled(Enable && running && (FEngine->HasNext() || FEindeOpen));
  cmdStop->setEnabled(Enable);
  if (!Enable) return;
  // Enter, Page Down and Page Up on the screen's controls move on.
  if (QWidget* content = InterviewContent(boxMotorScreen))
    for (QWidget* control : content->findChildren<QWidget*>()) control->installEventFilter(this);
  UpdateJumpList();
  UpdateInfoSourceList();
  FocusFirstControl();
}

void TsfmBedrijfStappen::UpdateJumpList() {
  lbxJumpList->clear();
  TJumpList* list = FEngine ? FEngine->JumpList() : nullptr;
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) {
    TJumpListItem* item = list->Objects(i);
    if ((item->Group() && item->Group()->MenuIndent() == -1) || list->Strings(i).isEmpty()) continue;
    auto* row = new QListWidgetItem(list->Strings(i), lbxJumpList);
    row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(item)));
  }
}

void TsfmBedrijfStappen::UpdateInfoSourceList() {
  lbxInfoSource->clear();
  const TQvInformationSource* source = FEngine ? FEngine->modInterfaces()->InfoSource() : nullptr;
  for (int i = 0; source && i < source->RunLinkCount(); ++i) lbxInfoSource->addItem(source->GetRunLink(i)->Description());
}

void TsfmBedrijfStappen::FocusFirstControl() {
  if (cmdVolgende->isEnabled() && cmdVolgende->isVisible()) cmdVolgende->setFocus();
  QWidget* content = InterviewContent(boxMotorScreen);
  if (!content) return;
  for (QObject* child : content->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || !control->isEnabled()) continue;
    if (auto* group = dynamic_cast<TRadioGroupX*>(control)) {
      if (group->Items().isEmpty()) continue;
      if (group->ItemIndex() >= 0) group->Button(group->ItemIndex())->setFocus(Qt::TabFocusReason);
      return;
    }
    if (control->objectName().startsWith(QLatin1String("label")) || !(control->focusPolicy() & Qt::TabFocus)) continue;
    control->setFocus(Qt::TabFocusReason);
    return;
  }
}

void TsfmBedrijfStappen::UpdateNodeName() {
  FNodeName.clear();
  if (!DebugMode() || !FEngine || !FEngine->DataCase()) return;
  TGraph* graph = FEngine->DataCase()->CurrentGraph();
  if (!graph) return;
  TNode* node = graph->CurrentNode();
  FNodeName = QLatin1Char('.') + graph->Name() + QLatin1Char('.') + (node ? node->Name() : QString());
}

void TsfmBedrijfStappen::RefreshInspector(bool WithNode) {
  if (!frmDataInspector) return;
  TGraph* graph = WithNode && FEngine && FEngine->DataCase() ? FEngine->DataCase()->CurrentGraph() : nullptr;
  try {
    frmDataInspector->Refresh(graph ? graph->CurrentNode() : nullptr);
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

void TsfmBedrijfStappen::MotorKeyDown(QObject*, int Key) {
  if (PageControl->currentWidget() != tabMotor) return;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_PageDown || Key == Qt::Key_PageUp)
    cmdVolgendeClick();
}

void TsfmBedrijfStappen::mnuVerderClick() {
  if (auto* memo = dynamic_cast<TMemo*>(QApplication::focusWidget()); memo && boxMotorScreen->isAncestorOf(memo)) {
    memo->insertPlainText(QStringLiteral("\n"));
    return;
  }
  cmdVolgendeClick();
}

void TsfmBedrijfStappen::StopEngine() {
  FNodeName.clear();
  FEindeOpen = false;
  FreeLookupButtons();
  // A step stopped half-way keeps what its walk wrote up to here, but not
  // the letters of answers taken back or made anew: those go as at its end.
  if (FEngine) {
    try {
      VerwijderTeruggenomenRijen();
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
  }
  // What the step wrote stands now: the folder of a person it deleted goes
  // while he is gone; one its answers taken back brought back keeps his.
  for (const auto& [map, persoon] : std::exchange(FPersoonMappen, {}))
    BestandNaEenheid(TBestandEffect::VanVerwijderdeRij, map, TNaEenheid::NaEigenCommit,
                     {QStringLiteral("PERSOON"), persoon});
  if (FVerwerker.FirstStapZaakID >= 0) {
    const int zaak = FVerwerker.FirstStapZaakID;
    FVerwerker.FirstStapZaakID = -1;
    bool weg = false;
    {
      TDataSetPtr proces = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("select groepnr, iscopy from proces where procesid = %d"), FProcesID));
      weg = !proces->Eof() && (proces->FieldByName(QStringLiteral("ISCOPY")).AsInteger() == 1 ||
                               proces->FieldByName(QStringLiteral("GROEPNR")).AsInteger() > 0);
    }
    // Process and case go in one commit, so a failure leaves both. A case
    // on which the official entered something stays, undecided (DeleteZaak
    // decides and logs it).
    if (weg || zaak > 0)
      CommitAsOneUnit(*ZavDatabase, [&] {
        if (weg) modDataParent->DeleteProces(FProcesID, true, false);
        modDataParent->DeleteZaak(zaak, false);
      });
  }
  if (frmDataInspector) {
    frmDataInspector->SetDataCase(nullptr);
    RefreshInspector(false);
  }
  QString next = FZavCommunicator ? FZavCommunicator->StartModel : QString();
  const bool startNext = FZavCommunicator && FZavCommunicator->StartNextModel;
  Debug(QStringLiteral("FZavCommunicator.StartModel = ") + next + QStringLiteral(" starting; ") +
        (startNext ? QStringLiteral("yes") : QStringLiteral("no")));
  if (next.isEmpty() && startNext) {
    TDataSetPtr query = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select stepid, model from step where stepid in (select endstepnr from edge where "
                           "startstepnr = %d)"),
            FStepID));
    if (!query->Eof()) next = query->FieldByName(QStringLiteral("MODEL")).AsString();
    Debug(QStringLiteral("Empty startmodel, picking ") + next);
  }
  FCreatedList = false;
  if (next.isEmpty() || FDestroying || FUpdating) {
    PageControl->setCurrentWidget(tabOverzicht);
    FRunningFileName.clear();
    FStepID = -1;
    if (OnStartingAsc) OnStartingAsc();
  } else {
    FModelNameWaiting = next;
    TimerStartMRU->start();
  }
  if (FEngine) {
    try {
      FEngine->Stop(true);
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
    FreeEngine();
  }
  GlobalLog->SetOnError(nullptr);
}

void TsfmBedrijfStappen::TimerStartMRUTimer() {
  Debug(QStringLiteral("TsfmBedrijfStappen.TimerStartMRUTimer"));
  if (!FCreatedList) CreateListOfPossibleSteps();
  TimerStartMRU->stop();
  bool started = false;
  if (!FModelNameWaiting.isEmpty()) {
    const QString name = std::exchange(FModelNameWaiting, QString());
    Debug(Fmt(QStringLiteral("Looking for: '%s', procesid %d, produkttypenr %d"), name, FProcesID, FProduktTypeNr));
    TLabelExtra* found = nullptr;
    for (QGroupBox* box : FBoxes) {
      for (QObject* child : box->children()) {
        auto* label = qobject_cast<TLabelExtra*>(child);
        if (!label) continue;
        Debug(Fmt(QStringLiteral("      Found: '%s', procesid %d, produkttypenr %d, edgecode %s"), label->Info.Model,
                  label->Info.ProcesID, label->Info.ProduktTypeNr, label->Info.EdgeCode));
        if (label->Info.Model == name && label->Info.ProcesID == FProcesID &&
            label->Info.ProduktTypeNr == FProduktTypeNr) {
          Debug(QStringLiteral("      That's the one!"));
          found = label;
          break;
        }
      }
      if (found) break;
    }
    if (found) {
      // The user's code and the department's roles are read again, as a
      // click reads them: the list may have been made with older ones.
      RunHandler([&] {
        const QString weigering = TStapLijst::WeigeringNu(found->Info);
        if (!weigering.isEmpty()) {
          Debug(QStringLiteral("      Can't execute :("));
          // One the list shows struck out stays silent, as it always was;
          // one it offers says why it did not start.
          if (found->Info.Clickable()) throw Exception(weigering);
          return;
        }
        Debug(Fmt(QStringLiteral("Starting: '%s', procesid %d, produkttypenr %d"), name, FProcesID, FProduktTypeNr));
        StartKennisSysteem(found, 0);
      });
      started = FEngine != nullptr;
    }
  }
  if (!started && !FEngine) {
    PageControl->setCurrentWidget(tabOverzicht);
    GlobalLog->SetOnError(nullptr);
  }
  FCreatedList = false;
}

void TsfmBedrijfStappen::SetProcessOwner(int Gebruiker, int ProduktType) {
  TIntegerList processen;
  modDataParent->GetProcesses(FSubjectID, ProduktType, processen);
  for (int i = 0; i < processen.Count(); ++i) modData->UpdateGebruikerOnProces(processen[i], Gebruiker, true);
  FLijst.MarkActiveProduct();
  ApplyLayout();
}

void TsfmBedrijfStappen::ZavCommRead(const QString& Section, const QString& Elements, QString& Value) {
  FXmlMotor->SetProcesID(FProcesID);
  FXmlMotor->SetSubjectID(FSubjectID);
  FXmlMotor->SetGebruikerID(modData->Gebruikernummer());
  PrintTekstProduktie().ClearMultipleDoc();
  Value = FXmlMotor->DataToEngine(Section, Elements);
}

void TsfmBedrijfStappen::ZavCommWrite(const QString& Section, const QString& Value) {
  // The step's rows and letters are written only while the user may perform
  // it, read as it is now: another workstation may have withdrawn the code
  // or the role while the interview was open. Refused, nothing of the step
  // is written and the step ends when the engine hands back.
  if (!FStapWeigering.isEmpty()) return;
  FStapWeigering = StapWeigeringNu();
  if (!FStapWeigering.isEmpty()) return;
  FXmlMotor->SetProcesID(FProcesID);
  FXmlMotor->SetSubjectID(FSubjectID);
  FXmlMotor->SetGebruikerID(modData->Gebruikernummer());
  const void* item = std::exchange(FSchrijfItem, nullptr);
  const auto vorig = item ? FGeschreven.find(item) : FGeschreven.end();
  const bool eerder = vorig != FGeschreven.end();
  const bool eigen = item && EigenSchrijfwerk(item);
  // The engine writes a group's filled items again when another of them is
  // asked: what the user took back stays taken back, unless the model
  // writes it itself on the walk on.
  if (eerder && vorig->Teruggenomen && !eigen) return;
  TGeschreven nu;
  nu.Waarde = Value;
  nu.Stand = eerder && !eigen ? vorig->Stand : GepasseerdeSchermen();
  if (Section == QLatin1String("printen")) {
    // Written again, an item's print data replaces what it added before.
    if (eerder) HaalPrintWeg(vorig->Print);
    nu.Print = AddPrintInfo(Value);
  } else if (Section == QLatin1String("documenten")) {
    // Written again with the same request while what the step's other
    // items wrote before it stands as it did, its letters stand: a letter
    // is made once. Otherwise they are made anew from what stands now, and
    // the earlier ones go when the step ends.
    if (eerder) {
      bool zelfde = vorig->Waarde == Value;
      for (auto it = vorig->Bronnen.cbegin(); zelfde && it != vorig->Bronnen.cend(); ++it) {
        const auto bron = FGeschreven.constFind(it.key());
        zelfde = bron != FGeschreven.cend() && !bron->Teruggenomen && bron->Waarde == it.value();
      }
      if (zelfde) {
        vorig->Teruggenomen = false;
        vorig->Stand = nu.Stand;
        return;
      }
      FBrievenVervangen += vorig->Brieven;
    }
    nu.Bronnen = Bronnen();
    ProduceDocuments(Value, nu.Brieven);
  } else {
    // A section that fails part way leaves none of its rows. A write that
    // runs again replaces the rows its earlier run added, so each record is
    // stored once; the values it overwrites keep what stood before its first
    // run, so that taking it back puts that back.
    TSavepointGuard guard(*ZavDatabase);
    if (eerder) {
      FXmlMotor->VerwijderRijen(vorig->Rijen);
      FXmlMotor->HaalToegevoegdWeg(vorig->Toegevoegd);
    }
    FXmlMotor->NeemNieuweRijen();
    modData->SetPersoonMappenWachten(&FPersoonMappen);
    const auto wachtNiet = qScopeGuard([] { modData->SetPersoonMappenWachten(nullptr); });
    FXmlMotor->DataFromEngine(Section, Value);
    nu.Overschreven = SamenOverschreven(eerder ? vorig->Overschreven : QList<TOverschreven>(),
                                        FXmlMotor->NeemOverschreven());
    // The rows it deleted before stay noted: they stood before its first run.
    nu.Verwijderd = (eerder ? vorig->Verwijderd : QList<TRij>()) + FXmlMotor->NeemVerwijderd();
    nu.Toegevoegd = FXmlMotor->NeemToegevoegd();
    nu.Rijen = FXmlMotor->NeemNieuweRijen();
    guard.Release();
  }
  nu.Volgorde = ++FSchrijfVolgorde;
  if (item) FGeschreven.insert(item, nu);
  ZavDatabase->CommitRetaining();
}

namespace {

// The export element of a dataset text; null when it is no dataset.
TXmlNode ExportElement(const QString& Value, TXmlDocument& Document, QString* FirstGraph = nullptr) {
  std::unique_ptr<TVarModel> dataset = TextToVarModel(Value);
  if (!dataset) return TXmlNode();
  Document = TXmlDocument::create();
  Document.loadXML(QStringLiteral("<export/>"));
  TXmlNode element = Document.documentElement();
  CopyVarModelToXML(*dataset, element);
  if (FirstGraph && dataset->GraphCount() > 0) *FirstGraph = dataset->GetGraph(0).Name;
  return element;
}

}  // namespace

QList<TXmlNode> TsfmBedrijfStappen::AddPrintInfo(const QString& Value) {
  TXmlDocument document;
  QString graph;
  const TXmlNode element = ExportElement(Value, document, &graph);
  if (element.isNull() || graph.isEmpty()) return {};
  return PrintTekstProduktie().AddXMLInfo(element, graph);
}

void TsfmBedrijfStappen::ProduceDocuments(const QString& Value, QList<TStapBrief>& Gemaakt) {
  TXmlDocument document;
  const TXmlNode element = ExportElement(Value, document);
  if (element.isNull()) return;
  for (TXmlNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
    try {
      ProduceDocument(child);
    } catch (...) {
      // Already reported; the next document follows.
    }
    // A series that failed part way registered its first letters all the same.
    for (const TPapaTekstProd::TGeregistreerd& brief : PrintTekstProduktie().NeemGeregistreerd()) {
      const QFileInfo bestand(brief.Bestand);
      Gemaakt.append({brief.DocumentID, brief.Bestand, bestand.size(), bestand.lastModified()});
    }
  }
}

void TsfmBedrijfStappen::ProduceDocument(const TXmlNode& Node) {
  QString name = XmlNodeText(Node.selectSingleNode(QStringLiteral("documentname")));
  if (name.isEmpty()) return;
  TPapaTekstProd& letters = PrintTekstProduktie();
  // What another road registered is none of this step's.
  letters.NeemGeregistreerd();
  try {
    letters.ClearMultipleDoc();
    letters.SetProcesID(FProcesID);
    letters.SetBedrijfID(FBedrijfID);
    letters.SetHuidigGebied(FHuidigGebied);
    letters.SetGebruikerID(modData->Gebruikernummer());
    letters.SetSubjectID(FSubjectID);
    letters.SetSubPersoonID(FSubPersoonID);
    letters.SetStartedMRUFilename(FXmlMotor->Modelnaam());
    if (name.contains(QLatin1Char(':'))) {
      letters.AddDocMultiple(name);
      name = name.left(name.indexOf(QLatin1Char(':')));
    }
    const QString multi = XmlNodeText(Node.selectSingleNode(QStringLiteral("multidocname")));
    if (!multi.isEmpty()) letters.AddDocMultiple(multi);
    letters.SetLinkDoc(Node);
    ZavDatabase->CommitRetaining();
    try {
      letters.GenerateDocument(name);
    } catch (...) {
      ZavDatabase->CommitRetaining();
      throw;
    }
    ZavDatabase->CommitRetaining();
  } catch (const std::exception& e) {
    const QString text = QStringLiteral("Foutmelding bij documentproductie: ") + ExceptionChainText(e);
    GlobalLog->AddLog(ltError, text);
    if (!DebugMode()) ShowError(text);
    ShowError(QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door"));
    throw;
  }
}

void TsfmBedrijfStappen::MethodCallingHome(TQvExternalMethod* Sender) {
  if (!Sender) throw EAssertionFailed(QStringLiteral("what? sender not assigned..."));
  if (auto* number = dynamic_cast<TQvZAV_MakeUniqueRegistrationNumber*>(Sender)) {
    const QString uniek = modData->MaakRegistratienummerUniek(FProduktTypeNr, FSubjectID);
    if (uniek != number->FRegistrationNumber) number->FRegistrationNumber = uniek;
  }
}

void TsfmBedrijfStappen::ShowLogError(const QString& Text) {
  pnlError->setText(Text);
  QPalette palette = pnlError->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  pnlError->setPalette(palette);
  FWaitError = 0;
  tmrFoutmelding->start();
}

void TsfmBedrijfStappen::cmdDebugClick() {
  if (!frmDataInspector) {
    ShowInformation(kNogNietBeschikbaar);
    return;
  }
  const QString editor = modZavIniFile ? modZavIniFile->IniByName(QStringLiteral("editor")) : QString();
  if (!editor.isEmpty()) {
    frmDataInspector->SetEditor(editor);
    frmDataInspector->SetArguments(modZavIniFile->IniByName(QStringLiteral("editorArguments")));
    frmDataInspector->SetSaveDir(TmodZavIniFile::InstellingByName(QStringLiteral("log_directory"), FHuidigGebied));
  }
  if (frmDataInspector->isVisible()) {
    frmDataInspector->hide();
  } else {
    frmDataInspector->show();
    RefreshInspector(true);
  }
}

void TsfmBedrijfStappen::cmdReloadClick() {
  if (!FEngine) return;
  FSaveOnExit = true;
  FEngine->SetSaveOnExit(true);
  const QString name = QFileInfo(FEngine->ModuleName()).fileName();
  FReloadCaseFile = FEngine->CasusFileName();
  StopEngine();
  FModelNameWaiting = name;
  TimerStartMRU->start();
}
