// Another copy of the program on a test's database that runs one write and
// may stop dead at a named point inside it (uTestPoint):
//   calvane_test_write_peer <firebird data folder> <database> <point or -> <write> <arguments...>
// A database "host:path" is reached through the test server as SYSDBA with
// the password in CALVANE_FB_PASSWORD.
// The writes:
//   reset <subject> <process>                 ResetProces of the process
//   step <subject> <process> <user> <codes>   a cancelled step's assignment codes ("ip3:")
//   zsdms <area> [<fills>]                    the stored ZS-DMS document messages; with a number,
//                                             fills again (at most that many) until none waits
//   add <subject> <process> <file> <count>    the documents list's add of the file, count times
//   brief <subject> <process> <count>         count letters of the template "brief" on the process, each
//                                             registered (the settings name the folders)
//   pdf <subject> <product type>              "Creëer PDF" of the subject's documents of the product type
//                                             (the settings name the tool and the folders)
//   fo <user> <message file>                  a front-office hospitality request from a file
//   fo-opnieuw <user> <parked row>            a parked request processed again from its window
//   gebiedinst                                a start's making of the areas' missing settings rows
// Prints "done" after a write that ran to its end; at the point it kills
// itself (SIGKILL), as a power cut or a killed program would end it.
// A point "onbeslist:<point>" stands for a commit whose answer is lost while
// the server still runs it: at the point the write meets the lost answer
// (ECommitUitkomstOnbekend) and its transaction stays open; at the write's
// end the peer prints "onbeslist" and commits or rolls back when a line
// "commit" or "rollback" comes on its input.
#include <QApplication>
#include <QFile>
#include <QTreeWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "AppModules.h"
#include "dmData.h"
#include "dmProcesControl.h"
#include "uCommitUitkomst.h"
#include "uCouplingRegistration.h"
#include "uExceptions.h"
#include "uFailedFORequests.h"
#include "uFbEmbedded.h"
#include "uZavFirstStart.h"
#include "uNotify.h"
#include "uOpener.h"
#include "uOstvFoRequest.h"
#include "uPDFCreator.h"
#include "uStapResultaten.h"
#include "uShowPersoon.h"
#include "uTekstProduktie.h"
#include "uTestPoint.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

const char* gStopAt = "";

const char* gOnbeslistAt = "";
bool gOnbeslist = false;

void StopHere(const char* point) {
  if (std::strcmp(point, gStopAt) == 0) ::kill(::getpid(), SIGKILL);
  if (!gOnbeslist && std::strcmp(point, gOnbeslistAt) == 0) {
    gOnbeslist = true;
    throw ECommitUitkomstOnbekend(QStringLiteral("het antwoord op het vastleggen is verloren"));
  }
}

// The lost answer's transaction ends as the input says.
void BesluitOnbeslist() {
  std::printf("onbeslist\n");
  std::fflush(stdout);
  char regel[64] = {};
  if (!std::fgets(regel, sizeof regel, stdin)) return;
  if (std::strncmp(regel, "commit", 6) == 0) ZavDatabase->CommitRetaining();
  else ZavDatabase->RollbackRetaining();
}

int Arg(char** argv, int i) { return std::atoi(argv[i]); }

void SetUser(int Gebruiker) {
  for (TmodInstance* m : {static_cast<TmodInstance*>(modData), static_cast<TmodInstance*>(modDataParent)})
    m->SetGebruikernummer(Gebruiker);
}

