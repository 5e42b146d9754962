#pragma once
// The interview screen generators: for every screen interface of a group a
// control on the host's scroll area, placed where the model says, filled
// from the case, checked and written back when the user moves on, and freed
// when the screen changes. A control belongs to its interface through the
// property "Tag" (the generator's unique tag) and is named by its kind's
// prefix and that tag ("edit12"); every later operation looks it up again.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "uInterfacesClass.h"

class QColor;
class QFont;
class QMouseEvent;
class QScrollArea;
class TEnumeration;
class TSelectList;
class TVarModel;
struct TFormatSettings;

// The property that holds a control's unique tag.
inline constexpr char kTagProperty[] = "Tag";

// The first control among the direct children of the screen's content
// widget (in creation order) whose tag is Tag; nullptr when there is none.
QWidget* FindInterviewControl(QScrollArea* Screen, int Tag);
// The widget inside the scroll area that holds the controls (made when the
// scroll area has none).
QWidget* InterviewContent(QScrollArea* Screen);
// Sizes the content widget to the bounds of its controls, so the scroll
// area scrolls over all of them.
void FitInterviewScreen(QScrollArea* Screen);
// The Qt font of a model's style.
QFont InterviewFont(const TFontX& Style);

// The base of the fifteen kinds: the scroll area, placing, finding and
// freeing controls, and what the kinds share.
class TInterfaceTypeWin32Generator : public TInterfaceUITypeGenerator {
 public:
  // Raises "Screen must be assigned" when AScreen is nullptr.
  explicit TInterfaceTypeWin32Generator(QScrollArea* AScreen);

  QScrollArea* AScreen() const { return FAScreen; }
  // Frees the first control with the unique tag.
  void DeleteInput() override;
  // Frees every control on the screen.
  void ClearOutput() override;
  // Takes the answer: the data item is marked as waiting and the control
  // freed (nothing happens when the control is gone).
  void SetData() override;
  // The text with its ^references replaced relative to ANode and every "\n"
  // turned into a line break (CR LF).
  QString InsertVariablesMultiline(const QString& RawText, TNode* ANode) const;

 protected:
  // Sets the interface type, the component name and whether it takes input.
  void InitializeKind(const QString& Component, bool HasInput);
  // Places a new control: font, position and size (defaults 10, 10 below
  // the group's offset, 100 x 21), name Prefix + tag, the tag, the hint,
  // the scroll area as parent; brings Value and EditedValue together first
  // when the group is current.
  void SetStandardProperties(const QString& Prefix, QWidget* Control, TGroup* AGroup);
  // The first control with this generator's unique tag; nullptr.
  QWidget* FindControl() const;
  // Takes the control off the screen at once and deletes it once the event
  // being handled (perhaps a key press inside it) is over.
  void FreeControl(QWidget* Control) const;
  // Shows "%s zonder data!" and answers true when the input kind has no
  // data item.
  bool MissingData(const QString& DisplayName) const;
  bool IsReadOnly() const;
  // Value in the current group, EditedValue in a group shown for reference.
  QString ShownValue(TGroup* AGroup) const;
  // The data item's own dataset: the cached one in the current group, else
  // parsed from EditedValue into Holder; nullptr when there is none.
  TVarModel* OwnDataset(TGroup* AGroup, std::unique_ptr<TVarModel>& Holder) const;
  // Enabled when not read-only in the current group, or in an editor;
  // grey text (and, with Flat, no frame) when read-only or not current.
  void ApplyInputLook(QWidget* Control, TGroup* AGroup, bool Flat) const;
  void ApplyInputColour(QWidget* Control, TGroup* AGroup) const;
  // Value and EditedValue both become Text.
  void StoreText(const QString& Text) const;
  // "Value of %s may not be empty" with the data item's name.
  QString EmptyMessage() const;
  // The case's fixed number and date settings.
  const TFormatSettings& CaseFormat() const;
  // A debug line "<Format>" with the control's name (when Format holds
  // three placeholders), the data item's index and name.
  void LogCreated(const QString& Format, const QString& ControlName = QString()) const;
  void FitScreen() const { FitInterviewScreen(FAScreen); }

 private:
  QPointer<QScrollArea> FAScreen;
};

