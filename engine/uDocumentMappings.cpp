/*
 * Turns a template's mappings.xml into a filled XML dump and, where a stylesheet exists, into an
 * output document. GenerateDocument checks the names, loads the mapping and calls FillMappings,
 * which reads it into a template tree, copies the markers into a second tree and places the case's
 * text outputs there. The two trees are tied together by unique names alone: template objects get
 * fresh GUIDs when they are read, and filled objects take those GUIDs over. Repeated instances of
 * one fragment therefore share a name, and the "available" lookups choose between them.
 * WriteMappings serialises the filled tree, and RunTransformation applies the stylesheet to that
 * text.
 */
#include "uDocumentMappings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "qvlib.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uDataCase.h"
#include "uEngineLog.h"
#include "uHelperTextGenerator.h"
#include "uQvEMTextProduction.h"
#include "uTextFiles.h"
#include "uXmlDom.h"

// The extern declaration in the header gives this constant external linkage; without that header
// included, a const at namespace scope would be private to this file.
const char* const kDocumentMappingNamespace = "urn:calvane:document-mappings";

namespace {

// Callers build the whole text, including its arg() calls, before the level is checked, so a
// disabled level saves only the AddLog call.
void Log(TLogType Type, const QString& Text) {
  if (EngineLogOn(Type)) GlobalLog->AddLog(Type, Text);
}

// Returns the first match in list order as a borrowed pointer, or nullptr. In a filled tree
// several fragments can share a name, so this reaches only the earliest instance; the "available"
// lookups walk the list themselves for that reason.
template <typename T>
T* FindByUniqueName(const std::vector<std::unique_ptr<T>>& List, const QString& AUniqueName) {
  for (const auto& item : List)
    if (item->UniqueName == AUniqueName) return item.get();
  return nullptr;
}

// The list rebuilt in the order of Order's items by unique name; items it
// does not name are dropped.
template <typename T, typename U>
void SortByUniqueName(std::vector<std::unique_ptr<T>>& List, const std::vector<std::unique_ptr<U>>& Order) {
  // For each item of Order, all items with its name are moved over in their existing order. With
  // Order A, B and List A1, B1, A2 the result is A1, A2, B1. Moved items leave null pointers
  // behind in List, so the inner loop must test an item before reading its name.
  std::vector<std::unique_ptr<T>> sorted;
  for (const auto& example : Order)
    for (auto& item : List)
      if (item && item->UniqueName == example->UniqueName) sorted.push_back(std::move(item));
  // Items still in the old list are destroyed here, so pointers to texts or fragments that Order
  // does not name must not be used after a sort.
  List = std::move(sorted);
}

}  // namespace

// --- The mapping classes --------------------------------------------------------------------

TQvText::TQvText(TQvFragment* AOwner) : UniqueName(NewGuidNoBraces()), FFragment(AOwner) {
  // A text has exactly one owner and the other back-pointer stays null. The column lookups rely on
  // this: a null Column() means the text belongs directly to a fragment.
  if (!AOwner) throw Exception(QStringLiteral("Owner is not the right class"));
}
TQvText::TQvText(TQvColumn* AOwner) : UniqueName(NewGuidNoBraces()), FColumn(AOwner) {
  if (!AOwner) throw Exception(QStringLiteral("Owner is not the right class"));
}

namespace {
// Overwrites the fresh GUID with the example's unique name. That is what marks the slot as taken
// in this instance: the next GetTextByName for the same slot finds the copy, and the search moves
// on to another instance.
TQvText* CopyText(TQvText* Text, const TQvText& Example) {
  Text->IsFirstInFragment = Example.IsFirstInFragment;
  Text->TextType = Example.TextType;
  Text->Style = Example.Style;
  Text->UniqueName = Example.UniqueName;
  Text->Name = Example.Name;
  Text->Value = Example.Value;
  return Text;
}
}  // namespace

TQvColumn::TQvColumn(TQvRow* ARow) : UniqueName(NewGuidNoBraces()), FRow(ARow) {}
TQvText* TQvColumn::AddText() {
  // The list holds pointers, so growing it moves no text; pointers handed out earlier and the
  // children's back-pointers stay valid until the item itself is removed.
  FTexts.push_back(std::make_unique<TQvText>(this));
  return FTexts.back().get();
}
TQvText* TQvColumn::CreateTextByName(const TQvText& ExampleQvText) { return CopyText(AddText(), ExampleQvText); }
TQvText* TQvColumn::GetTextByName(const QString& AUniqueName) const { return FindByUniqueName(FTexts, AUniqueName); }

