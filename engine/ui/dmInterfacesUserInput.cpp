/*
 * Builds the Qt controls of an interview screen and takes the user's answers back from them. Run
 * of a generator creates its control, tags it and places it in the scroll area's content widget;
 * CheckData of the input kinds finds it again by that tag, checks it and stores the answer in the
 * data item; SetData takes it off the screen. The list kinds share a base that fills a TSelectList
 * from an enumeration or a dataset column and turns the selection back into a value or a dataset.
 * Dataset helpers work through the TVarModel cursor, so a column lookup also moves it.
 */
#include "dmInterfacesUserInput.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QStyle>

#include "qvlib.h"
#include "uControlsX.h"
#include "uDataCase.h"
#include "uEngineLog.h"
#include "uEngineUI.h"
#include "uExceptions.h"
#include "uMultiRadioGroupList.h"
#include "uNumEdit.h"
#include "uQtEngineUI.h"
#include "uSelectList.h"
#include "uURLImage.h"
#include "uURLLabel.h"
#include "uVarModel.h"

namespace {

// Returned by CheckData when no control of the expected class carries the tag; the single-line
// edit returns an empty message instead.
const QString kInputNotFound = QStringLiteral("Input niet gevonden");
// A source text with this prefix takes its choices from the item's enumeration. The text after the
// prefix names the type whose layout the stored dataset gets.
const QString kDatatypePrefix = QStringLiteral("::datatype::=");
// Object name of the hidden widget in which FreeControl parks controls until they are deleted.
const char* const kFreedName = "interviewFreed";
// The click-all row of a multi-radio list: red 245, green 228, blue 156.
const QColor kClickAllColour(245, 228, 156);

// The level is checked before formatting, so a switched-off debug log costs no more than building
// the arguments.
void LogDebug(const QString& Format, const QVariantList& Args) {
  if (EngineLogOn(ltDebug)) GlobalLog->AddLogFmt(ltDebug, Format, Args);
}

// Qt's text layout breaks lines at LF only.
QString DisplayText(const QString& Text) {
  // CRLF has to go first: replacing the lone CR before it would turn one line break into two.
  return QString(Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QColor StyleColour(const TFontX& Style) {
  // Negative colours name the system's colours: the palette's own apply.
  const int c = Style.Color();
  if (c < 0) return QColor();
  // Red sits in the lowest byte: 0x9CE4F5 gives red 245, green 228 and blue 156.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The disabled colour group is left out, so a disabled control keeps the palette's own disabled
// colour. An invalid colour changes nothing.
void SetTextColour(QWidget* Control, const QColor& Colour) {
  if (!Colour.isValid()) return;
  QPalette palette = Control->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(group, role, Colour);
  Control->setPalette(palette);
}

// QLineEdit, QComboBox and QGroupBox are not QFrames and each have their own switch. The last
// branch serves frame-based widgets such as QListWidget; a check box matches no branch and stays
// as it is.
void SetFlat(QWidget* Control) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control))
    edit->setFrame(false);
  else if (auto* combo = qobject_cast<QComboBox*>(Control))
    combo->setFrame(false);
  else if (auto* box = qobject_cast<QGroupBox*>(Control))
    box->setFlat(true);
  else if (auto* frame = qobject_cast<QFrame*>(Control))
    frame->setFrameShape(QFrame::NoFrame);
}

// A column of a dataset named "node.field": the node's position in the
// first row (by exact name) and the field's position in that node (by name,
// any case).
struct TColumn {
  // -1 means not found. Field alone stays -1 when the node exists but has no such field.
  int Node = -1;
  int Field = -1;
  bool Found() const { return Node >= 0 && Field >= 0; }
};

// Cuts at the first dot only: "n.f.g" gives "n" and "f.g". Without a dot the whole text is the
// node and the field is empty.
void SplitAtDot(const QString& Text, QString& Node, QString& Field) {
  const qsizetype dot = Text.indexOf(QLatin1Char('.'));
  Node = dot < 0 ? Text : Text.left(dot);
  Field = dot < 0 ? QString() : Text.mid(dot + 1);
}

// Leaves the cursor on the first row and, if found, on the node. The positions hold for that first
// row; other rows may be shorter, which is what RowHasColumn tests.
TColumn FindColumn(TVarModel& Model, const QString& NodeName, const QString& FieldName) {
  TColumn column;
  if (Model.GraphCount() == 0) return column;
  Model.SetCurrentGraph(0);
  column.Node = Model.GetNodeByName(NodeName);
  if (column.Node < 0) return column;
  Model.SetCurrentNode(column.Node);
  const TNodeRec node = Model.GetNode(column.Node);
  for (int i = 0; i < node.Datas.size(); ++i)
    if (node.Datas.at(i).Name.compare(FieldName, Qt::CaseInsensitive) == 0) {
      column.Field = i;
      break;
    }
  return column;
}

TColumn FindColumn(TVarModel& Model, const QString& Qualified) {
  QString node, field;
  SplitAtDot(Qualified, node, field);
  return FindColumn(Model, node, field);
}

// Expects a column that was found: only upper bounds are tested for it, so a position of -1 would
// pass the comparison. Callers test Found() first.
bool RowHasColumn(const TVarModel& Model, int Row, TColumn Column) {
  if (Row < 0 || Row >= Model.GraphCount()) return false;
  const TGraphRec& row = Model.Graphs().at(Row);
  return Column.Node < row.Nodes.size() && Column.Field < row.Nodes.at(Column.Node).Datas.size();
}

QString ColumnValue(const TVarModel& Model, int Row, TColumn Column) {
  return Model.GetData(Row, Column.Node, Column.Field).Value;
}

// SetData writes at the cursor, so row, node and field must be selected before it. The cursor
// stays on the written field.
void SetColumnValue(TVarModel& Model, int Row, TColumn Column, const QString& Value) {
  Model.SetCurrentGraph(Row);
  Model.SetCurrentNode(Column.Node);
  Model.SetCurrentData(Column.Field);
  Model.SetData(Value);
}

// The internal rows of the visible rows, in order.
QList<int> VisibleRows(const TVarModel& Model) {
  QList<int> rows;
  for (int r = 0; r < Model.ExternalGraphCount(); ++r) rows << Model.GetInternalIndex(r);
  return rows;
}

// Sets a field of the model's first row: "node.field", or the first field
// of that name in any node.
void SetFirstRowField(TVarModel& Model, const QString& Name, const QString& Value) {
  if (Model.GraphCount() == 0) return;
  Model.SetCurrentGraph(0);
  if (Name.contains(QLatin1Char('.'))) {
    const int field = Model.GetDataByName(Name);
    if (field < 0) return;
    Model.SetCurrentData(field);
    Model.SetData(Value);
    return;
  }
  const TGraphRec row = Model.GetGraph(0);
  // The first match in node order wins, and a name that matches nowhere leaves the row unchanged.
  for (int n = 0; n < row.Nodes.size(); ++n)
    for (int d = 0; d < row.Nodes.at(n).Datas.size(); ++d)
      if (row.Nodes.at(n).Datas.at(d).Name.compare(Name, Qt::CaseInsensitive) == 0) {
        SetColumnValue(Model, 0, {n, d}, Value);
        return;
      }
}

// Never returns null: if the text gives no model, a plain TVarModel with the same name takes its
// place.
std::unique_ptr<TVarModel> EmptyDataset(const QString& Name) {
  auto model = TextToVarModel(QStringLiteral("<dataset name=\"%1\"></dataset>").arg(Name));
  if (!model) {
    model = std::make_unique<TVarModel>();
    model->SetName(Name);
  }
  return model;
}

// The blank case is static because a reference into it is returned and must stay valid after the
// call.
const TFormatSettings& NoCaseFormat() {
  static const TDataCase blank;
  return blank.FormatSettings();
}

}  // namespace

