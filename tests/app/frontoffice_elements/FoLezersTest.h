#pragma once
// The element readers of the front-office intake driven one by one on a
// message and an existing company, and what they leave in the dossier.
#include <QString>
#include <memory>

#include "FrontOfficeTest.h"
#include "uOstvFoRequest.h"

// Opens the intake's steps and state to the tests (a friend of the intake).
class TOstvFoRequestTest {
 public:
  TOstvFoRequestTest();
  ~TOstvFoRequestTest();

  TOstvFoRequest& Request() { return *FRequest; }
  // The message the readers read.
  void Bericht(const QString& Xml);
  void Subject(int SubjectID, int BedrijfID);
  void Kind(bool Horeca, bool Evenement, bool Beheerders);
  void VraagAan(TCurrentProduktType ProduktType);
  void Betrokkene(const QString& Bsn, const QString& PersoonXml);
  void Betaald(bool Value);
  void TypeEvenement(const QString& Type);
  void Bsn(const QString& Bsn);
  void AanvraagDatum(TDateTime Datum);
  int BedrijfID() const;
  int ExploitantID() const;
  int Ondernemingsvorm() const;
  QString ParkeerRedenen() const;

  // The readers.
  void VulAangevraagdeProdukttypesDh();
  void VulAangevraagdeProdukttypesWbDh();
  void VulAangevraagdeProdukttypesEv();
  QList<int> Aangevraagd() const;
  void VerwerkBedrijfstype();
  void VerwerkElementZaak();
  void VerwerkElementenInrichtingsgegevens(const QString& Naam);
  void VerwerkElementenTerrasgegevens();
  void VerwerkElementExploitatie();
  void SetSubjectSoort(const QString& Soort);
  void VerwerkElementDrankEnHoreca();
  void VerwerkElementAanwezigheid();
  void VerwerkElementSpeelautomatenhal();
  void VerwerkElementVoorlopigeVergunning();
  void VerwerkElementSeksbedrijf();
  void VerwerkElementGegevensDeel1();
  void VerwerkElementGegevensDeel2();
  void VerwerkElementEvenementtype();
  void SetTypeOverigeVergunning();
  void VerwerkElementAanvrager();
  void VerwerkElementGeluidEnMuziek();
  void VerwerkElementVerkeerEnBereikbaarheid();
  void VerwerkElementOverige();
  void VerwerkElementDrankEnEtenswaren();
  void VerwerkElementCollecte();
  void VerwerkElementEvangelie();
  int GetStadsdeelcode(const QString& Naam);
  void SaveLeges();
  void VerwerkElementenMedewerker();

 private:
  std::unique_ptr<TOstvFoRequest> FRequest;
};

class FoLezersTest : public FrontOfficeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "ja" for a yes/no item that is set, its text for a text item, "-" when
  // the subject has no such item.
  QString Item(const QString& Chapter, const QString& Name) const;
  QString Schaduw(const QString& Veld) const;
  // A subject kind the program knows.
  static int AddSubjectSoort(const QString& Beschrijving);
  // A PERSOON row born 2-1-1970 in 's-Gravenhage; returns its id.
  static int AddPersoon(const QString& Achternaam, const QString& Bsn, const QString& Voornaam = QString());
  // A process of the product type with a running case.
  int AddLopendProces(int ProduktType);

  int FSubject = -1;
  int FBedrijf = -1;
  std::unique_ptr<TOstvFoRequestTest> FFo;
};
