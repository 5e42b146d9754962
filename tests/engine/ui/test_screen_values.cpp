// What the controls show of the case and what they write back into it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include "UiTestSupport.h"
#include "uClock.h"
#include "uControlsX.h"
#include "uNumEdit.h"
#include "uURLLabel.h"

namespace {

// Follows values from a data item into its control and back again. Show fills a control from the
// item, a test changes the widget as a user would, and Check validates the input and stores it in
// Value, for several kinds in EditedValue too. Which of the two values is shown, and whether the
// control can be used, depends on the group being the current one or a reference group. The
// conversions in between are covered as well: number separators, date formats, line endings, and
// the names behind the choices.
class ScreenValues : public uitest::TScreenTest {
 protected:
  // A list-type item with the entries j = Ja, n = Nee.
  TData* YesNo(const QString& Name, const QString& Value) {
    // The stored value is the name, "j" or "n", while the controls show "Ja" or "Nee". The entries
    // keep this order, so index 0 is j and index 1 is n.
    TData* data = AddItem(Name, Value, dtSetOfString);
    TEnumeration* entries = data->Description()->NewEnumeration();
    entries->Add(QStringLiteral("j"), QStringLiteral("Ja"), false);
    entries->Add(QStringLiteral("n"), QStringLiteral("Nee"), false);
    return data;
  }
};

// Each item holds a different Value and EditedValue, so the text on the screen tells which one was
// read: "nieuw" and "Nee" in the current group, "oud" and "Ja" in a reference group.
TEST_F(ScreenValues, TheCurrentGroupShowsValueAReferenceGroupEditedValueDisabled) {
  for (bool current : {true, false}) {
    SCOPED_TRACE(current ? "current" : "reference");
    Group.SetIsCurrentGroup(current);
    TData* naam = AddItem(QStringLiteral("naam"), QStringLiteral("nieuw"), dtString, dsInterfacedWait);
    naam->SetEditedValue(QStringLiteral("oud"));
    TData* keuze = YesNo(QStringLiteral("keuze"), QStringLiteral("n"));
    keuze->SetStatus(dsInterfacedWait);
    keuze->SetEditedValue(QStringLiteral("j"));
    // The controls of the first pass stay on the screen, so the second pass needs tags of its own:
    // 1 and 2, then 11 and 12.
    const int tag = current ? 1 : 11;
    Show(Generator<TInterfaceStringInput>(), Face(QStringLiteral("edit"), naam, tag));
    Show(Generator<TInterfaceComboboxInput>(), Face(QStringLiteral("combobox"), keuze, tag + 1));
    EXPECT_EQ(Control<QLineEdit>(tag)->text(), current ? QStringLiteral("nieuw") : QStringLiteral("oud"));
    EXPECT_EQ(Control<QComboBox>(tag + 1)->currentText(), current ? QStringLiteral("Nee") : QStringLiteral("Ja"));
    EXPECT_EQ(Control(tag)->isEnabled(), current);
    EXPECT_EQ(Control(tag + 1)->isEnabled(), current);
    EXPECT_EQ(Control<QLineEdit>(tag)->hasFrame(), current) << "a reference control is flat";
  }

  // An editor enables every control of a reference group but the combo box.
  for (int i = 0; i < Registry.Count(); ++i) Registry.Objects(i)->SetIsEditor(true);
  // Faces 2 and 3 are the edit and the combo box of the reference pass, and the group is still a
  // reference group after the loop.
  Show(Generator<TInterfaceStringInput>(), Faces.at(2).get());
  Show(Generator<TInterfaceComboboxInput>(), Faces.at(3).get());
  // Found by position, because tags 11 and 12 would give the older controls. The loop made
  // children 0 to 3, so the new edit is 4 and the new combo box 5.
  EXPECT_TRUE(Screen.widget()->children().at(4)->property("enabled").toBool());
  EXPECT_FALSE(Screen.widget()->children().at(5)->property("enabled").toBool());
}

// With precision 2 the number is rounded and loses its trailing zeros: "3.50" becomes 3.5 and
// "0.125" becomes 0.13. A comma in the value is read as a decimal separator and shown as a point,
// and an empty value shows as 0.
TEST_F(ScreenValues, ANumberEditShowsTheNumberTrimmedWhateverItsSeparator) {
  auto* generator = Generator<TInterfaceStringInput>();
  const QList<QPair<QString, QString>> cases = {
      {"3.50", "3.5"}, {"3,50", "3.5"}, {"12", "12"}, {"0.125", "0.13"}, {"", "0"}};
  int tag = 1;
  for (const auto& [value, shown] : cases) {
    TData* data = AddItem(QStringLiteral("getal%1").arg(tag), value, dtInteger);
    data->Description()->SetPrecision(2);
    Show(generator, Face(QStringLiteral("edit"), data, tag));
    EXPECT_EQ(Control<QLineEdit>(tag)->text(), shown) << value.toStdString();
    ++tag;
  }
}

// Showing a label can change the case: the original value "oud" replaces "nieuw" in the data item
// as well as on the screen. An inferred item, or an interview going back, keeps the value it has.
TEST_F(ScreenValues, ALabelOfTheCurrentGroupIsWorkedOutAgainUnlessInferredOrGoingBack) {
  struct TCase {
    TDataStatus Status;
    bool GoingBack;
    QString Shown;
  };
  const QList<TCase> cases = {
      {dsInterfacedWait, false, "oud"}, {dsInferred, false, "nieuw"}, {dsInterfacedWait, true, "nieuw"}};
  int tag = 1;
  for (const TCase& c : cases) {
    Case.SetGoingBack(c.GoingBack);
    TData* data = AddItem(QStringLiteral("tekst%1").arg(tag), QStringLiteral("nieuw"), dtString, c.Status);
    data->SetOriginalValue(QStringLiteral("oud"));
    Show(Generator<TInterfaceLabelOutput>(), Face(QStringLiteral("label"), data, tag));
    EXPECT_EQ(Control<QLabel>(tag)->text(), c.Shown) << tag;
    EXPECT_EQ(data->Value(), c.Shown) << tag;
    ++tag;
  }
}

// A backslash followed by an n in the text becomes a real line break, and the rest stays literal.
// The plain text format matters because QLabel by default guesses whether a text is rich text and
// would take the bold tags as markup.
TEST_F(ScreenValues, LabelsShowTheirTextAsItStands) {
  TUIInterface* face = Face(QStringLiteral("label"), nullptr, 1);
  face->SetText(QStringLiteral("R&D <b>vet</b> en <5 jaar\\nregel twee"));
  Show(Generator<TInterfaceLabelOutput>(), face);
  EXPECT_EQ(Control<QLabel>(1)->text(), QStringLiteral("R&D <b>vet</b> en <5 jaar\nregel twee"));
  EXPECT_EQ(Control<QLabel>(1)->textFormat(), Qt::PlainText);

  // A number in a label gets the same treatment as in an edit: "7,50" with precision 2 shows as
  // 7.5.
  TData* bedrag = AddItem(QStringLiteral("bedrag"), QStringLiteral("7,50"), dtInteger);
  bedrag->Description()->SetPrecision(2);
  Show(Generator<TInterfaceLabelOutput>(), Face(QStringLiteral("label"), bedrag, 2));
  EXPECT_EQ(Control<QLabel>(2)->text(), QStringLiteral("7.5"));
}

// In the hint, ^naam is replaced by the value of that item, so the address ends in Jan. The tool
// tip is the document folder with the address put behind it, even when the address is a complete
// one.
TEST_F(ScreenValues, ALinkLabelOpensTheAddressOfItsHint) {
  TData* naam = AddItem(QStringLiteral("naam"), QStringLiteral("Jan"));
  TUIInterface* face = Face(QStringLiteral("linklabel"), naam, 1);
  face->SetHint(QStringLiteral("https://example.org/^naam"));
  Show(Generator<TInterfaceLinkLabelOutput>(), face);
  auto* label = Control<TURLLabel>(1);
  EXPECT_EQ(label->objectName(), QStringLiteral("label1"));
  EXPECT_EQ(label->text(), QStringLiteral("Jan"));
  EXPECT_EQ(label->URL(), QStringLiteral("https://example.org/Jan"));
  EXPECT_EQ(label->DefaultDir(), Case.DocumentFolder());
  EXPECT_EQ(label->toolTip(), Case.DocumentFolder() + label->URL());
  EXPECT_TRUE(label->font().underline());
  // A kind without input has nothing to store, and its Check returns the empty text that means no
  // error.
  EXPECT_EQ(Check(Generator<TInterfaceLinkLabelOutput>(), face), QString());
}

// The value "true" is read as checked but written back as "1". An unchecked required box gives the
// message and still stores "0" in both values, unlike the choice kinds, which store nothing when
// they refuse.
TEST_F(ScreenValues, ACheckBoxStoresOneOrZeroAndARequiredOneMustBeChecked) {
  auto* generator = Generator<TInterfaceCheckBoxInput>();
  TData* ja = AddItem(QStringLiteral("ja"), QStringLiteral("true"), dtBoolean);
  TData* verplicht = AddItem(QStringLiteral("verplicht"), QString(), dtBoolean);
  verplicht->Description()->SetNotNull(true);
  Show(generator, Face(QStringLiteral("checkbox"), ja, 1));
  Show(generator, Face(QStringLiteral("checkbox"), verplicht, 2));
  EXPECT_TRUE(Control<QCheckBox>(1)->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(2)->isChecked());
  EXPECT_EQ(Check(generator, Faces.at(0).get()), QString());
  EXPECT_EQ(ja->Value(), QStringLiteral("1"));
  EXPECT_EQ(Check(generator, Faces.at(1).get()), QStringLiteral("Value of verplicht may not be empty"));
  EXPECT_EQ(verplicht->Value(), QStringLiteral("0"));
  EXPECT_EQ(verplicht->EditedValue(), QStringLiteral("0"));
}

TEST_F(ScreenValues, ChoiceKindsShowTheValueOfTheNameAndStoreTheNameOfTheChoice) {
  struct TChoiceKind {
    QString Component;
    TInterfaceTypeGenerator* Generator;
    // These two functions hide the widget classes, so the loop below can read and set a choice by
    // index alone.
    std::function<int(QWidget*)> Chosen;
    std::function<void(QWidget*, int)> Choose;
  };
  const QList<TChoiceKind> kinds = {
      {"radiogroup", Generator<TInterfaceRadioGroupInput>(),
       [](QWidget* w) { return dynamic_cast<TRadioGroupX*>(w)->ItemIndex(); },
       [](QWidget* w, int i) { dynamic_cast<TRadioGroupX*>(w)->Button(i)->click(); }},
      {"listbox", Generator<TInterfaceListInput>(),
       [](QWidget* w) { return static_cast<QListWidget*>(w)->currentRow(); },
       [](QWidget* w, int i) { static_cast<QListWidget*>(w)->setCurrentRow(i); }},
      {"combobox", Generator<TInterfaceComboboxInput>(),
       [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); },
       [](QWidget* w, int i) { static_cast<QComboBox*>(w)->setCurrentIndex(i); }},
  };
  int tag = 1;
  for (const TChoiceKind& kind : kinds) {
    SCOPED_TRACE(kind.Component.toStdString());
    TData* data = YesNo(QStringLiteral("keuze%1").arg(tag), QStringLiteral("j"));
    TUIInterface* face = Face(kind.Component, data, tag);
    Show(kind.Generator, face);
    QWidget* control = Control(tag);
    // Only the radio group and the combo box are held to preselecting the entry of the stored
    // value; for the list box nothing is claimed about its first row.
    if (kind.Component != QLatin1String("listbox")) {
      EXPECT_EQ(kind.Chosen(control), 0);
    }
    // Index 1 shows "Nee", and its name "n" is what Check must store, in Value and EditedValue
    // alike.
    kind.Choose(control, 1);
    EXPECT_EQ(Check(kind.Generator, face), QString());
    EXPECT_EQ(data->Value(), QStringLiteral("n"));
    EXPECT_EQ(data->EditedValue(), QStringLiteral("n"));

    // Required and nothing chosen: the message, nothing stored.
    TData* required = YesNo(QStringLiteral("verplicht%1").arg(tag), QStringLiteral("x"));
    required->Description()->SetNotNull(true);
    TUIInterface* requiredFace = Face(kind.Component, required, tag + 1);
    Show(kind.Generator, requiredFace);
    EXPECT_EQ(Check(kind.Generator, requiredFace), QStringLiteral("Value of %1 may not be empty").arg(required->Name()));
    EXPECT_EQ(required->Value(), QStringLiteral("x"));
    // Each kind used two tags, one for the plain and one for the required item.
    tag += 2;
  }
}

