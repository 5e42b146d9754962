#pragma once
// Enabling and disabling a whole panel of input controls at once, placing
// a dialog at the mouse, and a dialog's row of "&OK" and "&Annuleren".
class QDateTimeEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Sets the enabled state of the control when it is an edit (numeric edits
// included), label, push button, combo box, memo, check box, date or time
// edit or spin box; any other widget keeps its own state and the routine is
// applied to each of its child widgets instead.
void EnableAllControls(QWidget* Control);
void DisableAllControls(QWidget* Control);

// Places a dialog centred on the mouse, inside the screen under it.
void PlaceAtMouse(QWidget* Form);

// A row with "&OK" (the default button) and "&Annuleren" at its right end,
// both named as their pointers (cmdOK, cmdAnnuleren) and owned by Dialog.
QHBoxLayout* OKAnnulerenKnoppen(QWidget* Dialog, QPushButton*& OK, QPushButton*& Annuleren);

// Makes a click in the date edit select the part (day, month, year) under
// the pointer, as a double click does, so that digits typed after a single
// click replace it and move on to the next part ("01032020": 01-03-2020).
void SelectDatePartOnClick(QDateTimeEdit* Edit);
