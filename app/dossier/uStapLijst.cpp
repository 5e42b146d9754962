/*
 * Builds and keeps the steps that a subject's processes offer, in boxes by product type.
 * CreateListOfPossibleSteps drives a build: UpdateStateCachelist compares the stored states with
 * the cache and empties the boxes of changed types, AddButton and SetTermijnen refill them, and
 * ArrangeGroupBoxes and MarkActiveProduct finish layout and captions. Initialize must run first,
 * since the queries use its subject number. Boxes of unchanged types keep the labels of an earlier
 * build, so the cache and the boxes have to stay in step. Processes without any edge on offer are
 * reset where the user's rights allow it, after which the build runs once more.
 */
#include "uStapLijst.h"

#include "QvIntlist.h"
#include "dmData.h"
#include "dmProcesControl.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

namespace {

void Debug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// Tag is matched against PRODUKTTYPENR. A product type without a row in the table has no box, and
// AddButton and SetTermijnen then drop its steps and term lines.
struct TGroepDef {
  const char* Name;
  int Tag;
  const char* Caption;
};

// The order decides the order on screen.
const TGroepDef kGroepen[] = {
    {"gbxStepsExp", 3, "Exploitatie"},
    {"gbxStepsDH", 1, "Drank en Horeca"},
    {"gbxStepsTV", 4, "Terrasvergunning"},
    {"gbxStepsBibob", 17, "Bibob"},
    {"gbxStepsAanw", 5, "Aanwezigheidsvergunning"},
    {"gbxStepsHH", 19, "Handhaving en toezicht"},
    {"gbxStepsAPV", 20, "APV- en overige vergunningen"},
    {"gbxStepsArtikel35", 9, "Artikel 35"},
    {"gbxStepsEvenementen", 22, "Evenementen"},
    {"gbxStepsNachtOntheffing", 27, "Ontheffing sluitingstijden"},
    {"gbxStepsVoorlopigeVergunning", 23, "Voorlopige vergunning"},
    {"gbxStepsSeksinrichting", 24, "Seksinrichting"},
    {"gbxStepsEscortBedrijf", 25, "Escortbedrijf"},
    {"gbxStepsSpeelAutomatenhal", 26, "Speelautomatenhal"},
    {"gbxBijzonderheid", 28, "Bijzonderheid"},
    {"gbxStepsOverigeVergunningen", 29, "Overige vergunningen"},
    {"gbxStepsExpGrowshop", 30, "Exploitatie growshop"},
    {"gbxStepsExpCoffeeshop", 32, "Exploitatie coffeeshop"},
    {"gbxStepsVoetbalVergunning", 31, "Voetbalvergunning"},
    {"gbxStepsBezwaarEnBeroep", 33, "Bezwaar en beroep"},
};

// Must equal the Tag of the gbxStepsBibob row: the box with this tag is hidden when the department
// lacks the role.
constexpr int kBibob = 17;

TmodProcesControl& ProcesControl() { return *modProcesControl; }

bool HeeftBibobRol() { return modDataParent->HasRole(modData->AfdelingNR(), 7); }

QString StapWeigeringCode() {
  return QStringLiteral("U bent niet bevoegd deze stap uit te voeren (geen toestemming voor dit proces).");
}

QString StapWeigeringRol() {
  return QStringLiteral("U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol).");
}

// Setting a stuck process's steps anew is a write like the step frame's
// own: it needs the right to work on the process, read as stored now. A
// user without it sees the process as it stands.
// A process whose open states are just the start edges of its model, none
// taken yet, stands where a reset would put it: it is not stuck (its box
// may be empty only because its steps are not this user's), and setting it
// anew would only change its deadline and the moment it was set.
bool StaatAanBegin(int ProcesID) {
  // One row with three counts: all states of the process, the distinct start edges with an
  // untouched state, and the start edges of its model. With 3 start edges a fresh process gives 3,
  // 3, 3; once one of them is executed the second count drops to 2 and the answer is false.
  const QString sql = Fmt(
      QStringLiteral(
          "select (select count(*) from state where procesnr = %d), (select count(distinct s.edgenr) from state s "
          "join edge e on e.edgeid = s.edgenr join proces p on p.procesid = s.procesnr where s.procesnr = %d and "
          "e.startstepnr is null and e.procestypenr = p.produkttypenr and s.executed is null and "
          "coalesce(s.edgecondition, '') = '' and coalesce(s.lastresult, '') = ''), (select count(*) from edge e "
          "join proces p on e.procestypenr = p.produkttypenr where p.procesid = %d and e.startstepnr is null) from "
          "rdb$database"),
      ProcesID, ProcesID, ProcesID);
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  const int staten = q->Fields(0).AsInteger();
  // The test on zero matters: a process without states whose model has no start edges gives 0, 0,
  // 0, which would otherwise pass as standing at its start.
  return staten > 0 && staten == q->Fields(1).AsInteger() && staten == q->Fields(2).AsInteger();
}

// Returns true only when a reset was really carried out; a process at its start and a refused user
// both give false. Callers rely on this to decide whether the list must be built again.
bool ResetVastgelopen(int SubjectID, int ProcesID, bool ClearData) {
  if (StaatAanBegin(ProcesID)) return false;
  const QString weigering = Weigering(ProcesRechtNu(ProcesID));
  if (!weigering.isEmpty()) {
    GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("Proces %d is vastgelopen maar wordt niet gereset: %s"), ProcesID,
                                      weigering));
    return false;
  }
  ProcesControl().ResetProces(SubjectID, ProcesID, true, ClearData, false, false, true);
  return true;
}