TEST_F(ScreenValues, AComboBoxWithoutAChoiceEmptiesOnlyValue) {
  TData* data = YesNo(QStringLiteral("keuze"), QStringLiteral("j"));
  TUIInterface* face = Face(QStringLiteral("combobox"), data, 1);
  Show(Generator<TInterfaceComboboxInput>(), face);
  // Index -1 is Qt's way of having nothing selected. The item is not required, so Check accepts
  // this and empties Value, but EditedValue keeps the earlier "j".
  Control<QComboBox>(1)->setCurrentIndex(-1);
  EXPECT_EQ(Check(Generator<TInterfaceComboboxInput>(), face), QString());
  EXPECT_EQ(data->Value(), QString());
  EXPECT_EQ(data->EditedValue(), QStringLiteral("j"));
}

TEST_F(ScreenValues, ADateEditShowsTheProgramsFormatAndStoresTheCasesOne) {
  // Set before the controls are shown, since an unreadable date falls back on today and the test
  // needs to know which day that is.
  TFixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
  auto* generator = Generator<TInterfaceDateTimeInput>();
  TData* datum = AddItem(QStringLiteral("datum"), QStringLiteral("5-3-2018"), dtDate);
  TData* onleesbaar = AddItem(QStringLiteral("onleesbaar"), QStringLiteral("morgen"), dtDate);
  Show(generator, Face(QStringLiteral("datetime"), datum, 1));
  Show(generator, Face(QStringLiteral("datetime"), onleesbaar, 2));
  auto* edit = Control<TDateTimePickerX>(1);
  EXPECT_EQ(edit->date(), QDate(2018, 3, 5));
  // The screen pads day and month with zeros, the case does not: the stored "5-3-2018" shows as
  // 05-03-2018 and comes back from Check unchanged.
  EXPECT_EQ(edit->text(), QStringLiteral("05-03-2018"));
  EXPECT_EQ(Control<TDateTimePickerX>(2)->date(), QDate(2024, 6, 1)) << "an unreadable date shows today";

  EXPECT_EQ(Check(generator, Faces.at(0).get()), QString());
  EXPECT_EQ(datum->Value(), QStringLiteral("5-3-2018"));
  edit->setDate(QDate(2019, 12, 31));
  EXPECT_EQ(Check(generator, Faces.at(0).get()), QString());
  EXPECT_EQ(datum->Value(), QStringLiteral("31-12-2019"));
  // Check stores the date on display even if the user never touched it, so the unreadable "morgen"
  // is overwritten with the fixed today.
  EXPECT_EQ(Check(generator, Faces.at(1).get()), QString());
  EXPECT_EQ(onleesbaar->Value(), QStringLiteral("1-6-2024"));
}

