/*
 * Opens the protected inside of a front-office request to tests that want to run one step at a
 * time. The constructor writes the starting state an entry operation would have left: message,
 * kind, date and case key. After that a test fills in what earlier steps would have found, calls
 * one forwarded step and reads the result back from the same request. Nothing is copied, so the
 * request has to outlive the wrapper.
 */
#pragma once
// Single steps of the front-office intake, driven one by one.
#include <QStringList>

#include "uAanvraag.h"
#include "uOstvFoRequest.h"

class TOstvFoRequestTest {
 public:
  // One value switches on exactly one of the three kind flags in the constructor, so a request
  // cannot start as two kinds at once.
  enum TSoort { Horeca, Evenement, Beheerders };

  // A request on the message as its kind's entry operation would start it
  // (without registering or storing anything).
  TOstvFoRequestTest(TOstvFoRequest& Request, const TXmlDocument& Bericht, TSoort Soort) : R(Request) {
    R.FRequest = Bericht;
    R.FIsHorecaAanvraag = Soort == Horeca;
    R.FIsEvenementAanvraag = Soort == Evenement;
    R.FIsWijzigingLeidinggevenden = Soort == Beheerders;
    R.FAanvraagDatum = EncodeDate(2024, 3, 14);
    R.FExterneZaaksleutel = QStringLiteral("HOR.2024.0001");
  }

  void VraagAan(TCurrentProduktType Type) { R.VraagAan(Type); }
  // This accessor and those like it return references, so a test can both preset a field before a
  // step and read it afterwards.
  int& SubjectID() { return R.FSubjectID; }
  int& BedrijfID() { return R.FBedrijfID; }
  int& SubpersoonID() { return R.FSubpersoonID; }
  QString& Bsn() { return R.FBsn; }
  QString& Kvk() { return R.FKvk; }
  QString& Vestigingsnummer() { return R.FVestigingsnummer; }
  QString& TypeEvenement() { return R.FTypeAangevraagdEvenement; }
  bool& Betaald() { return R.FBetaald; }
  int Bedrag() const { return R.FBedrag; }
  const QString& Adres() const { return R.FAdres; }
  const QString& RedenAanvraag() const { return R.FRedenAanvraag; }
  const QString& Handelsnaam() const { return R.FHandelsnaam; }
  QStringList Betrokkenen() const { return R.FBetrokkenen.keys(); }
  // Gives the park reasons in the order they were added, as category number, colon and text. A
  // reason of category 0 with text x reads 0:x.
  QStringList Redenen() const {
    QStringList lijst;
    for (const auto& r : R.FParkeerRedenen) lijst << QString::number(int(r->FCategorie)) + QLatin1Char(':') + r->FMelding;
    return lijst;
  }
  // Dereferences the request's form pointer, so it may be called only while the request has a
  // form.
  TfrmAanvraag& Form() const { return *R.FfrmAanvraag; }

  void VerwerkElementBetaalgegevens() { R.VerwerkElementBetaalgegevens(); }
  void GetBsnOfKvkEnVestigingsnummer() { R.GetBsnOfKvkEnVestigingsnummer(); }
  void HaalPersonenOpUitGBA() { R.HaalPersonenOpUitGBA(); }
  void RegistreerZaak() { R.RegistreerZaak(); }
  QString GetZaakOmschrijving() { return R.GetZaakOmschrijving(); }
  void PrepFrmAanvraag() { R.PrepFrmAanvraag(); }
  void VulFrmAanvraagAdres() { R.VulFrmAanvraagAdres(); }
  void VerwerkContactGegevens() { R.VerwerkContactGegevens(); }
  void VerwerkAanvraagFormulier() { R.VerwerkAanvraagFormulier(); }
  void CheckRequirements() { R.CheckRequirements(); }
  void CheckProductenHoreca() { R.CheckProductenHoreca(); }
  void CheckProductenEvenementen() { R.CheckProductenEvenementen(); }
  void VerwerkElementRedenAanvraag() { R.VerwerkElementRedenAanvraag(); }
  static QString GetRedenAanvraagQv(const QString& Code) { return TOstvFoRequest::GetRedenAanvraagQv(Code); }
  void VerwerkElementProducttype() { R.VerwerkElementProducttype(); }
  void LockSubject() { R.LockSubject(); }
  void AfrondenVerwerking() { R.AfrondenVerwerking(); }

 private:
  // Refers to the test's own request, so steps called here and calls made directly on that request
  // work on the same state.
  TOstvFoRequest& R;
};