// --- Screen helpers -----------------------------------------------------------------------

QWidget* InterviewContent(QScrollArea* Screen) {
  // Creates the content widget on first use, and the scroll area then owns it. The result is null
  // only when there is no screen.
  if (!Screen) return nullptr;
  if (!Screen->widget()) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("interviewContent"));
    Screen->setWidget(content);
  }
  return Screen->widget();
}

// Looks at direct children only, so widgets nested inside a control are not found. The isValid
// test matters because a missing property would read as 0, which the list label really uses as a
// tag.
QWidget* FindInterviewControl(QScrollArea* Screen, int Tag) {
  QWidget* content = InterviewContent(Screen);
  if (!content) return nullptr;
  for (QObject* child : content->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control) continue;
    const QVariant tag = control->property(kTagProperty);
    if (tag.isValid() && tag.toInt() == Tag) return control;
  }
  return nullptr;
}

void FitInterviewScreen(QScrollArea* Screen) {
  QWidget* content = InterviewContent(Screen);
  if (!content) return;
  QRect bounds;
  for (QObject* child : content->children())
    if (auto* control = qobject_cast<QWidget*>(child); control && !control->isWindow()) bounds |= control->geometry();
  // A margin below and right of the last control, as a form has.
  const QSize size = bounds.isNull() ? QSize(0, 0) : QSize(bounds.right() + 11, bounds.bottom() + 11);
  // A control at x 10 with width 100 has right() 109, so the content becomes 120 wide and ten
  // pixels stay free. If the controls need less than the viewport, the content is still stretched
  // to fill it.
  content->setMinimumSize(size);
  content->resize(size.expandedTo(Screen->viewport()->size()));
}

// Starts from the application's font: an empty name keeps its family, and a size of 0 or less
// keeps its size. Bold, italic and underline are taken from the style in either case.
QFont InterviewFont(const TFontX& Style) {
  QFont font = QApplication::font();
  if (!Style.FontName().isEmpty()) font.setFamilies({Style.FontName()});
  if (Style.Size() > 0) font.setPointSize(Style.Size());
  font.setBold(Style.Bold());
  font.setItalic(Style.Italic());
  font.setUnderline(Style.Underline());
  return font;
}

// --- TInterfaceTypeWin32Generator ----------------------------------------------------------

TInterfaceTypeWin32Generator::TInterfaceTypeWin32Generator(QScrollArea* AScreen) : FAScreen(AScreen) {
  // Refused here, because FindControl would otherwise just return null for a missing screen and
  // controls would get no parent.
  if (!AScreen) throw Exception(QStringLiteral("Screen must be assigned"));
  InstallEngineUIFonts();
  InterviewContent(AScreen);
}

// Shared by the Initialize methods of the kinds. HasInput is false for the label, link label,
// picture and list label, and true for the others.
void TInterfaceTypeWin32Generator::InitializeKind(const QString& Component, bool HasInput) {
  FInterfaceType = itWin32;
  FInterfaceComp = Component;
  FHasInput = HasInput;
}

// The replacement runs after the variables are filled in, so a "\n" that arrives inside a value
// becomes a line break too.
QString TInterfaceTypeWin32Generator::InsertVariablesMultiline(const QString& RawText, TNode* ANode) const {
  return InsertVariables(RawText, false, ANode).replace(QLatin1String("\\n"), QLatin1String("\r\n"));
}

// Each Run calls this early. The content widget becomes the control's parent and so its owner, and
// the tag set here is what FindControl searches for; the object name plays no part in that search.
void TInterfaceTypeWin32Generator::SetStandardProperties(const QString& Prefix, QWidget* Control, TGroup* AGroup) {
  if (AGroup && AGroup->IsCurrentGroup()) SyncEditedValue();
  Control->setFont(InterviewFont(FFont));
  SetTextColour(Control, StyleColour(FFont));
  // A zero position or size means not set and gets a default. With a group delta of 40, an unset
  // top becomes 50 and a top of 30 becomes 70.
  const int delta = AGroup ? AGroup->VerticalDelta() : 0;
  const int left = Fleft == 0 ? 10 : Fleft;
  const int top = FTop == 0 ? delta + 10 : FTop + delta;
  const int height = FHeight == 0 ? 21 : FHeight;
  const int width = FWidth == 0 ? 100 : FWidth;
  Control->setObjectName(Prefix + QString::number(FUniqueTag));
  Control->setProperty(kTagProperty, FUniqueTag);
  Control->setParent(InterviewContent(FAScreen));
  Control->setGeometry(left, top, width, height);
  if (!FHint.isEmpty()) Control->setToolTip(InsertVariables(FHint, false, AGroup ? AGroup->Node() : nullptr));
  // Qt hides a widget when its parent changes, so it must be shown after setParent.
  Control->show();
}

QWidget* TInterfaceTypeWin32Generator::FindControl() const { return FindInterviewControl(FAScreen, FUniqueTag); }

void TInterfaceTypeWin32Generator::FreeControl(QWidget* Control) const {
  if (!Control) return;
  // Off the screen now, so no look-up finds it; deleted once the event in
  // progress (a key press inside it that moved the interview on) is over.
  QWidget* freed = nullptr;
  // The holder is a child of the scroll area and not of its content, so neither
  // FindInterviewControl nor ClearOutput comes across it. It is made once and used again for later
  // controls.
  if (FAScreen) {
    freed = FAScreen->findChild<QWidget*>(QLatin1String(kFreedName), Qt::FindDirectChildrenOnly);
    if (!freed) {
      freed = new QWidget(FAScreen);
      freed->setObjectName(QLatin1String(kFreedName));
      freed->hide();
    }
  }
  Control->hide();
  Control->setParent(freed);
  Control->deleteLater();
}

void TInterfaceTypeWin32Generator::DeleteInput() {
  FreeControl(FindControl());
  FitScreen();
}

void TInterfaceTypeWin32Generator::ClearOutput() {
  QWidget* content = InterviewContent(FAScreen);
  if (!content) return;
  // FreeControl moves the widget to another parent and so changes the list of children. The search
  // therefore starts afresh after each removal, and it ends because each round takes one widget
  // out of the content.
  for (;;) {
    QWidget* first = nullptr;
    for (QObject* child : content->children())
      if ((first = qobject_cast<QWidget*>(child))) break;
    if (!first) break;
    FreeControl(first);
  }
  FitScreen();
}

// Without a control on the screen the status stays untouched, so an item that was not shown is not
// marked as asked.
void TInterfaceTypeWin32Generator::SetData() {
  QWidget* control = FindControl();
  if (!control) return;
  if (FData) FData->SetStatus(dsInterfacedWait);
  FreeControl(control);
  FitScreen();
}

// Called before a control is created, so Run can return at once with nothing to take back.
bool TInterfaceTypeWin32Generator::MissingData(const QString& DisplayName) const {
  if (FData) return false;
  EngineUI().ShowError(QStringLiteral("%1 zonder data!").arg(DisplayName));
  return true;
}

// An item without a description counts as writable.
bool TInterfaceTypeWin32Generator::IsReadOnly() const {
  return FData && FData->Description() && FData->Description()->IsReadOnly();
}

// The current group shows the item's live value. Other groups, and a call without a group, show
// the edited value that StoreText keeps beside it.
QString TInterfaceTypeWin32Generator::ShownValue(TGroup* AGroup) const {
  if (!FData) return QString();
  return AGroup && AGroup->IsCurrentGroup() ? FData->Value() : FData->EditedValue();
}

