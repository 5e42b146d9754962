#pragma once
// The syntax tree of a model. The parser builds it, the model file stores it,
// the interpreter walks it and the printer writes it back as source. Graphs,
// nodes and variables of a case refer to their declaration by the position
// of the declaration in the tree's flat node list (its Index).
#include <QList>
#include <QString>
#include <new>

class TSourceTreeNodes;
class TSourceTreeNodeBlocks;

enum TSourceTreeNodeType {
  snFile,                  // 0
  snGraphlist,             // 1
  snGraph,                 // 2
  snGraph_header,          // 3
  snNodelist,              // 4
  snNode,                  // 5
  snVar,                   // 6
  snTyped_var_list,        // 7
  snGraph_typed_var,       // 8
  snType_denoter,          // 9
  snNode_header,           // 10
  snList,                  // 11
  snStatements,            // 12
  snGoto_statement,        // 13
  snIO_statement,          // 14
  snRepeat_statement,      // 15
  snIf_statement,          // 16
  snElse_statement,        // 17
  snAssignment_statement,  // 18
  snVariable_access,       // 19
  snIndexed_variable,      // 20
  snIndexed_identifier,    // 21
  snField_designator,      // 22
  snExternal_procedure,    // 23
  snParameter,             // 24
  snJump,                  // 25
  snCall,                  // 26
  snIterate,               // 27
  snProceed,               // 28
  snLock,                  // 29
  snExit,                  // 30
  snInterface,             // 31
  snBoolean_expression,    // 32
  snExpression,            // 33
  snSimple_expression,     // 34
  snFactor,                // 35
  snLPAREN,                // 36
  snRparen,                // 37
  sn_NOT,                  // 38
  snUnsigned_number,       // 39
  snConstantstring,        // 40
  sn_NIL,                  // 41
  snFunction,              // 42
  snPlus,                  // 43
  snMinus,                 // 44
  snOR,                    // 45
  snMultiply,              // 46
  snDivide,                // 47
  snDIV,                   // 48
  snMOD,                   // 49
  snAND,                   // 50
  sn_EQUAL,                // 51
  sn_NOTEQUAL,             // 52
  sn_LT,                   // 53
  sn_GT,                   // 54
  sn_LE,                   // 55
  sn_GE,                   // 56
  sn_GRAPH,                // 57
  snIdentifier,            // 58
  snSemicolon,             // 59
  sn_COMMA,                // 60
  sn_Dot,                  // 61
  snValue,                 // 62
  snCallNext,              // 63
  snPointer,               // 64
};

// Where MoveTo puts a node relative to its target.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TSourceTreeNode {
 public:
  // A node registered nowhere yet: no parent, no children.
  explicit TSourceTreeNode(TSourceTreeNodes* AOwner);
  // Frees the children (last first), leaves the parent's child list and the
  // owner's flat list, renumbering the siblings and the later nodes. While
  // the whole tree is being cleared it unlinks nothing.
  ~TSourceTreeNode();
  TSourceTreeNode(const TSourceTreeNode&) = delete;
  TSourceTreeNode& operator=(const TSourceTreeNode&) = delete;
  // A node from its tree's node blocks goes back to them; any other to the heap.
  static void operator delete(TSourceTreeNode* node, std::destroying_delete_t);
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* memory) { ::operator delete(memory); }

  const QString& AText() const { return FText; }
  void SetAText(const QString& value) { FText = value; }
  void SetAText(QString&& value) { FText = std::move(value); }
  const QList<TSourceTreeNode*>& ChildList() const { return FChildList; }
  int Index() const { return FIndex; }
  // The model file loader restores the stored index with this.
  void SetIndex(int value) { FIndex = value; }
  int Line() const { return FLine; }
  void SetLine(int value) { FLine = value; }
  TSourceTreeNodeType NodeType() const { return FNodeType; }
  void SetNodeType(TSourceTreeNodeType value) { FNodeType = value; }
  TSourceTreeNodes* Owner() const { return FOwner; }
  TSourceTreeNode* Parent() const { return FParent; }
  // Leaves the old parent (renumbering its children) and becomes the last
  // child of the new one; nil makes the node a root. Nothing when unchanged.
  void SetParent(TSourceTreeNode* value);
  int ParentIndex() const { return FParentIndex; }

  int Count() const { return FChildList.size(); }
  // Room for that many children, so that a loader fills the list without growing it.
  void ReserveChildren(qsizetype count) { FChildList.reserve(count); }
  // The child at a position; nil outside the child list.
  TSourceTreeNode* GetItem(int Index) const;
  // Replaces a child; raises error 1026 for a position outside the list.
  void SetItem(int Index, TSourceTreeNode* Value);
  // The next child of the parent; nil for the last child or a root.
  TSourceTreeNode* NextSibling() const;
  // The previous child of the parent; nil for the first child; raises error
  // 1025 for a root.
  TSourceTreeNode* PriorSibling() const;

 private:
  friend class TSourceTreeNodes;
  // Position among the parent's children, also when ParentIndex is stale.
  int PositionInParent() const;
  void RemoveChild(TSourceTreeNode* child);
  void RenumberChildren(int from);

  TSourceTreeNode* FParent = nullptr;
  QString FText;
  QList<TSourceTreeNode*> FChildList;
  TSourceTreeNodes* FOwner = nullptr;
  TSourceTreeNodeBlocks* FBlocks = nullptr;  // nil: the node is on the heap
  int FParentIndex = -1;
  int FIndex = 0;
  int FLine = 0;
  bool FJustDie = false;
  TSourceTreeNodeType FNodeType = snFile;
};

