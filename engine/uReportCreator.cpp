/*
 * Turns the path of a case into XML lines, one group per passed node, and can run the result
 * through a stylesheet. StartExtraction gathers the distinct nodes of the path list and hands each
 * one, with its group, to the writer, which appends to a shared list of lines. Texts and questions
 * come before a node's data list, and are written when its group was answered. The case's
 * positions are saved and put back around each node. Both Extract overloads clear the output and
 * end in StartExtraction, one with the engine's case, the other with a case loaded for the call.
 */
#include "uReportCreator.h"

#include <QFileInfo>
#include <QSet>
#include <memory>

#include "dmGroups.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvxmllib.h"
#include "uData.h"
#include "uDataCase.h"
#include "uFontX.h"
#include "uInterface.h"
#include "uQvEngine.h"
#include "uStateIOStream.h"
#include "uTextFiles.h"
#include "uVarModel.h"
#include "uVarPath.h"
#include "uXmlDom.h"

namespace {

const QString kLabel = QStringLiteral("label");

QString Esc(const QString& Text) { return XmlEncode(Text); }

// An interface without a style still gets a style attribute, with an empty value.
QString StyleCaption(const TUIInterface* Interface) {
  return Interface->Style() ? Esc(Interface->Style()->Caption()) : QString();
}

// The leading space lets attributes be joined one after another inside a tag. Value goes in as it
// is, so the caller escapes it.
QString Attribute(const QString& Name, const QString& Value) {
  return QStringLiteral(" %1=\"%2\"").arg(Name, Value);
}

// The graph iteration and node positions a group's ^references may move.
struct TPositions {
  // Node positions are kept in the order of the graph list, because Restore matches them to the
  // graphs by index.
  explicit TPositions(TDataCase* Case) : FCase(Case), FGraphIndex(Case->CurrentGraphIndex()) {
    for (const auto& graph : Case->GraphList()) FNodes.append(graph->CurrentNodeIndex());
  }
  void Restore() {
    FCase->SetCurrentGraphIndex(FGraphIndex);
    const auto& graphs = FCase->GraphList();
    // The double bound allows for a graph list whose length changed since the constructor ran;
    // positions without a partner are ignored.
    for (size_t i = 0; i < graphs.size() && qsizetype(i) < FNodes.size(); ++i)
      graphs[i]->SetCurrentNodeIndex(FNodes.at(qsizetype(i)));
  }
  TDataCase* FCase;
  int FGraphIndex;
  QList<int> FNodes;
};

// Holds a reference to the caller's lines and a plain pointer to the case, so both must outlive
// the writer.
class TReportWriter {
 public:
  TReportWriter(TDataCase* Case, QStringList& Lines) : FCase(Case), FLines(Lines) {}

  void WriteNode(TNode* Node, TGroup* Group) {
    const QString nodeName = Esc(Node->Graph() ? Node->Graph()->Name() : QString()) + QLatin1Char('.') +
                             Esc(Node->Name());
    // Without a group, or when none of its questions was put, the group name stays empty and just
    // the data list is written.
    const bool withInterfaces = Group && AnswerWasAsked(Node, Group);
    FLines.append(QStringLiteral("<group name=\"%1\" nodename=\"%2\" iteration=\"%3\">")
                      .arg(withInterfaces ? Esc(Group->Name()) : QString(), nodeName)
                      .arg(Node->Iteration()));
    if (withInterfaces) WriteInterfaces(Node, Group);
    FLines.append(QStringLiteral("<datalist>"));
    for (int d = 0; d < Node->DataCount(); ++d) {
      TData* data = Node->GetData(d);
      FLines.append(QStringLiteral("<data name=\"%1\">%2</data>").arg(Esc(data->Name()), DataValue(data)));
    }
    FLines.append(QStringLiteral("</datalist>"));
    FLines.append(QStringLiteral("</group>"));
  }

 private:
  TData* DataOf(const TInterface* Interface, const TNode* Node) const {
    return FCase->GetData(Interface->DataIndex(), Node->Iteration(), true);
  }