// The result belongs either to the data item or to Holder, so the caller must not delete it and
// must keep Holder alive while using it. Outside the current group it is parsed from text, and
// changes to it would not reach the item.
TVarModel* TInterfaceTypeWin32Generator::OwnDataset(TGroup* AGroup, std::unique_ptr<TVarModel>& Holder) const {
  if (!FData) return nullptr;
  if (AGroup && AGroup->IsCurrentGroup()) return FData->VarModel();
  Holder = TextToVarModel(FData->EditedValue());
  return Holder.get();
}

// A control takes input only in the current group and when the item is not read-only; in the
// editor it is enabled regardless. With Flat, a control that asks for no answer also loses its
// border.
void TInterfaceTypeWin32Generator::ApplyInputLook(QWidget* Control, TGroup* AGroup, bool Flat) const {
  const bool current = AGroup && AGroup->IsCurrentGroup();
  Control->setEnabled((!IsReadOnly() && current) || FIsEditor);
  ApplyInputColour(Control, AGroup);
  if (Flat && (IsReadOnly() || !current)) SetFlat(Control);
}

// The grey is the palette's disabled colour, written to the active and inactive groups, so a
// control that is enabled in the editor looks grey as well. It runs after SetStandardProperties
// and so replaces the style's colour.
void TInterfaceTypeWin32Generator::ApplyInputColour(QWidget* Control, TGroup* AGroup) const {
  const bool grey = IsReadOnly() || !(AGroup && AGroup->IsCurrentGroup());
  const QPalette palette = QApplication::palette();
  SetTextColour(Control, grey ? palette.color(QPalette::Disabled, QPalette::Text)
                              : palette.color(QPalette::Active, QPalette::Text));
}

// Needs FData. Writing both keeps the answer the same whether ShownValue later reads the item as
// current or as an earlier group.
void TInterfaceTypeWin32Generator::StoreText(const QString& Text) const {
  FData->SetValue(Text);
  FData->SetEditedValue(Text);
}

QString TInterfaceTypeWin32Generator::EmptyMessage() const {
  return QStringLiteral("Value of %1 may not be empty").arg(FData ? FData->Name() : QString());
}

const TFormatSettings& TInterfaceTypeWin32Generator::CaseFormat() const {
  return FDataCase ? FDataCase->FormatSettings() : NoCaseFormat();
}

// The placeholders in Format must match: control name, index and data name when ControlName is
// given, otherwise just the last two.
void TInterfaceTypeWin32Generator::LogCreated(const QString& Format, const QString& ControlName) const {
  if (!EngineLogOn(ltDebug)) return;
  QVariantList args;
  if (!ControlName.isEmpty()) args << ControlName;
  args << (FData ? FData->Index() : -1) << (FData ? FData->Name() : QString());
  GlobalLog->AddLogFmt(ltDebug, Format, args);
}

// --- TInterfaceTypeWin32ListGenerator ------------------------------------------------------

void TInterfaceTypeWin32ListGenerator::CopyCurrentRow(TVarModel* Target, TVarModel* Source) {
  if (!Target || !Source) return;
  if (Source->CurrentGraph() < 0 || Source->CurrentGraph() >= Source->GraphCount()) return;
  const TGraphRec row = Source->GetGraph(Source->CurrentGraph());
  Target->AddGraph(row.Name, tsNormal, row.Iteration, tvVisible);
  for (const TNodeRec& node : row.Nodes) {
    Target->AddNode(node.Name);
    for (const TDataRec& data : node.Datas) Target->AddData(data.Name, data.Value);
  }
}

bool TInterfaceTypeWin32ListGenerator::IsDataset() const {
  return FData && FData->Description() && FData->Description()->BaseType() == dtGraph;
}

// A source in the item's own graph is read in the item's iteration, one in another graph in
// iteration 0. The added dot keeps graph "part" from matching a source such as "party.n.d".
TData* TInterfaceTypeWin32ListGenerator::SourceItem() const {
  if (!FDataCase || !FData || FBron.isEmpty()) return nullptr;
  TNode* node = FData->Node();
  TGraph* graph = node ? node->Graph() : nullptr;
  if (graph && FBron.startsWith(graph->Name() + QLatin1Char('.')))
    return FDataCase->GetDataByName(FBron, FData->Iteration());
  return FDataCase->GetDataByName(FBron, 0);
}

void TInterfaceTypeWin32ListGenerator::LoadSelectList(TEnumeration* AEnumeration, TSelectList& List, bool IsCurrent) {
  List.Clear();
  if (!FData) return;
  const QString ownValue = IsCurrent ? FData->Value() : FData->EditedValue();

  if (AEnumeration && FBron.startsWith(kDatatypePrefix)) {
    // StoreEnumerationSelection gives each stored row its position in the enumeration as
    // iteration. A row with iteration 2 therefore selects the entry at position 2, whatever its
    // text is.
    QSet<int> iterations;
    if (const auto chosen = TextToVarModel(ownValue))
      for (const TGraphRec& row : chosen->Graphs()) iterations.insert(row.Iteration);
    for (int i = 0; i < AEnumeration->Count(); ++i) {
      List.append(AEnumeration->GetValue(i));
      if (iterations.contains(i)) List.SetSelected(i, true);
    }
    return;
  }

  TData* source = SourceItem();
  TVarModel* dataset = source ? source->VarModel() : nullptr;
  if (!dataset || FElements.isEmpty()) return;
  QString column, unused, nodeName, fieldName;
  SplitNameValue(FElements, column, unused);
  SplitAtDot(column, nodeName, fieldName);
  // A source without rows is logged and leaves the list empty, since FindColumn needs a first row.
  // A filled source that lacks the column throws instead.
  if (dataset->GraphCount() == 0) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Kan niet de datanaam of de nodenaam (%s.%s) vinden in %s"),
                         {nodeName, fieldName, source->Value()});
    return;
  }
  const TColumn found = FindColumn(*dataset, nodeName, fieldName);
  if (!found.Found()) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("raising error; cannot find dataname or nodename (%s.%s) in %s"),
                         {nodeName, fieldName, source->Value()});
    throw Exception(QStringLiteral("Kan niet de datanaam of de nodenaam (%1.%2) vinden in %3")
                        .arg(nodeName, fieldName, source->Value()));
  }

  // The values chosen before: the same column of the item's own dataset.
  QSet<QString> chosen;
  std::unique_ptr<TVarModel> parsed;
  // Assigning to parsed inside the expression keeps the model alive after this line; own is only a
  // plain pointer into it or into the data item.
  TVarModel* own = IsCurrent ? FData->VarModel() : (parsed = TextToVarModel(FData->EditedValue())).get();
  if (own) {
    for (int row : VisibleRows(*own)) {
      // The position found in the source is used on the item's own rows, so both datasets need the
      // same layout. StoreSourceSelection provides that by copying source rows whole.
      if (!RowHasColumn(*own, row, found))
        throw Exception(
            QStringLiteral("Data niet gevonden, controleer het varmodeltype van de interface '%1'").arg(FName));
      chosen.insert(ColumnValue(*own, row, found));
    }
  }

  // Choices are compared by text, so equal values in several source rows are all marked.
  for (int row : VisibleRows(*dataset)) {
    const QString value = ColumnValue(*dataset, row, found);
    List.append(value);
    if (chosen.contains(value)) List.SetSelected(int(List.size()) - 1, true);
  }
  // With no rows chosen, the item's value is tried as the plain text of one choice, and the first
  // match is marked.
  if (chosen.isEmpty()) {
    const qsizetype plain = List.indexOf(ownValue);
    if (plain >= 0) List.SetSelected(int(plain), true);
  }
}

