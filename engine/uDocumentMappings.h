#pragma once
// Document mappings: a template's "mappings.xml" lists markers (named places
// of the target document), each with fragments (free text, tables, lists)
// whose text slots name the identifiers a model fills with textoutput.
// generatedoc places the case's text fragments into the slots, repeating a
// fragment as often as values come, writes the filled mapping as a dump into
// the document folder and transforms it by the template's "runtime.xsl" for
// the wanted format.
//
// Every object carries a unique name (a GUID text); a filled object carries
// the unique name of the template object it was made from. Lists own their
// items; the back-pointers to the owners are plain pointers.
#include <QString>
#include <memory>
#include <vector>

class TDataCase;
class TQvExternalMethod;
class TQvColumn;
class TQvFragment;
class TQvMarker;
class TQvRow;
class TXmlDocument;

class TQvText {
 public:
  // The owner is a fragment or a column.
  explicit TQvText(TQvFragment* AOwner);
  explicit TQvText(TQvColumn* AOwner);

  QString Value, Name, UniqueName, TextType, Style;
  bool IsFirstInFragment = false;
  TQvFragment* Fragment() const { return FFragment; }
  TQvColumn* Column() const { return FColumn; }

 private:
  TQvFragment* FFragment = nullptr;
  TQvColumn* FColumn = nullptr;
};

class TQvColumn {
 public:
  explicit TQvColumn(TQvRow* ARow);
  TQvText* AddText();
  // A text copying the example's flag, type, style, unique name, name and value.
  TQvText* CreateTextByName(const TQvText& ExampleQvText);
  TQvText* GetTextByName(const QString& AUniqueName) const;
  void Clear() { FTexts.clear(); }

  QString UniqueName;
  TQvRow* Row() const { return FRow; }
  const std::vector<std::unique_ptr<TQvText>>& Texts() const { return FTexts; }

 private:
  TQvRow* FRow;
  std::vector<std::unique_ptr<TQvText>> FTexts;
};

class TQvRow {
 public:
  explicit TQvRow(TQvFragment* AFragment);
  TQvColumn* AddColumn();
  TQvColumn* GetColByName(const QString& AUniqueName) const;
  TQvColumn* CreateColumnByName(const QString& AUniqueName);
  void ClearColumns() { FColumns.clear(); }

  QString UniqueName;
  TQvFragment* Fragment() const { return FFragment; }
  const std::vector<std::unique_ptr<TQvColumn>>& Columns() const { return FColumns; }

 private:
  TQvFragment* FFragment;
  std::vector<std::unique_ptr<TQvColumn>> FColumns;
};

class TQvFragment {
 public:
  explicit TQvFragment(TQvMarker* AMarker);
  TQvText* AddText();
  TQvRow* AddRow();
  void ClearTexts() { FTexts.clear(); }
  void ClearRows() { FRows.clear(); }
  TQvText* GetTextByName(const QString& AUniqueName) const;
  TQvRow* GetRowByName(const QString& AUniqueName) const;
  TQvText* CreateTextByName(const TQvText& ExampleQvText);
  TQvRow* CreateRowByName(const QString& AUniqueName);
  // Texts in the order of OrgFragment's texts (by unique name); texts it
  // does not name are dropped.
  void Sort(const TQvFragment& OrgFragment);

  QString UniqueName, FragmentType, Style;
  TQvMarker* Marker() const { return FMarker; }
  const std::vector<std::unique_ptr<TQvText>>& Texts() const { return FTexts; }
  const std::vector<std::unique_ptr<TQvRow>>& Rows() const { return FRows; }

 private:
  TQvMarker* FMarker;
  std::vector<std::unique_ptr<TQvText>> FTexts;
  std::vector<std::unique_ptr<TQvRow>> FRows;
};

class TQvMarker {
 public:
  TQvMarker();
  TQvFragment* AddFragment();
  TQvFragment* AddFragment(const QString& AUniqueName);
  // A fragment with the example's type, style and unique name, empty.
  TQvFragment* CreateNewFragment(const TQvFragment& ExampleFragment);
  // The first fragment with that unique name; appended when there is none.
  TQvFragment* GetFragmentByName(const QString& AUniqueName);
  // The first fragment made from that template fragment that holds no text
  // made from that template text; nullptr when none.
  TQvFragment* GetFirstAvailableFragment(const QString& QvFragmentUniqueName, const QString& QvTextUniqueName) const;
  TQvFragment* GetFirstAvailableFragmentCreateIfNecessary(const TQvFragment& ExampleFragment,
                                                          const QString& QvTextUniqueName);
  // The first column made from the template text's column (in a fragment
  // and row made from its fragment and row) that holds no text made from it.
  TQvColumn* GetFirstAvailableColumn(const TQvText& QvText) const;
  TQvColumn* GetFirstAvailableColumnCreateIfNecessary(const TQvText& QvText);
  void Clear() { FFragments.clear(); }
  void Sort(const TQvMarker& OrgMarker);

  QString UniqueName, Name;
  const std::vector<std::unique_ptr<TQvFragment>>& Fragments() const { return FFragments; }

 private:
  std::vector<std::unique_ptr<TQvFragment>> FFragments;
};

class TDocumentMappings {
 public:
  TQvMarker* AddMarker();
  // A marker with the example's unique name and name, no fragments.
  TQvMarker* AddMarker(const TQvMarker& ExampleMarker);
  TQvMarker* GetMarkerByName(const QString& AUniqueName) const;
  void Clear() { FMarkers.clear(); }
  const std::vector<std::unique_ptr<TQvMarker>>& Markers() const { return FMarkers; }

 private:
  std::vector<std::unique_ptr<TQvMarker>> FMarkers;
};

// The namespace of the mapping elements in the dump.
extern const char* const kDocumentMappingNamespace;

// Reads a mapping document into Mappings. Raises Exception for a marker
// without a name.
void ReadMappings(const TXmlDocument& Document, TDocumentMappings& Mappings);
// The filled mapping as XML text.
QString WriteMappings(const TDocumentMappings& Filled, const TDocumentMappings& Template, bool OrderTexts,
                      bool OrderFragments);
// The mapping document filled from the case's text fragments, as XML text.
QString FillMappings(TDataCase& Case, const TXmlDocument& Document);

// generatedoc after its checks: the dump's text, or empty (see the header).
QString GenerateDocument(TDataCase& Case, TQvExternalMethod* Sender, const QString& TemplateName,
                         const QString& OutputFilename, const QString& OutputFormat);