  // One item with status dsInterfacedWait or dsInterfacedPass is enough. Interfaces without a data
  // index cannot show whether the group was asked and are skipped.
  bool AnswerWasAsked(const TNode* Node, const TGroup* Group) const {
    for (int i = 0; i < Group->InterfaceCount(); ++i) {
      const TInterface* interface = Group->GetInterface(i);
      if (!interface || interface->DataIndex() == -1) continue;
      const TData* data = DataOf(interface, Node);
      if (data && (data->Status() == dsInterfacedWait || data->Status() == dsInterfacedPass)) return true;
    }
    return false;
  }

  // A table goes in without Esc, so the text from VarModelToText has to be usable as XML content
  // as it stands.
  QString DataValue(TData* Data) const {
    if (TVarModel* table = Data->VarModel()) return VarModelToText(table);
    return Esc(Data->Value());
  }

  // References are resolved first and the outcome is escaped after, so markup characters that come
  // out of a data value are escaped too.
  QString TextLine(const TUIInterface* Interface, TNode* Node) const {
    return QStringLiteral("<text style=\"%1\">%2</text>")
        .arg(StyleCaption(Interface), Esc(TranslateVariables(Interface->Text(), FCase, false, Node)));
  }

  void WriteInterfaces(TNode* Node, TGroup* Group) {
    QSet<const TInterface*> writtenLabels;
    for (int i = 0; i < Group->InterfaceCount(); ++i) {
      auto* interface = dynamic_cast<TUIInterface*>(Group->GetInterface(i));
      if (!interface || writtenLabels.contains(interface)) continue;
      // A label that stands before its question, or by itself, is written as a text of its own.
      if (interface->DataIndex() == -1 || interface->InterfaceComp() == kLabel) {
        FLines.append(TextLine(interface, Node));
        continue;
      }
      // The question's label: the next screen element, when it has no data
      // and is a label.
      TUIInterface* label = nullptr;
      // Elements that are no TUIInterface are stepped over and the first one that is decides. For
      // radiogroup, label, edit the label ends up inside the radiogroup's question; for
      // radiogroup, edit, label it goes to the edit.
      for (int j = i + 1; j < Group->InterfaceCount(); ++j) {
        auto* next = dynamic_cast<TUIInterface*>(Group->GetInterface(j));
        if (!next) continue;
        if (next->DataIndex() == -1 && next->InterfaceComp() == kLabel) label = next;
        break;
      }
      // Remembered so that the outer loop, which still has to reach the label, does not write it a
      // second time.
      if (label) writtenLabels.insert(label);
      FLines.append(QuestionLine(interface, label, Node));
    }
  }