TQvRow::TQvRow(TQvFragment* AFragment) : UniqueName(NewGuidNoBraces()), FFragment(AFragment) {}
TQvColumn* TQvRow::AddColumn() {
  FColumns.push_back(std::make_unique<TQvColumn>(this));
  return FColumns.back().get();
}
TQvColumn* TQvRow::GetColByName(const QString& AUniqueName) const { return FindByUniqueName(FColumns, AUniqueName); }
TQvColumn* TQvRow::CreateColumnByName(const QString& AUniqueName) {
  TQvColumn* column = AddColumn();
  column->UniqueName = AUniqueName;
  return column;
}

TQvFragment::TQvFragment(TQvMarker* AMarker) : UniqueName(NewGuidNoBraces()), FMarker(AMarker) {}
TQvText* TQvFragment::AddText() {
  FTexts.push_back(std::make_unique<TQvText>(this));
  return FTexts.back().get();
}
TQvRow* TQvFragment::AddRow() {
  FRows.push_back(std::make_unique<TQvRow>(this));
  return FRows.back().get();
}
TQvText* TQvFragment::GetTextByName(const QString& AUniqueName) const { return FindByUniqueName(FTexts, AUniqueName); }
TQvRow* TQvFragment::GetRowByName(const QString& AUniqueName) const { return FindByUniqueName(FRows, AUniqueName); }
TQvText* TQvFragment::CreateTextByName(const TQvText& ExampleQvText) { return CopyText(AddText(), ExampleQvText); }
TQvRow* TQvFragment::CreateRowByName(const QString& AUniqueName) {
  TQvRow* row = AddRow();
  row->UniqueName = AUniqueName;
  return row;
}
void TQvFragment::Sort(const TQvFragment& OrgFragment) { SortByUniqueName(FTexts, OrgFragment.Texts()); }

TQvMarker::TQvMarker() : UniqueName(NewGuidNoBraces()) {}
TQvFragment* TQvMarker::AddFragment() {
  FFragments.push_back(std::make_unique<TQvFragment>(this));
  return FFragments.back().get();
}
TQvFragment* TQvMarker::AddFragment(const QString& AUniqueName) {
  TQvFragment* fragment = AddFragment();
  fragment->UniqueName = AUniqueName;
  return fragment;
}
TQvFragment* TQvMarker::CreateNewFragment(const TQvFragment& ExampleFragment) {
  TQvFragment* fragment = AddFragment(ExampleFragment.UniqueName);
  fragment->FragmentType = ExampleFragment.FragmentType;
  fragment->Style = ExampleFragment.Style;
  return fragment;
}
TQvFragment* TQvMarker::GetFragmentByName(const QString& AUniqueName) {
  if (TQvFragment* fragment = FindByUniqueName(FFragments, AUniqueName)) return fragment;
  // The appended fragment has only its unique name; type and style stay empty, unlike one made by
  // CreateNewFragment.
  return AddFragment(AUniqueName);
}

// Walks the instances in creation order and skips those that already hold this slot. If instances
// 1 and 2 both have a text for slot a but only instance 1 has one for slot b, a search for b
// returns instance 2.
TQvFragment* TQvMarker::GetFirstAvailableFragment(const QString& QvFragmentUniqueName,
                                                  const QString& QvTextUniqueName) const {
  for (const auto& fragment : FFragments) {
    if (fragment->UniqueName != QvFragmentUniqueName) continue;
    Log(ltDebug, QStringLiteral("document: found a possible fragment"));
    if (!fragment->GetTextByName(QvTextUniqueName)) {
      Log(ltDebug, QStringLiteral("document: found it indeed"));
      return fragment.get();
    }
  }
  return nullptr;
}

TQvFragment* TQvMarker::GetFirstAvailableFragmentCreateIfNecessary(const TQvFragment& ExampleFragment,
                                                                   const QString& QvTextUniqueName) {
  if (TQvFragment* fragment = GetFirstAvailableFragment(ExampleFragment.UniqueName, QvTextUniqueName))
    return fragment;
  Log(ltDebug, QStringLiteral("document: no available fragment, creating one"));
  return CreateNewFragment(ExampleFragment);
}

