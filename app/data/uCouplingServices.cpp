/*
 * Keeps one process-wide table of coupling implementations and lets the data layer reach them
 * without linking to them. Couplings fill the table through CouplingServices(); the accessors look
 * in it at the moment of the call and raise ECouplingUnavailable when the entry is empty, so
 * registration has to come before use. Optional interface methods have default bodies here that
 * raise the same exception, or do nothing for the waiting window. TCouplingRecorder swaps itself
 * into the table, turns calls into text lines in Calls and answers from its public fields. Clients
 * it makes for an area write into that same list, so calls over different routes stay in the order
 * they happened.
 */
#include "uCouplingServices.h"

#include <QFile>
#include <QStringList>
#include <type_traits>

#include "qvlib.h"
#include "uZavDatabase.h"

namespace {

// A function-local static is built at first use, so a coupling that registers during static
// initialisation of another unit still finds a constructed table.
TCouplingServices& Registry() {
  static TCouplingServices services;
  return services;
}

// Because this never returns, the accessors can dereference right after their check, and defaults
// with a return type can end without a return statement.
[[noreturn]] void Unavailable(const QString& service) {
  throw ECouplingUnavailable(Fmt(QStringLiteral("Koppeling niet beschikbaar: %s"), service));
}

// A ZS-DMS client of the recorder: records into its recorder's list.
class TZsDmsRecorderClient : public IZsDmsZaakClient {
 public:
  // Holds a reference to the recorder, so a client must not outlive the recorder that made it.
  TZsDmsRecorderClient(TCouplingRecorder& recorder, int gebiedID) : FRecorder(recorder), FGebiedID(gebiedID) {}
  void ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID) override {
    Record(Fmt(QStringLiteral("ActualiseerZaakstatus(%d, %s, %s)"), ZaakID, Statuscode, MedewerkerID));
  }
  // The last date is not recorded. An end term of 0 adds nothing, so a test sees "UpdateZaak(7,
  // verleend)"; with an empty result and a term of 12 April 2024 the line becomes "UpdateZaak(7, ,
  // eindtermijn 12-04-2024)".
  void UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime EindTermijn, TDateTime) override {
    const QString termijn = EindTermijn == 0 ? QString()
                                             : QStringLiteral(", eindtermijn ") +
                                                   FormatDateTime(QStringLiteral("dd-mm-yyyy"), EindTermijn);
    Record(Fmt(QStringLiteral("UpdateZaak(%d, %s%s)"), ZaakID, Resultaat, termijn));
  }
  void UpdateZaak(int ZaakID, const QString& Fragment) override {
    Record(Fmt(QStringLiteral("UpdateZaak(%d, %s)"), ZaakID, Fragment));
  }
  void CreeerZaak(int ZaakID, QString& ExternZaaknummer) override {
    Record(Fmt(QStringLiteral("CreeerZaak(%d)"), ZaakID));
    // Reached only when Record did not raise: with FailWith set the caller's variable keeps its
    // old value.
    ExternZaaknummer = FRecorder.ExternZaaknummer;
  }
  void ZaakOpschorten(int ZaakID, int NieuweOpschortstatus, const QString& RedenOpschorting, TDateTime) override {
    Record(Fmt(QStringLiteral("ZaakOpschorten(%d, %d, %s)"), ZaakID, NieuweOpschortstatus, RedenOpschorting));
  }
  bool GetDocument(int DocID, const QString& ExternID, const QString& FileName, bool, bool) override {
    Record(Fmt(QStringLiteral("GetDocument(%d, %s, %s)"), DocID, ExternID, FileName));
    // An empty name asks for no file: the call is recorded and succeeds without touching the disk.
    if (FileName.isEmpty()) return true;
    QFile file(FileName);
    // True only when the whole content was accepted by write; existing content of the file is
    // dropped first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(FRecorder.FetchedContent) == FRecorder.FetchedContent.size();
  }
  QString GetDocumentLink(const QString& ExternID) override {
    Record(Fmt(QStringLiteral("GetDocumentLink(%s)"), ExternID));
    return FRecorder.DocumentLink;
  }

 private:
  // The area prefix is formatted on its own and the finished call text is added after it, so a
  // percent sign inside an argument is not taken for a format code. The line is added before the
  // raise, which keeps a failing call visible in Calls.
  void Record(const QString& call) {
    FRecorder.Calls.append(Fmt(QStringLiteral("ZsDms(%d)."), FGebiedID) + call);
    if (!FRecorder.FailWith.isEmpty()) throw Exception(FRecorder.FailWith);
  }
  TCouplingRecorder& FRecorder;
  int FGebiedID;
};

