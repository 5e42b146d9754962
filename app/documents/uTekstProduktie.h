#pragma once
// Letter production: one letter (or a series, one per record of a print
// group) from a template, for the subject, company, person, process, area
// and user set on the single instance. By the area setting
// "gebruik_nieuwe_produktiemethode" the letter is made by the external
// production program (fed with the production data file) or in-process
// (uPapaTekstProd); in-process letters are registered as DOCUMENT rows with
// their document number and linked to the permit, appendix, Bibob check,
// enforcement record or exemption they belong to.
//
// Failures: the in-process route shows its failures in a dialog and
// returns; the steps before it and the external route raise.
#include <QString>

#include "uPapaTekstProd.h"

// The external production program: a separate program beside the
// executable, started with the data file and the options.
extern const QString kExternTekstProductieProgramma;

class TTekstProduktie : public TPapaTekstProd {
 public:
  TTekstProduktie();
  ~TTekstProduktie() override;

  int Produkttypenr() const { return FProdukttypenr; }
  int ZaakNr() const { return FZaakNr; }
  int HuidigGebiedVanSubject() const { return FHuidigGebied; }

  void GenerateDocument(const QString& Document) override;
  bool IsConditionTrue(const QString& Name) override;

  // Template updates wait beside the program: an XML file in "docupdate" or
  // a "docreplace4" folder that is not empty.
  static bool HasDocUpdate();
  static bool HasDocUpdate(const QString& ProgramFolder);

  // The production of the run's letters as the program sees them; for
  // callers that show their own window.
  std::function<void(const QString& Caption)> OnCaption;

 protected:
  // The user to make the letter for, asked when GebruikerID is 0; -1 when
  // none was chosen.
  virtual int VraagGebruiker();
  // The document number asked before an external run; 0 when cancelled.
  virtual int VraagDocumentnummer();

  void ExterneRoute(const QString& Document);
  void WordRoute(const QString& Document);
  void Series(const QString& Document, const QString& Group);
  // Registers the letter just made as one committed unit; without its row
  // the letter's file goes (unless the commit's outcome is not known).
  void Registreer(const QString& Document);
  void Links();

 private:
  void RegistreerRij(const QString& Document);
  // Takes the next number of the process's document counter, waiting a
  // bounded time for another workstation's registration on it.
  int NeemTeller();

  int FProdukttypenr = -1;
  int FZaakNr = -1;
  int FDocumentID = -1;
  int FHuidigGebied = 1;
};

class TfrmSelecteerGebruiker;
class TfrmVraagDocumentnummer;

// The single letter-production form of the program: the run's logic with
// its status window and its two dialogs.
class TfrmTekstProduktie : public TfrmPapaTekstProd, public TTekstProduktie {
  Q_OBJECT

 public:
  explicit TfrmTekstProduktie(QWidget* parent = nullptr);
  ~TfrmTekstProduktie() override;

 protected:
  int VraagGebruiker() override;
  int VraagDocumentnummer() override;
};

// The program's letter production; set by the main block, which owns it.
extern TfrmTekstProduktie* frmTekstProduktie;
