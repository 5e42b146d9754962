#include "dmHistory.h"

#include <optional>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

TmodHistory* modHistory = nullptr;

void TmodHistory::SaveToHistoryPersoon(int SubjectID, int Ges_BedrijfID, int PersoonID) {
  TFbBaseDatabase& db = *ZavDatabase;
  std::optional<TmodDataParent> own;
  if (!modDataParent) own.emplace();
  TmodDataParent& data = modDataParent ? *modDataParent : *own;
  const QString personFilter = PersoonID > 0 ? Fmt(QStringLiteral(" and persoonnr = %d"), PersoonID) : QString();
  // The company and the person subject are the same for every row.
  QString bedrijf = QStringLiteral("NULL");
  QString subPersoon = QStringLiteral("NULL");
  if (Ges_BedrijfID == -1) {
    const int bedrijfID = data.GetBedrijfIDFromSubjectID(SubjectID);
    if (bedrijfID > 0) bedrijf = QString::number(bedrijfID);
    const int subPersoonID = data.GetSubPersoonIDFromSubjectID(SubjectID);
    if (subPersoonID > 0) subPersoon = QString::number(subPersoonID);
  }
  TDataSetPtr q = db.OpenQuery(Fmt(QStringLiteral("select * from rolpersoon where subjectnr = %d%s"), SubjectID, personFilter));
  for (; !q->Eof(); q->Next()) {
    if (FieldIntDef(*q, QStringLiteral("ROLNR"), 0) < 0) continue;
    const int persoon = FieldIntDef(*q, QStringLiteral("PERSOONNR"), 0);
    if (db.CountRecord(Fmt(QStringLiteral("select count(persoonid) from persoon where persoonid = %d"), persoon), ltDebug) <= 0)
      continue;
    const bool snapshot = Ges_BedrijfID != -1;
    db.ExecuteSQLStatement(Fmt(
        QStringLiteral("insert into ges_rolpersoon (persoonnr, rolnr, produkttypenr, bedrijfnr, ges_bedrijfnr, subpersoonnr, "
                       "startdd, einddd) values (%d,        %d,    %d,            %s,        %s,            %s,           "
                       "%s,      %s)"),
        persoon, FieldIntDef(*q, QStringLiteral("ROLNR"), 0), FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0),
        snapshot ? QStringLiteral("NULL") : bedrijf, snapshot ? QString::number(Ges_BedrijfID) : QStringLiteral("NULL"),
        snapshot ? QStringLiteral("NULL") : subPersoon, data.GetDBDateTimeValue(*q, QStringLiteral("STARTDD"), false),
        snapshot ? QStringLiteral("NULL") : SqlDateTimeLiteral(dtInterbase, Now())));
  }
}