// A product type without a process model never shows a step: its process
// (a festivity, an exemption, ...) is not stuck, and a reset would only
// take its case.
bool HeeftProcesModel(int ProduktTypeNr) {
  return ZavDatabase->CountRecord(
             Fmt(QStringLiteral("select count(edgeid) from edge where startstepnr is null and procestypenr = %d"),
                 ProduktTypeNr),
             ltDebug) > 0;
}

}  // namespace

QString DeadlineText(int Dagen) {
  if (Dagen >= 2) return Fmt(QStringLiteral("nog %d dagen"), Dagen);
  if (Dagen == 1) return QStringLiteral("nog 1 dag");
  if (Dagen == 0) return QStringLiteral("dat is vandaag");
  if (Dagen == -1) return QStringLiteral("al 1 dag verstreken");
  return Fmt(QStringLiteral("al %d dagen verstreken"), -Dagen);
}

QStringList SplitLastResult(const QString& Text) {
  QString rest = Text.toUpper();
  QStringList terms;
  for (;;) {
    const int colon = rest.indexOf(QLatin1Char(':'));
    const int amp = rest.indexOf(QLatin1Char('&'));
    int pos = colon;
    // The nearest separator ends the term. For "x:y&z" the colon at 1 gives X, then the '&' gives
    // Y and stops the loop, so Z is dropped.
    if (amp >= 0 && (pos < 0 || amp < pos)) pos = amp;
    if (pos < 0) {
      terms << rest;
      return terms;
    }
    terms << rest.left(pos);
    const bool stop = rest.at(pos) == QLatin1Char('&');
    rest = rest.mid(pos + 1);
    if (stop) return terms;
  }
}

// A condition without '&' sets no demand and holds for any result. The comparison is
// case-sensitive and SplitLastResult delivers capitals, so the terms in a condition match only
// when stored in capitals.
bool checkcondition(const QString& Condition, const QStringList& Terms) {
  if (!Condition.contains(QLatin1Char('&'))) return true;
  if (Condition.contains(QLatin1Char(':')))
    throw Exception(QStringLiteral("checkcondition: condition '") + Condition + QStringLiteral("' too complex!"));
  // Text before the first '&' takes no part: "x&A&B" needs both A and B among the terms. "x&" asks
  // for one empty term, which an empty last result supplies.
  const QString rest = Condition.mid(Condition.indexOf(QLatin1Char('&')) + 1);
  for (const QString& term : rest.split(QLatin1Char('&')))
    if (!Terms.contains(term)) return false;
  return true;
}

// Both sides lose their time of day before subtracting, so a deadline at any hour today gives 0
// and one early tomorrow gives 1.
int DagenTot(TDateTime Datum) { return int(Trunc(Datum) - Trunc(Now())); }

// DayOfWeek counts from 1 for Sunday to 7 for Saturday, so one or two days back both land on
// Friday. Public holidays are not considered.
TDateTime NaarWerkdag(TDateTime Datum) {
  switch (DayOfWeek(Datum)) {
    case 7:
      return Datum - 1;
    case 1:
      return Datum - 2;
    default:
      return Datum;
  }
}