// A read-only item keeps its value but still gets the new status. The read-only test here is why
// the dataset branches of the CheckData methods need none.
void TInterfaceTypeWin32ListGenerator::StoreSelectList(TSelectList& List) {
  if (!FData) return;
  TDataDescription* description = FData->Description();
  if (!IsReadOnly()) {
    if (description && description->Enumeration() && FBron.startsWith(kDatatypePrefix))
      StoreEnumerationSelection(List, *description->Enumeration());
    else
      StoreSourceSelection(List);
  }
  FData->SetStatus(dsInterfacedWait);
}

// Row 0 of the type's layout serves as a template: each selected entry writes its name into the
// key field and its value into the value field, then the row is copied to the result. FElements
// names the two fields as "key=value".
void TInterfaceTypeWin32ListGenerator::StoreEnumerationSelection(TSelectList& List, TEnumeration& AEnumeration) {
  const QString typeName = FBron.mid(kDatatypePrefix.size());
  const auto layout = CaseGraphToVarModel(FDataCase, typeName);
  if (!layout) return;
  auto result = EmptyDataset(layout->Name());
  QString keyField, valueField;
  SplitNameValue(FElements, keyField, valueField);
  if (keyField.isEmpty())
    throw Exception(QStringLiteral("De sleutel in de data %1 mist, gebruik wordt gemaakt van datatype %2")
                        .arg(FData->Name(), typeName));
  if (valueField.isEmpty())
    throw Exception(QStringLiteral("De waarde in de data %1 mist, gebruik wordt gemaakt van datatype %2")
                        .arg(FData->Name(), typeName));
  // Returns before StoreText, so with an empty enumeration the earlier value stays. If there are
  // entries but none is selected, an empty dataset is stored.
  if (AEnumeration.Count() == 0) return;
  for (int i = 0; i < AEnumeration.Count(); ++i) {
    if (!List.Selected(i)) continue;
    SetFirstRowField(*layout, keyField, AEnumeration.GetName(i));
    SetFirstRowField(*layout, valueField, AEnumeration.GetValue(i));
    layout->SetGraphIteration(0, i);
    layout->SetCurrentGraph(0);
    CopyCurrentRow(result.get(), layout.get());
  }
  StoreText(VarModelToText(result.get()));
}

void TInterfaceTypeWin32ListGenerator::StoreSourceSelection(TSelectList& List) {
  TData* source = SourceItem();
  if (!source) {
    FData->SetValue(QString());
    return;
  }
  TVarModel* dataset = source->VarModel();
  if (!dataset) return;
  auto result = EmptyDataset(dataset->Name());
  // The indexes count visible rows and must be converted to the dataset's own row numbers. An
  // index past the visible rows means the source no longer matches the list; it is reported and
  // skipped, and the other rows are still stored.
  for (int index : List.SelectedList()) {
    if (index >= 0 && index < dataset->ExternalGraphCount()) {
      dataset->SetCurrentGraph(RowToGraphIndex(dataset, index));
      CopyCurrentRow(result.get(), dataset);
    } else {
      EngineUI().ShowError(QStringLiteral("Waarschuwing, de rootvariabele %1 is veranderd!").arg(source->Name()));
    }
  }
  StoreText(VarModelToText(result.get()));
}

// The user sees the enumeration's values while the item holds its names. With an entry named "1"
// and valued "Yes", an item value of "1" marks "Yes", and StoreChoice turns "Yes" back into "1".
void TInterfaceTypeWin32ListGenerator::LoadChoices(TGroup* AGroup, TSelectList& List) {
  List.Clear();
  TEnumeration* enumeration = FData && FData->Description() ? FData->Description()->Enumeration() : nullptr;
  if (IsDataset()) {
    LoadSelectList(enumeration, List, AGroup && AGroup->IsCurrentGroup());
    return;
  }
  if (!enumeration) return;
  const QString shown = ShownValue(AGroup);
  for (int i = 0; i < enumeration->Count(); ++i) List.append(enumeration->GetValue(i));
  for (int i = 0; i < enumeration->Count(); ++i)
    if (enumeration->GetName(i) == shown) {
      List.SetSelected(i, true);
      break;
    }
}

// Without an enumeration there is no name to store, so the answer becomes empty text.
void TInterfaceTypeWin32ListGenerator::StoreChoice(const QString& Text) const {
  TEnumeration* enumeration = FData->Description() ? FData->Description()->Enumeration() : nullptr;
  StoreText(enumeration ? enumeration->NameByValue(Text) : QString());
}

// --- Single-line edit ----------------------------------------------------------------------

void TInterfaceStringInput::Initialize() { InitializeKind(QStringLiteral("edit"), true); }

TInterfaceRequest TInterfaceStringInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("edit"))) return irWait;
  auto* edit = new QLineEdit;
  SetStandardProperties(QStringLiteral("edit"), edit, AGroup);
  LogDebug(QStringLiteral("Edit %s"), {edit->objectName()});
  TDataDescription* description = FData->Description();
  // A length of 0 means no limit of its own, and the control keeps Qt's default.
  if (description && description->InputLength() > 0) edit->setMaxLength(description->InputLength());
  QString shown = ShownValue(AGroup);
  if (description && description->BaseType() == dtInteger)
    shown = FloatToTrimmedStrFmt(description->Precision(), CaseFormat(), StrToFloatAnySeparator(shown));
  edit->setText(shown);
  // Shows the beginning of a text that is longer than the control; setText leaves the cursor at
  // the end.
  edit->setCursorPosition(0);
  ApplyInputLook(edit, AGroup, true);
  LogCreated(QStringLiteral("Edit %s created for data: %d: %s"), edit->objectName());
  FitScreen();
  return irWait;
}

// An empty message means accepted, and only then is the text stored; a refused text stays in the
// control while the item keeps its earlier value. A missing control also gives an empty message,
// with nothing stored.
QString TInterfaceStringInput::CheckData() {
  if (!FData) throw Exception(QStringLiteral("Assertion failed: the edit has no data item"));
  auto* edit = qobject_cast<QLineEdit*>(FindControl());
  if (!edit) return QString();
  const QString text = edit->text();
  const QString message = CheckInput(text);
  if (message.isEmpty()) StoreText(text);
  return message;
}

// --- Memo ----------------------------------------------------------------------------------

void TInterfaceMemoInput::Initialize() { InitializeKind(QStringLiteral("memo"), true); }

TInterfaceRequest TInterfaceMemoInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("Memo"))) return irWait;
  auto* memo = new TMemo;
  SetStandardProperties(QStringLiteral("memo"), memo, AGroup);
  LogDebug(QStringLiteral("Memo %s"), {memo->objectName()});
  if (FData->Description()) memo->SetMaxLength(FData->Description()->InputLength());
  // The memo shows the text with its variables filled in, so what CheckData reads back and stores
  // is the filled-in text, not the references.
  memo->SetLinesText(InsertVariablesMultiline(ShownValue(AGroup), AGroup ? AGroup->Node() : nullptr));
  ApplyInputLook(memo, AGroup, true);
  LogCreated(QStringLiteral("Memo %s created for data: %d: %s"), memo->objectName());
  FitScreen();
  return irWait;
}

QString TInterfaceMemoInput::CheckData() {
  auto* memo = FData ? dynamic_cast<TMemo*>(FindControl()) : nullptr;
  if (!memo) return kInputNotFound;
  const QString text = memo->LinesText();
  const QString message = CheckInput(text);
  if (message.isEmpty()) StoreText(text);
  return message;
}

// --- Numeric spin edit ---------------------------------------------------------------------

void TInterfaceNumericInput::Initialize() { InitializeKind(QStringLiteral("numedit"), true); }

