// The data motor's area settings: the settings of the subject's area handed
// to a model by setting group, the area's required documents with the
// subject's state of each, and the documents sent to departments.
#include <QList>
#include <QPair>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

namespace {

// Fills models with data of the current area, FHuidigGebied, along two routes.
// XmlWriteInstellingen works on an existing variable model: it walks the nodes, looks up the
// setting group for each name and has WriteInstellingenGroep put the stored values in that node's
// fields. The other writers append a list element to the XML node they are given, with one child
// per database row. The SQL in these methods only selects. Area, subject, process and business
// come from the motor's own fields, so those must be set before a call.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// The setting group of each node name a model may use (compared exactly).
int SettingGroup(const QString& NodeName) {
  // Built once, on the first call, and searched from the top. Because the comparison is exact,
  // "aanw" gives 19 and "aanw_hal" gives 41; neither catches the other.
  static const QList<QPair<QString, int>> groups = {
      {QStringLiteral("dh"), 2},
      {QStringLiteral("exp"), 15},
      {QStringLiteral("bibob"), 16},
      {QStringLiteral("termijnen_hercontrole_met_vergunning"), 12},
      {QStringLiteral("artikel_25a_dhw"), 10},
      {QStringLiteral("termijnen_hercontrole_zonder_vergunning"), 13},
      {QStringLiteral("aanw_bescheiden"), 20},
      {QStringLiteral("aanw"), 19},
      {QStringLiteral("aanw_hal"), 41},
      {QStringLiteral("extern"), 5},
      {QStringLiteral("programma"), 3},
      {QStringLiteral("gemeente"), 4},
      {QStringLiteral("kopie_dhw_vergunning"), 9},
      {QStringLiteral("kopie_hh_vergunning"), 11},
      {QStringLiteral("bescheiden_dhw_com"), 6},
      {QStringLiteral("bescheiden_dhw_paracom"), 7},
      {QStringLiteral("bescheiden_exp"), 17},
      {QStringLiteral("kopie_exp_vergunning"), 18},
      {QStringLiteral("a35"), 24},
      {QStringLiteral("esh"), 42},
      {QStringLiteral("vt"), 31},
      {QStringLiteral("gs"), 39},
      {QStringLiteral("evn"), 28},
      {QStringLiteral("si"), 32},
      {QStringLiteral("os"), 33},
      {QStringLiteral("alp"), 35},
      {QStringLiteral("ontheffingopening"), 37},
      {QStringLiteral("ontheffingsluiting"), 38},
      {QStringLiteral("hh"), 36},
      {QStringLiteral("apv"), 27},
      {QStringLiteral("bzb"), 48},
      {QStringLiteral("vv"), 44},
      {QStringLiteral("bescheiden_a35"), 25},
      {QStringLiteral("gba"), 22},
      {QStringLiteral("pdfcreatie"), 49},
      {QStringLiteral("zsdms"), 50},
  };
  for (const auto& group : groups)
    if (group.first == NodeName) return group.second;
  // A negative result means the node holds no settings; XmlWriteInstellingen then leaves its
  // fields as they are.
  return -1;
}

// A document of the subject: what the area's list of required documents
// needs to know of it.
struct TSubjectBescheid {
  int BeschdnID;
  int InstBeschdnNr;
  int InstBedrijfTypeNr;
  int ProcesNr;
  // Despite its name this is a date; the number that ends up in the isok element is IntOk.
  TDateTime IsOk;
  int IntOk;
};

}  // namespace

// Only graph 0 is handled. Nodes whose name has no setting group are passed over, so a model may
// mix setting nodes with others.
void TmodXmlMotorImportExport::XmlWriteInstellingen(TVarModel& ADataSet) {
  ADataSet.SetCurrentGraph(0);
  if (ADataSet.GraphCount() == 0) return;
  for (int node = 0; node < ADataSet.NodeCount(); ++node) {
    // Must come before WriteInstellingenGroep, which gets no node index and works on the model's
    // current node.
    ADataSet.SetCurrentNode(node);
    const QString name = ADataSet.GetNode(node).Name;
    const int group = SettingGroup(name);
    if (group >= 0) WriteInstellingenGroep(ADataSet, group, name == QLatin1String("zsdms"));
  }
}

