// The kinds' names, where controls are placed, how they are found again by
// their tag and how they leave the screen.
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <functional>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "uControlsX.h"
#include "uExceptions.h"
#include "uURLImage.h"

namespace {

using uitest::TScreenTest;

// Drives the generators that put an interview's controls on a scroll area, and checks their names,
// geometry, look-up and removal. A test makes data items and interfaces with AddItem and Face,
// passes an interface to Show, and finds the widget again through its tag with Control. Check then
// reads the input back into the data item and returns an error text, empty when all is well, while
// Take removes the control. Removed widgets leave the screen at once but exist until the pending
// deletes are flushed, so a test on their destruction has to call FlushDeletes first.
struct TKind {
  // Takes the fixture as an argument, so the generator is made only when a test reaches this row.
  std::function<TInterfaceTypeGenerator*(TScreenTest&)> Make;
  QString Component;
  // Not always the component: a numedit is named with "edit" and a checkbox with "rb", so names of
  // different kinds can share a prefix.
  QString Prefix;
  QString DisplayName;  // empty for the kinds that work without data
};

// Adds the table of kinds to the common screen fixture, so that one loop can put each of them
// through the same steps.
class ScreenPlacing : public TScreenTest {
 protected:
  // The downcast holds only because the makers are called with the fixture of a running
  // ScreenPlacing test; a plain TScreenTest passed here would be undefined behaviour.
  template <typename T>
  static std::function<TInterfaceTypeGenerator*(TScreenTest&)> Maker() {
    return [](TScreenTest& test) -> TInterfaceTypeGenerator* { return static_cast<ScreenPlacing&>(test).Generator<T>(); };
  }
  QList<TKind> Kinds() {
    return {
        {Maker<TInterfaceStringInput>(), "edit", "edit", "edit"},
        {Maker<TInterfaceMemoInput>(), "memo", "memo", "Memo"},
        {Maker<TInterfaceNumericInput>(), "numedit", "edit", "Numedit"},
        {Maker<TInterfaceLabelOutput>(), "label", "label", ""},
        {Maker<TInterfacePictureOutput>(), "picture", "img", ""},
        {Maker<TInterfaceCheckBoxInput>(), "checkbox", "rb", "Checkbox"},
        {Maker<TInterfaceRadioGroupInput>(), "radiogroup", "rg", "Radiogroup"},
        {Maker<TInterfaceListInput>(), "listbox", "lb", "List"},
        {Maker<TInterfaceLinkLabelOutput>(), "linklabel", "label", ""},
        {Maker<TInterfaceComboboxInput>(), "combobox", "cb", "Combobox"},
        {Maker<TInterfaceDateTimeInput>(), "datetime", "datetimepicker", "DateEdit"},
        {Maker<TInterfaceMultiListInput>(), "multilist", "multilist", "MultiList"},
        {Maker<TInterfaceCheckMultiListInput>(), "checkmultilist", "checkmultilist", "MultiList"},
        {Maker<TInterfaceMultiRadioGroupListInput>(), "multiradiogroup", "multiradiogroup", "MultiRadioGroupList"},
        {Maker<TInterfaceMultiListLabel>(), "listlabel", "scrollbox", ""},
    };
  }
};

// Uses two tags per kind, one with data and one without, so a look-up by tag cannot find a control
// left by an earlier step.
TEST_F(ScreenPlacing, EveryKindHasItsComponentPrefixAndDisplayName) {
  int tag = 1;
  for (const TKind& kind : Kinds()) {
    SCOPED_TRACE(kind.Component.toStdString());
    TInterfaceTypeGenerator* generator = kind.Make(*this);
    EXPECT_EQ(generator->InterfaceType(), itWin32);
    EXPECT_EQ(generator->InterfaceComp(), kind.Component);
    // The display name doubles as the mark of an input kind: HasInput must be true exactly where
    // the table gives one.
    EXPECT_EQ(generator->HasInput(), !kind.DisplayName.isEmpty());

    // With a data item: one control named by the prefix and the tag.
    TData* data = AddItem(QStringLiteral("item%1").arg(tag), QString());
    EXPECT_EQ(Show(generator, Face(kind.Component, data, tag)), irWait);
    ASSERT_NE(Control(tag), nullptr);
    EXPECT_EQ(Control(tag)->objectName(), kind.Prefix + QString::number(tag));
    ++tag;

    // Without one: the input kinds say so and build nothing.
    UI.Clear();
    // The messages were cleared just before, so what is found below comes from this call alone.
    // Show returns irWait even when it builds nothing.
    EXPECT_EQ(Show(generator, Face(kind.Component, nullptr, tag)), irWait);
    if (kind.DisplayName.isEmpty()) {
      EXPECT_NE(Control(tag), nullptr);
      EXPECT_TRUE(UI.Messages.isEmpty());
    } else {
      EXPECT_EQ(Control(tag), nullptr);
      EXPECT_EQ(UI.Errors(), QStringList{kind.DisplayName + QStringLiteral(" zonder data!")});
      // With no control on the screen, Check returns a message for the input kinds, except for the
      // edit, which throws. A caller going over all kinds has to reckon with both.
      if (kind.Component == QLatin1String("edit"))
        EXPECT_THROW(Check(generator, Faces.back().get()), Exception) << "an edit is always bound";
      else
        EXPECT_EQ(Check(generator, Faces.back().get()), QStringLiteral("Input niet gevonden"));
    }
    ++tag;
  }
}

// The group's vertical delta is added to the top only. An interface without a position gets left
// 10, top 10 + 50 = 60 and size 100 by 21; one that asks for top 40 lands at 40 + 50 = 90 with its
// left, width and height unchanged.
TEST_F(ScreenPlacing, PositionsDefaultAndFollowTheGroupsOffset) {
  Group.SetVerticalDelta(50);
  auto* generator = Generator<TInterfaceStringInput>();
  Show(generator, Face(QStringLiteral("edit"), AddItem(QStringLiteral("a"), QString()), 1));
  EXPECT_EQ(Control(1)->geometry(), QRect(10, 60, 100, 21));

  TUIInterface* placed = Face(QStringLiteral("edit"), AddItem(QStringLiteral("b"), QString()), 2);
  placed->SetLeft(150);
  placed->SetTop(40);
  placed->SetWidth(200);
  placed->SetHeight(30);
  Show(generator, placed);
  EXPECT_EQ(Control(2)->geometry(), QRect(150, 90, 200, 30));
}

// The tag combines the index with the iteration: index 12 in iteration 3 gives 3 * 100000 + 12 =
// 300012. Without an iteration the tag is the index itself, so both controls can stand on one
// screen.
TEST_F(ScreenPlacing, TheTagOfAnIteratedInterfaceNamesTheControl) {
  auto* generator = Generator<TInterfaceStringInput>();
  Show(generator, Face(QStringLiteral("edit"), AddItem(QStringLiteral("a"), QString()), 12));
  Show(generator, Face(QStringLiteral("edit"), AddItem(QStringLiteral("b"), QString()), 12, 3));
  // UniqueTag follows the interface shown last, which is the iterated one here.
  EXPECT_EQ(generator->UniqueTag(), 300012);
  EXPECT_EQ(Control(12)->objectName(), QStringLiteral("edit12"));
  EXPECT_EQ(Control(300012)->objectName(), QStringLiteral("edit300012"));
  EXPECT_EQ(Control(300012)->property(kTagProperty).toInt(), 300012);
}

// Showing one interface twice leaves two controls with the same tag. Check, Take and DeleteInput
// work on whichever comes first among the screen's children, so the order of creation decides
// which text is stored and which control goes.
TEST_F(ScreenPlacing, EveryOperationActsOnTheFirstControlWithTheTag) {
  auto* generator = Generator<TInterfaceStringInput>();
  TData* data = AddItem(QStringLiteral("naam"), QString());
  TUIInterface* face = Face(QStringLiteral("edit"), data, 7);
  Show(generator, face);
  QPointer<QLineEdit> first = Control<QLineEdit>(7);
  Show(generator, face);
  first->setText(QStringLiteral("eerste"));
  // Qt appends a new child at the end of the list, so the last child is the control just made;
  // Control(7) would still give the first.
  QPointer<QLineEdit> second = qobject_cast<QLineEdit*>(Screen.widget()->children().last());
  ASSERT_NE(first, second);
  second->setText(QStringLiteral("tweede"));

  EXPECT_EQ(Check(generator, face), QString());
  EXPECT_EQ(data->Value(), QStringLiteral("eerste"));
  Take(generator, face);
  EXPECT_EQ(data->Status(), dsInterfacedWait);
  EXPECT_EQ(Control(7), second.data());
  // Adds a third control behind the second. DeleteInput then removes the second, now the first
  // with this tag, and the third stays.
  Show(generator, face);
  generator->DeleteInput();
  EXPECT_NE(Control(7), second.data()) << "the second control went first now";
  // QPointer turns null only when the widget is really destroyed, so the deferred deletes have to
  // run before the checks below.
  uitest::FlushDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

// List box and radio group take their height from the number of entries: four entries give a list
// of 83, three give a radio group of 63. An empty list still gets 21, a date edit asking for 20 is
// raised to 21, and a picture without media is 10 by 10.
TEST_F(ScreenPlacing, HeightsFollowItemCountsAndMinimums) {
  TData* kleur = AddItem(QStringLiteral("kleur"), QString(), dtSetOfString);
  TEnumeration* four = kleur->Description()->NewEnumeration();
  for (const char* name : {"r", "g", "b", "z"}) four->Add(QString::fromLatin1(name), QString::fromLatin1(name), false);
  TData* leeg = AddItem(QStringLiteral("leeg"), QString(), dtSetOfString);
  // An enumeration without entries, which is not the same as having no enumeration: it brings the
  // list box down to its minimum height.
  leeg->Description()->NewEnumeration();
  TData* soort = AddItem(QStringLiteral("soort"), QString(), dtSetOfString);
  TEnumeration* three = soort->Description()->NewEnumeration();
  for (const char* name : {"a", "b", "c"}) three->Add(QString::fromLatin1(name), QString::fromLatin1(name), false);
  TUIInterface* date = Face(QStringLiteral("datetime"), AddItem(QStringLiteral("datum"), QString(), dtDate), 4);
  date->SetHeight(20);

  Show(Generator<TInterfaceListInput>(), Face(QStringLiteral("listbox"), kleur, 1));
  Show(Generator<TInterfaceListInput>(), Face(QStringLiteral("listbox"), leeg, 2));
  Show(Generator<TInterfaceRadioGroupInput>(), Face(QStringLiteral("radiogroup"), soort, 3));
  Show(Generator<TInterfaceDateTimeInput>(), date);
  Show(Generator<TInterfacePictureOutput>(), Face(QStringLiteral("picture"), nullptr, 5));
  EXPECT_EQ(Control(1)->height(), 83);
  EXPECT_EQ(Control(2)->height(), 21);
  EXPECT_EQ(Control(3)->height(), 63);
  EXPECT_EQ(Control(4)->height(), 21);
  EXPECT_EQ(Control(5)->size(), QSize(10, 10));
}

TEST_F(ScreenPlacing, FreedControlsLeaveTheScreenAtOnceAndAreDeletedLater) {
  auto* edits = Generator<TInterfaceStringInput>();
  auto* labels = Generator<TInterfaceLabelOutput>();
  TUIInterface* face = Face(QStringLiteral("edit"), AddItem(QStringLiteral("naam"), QString()), 1);
  Show(edits, face);
  Show(labels, Face(QStringLiteral("label"), nullptr, 2));
  Show(edits, Face(QStringLiteral("edit"), AddItem(QStringLiteral("plaats"), QString()), 3));
  QPointer<QWidget> edit = Control(1);

  // As when Enter in the edit moved the interview on: the edit still exists
  // for the rest of its key press, but no look-up finds it any more.
  Take(edits, face);
  EXPECT_EQ(Control(1), nullptr);
  ASSERT_FALSE(edit.isNull());
  // Removal takes the edit out of the scrolled widget's children, which is why look-ups miss it
  // while the object is still alive.
  EXPECT_NE(edit->parentWidget(), Screen.widget());

  // Clearing the screen ends although the freed controls still wait.
  labels->ClearOutput();
  // Only direct children count as controls; the parts inside a composite control are not looked
  // at.
  EXPECT_TRUE(Screen.widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
  // A second clearing, on a screen already empty and with deletes still pending, must end as well.
  labels->ClearOutput();
  uitest::FlushDeletes();
  EXPECT_TRUE(edit.isNull());
}

// The control ends at 1500 + 21 = 1521, so the inner widget must be at least that high. The scroll
// range is updated through events, hence the processEvents calls before each measurement, and once
// the control is gone the range must fall back to 0.
TEST_F(ScreenPlacing, TheScreenScrollsOverItsControls) {
  Screen.show();
  TUIInterface* low = Face(QStringLiteral("edit"), AddItem(QStringLiteral("laag"), QString()), 1);
  low->SetTop(1500);
  auto* generator = Generator<TInterfaceStringInput>();
  Show(generator, low);
  QCoreApplication::processEvents();
  EXPECT_GE(Screen.widget()->height(), 1521);
  EXPECT_GT(Screen.verticalScrollBar()->maximum(), 0);

  generator->ClearOutput();
  QCoreApplication::processEvents();
  EXPECT_EQ(Screen.verticalScrollBar()->maximum(), 0);
}

// The kind given with the media decides how the bytes are read. A bitmap ends up as a still
// picture and a GIF as a movie on the image label, so each case expects one of the two or neither.
// The last case has good bitmap bytes but the kind mcAVI, and shows nothing. In each case the
// control itself is still made.
TEST_F(ScreenPlacing, PicturesShowTheirMediaAndNothingForBytesThatAreNoPicture) {
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  QFile gif(testsupport::FixturePath(QStringLiteral("engine/ui/models/logo.gif")));
  ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
  struct TCase {
    QByteArray Bytes;
    TMediaInterfaceComp Kind;
    bool Picture;
    bool Movie;
  };
  const QList<TCase> cases = {{bmp, mcBMP, true, false},
                              {gif.readAll(), mcGIF, false, true},
                              {"geen plaatje", mcJPG, false, false},
                              {"geen plaatje", mcGIF, false, false},
                              {bmp, mcAVI, false, false}};
  int tag = 1;
  for (const TCase& c : cases) {
    TUIInterface* face = Face(QStringLiteral("picture"), nullptr, tag);
    face->SetMedia(c.Bytes, c.Kind);
    Show(Generator<TInterfacePictureOutput>(), face);
    auto* picture = Control<TURLImage>(tag);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(!picture->Picture().isNull(), c.Picture) << tag;
    EXPECT_EQ(picture->Image()->movie() != nullptr, c.Movie) << tag;
    ++tag;
  }
}

// The item comes straight from casebuild::AddData and has no description. Showing it works; only
// Check needs the description and throws.
TEST_F(ScreenPlacing, ListKindsNeedADescriptionToTakeTheirAnswer) {
  TData* bare = casebuild::AddData(Case, Node, QStringLiteral("kaal"), 50, QString());
  TUIInterface* face = Face(QStringLiteral("listbox"), bare, 1);
  auto* generator = Generator<TInterfaceListInput>();
  Show(generator, face);
  try {
    Check(generator, face);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("FData.Description nil?"));
  }
}

// Create refuses a null scroll area straight away, so the mistake surfaces here and not at the
// first Show.
TEST(ScreenGenerators, AScrollAreaMustBeGiven) {
  try {
    TInterfaceTypeGenerator::Create<TInterfaceStringInput>(nullptr);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Screen must be assigned"));
  }
}

TEST(ScreenGenerators, HostsRegisterTheFifteenKindsInOrder) {
  // Declared before the registry and so destroyed after it: the generators were given this
  // address.
  QScrollArea screen;
  TInterfacesTypeGenerators registry;
  RegisterWin32Generators(registry, &screen);
  QStringList components;
  for (int i = 0; i < registry.Count(); ++i) {
    // Each entry is registered under the same string, so that string cannot tell the kinds apart;
    // InterfaceComp does.
    EXPECT_EQ(registry.Strings(i), QStringLiteral("win32"));
    components << registry.Objects(i)->InterfaceComp();
  }
  EXPECT_EQ(components, (QStringList{"edit", "memo", "numedit", "label", "picture", "checkbox", "radiogroup",
                                     "listbox", "linklabel", "combobox", "datetime", "multilist", "checkmultilist",
                                     "multiradiogroup", "listlabel"}));
}

}  // namespace