TInterfaceRequest TInterfaceNumericInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("Numedit"))) return irWait;
  auto* edit = new TQvNumEdit;
  SetStandardProperties(QStringLiteral("edit"), edit, AGroup);
  TDataDescription* description = FData->Description();
  // Unbounded: minimum and maximum are the input check's.
  edit->SetMinValue(0);
  edit->SetMaxValue(0);
  edit->SetPrecision(description ? description->Precision() : 0);
  edit->SetValue(StrToFloatAnySeparator(ShownValue(AGroup)));
  if (description && description->InputLength() > 0) edit->setMaxLength(description->InputLength());
  ApplyInputLook(edit, AGroup, false);
  LogCreated(QStringLiteral("NumEdit created for data: %d: %s"));
  FitScreen();
  return irWait;
}

QString TInterfaceNumericInput::CheckData() {
  auto* edit = FData ? qobject_cast<TQvNumEdit*>(FindControl()) : nullptr;
  if (!edit) return kInputNotFound;
  // The answer is rebuilt from the number with the case's format settings, so the notation the
  // user typed is not kept.
  const QString text = FloatToStr(edit->Value(), CaseFormat());
  const QString message = CheckInput(text);
  if (message.isEmpty()) StoreText(text);
  return message;
}

// --- Label and link label ------------------------------------------------------------------

void TInterfaceLabelOutput::Initialize() { InitializeKind(QStringLiteral("label"), false); }

TInterfaceRequest TInterfaceLabelOutput::Run(TGroup* AGroup) {
  auto* label = new QLabel;
  SetStandardProperties(QStringLiteral("label"), label, AGroup);
  label->setWordWrap(true);
  // Plain text makes Qt show markup characters in an inserted value as they are.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TNode* node = AGroup ? AGroup->Node() : nullptr;
  QString caption;
  // In the editor, or without a data item, the label shows its own text; otherwise it shows the
  // item's value.
  if (!FData || FIsEditor) {
    caption = InsertVariablesMultiline(FText, node);
  } else {
    // Showing a label in the current group can write to the item, whereas other groups only read
    // the edited value.
    if (AGroup && AGroup->IsCurrentGroup()) {
      // An answer shown as a label is worked out again, unless inferred or
      // the user is going back.
      if (FData->Status() != dsInferred && !(FDataCase && FDataCase->GoingBack()))
        FData->SetValue(FData->OriginalValue());
      caption = InsertVariablesMultiline(FData->Value(), node);
    } else {
      caption = InsertVariablesMultiline(FData->EditedValue(), node);
    }
    TDataDescription* description = FData->Description();
    if (description && description->BaseType() == dtInteger) {
      // Only a nonzero number is formatted again; a caption that reads as 0 stays exactly as it
      // came.
      const double number = StrToFloatAnySeparator(caption);
      if (number != 0) caption = FloatToTrimmedStr(description->Precision(), number);
    }
  }
  label->setText(DisplayText(caption));
  LogDebug(QStringLiteral("Label created: %s"), {FText});
  FitScreen();
  return irWait;
}

void TInterfaceLinkLabelOutput::Initialize() { InitializeKind(QStringLiteral("linklabel"), false); }

TInterfaceRequest TInterfaceLinkLabelOutput::Run(TGroup* AGroup) {
  auto* label = new TURLLabel;
  SetStandardProperties(QStringLiteral("label"), label, AGroup);
  // The underline comes after SetStandardProperties, which would otherwise replace the font with
  // the one from the style.
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TNode* node = AGroup ? AGroup->Node() : nullptr;
  // For this kind the hint is the link target. The tooltip set from the hint by
  // SetStandardProperties is then replaced by the default folder plus the target.
  label->SetURL(InsertVariablesMultiline(FHint, node));
  label->SetDefaultDir(FDataCase ? FDataCase->DocumentFolder() : QString());
  label->setToolTip(label->DefaultDir() + label->URL());
  const QString caption = FData ? ShownValue(AGroup) : FText;
  label->setText(DisplayText(InsertVariablesMultiline(caption, node)));
  LogDebug(QStringLiteral("Label created: %s"), {FText});
  FitScreen();
  return irWait;
}

// --- Check box -----------------------------------------------------------------------------

void TInterfaceCheckBoxInput::Initialize() { InitializeKind(QStringLiteral("checkbox"), true); }

TInterfaceRequest TInterfaceCheckBoxInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("Checkbox"))) return irWait;
  auto* box = new QCheckBox;
  SetStandardProperties(QStringLiteral("rb"), box, AGroup);
  const QString value = ShownValue(AGroup);
  // "1" and "true" in any letter case are checked; other text, including empty text, is unchecked.
  box->setChecked(value == QLatin1String("1") || value.toUpper() == QLatin1String("TRUE"));
  ApplyInputLook(box, AGroup, true);
  LogCreated(QStringLiteral("Radiobutton created for data: %d: %s"));
  FitScreen();
  return irWait;
}

QString TInterfaceCheckBoxInput::CheckData() {
  auto* box = FData ? qobject_cast<QCheckBox*>(FindControl()) : nullptr;
  if (!box) return kInputNotFound;
  const QString value = QString::number(BooleanToInt(box->isChecked()));
  // Stored before the required test, so an unchecked box leaves "0" in the item even when a
  // message is returned. For a check box, required means that it has to be ticked.
  StoreText(value);
  if (FData->Description() && FData->Description()->NotNull() && value != QLatin1String("1")) return EmptyMessage();
  return QString();
}

// --- Radio group ---------------------------------------------------------------------------

void TInterfaceRadioGroupInput::Initialize() { InitializeKind(QStringLiteral("radiogroup"), true); }

void TInterfaceRadioGroupInput::Finalize() { FValues.clear(); }

TInterfaceRequest TInterfaceRadioGroupInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("Radiogroup"))) return irWait;
  auto* group = new TRadioGroupX;
  SetStandardProperties(QStringLiteral("rg"), group, AGroup);
  TEnumeration* enumeration = FData->Description() ? FData->Description()->Enumeration() : nullptr;
  // An unset height becomes 21 pixels for each entry, so four entries give 84.
  if (FHeight == 0 && enumeration && enumeration->Count() > 0)
    group->resize(group->width(), 21 * enumeration->Count());
  TSelectList choices;
  LoadChoices(AGroup, choices);
  group->SetItems(choices);
  group->SetItemIndex(choices.ItemIndex());
  ApplyInputLook(group, AGroup, true);
  LogCreated(QStringLiteral("Radiogroup created for data: %d: %s"));
  FitScreen();
  return irWait;
}

QString TInterfaceRadioGroupInput::CheckData() {
  auto* group = FData ? dynamic_cast<TRadioGroupX*>(FindControl()) : nullptr;
  if (!group) return kInputNotFound;
  const int index = group->ItemIndex();
  if (FData->Description() && FData->Description()->NotNull() && index < 0) return EmptyMessage();
  // A dataset answer goes through a TSelectList, because the storing code works with row positions
  // and the group's items stand in the order in which they were loaded. For a plain item, no
  // choice leaves the value as it was.
  if (IsDataset()) {
    TSelectList list;
    list.append(group->Items());
    if (index >= 0) list.SetSelected(index, true);
    StoreSelectList(list);
  } else if (index >= 0) {
    StoreChoice(group->Items().at(index));
  }
  return QString();
}

// --- List box ------------------------------------------------------------------------------

void TInterfaceListInput::Initialize() { InitializeKind(QStringLiteral("listbox"), true); }

TInterfaceRequest TInterfaceListInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("List"))) return irWait;
  auto* list = new QListWidget;
  SetStandardProperties(QStringLiteral("lb"), list, AGroup);
  TSelectList choices;
  LoadChoices(AGroup, choices);
  choices.AssignToListBox(list);
  // An unset height becomes 21 pixels for each line less one: five lines give 104. An empty list
  // keeps the height of one line.
  if (FHeight == 0) list->resize(list->width(), list->count() == 0 ? 21 : 21 * list->count() - 1);
  list->scrollToTop();
  ApplyInputLook(list, AGroup, true);
  LogCreated(QStringLiteral("Listbox created for data: %d: %s"));
  FitScreen();
  return irWait;
}