TStapLijst::TStapLijst() {
  // Boxes are made once, in table order; later builds empty and refill them instead of making new
  // ones.
  for (const TGroepDef& def : kGroepen) {
    TStapGroep groep;
    groep.Name = QString::fromLatin1(def.Name);
    groep.Tag = def.Tag;
    groep.BaseCaption = QString::fromUtf8(def.Caption);
    groep.Caption = groep.BaseCaption;
    FGroepen << groep;
  }
}

void TStapLijst::Initialize(int SubjectID, int BedrijfID) {
  FSubjectID = SubjectID;
  FBedrijfID = BedrijfID;
  // Zero means no choice yet; ArrangeGroupBoxes then makes the first visible box the active one.
  FLastActive = 0;
  FHercontrole =
      ZavDatabase->GetInteger(Fmt(QStringLiteral("SELECT HERCONTROLE FROM BEDRIJF WHERE BEDRIJFID = %d"), BedrijfID), 0) ==
      1;
}

TStapGroep* TStapLijst::Groep(int ProduktTypeNr) {
  for (TStapGroep& groep : FGroepen)
    if (groep.Tag == ProduktTypeNr) return &groep;
  return nullptr;
}

QSet<int> TStapLijst::TakeDirty() { return std::exchange(FDirty, {}); }

// Visible, Top and Height keep their old values until ArrangeGroupBoxes runs, so a caller has to
// follow up with it.
void TStapLijst::ClearGroep(TStapGroep& Groep) {
  Groep.Labels.clear();
  Groep.Termijnen.clear();
  Groep.Count = 0;
  FDirty.insert(Groep.Tag);
}

// Returns an empty string when nothing changed, which ends the build early. Emptying the boxes is
// part of this call, so a caller that gets a filter must also refill them.
QString TStapLijst::UpdateStateCachelist() {
  Debug(QStringLiteral("TsfmBedrijfStappen.UpdateStateCachelist"));
  {
    const TLogTypes types = GlobalLog->LogTypes();
    GlobalLog->SetLogTypes({});
    GlobalLog->AddLog(ltDebug, QStringLiteral("Now in cache:"));
    for (const auto& entry : FStateCache)
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("  prod: %d; edge: %s"), entry.second, entry.first));
    GlobalLog->SetLogTypes(types);
  }
  QList<int> changed;
  auto addChanged = [&changed](int type) {
    if (!changed.contains(type)) changed << type;
  };
  QList<QPair<QString, int>> rows;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(Fmt(
        QStringLiteral("select edgenr, produkttypenr  from state, proces where entity = %d and procesnr = procesid"),
        FSubjectID));
    // Without any state there would be nothing to compare and the filter could stay empty; marking
    // type 1 makes the build go on.
    if (query->Eof()) addChanged(1);
    for (; !query->Eof(); query->Next())
      rows << qMakePair(query->FieldByName(QStringLiteral("EDGENR")).AsString(),
                        query->FieldByName(QStringLiteral("PRODUKTTYPENR")).AsInteger());
  }
  // Each stored row crosses off one cached row with the same edge number. With 10 and 11 cached
  // and 11 and 12 stored, 11 is crossed off, 12 marks its type as new, and 10 is left over.
  for (const auto& row : rows) {
    int found = -1;
    for (int i = 0; i < FStateCache.size() && found < 0; ++i)
      if (FStateCache.at(i).first == row.first) found = i;
    if (found >= 0)
      FStateCache.removeAt(found);
    else
      addChanged(row.second);
  }
  // What is left in the cache no longer exists in the database, so those types changed as well.
  for (const auto& left : FStateCache) addChanged(left.second);
  // From here the rows count as seen: a second call without changes in between finds a partner for
  // each of them.
  FStateCache = rows;

  QString filter;
  for (int type : changed) {
    filter = filter.isEmpty() ? Fmt(QStringLiteral("produkttypenr = %d"), type)
                              : Fmt(QStringLiteral("%s or produkttypenr = %d"), filter, type);
    for (TStapGroep& groep : FGroepen)
      if (groep.Tag == type) ClearGroep(groep);
  }
  // The brackets keep the "or" terms together; without them the filter would let in processes of
  // other subjects, as "and" binds tighter.
  if (!filter.isEmpty()) filter = Fmt(QStringLiteral(" and (%s)"), filter);
  Debug(Fmt(QStringLiteral("TsfmBedrijfStappen.UpdateStateCachelist: %s"), filter));
  return filter;
}

void TStapLijst::ForgetStates(int ProduktTypeNr) {
  // Runs backwards so that a removal does not shift the indexes still to be visited.
  for (int i = FStateCache.size() - 1; i >= 0; --i)
    if (FStateCache.at(i).second == ProduktTypeNr) FStateCache.removeAt(i);
}

