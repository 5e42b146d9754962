#pragma once
// The template markup shared by the document generators: what a `var` or
// `textfragment` element is replaced by and whether a `block` is kept, the
// formatting of inserted values, the block condition language and the text
// fragments a case's path holds. It knows no document format: each
// generator finds the elements in its own format, keeps its own loop state
// and passes it in with every call. Values are returned unescaped.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TDataCase;
class TDataDescription;
class TmodGroups;
class TVarModel;

// The output kind; it selects the text that replaces line breaks in values.
enum TDocType { dtRTF, dtHTML, dtWord };

// The texts a model recorded under one name in one iteration.
struct TTextFragmentHolder {
  QString Description;  // the fragment's name, lower-cased (A-Z only)
  int Iteration = 0;    // of the node that produced it
  QString Value;
  QString CalledFrom;   // the graph of that node; empty without a node
};

// The fragments of one conversion, in order of first appearance, with their
// look-ups by name and iteration.
class TTextFragmentList {
 public:
  // Appends Text (after a space) to the holder of that name and iteration,
  // or adds a new holder. Returns whether it was added to an existing one.
  bool Add(const QString& Name, int Iteration, const QString& Text, const QString& CalledFrom);
  void Clear();

  int Count() const { return static_cast<int>(FHolders.size()); }
  const TTextFragmentHolder& Holder(int Index) const { return *FHolders[size_t(Index)]; }
  // The holder of that (lower-cased) name and iteration; nullptr when none.
  const TTextFragmentHolder* Find(const QString& Name, int Iteration) const;
  // The last holder of that name in list order, any iteration; nullptr.
  const TTextFragmentHolder* FindLast(const QString& Name) const;

 private:
  std::vector<std::unique_ptr<TTextFragmentHolder>> FHolders;
  QHash<QPair<QString, int>, TTextFragmentHolder*> FByNameAndIteration;
  QHash<QString, TTextFragmentHolder*> FLastByName;
};

class THelperTextGenerator {
 public:
  THelperTextGenerator() = default;

  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value) { FDataCase = value; }
  // The group registry for question labels; may stay nullptr.
  TmodGroups* Groups() const { return FGroups; }
  void SetGroups(TmodGroups* value) { FGroups = value; }
  // The fragments of the conversion in progress (not owned).
  TTextFragmentList* TextOutputlist() const { return FTextOutputList; }
  void SetTextOutputlist(TTextFragmentList* value) { FTextOutputList = value; }

  // The value of the attribute in the raw attribute text (empty when absent).
  // Names are found by plain case-sensitive substring search, first
  // occurrence; single-quoted values keep their quotes, double-quoted ones
  // (or ones ending in U+201D) lose them.
  static QString GetAttributeValue(const QString& Attributes, const QString& AttName);
  // Whether the first occurrence of the name is followed directly by "=".
  static bool HasAttributeValue(const QString& Attributes, const QString& AttName);

  // The replacement of a `var` element; empty without a case, for missing
  // data and for data whose status is not established.
  QString ReplaceVar(const QString& Attributes, int CurrentLoopIteration, const QString& CurrentLoopDataSet,
                     const QString& CurrentLoopGraph, TDocType DocType);
  // The replacement of a `textfragment` element; empty when none is found.
  QString ReplaceTextFragment(const QString& Attributes, int CurrentLoopIteration, const QString& CurrentLoopDataSet,
                              const QString& CurrentLoopGraph, TDocType DocType);
  // Whether a `block` element's content is kept; true without a case.
  bool CheckBlock(const QString& Attributes, int CurrentLoopIteration, const QString& CurrentLoopDataSet,
                  const QString& CurrentLoopGraph, bool CaseInsensitive);
  // A stored value as the markup shows it: booleans as "waar"/"niet waar",
  // line breaks for the document kind, then the format codes. Raises when a
  // code that needs the case ("dtformat", "datades" with a name) meets none.
  QString DataValueToString(const QString& AValue, const TDataDescription* Description, const QString& AFormat,
                            TDocType DocType);
  // Fills List from the text outputs of the case's path, in path order.
  static void CollectTextOutputs(TDataCase* ACase, TTextFragmentList& List);

  // A block condition ("x >= 18 and x < 65") with "x" standing for Value;
  // strictly left to right. Needs a case (its decimal separator).
  bool EvaluateCondition(const QString& Condition, const QString& Value) const;

 private:
  TDataCase* FDataCase = nullptr;
  TTextFragmentList* FTextOutputList = nullptr;
  TmodGroups* FGroups = nullptr;
};
