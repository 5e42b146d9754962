#include "dmHandhaving.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uBestandNaEenheid.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TmodHandhaving* modHandhaving = nullptr;

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
constexpr int kHandhaving = 19;
// The end term is two weeks after the inspection.
constexpr double kTermijnDagen = 336.0 / 24.0;

struct TInspectie {
  int SubjectID;
  int ControleID;
  QString Rapport;
  TDateTime EindTermijn;
};

// Whether a committed row of the subject's reports holds this report: a
// file of the report's name (or a numbered variant of it, "r1 (2).pdf") with
// the same bytes.
bool RapportOpgeslagen(int Subject, const QString& Bestand) {
  const QFileInfo rapport(Bestand);
  const QString stam = rapport.completeBaseName();
  const QString extensie = rapport.suffix().isEmpty() ? QString() : QLatin1Char('.') + rapport.suffix();
  QString md5;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select pad from document where subjectnr = %d and beschrijving = 'Ruzod rapport'"), Subject));
  for (; !q->Eof(); q->Next()) {
    const QString kopie = modDataParent->GetSubjectFileName(Subject, FieldText(*q, QStringLiteral("PAD")));
    const QString naam = QFileInfo(kopie).fileName();
    const bool genummerd = naam.startsWith(stam + QStringLiteral(" (")) && naam.endsWith(QStringLiteral(")") + extensie);
    if (naam.compare(rapport.fileName(), Qt::CaseInsensitive) != 0 && !genummerd) continue;
    if (QFileInfo(kopie).size() != rapport.size() || !QFileInfo(kopie).isFile()) continue;
    if (md5.isEmpty()) md5 = modDataParent->GetMD5(Bestand);
    if (modDataParent->GetMD5(kopie) == md5) return true;
  }
  return false;
}

}  // namespace

void TmodHandhaving::DoHandhavingUpdate(int GebiedID) {
  QList<TInspectie> inspecties;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select * from CONTROLE where status = 'nieuw'"));
    for (; !q->Eof(); q->Next())
      inspecties.append({FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0), FieldIntDef(*q, QStringLiteral("CONTROLEID"), 0),
                         FieldText(*q, QStringLiteral("DOCUMENTNAME")),
                         FieldDateTime(*q, QStringLiteral("CONTROLEDD")) + kTermijnDagen});
  }
  if (inspecties.isEmpty()) return;
  const QString map = WithTrailingBackslash(TmodZavIniFile::InstellingByName(QStringLiteral("toevoegen_documenten"), GebiedID));

  for (const TInspectie& inspectie : inspecties) {
    const int subject = inspectie.SubjectID;
    const int gebruiker = ZavDatabase->GetInteger(
        Fmt(QStringLiteral("select gebruikernr, produkttypenr from proces where subjectnr=%d order by produkttypenr"),
            subject),
        0);
    const int proces = modData->InsertProces(true, subject, gebruiker, kHandhaving, false, 0, true);
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE PROCES SET EINDTERMIJN = %s WHERE PROCESID = %d"),
                                         SqlDateTimeLiteral(kDialect, inspectie.EindTermijn), proces));
    QString andere;
    if (modData->LockSubject(subject, andere)) {
      struct TVrijgave {
        int Subject;
        // A release that fails (the connection lost) is logged: a destructor
        // that raises while an error unwinds ends the program.
        ~TVrijgave() {
          try {
            modData->UnLockSubject(Subject, false);
          } catch (const std::exception& e) {
            GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Subject %d could not be released: %s"), Subject,
                                           ExceptionMessage(e)));
          }
        }
      } vrijgave{subject};

      if (!inspectie.Rapport.isEmpty()) {
        const QString bestand = map + FileNamePart(inspectie.Rapport);
        // A report whose copy failed stays for the next run; one whose row
        // is committed already (an earlier run stopped after its commit, or
        // its commit's answer was lost) only leaves the drop folder, with
        // its row's commit.
        if (QFileInfo::exists(bestand) &&
            (RapportOpgeslagen(subject, bestand) ||
             modData->AddDocumentQuery(subject, kHandhaving, bestand, QStringLiteral("Ruzod rapport"))))
          BestandNaEenheid(TBestandEffect::Weg, bestand, TNaEenheid::NaEigenCommit);
      }

      if (ZavDatabase->GetInteger(Fmt(QStringLiteral("select count(stateid) from state where entity = %d and edgenr "
                                                     "in(select edgenr from edgestatelist where statelistnr = 12)"),
                                      subject),
                                  0) == 0) {
        TDateTime datum = 0;
        {
          TDataSetPtr q = ZavDatabase->OpenQuery(
              Fmt(QStringLiteral("select controleid, controledd from controle where controleid = %d"), inspectie.ControleID));
          if (!q->Eof()) datum = FieldDateTime(*q, QStringLiteral("CONTROLEDD"));
        }
        const int edge = ZavDatabase->GetInteger(QStringLiteral("select edgeid, code from edge where code = 'hh2_0b-1'"), -1);
        if (edge == -1) throw Exception(QStringLiteral("controle state insert faalt."));
        const int feedProces =
            modData->InsertProces(true, subject, modDataParent->Gebruikernummer(), kHandhaving, false, 0, true);
        ZavDatabase->ExecuteSQLStatement(
            QStringLiteral("insert into state(stateid, edgenr, deadline, set_ts, entity, procesnr, edgecondition, "
                           "lastresult) values (") +
            Fmt(QStringLiteral("%s, %d, %s, %s, %d, %d, 'auto', 'auto')"),
                SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, kDialect), edge, SqlDateTimeLiteral(kDialect, datum),
                SqlDateTimeLiteral(kDialect, Now()), subject, feedProces));
      }
    }
    ZavDatabase->CommitRetaining();
  }
}

void RegisterHandhaving() {
  // The feed is no screen's work: it waits until no screen's unit is open,
  // so that its commits carry nothing of one and no cancel undoes it.
  ShellServices().DoHandhavingUpdate = [](int GebiedID) {
    RunOutsideUnits(*ZavDatabase, [GebiedID] {
      if (modHandhaving) modHandhaving->DoHandhavingUpdate(GebiedID);
    });
  };
}

void UnregisterHandhaving() { ShellServices().DoHandhavingUpdate = nullptr; }
