/*
 * Keeps source nodes in two structures at once: a tree of parent and child links, and a flat list
 * per TSourceTreeNodes that says which nodes it owns and frees. Moving a node changes the links,
 * while registering and removing change the list. Each node remembers its place in both, but these
 * numbers are hints that are checked before use, with a search when they are stale. Nodes come
 * from the heap or from shared blocks, and deleting works the same way for both. Clear frees by
 * the flat list, not by walking the tree.
 */
#include "uSourceTree.h"

#include <QSet>
#include <cstddef>
#include <memory>
#include <vector>

#include "uEngineErrors.h"
#include "uExceptions.h"

namespace {

[[noreturn]] void RaiseTreeError(const QString& text) { throw Exception(text); }

[[noreturn]] void RaiseListIndexError(int index) {
  RaiseTreeError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Pre-order without recursion: operator chains make deep trees.
QList<TSourceTreeNode*> PreOrder(TSourceTreeNode* root) {
  QList<TSourceTreeNode*> order;
  QList<TSourceTreeNode*> stack{root};
  while (!stack.isEmpty()) {
    TSourceTreeNode* node = stack.takeLast();
    order.append(node);
    // Children are stacked from last to first, so the first is taken off first: a root r with
    // children a and b gives r, a, b, with all below a before b.
    const auto& children = node->ChildList();
    for (qsizetype i = children.size() - 1; i >= 0; --i) stack.append(children[i]);
  }
  return order;
}

}  // namespace

// --- TSourceTreeNodeBlocks ---------------------------------------------------

// Node memory in blocks of many nodes. The tree that made the blocks hands
// them over with Abandon when it is cleared or freed; they are freed when
// the last node in them is, which may be a subtree a caller took out.
class TSourceTreeNodeBlocks {
 public:
  // Slots are handed out in sequence and a released one is not used again. With 4096 nodes per
  // block, the 4097th call opens a second block and starts at its slot 0.
  void* Allocate() {
    if (FUsed == kNodesPerBlock || FBlocks.empty()) {
      FBlocks.emplace_back(static_cast<std::byte*>(::operator new(kNodesPerBlock * sizeof(TSourceTreeNode))));
      FUsed = 0;
    }
    ++FLive;
    return FBlocks.back().get() + sizeof(TSourceTreeNode) * FUsed++;
  }
  // May destroy this object along with the node's memory, so neither can be touched after the
  // call.
  void Release() {
    if (--FLive == 0 && FAbandoned) delete this;
  }
  // Nodes that are still alive keep the blocks until the last Release. With none alive the object
  // goes at once, so the caller must drop its pointer.
  void Abandon() {
    FAbandoned = true;
    if (FLive == 0) delete this;
  }