class TSourceTreeNodes {
 public:
  TSourceTreeNodes() = default;
  // Frees every registered node.
  ~TSourceTreeNodes();
  TSourceTreeNodes(const TSourceTreeNodes&) = delete;
  TSourceTreeNodes& operator=(const TSourceTreeNodes&) = delete;

  // A new node owned by this tree, appended to the flat list (Index = its
  // position) and as last child of AParent (nil: a root).
  TSourceTreeNode* Add(TSourceTreeNode* AParent, const QString& AText,
                       TSourceTreeNodeType NodeType);
  // As Add, the node placed in the tree's node blocks: for a loader adding
  // a whole tree, where one allocation per node dominates the time to build
  // and to free it. The blocks live as long as any node in them.
  TSourceTreeNode* AddPooled(TSourceTreeNode* AParent, const QString& AText,
                             TSourceTreeNodeType NodeType);
  // Puts a new node at position Index of AParent's children.
  TSourceTreeNode* Insert(int Index, TSourceTreeNode* AParent, TSourceTreeNodeType NodeType,
                          const QString& AText);
  // Puts SourceNode at position Index of AParent's children and registers it
  // and its descendants at the end of the flat list. Neither ParentIndex nor
  // Index values are renumbered: Sort does that.
  void Insert(int Index, TSourceTreeNode* AParent, TSourceTreeNode* SourceNode);

  int Count() const { return FNodeList.size(); }
  // The node at a flat-list position; raises a list error outside the list.
  TSourceTreeNode* GetItem(int Index) const;
  const QList<TSourceTreeNode*>& NodeList() const { return FNodeList; }
  // The root above the first registered node; nil for an empty tree.
  TSourceTreeNode* RootNode() const;

  // Frees the node and its subtree, renumbering later nodes.
  void Delete(TSourceTreeNode* ANode);
  // Frees every registered node exactly once and empties the list.
  void Clear();
  // Takes a registered node and its subtree out of the tree; the subtree
  // stays alive and belongs to the caller.
  void RemoveFromTree(TSourceTreeNode* ANode);
  // Moves a node next to or below TargetNode (errors 1027, 1029 for a
  // missing node, 1028 for naInsert).
  void MoveTo(TSourceTreeNode* ANode, TSourceTreeNode* TargetNode, TNodeAttachMode AMode);
  // Moves a node to position AIndex of TargetNode's children.
  void MoveToParent(TSourceTreeNode* ANode, TSourceTreeNode* TargetNode, int AIndex);
  // Whether following the child positions of APath from ANode reaches a node.
  static bool NodeExists(const TSourceTreeNode* ANode, const QList<int>& APath);
  // Number of goto, IO and assignment statements in the tree.
  int ActionCount() const;
  // Numbers the tree under the root depth-first, parents first, and orders
  // the flat list by that number. Registered nodes the root does not reach
  // keep their number and move behind the numbered ones.
  void Sort();

  TSourceTreeNodes* Parent() const { return FParent; }
  void SetParent(TSourceTreeNodes* value) { FParent = value; }
  // Runs that use the tree; a tree in use is not freed by its model.
  int ReferenceCounter() const { return FReferenceCounter; }
  void SetReferenceCounter(int value) { FReferenceCounter = value; }

 private:
  friend class TSourceTreeNode;
  int PositionOf(const TSourceTreeNode* node) const;
  bool Lists(const TSourceTreeNode* node) const;
  // Removes a node from the flat list and renumbers the later nodes.
  void Unregister(TSourceTreeNode* node);
  void RegisterSubtree(TSourceTreeNode* node);
  void RenumberFrom(int from);

  void Link(TSourceTreeNode* node, TSourceTreeNode* AParent, const QString& AText,
            TSourceTreeNodeType NodeType);

  QList<TSourceTreeNode*> FNodeList;
  TSourceTreeNodeBlocks* FBlocks = nullptr;
  TSourceTreeNodes* FParent = nullptr;
  int FReferenceCounter = 0;
};