// Fragment, row and column must all match by name, because the filled tree has one such path per
// instance. Instances without rows, such as those created for a free text, offer no column and are
// passed over. A text owned by a fragment gives nullptr.
TQvColumn* TQvMarker::GetFirstAvailableColumn(const TQvText& QvText) const {
  const TQvColumn* templateColumn = QvText.Column();
  if (!templateColumn) return nullptr;
  const TQvRow* templateRow = templateColumn->Row();
  const TQvFragment* templateFragment = templateRow->Fragment();
  for (const auto& fragment : FFragments) {
    if (fragment->UniqueName != templateFragment->UniqueName) continue;
    for (const auto& row : fragment->Rows()) {
      if (row->UniqueName != templateRow->UniqueName) continue;
      for (const auto& column : row->Columns()) {
        if (column->UniqueName != templateColumn->UniqueName || column->GetTextByName(QvText.UniqueName)) continue;
        Log(ltDebug, QStringLiteral("document: found it indeed"));
        return column.get();
      }
    }
  }
  return nullptr;
}

TQvColumn* TQvMarker::GetFirstAvailableColumnCreateIfNecessary(const TQvText& QvText) {
  if (TQvColumn* column = GetFirstAvailableColumn(QvText)) return column;
  const TQvColumn* templateColumn = QvText.Column();
  if (!templateColumn) return nullptr;
  Log(ltDebug, QStringLiteral("document: no available fragment, creating one"));
  // The chosen rule for repeating a fragment: every new instance gets all
  // rows of its template fragment with their columns, so the k-th value of
  // each slot lands in the k-th instance, whichever row holds the slot. For
  // a fragment of one row this is exactly one copy of that row.
  const TQvFragment* templateFragment = templateColumn->Row()->Fragment();
  // The new instance starts empty, and its rows and columns are created without texts. Slots for
  // which no value arrives thus leave empty columns in the dump, and the table keeps its shape.
  TQvFragment* fragment = CreateNewFragment(*templateFragment);
  for (const auto& templateRow : templateFragment->Rows()) {
    TQvRow* row = fragment->CreateRowByName(templateRow->UniqueName);
    for (const auto& column : templateRow->Columns()) row->CreateColumnByName(column->UniqueName);
  }
  // Both lookups find their target, since the loop above has just created a row and a column under
  // each template name.
  return fragment->GetRowByName(templateColumn->Row()->UniqueName)->GetColByName(templateColumn->UniqueName);
}

void TQvMarker::Sort(const TQvMarker& OrgMarker) { SortByUniqueName(FFragments, OrgMarker.Fragments()); }

TQvMarker* TDocumentMappings::AddMarker() {
  FMarkers.push_back(std::make_unique<TQvMarker>());
  return FMarkers.back().get();
}
TQvMarker* TDocumentMappings::AddMarker(const TQvMarker& ExampleMarker) {
  TQvMarker* marker = AddMarker();
  marker->UniqueName = ExampleMarker.UniqueName;
  marker->Name = ExampleMarker.Name;
  return marker;
}
TQvMarker* TDocumentMappings::GetMarkerByName(const QString& AUniqueName) const {
  return FindByUniqueName(FMarkers, AUniqueName);
}

// --- Reading and writing ----------------------------------------------------------------------

namespace {

// In the template the element's content is the identifier to look for, so it goes into Name; Value
// stays empty until a text output is placed.
void ReadMappingText(const TXmlNode& Node, TQvText* Text) {
  Text->TextType = Node.getAttribute(QStringLiteral("type"));
  Text->Style = Node.getAttribute(QStringLiteral("style"));
  Text->Name = Node.text();
}

void WriteText(TXmlDocument& Document, TXmlNode Parent, const TQvText& Text) {
  TXmlNode node = Parent.appendChild(Document.createElement(QStringLiteral("qvdoc:text")));
  node.setAttribute(QStringLiteral("style"), Text.Style);
  node.setAttribute(QStringLiteral("type"), Text.TextType);
  SetXmlNodeTextEscaped(node, Text.Value);
}

}  // namespace