// The write the arguments name; false when they name none.
bool Write(int argc, char** argv) {
  const QByteArray write = argv[4];
  if (write == "reset" && argc == 7) {
    modProcesControl->ResetProces(Arg(argv, 5), Arg(argv, 6), true, false, false, false, true);
  } else if (write == "step" && argc == 9) {
    SetUser(Arg(argv, 7));
    TStapVerwerker verwerker;
    verwerker.SubjectID = Arg(argv, 5);
    verwerker.ProcesID = Arg(argv, 6);
    verwerker.ProduktTypeNr = modDataParent->GetProduktTypeNrFromProcesID(verwerker.ProcesID);
    verwerker.Gebied = 1;
    TStapUitkomst uitkomst;
    uitkomst.WorkFlowResult = QStringLiteral("cancel");
    uitkomst.Assignment = QString::fromLocal8Bit(argv[8]);
    uitkomst.ProcesId = verwerker.ProcesID;
    verwerker.ApplyStepResults(uitkomst);
  } else if (write == "zsdms" && (argc == 6 || argc == 7)) {
    RegisterCouplings();
    const int fills = argc == 7 ? Arg(argv, 6) : 1;
    for (int i = 0; i < fills; ++i) {
      modData->ProcessTabelZsDmsZaakHasDoc(Arg(argv, 5));
      if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from zsdmszaakhasdoc where weigerreden is null"), 0) ==
          0)
        break;
    }
    UnregisterCouplings();
  } else if (write == "add" && argc == 9) {
    for (int i = 0; i < Arg(argv, 8); ++i)
      if (!modData->VoegDocumentToe(Arg(argv, 5), -1, Arg(argv, 6), QString::fromLocal8Bit(argv[7]),
                                    QStringLiteral("brief")))
        return false;
  } else if (write == "persoon" && argc == 7) {
    if (!VoegPersoonDocumentToe(1, Arg(argv, 5), QString::fromLocal8Bit(argv[6]), QStringLiteral("Brief"))) return false;
  } else if (write == "brief" && argc == 8) {
    TOpenerRecorder opener;
    TNotificationRecorder meldingen;  // a failed letter's dialog would wait for a click
    TTekstProduktie produktie;
    produktie.SetSubjectID(Arg(argv, 5));
    produktie.SetProcesID(Arg(argv, 6));
    produktie.SetGebruikerID(1);
    produktie.SetStartedMRUFilename(QStringLiteral("model"));
    for (int i = 0; i < Arg(argv, 7); ++i) {
      produktie.GenerateDocument(QStringLiteral("brief"));
      if (!produktie.Gelukt() || !meldingen.Texts().isEmpty()) {
        std::fprintf(stderr, "%s\n", meldingen.Texts().join(QLatin1Char('|')).toLocal8Bit().constData());
        return false;
      }
    }
  } else if (write == "pdf" && argc == 7) {
    TNotificationRecorder meldingen;  // a failed document's dialog would wait for a click
    TfrmPDFCreator creator;
    creator.ConvertRtfToPdf(Arg(argv, 5), Arg(argv, 6));
    if (!meldingen.Texts().isEmpty())
      std::fprintf(stderr, "%s\n", meldingen.Texts().join(QLatin1Char('|')).toLocal8Bit().constData());
  } else if (write == "fo" && argc == 7) {
    SetUser(Arg(argv, 5));
    QFile file(QString::fromLocal8Bit(argv[6]));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString bericht = QString::fromUtf8(file.readAll());
    TXmlDocument doc = TXmlDocument::create();
    doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
    doc.loadXML(bericht);
    TOstvFoRequest request;
    request.SetFoBerichtID(-1);
    request.VerwerkHorecaAanvraag(doc, bericht, Now());
  } else if (write == "fo-opnieuw" && argc == 7) {
    SetUser(Arg(argv, 5));
    TNotificationRecorder meldingen;  // the outcome's message box would wait for a click
    TfrmFailedFORequests venster;
    venster.RefreshList();
    for (int i = 0; i < venster.lstvAanvragen->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = venster.lstvAanvragen->topLevelItem(i);
      if (item->data(0, Qt::UserRole).toInt() == Arg(argv, 6)) venster.lstvAanvragen->setCurrentItem(item);
    }
    if (!venster.lstvAanvragen->currentItem()) return false;
    venster.cmdVerwerkenClick();
  } else if (write == "gebiedinst" && argc == 5) {
    MaakOntbrekendeGebiedInstellingen(*ZavDatabase);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s <data folder> <database> <point> <write> <arguments...>\n", argv[0]);
    return 2;
  }
  gStopAt = argv[3];
  if (std::strncmp(gStopAt, "onbeslist:", 10) == 0) {
    gOnbeslistAt = gStopAt + 10;
    gStopAt = "";
  }
  bool known = false;
  try {
    PrepareEmbeddedFirebird(QString::fromLocal8Bit(argv[1]));
    ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
    ZavDatabase->SetDatabaseString(QString::fromLocal8Bit(argv[2]));
    // "host:path" goes through the test server, as SYSDBA.
    if (!QFile::exists(QString::fromLocal8Bit(argv[2]))) {
      ZavDatabase->SetUserName(QStringLiteral("SYSDBA"));
      ZavDatabase->SetPassword(qEnvironmentVariable("CALVANE_FB_PASSWORD"));
    }
    ZavDatabase->Connect();
    {
      auto parent = TmodInstance::Create<TmodDataParent>();
      auto data = TmodInstance::Create<TmodData>();
      modDataParent = parent.get();
      modData = data.get();
      {
        TAppModules modules(TAppModules::amCaseModules);
        TestPointHook = &StopHere;
        try {
          known = Write(argc, argv);
        } catch (const ECommitUitkomstOnbekend&) {
          known = true;
        }
        TestPointHook = nullptr;
        if (gOnbeslist) BesluitOnbeslist();
      }
      modDataParent = nullptr;
      modData = nullptr;
    }
    ZavDatabase->DisConnect();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
    return 1;
  }
  ShutdownFirebird();
  if (!known) {
    std::fprintf(stderr, "unknown write or arguments\n");
    return 2;
  }
  std::printf("done\n");
  return 0;
}