 private:
  static constexpr std::size_t kNodesPerBlock = 4096;
  struct TFree {
    void operator()(std::byte* block) const { ::operator delete(block); }
  };
  std::vector<std::unique_ptr<std::byte, TFree>> FBlocks;
  // Slots handed out in the last block; earlier blocks are full.
  std::size_t FUsed = 0;
  // Living nodes over all blocks together.
  qsizetype FLive = 0;
  bool FAbandoned = false;
};

// --- TSourceTreeNode ---------------------------------------------------------

TSourceTreeNode::TSourceTreeNode(TSourceTreeNodes* AOwner) : FOwner(AOwner) {}

// Under FJustDie the tree is being cleared and frees each listed node itself, so links must not be
// followed. Otherwise the children go first, each taking itself out of FChildList, which is what
// ends the loop; taking the last one avoids renumbering siblings.
TSourceTreeNode::~TSourceTreeNode() {
  if (FJustDie) return;
  while (!FChildList.isEmpty()) delete FChildList.last();
  if (FParent) FParent->RemoveChild(this);
  if (FOwner && FOwner->Lists(this)) FOwner->Unregister(this);
}

// A destroying delete, so that the block pointer can be read while the node still exists. Memory
// from a block goes back by Release, since it was not allocated on its own and must not be passed
// to the global operator delete.
void TSourceTreeNode::operator delete(TSourceTreeNode* node, std::destroying_delete_t) {
  TSourceTreeNodeBlocks* blocks = node->FBlocks;
  node->~TSourceTreeNode();
  if (blocks)
    blocks->Release();
  else
    ::operator delete(node);
}

// Gives -1 for a root. FParentIndex is trusted when the sibling at that place really is this node;
// Insert leaves the numbers of later siblings stale, and the search then finds the place.
int TSourceTreeNode::PositionInParent() const {
  if (!FParent) return -1;
  const auto& siblings = FParent->FChildList;
  if (FParentIndex >= 0 && FParentIndex < siblings.size() && siblings[FParentIndex] == this)
    return FParentIndex;
  return int(siblings.indexOf(const_cast<TSourceTreeNode*>(this)));
}

void TSourceTreeNode::RenumberChildren(int from) {
  for (int i = qMax(from, 0); i < FChildList.size(); ++i) FChildList[i]->FParentIndex = i;
}

// Cuts the link in both directions. The child becomes a root but stays in its tree's flat list, so
// it still has an owner.
void TSourceTreeNode::RemoveChild(TSourceTreeNode* child) {
  const int pos = child->PositionInParent();
  if (pos >= 0) {
    FChildList.removeAt(pos);
    RenumberChildren(pos);
  }
  child->FParent = nullptr;
  child->FParentIndex = -1;
}

// Setting the same parent again does nothing, so the node is not moved to the end. A new parent
// gets it as last child. The flat lists are not touched, even when the parent belongs to another
// tree.
void TSourceTreeNode::SetParent(TSourceTreeNode* value) {
  if (value == FParent) return;
  if (FParent) FParent->RemoveChild(this);
  FParent = value;
  if (value) {
    value->FChildList.append(this);
    FParentIndex = int(value->FChildList.size()) - 1;
  } else {
    FParentIndex = -1;
  }
}

// Out of range gives null instead of an error; NextSibling and NodeExists depend on this.
TSourceTreeNode* TSourceTreeNode::GetItem(int Index) const {
  if (Index < 0 || Index >= FChildList.size()) return nullptr;
  return FChildList[Index];
}

void TSourceTreeNode::SetItem(int Index, TSourceTreeNode* Value) {
  if (Index < 0 || Index >= FChildList.size())
    RaiseEngineError(TEngineError::E1026, Index, QStringLiteral("childlist"));
  TSourceTreeNode* old = FChildList[Index];
  if (old == Value) return;
  // A child stands in one child list only, so the new one leaves its old
  // place and the replaced one becomes a root belonging to the caller.
  if (Value && Value->FParent) Value->FParent->RemoveChild(Value);
  // Looked up after Value has left its old place, which may have been in this same list. With
  // children a, b, c, putting a at index 2 first leaves b, c; c is now at 1, and the result is b,
  // a.
  const int pos = old->PositionInParent();
  old->FParent = nullptr;
  old->FParentIndex = -1;
  if (Value) {
    FChildList[pos] = Value;
    Value->FParent = this;
    Value->FParentIndex = pos;
  } else {
    // A null Value removes the child and closes the gap.
    FChildList.removeAt(pos);
    RenumberChildren(pos);
  }
}

TSourceTreeNode* TSourceTreeNode::NextSibling() const {
  if (!FParent) return nullptr;
  return FParent->GetItem(PositionInParent() + 1);
}

// Raises for a root, where NextSibling gives null. A first child gives null.
TSourceTreeNode* TSourceTreeNode::PriorSibling() const {
  if (!FParent) RaiseEngineError(TEngineError::E1025);
  const int pos = PositionInParent();
  return pos > 0 ? FParent->FChildList[pos - 1] : nullptr;
}

// --- TSourceTreeNodes --------------------------------------------------------

TSourceTreeNodes::~TSourceTreeNodes() { Clear(); }

// FIndex is a hint like FParentIndex: RegisterSubtree appends nodes without setting it, and the
// search covers for that.
int TSourceTreeNodes::PositionOf(const TSourceTreeNode* node) const {
  const int index = node->FIndex;
  if (index >= 0 && index < FNodeList.size() && FNodeList[index] == node) return index;
  return int(FNodeList.indexOf(const_cast<TSourceTreeNode*>(node)));
}

// The owner pointer alone is not enough: Insert creates a node with its owner set before it is in
// the list.
bool TSourceTreeNodes::Lists(const TSourceTreeNode* node) const {
  return node->FOwner == this && PositionOf(node) >= 0;
}

void TSourceTreeNodes::RenumberFrom(int from) {
  for (int i = qMax(from, 0); i < FNodeList.size(); ++i) FNodeList[i]->FIndex = i;
}

// Clearing the owner keeps the node's destructor from looking for it here again.
void TSourceTreeNodes::Unregister(TSourceTreeNode* node) {
  const int pos = PositionOf(node);
  if (pos < 0) return;
  FNodeList.removeAt(pos);
  RenumberFrom(pos);
  node->FOwner = nullptr;
}

// Takes ownership of the whole subtree, not just its top. A node listed in another tree leaves
// that list first, as two lists holding it would both free it; one already listed here is not
// added again.
void TSourceTreeNodes::RegisterSubtree(TSourceTreeNode* node) {
  for (TSourceTreeNode* n : PreOrder(node)) {
    if (n->FOwner && n->FOwner != this && n->FOwner->Lists(n)) n->FOwner->Unregister(n);
    if (!(n->FOwner == this && Lists(n))) FNodeList.append(n);
    n->FOwner = this;
  }
}

void TSourceTreeNodes::Link(TSourceTreeNode* node, TSourceTreeNode* AParent, const QString& AText,
                            TSourceTreeNodeType NodeType) {
  FNodeList.append(node);
  node->SetParent(AParent);
  node->FIndex = int(FNodeList.size()) - 1;
  node->FNodeType = NodeType;
  node->FText = AText;
}

TSourceTreeNode* TSourceTreeNodes::Add(TSourceTreeNode* AParent, const QString& AText,
                                       TSourceTreeNodeType NodeType) {
  auto* node = new TSourceTreeNode(this);
  Link(node, AParent, AText, NodeType);
  return node;
}

// The node remembers its blocks, so it is deleted like any other node, also after it has left this
// tree.
TSourceTreeNode* TSourceTreeNodes::AddPooled(TSourceTreeNode* AParent, const QString& AText,
                                             TSourceTreeNodeType NodeType) {
  if (!FBlocks) FBlocks = new TSourceTreeNodeBlocks;
  auto* node = new (FBlocks->Allocate()) TSourceTreeNode(this);
  node->FBlocks = FBlocks;
  Link(node, AParent, AText, NodeType);
  return node;
}

TSourceTreeNode* TSourceTreeNodes::Insert(int Index, TSourceTreeNode* AParent,
                                          TSourceTreeNodeType NodeType, const QString& AText) {
  if (!AParent) RaiseTreeError(QStringLiteral("AParent is not assigned"));
  // Checked before the node exists, so that a refused insert leaves nothing to free.
  if (Index < 0 || Index > AParent->Count()) RaiseListIndexError(Index);
  auto* node = new TSourceTreeNode(this);
  node->FNodeType = NodeType;
  node->FText = AText;
  Insert(Index, AParent, node);
  return node;
}

void TSourceTreeNodes::Insert(int Index, TSourceTreeNode* AParent, TSourceTreeNode* SourceNode) {
  if (!AParent) RaiseTreeError(QStringLiteral("AParent is not assigned"));
  if (!SourceNode) RaiseTreeError(QStringLiteral("SourceNode is not assigned"));
  // Index counts places after the node has left its old one. Under a parent with three children a
  // new node may go to 0 up to 3, but one of those three just to 0 up to 2.
  const int room = AParent->Count() - (SourceNode->FParent == AParent ? 1 : 0);
  if (Index < 0 || Index > room) RaiseListIndexError(Index);
  if (SourceNode->FParent) {
    // Taken from its old place first, so that no node has two parents.
    TSourceTreeNode* old = SourceNode->FParent;
    const int pos = SourceNode->PositionInParent();
    if (pos >= 0) old->FChildList.removeAt(pos);
  }
  AParent->FChildList.insert(Index, SourceNode);
  SourceNode->FParent = AParent;
  // Later siblings keep their old numbers here, which PositionInParent notices.
  SourceNode->FParentIndex = Index;
  RegisterSubtree(SourceNode);
}

TSourceTreeNode* TSourceTreeNodes::GetItem(int Index) const {
  if (Index < 0 || Index >= FNodeList.size()) RaiseListIndexError(Index);
  return FNodeList[Index];
}

// Climbs from the first listed node. When the list holds several separate trees, the others are
// not seen.
TSourceTreeNode* TSourceTreeNodes::RootNode() const {
  if (FNodeList.isEmpty()) return nullptr;
  TSourceTreeNode* node = FNodeList.first();
  while (node->FParent) node = node->FParent;
  return node;
}

// Takes the node's whole subtree with it through the destructor.
void TSourceTreeNodes::Delete(TSourceTreeNode* ANode) { delete ANode; }

// Marking and deleting are separate passes because a destructor without the mark would delete
// children that the loop still has to visit. The blocks are abandoned last; subtrees taken out
// earlier keep them alive, and a later AddPooled starts new ones.
void TSourceTreeNodes::Clear() {
  for (TSourceTreeNode* node : std::as_const(FNodeList)) node->FJustDie = true;
  for (qsizetype i = FNodeList.size() - 1; i >= 0; --i) delete FNodeList[i];
  FNodeList.clear();
  if (FBlocks) {
    FBlocks->Abandon();
    FBlocks = nullptr;
  }
}

// The subtree stays linked within itself and belongs to the caller afterwards. A node that this
// tree does not list is left as it is.
void TSourceTreeNodes::RemoveFromTree(TSourceTreeNode* ANode) {
  if (!ANode) RaiseTreeError(QStringLiteral("ANode is nil"));
  if (!Lists(ANode)) return;
  const QList<TSourceTreeNode*> subtree = PreOrder(ANode);
  const QSet<TSourceTreeNode*> leaving(subtree.cbegin(), subtree.cend());
  // The lowest place that becomes free. If the subtree stood at 2, 3 and 5, places 0 and 1 keep
  // their numbers and renumbering starts at 2.
  int first = int(FNodeList.size());
  for (TSourceTreeNode* node : subtree) {
    const int pos = PositionOf(node);
    if (pos >= 0 && pos < first) first = pos;
  }
  FNodeList.removeIf([&](TSourceTreeNode* node) { return leaving.contains(node); });
  RenumberFrom(first);
  for (TSourceTreeNode* node : subtree)
    if (node->FOwner == this) node->FOwner = nullptr;
  if (ANode->FParent) ANode->FParent->RemoveChild(ANode);
}

// Changes links without registering anything. Next to target b under p with children a, b, c,
// naAdd puts the node after c and naAddFirst before a, so not directly beside b; the remaining
// modes use the target itself as parent.
void TSourceTreeNodes::MoveTo(TSourceTreeNode* ANode, TSourceTreeNode* TargetNode,
                              TNodeAttachMode AMode) {
  if (!ANode) RaiseEngineError(TEngineError::E1027MoveMissingNode);
  if (!TargetNode) RaiseEngineError(TEngineError::E1029MoveToMissingNode);
  if (AMode == naInsert) RaiseEngineError(TEngineError::E1028InsertMode);

  if (ANode->FParent) ANode->FParent->RemoveChild(ANode);
  TSourceTreeNode* newParent =
      (AMode == naAdd || AMode == naAddFirst) ? TargetNode->FParent : TargetNode;
  if (!newParent) return;  // next to a root: the node becomes a root itself
  ANode->FParent = newParent;
  if (AMode == naAdd || AMode == naAddChild) {
    newParent->FChildList.append(ANode);
    ANode->FParentIndex = int(newParent->FChildList.size()) - 1;
  } else {
    newParent->FChildList.prepend(ANode);
    newParent->RenumberChildren(0);
  }
}

// AIndex counts places after the node has left its old one, as in Insert, but ownership does not
// change. The range is checked before any link is cut, so a refused move leaves the tree intact.
void TSourceTreeNodes::MoveToParent(TSourceTreeNode* ANode, TSourceTreeNode* TargetNode,
                                    int AIndex) {
  if (!ANode) RaiseEngineError(TEngineError::E1027MoveMissingNode);
  if (!TargetNode) RaiseEngineError(TEngineError::E1029MoveToMissingNode);
  const int room = TargetNode->Count() - (ANode->FParent == TargetNode ? 1 : 0);
  if (AIndex < 0 || AIndex > room) RaiseListIndexError(AIndex);
  if (ANode->FParent) ANode->FParent->RemoveChild(ANode);
  TargetNode->FChildList.insert(AIndex, ANode);
  ANode->FParent = TargetNode;
  TargetNode->RenumberChildren(AIndex);
}

// Follows child positions downwards: the path 1, 0 asks for the first child of the second child.
// An empty path is true for a node that is not null.
bool TSourceTreeNodes::NodeExists(const TSourceTreeNode* ANode, const QList<int>& APath) {
  const TSourceTreeNode* node = ANode;
  for (int position : APath) {
    if (!node) break;
    node = node->GetItem(position);
  }
  return node != nullptr;
}

int TSourceTreeNodes::ActionCount() const {
  int count = 0;
  for (const TSourceTreeNode* node : FNodeList) {
    const TSourceTreeNodeType type = node->FNodeType;
    if (type == snGoto_statement || type == snIO_statement || type == snAssignment_statement)
      ++count;
  }
  return count;
}

// Puts the flat list in document order, starting from the root of its first node. Nodes a, b under
// root r are numbered r 0, a 1, b 2, whatever order they were added in.
void TSourceTreeNodes::Sort() {
  TSourceTreeNode* root = RootNode();
  if (!root) return;
  const QList<TSourceTreeNode*> order = PreOrder(root);
  const QSet<TSourceTreeNode*> reached(order.cbegin(), order.cend());
  QList<TSourceTreeNode*> unreached;
  for (TSourceTreeNode* node : std::as_const(FNodeList))
    if (!reached.contains(node)) unreached.append(node);
  for (int i = 0; i < order.size(); ++i) {
    TSourceTreeNode* node = order[i];
    // Unreached nodes keep their old FIndex, which PositionOf verifies before using it.
    node->FIndex = i;
    node->FOwner = this;
    node->RenumberChildren(0);
  }
  // Unreached nodes stay registered behind the tree, so each node is still
  // listed (and freed) exactly once.
  FNodeList = order + unreached;
}
