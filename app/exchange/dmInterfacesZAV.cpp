/*
 * Answers the interface items of a running model for two components, "ZAV" and "zavcomm". The
 * model calls Run, which sends the item in FData down the data-set or the single-value path and
 * then marks it passed for the rest of the step. For "ZAV" a table links each element name to the
 * member that it reads or writes, and writing the assignment can also raise events. For "zavcomm"
 * the exchange is left to the read and write handlers assigned from outside. Both can also give an
 * empty XML template of the elements they know.
 */
#include "dmInterfacesZAV.h"

#include <QScopeGuard>

#include "qvlib.h"
#include "uCompat.h"
#include "uData.h"
#include "uNotify.h"

TmodInterfacesZAV* modInterfacesZAV = nullptr;

namespace {

// The root part of a "ZAV" element path ("//zav/") before the element name.
constexpr int kRootLength = 6;

// An item without a description counts as a single value.
bool IsDataset(const TData* AData) { return AData->Description() && AData->Description()->BaseType() == dtGraph; }

// Marks the item answered for the rest of the step.
void MarkPassed(TData* AData) {
  AData->SetStatus(dsInterfacedPass);
  // Copies the current value, so the edited value matches the answer. Callers must therefore have
  // stored the answer before they mark the item.
  AData->SetEditedValue(AData->Value());
}

// "<root><a/><b/>...</root>"
QString EmptyTemplate(const char* Root, const char* const* Elements, int Count) {
  QString xml = QStringLiteral("<%1>").arg(QLatin1String(Root));
  for (int i = 0; i < Count; ++i) xml += QStringLiteral("<%1/>").arg(QLatin1String(Elements[i]));
  return xml + QStringLiteral("</%1>").arg(QLatin1String(Root));
}

// Takes the count from the array itself, so a list can grow or shrink without a number to keep in
// step.
template <int N>
QString EmptyTemplate(const char* Root, const char* const (&Elements)[N]) {
  return EmptyTemplate(Root, Elements, N);
}

}  // namespace

// ---------------------------------------------------------------------------
// "ZAV"

void TInterfaceStringZAV::Initialize() {
  FInterfaceType = itFixed;
  FInterfaceComp = QStringLiteral("ZAV");
}

QString TInterfaceStringZAV::CheckData() { return QString(); }

void TInterfaceStringZAV::GetParamList(QStringList& ParamList) { ParamList.clear(); }

QString TInterfaceStringZAV::GetTemplateXMl() {
  // Holds the same names, in the same order, as kZavElements. A name added to just one of them is
  // either offered without being handled or handled without being offered.
  static const char* const elements[] = {"assignment", "debugmode",   "edgecode",    "edgecondition", "edgeid",
                                         "heeftmohis", "inzavserver", "itemid",      "melding",       "opschorting",
                                         "procesid",   "result",      "setdeadline", "startmodel",    "startnextmodel",
                                         "stepcode",   "stepid",      "username",    "verdaging"};
  return EmptyTemplate("zav", elements);
}

// Returns irPass on every normal path, also without data. An item already passed is left alone, so
// a write and its events happen once per step. An exception from either path leaves the item
// unmarked.
TInterfaceRequest TInterfaceStringZAV::Run(TGroup*) {
  if (!FData || FData->Status() == dsInterfacedPass) return irPass;
  if (IsDataset(FData))
    RunMulti(FData);
  else
    RunSingle(FData);
  MarkPassed(FData);
  return irPass;
}

void TInterfaceStringZAV::RunMulti(TData*) {
  throw Exception(QStringLiteral("TInterfaceStringZAV.RunMulti: Not implemented"));
}