// A document client of the recorder: records the fetch and writes the
// recorder's content into the file.
class TDocumentRecorderClient : public IDocumentSysteemClient {
 public:
  // The name arrives with area and application already in it, such as "EDocs(1, ZAV)", and becomes
  // the start of each recorded line.
  TDocumentRecorderClient(TCouplingRecorder& recorder, const QString& name) : FRecorder(recorder), FName(name) {}
  bool GetDocument(int DocID, const QString& ExternID, const QString& FilePath) override {
    FRecorder.Calls.append(Fmt(QStringLiteral("%s.GetDocument(%d, %s, %s)"), FName, DocID, ExternID, FilePath));
    if (!FRecorder.FailWith.isEmpty()) throw Exception(FRecorder.FailWith);
    QFile file(FilePath);
    // A path that cannot be opened is reported as false, not raised; the call is in Calls by then.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(FRecorder.FetchedContent);
    return true;
  }

 private:
  TCouplingRecorder& FRecorder;
  QString FName;
};

// A registry client of the recorder for one area: the recorder's own call,
// its line marked with the area.
class TZakenmagazijnRecorderClient : public IZakenmagazijn {
 public:
  TZakenmagazijnRecorderClient(TCouplingRecorder& recorder, int gebiedID) : FRecorder(recorder), FGebiedID(gebiedID) {}
  bool SluitZaak(int ZaakID, TDateTime Einddatum) override {
    // Two arguments select the registry's SluitZaak; the recorder's one-argument overload belongs
    // to SquitXO and records a different line.
    return Forward([&] { return FRecorder.SluitZaak(ZaakID, Einddatum); });
  }
  void UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland) override {
    Forward([&] { FRecorder.UpdateZaak(ZaakID, Statuscode, EinddatumGepland); });
  }
  QString NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand) override {
    return Forward([&] { return FRecorder.NieuwZaaknummer(Zaaktype, Jaartal, Maand); });
  }
  bool CreeerZaak(const QString& Zaaknummer, const QString& BIN, const QString& BSN,
                  const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland) override {
    return Forward([&] { return FRecorder.CreeerZaak(Zaaknummer, BIN, BSN, ZaaktypeOmschrijving, EinddatumGepland); });
  }

 private:
  // Runs a call on the recorder and afterwards rewrites the line it added. For area 2,
  // "NieuwZaaknummer(ZAV, 2024, 3)" becomes "Zakenmagazijn(2).NieuwZaaknummer(ZAV, 2024, 3)".
  template <typename F>
  auto Forward(F&& call) -> decltype(call()) {
    // The position the call's line will get. An index is kept because appending can move the
    // list's elements.
    const qsizetype at = FRecorder.Calls.size();
    const auto mark = [&] {
      // Nothing is marked when the call added no line, which also keeps the index within the list.
      if (at < FRecorder.Calls.size()) {
        QString& line = FRecorder.Calls[at];
        // UpdateZaak already records itself with this 14-character prefix; without removing it the
        // line would read "Zakenmagazijn(2).Zakenmagazijn.UpdateZaak(...)".
        if (line.startsWith(QLatin1String("Zakenmagazijn."))) line.remove(0, 14);
        line.prepend(Fmt(QStringLiteral("Zakenmagazijn(%d)."), FGebiedID));
      }
    };
    try {
      // A void result cannot be held in a variable while the line is marked, so that case gets its
      // own branch.
      if constexpr (std::is_void_v<decltype(call())>) {
        call();
        mark();
      } else {
        auto result = call();
        mark();
        return result;
      }
    } catch (...) {
      // With FailWith set the recorder adds its line and then raises, so the line needs its area
      // here too; the rethrow passes on the same exception.
      mark();
      throw;
    }
  }
  TCouplingRecorder& FRecorder;
  int FGebiedID;
};

}  // namespace

TCouplingServices& CouplingServices() { return Registry(); }

