/*
 * Stacks the person panel above a memo that names the subjects where the person has a role.
 * UpdateUI fills both from the same person number, and Clear empties both.
 */
#include "fmPersoonInfoExtra.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "fmPersoonInfo.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uZavDatabase.h"

TsfmPersoonInfoExtra::TsfmPersoonInfoExtra(QWidget* parent) : QGroupBox(QStringLiteral("Persoon"), parent) {
  setObjectName(QStringLiteral("sfmPersoonInfoExtra"));
  auto* layout = new QVBoxLayout(this);
  sfmPersoonInfo = new TsfmPersoonInfo(this);
  memSubjecten = new QPlainTextEdit(this);
  memSubjecten->setObjectName(QStringLiteral("memSubjecten"));
  memSubjecten->setReadOnly(true);
  memSubjecten->setMaximumHeight(70);
  layout->addWidget(sfmPersoonInfo, 1);
  layout->addWidget(memSubjecten);
}

void TsfmPersoonInfoExtra::UpdateUI(int PersoonID) {
  // Subject and product type are -1, so the panel leaves out the role and uses area 1.
  sfmPersoonInfo->UpdateUI(PersoonID, -1, -1);
  TDataSetPtr subjecten = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select distinct(subjectnr) from rolpersoon where persoonnr = %d"), PersoonID));
  QStringList namen;
  for (; !subjecten->Eof(); subjecten->Next()) {
    // One extra query per subject number. A subject that is gone or has a blank name is skipped,
    // so no empty entry appears between the commas.
    const QString naam = ZavDatabase->GetText(Fmt(QStringLiteral("SELECT NAAM FROM SUBJECT WHERE SUBJECTID = %d"),
                                                  subjecten->Fields(0).AsInteger()))
                             .trimmed();
    if (!naam.isEmpty()) namen << naam;
  }
  memSubjecten->setPlainText(namen.isEmpty() ? QString()
                                             : QStringLiteral("Staat genoteerd bij subject ") +
                                                   namen.join(QStringLiteral(", ")));
}

void TsfmPersoonInfoExtra::Clear() {
  // Relies on no person having number -1: the panel then takes its not-found path.
  sfmPersoonInfo->UpdateUI(-1, -1, -1);
  memSubjecten->clear();
}
