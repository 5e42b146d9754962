/*
 * Holds what the person screens' tests share: it makes persons and roles as rows and works modal
 * dialogs from timers. An open modal dialog blocks the test that opened it, so WhenShown or
 * WhenShownAs must be called beforehand; the timer then fires inside the dialog's event loop.
 * WhenShownAs keeps looking until its caption is active and hands over to WhenShown.
 */
#include "PersoonTest.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

void PersoonTest::SetUp() {
  AppDbTest::SetUp();
  FPersoonLib = std::make_unique<TAppModules>(TAppModules::amPersoonLib);
  FRegister = std::make_unique<TCouplingRecorder>();
}

void PersoonTest::TearDown() {
  FRegister.reset();
  FPersoonLib.reset();
  AppDbTest::TearDown();
}

int PersoonTest::AddPersoon(const QString& achternaam, const QString& voornaam, const QString& sofinummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer, isrechtspersoon) "
                      "values (%1, %2, %3, %4, -1)")
           .arg(id)
           .arg(Lit(achternaam), Lit(voornaam), Lit(sofinummer)));
  return id;
}

void PersoonTest::AddRol(int persoon, int subject, int produktType, int rol) {
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, %3, %4)")
           .arg(persoon)
           .arg(subject)
           .arg(produktType)
           .arg(rol));
}

void PersoonTest::WhenShown(std::function<void()> Action) {
  QTimer::singleShot(0, [Action = std::move(Action)] {
    // A QPointer turns null if Action deletes the dialog, so the check below never touches a
    // destroyed one.
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    Action();
    // A failed check must not leave the test waiting on an open dialog.
    if (dialog && dialog->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog->done(2);
    }
  });
}

void PersoonTest::WhenShownAs(const QString& Caption, std::function<void()> Action) {
  QTimer::singleShot(5, [Caption, Action = std::move(Action)]() mutable {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog && dialog->isVisible() && dialog->windowTitle() == Caption)
      WhenShown(std::move(Action));
    else
      WhenShownAs(Caption, std::move(Action));
  });
}