// Overwrites every field of the current node: with the stored value where the area has a setting
// of that name, otherwise with an empty string and a warning in the log.
void TmodXmlMotorImportExport::WriteInstellingenGroep(TVarModel& ADataSet, int GroepID, bool MetSubgroepen) {
  TIntegerList groups;
  // Only "zsdms" asks for subgroups. For other nodes the list holds a single id, so "dh" ends up
  // in the query as "(2)".
  if (MetSubgroepen)
    Data().GetSubinstellingen(GroepID, groups, true, true);
  else
    groups.Add(GroepID);
  QStringList ids;
  for (int i = 0; i < groups.Count(); ++i) ids.append(QString::number(groups.GetInteger(i)));

  // The rows are kept in memory because each field searches them from the start; one query then
  // serves the whole node.
  QList<QPair<QString, QString>> values;  // NAAM, WAARDE in query order
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT GEBIEDINST.WAARDE, INSTELLING.NAAM FROM GEBIEDINST, INSTELLING WHERE GEBIEDNR = %d AND "
                           "INSTELLINGNR = INSTELLINGID AND PAPAID in %s"),
            FHuidigGebied, QLatin1Char('(') + ids.join(QStringLiteral(", ")) + QLatin1Char(')')));
    for (; !q->Eof(); q->Next())
      values.append({FieldText(*q, QStringLiteral("NAAM")), FieldText(*q, QStringLiteral("WAARDE"))});
  }

  const TNodeRec node = ADataSet.GetNode(ADataSet.CurrentNode());
  for (int field = 0; field < node.Datas.size(); ++field) {
    const QString& name = node.Datas.at(field).Name;
    bool found = false;
    QString value;
    // Setting names match regardless of case, unlike node names. If a name occurs in more than one
    // row, the first one wins.
    for (const auto& row : values)
      if (row.first.compare(name, Qt::CaseInsensitive) == 0) {
        found = true;
        value = row.second;
        break;
      }
    // SetData takes no field index, so the field has to be made current first.
    ADataSet.SetCurrentData(field);
    ADataSet.SetData(value);
    // A separate flag is needed because a setting may exist with an empty value: that is written
    // without a warning, while a missing row gives the same empty field plus a log line. Only
    // debug mode also shows a message box.
    if (!found) {
      const QString warning = Fmt(QStringLiteral("Warning; value in settings '%s.%s' not found!"), node.Name, name);
      GlobalLog->AddLog(ltStandard, warning);
      if (Data().DebugMode()) MessageDlg(warning, mtWarning, MsgButtons({mbOK}));
    }
  }
}

// Lists the required documents without looking at what the subject has handed in.
// XmlWriteBescheiden builds the same kind of list with the subject's state filled in.
void TmodXmlMotorImportExport::XmlWriteInstellingenBescheiden(const TXmlNode& ANode) {
  // DISTINCT works on the four selected columns together, so a document required for two business
  // types still gives two records, one per instbedrijftypenr.
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT DISTINCT INSTBESCHDN.BESCHRIJVING, TOELICHTING, INSTBEDRIJFTYPENR, INSTBESCHDNNR FROM "
                     "BESCHBEDRIJFTYPE, INSTBESCHDN WHERE INSTBESCHDN.INSTBESCHDNID = BESCHBEDRIJFTYPE.INSTBESCHDNNR AND "
                     "BESCHBEDRIJFTYPE.VEREIST = 1 AND BESCHBEDRIJFTYPE.GEBIEDNR = %d"),
      FHuidigGebied));
  // Added before the rows are read, so an area without required documents still yields an empty
  // list element.
  const TXmlNode list = AppendElement(ANode, QStringLiteral("allebescheiden"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("bescheiden"));
    // A fresh key per record, although nothing is stored: the model keeps
    // the records apart by it.
    AppendTextElement(record, QStringLiteral("beschdnid"), QString::number(Db().GetAnyID(QStringLiteral("GEN_BESCHDNID"))));
    AppendTextElement(record, QStringLiteral("bedrijfnr"), QString::number(FBedrijfID));
    Helper().WriteElements(record, *q, {"beschrijving", "toelichting", "instbedrijftypenr", "instbeschdnnr"});
    // Fixed at 0, since no document of the subject is consulted here.
    AppendTextElement(record, QStringLiteral("isok"), QStringLiteral("0"));
  }
}