// Adds to Mappings without clearing it. A document without a root element adds nothing, and
// markers read before a nameless one stay in Mappings when the exception is thrown.
void ReadMappings(const TXmlDocument& Document, TDocumentMappings& Mappings) {
  if (Document.isNull() || Document.documentElement().isNull()) return;
  for (const TXmlNode& markerNode : Document.selectNodes(QStringLiteral("/qvdoc:root/qvdoc:marker"))) {
    if (!markerNode.hasAttribute(QStringLiteral("name")))
      throw Exception(QStringLiteral("A marker of the document mapping has no name"));
    TQvMarker* marker = Mappings.AddMarker();
    marker->Name = markerNode.getAttribute(QStringLiteral("name"));
    for (const TXmlNode& fragmentNode : markerNode.selectNodes(QStringLiteral("qvdoc:fragment"))) {
      TQvFragment* fragment = marker->AddFragment();
      fragment->FragmentType = fragmentNode.getAttribute(QStringLiteral("type"));
      // Rows are read for these two types only; in a fragment of another type, row elements are
      // ignored. Texts placed directly under the fragment are read for every type further down.
      if (fragment->FragmentType == QLatin1String("table") || fragment->FragmentType == QLatin1String("list")) {
        for (const TXmlNode& rowNode : fragmentNode.selectNodes(QStringLiteral("qvdoc:row"))) {
          TQvRow* row = fragment->AddRow();
          for (const TXmlNode& colNode : rowNode.selectNodes(QStringLiteral("qvdoc:col"))) {
            TQvColumn* column = row->AddColumn();
            for (const TXmlNode& textNode : colNode.selectNodes(QStringLiteral("qvdoc:text"))) {
              TQvText* text = column->AddText();
              ReadMappingText(textNode, text);
              // True only for the first text of the first column of the first row, as the counts
              // include the objects just added. If that column has no text, the first text of the
              // second column is not flagged, because Columns() then already counts 2.
              text->IsFirstInFragment = fragment->Rows().size() == 1 && row->Columns().size() == 1 &&
                                        column->Texts().size() == 1;
            }
          }
        }
      }
      fragment->Style = fragmentNode.getAttribute(QStringLiteral("style"));
      for (const TXmlNode& textNode : fragmentNode.selectNodes(QStringLiteral("qvdoc:text"))) {
        TQvText* text = fragment->AddText();
        ReadMappingText(textNode, text);
        // Direct texts are counted apart from those in columns, so a table with both kinds can
        // have a flagged text of each kind.
        text->IsFirstInFragment = fragment->Texts().size() == 1;
      }
    }
  }
}

// Unique names and slot names are not written; the dump carries the marker names, styles, types
// and values. The order flags rearrange the objects of Filled itself: its constness does not reach
// through the owning pointers.
QString WriteMappings(const TDocumentMappings& Filled, const TDocumentMappings& Template, bool OrderTexts,
                      bool OrderFragments) {
  const QString uri = QString::fromLatin1(kDocumentMappingNamespace);
  TXmlDocument document = TXmlDocument::create();
  TXmlNode root = document.createNode(ntElement, QStringLiteral("qvdoc:root"), uri);
  root.setAttribute(QStringLiteral("xmlns:qvdoc"), uri);
  root.setAttribute(QStringLiteral("xmlns"), uri);
  document.setDocumentElement(root);
  // Fetches the root again after it was attached, so that the markers are appended to the element
  // the document holds.
  root = document.documentElement();
  for (const auto& marker : Filled.Markers()) {
    TXmlNode markerNode = root.appendChild(document.createElement(QStringLiteral("qvdoc:marker")));
    markerNode.setAttribute(QStringLiteral("name"), marker->Name);
    // Null for a marker that was not made from Template; such a marker is written in its present
    // order whatever the flags say.
    const TQvMarker* templateMarker = Template.GetMarkerByName(marker->UniqueName);
    // Must come before the loop over the fragments, because the sort replaces the very list that
    // loop walks.
    if (OrderFragments && templateMarker) marker->Sort(*templateMarker);
    for (const auto& fragment : marker->Fragments()) {
      TXmlNode fragmentNode = markerNode.appendChild(document.createElement(QStringLiteral("qvdoc:fragment")));
      fragmentNode.setAttribute(QStringLiteral("style"), fragment->Style);
      fragmentNode.setAttribute(QStringLiteral("type"), fragment->FragmentType);
      if (OrderTexts && templateMarker)
        for (const auto& example : templateMarker->Fragments())
          if (example->UniqueName == fragment->UniqueName) {
            // One template fragment at most carries this name, hence the break. Only the
            // fragment's direct texts are sorted; texts in columns keep their order.
            fragment->Sort(*example);
            break;
          }
      for (const auto& text : fragment->Texts()) WriteText(document, fragmentNode, *text);
      for (const auto& row : fragment->Rows()) {
        TXmlNode rowNode = fragmentNode.appendChild(document.createElement(QStringLiteral("qvdoc:row")));
        for (const auto& column : row->Columns()) {
          TXmlNode colNode = rowNode.appendChild(document.createElement(QStringLiteral("qvdoc:col")));
          for (const auto& text : column->Texts()) WriteText(document, colNode, *text);
        }
      }
    }
  }
  return document.toText(TXmlDeclaration::Never);
}