QString TInterfaceListInput::CheckData() {
  auto* list = qobject_cast<QListWidget*>(FindControl());
  if (!list) return kInputNotFound;
  if (!FData || !FData->Description()) throw Exception(QStringLiteral("FData.Description nil?"));
  // The first selected line is the answer, and -1 means that none is.
  int selected = -1;
  for (int i = 0; i < list->count() && selected < 0; ++i)
    if (list->item(i)->isSelected()) selected = i;
  if (FData->Description()->NotNull() && selected < 0) return EmptyMessage();
  // StoreSelectList makes its own read-only test, while StoreChoice does not, so the plain branch
  // has to ask here.
  if (IsDataset()) {
    TSelectList choices;
    choices.AssignFromListbox(list);
    StoreSelectList(choices);
  } else if (!IsReadOnly() && selected >= 0) {
    StoreChoice(list->item(selected)->text());
  }
  return QString();
}

// --- Combo box -----------------------------------------------------------------------------

void TInterfaceComboboxInput::Initialize() { InitializeKind(QStringLiteral("combobox"), true); }

TInterfaceRequest TInterfaceComboboxInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("Combobox"))) return irWait;
  auto* combo = new TComboBoxX;
  SetStandardProperties(QStringLiteral("cb"), combo, AGroup);
  TSelectList choices;
  LoadChoices(AGroup, choices);
  combo->addItems(choices);
  // Comes after the items, because Qt makes the first added entry current, which would otherwise
  // look like an answer.
  combo->setCurrentIndex(choices.ItemIndex());
  // Not even an editor may change a choice that is read-only or not asked now.
  const bool current = AGroup && AGroup->IsCurrentGroup();
  combo->setEnabled(!IsReadOnly() && current);
  ApplyInputColour(combo, AGroup);
  if (IsReadOnly() || !current) combo->setFrame(false);
  LogCreated(QStringLiteral("Combobox created for data: %d: %s"));
  FitScreen();
  return irWait;
}

QString TInterfaceComboboxInput::CheckData() {
  auto* combo = FData ? qobject_cast<QComboBox*>(FindControl()) : nullptr;
  if (!combo) return kInputNotFound;
  const int index = combo->currentIndex();
  if (FData->Description() && FData->Description()->NotNull() && index < 0) return EmptyMessage();
  // A dataset is left to StoreSelectList, read-only or not. A plain item that is read-only is not
  // touched, and with no entry chosen its value is emptied.
  if (IsDataset()) {
    TSelectList choices;
    for (int i = 0; i < combo->count(); ++i) choices.append(combo->itemText(i));
    if (index >= 0) choices.SetSelected(index, true);
    StoreSelectList(choices);
  } else if (IsReadOnly()) {
  } else if (index < 0) {
    FData->SetValue(QString());
  } else {
    StoreChoice(combo->itemText(index));
  }
  return QString();
}

// --- Picture -------------------------------------------------------------------------------

void TInterfacePictureOutput::Initialize() {
  InitializeKind(QStringLiteral("picture"), false);
  FMedia.clear();
  FMediaType = mcNone;
}

void TInterfacePictureOutput::Finalize() { FMedia.clear(); }

// The media bytes are copied only from a TUIInterface that has some; otherwise the picture is
// empty and Run shows just the bare image control.
void TInterfacePictureOutput::LoadInterfaceData(TInterface* InterfaceData) {
  TInterfaceTypeWin32Generator::LoadInterfaceData(InterfaceData);
  const auto* ui = dynamic_cast<const TUIInterface*>(InterfaceData);
  FMedia = ui && ui->Media() ? *ui->Media() : QByteArray();
  FMediaType = ui ? ui->MediaType() : mcNone;
}

TInterfaceRequest TInterfacePictureOutput::Run(TGroup* AGroup) {
  // Has to come before SetStandardProperties, which would turn an unset 0 into 100 by 21. Here an
  // unset size becomes 10 by 10.
  FWidth = qMax(FWidth, 10);
  FHeight = qMax(FHeight, 10);
  auto* image = new TURLImage;
  SetStandardProperties(QStringLiteral("img"), image, AGroup);
  LogDebug(QStringLiteral("size of picture: %d"), {int(FMedia.size())});
  image->SetURL(InsertVariablesMultiline(FHint, AGroup ? AGroup->Node() : nullptr));
  image->SetDrawBorder(FIsEditor);
  if (!FMedia.isEmpty()) {
    // Bytes that are no valid picture of their kind show nothing.
    if (FMediaType == mcBMP || FMediaType == mcJPG) {
      QPixmap picture;
      if (picture.loadFromData(FMedia, FMediaType == mcBMP ? "BMP" : "JPG")) image->SetPicture(picture);
    } else if (FMediaType == mcGIF) {
      // QMovie reads from the buffer while it plays, so the buffer must stay open as long as the
      // movie. Both are children of the image and are deleted with it.
      auto* buffer = new QBuffer(image);
      buffer->setData(FMedia);
      buffer->open(QIODevice::ReadOnly);
      auto* movie = new QMovie(buffer, "GIF", image);
      if (movie->isValid()) {
        // The editor shows a still picture, and so does a movie with at most one known frame;
        // those need only the first frame.
        if (FIsEditor || movie->frameCount() <= 1) {
          movie->jumpToFrame(0);
          image->SetPicture(movie->currentPixmap());
        } else {
          // Once through, never looping.
          QObject::connect(movie, &QMovie::frameChanged, movie, [movie](int frame) {
            // Frames count from 0, so a movie of five frames is paused on reaching frame 4.
            if (frame >= movie->frameCount() - 1) movie->setPaused(true);
          });
          image->Image()->setMovie(movie);
          movie->start();
        }
      }
    }
  }
  LogDebug(QStringLiteral("Picture created"), {});
  FitScreen();
  return irWait;
}

// Unlike the base method this leaves the item's status alone. FreeControl accepts null, so no test
// for a missing control is needed.
void TInterfacePictureOutput::SetData() {
  FreeControl(FindControl());
  FitScreen();
}

// --- Date edit -----------------------------------------------------------------------------

void TInterfaceDateTimeInput::Initialize() { InitializeKind(QStringLiteral("datetime"), true); }

TInterfaceRequest TInterfaceDateTimeInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("DateEdit"))) return irWait;
  LogDebug(QStringLiteral("TInterfaceDateTimeInput.Run %s; value %s"), {FName, FData->Value()});
  auto* edit = new TDateTimePickerX;
  LogDebug(QStringLiteral("Initial %s created"), {FName});
  SetStandardProperties(QStringLiteral("datetimepicker"), edit, AGroup);
  LogDebug(QStringLiteral("%s StandardProperties set"), {FName});
  if (edit->height() <= 20) edit->resize(edit->width(), 21);
  const bool current = AGroup && AGroup->IsCurrentGroup();
  edit->setEnabled(FData->Description() ? !IsReadOnly() && current : current);
  ApplyInputColour(edit, AGroup);
  LogDebug(QStringLiteral("Datetimepicker %s"), {edit->objectName()});
  // A value that is no date shows today.
  QDate date;
  TDateTime value = 0;
  if (TryStrToDate(ShownValue(AGroup), value, CaseFormat())) date = DateTimeToQDate(value);
  // A date outside the picker's range is treated the same way. CheckData reads the picker, so
  // today becomes the answer if the user leaves it.
  if (!date.isValid() || date < edit->minimumDate() || date > edit->maximumDate()) date = DateTimeToQDate(Now());
  edit->setDate(date);
  LogCreated(QStringLiteral("Datetimepicker %s created for data: %d: %s"), edit->objectName());
  FitScreen();
  return irWait;
}

