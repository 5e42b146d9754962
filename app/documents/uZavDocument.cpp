/*
 * Turns one row of a documents query into a filled object and, on request, looks up the key its
 * case has in an external case system. The constructor does the reading and settles the case
 * number, from which the registration number follows; FindExternZaakID later uses that same
 * number. The global log, database and data module they call must exist before either runs.
 */
#include "uZavDocument.h"

#include <QFileInfo>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uLog.h"
#include "uZavDatabase.h"

TZavDocument::TZavDocument(int SubjectID, const TDataSet& DsDocument, bool AIsGesDocument) {
  SubjectNr = SubjectID;
  Naam = FieldText(DsDocument, QStringLiteral("NAAM"));
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Creating ZavDocument %s"), {Naam});
  IsGesDocument = AIsGesDocument;
  if (IsGesDocument) {
    Ges_BedrijfNr = FieldIntDef(DsDocument, QStringLiteral("GES_BEDRIJFNR"), 0);
    DocumentID = FieldIntDef(DsDocument, QStringLiteral("GES_DOCUMENTID"), 0);
    ProcesNr = -1;
    StapNr = -1;
  } else {
    Ges_BedrijfNr = -1;
    DocumentID = FieldIntDef(DsDocument, QStringLiteral("DOCUMENTID"), 0);
    ProcesNr = FieldIntDef(DsDocument, QStringLiteral("PROCESNR"), 0);
    StapNr = FieldIntDef(DsDocument, QStringLiteral("STAPNR"), 0);
  }
  Beschrijving = FieldText(DsDocument, QStringLiteral("BESCHRIJVING"));
  Datum = FieldDateTime(DsDocument, QStringLiteral("DATUM"));
  Documentnummer = FieldText(DsDocument, QStringLiteral("DOCUMENTNUMMER"));
  ExternID = FieldText(DsDocument, QStringLiteral("EXTERNID"));
  Md5Checksum = FieldText(DsDocument, QStringLiteral("MD5CHECKSUM"));
  Pad = FieldText(DsDocument, QStringLiteral("PAD"));
  ProdukttypeNr = FieldIntDef(DsDocument, QStringLiteral("PRODUKTTYPENR"), 0);
  ZaakNr = FieldIntDef(DsDocument, QStringLiteral("ZAAKNR"), 0);
  // A live row without a case number, say ZAAKNR 0 and PROCESNR 12, takes the result of
  // GetLopendZaakID(12). Snapshot rows have ProcesNr -1 and skip this. It must come before the
  // registration number, which is read by ZaakNr.
  if (ZaakNr <= 0 && ProcesNr > 0) ZaakNr = modDataParent->GetLopendZaakID(ProcesNr);
  Registratienummer = modDataParent->GetRegistratieNummer(ZaakNr);
  QString name = Pad;
  // QFileInfo takes a backslash for a separator only on Windows; elsewhere "map.v2\brief" would
  // give "v2\brief" as its suffix.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString suffix = QFileInfo(name).suffix();
  Extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
  IsMsg = Extension == QLatin1String(".msg") || Extension == QLatin1String(".txt");
}

void TZavDocument::FindExternZaakID(const QString& ZaakSysteem) {
  if (ZaakSysteem == QLatin1String("Verseon"))
    FExternZaakID = ZavDatabase->GetText(Fmt("SELECT VERSEONZAAKSLEUTEL FROM ZAAK WHERE ZAAKID = %d", ZaakNr));
  else if (ZaakSysteem == QLatin1String("SXO"))
    FExternZaakID = ZavDatabase->GetText(Fmt("SELECT SXOZAAKSLEUTEL FROM ZAAK WHERE ZAAKID = %d", ZaakNr));
  else if (ZaakSysteem == QLatin1String("Ostv") || ZaakSysteem == QLatin1String("ZsDms"))
    FExternZaakID = modDataParent->GetExternZaakIDByZaakID(ZaakNr);
  else
    FExternZaakID = QStringLiteral("onbekend zaaksysteem");
}