// The optional registry methods raise by default, so a coupling that implements SluitZaak alone
// still compiles and a caller of the others gets a clear error.
void IZakenmagazijn::UpdateZaak(int, const QString&, TDateTime) { Unavailable(QStringLiteral("UpdateZaak")); }

QString IZakenmagazijn::NieuwZaaknummer(const QString&, int, int) { Unavailable(QStringLiteral("NieuwZaaknummer")); }

bool IZakenmagazijn::CreeerZaak(const QString&, const QString&, const QString&, const QString&, TDateTime) {
  Unavailable(QStringLiteral("CreeerZaak"));
}

std::unique_ptr<IZakenmagazijn> NewZakenmagazijnClient(int GebiedID) {
  // Calling an empty std::function would raise std::bad_function_call; this check turns that into
  // the exception callers expect.
  if (!Registry().NewZakenmagazijnClient) Unavailable(QStringLiteral("Zakenmagazijn"));
  return Registry().NewZakenmagazijnClient(GebiedID);
}

bool ISquitXO::GetReferentieTabel(int, const QString&, QString&) { Unavailable(QStringLiteral("GetReferentieTabel")); }

void ISquitXO::UpdateSubjectBedrijf(int, const QString&, bool) { Unavailable(QStringLiteral("UpdateSubjectBedrijf")); }

int ISquitXO::UpdateSquitSubjectFromSquit(int, int, const QString&, const QString&) {
  Unavailable(QStringLiteral("UpdateSquitSubjectFromSquit"));
}

// The waiting window is optional decoration around the work, so these three defaults do nothing
// where the others raise.
void ISquitXO::ShowWaiting(const QString&) {}

void ISquitXO::SetWaitingMessage(const QString&) {}

void ISquitXO::CloseWaiting() {}

void IEDocs::RegistreerZaak(int, const QString&, const QString&) { Unavailable(QStringLiteral("RegistreerZaak")); }

bool IEDocs::GetDocument(int, int, const QString&, const QString&, bool, bool) {
  Unavailable(QStringLiteral("GetDocument"));
}

QString IEDocs::GetFile(int, const QString&, const QString&) { Unavailable(QStringLiteral("GetFile")); }

// The reference points at an object the table does not own, valid for as long as the coupling
// keeps it alive. The exception text is fixed, so it reads "PersoonAbonnementOpzeggen" whichever
// method the caller was after.
IPersoonAbonnementen& PersoonAbonnementen() {
  if (!Registry().Abonnementen) Unavailable(QStringLiteral("PersoonAbonnementOpzeggen"));
  return *Registry().Abonnementen;
}

// Gives the registry without an area; NewZakenmagazijnClient uses a separate entry, so one can be
// registered while the other is missing.
IZakenmagazijn& Zakenmagazijn() {
  if (!Registry().Zakenmagazijn) Unavailable(QStringLiteral("SluitZaak"));
  return *Registry().Zakenmagazijn;
}

std::unique_ptr<IZsDmsZaakClient> NewZsDmsClient(int GebiedID) {
  if (!Registry().NewZsDmsClient) Unavailable(QStringLiteral("ZsDms"));
  return Registry().NewZsDmsClient(GebiedID);
}

IEDocs& EDocs() {
  if (!Registry().EDocs) Unavailable(QStringLiteral("MoveAllToDms"));
  return *Registry().EDocs;
}

IExternDocumenten& ExternDocumenten() {
  if (!Registry().ExternDocumenten) Unavailable(QStringLiteral("AddZsDmsDocument"));
  return *Registry().ExternDocumenten;
}

std::unique_ptr<IDocumentSysteemClient> NewEDocsDocumentClient(int GebiedID, const QString& Subject) {
  if (!Registry().NewEDocsDocumentClient) Unavailable(QStringLiteral("EDocs"));
  return Registry().NewEDocsDocumentClient(GebiedID, Subject);
}

ISquitXO& SquitXO() {
  if (!Registry().SquitXO) Unavailable(QStringLiteral("SquitXO"));
  return *Registry().SquitXO;
}

IVerseon& Verseon() {
  if (!Registry().Verseon) Unavailable(QStringLiteral("Verseon"));
  return *Registry().Verseon;
}