// The list kinds whose data may be a dataset: choices from a dataset and
// the selection written back as one.
class TInterfaceTypeWin32ListGenerator : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;

  // Appends Source's current row (name, iteration, nodes and fields) to
  // Target as a normal visible row; nothing when either is missing.
  static void CopyCurrentRow(TVarModel* Target, TVarModel* Source);
  // Fills List with the choices and marks the chosen ones: the values of
  // AEnumeration for a "::datatype::=" source, else a column of the source
  // item's dataset. Raises when the column or the data's own value does not
  // fit.
  void LoadSelectList(TEnumeration* AEnumeration, TSelectList& List, bool IsCurrent);
  // Writes the chosen lines of List into the data item as a dataset (not
  // when it is read-only) and marks the item as waiting. Raises when the
  // key or value field is not named.
  void StoreSelectList(TSelectList& List);

 protected:
  // The item a dataset source names; nullptr.
  TData* SourceItem() const;
  // The choices of an enumeration or dataset list kind and the chosen
  // line(s): the enumeration's values or, for a dataset, LoadSelectList.
  void LoadChoices(TGroup* AGroup, TSelectList& List);
  // The enumeration name of a chosen text stored as the answer.
  void StoreChoice(const QString& Text) const;
  bool IsDataset() const;

 private:
  void StoreEnumerationSelection(TSelectList& List, TEnumeration& AEnumeration);
  void StoreSourceSelection(TSelectList& List);
};

class TInterfaceStringInput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceMemoInput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceNumericInput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceLabelOutput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override { return QString(); }
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceLinkLabelOutput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override { return QString(); }
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceCheckBoxInput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceRadioGroupInput : public TInterfaceTypeWin32ListGenerator {
 public:
  using TInterfaceTypeWin32ListGenerator::TInterfaceTypeWin32ListGenerator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override;

 private:
  QStringList FValues;
};

class TInterfaceListInput : public TInterfaceTypeWin32ListGenerator {
 public:
  using TInterfaceTypeWin32ListGenerator::TInterfaceTypeWin32ListGenerator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceComboboxInput : public TInterfaceTypeWin32ListGenerator {
 public:
  using TInterfaceTypeWin32ListGenerator::TInterfaceTypeWin32ListGenerator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfacePictureOutput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  // Also takes the interface's media bytes and kind.
  void LoadInterfaceData(TInterface* InterfaceData) override;
  QString CheckData() override { return QString(); }
  TInterfaceRequest Run(TGroup* AGroup) override;
  // Frees the picture; the data item's status stays.
  void SetData() override;

 protected:
  void Initialize() override;
  void Finalize() override;

 private:
  QByteArray FMedia;
  TMediaInterfaceComp FMediaType = mcNone;
};

class TInterfaceDateTimeInput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceMultiListInput : public TInterfaceTypeWin32ListGenerator {
 public:
  using TInterfaceTypeWin32ListGenerator::TInterfaceTypeWin32ListGenerator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}
};

class TInterfaceCheckMultiListInput : public TInterfaceTypeWin32ListGenerator {
 public:
  using TInterfaceTypeWin32ListGenerator::TInterfaceTypeWin32ListGenerator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

  // The click handlers of the check-list: a click on an item's box marks
  // the click as handled; the mouse release toggles the current item unless
  // it was.
  void CheckClicked();
  void ItemMouseUp(QObject* Sender, QMouseEvent* Event);

 protected:
  void Initialize() override;
  void Finalize() override;

 private:
  // Writes the check marks into the item's dataset; false when they do not
  // fit it (the value then stays as it was).
  bool StoreChecks(QWidget* Control);

  bool FDoNotChangeAnyMore = false;
  // The check-lists built, so their handlers let go of a generator that is
  // freed before them.
  QList<QPointer<QWidget>> FLists;
};

class TInterfaceMultiRadioGroupListInput : public TInterfaceTypeWin32Generator {
 public:
  using TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator;
  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;

 protected:
  void Initialize() override;
  void Finalize() override {}

 private:
  // Writes each row's choice into the item's dataset; false when they do
  // not fit it (the value then stays as it was).
  bool StoreRadioValues(QWidget* Control);
};

class TInterfaceMultiListLabel : public TInterfaceTypeWin32ListGenerator {
 public:
  using TInterfaceTypeWin32ListGenerator::TInterfaceTypeWin32ListGenerator;
  QString CheckData() override { return QString(); }
  TInterfaceRequest Run(TGroup* AGroup) override;

  // The lines of the last list label built.
  const QStringList& MyItems() const { return FMyItems; }

 protected:
  void Initialize() override;
  void Finalize() override;

 private:
  QStringList FMyItems;
  QPointer<QWidget> FPaintBox;
  QPointer<QWidget> FScrollBox;
};

// The list label's drawing surface: each of its lines after a bullet,
// three font sizes apart (in an editor three sample lines).
class TListLabelPaintBox : public QWidget {
 public:
  using QWidget::QWidget;
  void SetLines(const QStringList& Lines, int FontSize, bool Editor) {
    FLines = Lines;
    FFontSize = FontSize;
    FEditor = Editor;
    update();
  }
  // The texts drawn, top to bottom.
  QStringList PaintedLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList FLines;
  int FFontSize = 8;
  bool FEditor = false;
};

// The fifteen generators on one scroll area, registered under "win32" in
// the order hosts register them.
void RegisterWin32Generators(TInterfacesTypeGenerators& Registry, QScrollArea* Screen);
