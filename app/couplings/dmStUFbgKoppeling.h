#pragma once
// The one way from the program to the person registers: a person looked up
// by BSN (the municipality's own register first: StUF-bg for the supplier
// "Centric", else the VariZid relay; then GBA-V when nobody is found and the
// area allows it), the bookkeeping of the register subscriptions, and the
// register's notifications applied to persons, sub-persons and companies
// with an open report per subject.
//
// A person's key is the BSN left-padded with "0" to nine characters. Look-ups
// and subscription bookkeeping never commit; the notification run commits
// each of its two units of work, and a failing unit rolls back to its own
// savepoint so that other work pending in the transaction stays.
#include <QString>

#include "uCouplingServices.h"
#include "uDataSet.h"

class TmodStUFbgKoppeling : public IPersoonAbonnementen {
 public:
  TmodStUFbgKoppeling() = default;
  TmodStUFbgKoppeling(const TmodStUFbgKoppeling&) = delete;
  TmodStUFbgKoppeling& operator=(const TmodStUFbgKoppeling&) = delete;

  // A service program sets it: another log folder for the relay and no
  // dialogs.
  bool ServiceMode() const { return FServiceMode; }
  void SetServiceMode(bool Value) { FServiceMode = Value; }

  // --- look-up and subscriptions -------------------------------------------------
  bool GetPersoon(const QString& BSN, int Gebied, QString& Persoon, QString& Error) override;
  bool HeeftAbonnement(const QString& BSN, bool& Bevestigd) override;
  void CheckAndUpdatePersoonAbonnement(const QString& SleutelZAV, const QString& SleutelGBA, int Gebied, bool UitGbaV,
                                       const QString& FunctieAdresGbaV) override;
  void PersoonAbonnementOpzeggen(const QString& BSN) override;
  void OpzeggingPersoonAbonnementAnnuleren(const QString& SleutelZAV);
  void VerwerkAbonnementenUpdates() override;

  // --- notifications ---------------------------------------------------------------
  void DoStUFbgUpdate(bool RegardlessOfPriorChecks, bool RetryFailed) override;
  TDataSetPtr GetOverledenen() override;
  bool NieuweOverledenenGemeld() override;
  TDataSetPtr GetWijzigingenSubject(int SubjectId) override;
  bool SubjectGewijzigd(int SubjectId) override;
  void SetKennisgevingOverlijdenAkkoord(int KennisgevingNr, int GebruikerId) override;
  void SetWijzigingenSubjectAkkoord(int SubjectId, int GebruikerId) override;
  void LogAbonnementen() override;
  void LogOnverwerkteKennisgevingen() override;
  void FixVoorloopnulDubbelingen() override;

 private:
  void NieuwAbonnement(const QString& SleutelZAV, const QString& SleutelGBA, int Gebied, bool UitGbaV,
                       const QString& FunctieAdresGbaV);
  void VerwerkAbonnement(const TDataSet& Row);
  void VerwerkKennisgeving(const TDataSet& Row, bool RetryFailed);
  int ProcessToevoeging(const TDataSet& Row);
  int ProcessWijzigingOfCorrectie(const TDataSet& Row);
  void PasWijzigingToe(const TDataSet& Row, const QString& Tabel, int Id);
  void VulAdrGroep(const TDataSet& Row, const QString& Tabel, const QString& Prefix, int Id);
  int VerwerkOverlijden(const TDataSet& Row);
  void MeldWijzigingBijSubject(int SubjectID, int KennisgevingID, bool Overleden);
  bool WijzigingBestaat(int SubjectID, int KennisgevingID);
  void ShowErrorUnlessQuiet(const QString& Text);

  bool FServiceMode = false;
};

extern TmodStUFbgKoppeling* modStUFbgKoppeling;