  // Builds one question element on a single line. Without a data item it is still written, with
  // empty names, base type and value.
  QString QuestionLine(TUIInterface* Interface, TUIInterface* Label, TNode* Node) const {
    TData* data = DataOf(Interface, Node);
    const TDataDescription* description = data ? data->Description() : nullptr;
    // A baseType of dtSetOfString proves that description is set, which the value branch below
    // relies on.
    const TDataType baseType = description ? description->BaseType() : dtElement;
    const QString comp = Interface->InterfaceComp();

    QString attributes;
    if (baseType == dtGraph && (comp == QLatin1String("radiogroup") || comp == QLatin1String("listbox") ||
                                comp == QLatin1String("combobox")))
      attributes += Attribute(QStringLiteral("bron"), Esc(Interface->Bron()));
    // The text is split at its first equals sign. With code=chosen this gives field code and
    // checkedfield chosen; chosen or =chosen gives just the checkedfield, and code= just the
    // field.
    const QString elements = Interface->Elements();
    const qsizetype equals = elements.indexOf(QLatin1Char('='));
    if (equals > 0) attributes += Attribute(QStringLiteral("field"), Esc(elements.left(equals)));
    const QString checked = equals >= 0 ? elements.mid(equals + 1) : elements;
    if (!checked.isEmpty()) attributes += Attribute(QStringLiteral("checkedfield"), Esc(checked));
    // Columns depend on the class of the interface, showcolumns on the component word, so a grid
    // component of another class gets showcolumns false and no columns.
    auto* grid = dynamic_cast<TGridInterface*>(Interface);
    if (comp == QLatin1String("grid"))
      attributes += Attribute(QStringLiteral("showcolumns"),
                              grid && grid->ColumnNames() ? QStringLiteral("true") : QStringLiteral("false"));

    QString columns;
    if (grid) {
      columns = QStringLiteral("<columns>");
      for (int c = 0; c < grid->Count(); ++c) {
        const TGridItem* item = grid->GetItem(c);
        columns += QStringLiteral("<column name=\"%1\" type=\"%2\" field=\"%3\" />")
                       .arg(Esc(item->ColumnName()), GridFieldTypeName(item->GridFieldType()), Esc(item->DataName()));
      }
      columns += QStringLiteral("</columns>");
    }

    QString enumeration;
    if (description && description->Enumeration()) {
      const TEnumeration* list = description->Enumeration();
      enumeration = QStringLiteral("<enumeration>");
      for (int e = 0; e < list->Count(); ++e) {
        // The data item holds the option's name while the report shows the option's value, so the
        // match is on the name.
        const bool selected = data && list->GetName(e) == data->Value();
        enumeration += (selected ? QStringLiteral("<item selected=\"selected\">%1</item>")
                                 : QStringLiteral("<item>%1</item>"))
                           .arg(Esc(list->GetValue(e)));
      }
      enumeration += QStringLiteral("</enumeration>");
    }

    // A table takes precedence over the base type. A graph value is written without resolving
    // references. Other values are resolved before they are interpreted, so a boolean whose text
    // resolves to 1 becomes true and any other text, an empty one included, false.
    QString value;
    if (data) {
      if (TVarModel* table = data->VarModel()) {
        value = VarModelToText(table);
      } else if (baseType == dtGraph) {
        value = Esc(data->Value());
      } else {
        const QString translated = TranslateVariables(data->Value(), FCase, false, Node);
        if (baseType == dtSetOfString && description->Enumeration())
          value = Esc(description->Enumeration()->ValueByName(translated));
        else if (baseType == dtBoolean)
          value = translated == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false");
        else
          value = Esc(translated);
      }
    }

    // These names come from the node the data item belongs to, which need not be the node being
    // reported.
    const QString dataGraph = data && data->Node() && data->Node()->Graph() ? data->Node()->Graph()->Name() : QString();
    const QString dataNode = data && data->Node() ? data->Node()->Name() : QString();
    // One arg call fills all eight places at once, so a value that contains a percent sign and a
    // digit is not taken for a place to fill.
    return QStringLiteral("<question graphname=\"%1\" nodename=\"%2\" dataname=\"%3\" basetype=\"%4\"%5>%6%7%8")
               .arg(Esc(dataGraph), Esc(dataNode), Esc(data ? data->Name() : QString()),
                    description ? DataTypeName(baseType) : QString(), attributes,
                    Label ? TextLine(Label, Node) : QString(), columns, enumeration) +
           QStringLiteral("<value style=\"%1\">%2</value></question>").arg(StyleCaption(Interface), value);
  }

  TDataCase* FCase;
  QStringList& FLines;
};

}  // namespace