void TStapLijst::CreateListOfPossibleSteps() {
  Debug(QStringLiteral("TsfmBedrijfStappen.CreateListOfPossibleSteps"));
  const QString filter = UpdateStateCachelist();
  if (filter.isEmpty()) return;
  bool resetNeeded = false;

  struct TProcesRij {
    int ProcesID, Groep, Type;
    TDateTime Aanvraag, Eind, Opschorting;
    bool AanvraagNull;
  };
  // Copied out first, so that the query is finished before the loop below opens others and
  // possibly resets processes.
  QList<TProcesRij> processen;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select procesid, aanvraagdatum, stapbeschrijving, eindtermijn, opschorting, groepnr, "
                           "produkttypenr from proces where subjectnr = %d %s order by produkttypenr, groepnr, procesid"),
            FSubjectID, filter));
    for (; !query->Eof(); query->Next()) {
      const TField& aanvraag = query->FieldByName(QStringLiteral("AANVRAAGDATUM"));
      processen << TProcesRij{query->FieldByName(QStringLiteral("PROCESID")).AsInteger(),
                              query->FieldByName(QStringLiteral("GROEPNR")).AsInteger(),
                              query->FieldByName(QStringLiteral("PRODUKTTYPENR")).AsInteger(),
                              aanvraag.AsDateTime(),
                              query->FieldByName(QStringLiteral("EINDTERMIJN")).AsDateTime(),
                              query->FieldByName(QStringLiteral("OPSCHORTING")).AsDateTime(),
                              aanvraag.IsNull()};
    }
  }

  QString exclusion;
  // Last to first: within a product type the group processes come before
  // the main process, whose offer then leaves their groups out.
  for (int i = processen.size() - 1; i >= 0; --i) {
    const TProcesRij& proces = processen.at(i);
    const int P = proces.ProcesID, T = proces.Type, G = proces.Groep;
    // A collapsed type is passed over entirely: its processes are neither queried nor reset in
    // this build.
    if (FCollapsed.contains(T)) continue;
    const bool heeftVergunning = modDataParent->SubjectHeeftVergunning(FSubjectID, T);
    QString suffix = modDataParent->GetProcesBeschrijving(P, false);
    if (!suffix.isEmpty()) suffix = QStringLiteral(" (") + suffix + QLatin1Char(')');

    QString sql = QStringLiteral(
        "select edge.edgeid, edge.dlmessage, edge.startstepnr, edge.vergunning, edge.groep, edge.copyproc, edge.code, "
        "step.* from step, edge where step.stepid = edge.endstepnr ");
    // A main process gets the exclusions gathered so far. After group processes 3 and 2 its query
    // carries GROEP <> 3 and GROEP <> 2, so their steps are not offered twice.
    if (G < 1) {
      sql += exclusion;
    } else {
      // A process within a group offers no edge without a start step.
      sql += QStringLiteral("and (edge.startstepnr is not null or edge.startstepnr <> 0)");
      exclusion += Fmt(QStringLiteral(" AND EDGE.GROEP <> %d "), G);
    }
    sql += Fmt(QStringLiteral(
                   "and edge.procestypenr = %d and edge.edgeid in (select edgenr from state where procesnr = %d) "
                   "order by description"),
               T, P);

    struct TEdgeRij {
      int EdgeID, StepID, Groep, Vergunning;
      bool StartNull, Copy;
      int StartStep;
      QString Code, Description, Model;
    };
    QList<TEdgeRij> edges;
    {
      TDataSetPtr query = ZavDatabase->OpenQuery(sql);
      for (; !query->Eof(); query->Next()) {
        const TField& start = query->FieldByName(QStringLiteral("STARTSTEPNR"));
        edges << TEdgeRij{query->FieldByName(QStringLiteral("EDGEID")).AsInteger(),
                          query->FieldByName(QStringLiteral("STEPID")).AsInteger(),
                          query->FieldByName(QStringLiteral("GROEP")).AsInteger(),
                          query->FieldByName(QStringLiteral("VERGUNNING")).AsInteger(),
                          start.IsNull(),
                          query->FieldByName(QStringLiteral("COPYPROC")).AsInteger() == 1,
                          start.AsInteger(),
                          query->FieldByName(QStringLiteral("CODE")).AsString(),
                          query->FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                          query->FieldByName(QStringLiteral("MODEL")).AsString()};
      }
    }

    // Emptiness is judged on the edges alone, before permits, conditions and rights are weighed; a
    // process whose steps are all filtered out further on is not reset here.
    if (edges.isEmpty()) {
      Debug(Fmt(QStringLiteral("Reset proces %d, produktTypeNr %d, groepnr %d, subjectnr %d"), P, T, G, FSubjectID));
      QString text;
      // For a group process the text stays empty, so it is reset without a dialog. The text is put
      // together before the reset, with the registration number as it stands then.
      if (G == 0) {
        const QString regnr = modDataParent->GetRegistratieNummerFromProces(P);
        const QString r = regnr.isEmpty() ? QString() : Fmt(QStringLiteral(" met registratienummer %s"), regnr);
        text = Fmt(
            QStringLiteral("Het proces %s%s is vastgelopen. Het wordt nu gereset. Neem contact op met Halvern als dit "
                           "geen gevolg is van een crash van de PC o.i.d."),
            modDataParent->GetProduktType(T), r);
      }
      // When no reset took place there is also no message and no second build.
      if (!ResetVastgelopen(FSubjectID, P, true)) continue;
      if (!text.isEmpty()) {
        GlobalLog->AddLog(ltError, text);
        ShowError(text);
      }
      resetNeeded = true;
      continue;
    }

    int N = 0;
    for (const TEdgeRij& edge : edges) {
      TStapLabel label;
      QString edgeCondition, lastResult;
      TDateTime deadline = 0;
      bool deadlineNull = true;
      {
        // Only an unexecuted state supplies these values. Without one, the deadline stays null and
        // the condition empty, so the step can still be offered, just without a date.
        TDataSetPtr state = ZavDatabase->OpenQuery(Fmt(
            QStringLiteral(
                "select deadline, edgecondition, lastresult from state where edgenr = %d and entity = %d and executed "
                "is null"),
            edge.EdgeID, FSubjectID));
        if (!state->Eof()) {
          deadlineNull = state->FieldByName(QStringLiteral("DEADLINE")).IsNull();
          deadline = state->FieldByName(QStringLiteral("DEADLINE")).AsDateTime();
          edgeCondition = state->FieldByName(QStringLiteral("EDGECONDITION")).AsString();
          lastResult = state->FieldByName(QStringLiteral("LASTRESULT")).AsString();
        }
      }
      // Null and 0 both count as no start step here. Such edges show a deadline only when the
      // company is up for a re-check.
      const bool nietStart = !edge.StartNull && edge.StartStep != 0;
      if ((nietStart || FHercontrole) && !deadlineNull) {
        const int dagen = DagenTot(deadline);
        label.Hint = DeadlineText(dagen);
        label.AlarmFase = TfrmZoeken::GetAlarmFase(dagen, true);
        // From 30 days on the deadline lives only in the hint; at 29 both date texts are filled
        // too. Datum1 also decides further down whether the process gets a term line.
        if (dagen < 30) {
          label.Datum1 = FormatDateTime(QStringLiteral("dd-mm-yyyy"), deadline);
          label.Datum2 = label.Hint;
        }
        Debug(Fmt(QStringLiteral("TsfmBedrijfStappen.FormatDeadlines(AQuery; var ADatum1: %s; ADatum2: %s; Hint: %s; "
                                 "var Alarmfase)"),
                  label.Datum1, label.Datum2, label.Hint));
      }
      const QString caption = edge.Description + (edge.StartNull ? QString() : suffix);
      const QStringList terms = SplitLastResult(lastResult);
      // The sign of Vergunning selects: 1 is offered only with a permit, -1 only without one, and
      // 0 in both cases.
      const bool offered = (heeftVergunning && edge.Vergunning >= 0) || (!heeftVergunning && edge.Vergunning <= 0);
      if (offered && checkcondition(edgeCondition, terms)) {
        label.Tag = N;
        label.CopyProces = edge.Copy;
        label.ProduktTypeNr = T;
        label.StepID = edge.StepID;
        label.EdgeID = edge.EdgeID;
        label.Groep = edge.Groep;
        label.ProcesID = P;
        label.EdgeCode = edge.Code;
        label.EdgeCondition = lastResult;
        label.Model = edge.Model;
        AddButton(label, caption);
        // Has to follow AddButton, because SetTermijnen puts its line on the row that was added
        // last. The bound of 100 keeps out application dates that are zero or close to it.
        if (!label.Datum1.isEmpty() && !proces.AanvraagNull && proces.Aanvraag > 100)
          SetTermijnen(T, P, proces.Aanvraag, proces.Eind, proces.Opschorting, label);
        // Also counts a step that AddButton leaves out for lack of access, so the tags within a
        // process can have gaps.
        ++N;
      }
    }
  }
  // Layout goes first: it may pick the active product, which MarkActiveProduct then marks.
  ArrangeGroupBoxes();
  MarkActiveProduct();
  // Once more, and only once: a process model without start edges would
  // otherwise be reset for ever.
  if (resetNeeded && !FNogmaals) {
    FNogmaals = true;
    // The destructor lowers the flag even when the nested build raises; otherwise later builds
    // could never repeat themselves after a reset.
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FNogmaals};
    CreateListOfPossibleSteps();
  }
}