// Any of the three line endings separates lines, as does a written backslash and n. Check stores
// each line with "\r\n" behind it, so "a" comes back as "a\r\n", while an empty memo stays empty
// and blank lines in the middle are kept.
TEST_F(ScreenValues, AMemoKeepsItsLinesOverRoundTrips) {
  auto* generator = Generator<TInterfaceMemoInput>();
  const QList<QPair<QString, QString>> cases = {
      {"a\r\nb\r\n", "a\r\nb\r\n"}, {"a", "a\r\n"}, {"a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"}, {"", ""}, {"een\\ntwee", "een\r\ntwee\r\n"}};
  int tag = 1;
  for (const auto& [value, stored] : cases) {
    TData* data = AddItem(QStringLiteral("memo%1").arg(tag), value, dtBlob);
    TUIInterface* face = Face(QStringLiteral("memo"), data, tag);
    // The second round starts from what the first one stored and must give the same text: a line
    // ending added on each trip would show up here.
    for (int round = 0; round < 2; ++round) {
      Show(generator, face);
      EXPECT_EQ(Check(generator, face), QString());
      EXPECT_EQ(data->Value(), stored) << value.toStdString() << " round " << round;
      // Removes the control, so the next round's look-up by this tag finds the new memo and not
      // the old one.
      Take(generator, face);
    }
    ++tag;
  }
  TData* three = AddItem(QStringLiteral("drie"), QStringLiteral("a\r\nb\r\nc\r\n"), dtBlob);
  Show(generator, Face(QStringLiteral("memo"), three, tag));
  // The line ending behind "c" closes the third line and must not show as an empty fourth one.
  EXPECT_EQ(Control<TMemo>(tag)->document()->blockCount(), 3);
}

