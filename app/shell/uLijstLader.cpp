#include "uLijstLader.h"

#include <QScopeGuard>
#include <mutex>

#include "uFbBaseDatabase.h"

namespace {

TLijstLader::TPoort& TestPoort() {
  static TLijstLader::TPoort poort;
  return poort;
}

}  // namespace

// What the user-interface thread and one worker share.
struct TLijstLader::TGedeeld {
  std::atomic<bool> Stop{false};
  std::mutex Lock;
  // The worker's connection while a statement may run on it (under Lock).
  TFbBaseDatabase* Db = nullptr;
  // The outcome, until it is delivered (under Lock).
  std::unique_ptr<TResultaat> Resultaat;
};

TLijstLader::TLijstLader(QObject* parent) : QObject(parent) {}

TLijstLader::~TLijstLader() { Stop(); }

void TLijstLader::SetTestPoort(TPoort Poort) { TestPoort() = std::move(Poort); }

void TLijstLader::Start(TVerzoek Verzoek, TKlaar Klaar) {
  Stop();
  auto gedeeld = std::make_shared<TGedeeld>();
  FGedeeld = gedeeld;
  FKlaar = std::move(Klaar);
  const quint64 generatie = ++FGeneratie;
  TLog* log = &FStilleLog;
  FThread = std::thread([this, gedeeld, generatie, log, poort = TestPoort(), verzoek = std::move(Verzoek)] {
    auto resultaat = std::make_unique<TResultaat>();
    try {
      if (!gedeeld->Stop) {
        TFbBaseDatabase db;
        db.SetDatabaseName(QStringLiteral("ZavDatabaseLijst"));
        db.SetDatabaseString(verzoek.DatabaseString);
        db.SetUserName(verzoek.UserName);
        db.SetPassword(verzoek.Password);
        db.SetUseInterbase6(verzoek.UseInterbase6);
        db.SetReadOnly(true);
        db.SetLogTo(log);
        db.Connect();
        {
          std::lock_guard l(gedeeld->Lock);
          gedeeld->Db = &db;
        }
        // Stop cancels no statement once the connection is on its way out.
        const auto losgelaten = qScopeGuard([&] {
          std::lock_guard l(gedeeld->Lock);
          gedeeld->Db = nullptr;
        });
        if (poort) poort(gedeeld->Stop);
        if (!gedeeld->Stop) {
          TDataSetPtr query = db.OpenQuery(verzoek.SQL);
          resultaat->Rijen = TfrmZoeken::MaakBedrijfRijen(*query, verzoek.Opties, &gedeeld->Stop);
        }
      }
      if (!gedeeld->Stop && resultaat->Rijen.PlaatsNummers.empty())
        resultaat->Geordend =
            TSubjectListView::OrderRows(std::move(resultaat->Rijen.Rows), verzoek.SortType, verzoek.Compare);
    } catch (...) {
      resultaat->Fout = std::current_exception();
    }
    if (gedeeld->Stop) return;
    {
      std::lock_guard l(gedeeld->Lock);
      gedeeld->Resultaat = std::move(resultaat);
    }
    // The loader outlives the worker (Stop joins it); a delivery that comes
    // after a Stop or a Wacht finds nothing to deliver.
    QMetaObject::invokeMethod(this, [this, generatie] { Lever(generatie); }, Qt::QueuedConnection);
  });
}

void TLijstLader::Join() {
  if (FThread.joinable()) FThread.join();
}

void TLijstLader::Stop() {
  if (!FGedeeld) return;
  ++FGeneratie;
  FKlaar = nullptr;
  {
    TGedeeld& gedeeld = *FGedeeld;
    gedeeld.Stop = true;
    std::lock_guard l(gedeeld.Lock);
    if (gedeeld.Db) gedeeld.Db->CancelOperation();
  }
  Join();
  FGedeeld.reset();
}

bool TLijstLader::Wacht() {
  if (!FGedeeld) return false;
  Join();
  const bool bezig = Bezig();
  Lever(FGeneratie);
  return bezig;
}

void TLijstLader::Lever(quint64 Generatie) {
  if (Generatie != FGeneratie || !FGedeeld || !FKlaar) return;
  std::unique_ptr<TResultaat> resultaat;
  {
    std::lock_guard l(FGedeeld->Lock);
    resultaat = std::move(FGedeeld->Resultaat);
  }
  if (!resultaat) return;
  Join();
  FGedeeld.reset();
  // Cleared before it runs: Klaar may start the next reading.
  const TKlaar klaar = std::exchange(FKlaar, nullptr);
  klaar(*resultaat);
}