// Label is a copy, so the row, rights and colours filled in here reach the box but not the
// caller's label.
void TStapLijst::AddButton(TStapLabel Label, const QString& Caption) {
  Debug(Fmt(QStringLiteral("AddButton(ATag: %d; Beschrijving: %s; Deadline1: %s; Deadline2: %s; Hint: %s; AlarmFase: "
                           "%d; CopyProces: %s; ProduktTypeNr: %d; StepID: %d; EdgeID: %d; Groep: %d; ProcesID: %d; "
                           "EdgeCode: %s; EdgeCondition: %s; Model: %s)"),
            Label.Tag, Caption, Label.Datum1, Label.Datum2, Label.Hint, Label.AlarmFase,
            Label.CopyProces ? QStringLiteral("True") : QStringLiteral("False"), Label.ProduktTypeNr, Label.StepID,
            Label.EdgeID, Label.Groep, Label.ProcesID, Label.EdgeCode, Label.EdgeCondition, Label.Model));
  TStapGroep* groep = Groep(Label.ProduktTypeNr);
  if (!groep) return;
  // The row is claimed before the rights are known. A step the user has no access to leaves an
  // empty row, and Count still points SetTermijnen to the right place.
  Label.Row = groep->Count;
  ++groep->Count;
  Label.Rights = GetRights(Label.StepID, modData->Gebruikernummer());
  if (Label.Toegang() == TToegang::Geen) return;
  Debug(Fmt(QStringLiteral("Add button to %s."), groep->BaseCaption));
  Label.IsFirst = IsStartEdge(Label.EdgeID);
  Label.CanExecute = DepartmentMayExecute(Label.EdgeID);
  Label.Caption = Caption;
  Label.HintTekst = Fmt(QStringLiteral("Ga verder met dit deel van het proces. (%s)"), Label.Hint);
  Label.Kleur = QColor(0, 0, 191);
  if (Label.IsFirst) {
    Label.Kleur = QColor(128, 128, 255);
    Label.HintTekst = QStringLiteral("Deze stap start een nieuw proces.");
  }
  if (Label.StruckOut()) {
    // A start step keeps its light blue even when struck out; other steps turn purple.
    if (!Label.IsFirst) Label.Kleur = QColor(128, 0, 128);
    // With only a viewing right the text is about the user's code, even if the department lacks
    // the role as well; in the remaining cases the role is the reason.
    Label.HintTekst = Label.Toegang() == TToegang::Zien ? StapWeigeringCode() : StapWeigeringRol();
  }
  groep->Labels << Label;
}