namespace {

// One element of "ZAV": how a write stores it and what a read answers.
struct TZavElement {
  // Must be in lower case, since RunSingle lowers the path before it compares.
  const char* Element;
  void (*Write)(TInterfaceStringZAV& Zav, const QString& Value);  // nullptr: a write is ignored
  QString (*Read)(const TInterfaceStringZAV& Zav);                // nullptr: a read is not answered
};

using Z = TInterfaceStringZAV;
// The lambdas capture nothing, which lets them convert to plain function pointers; they reach the
// object through their parameter. The debugmode, heeftmohis, inzavserver and stepcode rows are
// read-only. The assignment, melding, opschorting, setdeadline, startmodel, startnextmodel and
// verdaging rows are write-only. A write to assignment goes through SetAssignment and not straight
// to the field, because its codes must raise their events.
const TZavElement kZavElements[] = {
    {"assignment", [](Z& z, const QString& v) { z.SetAssignment(v); }, nullptr},
    {"debugmode", nullptr, [](const Z& z) { return BooleanToOneZero(z.DebugMode); }},
    {"edgecode", [](Z& z, const QString& v) { z.EdgeCode = v; }, [](const Z& z) { return z.EdgeCode; }},
    {"edgecondition", [](Z& z, const QString& v) { z.EdgeCondition = v; }, [](const Z& z) { return z.EdgeCondition; }},
    {"edgeid", [](Z& z, const QString& v) { z.EdgeID = StrToInt(v); },
     [](const Z& z) { return QString::number(z.EdgeID); }},
    {"heeftmohis", nullptr, [](const Z& z) { return BooleanToOneZero(z.HeeftMOHIS); }},
    {"inzavserver", nullptr, [](const Z& z) { return BooleanToOneZero(z.InZavServer); }},
    {"itemid", [](Z& z, const QString& v) { z.ItemId = StrToIntOrMinusOne(v); },
     [](const Z& z) { return QString::number(z.ItemId); }},
    {"melding", [](Z& z, const QString& v) { z.Melding = v; }, nullptr},
    {"opschorting", [](Z& z, const QString& v) { z.Opschorting = v; }, nullptr},
    {"procesid", [](Z& z, const QString& v) { z.ProcesId = StrToIntOrMinusOne(v); },
     [](const Z& z) { return QString::number(z.ProcesId); }},
    {"result", [](Z& z, const QString& v) { z.WorkFlowResult = v; }, [](const Z& z) { return z.WorkFlowResult; }},
    {"setdeadline", [](Z& z, const QString& v) { z.SetDeadline = v; }, nullptr},
    {"startmodel", [](Z& z, const QString& v) { z.StartModel = v; }, nullptr},
    {"startnextmodel", [](Z& z, const QString& v) { z.StartNextModel = TextToBoolean(v); }, nullptr},
    {"stepcode", nullptr, [](const Z& z) { return z.StepCode; }},
    {"stepid", [](Z& z, const QString& v) { z.StepID = StrToInt(v); },
     [](const Z& z) { return QString::number(z.StepID); }},
    {"username", [](Z& z, const QString& v) { z.UserName = v; }, [](const Z& z) { return z.UserName; }},
    {"verdaging", [](Z& z, const QString& v) { z.Verdaging = v; }, nullptr},
};

}  // namespace

void TInterfaceStringZAV::RunSingle(TData* AData) {
  // "//ZAV/EdgeID" becomes "//zav/edgeid", and dropping its first 6 characters leaves "edgeid".
  // The dropped part is not compared with anything, and a path of 6 characters or fewer gives an
  // empty name, which matches no row.
  const QString name = FElements.toLower().mid(kRootLength);
  const TZavElement* element = nullptr;
  for (const TZavElement& e : kZavElements)
    if (name == QLatin1String(e.Element)) element = &e;
  // An unknown name changes no value, yet Run still marks the item passed.
  if (!element) return;
  if (FRWtype == rwWrite) {
    if (element->Write) element->Write(*this, AData->Value());
    return;
  }
  const TDataStatus status = AData->Status();
  // rwRead answers whatever the status is. rwReadOnce answers only while the item is not in the
  // path, touched or initialized, so a value that has moved on to another status is not
  // overwritten.
  const bool read = FRWtype == rwRead || (FRWtype == rwReadOnce &&
                                          (status == dsNotInPath || status == dsTouched || status == dsInitialized));
  if (read && element->Read) AData->SetValue(element->Read(*this));
}

// Stores the text, then takes the known codes out of it and raises the event of each. The order is
// that of the table, not of the text: "sxo:MTH:abc" raises OnMakeTempHistory first, with "sxo:abc"
// left, and then OnMakeSquitXOZaak, with "abc" left.
void TInterfaceStringZAV::SetAssignment(const QString& Value) {
  FAssignment = Value;
  const struct {
    const char* Code;
    // A pointer to member, so that one loop can look up the event of each code on this object.
    TZavNotifyEvent TInterfaceStringZAV::*Event;
  } codes[] = {{"mth:", &TInterfaceStringZAV::OnMakeTempHistory},
               {"sxo:", &TInterfaceStringZAV::OnMakeSquitXOZaak},
               {"rtf2pdf:", &TInterfaceStringZAV::OnConvertRtfToPdf},
               {"ael:", &TInterfaceStringZAV::OnAskEventLocations},
               {"zscreate:", &TInterfaceStringZAV::OnMakeZsDmsZaak}};
  for (const auto& code : codes) {
    const QLatin1String text(code.Code);
    // Searched in a lowered copy, so codes match in any case while the remaining text keeps its
    // own. The copy is made anew each round because the removal before it shifts the positions.
    const qsizetype at = FAssignment.toLower().indexOf(text);
    if (at < 0) continue;
    // Cuts the first occurrence only, and before the event, so the handler finds the assignment
    // without its own code but with those whose turn is still to come.
    FAssignment.remove(at, text.size());
    // A code without an assigned handler is still removed; the test is needed because calling an
    // empty std::function throws.
    if (const TZavNotifyEvent& event = this->*code.Event) event(this);
  }
}

// ---------------------------------------------------------------------------
// "zavcomm"

void TInterfaceZAVComm::Initialize() {
  FInterfaceType = itFixed;
  FInterfaceComp = QStringLiteral("zavcomm");
}