// The case must be set beforehand: a debug build stops on the assertion, a release build returns
// with HTML unchanged.
void TReportCreator::StartExtraction(TmodGroups* Groups, const QString& ModelDescription, QStringList& HTML,
                                     const QString& OptionalXSL, const QString& ReportGraphFilter) {
  Q_ASSERT_X(FDatacase, "TReportCreator::StartExtraction", "Datacase not assigned?");
  if (!FDatacase) return;
  // A null Groups keeps the registry of an earlier call.
  if (Groups) FModGroups = Groups;

  // Built in a separate list, so an exception while the nodes are written leaves HTML as it was.
  QStringList lines;
  lines.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
  lines.append(QStringLiteral("<path><modelname>%1</modelname>").arg(XmlEncode(FDatacase->ModelName())));
  lines.append(QStringLiteral("<modeldescription>%1</modeldescription>").arg(XmlEncode(ModelDescription)));

  TReportWriter writer(FDatacase, lines);
  QSet<const TNode*> reported;
  // Copied first: writing a group never changes the path, but it must not
  // matter if a reference translation did.
  QList<TNode*> nodes;
  for (const auto& item : FDatacase->Pathlist()) {
    TNode* node = item->Node();
    // A path that passes A, B and A again gives A and B, in the order of their first passage.
    if (!node || reported.contains(node)) continue;
    reported.insert(node);
    // With a filter set, a node without a graph is left out.
    if (!ReportGraphFilter.isEmpty() && (!node->Graph() || node->Graph()->Name() != ReportGraphFilter)) continue;
    nodes.append(node);
  }
  for (TNode* node : nodes) {
    TPositions positions(FDatacase);
    writer.WriteNode(node, FModGroups ? FModGroups->GetGroupByNode(node) : nullptr);
    positions.Restore();
  }
  lines.append(QStringLiteral("</path>"));
  HTML.append(lines);

  // A stylesheet path that names no existing file is no error: HTML then keeps the plain XML.
  if (OptionalXSL.isEmpty() || !QFileInfo(OptionalXSL).isFile()) return;
  QStringList styleLines;
  LoadStringsFromUtf8File(OptionalXSL, styleLines);
  TXmlDocument report = TXmlDocument::create();
  // All of HTML is parsed, not just the lines added here. An XML declaration must open its
  // document, so a caller that wants a transformation passes an empty list. When this raises, HTML
  // already holds the untransformed report.
  if (!report.loadXML(HTML.join(QStringLiteral("\r\n"))))
    throw EXmlError(QStringLiteral("The path report is not valid XML: %1").arg(report.parseError().reason));
  TXmlDocument style = TXmlDocument::create();
  if (!style.loadXML(styleLines.join(QStringLiteral("\r\n"))))
    throw EXmlError(
        QStringLiteral("The stylesheet %1 is not valid XML: %2").arg(OptionalXSL, style.parseError().reason));
  HTML = LinesOfText(report.documentElement().transformNode(style.documentElement()));
}

// The creator goes on pointing at the engine's case after the call.
void TReportCreator::Extract(TQvEngine* Engine, const QString& ModelDescription, QStringList& HTML,
                             const QString& OptionalXSL, const QString& ReportGraphFilter) {
  HTML.clear();
  FDatacase = Engine->DataCase();
  StartExtraction(Engine->modGroups(), ModelDescription, HTML, OptionalXSL, ReportGraphFilter);
}

void TReportCreator::Extract(const QString& ModelDescription, const QString& CasusName, QStringList& HTML,
                             const QString& OptionalXSL, const QString& ReportGraphFilter) {
  HTML.clear();
  if (!QFileInfo(CasusName).isFile()) return;
  auto dataCase = std::make_unique<TDataCase>();
  TStateIOStream stream;
  auto groups = std::make_unique<TmodGroups>();
  const QFileInfo info(CasusName);
  // Folder, names and file are set before LoadModel, which is handed nothing but the objects to
  // fill.
  stream.SetDirectory(WithTrailingBackslash(info.absolutePath()));
  const QString fileName = info.fileName();
  stream.SetModuleName(fileName.section(QLatin1Char('.'), 0, 0));
  stream.SetCasusID(CasusName.section(QLatin1Char('.'), 1, 1));
  stream.SetCasusFileName(CasusName);
  stream.LoadModel(nullptr, nullptr, dataCase.get(), groups.get());
  stream.KoppelDataInterfaces(dataCase.get(), groups.get());
  // The case and registry made here are freed on return: the creator keeps
  // no pointer to them.
  struct TRestore {
    TReportCreator& Creator;
    TDataCase* Case;
    TmodGroups* Groups;
    // Declared after the case and the registry, so it runs before they are destroyed, also when
    // StartExtraction raises. FModGroups goes back too, because StartExtraction stores the
    // registry in it.
    ~TRestore() {
      Creator.FDatacase = Case;
      Creator.FModGroups = Groups;
    }
  } restore{*this, FDatacase, FModGroups};
  FDatacase = dataCase.get();
  StartExtraction(groups.get(), ModelDescription, HTML, OptionalXSL, ReportGraphFilter);
}
