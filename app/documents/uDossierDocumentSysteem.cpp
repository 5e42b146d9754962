/*
 * Keeps one registered maker for the whole program and asks it for a new client on each request,
 * raising with the system's name while none is registered.
 */
#include "uDossierDocumentSysteem.h"

namespace {

// A function-local static exists from its first use, so registration works whatever the
// initialisation order.
TDossierDocumentSysteemMaker& Maker() {
  static TDossierDocumentSysteemMaker maker;
  return maker;
}

QString Naam(TDocumentSysteem systeem) {
  switch (systeem) {
    case TDocumentSysteem::Corsa:
      return QStringLiteral("Corsa");
    case TDocumentSysteem::EDocs:
      return QStringLiteral("eDocs");
    case TDocumentSysteem::ZsDms:
      return QStringLiteral("ZsDms");
    case TDocumentSysteem::Verseon:
      return QStringLiteral("Verseon");
  }
  return QString();
}

}  // namespace

void RegisterDossierDocumentSysteem(TDossierDocumentSysteemMaker AMaker) { Maker() = std::move(AMaker); }

std::unique_ptr<IDossierDocumentSysteem> NewDossierDocumentSysteem(TDocumentSysteem Systeem, int GebiedID) {
  if (!Maker()) throw ECouplingUnavailable(Fmt(QStringLiteral("Koppeling niet beschikbaar: %s"), Naam(Systeem)));
  return Maker()(Systeem, GebiedID);
}