QString FillMappings(TDataCase& Case, const TXmlDocument& Document) {
  TTextFragmentList collected;
  THelperTextGenerator::CollectTextOutputs(&Case, collected);
  TDocumentMappings templateMapping;
  ReadMappings(Document, templateMapping);
  TDocumentMappings filled;
  // All markers are copied before any value is placed. A marker that receives no value therefore
  // still appears in the result, without fragments, and the later lookup by unique name finds its
  // marker.
  for (const auto& marker : templateMapping.Markers()) filled.AddMarker(*marker);

  // Puts every text output whose description equals the slot's name into that slot, in collected
  // order. For slots a and b of one fragment and the outputs a=1, b=2, a=3, b=4, slot a creates
  // instances with 1 and 3; slot b then fills the same two with 2 and 4. Two slots of the same
  // name each receive all the values.
  auto place = [&](const TQvMarker& templateMarker, const TQvText& templateText, auto&& Placement) {
    for (int i = 0; i < collected.Count(); ++i) {
      const TTextFragmentHolder& holder = collected.Holder(i);
      // The comparison is exact, including case. An output that matches no slot does not reach the
      // dump.
      if (holder.Description != templateText.Name) continue;
      Log(ltDebug, QStringLiteral("document: textoutput %1 %2 with value %3")
                       .arg(holder.Description)
                       .arg(holder.Iteration)
                       .arg(holder.Value));
      Log(ltDebug, QStringLiteral("document: found it in marker %1, %2").arg(templateMarker.Name, templateText.Name));
      TQvMarker* filledMarker = filled.GetMarkerByName(templateMarker.UniqueName);
      TQvText* text = Placement(*filledMarker);
      // Encoded here because WriteText hands the value on through SetXmlNodeTextEscaped; the two
      // belong together and must be changed together.
      if (text) text->Value = XmlEncode(holder.Value);
    }
  };
  for (const auto& marker : templateMapping.Markers()) {
    for (const auto& fragment : marker->Fragments()) {
      for (const auto& text : fragment->Texts())
        place(*marker, *text, [&](TQvMarker& target) {
          // If b has more values than a, the surplus opens further instances that hold only b, so
          // no value is lost.
          return target.GetFirstAvailableFragmentCreateIfNecessary(*fragment, text->UniqueName)
              ->CreateTextByName(*text);
        });
      for (const auto& row : fragment->Rows())
        for (const auto& column : row->Columns())
          for (const auto& text : column->Texts())
            place(*marker, *text, [&](TQvMarker& target) {
              // The text comes from a column, so the call returns one, either free in an existing
              // instance or in a new one.
              return target.GetFirstAvailableColumnCreateIfNecessary(*text)->CreateTextByName(*text);
            });
    }
  }
  // No sorting is asked for: slots are handled in template order, so the instances and their texts
  // already arise in that order.
  return WriteMappings(filled, templateMapping, false, false);
}

// --- generatedoc ------------------------------------------------------------------------------