void TStapLijst::SetTermijnen(int ProduktTypeNr, int ProcesID, TDateTime StartTermijn, TDateTime EindTermijn,
                              TDateTime Opschorting, const TStapLabel& Stap) {
  const QString d = QStringLiteral("d-m-yyyy");
  Debug(Fmt(QStringLiteral("TsfmBedrijfStappen.SetTermijnen(ProduktTypeNr: %d; ProcesID: %d; StartTermijn: %s; "
                           "EindTermijn: %s; Opschorting: %s)"),
            ProduktTypeNr, ProcesID, FormatDateTime(d, StartTermijn), FormatDateTime(d, EindTermijn),
            FormatDateTime(d, Opschorting)));
  TStapGroep* groep = Groep(ProduktTypeNr);
  if (!groep) return;
  const int row = groep->Count - 1;
  TDateTime eind = EindTermijn;
  // Zero stands for no end date and is kept away from NaarWerkdag, since a shifted zero would pass
  // the test eind != 0 below and be printed as a date.
  if (eind > 0) eind = NaarWerkdag(eind);
  const int dagen = DagenTot(eind);
  QString text = DeadlineText(dagen);
  // A suspension replaces the count of days in the text, while the end date itself stays in the
  // line.
  if (Opschorting > 0) text = QStringLiteral("maar is opgeschort");
  const QString line = eind != 0 ? Fmt(QStringLiteral("start %s, einde %s, %s"),
                                       FormatDateTime(QStringLiteral("d-mm"), StartTermijn),
                                       FormatDateTime(QStringLiteral("d-mm-yyyy"), eind), text)
                                 : Fmt(QStringLiteral("start %s, einde is niet bekend"),
                                       FormatDateTime(QStringLiteral("d-mm"), StartTermijn));
  Debug(Fmt(QStringLiteral("Termijnregel: %s"), line));
  TTermijnRegel regel;
  regel.Row = row;
  regel.ProcesID = ProcesID;
  regel.StepID = Stap.StepID;
  regel.EdgeID = Stap.EdgeID;
  // Box 17 with row 2 gives "termijnlabel1702"; names stay distinct between boxes as long as a box
  // has fewer than 100 rows.
  regel.Name = QStringLiteral("termijnlabel") + QString::number(groep->Tag * 100 + row);
  regel.Text = line;
  regel.AlarmFase = TfrmZoeken::GetAlarmFase(dagen, false);
  groep->Termijnen << regel;
}

