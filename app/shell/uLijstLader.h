#pragma once
// Reads a subject list in a worker thread, so that the main window takes
// input while a long list is read: the statement runs on a connection of its
// own (a read-only, read-committed transaction beside the program's one),
// and the rows are made and ordered there. Only the finished rows reach the
// user-interface thread, all at once; the worker touches no widget, no
// data module and not the program's connection.
#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "uLog.h"
#include "uSubjectListView.h"
#include "uZoeken.h"

class TLijstLader : public QObject {
  Q_OBJECT

 public:
  // What a reading takes, all of it read on the user-interface thread.
  struct TVerzoek {
    QString SQL;
    // The database and the account of the program's connection.
    QString DatabaseString;
    QString UserName;
    QString Password;
    bool UseInterbase6 = false;
    TfrmZoeken::TBedrijfRijOpties Opties;
    // The order of the list; the compare must be safe on another thread.
    TSubjectListView::TSortType SortType = TSubjectListView::stNone;
    TSubjectListView::TCompare Compare;
  };
  // What it gives: the rows, ordered unless their places still have to be
  // looked up (Rijen.PlaatsNummers not empty: Rijen.Rows holds them
  // unordered); or the error that ended it.
  struct TResultaat {
    TfrmZoeken::TBedrijfRijen Rijen;
    TSubjectListView::TOrderedRows Geordend;
    std::exception_ptr Fout;
  };
  using TKlaar = std::function<void(TResultaat& Resultaat)>;
  // Run by the worker once it is connected, before its statement, with the
  // flag that Stop sets (so that a test can hold the worker and still let it
  // stop).
  using TPoort = std::function<void(const std::atomic<bool>& Stop)>;

  explicit TLijstLader(QObject* parent = nullptr);
  // Stops a reading that runs.
  ~TLijstLader() override;

  // Starts reading (after stopping one that runs). Klaar gets the outcome on
  // the user-interface thread, from the event loop or from Wacht, unless
  // Stop came first.
  void Start(TVerzoek Verzoek, TKlaar Klaar);
  // Stops a reading: its statement is cancelled, the worker waited for, and
  // its Klaar never runs. Does nothing when none runs.
  void Stop();
  // Waits for the reading and runs its Klaar now; false when none ran.
  bool Wacht();
  // A reading was started and its Klaar has not yet run.
  bool Bezig() const { return bool(FKlaar); }

  // For tests: the gate every later worker passes first (empty: none).
  static void SetTestPoort(TPoort Poort);

 private:
  struct TGedeeld;
  // Runs the Klaar of reading Generatie with its result, when that reading
  // is still the current one and its result has not been delivered.
  void Lever(quint64 Generatie);
  void Join();

  std::thread FThread;
  std::shared_ptr<TGedeeld> FGedeeld;
  quint64 FGeneratie = 0;
  TKlaar FKlaar;
  // The workers' connections log nothing: their statement and its outcome
  // are logged on the user-interface thread, and a cancelled statement is
  // no error.
  TLog FStilleLog{false, false};
};