namespace {

// Whether a relative output name stays inside the document folder.
bool InsideFolder(const QString& Name) {
  // An empty name is refused too, as it would name the folder itself.
  if (Name.isEmpty() || QDir::isAbsolutePath(Name)) return false;
  // Compares whole path parts, so "a..b/c.txt" passes, while "x/../c.txt" is refused even though
  // it would end up inside the folder.
  for (const QString& part : Name.split(QLatin1Char('/')))
    if (part == QLatin1String("..")) return false;
  return true;
}

void RunTransformation(const QString& DumpText, const QString& Stylesheet, const QString& Output) {
  // An earlier output goes first, so that a failed transformation does not leave an old document
  // looking like the new result.
  if (QFileInfo::exists(Output)) QFile::remove(Output);
  QByteArray bytes;
  try {
    TXmlDocument dump = TXmlDocument::create();
    // A dump that does not parse is raised as an XML error, so it ends in the same log entry as a
    // failing stylesheet.
    if (!dump.loadXML(DumpText)) throw EXmlError(dump.parseError().reason);
    bytes = dump.transformNodeByFile(Stylesheet);
  } catch (const EXmlError& e) {
    // A failing stylesheet never ends the model's run: the dump stays.
    Log(ltError, QStringLiteral("generatedoc: transformation by %1 failed: %2").arg(Stylesheet, e.Message()));
    return;
  }
  ForceFolderOf(Output);
  QFile file(Output);
  // A short write counts as a failure too. This exception is not caught here or in
  // GenerateDocument, so unlike a stylesheet error it reaches the caller.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(Output, file.errorString()));
  file.close();
  if (!QFileInfo::exists(Output)) Log(ltError, QStringLiteral("generatedoc: no output %1").arg(Output));
}

}  // namespace

QString GenerateDocument(TDataCase& Case, TQvExternalMethod* Sender, const QString& TemplateName,
                         const QString& OutputFilename, const QString& OutputFormat) {
  QString t = TemplateName;
  // Makes the template name a single folder name: "letters/offer.v2" becomes "letters_offer_v2".
  // The dump file uses the same form.
  for (QChar& c : t)
    if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\')) c = QLatin1Char('_');
  const QString format = AsciiLowerCase(OutputFormat);
  const QString templates = WithTrailingBackslash(Case.Directory()) + QStringLiteral("templates/") + t + QLatin1Char('/');
  const QString mapping = templates + QStringLiteral("mappings.xml");
  const QString stylesheet = templates + format + QStringLiteral("/runtime.xsl");
  const QString dump = Case.DocumentFolder() + t + QStringLiteral(".dump.xml");
  const QString outputName = NativeModelPath(OutputFilename);

  Log(ltDebug, QStringLiteral("Generatetext.Execute: starting with %1").arg(mapping));
  // Tested after the path conversion, on the name that is later appended to the document folder;
  // the log shows the name as the model gave it.
  if (!InsideFolder(outputName)) {
    Log(ltError, QStringLiteral("Generatedoc.Execute: invalid filename '%1' (outside the document folder)")
                     .arg(OutputFilename));
    return QString();
  }
  if (!QFileInfo(mapping).isFile()) {
    Log(ltError, QStringLiteral("Generatetext.Execute: file '%1' not found").arg(mapping));
    return QString();
  }

  // Called only once both checks have passed, and before the case's text outputs are collected.
  if (const auto& host = Case.OnMethodCallingHome()) host(Sender);
  TXmlDocument document = TXmlDocument::create();
  // ReadMappings adds nothing for a document without a root, so the run goes on and the dump holds
  // just an empty root element.
  if (!document.load(mapping)) document = TXmlDocument::create();  // unreadable: an empty mapping
  QString filled;
  try {
    filled = FillMappings(Case, document);
  } catch (const EXmlError&) {
    // XML errors pass on to the caller; other exceptions, such as the one for a marker without a
    // name, are logged below and give an empty result.
    throw;
  } catch (const Exception& e) {
    Log(ltError, QStringLiteral("Generatedoc.Execute: %1 in %2").arg(e.Message(), mapping));
    return QString();
  }
  const QStringList lines = LinesOfText(filled);
  ForceFolderOf(dump);
  SaveTextLines(dump, lines, TEncoding::UTF8());
  // Rebuilt from the same lines that were saved, so the returned text and the stylesheet's input
  // agree with the dump line by line.
  const QString result = TextOfLines(lines);

  // A format without a stylesheet is no error: nothing is logged, and the dump and the returned
  // text are the whole result.
  if (QFileInfo(stylesheet).isFile()) RunTransformation(result, stylesheet, Case.DocumentFolder() + outputName);
  return result;
}