int TStapLijst::GetRights(int StepID, int GebruikerNummer) {
  Debug(Fmt(QStringLiteral("TsfmBedrijfStappen.GetRights(const StepID: %d; GebruikerNummer: %d)"), StepID,
            GebruikerNummer));
  // Stays -1 when the user has no code for the step's workflow or its status is null. Workflow and
  // code are compared in lower case, and only the first row found is used.
  int result = -1;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(
        // The codes of a user whose row is gone are nobody's.
        Fmt(QStringLiteral("select r.status from gebruikerrechten r join gebruiker g on g.gebruikerid = r.gebruikernr "
                           "where r.gebruikernr = %d AND lower(r.onderdeelnr) in (select lower(workflow) from step "
                           "where stepid = %d)"),
            GebruikerNummer, StepID));
    if (!query->Eof() && !query->FieldByName(QStringLiteral("STATUS")).IsNull())
      result = query->FieldByName(QStringLiteral("STATUS")).AsInteger();
  }
  Debug(Fmt(QStringLiteral("TsfmBedrijfStappen.GetRights(const StepID: %d; GebruikerNummer: %d): %d"), StepID,
            GebruikerNummer, result));
  return result;
}

// One role shared by the edge and the department is enough. An edge without roles counts 0, so no
// department may execute it.
bool TStapLijst::DepartmentMayExecute(int EdgeID) {
  return ZavDatabase->CountRecord(
             Fmt(QStringLiteral("select count(edgenr) from edgewfrole where edgenr=%d and wfrolenr in (select wfrolenr "
                                "from WFROLEINSTANTIE where instantienr = %d)"),
                 EdgeID, modData->AfdelingNR()),
             ltDebug) > 0;
}

QString TStapLijst::WeigeringNu(const TStapLabel& Label) {
  // The one rule of a code's value: a view-only user runs no step.
  const TCodeNu code{GetRights(Label.StepID, modData->Gebruikernummer()), GebruikerTypeNu()};
  // The refusal names the broadest cause first: no account, then a view-only user (type 2), then
  // the code for this particular step.
  if (!code.MagWijzigen())
    return code.Type == kGeenGebruiker ? WeigeringGeenAccount()
           : code.Type == 2           ? WeigeringInkijk()
                                      : StapWeigeringCode();
  // Reached only when the user's own code allows the step, so the role text never hides a missing
  // right.
  if (!modDataParent->AfdelingMagEdgeNu(Label.EdgeID)) return StapWeigeringRol();
  return QString();
}

// An unknown edge yields no row and therefore false.
bool TStapLijst::IsStartEdge(int EdgeID) {
  TDataSetPtr query =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select startstepnr, groep from edge where edgeid=%d"), EdgeID));
  return query->RecordCount() == 1 && query->FieldByName(QStringLiteral("STARTSTEPNR")).IsNull();
}

