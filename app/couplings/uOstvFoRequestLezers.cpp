// The element readers of the front-office intake that have no unit of their
// own yet raise here, so a request that needs one is parked with a clear
// reason instead of being half taken in. A reader moves out of this file
// into its unit (uOstvFoRequestHoreca.cpp, uOstvFoRequestEvenement.cpp,
// uOstvFoRequestLeges.cpp) together with its body.
#include "uOstvFoRequest.h"

namespace {
// Stops the intake as soon as one of these element readers is called. Each body passes its own
// name to this helper, which raises an exception, so nothing is read from the message or written
// to the database here. Whatever a caller did before the call is not undone by these bodies and is
// left to whoever catches the exception.
[[noreturn]] void NietBeschikbaar(const char* Naam) {
  // The name ends up in the text, so SaveLeges gives "THorecaRequest.SaveLeges is niet
  // beschikbaar."
  throw Exception(QStringLiteral("THorecaRequest.%1 is niet beschikbaar.").arg(QLatin1String(Naam)));
}
}  // namespace

// The name is typed by hand in each body; keep it equal to the method's name when renaming, or the
// reported reason points to the wrong reader.
void TOstvFoRequest::VulAangevraagdeProdukttypesDh() { NietBeschikbaar("VulAangevraagdeProdukttypesDh"); }
void TOstvFoRequest::VulAangevraagdeProdukttypesWbDh() { NietBeschikbaar("VulAangevraagdeProdukttypesWbDh"); }
void TOstvFoRequest::VerwerkBedrijfstype() { NietBeschikbaar("VerwerkBedrijfstype"); }
void TOstvFoRequest::VerwerkElementZaak() { NietBeschikbaar("VerwerkElementZaak"); }
// The parameter has no name because the body doesn't use it; the element name asked for is
// therefore absent from the reported reason.
void TOstvFoRequest::VerwerkElementenInrichtingsgegevens(const QString&) {
  NietBeschikbaar("VerwerkElementenInrichtingsgegevens");
}
void TOstvFoRequest::VerwerkElementenTerrasgegevens() { NietBeschikbaar("VerwerkElementenTerrasgegevens"); }
void TOstvFoRequest::VerwerkElementExploitatie() { NietBeschikbaar("VerwerkElementExploitatie"); }
void TOstvFoRequest::VerwerkElementDrankEnHoreca() { NietBeschikbaar("VerwerkElementDrankEnHoreca"); }
void TOstvFoRequest::VerwerkElementAanwezigheid() { NietBeschikbaar("VerwerkElementAanwezigheid"); }
void TOstvFoRequest::VerwerkElementSpeelautomatenhal() { NietBeschikbaar("VerwerkElementSpeelautomatenhal"); }
void TOstvFoRequest::VerwerkElementVoorlopigeVergunning() { NietBeschikbaar("VerwerkElementVoorlopigeVergunning"); }
void TOstvFoRequest::VerwerkElementSeksbedrijf() { NietBeschikbaar("VerwerkElementSeksbedrijf"); }

// The same pattern for the readers of an event request.
void TOstvFoRequest::VulAangevraagdeProdukttypesEv() { NietBeschikbaar("VulAangevraagdeProdukttypesEv"); }
void TOstvFoRequest::VerwerkElementGegevensDeel1() { NietBeschikbaar("VerwerkElementGegevensDeel1"); }
void TOstvFoRequest::VerwerkElementGegevensDeel2() { NietBeschikbaar("VerwerkElementGegevensDeel2"); }
void TOstvFoRequest::VerwerkElementEvenementtype() { NietBeschikbaar("VerwerkElementEvenementtype"); }
void TOstvFoRequest::SetTypeOverigeVergunning() { NietBeschikbaar("SetTypeOverigeVergunning"); }
void TOstvFoRequest::VerwerkElementAanvrager() { NietBeschikbaar("VerwerkElementAanvrager"); }
void TOstvFoRequest::VerwerkElementGeluidEnMuziek() { NietBeschikbaar("VerwerkElementGeluidEnMuziek"); }
void TOstvFoRequest::VerwerkElementVerkeerEnBereikbaarheid() { NietBeschikbaar("VerwerkElementVerkeerEnBereikbaarheid"); }
void TOstvFoRequest::VerwerkElementOverige() { NietBeschikbaar("VerwerkElementOverige"); }
void TOstvFoRequest::VerwerkElementDrankEnEtenswaren() { NietBeschikbaar("VerwerkElementDrankEnEtenswaren"); }
void TOstvFoRequest::VerwerkElementCollecte() { NietBeschikbaar("VerwerkElementCollecte"); }
void TOstvFoRequest::VerwerkElementEvangelie() { NietBeschikbaar("VerwerkElementEvangelie"); }

// Raises even for a message without cost lines, since the message isn't looked at first.
void TOstvFoRequest::SaveLeges() { NietBeschikbaar("SaveLeges"); }
void TOstvFoRequest::VerwerkElementenMedewerker() { NietBeschikbaar("VerwerkElementenMedewerker"); }
