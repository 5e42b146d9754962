#pragma once
// The tests of a person's details window, its children, bye-law fields and
// history, and of the case list and case window: a new database with the
// central data modules (AppDbTest), the settings module and the program's
// case window, with builders of the rows these screens read.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "uCompat.h"
#include "uZaak.h"

class QTreeWidget;

class PersonDetailsTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A natural person (legal person with Naam); returns the id.
  static int AddPersoon(const QString& Achternaam, const QString& Voornaam = QStringLiteral("Jan"),
                        const QString& Tussenvoegsel = QString(), const QString& Sofinummer = QString(),
                        int IsRechtspersoon = 0, const QString& Naam = QString());
  // A case of the subject, decided on BesluitDD (0: undecided, NULL).
  static int AddZaak(int Subject, int ProduktType = 1, TDateTime BesluitDD = 0);
  // A column of a case set to a text (apostrophes doubled) or a date.
  static void SetZaak(int Zaak, const QString& Kolom, const QString& Waarde);
  static void SetZaakDatum(int Zaak, const QString& Kolom, TDateTime Waarde);
  // Each row of a list as its columns joined by "|", without hidden ones.
  static QStringList Rows(const QTreeWidget* List, int Columns = -1);
  static QString Ts(TDateTime Value);

  std::unique_ptr<TmodZavIniFile> FIniFile;
  std::unique_ptr<TfrmZaak> FZaak;
  std::unique_ptr<TmodPersoonLib> FPersoonLib;
};

// Runs Action on the modal dialog of type T as soon as it is up; a dialog
// the action left open is reported and closed, so a test never hangs.
template <typename T>
void WhenModal(std::function<void(T*)> Action) {
  QTimer::singleShot(0, [Action] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      WhenModal<T>(Action);
      return;
    }
    QPointer<T> guard(dialog);
    Action(dialog);
    if (guard && guard->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      static_cast<QDialog*>(guard.data())->done(QDialog::Rejected);
    }
  });
}