TEST_F(ScreenValues, ANumericEditKeepsItsValueWhateverTheLocale) {
  // A default-constructed QLocale is a copy of the current default. That default holds for the
  // whole process, so it is put back at the end for the tests that follow.
  const QLocale original;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Dutch, QLocale::Netherlands)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    auto* generator = Generator<TInterfaceNumericInput>();
    TData* data = AddItem(QStringLiteral("bedrag"), QStringLiteral("123456.78"), dtInteger);
    data->Description()->SetPrecision(2);
    // The edit of the first pass stays on the screen, and a look-up by a tag used twice would find
    // that old edit.
    TUIInterface* face = Face(QStringLiteral("numedit"), data, NextDataIndex);
    Show(generator, face);
    auto* edit = Control<TQvNumEdit>(face->Index());
    EXPECT_EQ(edit->text(), QStringLiteral("123456.78"));
    EXPECT_EQ(Check(generator, face), QString());
    EXPECT_EQ(data->Value(), QStringLiteral("123456.78"));

    // Typed with a comma, read with a point.
    edit->clear();
    // Sent as key presses, so the edit's own handling of input takes part, which setText would
    // pass by. Under both locales the typed comma must end up as a point in the case.
    QTest::keyClicks(edit, QStringLiteral("1234,5"));
    EXPECT_EQ(Check(generator, face), QString());
    EXPECT_EQ(data->Value(), QStringLiteral("1234.5"));
  }
  QLocale::setDefault(original);
}

// The item's number type makes even the plain edit check its text. The refused "abc" gives a
// message that quotes it, and the old value "1" stays in the case.
TEST_F(ScreenValues, InputFailingItsCheckIsNotStored) {
  TData* getal = AddItem(QStringLiteral("getal"), QStringLiteral("1"), dtInteger);
  TUIInterface* face = Face(QStringLiteral("edit"), getal, 1);
  Show(Generator<TInterfaceStringInput>(), face);
  Control<QLineEdit>(1)->setText(QStringLiteral("abc"));
  EXPECT_EQ(Check(Generator<TInterfaceStringInput>(), face), QStringLiteral("Ongeldig getal: 'abc'"));
  EXPECT_EQ(getal->Value(), QStringLiteral("1"));
}

}  // namespace
