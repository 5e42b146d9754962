#pragma once
// The small builders the intake and person dialogs make their fields with:
// each widget gets its object name, by which the tests and the layout find
// it.
#include <QComboBox>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "dmZAVIniFile.h"

namespace casewidgets {

// Whether the setting is exactly "ja" in the area.
inline bool InstellingJa(const char* Naam, int Gebied) {
  return TmodZavIniFile::InstellingIsJa(QLatin1String(Naam), Gebied);
}

// A line edit; MaxLength 0 leaves the length free.
inline QLineEdit* Veld(QWidget* Parent, const char* Name, int MaxLength = 0) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(QLatin1String(Name));
  if (MaxLength > 0) edit->setMaxLength(MaxLength);
  return edit;
}

// A combo box; an editable one never adds what is typed to its list.
inline QComboBox* Box(QWidget* Parent, const char* Name, bool Editable) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(QLatin1String(Name));
  box->setEditable(Editable);
  if (Editable) box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

inline QPushButton* Knop(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* button = new QPushButton(Caption, Parent);
  button->setObjectName(QLatin1String(Name));
  return button;
}

}  // namespace casewidgets