void TStapLijst::ArrangeGroupBoxes() {
  const bool bibob = HeeftBibobRol();
  int y = 0;
  for (TStapGroep& groep : FGroepen) {
    // Sets the count to zero rather than just hiding the box, so that it takes no room and cannot
    // become the active one. CheckProcessAlive has to allow for this zero.
    if (groep.Tag == kBibob && !bibob) groep.Count = 0;
    groep.Top = y;
    if (groep.Count != 0) {
      groep.Visible = true;
      // A product chosen earlier is kept, even if its box is hidden now.
      if (FLastActive == 0) FLastActive = groep.Tag;
      // 20 for each row plus 25 for the box itself: 3 rows give 85, and the next box starts 4
      // lower, at 89 from this top.
      groep.Height = groep.Count * 20 + 25;
      y += groep.Height + 4;
    } else {
      groep.Visible = false;
    }
  }
}

void TStapLijst::MarkActiveProduct() {
  for (TStapGroep& groep : FGroepen) {
    // Starts from BaseCaption each time, so marks and owners of earlier calls do not pile up.
    QString caption = groep.BaseCaption;
    if (groep.Tag == FLastActive) caption = QStringLiteral("> ") + caption;
    groep.Caption =
        Fmt(QStringLiteral("%s (%s)"), caption, modDataParent->GetBehandelendAmbtenaar(FSubjectID, groep.Tag));
    bool alleStart = true;
    for (const TStapLabel& label : groep.Labels) alleStart = alleStart && label.IsFirst;
    // The light colour tells start steps from running ones; in a box with start steps only there
    // is nothing to tell apart, so they get the normal blue.
    if (alleStart)
      for (TStapLabel& label : groep.Labels) label.Kleur = QColor(0, 0, 191);
  }
}

bool TStapLijst::CheckProcessAlive() {
  // With running processes only the types with an empty box are examined; without any, each
  // process that has a model is tried. Both routes depend on the counts or states as they stand,
  // so the first needs a list that was built before.
  if (modData->CountRunningProces(FSubjectID) > 0) {
    const bool bibob = HeeftBibobRol();
    QList<QPair<int, int>> processen;
    {
      TDataSetPtr query = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("SELECT PROCESID, PRODUKTTYPENR FROM PROCES WHERE SubjectNR=%d"), FSubjectID));
      for (; !query->Eof(); query->Next())
        processen << qMakePair(query->FieldByName(QStringLiteral("PROCESID")).AsInteger(),
                               query->FieldByName(QStringLiteral("PRODUKTTYPENR")).AsInteger());
    }
    QList<int> collected;
    for (const TStapGroep& groep : FGroepen) {
      // Without the role the Bibob box is always emptied, which says nothing about its process, so
      // it must not lead to a reset.
      if (groep.Count != 0 || (groep.Tag == kBibob && !bibob)) continue;
      if (!HeeftProcesModel(groep.Tag)) continue;
      for (const auto& proces : processen)
        if (proces.second == groep.Tag) {
          collected << proces.first;
          // One process per empty box is enough here; others of the same type are left alone.
          break;
        }
    }
    bool gereset = false;
    // The call stands left of || on purpose of order: the other way round, the first successful
    // reset would keep the remaining processes from being tried.
    for (int proces : collected) gereset = ResetVastgelopen(FSubjectID, proces, false) || gereset;
    return !gereset;
  }
  // This route judges by the number of states: the count is taken before the resets and compared
  // with the count after them.
  const QString count = Fmt(QStringLiteral("select count(stateid) from state where entity = %d"), FSubjectID);
  const int c1 = ZavDatabase->CountRecord(count, ltDebug);
  TIntegerList processen;
  modDataParent->GetProcesses(FSubjectID, processen);
  for (int i = 0; i < processen.Count(); ++i)
    if (HeeftProcesModel(modDataParent->GetProduktTypeNrFromProcesID(processen[i])))
      ResetVastgelopen(FSubjectID, processen[i], false);
  return c1 == ZavDatabase->CountRecord(count, ltDebug);
}

void TStapLijst::Collapse(int ProduktTypeNr) {
  if (FCollapsed.contains(ProduktTypeNr)) return;
  FCollapsed << ProduktTypeNr;
  if (TStapGroep* groep = Groep(ProduktTypeNr)) {
    ClearGroep(*groep);
    // One row keeps the box visible at a height of 45; with 0 ArrangeGroupBoxes would hide it and
    // leave nothing to expand.
    groep->Count = 1;
  }
  ArrangeGroupBoxes();
  MarkActiveProduct();
}

void TStapLijst::Expand(int ProduktTypeNr) {
  // Both removals must precede the build: it skips collapsed types, and it only refills a type
  // whose stored states have no partner in the cache.
  FCollapsed.removeAll(ProduktTypeNr);
  ForgetStates(ProduktTypeNr);
  CreateListOfPossibleSteps();
}