// Loads the subject's documents once, then runs through the area's required documents and searches
// that list twice per row: once for the approval state and once for the document's key. The two
// searches use different conditions, so their results can come from different documents.
void TmodXmlMotorImportExport::XmlWriteBescheiden(const TXmlNode& ANode) {
  QList<TSubjectBescheid> documenten;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT beschdnid, instbeschdnnr, instbedrijftypenr, isok, intok, "
                                                      "procesnr FROM BESCHDN WHERE SUBJECTNR = %d order by isok"),
                                       FSubjectID));
    // Absent numbers become -1, so a document without a process is not taken for one of a real
    // process; an absent INTOK counts as 0, not approved.
    for (; !q->Eof(); q->Next())
      documenten.append({FieldIntDef(*q, QStringLiteral("BESCHDNID"), -1), FieldIntDef(*q, QStringLiteral("INSTBESCHDNNR"), -1),
                         FieldIntDef(*q, QStringLiteral("INSTBEDRIJFTYPENR"), -1), FieldIntDef(*q, QStringLiteral("PROCESNR"), -1),
                         FieldDateTime(*q, QStringLiteral("ISOK")), FieldIntDef(*q, QStringLiteral("INTOK"), 0)});
  }
  // The join with instbedrijftype drops requirements whose business type has no row there;
  // XmlWriteInstellingenBescheiden has no such condition.
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT INSTBESCHDN.INSTBESCHDNID, instbedrijftype.instbedrijftypeid, INSTBESCHDN.BESCHRIJVING, "
                     "INSTBESCHDN.TOELICHTING FROM BESCHBEDRIJFTYPE, INSTBESCHDN, instbedrijftype WHERE "
                     "BESCHBEDRIJFTYPE.VEREIST=1 and BESCHBEDRIJFTYPE.GEBIEDNR = %d and instbedrijftype.instbedrijftypeid "
                     "= beschbedrijftype.instbedrijftypenr and INSTBESCHDN.INSTBESCHDNID = BESCHBEDRIJFTYPE.INSTBESCHDNNR"),
      FHuidigGebied));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("allebescheiden"));
  // Date values count in days, so this is the moment exactly 30 days ago. A document dated 29 days
  // back passes on its IntOk; one dated 31 days back leaves isok at 0.
  const TDateTime grens = Now() - 30;
  for (; !q->Eof(); q->Next()) {
    const int inst = FieldIntDef(*q, QStringLiteral("INSTBESCHDNID"), -1);
    const int type = FieldIntDef(*q, QStringLiteral("INSTBEDRIJFTYPEID"), -1);
    // Stays -1 in the output when the subject has no such document for this business type in the
    // current process.
    int beschdnid = -1;
    int isok = 0;
    // Matches on the document alone, whatever the business type or process, so an approval given
    // in another process can count here too.
    for (const TSubjectBescheid& document : documenten)
      if (document.InstBeschdnNr == inst) {
        if (document.IsOk > grens) isok = document.IntOk;
        break;
      }
    // Serves the log only and leaves the record untouched. The check on the log type avoids an
    // extra query per required document in normal use.
    if (GlobalLog->LogTypes().Contains(ltDebug)) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("Combo's (beschdnid; instbeschdnnr; instbedrijftypenr; procesnr):"));
      TDataSetPtr combos = Db().OpenQuery(
          Fmt(QStringLiteral("SELECT beschdnid, procesnr FROM BESCHDN WHERE subjectnr = %d and instbeschdnnr = %d and "
                             "instbedrijftypenr = %d order by beschdnid"),
              FSubjectID, inst, type));
      for (; !combos->Eof(); combos->Next())
        GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral(" - %d; %d; %d; %d"), FieldIntDef(*combos, QStringLiteral("BESCHDNID"), 0),
                                       inst, type, FieldIntDef(*combos, QStringLiteral("PROCESNR"), 0)));
    }
    // The key, unlike the state, must belong to exactly this document, business type and process,
    // so a record can carry isok 1 and still have beschdnid -1.
    for (const TSubjectBescheid& document : documenten)
      if (document.InstBeschdnNr == inst && document.InstBedrijfTypeNr == type && document.ProcesNr == FProcesID) {
        beschdnid = document.BeschdnID;
        break;
      }
    const TXmlNode record = AppendElement(list, QStringLiteral("bescheiden"));
    AppendTextElement(record, QStringLiteral("beschdnid"), QString::number(beschdnid));
    AppendTextElement(record, QStringLiteral("bedrijfnr"), QString::number(FBedrijfID));
    Helper().WriteElements(record, *q, {"beschrijving", "toelichting"});
    AppendTextElement(record, QStringLiteral("instbedrijftypenr"), QString::number(type));
    AppendTextElement(record, QStringLiteral("instbeschdnnr"), QString::number(inst));
    AppendTextElement(record, QStringLiteral("isok"), QString::number(isok));
  }
}

// Selects on both the send type and the current area. The row is read whole, but only the five
// named columns go into the model; without rows the senddocs element stays empty.
void TmodXmlMotorImportExport::XmlWriteInformatieAfdelingen(const TXmlNode& ANode, int SendType) {
  const TXmlNode list = AppendElement(ANode, QStringLiteral("senddocs"));
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select * from senddoc where sendtype = %d and gebiednr = %d"), SendType, FHuidigGebied));
  for (; !q->Eof(); q->Next())
    Helper().WriteElements(AppendElement(list, QStringLiteral("senddoc")), *q,
                           {{"senddocid", TElementKind::Text}, {"produkttypenr", TElementKind::Text},
                            {"sendtype", TElementKind::Text}, {"afdeling", TElementKind::Text},
                            {"documentnaam", TElementKind::Text}});
}
