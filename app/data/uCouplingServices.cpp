#include "uCouplingServices.h"

#include <QStringList>

namespace {

TCouplingServices& Registry() {
  static TCouplingServices services;
  return services;
}

[[noreturn]] void Unavailable(const QString& service) {
  throw ECouplingUnavailable(Fmt(QStringLiteral("Koppeling niet beschikbaar: %s"), service));
}

// A ZS-DMS client of the recorder: records into its recorder's list.
class TZsDmsRecorderClient : public IZsDmsZaakClient {
 public:
  TZsDmsRecorderClient(QStringList& calls, const QString& failWith, int gebiedID)
      : FCalls(calls), FFailWith(failWith), FGebiedID(gebiedID) {}
  void ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID) override {
    Record(Fmt(QStringLiteral("ZsDms(%d).ActualiseerZaakstatus(%d, %s, %s)"), FGebiedID, ZaakID, Statuscode,
               MedewerkerID));
  }
  void UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime, TDateTime) override {
    Record(Fmt(QStringLiteral("ZsDms(%d).UpdateZaak(%d, %s)"), FGebiedID, ZaakID, Resultaat));
  }
  void UpdateZaak(int ZaakID, const QString& Fragment) override {
    Record(Fmt(QStringLiteral("ZsDms(%d).UpdateZaak(%d, %s)"), FGebiedID, ZaakID, Fragment));
  }

 private:
  void Record(const QString& call) {
    FCalls.append(call);
    if (!FFailWith.isEmpty()) throw Exception(FFailWith);
  }
  QStringList& FCalls;
  QString FFailWith;
  int FGebiedID;
};

}  // namespace

TCouplingServices& CouplingServices() { return Registry(); }

IPersoonAbonnementen& PersoonAbonnementen() {
  if (!Registry().Abonnementen) Unavailable(QStringLiteral("PersoonAbonnementOpzeggen"));
  return *Registry().Abonnementen;
}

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

TCouplingRecorder::TCouplingRecorder() : FPrevious(Registry()) {
  TCouplingServices& r = Registry();
  r.Abonnementen = this;
  r.Zakenmagazijn = this;
  r.EDocs = this;
  r.ExternDocumenten = this;
  r.NewZsDmsClient = [this](int gebiedID) -> std::unique_ptr<IZsDmsZaakClient> {
    return std::make_unique<TZsDmsRecorderClient>(Calls, FailWith, gebiedID);
  };
}

TCouplingRecorder::~TCouplingRecorder() { Registry() = FPrevious; }

void TCouplingRecorder::Record(const QString& call) {
  Calls.append(call);
  if (!FailWith.isEmpty()) throw Exception(FailWith);
}

void TCouplingRecorder::PersoonAbonnementOpzeggen(const QString& BSN) {
  Record(Fmt(QStringLiteral("PersoonAbonnementOpzeggen(%s)"), BSN));
}

bool TCouplingRecorder::SluitZaak(int ZaakID, TDateTime) {
  Record(Fmt(QStringLiteral("SluitZaak(%d)"), ZaakID));
  return SluitZaakResult;
}

void TCouplingRecorder::MoveAllToDms(int SubjectID) { Record(Fmt(QStringLiteral("MoveAllToDms(%d)"), SubjectID)); }

void TCouplingRecorder::AddZsDmsDocument(const TXmlNode&, const QString& TempFile, TDateTime) {
  Record(Fmt(QStringLiteral("AddZsDmsDocument(%s)"), TempFile));
}