// The table is copied into FPrevious before the body overwrites its entries; the destructor
// depends on that order.
TCouplingRecorder::TCouplingRecorder() : FPrevious(Registry()) {
  TCouplingServices& r = Registry();
  // Each assignment converts to a different base pointer of the same object, so calls through all
  // six interfaces end in one Calls list.
  r.Abonnementen = this;
  r.Zakenmagazijn = this;
  r.EDocs = this;
  r.ExternDocumenten = this;
  r.SquitXO = this;
  r.Verseon = this;
  // The factories capture this recorder by address, which holds because it cannot be copied and
  // takes its factories out of the table when it is destroyed.
  r.NewZakenmagazijnClient = [this](int gebiedID) -> std::unique_ptr<IZakenmagazijn> {
    return std::make_unique<TZakenmagazijnRecorderClient>(*this, gebiedID);
  };
  r.NewZsDmsClient = [this](int gebiedID) -> std::unique_ptr<IZsDmsZaakClient> {
    return std::make_unique<TZsDmsRecorderClient>(*this, gebiedID);
  };
  r.NewEDocsDocumentClient = [this](int gebiedID, const QString& subject) -> std::unique_ptr<IDocumentSysteemClient> {
    // The prefix is formatted once per client: area 1 and subject ZAV give "EDocs(1, ZAV)".
    return std::make_unique<TDocumentRecorderClient>(*this, Fmt(QStringLiteral("EDocs(%d, %s)"), gebiedID, subject));
  };
}

// Puts back the whole table, so a registration made during the recorder's life is lost as well.
// Nested recorders must end in reverse order of creation, or the table is left pointing at a
// destroyed one.
TCouplingRecorder::~TCouplingRecorder() { Registry() = FPrevious; }

// Adds first and raises second. Methods that call this before setting their outputs leave those
// untouched on a failure.
void TCouplingRecorder::Record(const QString& call) {
  Calls.append(call);
  if (!FailWith.isEmpty()) throw Exception(FailWith);
}

void TCouplingRecorder::PersoonAbonnementOpzeggen(const QString& BSN) {
  Record(Fmt(QStringLiteral("PersoonAbonnementOpzeggen(%s)"), BSN));
}

void TCouplingRecorder::CheckAndUpdatePersoonAbonnement(const QString& SleutelZAV, const QString& SleutelGBA, int Gebied,
                                                        bool UitGbaV, const QString& FunctieAdresGbaV) {
  Record(Fmt(QStringLiteral("CheckAndUpdatePersoonAbonnement(%s, %s, %d, %s, %s)"), SleutelZAV, SleutelGBA, Gebied,
             UitGbaV ? QStringLiteral("true") : QStringLiteral("false"), FunctieAdresGbaV));
}

void TCouplingRecorder::VerwerkAbonnementenUpdates() { Record(QStringLiteral("VerwerkAbonnementenUpdates()")); }

bool TCouplingRecorder::GetPersoon(const QString& BSN, int Gebied, QString& Persoon, QString& Error) {
  Record(Fmt(QStringLiteral("GetPersoon(%s, %d)"), BSN, Gebied));
  // The parameter hides the field of the same name, hence this->. The document is handed over even
  // when PersoonError makes the answer false.
  Persoon = this->Persoon;
  Error = PersoonError;
  return PersoonError.isEmpty();
}

bool TCouplingRecorder::HeeftAbonnement(const QString& BSN, bool& Bevestigd) {
  Record(Fmt(QStringLiteral("HeeftAbonnement(%s)"), BSN));
  // A confirmation counts only with a subscription: AbonnementBevestigd true and Abonnement false
  // gives false for both.
  Bevestigd = Abonnement && AbonnementBevestigd;
  return Abonnement;
}

void TCouplingRecorder::DoStUFbgUpdate(bool RegardlessOfPriorChecks, bool RetryFailed) {
  Record(Fmt(QStringLiteral("DoStUFbgUpdate(%s, %s)"), BooleanToTrueFalse(RegardlessOfPriorChecks),
             BooleanToTrueFalse(RetryFailed)));
}

