// Renders a form with every control to a picture in the build folder, for a
// person to look at.
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "QvEditPlus.h"
#include "QvIntegerEdit.h"
#include "TestSupport.h"
#include "uKiesItem.h"
#include "uMultiRadioGroupList.h"
#include "uNumEdit.h"
#include "uQvInputQuery.h"
#include "uQvSelectFromList.h"
#include "uSelectList.h"
#include "uURLImage.h"
#include "uURLLabel.h"

namespace {

// A dialog shown as a part of the demonstration form.
template <typename TDialog>
QWidget* Embedded(TDialog* dialog, const QString& title) {
  // The title is read from the dialog here, so a caller has to set caption, items and item type
  // before embedding; a later change would not reach the box.
  auto* box = new QGroupBox(title + ": " + dialog->windowTitle());
  // The Qt::Widget flag turns the dialog from a window of its own into a plain child, which is
  // what lets the layout place it and the form's grab() include it.
  dialog->setParent(box, Qt::Widget);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(dialog);
  return box;
}

// Builds the whole form in memory, shows it once, grabs it as a pixmap and saves that. Apart from
// the closing check on the number field it asserts only that a picture was made and written; how
// the controls look is left to the person opening it.
TEST(Demonstration, FormWithEveryControlRendersToAPicture) {
  // The form lives on the stack and the layouts hand it the widgets made with new, so they are
  // freed with it at the end of the test.
  QWidget form;
  form.setWindowTitle("Besturingselementen");
  auto* columns = new QHBoxLayout(&form);

  auto* fields = new QGroupBox("Invoer");
  auto* fieldsLayout = new QVBoxLayout(fields);
  auto* formLayout = new QFormLayout;
  fieldsLayout->addLayout(formLayout);
  fieldsLayout->addStretch();
  auto* amount = new TQvNumEdit;
  amount->SetMinValue(0);
  amount->SetMaxValue(50000);
  // Set after the bounds, because a value is bounded when it is set: 1234.5 lies within 0 to 50000
  // and stays.
  amount->SetValue(1234.5);
  formLayout->addRow("Vloeroppervlakte (m\u00b2)", amount);
  auto* count = new TQvNumEdit;
  count->SetPrecision(0);
  // Without decimals the text is still at least two characters wide, so 7 shows with a blank
  // before it.
  count->SetValue(7);
  formLayout->addRow("Aantal", count);
  auto* visitors = new TQvIntegerEdit;
  visitors->SetValue(250);
  formLayout->addRow("Bezoekers", visitors);
  auto* path = new TQvEditPlus;
  path->SetText("/srv/sjablonen/brief.docx");
  formLayout->addRow("Sjabloon", path);
  auto* link = new TURLLabel;
  link->setText("Handleiding");
  link->SetURL("https://example.org/handleiding");
  formLayout->addRow("Link", link);
  auto* image = new TURLImage;
  QPixmap picture(64, 32);
  picture.fill(QColor(156, 228, 245));
  {
    // The block ends the painter before the pixmap is handed on; a pixmap should not be copied
    // while a painter is active on it.
    QPainter painter(&picture);
    painter.drawText(picture.rect(), Qt::AlignCenter, "logo");
  }
  image->SetPicture(picture);
  image->SetDrawBorder(true);
  image->setFixedSize(70, 38);
  formLayout->addRow("Afbeelding", image);
  auto* radios = new TMultiRadioGroupList;
  radios->setMinimumWidth(360);
  radios->setFixedHeight(110);
  radios->SetCheckList({"Ja", "Nee", "Onbekend"});
  radios->AddItem("Terras", 0);
  radios->AddItem("Muziek", 1);
  radios->AddItem("Speelautomaat", -1);
  radios->Draw();
  radios->SetClickAllPanelColor(QColor(245, 228, 156));
  formLayout->addRow("Vragen", radios);
  auto* selection = new QListWidget;
  selection->setSelectionMode(QAbstractItemView::MultiSelection);
  TSelectList selectList;
  selectList << "Alcohol" << "Exploitatie" << "Terras";
  selectList.SetSelected(1, true);
  selectList.AssignToListBox(selection);
  selection->setMaximumHeight(70);
  formLayout->addRow("Selectie", selection);
  columns->addWidget(fields);

  auto* kies = new TfrmKiesItem;
  kies->SetItems({"Jansen", "De Vries", "Bakker"});
  // The item type comes after the items, since filling the list puts the general caption back.
  kies->SetItemType("aanvrager");
  kies->lbxOverzicht->setCurrentRow(1);
  kies->setFixedHeight(200);
  auto* select = new TQvSelectFromList;
  select->SetItems({"Stap 1", "Stap 2", "Stap 3"});
  select->SetMessageText("Kies de volgende stap");
  select->setFixedHeight(200);
  auto* query = new TfrmQvInputQuery;
  query->setWindowTitle("Naam");
  query->SetPrompt("Geef een naam");
  query->SetDoComponentName(true);
  query->SetValue("If");
  query->memValue->hide();
  // The error state is put together by hand here, with the same text that typing this name in the
  // dialog gives.
  query->lblPotentialError->setText("Error: Value 'If' is a protected name");
  query->btnOK->setEnabled(false);
  auto* dialogs = new QVBoxLayout;
  dialogs->addWidget(Embedded(kies, "Kies item"));
  dialogs->addWidget(Embedded(select, "Selecteer"));
  dialogs->addWidget(Embedded(query, "Invoer"));
  columns->addLayout(dialogs);

  form.resize(900, 700);
  form.show();
  QApplication::processEvents();  // pending layouts
  const QPixmap shot = form.grab();
  ASSERT_FALSE(shot.isNull());
  const QString file = testsupport::BuildDir() + "/controls-demo.png";
  ASSERT_TRUE(shot.save(file)) << file.toStdString();
  // The default precision of two decimals turns 1234.5 into this text.
  EXPECT_EQ(amount->text(), "1234.50");

}

}  // namespace