QString TInterfaceZAVComm::CheckData() { return QString(); }

// Empties the caller's list, so names put there earlier do not survive the call.
void TInterfaceZAVComm::GetParamList(QStringList& ParamList) { ParamList.clear(); }

QString TInterfaceZAVComm::GetTemplateXMl() {
  static const char* const bedrijf[] = {
      "bedrijfid",      "naam",         "handelsnaam",      "straatnaam",     "straatnummer",
      "straatletter",   "straat",       "postcode",         "postbusnummer",  "plaats",
      "telefoonnummer", "faxnummer",    "stadsdeel",        "stadsdeelcode",  "stadsdeelnr",
      "emailadres",     "beschrijving", "webpagina",        "kvknummer",      "kvkinschrijfdatum",
      "aanvraagnaam",   "kadaster",     "ondernemingsvorm", "soort",          "ondernemingstype",
      "rechtsvorm",     "checkbibob",   "bestregakkoord",   "bijzonderheden", "doe_integratie"};
  static const char* const proces[] = {"id",
                                       "registratienummer",
                                       "aanvraagdatum",
                                       "aanvraagnaam",
                                       "aanvraagmodel",
                                       "contactpersoon",
                                       "bevestigingaanvraagdatum",
                                       "zaaknr",
                                       "redenaanvraag",
                                       "stapbeschrijving",
                                       "controletijdstip"};
  static const char* const leidinggevende[] = {"persoonid",
                                               "updatestatus",
                                               "voornaam",
                                               "tussenvoegsel",
                                               "achternaam",
                                               "straatnaam",
                                               "straatnummer",
                                               "straatletter",
                                               "straat",
                                               "postcode",
                                               "plaats",
                                               "land",
                                               "telefoonnummer",
                                               "mobiel",
                                               "faxnummer",
                                               "emailadres",
                                               "geboortedatum",
                                               "geboorteplaats",
                                               "geboorteland",
                                               "sofinummer",
                                               "rol",
                                               "isaanvrager",
                                               "iscontactpersoon",
                                               "ishouder",
                                               "volmachtnr",
                                               "isrechtspersoon",
                                               "status",
                                               "prob_bescheiden",
                                               "doecontrole",
                                               "checkart8",
                                               "checkdatum",
                                               "check_oudmacht",
                                               "check_voogdij",
                                               "check_curatele",
                                               "check_politie",
                                               "check_justitie",
                                               "vergverleend",
                                               "reden"};
  // The import type picks the root and its list: impProces gives a template from "<proces><id/>"
  // to "<controletijdstip/></proces>". The company template stands after the switch, so that the
  // function returns a value whatever the type holds.
  switch (FImportType) {
    case impProces:
      return EmptyTemplate("proces", proces);
    case impLeidingGevenden:
      return EmptyTemplate("leidinggevende", leidinggevende);
    case impBedrijf:
      break;
  }
  return EmptyTemplate("bedrijf", bedrijf);
}

TInterfaceRequest TInterfaceZAVComm::Run(TGroup*) {
  // Leaves before MarkPassed, which would dereference the missing item.
  if (!FData) {
    MessageDlg(QStringLiteral("Internal error, InterfaceZAV '") + FName + QStringLiteral("' has no data!"), mtError,
               MsgButtons({mbOK}));
    return irPass;
  }
  // An item already passed is not exchanged again, but it does reach MarkPassed, which copies its
  // value to the edited value once more.
  if (FData->Status() != dsInterfacedPass) {
    if (IsDataset(FData))
      RunMulti(FData);
    else
      RunSingle(FData);
  }
  MarkPassed(FData);
  return irPass;
}

void TInterfaceZAVComm::RunSingle(TData*) {
  MessageDlg(QStringLiteral("TInterfaceZAVComm.RunSingle : not implemented"), mtError, MsgButtons({mbOK}));
}

// Passes a data set as one string between the item and the handlers, with FBron naming the source
// to them. The read types all act alike, and so do the write types. Without a handler the item
// keeps its value.
void TInterfaceZAVComm::RunMulti(TData* AData) {
  switch (FRWtype) {
    case rwRead:
    case rwReadOnce:
    case rwReadFirst:
      if (OnReadZavComm) {
        // Starts empty for each read, so a handler that leaves it untouched clears the item's
        // value and does not keep the old one.
        QString result;
        OnReadZavComm(this, FBron, FElements, result);
        AData->SetValue(result);
      }
      break;
    case rwWrite:
    case rwWriteOnStop:
    case rwWriteOnLock:
      if (OnWriteZavComm) {
        // Set for the length of the handler call, so that code run by the handler can get at the
        // item being written and not just its text.
        FWritingData = AData;
        // The guard clears the pointer on leaving the block, also when the handler throws;
        // otherwise FWritingData would go on pointing at an item whose write is over.
        const auto klaar = qScopeGuard([this] { FWritingData = nullptr; });
        OnWriteZavComm(this, FBron, AData->Value());
      }
      break;
  }
}