namespace {

// The register's own reads, on the program's database when one is open.
TDataSetPtr RecorderRead(const QString& sql) {
  // Gives a real, empty dataset instead of null, because callers ask it for Eof() straight away.
  if (!ZavDatabase || !ZavDatabase->Connected()) return std::make_unique<TDataSet>();
  return ZavDatabase->OpenQuery(sql);
}

// Kept apart from GetOverledenen so that NieuweOverledenenGemeld can run the same select without
// recording a second call. Rows with Geaccordeerd filled are left out.
TDataSetPtr Overledenen() {
  return RecorderRead(QStringLiteral("Select * From StUFbgWijziging Where Overleden = 1 And Geaccordeerd Is Null"));
}

TDataSetPtr WijzigingenSubject(int SubjectId) {
  return RecorderRead(
      Fmt(QStringLiteral("Select * From StUFbgWijziging Where SubjectNr = %d And Geaccordeerd Is Null"), SubjectId));
}

}  // namespace

TDataSetPtr TCouplingRecorder::GetOverledenen() {
  Record(QStringLiteral("GetOverledenen()"));
  return Overledenen();
}

bool TCouplingRecorder::NieuweOverledenenGemeld() {
  Record(QStringLiteral("NieuweOverledenenGemeld()"));
  // Gewijzigd decides first, so a test that sets it needs no database rows and no query runs.
  return Gewijzigd || !Overledenen()->Eof();
}

TDataSetPtr TCouplingRecorder::GetWijzigingenSubject(int SubjectId) {
  Record(Fmt(QStringLiteral("GetWijzigingenSubject(%d)"), SubjectId));
  return WijzigingenSubject(SubjectId);
}

bool TCouplingRecorder::SubjectGewijzigd(int SubjectId) {
  Record(Fmt(QStringLiteral("SubjectGewijzigd(%d)"), SubjectId));
  // Same order as for deaths: the flag first, then whether the subject has an open row.
  return Gewijzigd || !WijzigingenSubject(SubjectId)->Eof();
}

void TCouplingRecorder::SetKennisgevingOverlijdenAkkoord(int KennisgevingNr, int GebruikerId) {
  Record(Fmt(QStringLiteral("SetKennisgevingOverlijdenAkkoord(%d, %d)"), KennisgevingNr, GebruikerId));
}

void TCouplingRecorder::SetWijzigingenSubjectAkkoord(int SubjectId, int GebruikerId) {
  Record(Fmt(QStringLiteral("SetWijzigingenSubjectAkkoord(%d, %d)"), SubjectId, GebruikerId));
}

void TCouplingRecorder::LogAbonnementen() { Record(QStringLiteral("LogAbonnementen()")); }

void TCouplingRecorder::LogOnverwerkteKennisgevingen() { Record(QStringLiteral("LogOnverwerkteKennisgevingen()")); }

void TCouplingRecorder::FixVoorloopnulDubbelingen() { Record(QStringLiteral("FixVoorloopnulDubbelingen()")); }

// The registry's overload, told apart from SquitXO's by the end date, which is not recorded; its
// answer can be set through SluitZaakResult.
bool TCouplingRecorder::SluitZaak(int ZaakID, TDateTime) {
  Record(Fmt(QStringLiteral("SluitZaak(%d)"), ZaakID));
  return SluitZaakResult;
}

void TCouplingRecorder::MoveAllToDms(int SubjectID) { Record(Fmt(QStringLiteral("MoveAllToDms(%d)"), SubjectID)); }

TZsDmsOpslag TCouplingRecorder::AddZsDmsDocument(const TXmlNode&, const QString& TempFile, TDateTime, const QString&,
                                                const QString&) {
  Record(Fmt(QStringLiteral("AddZsDmsDocument(%s)"), TempFile));
  // Both paths are empty: no copy and no note were made, so the caller has nothing to clean up.
  return {};
}

void TCouplingRecorder::UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland) {
  // The prefix sets this apart from the ZS-DMS call of the same name. A planned end of 0 or less
  // leaves its place empty, as in "Zakenmagazijn.UpdateZaak(7, ACC, )".
  Record(Fmt(QStringLiteral("Zakenmagazijn.UpdateZaak(%d, %s, %s)"), ZaakID, Statuscode,
             EinddatumGepland > 0 ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), EinddatumGepland) : QString()));
}

QString TCouplingRecorder::NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand) {
  Record(Fmt(QStringLiteral("NieuwZaaknummer(%s, %d, %d)"), Zaaktype, Jaartal, Maand));
  // The same number comes back on each call until a test changes NieuwNummer.
  return NieuwNummer;
}