QString TInterfaceDateTimeInput::CheckData() {
  auto* edit = FData ? dynamic_cast<TDateTimePickerX*>(FindControl()) : nullptr;
  if (!edit) return kInputNotFound;
  // Written in the case's short date format, with the same settings that Run uses to read the
  // value back.
  const QString text = FormatDateTime(CaseFormat().ShortDateFormat, QDateToDateTime(edit->date()), CaseFormat());
  const QString message = CheckInput(text);
  if (message.isEmpty() && !IsReadOnly()) StoreText(text);
  return message;
}

// --- Multi-select list ---------------------------------------------------------------------

void TInterfaceMultiListInput::Initialize() { InitializeKind(QStringLiteral("multilist"), true); }

TInterfaceRequest TInterfaceMultiListInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("MultiList"))) return irWait;
  auto* list = new QListWidget;
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SetStandardProperties(QStringLiteral("multilist"), list, AGroup);
  TSelectList choices;
  // Calls LoadSelectList directly and not LoadChoices, since several choices are kept as a dataset
  // whatever the item's type. The enumeration is used only when the source has the datatype
  // prefix.
  LoadSelectList(FData->Description() ? FData->Description()->Enumeration() : nullptr, choices,
                 AGroup && AGroup->IsCurrentGroup());
  choices.AssignToListBox(list);
  list->scrollToTop();
  ApplyInputLook(list, AGroup, false);
  LogCreated(QStringLiteral("MultiList created for data: %d: %s"));
  FitScreen();
  return irWait;
}

QString TInterfaceMultiListInput::CheckData() {
  auto* list = qobject_cast<QListWidget*>(FindControl());
  if (!list) return kInputNotFound;
  if (!FData || !FData->Description()) throw Exception(QStringLiteral("FData.Description nil?"));
  TSelectList choices;
  choices.AssignFromListbox(list);
  // A required list needs at least one selected line; the test comes before storing, so a refused
  // answer changes nothing.
  if (choices.SelectedList().Count() == 0 && FData->Description()->NotNull()) return EmptyMessage();
  StoreSelectList(choices);
  return QString();
}

// --- Check-list ----------------------------------------------------------------------------

void TInterfaceCheckMultiListInput::Initialize() {
  InitializeKind(QStringLiteral("checkmultilist"), true);
  FDoNotChangeAnyMore = false;
}

void TInterfaceCheckMultiListInput::Finalize() {
  // The callbacks hold this generator, and a freed control lives on until its deferred deletion,
  // so they are taken off here. The QPointer is null for a list that is already gone, and the cast
  // then skips it.
  for (const QPointer<QWidget>& list : FLists)
    if (auto* box = dynamic_cast<TCheckListBox*>(list.data())) {
      box->OnClickCheck = nullptr;
      box->OnMouseUp = nullptr;
    }
  FLists.clear();
}

TInterfaceRequest TInterfaceCheckMultiListInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("MultiList"))) return irWait;
  auto* box = new TCheckListBox;
  SetStandardProperties(QStringLiteral("checkmultilist"), box, AGroup);
  std::unique_ptr<TVarModel> parsed;
  if (TVarModel* model = OwnDataset(AGroup, parsed)) {
    QString labelPart, checkedPart, labelNode, labelField, checkedNode, checkedField;
    // FElements reads "node.label=node.checked"; both fields must exist in the first row,
    // otherwise the list stays empty and an error is logged.
    SplitNameValue(FElements, labelPart, checkedPart);
    SplitAtDot(labelPart, labelNode, labelField);
    SplitAtDot(checkedPart, checkedNode, checkedField);
    const TColumn label = FindColumn(*model, labelNode, labelField);
    const TColumn checked = FindColumn(*model, checkedNode, checkedField);
    if (!label.Found() || !checked.Found()) {
      GlobalLog->AddLogFmt(ltError,
                           QStringLiteral("Van multicheck zijn de velden beschrijving (%s) en checked (%s) niet "
                                          "teruggevonden in de dataset"),
                           {labelField, checkedField});
    } else {
      // One line for each visible row, in order. StoreChecks relies on this when it matches line i
      // to visible row i.
      for (int row : VisibleRows(*model)) {
        auto* item = new QListWidgetItem(ColumnValue(*model, row, label), box);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColumnValue(*model, row, checked) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
      }
    }
  }
  box->scrollToTop();
  ApplyInputLook(box, AGroup, false);
  box->OnClickCheck = [this](QObject*) { CheckClicked(); };
  box->OnMouseUp = [this](QObject* Sender, QMouseEvent* Event) { ItemMouseUp(Sender, Event); };
  // Entries of deleted lists have become null and are dropped, so the collection does not grow
  // with each Run.
  FLists.removeAll(nullptr);
  FLists << box;
  LogCreated(QStringLiteral("CheckMultiList created for data: %d: %s"));
  FitScreen();
  return irWait;
}

// A click on the check mark has already switched the line, so the flag tells the mouse release
// that follows not to switch it back.
void TInterfaceCheckMultiListInput::CheckClicked() { FDoNotChangeAnyMore = true; }

// A release on the line's text finds the flag down and toggles the check itself. The flag is
// lowered on each release, so it covers one click only.
void TInterfaceCheckMultiListInput::ItemMouseUp(QObject* Sender, QMouseEvent* Event) {
  auto* box = dynamic_cast<TCheckListBox*>(Sender);
  QListWidgetItem* item = box ? box->currentItem() : nullptr;
  // Only a release over the current line acts on it.
  if (!FDoNotChangeAnyMore && item && Event && box->itemAt(Event->position().toPoint()) == item)
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  FDoNotChangeAnyMore = false;
}

