#include "uCouplingRegistration.h"

#include <memory>

#include "uCouplingServices.h"
#include "uExternDocument.h"
#include "uZsDmsClient.h"
#include "uZsDmsLib.h"

namespace {

// The seam's ZS-DMS client: a TZsDmsClient for the area.
class TZsDmsZaakClient : public IZsDmsZaakClient {
 public:
  explicit TZsDmsZaakClient(int GebiedID) : FClient(GebiedID) {}

  void ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID) override {
    FClient.ActualiseerZaakstatus(ZaakID, Statuscode, MedewerkerID);
  }
  void UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum) override {
    FClient.UpdateZaak(ZaakID, Resultaat, EindTermijn, Einddatum);
  }
  void UpdateZaak(int ZaakID, const QString& Fragment) override { FClient.UpdateZaak(ZaakID, Fragment); }
  void CreeerZaak(int ZaakID, QString& ExternZaaknummer) override { FClient.CreeerZaak(ZaakID, ExternZaaknummer); }
  void ZaakOpschorten(int ZaakID, int NieuweOpschortstatus, const QString& RedenOpschorting,
                      TDateTime EindTermijn) override {
    FClient.ZaakOpschorten(ZaakID, NieuweOpschortstatus, RedenOpschorting, EindTermijn);
  }
  bool GetDocument(int DocID, const QString& ExternID, const QString& FileName, bool IsGesDoc,
                   bool DoCommit) override {
    return FClient.GetDocument(DocID, ExternID, FileName, nullptr, IsGesDoc, DoCommit);
  }
  QString GetDocumentLink(const QString& ExternID) override { return FClient.GetDocumentLink(ExternID); }

 private:
  TZsDmsClient FClient;
};

// Documents the ZS-DMS reported for its cases become local copies in the
// dossier of the case.
class TExternDocumenten : public IExternDocumenten {
 public:
  void AddZsDmsDocument(const TXmlNode& DocumentObject, const QString& TempFile, TDateTime Toegevoegd) override {
    TExternDocument document;
    ZsDmsObjectToExternDocument(DocumentObject, TempFile, &document, false);
    document.TempFilePath = TempFile;
    document.LokaalOpslaan = true;
    document.RegistratieDatum = Toegevoegd;
    document.AddToDb(-1, -1, -1);
  }
};

TExternDocumenten& ExternDocumentenService() {
  static TExternDocumenten service;
  return service;
}

}  // namespace

void RegisterCouplings() {
  TCouplingServices& services = CouplingServices();
  services.NewZsDmsClient = [](int GebiedID) -> std::unique_ptr<IZsDmsZaakClient> {
    return std::make_unique<TZsDmsZaakClient>(GebiedID);
  };
  services.ExternDocumenten = &ExternDocumentenService();
}

void UnregisterCouplings() {
  TCouplingServices& services = CouplingServices();
  services.NewZsDmsClient = nullptr;
  services.ExternDocumenten = nullptr;
}
