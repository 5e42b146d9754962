#pragma once
// Another screen beside background work that runs on a timer: it opens its
// unit, with one pending change (the subject named "scherm"), before the
// work's first tick, and cancels it at that first tick, once Bekijk has
// looked at what the work did so far. Work that waits for units opened
// after it was asked ticks at least twice and stores nothing of the screen.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "uSavepointGuard.h"
#include "uZavDatabase.h"

namespace apptest {

class TSchermBijEersteTik {
 public:
  TSchermBijEersteTik(QTimer* Tik, int Subject, std::function<void()> Bekijk) {
    QTimer::singleShot(0, &FContext, [this, Subject] {
      FScherm = std::make_unique<TSavepointGuard>(*ZavDatabase);
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("update subject set naam = 'scherm' where subjectid = %1").arg(Subject));
    });
    QObject::connect(Tik, &QTimer::timeout, &FContext, [this, Bekijk = std::move(Bekijk)] {
      if (++FTikken != 1) return;
      Bekijk();
      if (FScherm) FScherm->Rollback();
    });
  }
  // The work's ticks so far, and whether the screen opened before the first.
  int Tikken() const { return FTikken; }
  bool Geopend() const { return FScherm != nullptr; }
  // The rows of the screen's change that were committed: none, when the
  // work waited.
  static QString Vastgelegd() { return QStringLiteral("select count(*) from subject where naam = 'scherm'"); }

 private:
  QObject FContext;
  std::unique_ptr<TSavepointGuard> FScherm;
  int FTikken = 0;
};

}  // namespace apptest