// Returns false without writing when the dataset, the column or a list line is missing. With no
// fields named, the value is emptied and that counts as stored.
bool TInterfaceCheckMultiListInput::StoreChecks(QWidget* Control) {
  auto* box = static_cast<QListWidget*>(Control);
  TVarModel* model = FData->VarModel();
  if (!model) return false;
  if (FElements.isEmpty()) {
    FData->SetValue(QString());
    return true;
  }
  QString labelPart, checkedPart;
  SplitNameValue(FElements, labelPart, checkedPart);
  const TColumn checked = FindColumn(*model, checkedPart);
  const QList<int> rows = VisibleRows(*model);
  if (!checked.Found() || rows.size() > box->count()) return false;
  // All rows are tested before the first write, so a short row cannot leave the dataset half
  // updated.
  for (int row : rows)
    if (!RowHasColumn(*model, row, checked)) return false;
  for (int i = 0; i < rows.size(); ++i)
    SetColumnValue(*model, rows.at(i), checked,
                   box->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
  // The model was changed in place, so its text is made anew and passed on with it; the edited
  // value gets the same text.
  const QString text = VarModelToText(model);
  FData->SetVarModel(text, model);
  FData->SetEditedValue(text);
  return true;
}

QString TInterfaceCheckMultiListInput::CheckData() {
  auto* box = qobject_cast<QListWidget*>(FindControl());
  if (!box) return kInputNotFound;
  if (!FData || !FData->Description()) throw Exception(QStringLiteral("FData.Description nil?"));
  // The checks are stored before the required test, so an empty list of checks reaches the item
  // even when the message is returned.
  StoreChecks(box);
  bool anyChecked = false;
  for (int i = 0; i < box->count() && !anyChecked; ++i) anyChecked = box->item(i)->checkState() == Qt::Checked;
  if (FData->Description()->NotNull() && !anyChecked) return EmptyMessage();
  return QString();
}

// --- Multi-radio list ----------------------------------------------------------------------

void TInterfaceMultiRadioGroupListInput::Initialize() { InitializeKind(QStringLiteral("multiradiogroup"), true); }

namespace {

// The label and value columns of a multi-radio list: "node.label=node.value",
// both in the node named first.
void MultiRadioColumns(TVarModel& Model, const QString& Elements, TColumn& Label, TColumn& Value) {
  QString labelPart, valuePart, nodeName, labelField, unused, valueField;
  SplitNameValue(Elements, labelPart, valuePart);
  SplitAtDot(labelPart, nodeName, labelField);
  SplitAtDot(valuePart, unused, valueField);
  Label = FindColumn(Model, nodeName, labelField);
  Value = FindColumn(Model, nodeName, valueField);
}

}  // namespace

TInterfaceRequest TInterfaceMultiRadioGroupListInput::Run(TGroup* AGroup) {
  if (MissingData(QStringLiteral("MultiRadioGroupList"))) return irWait;
  auto* list = new TMultiRadioGroupList;
  list->setFrameShape(QFrame::NoFrame);
  SetStandardProperties(QStringLiteral("multiradiogroup"), list, AGroup);
  // The choices offered come from FExtra, one to a line.
  list->SetCheckList(TMemo::TextToLines(FExtra));
  std::unique_ptr<TVarModel> parsed;
  if (TVarModel* model = OwnDataset(AGroup, parsed)) {
    TColumn label, value;
    MultiRadioColumns(*model, FElements, label, value);
    if (label.Found() && value.Found())
      for (int row : VisibleRows(*model))
        list->AddItem(ColumnValue(*model, row, label), StrToIntOrMinusOne(ColumnValue(*model, row, value)));
  } else {
    // Without a dataset two sample rows are shown in place of real ones.
    list->AddItem(QStringLiteral("Dummy 1"));
    list->AddItem(QStringLiteral("Dummy 2"));
  }
  list->Draw();
  list->SetClickAllPanelColor(kClickAllColour);
  ApplyInputLook(list, AGroup, false);
  LogCreated(QStringLiteral("TMultiRadioGroupList created for data: %d: %s"));
  FitScreen();
  return irWait;
}

bool TInterfaceMultiRadioGroupListInput::StoreRadioValues(QWidget* Control) {
  auto* list = static_cast<TMultiRadioGroupList*>(Control);
  // Without a dataset the value is emptied, and with no fields named the dataset is stored again
  // unchanged. Otherwise the rows are tested first, as in StoreChecks, so that a mismatch writes
  // nothing.
  TVarModel* model = FData->VarModel();
  if (!model) {
    FData->SetValue(QString());
    return true;
  }
  if (!FElements.isEmpty()) {
    TColumn label, value;
    MultiRadioColumns(*model, FElements, label, value);
    const QList<int> rows = VisibleRows(*model);
    if (!value.Found() || rows.size() > list->Count()) return false;
    for (int row : rows)
      if (!RowHasColumn(*model, row, value)) return false;
    // List row i belongs to visible row i, the order in which Run added them.
    for (int i = 0; i < rows.size(); ++i) SetColumnValue(*model, rows.at(i), value, QString::number(list->Values(i)));
  }
  const QString text = VarModelToText(model);
  FData->SetVarModel(text, model);
  FData->SetEditedValue(text);
  return true;
}

QString TInterfaceMultiRadioGroupListInput::CheckData() {
  auto* list = qobject_cast<TMultiRadioGroupList*>(FindControl());
  if (!list) return kInputNotFound;
  if (!FData || !FData->Description()) throw Exception(QStringLiteral("FData.Description nil?"));
  StoreRadioValues(list);
  return QString();
}

// --- List label ----------------------------------------------------------------------------

void TInterfaceMultiListLabel::Initialize() {
  InitializeKind(QStringLiteral("listlabel"), false);
  FMyItems.clear();
  FPaintBox = nullptr;
  FScrollBox = nullptr;
}

void TInterfaceMultiListLabel::Finalize() { FMyItems.clear(); }

TInterfaceRequest TInterfaceMultiListLabel::Run(TGroup* AGroup) {
  auto* scrollBox = new QScrollArea;
  auto* paintBox = new TListLabelPaintBox;
  SetStandardProperties(QStringLiteral("scrollbox"), scrollBox, AGroup);
  SetStandardProperties(QStringLiteral("paintbox"), paintBox, AGroup);
  // SetStandardProperties gave both widgets the same tag. With 0 on the paint box, the lookup
  // finds only the scroll box, and freeing that takes the paint box along.
  paintBox->setProperty(kTagProperty, 0);
  paintBox->move(0, 0);
  scrollBox->setFrameShape(QFrame::NoFrame);
  scrollBox->setWidgetResizable(FIsEditor);
  scrollBox->setWidget(paintBox);
  FScrollBox = scrollBox;
  FPaintBox = paintBox;

  FMyItems.clear();
  // An item that holds no dataset leaves the list without lines.
  if (IsDataset()) {
    TSelectList choices;
    LoadSelectList(nullptr, choices, AGroup && AGroup->IsCurrentGroup());
    FMyItems = choices;
  }
  paintBox->SetLines(FMyItems, FFont.Size(), FIsEditor);
  if (!FIsEditor) {
    // As wide as the scroll box leaves room for beside its vertical bar.
    const int height = 3 * FFont.Size() * int(FMyItems.size());
    // Ten lines at font size 8 need 3 * 8 * 10 = 240 pixels. Only if that is more than the room's
    // height does the vertical bar appear, and its width is then taken off the paint box, as the
    // horizontal bar is switched off.
    const QRect room = scrollBox->contentsRect();
    const int bar = height > room.height() ? scrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paintBox->resize(qMax(0, room.width() - bar), height);
  }
  LogDebug(QStringLiteral("listlabel created: %s"), {FText});
  FitScreen();
  return irWait;
}

// --- The list label's paint box -----------------------------------------------------------

QStringList TListLabelPaintBox::PaintedLines() const {
  QStringList lines;
  if (FEditor) {
    for (int i = 1; i <= 3; ++i) lines << QStringLiteral("\u2022 Line %1").arg(i);
    return lines;
  }
  for (const QString& line : FLines) lines << QStringLiteral("\u2022 ") + line;
  return lines;
}

// The step between real lines, 3 * FFontSize, is the one Run uses for the height of the box;
// changing only one of them would cut lines off or leave empty space. At size 8 the third line
// starts at y 48.
void TListLabelPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const int lineHeight = painter.fontMetrics().height();
  const QStringList lines = PaintedLines();
  for (int i = 0; i < lines.size(); ++i) {
    // The editor's sample lines stand at fixed places; real lines three
    // font sizes apart.
    const QPoint at = FEditor ? QPoint(4, 24 * i) : QPoint(25, 3 * FFontSize * i);
    painter.drawText(QRect(at.x(), at.y(), width() - at.x(), lineHeight), Qt::AlignLeft | Qt::AlignTop, lines.at(i));
  }
}

// --- Registration --------------------------------------------------------------------------

void RegisterWin32Generators(TInterfacesTypeGenerators& Registry, QScrollArea* Screen) {
  const QString win32 = QStringLiteral("win32");
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceStringInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceMemoInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceNumericInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceLabelOutput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfacePictureOutput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceCheckBoxInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceRadioGroupInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceListInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceLinkLabelOutput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceComboboxInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceDateTimeInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceMultiListInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceCheckMultiListInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceMultiRadioGroupListInput>(Screen));
  Registry.Add(win32, TInterfaceTypeGenerator::Create<TInterfaceMultiListLabel>(Screen));
}