bool TCouplingRecorder::CreeerZaak(const QString& Nummer, const QString& BIN, const QString& BSN, const QString&,
                                   TDateTime) {
  // The case type's description and the planned end are not in the line, so a test cannot check
  // them here.
  Record(Fmt(QStringLiteral("CreeerZaak(%s, %s, %s)"), Nummer, BIN, BSN));
  return true;
}

void TCouplingRecorder::RegistreerZaak(int Gebied, const QString& Gebruiker, const QString& Sleutel) {
  Record(Fmt(QStringLiteral("RegistreerZaak(%d, %s, %s)"), Gebied, Gebruiker, Sleutel));
}

bool TCouplingRecorder::GetDocument(int Gebied, int DocID, const QString& ExternID, const QString& FilePath, bool,
                                    bool) {
  Record(Fmt(QStringLiteral("EDocs.GetDocument(%d, %d, %s, %s)"), Gebied, DocID, ExternID, FilePath));
  QFile file(FilePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(FetchedContent);
  return true;
}

QString TCouplingRecorder::GetFile(int SubjectID, const QString& ExternID, const QString& OriginalName) {
  Record(Fmt(QStringLiteral("EDocs.GetFile(%d, %s, %s)"), SubjectID, ExternID, OriginalName));
  // No file is fetched; the empty path is the whole answer.
  return QString();
}

bool TCouplingRecorder::PutZaak(int ProcesNr, QString& Sleutel) {
  Record(Fmt(QStringLiteral("SquitXO.PutZaak(%d)"), ProcesNr));
  // The key is filled in whatever PutZaakResult says, so a test of a refused case still receives
  // it.
  Sleutel = SxoSleutel;
  return PutZaakResult;
}

// SquitXO's overload, with the process alone; unlike the registry's it does not look at
// SluitZaakResult.
bool TCouplingRecorder::SluitZaak(int ProcesID) {
  Record(Fmt(QStringLiteral("SquitXO.SluitZaak(%d)"), ProcesID));
  return true;
}

bool TCouplingRecorder::PutLocatieDossier(int SubjectNr) {
  Record(Fmt(QStringLiteral("SquitXO.PutLocatieDossier(%d)"), SubjectNr));
  return true;
}

bool TCouplingRecorder::GetReferentieTabel(int GebiedID, const QString& Tabelnaam, QString& ReferentieTabelXML) {
  Record(Fmt(QStringLiteral("SquitXO.GetReferentieTabel(%d, %s)"), GebiedID, Tabelnaam));
  // The XML is handed over also when ReferentieTabelResult is false.
  ReferentieTabelXML = ReferentieTabel;
  return ReferentieTabelResult;
}

void TCouplingRecorder::UpdateSubjectBedrijf(int SubjectID, const QString& LocDXML, bool IsNew) {
  Record(Fmt(QStringLiteral("SquitXO.UpdateSubjectBedrijf(%d, %s, %s)"), SubjectID, LocDXML,
             IsNew ? QStringLiteral("true") : QStringLiteral("false")));
}

int TCouplingRecorder::UpdateSquitSubjectFromSquit(int DeelZaakNr, int HoofdzaakNr, const QString& DeelzaakXML,
                                                   const QString& HoofdzaakXML) {
  Record(Fmt(QStringLiteral("SquitXO.UpdateSquitSubjectFromSquit(%d, %d, %s, %s)"), DeelZaakNr, HoofdzaakNr,
             DeelzaakXML, HoofdzaakXML));
  return SquitSubjectID;
}

// The three window calls add to Calls directly instead of through Record, so FailWith does not
// make them raise. A caller that closes the window after a failed call can do so without a second
// exception, and the closing shows up in Calls.
void TCouplingRecorder::ShowWaiting(const QString& Text) {
  Calls.append(Fmt(QStringLiteral("SquitXO.ShowWaiting(%s)"), Text));
}

void TCouplingRecorder::SetWaitingMessage(const QString& Text) {
  Calls.append(Fmt(QStringLiteral("SquitXO.SetWaitingMessage(%s)"), Text));
}

void TCouplingRecorder::CloseWaiting() { Calls.append(QStringLiteral("SquitXO.CloseWaiting()")); }

void TCouplingRecorder::CloseZaak(int Gebied, int ProcesID) {
  Record(Fmt(QStringLiteral("Verseon.CloseZaak(%d, %d)"), Gebied, ProcesID));
}
