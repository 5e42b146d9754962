/*
 * Builds small trees with TSourceTreeNodes and checks that two views of the same nodes agree: the
 * flat list, numbered by Index, and the child lists, numbered by ParentIndex. Nodes are added, an
 * operation such as delete, insert, move or sort is applied, and the resulting texts are compared,
 * often followed by ExpectConsistent for numbers and links. Insert leaves stale numbers behind, so
 * Sort has to come before that check. Refused calls are compared by their exception message, which
 * ErrorOf turns into a string.
 */
#include <gtest/gtest.h>

#include <functional>

#include "uExceptions.h"
#include "uSourceTree.h"

namespace {

// An empty result means that nothing was thrown, so comparing with an expected message also fails
// when a call is wrongly accepted. Another exception type than Exception passes through and fails
// the test in gtest.
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

// Flat-list and child-list invariants: each node at its Index, each child at
// its ParentIndex.
void ExpectConsistent(const TSourceTreeNodes& tree) {
  for (int i = 0; i < tree.Count(); ++i) {
    TSourceTreeNode* node = tree.GetItem(i);
    EXPECT_EQ(node->Index(), i);
    EXPECT_EQ(node->Owner(), &tree);
    for (int c = 0; c < node->Count(); ++c) {
      EXPECT_EQ(node->GetItem(c)->ParentIndex(), c);
      EXPECT_EQ(node->GetItem(c)->Parent(), node);
    }
  }
}

QStringList Texts(const QList<TSourceTreeNode*>& nodes) {
  QStringList texts;
  for (const TSourceTreeNode* n : nodes) texts << n->AText();
  return texts;
}

QStringList FlatTexts(const TSourceTreeNodes& tree) { return Texts(tree.NodeList()); }

}  // namespace

TEST(SourceTree, AddNumbersChildrenAndFlatList) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);
  TSourceTreeNode* c = tree.Add(root, "c", snGraph);
  EXPECT_EQ(root->ParentIndex(), -1);
  EXPECT_EQ(a->ParentIndex(), 0);
  EXPECT_EQ(b->ParentIndex(), 1);
  EXPECT_EQ(c->ParentIndex(), 2);
  EXPECT_EQ(a->Index() + 1, b->Index());
  EXPECT_EQ(b->Index() + 1, c->Index());
  EXPECT_EQ(tree.RootNode(), root);
  EXPECT_EQ(b->NodeType(), snGraph);
  ExpectConsistent(tree);
}

TEST(SourceTree, SiblingsAndChildAccess) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);

  EXPECT_EQ(a->NextSibling(), b);
  EXPECT_EQ(b->NextSibling(), nullptr);
  EXPECT_EQ(b->PriorSibling(), a);
  EXPECT_EQ(a->PriorSibling(), nullptr);
  EXPECT_EQ(root->NextSibling(), nullptr);
  EXPECT_EQ(ErrorOf([&] { root->PriorSibling(); }), "Error 1025; Er is geen ouder-node");

  // Root has children 0 and 1. Reading outside that range gives nullptr, but SetItem throws there,
  // and place 2 does not count as an append.
  EXPECT_EQ(root->GetItem(2), nullptr);
  EXPECT_EQ(root->GetItem(-1), nullptr);
  EXPECT_EQ(ErrorOf([&] { root->SetItem(2, a); }),
            "Error 1026; De gevraagde index 2 van de lijst childlist valt buiten de grenzen");

  // Replacing a child: the new one takes the place, the old one is left to us.
  TSourceTreeNode* loose = tree.Add(nullptr, "x", snValue);
  root->SetItem(0, loose);
  EXPECT_EQ(Texts(root->ChildList()), (QStringList{"x", "b"}));
  EXPECT_EQ(loose->ParentIndex(), 0);
  EXPECT_EQ(a->Parent(), nullptr);
  // SetItem has unlinked a from root without freeing it, so it is deleted here; the nodes that
  // stay must be numbered without a gap.
  tree.Delete(a);
  ExpectConsistent(tree);
}

TEST(SourceTree, DeleteRenumbersLaterNodesAndSiblings) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  tree.Add(a, "a1", snValue);
  tree.Add(root, "b", snGraph);
  tree.Add(root, "c", snGraph);

  TSourceTreeNode* middle = tree.GetItem(2);  // a1
  tree.Delete(middle);
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "a", "b", "c"}));
  ExpectConsistent(tree);

  // A subtree goes with its node; later siblings move up.
  tree.Add(a, "a2", snValue);
  // a2 was added after b and c, so the nodes to remove need not be neighbours in the flat list.
  tree.Delete(a);
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "b", "c"}));
  EXPECT_EQ(Texts(root->ChildList()), (QStringList{"b", "c"}));
  ExpectConsistent(tree);
}

TEST(SourceTree, ClearFreesEveryNodeOnce) {
  // Run under a memory checker this catches a child freed by its parent and
  // again by the tree.
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* parent = root;
  // Each pass goes one level deeper and hangs a leaf beside the chain: 100 nodes here, 102 with
  // the two roots.
  for (int i = 0; i < 50; ++i) {
    parent = tree.Add(parent, QString::number(i), snStatements);
    tree.Add(parent, "leaf", snValue);
  }
  tree.Add(nullptr, "second root", snFile);
  tree.Clear();
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.RootNode(), nullptr);
  tree.Add(nullptr, "again", snFile);
  EXPECT_EQ(tree.Count(), 1);
}

TEST(SourceTree, InsertLeavesNumberingToSort) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);

  // Insert puts x at place 1 of root's child list but at the end of the flat list, and does not
  // touch the numbers of later siblings.
  TSourceTreeNode* x = tree.Insert(1, root, snNode, "x");
  tree.Add(x, "x1", snValue);
  EXPECT_EQ(Texts(root->ChildList()), (QStringList{"a", "x", "b"}));
  EXPECT_EQ(x->Parent(), root);
  EXPECT_EQ(b->ParentIndex(), 1);  // not renumbered yet
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "a", "b", "x", "x1"}));
  // b stands at place 2 while its ParentIndex still says 1. Working from that stale number would
  // give b itself as next and a as prior; nullptr and x show that the actual place in the child
  // list is used.
  EXPECT_EQ(b->NextSibling(), nullptr);
  EXPECT_EQ(b->PriorSibling(), x);

  // Sort numbers a parent before its children: root 0, a 1, x 2, x1 3, b 4. It also renumbers the
  // child lists, which takes b from ParentIndex 1 to 2.
  tree.Sort();
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "a", "x", "x1", "b"}));
  EXPECT_EQ(b->ParentIndex(), 2);
  EXPECT_EQ(a->Index(), 1);
  ExpectConsistent(tree);

  // A detached subtree comes back in with all its descendants.
  TSourceTreeNode* sub = new TSourceTreeNode(nullptr);
  sub->SetAText("sub");
  TSourceTreeNode* leaf = new TSourceTreeNode(nullptr);
  leaf->SetAText("leaf");
  leaf->SetParent(sub);
  // leaf was linked to sub before either belonged to a tree, so Insert has to register the whole
  // subtree. From here on both belong to the tree and the test must not delete them.
  tree.Insert(0, b, sub);
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "a", "x", "x1", "b", "sub", "leaf"}));
  EXPECT_EQ(leaf->Owner(), &tree);

  EXPECT_EQ(ErrorOf([&] { tree.Insert(0, nullptr, snNode, "y"); }), "AParent is not assigned");
  EXPECT_EQ(ErrorOf([&] { tree.Insert(0, root, nullptr); }), "SourceNode is not assigned");
  EXPECT_EQ(tree.Count(), 7);
}

TEST(SourceTree, RemoveFromTreeKeepsSubtreeForCaller) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  tree.Add(a, "a1", snValue);
  tree.Add(root, "b", snGraph);

  // Both a and a1 leave the flat list and lose their Owner, but the link between them stays.
  tree.RemoveFromTree(a);
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "b"}));
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(a->GetItem(0)->Owner(), nullptr);
  EXPECT_EQ(a->Count(), 1);
  ExpectConsistent(tree);

  tree.RemoveFromTree(a);  // no longer registered: nothing happens
  EXPECT_EQ(tree.Count(), 2);
  EXPECT_EQ(ErrorOf([&] { tree.RemoveFromTree(nullptr); }), "ANode is nil");
  delete a;  // ours now; the tree is untouched by it
  EXPECT_EQ(tree.Count(), 2);
}

TEST(SourceTree, MoveToModes) {
  struct Case {
    TNodeAttachMode mode;
    QStringList rootChildren;
    QStringList targetChildren;
  };
  // Tree: root [ a [ a1 ], t [ t1, t2 ], m ]; m is moved relative to t.
  const Case cases[] = {
      {naAdd, {"a", "t", "m"}, {"t1", "t2"}},
      {naAddFirst, {"m", "a", "t"}, {"t1", "t2"}},
      {naAddChild, {"a", "t"}, {"t1", "t2", "m"}},
      {naAddChildFirst, {"a", "t"}, {"m", "t1", "t2"}},
  };
  // Each mode gets a fresh tree, so one move can't disturb the next. With naAdd the expected order
  // equals the starting order, because m is already last beside t.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    TSourceTreeNodes tree;
    TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
    TSourceTreeNode* a = tree.Add(root, "a", snGraph);
    tree.Add(a, "a1", snValue);
    TSourceTreeNode* t = tree.Add(root, "t", snGraph);
    tree.Add(t, "t1", snValue);
    tree.Add(t, "t2", snValue);
    TSourceTreeNode* m = tree.Add(root, "m", snGraph);
    tree.MoveTo(m, t, c.mode);
    EXPECT_EQ(Texts(root->ChildList()), c.rootChildren);
    EXPECT_EQ(Texts(t->ChildList()), c.targetChildren);
    // Unlike after Insert, ParentIndex must be right without a Sort, in the old parent as well as
    // the new one.
    for (TSourceTreeNode* n : {root, t})
      for (int i = 0; i < n->Count(); ++i) EXPECT_EQ(n->GetItem(i)->ParentIndex(), i);
  }
}

TEST(SourceTree, MoveToNextToRootMakesRootAndRejectsBadArguments) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);
  // Root has no parent, so a place beside it has none either: a loses its parent, and b closes up
  // from 1 to 0.
  tree.MoveTo(a, root, naAddFirst);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->ParentIndex(), 0);

  EXPECT_EQ(ErrorOf([&] { tree.MoveTo(nullptr, root, naAdd); }),
            "Error 1027; verplaatsen van een niet bestaande node is niet mogelijk");
  EXPECT_EQ(ErrorOf([&] { tree.MoveTo(b, nullptr, naAdd); }),
            "Error 1029; verplaatsen naar een niet bestaande node is niet mogelijk");
  EXPECT_EQ(ErrorOf([&] { tree.MoveTo(b, a, naInsert); }),
            "Error 1028; naInsert is niet geimplementeerd");
  EXPECT_EQ(b->Parent(), root);  // a refused move changes nothing
}

TEST(SourceTree, MoveToParentInsertsAtPosition) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);
  TSourceTreeNode* c = tree.Add(root, "c", snGraph);
  tree.MoveToParent(c, root, 0);
  EXPECT_EQ(Texts(root->ChildList()), (QStringList{"c", "a", "b"}));
  tree.MoveToParent(a, b, 0);
  EXPECT_EQ(Texts(root->ChildList()), (QStringList{"c", "b"}));
  EXPECT_EQ(a->Parent(), b);
  tree.Sort();
  ExpectConsistent(tree);
  // b has one child by now, so position 5 is out of range. The refusal must leave c where it was,
  // not unlinked halfway through the move.
  EXPECT_FALSE(ErrorOf([&] { tree.MoveToParent(c, b, 5); }).isEmpty());
  EXPECT_EQ(c->Parent(), root);
}

TEST(SourceTree, SortNumbersPreOrderAndLeavesUnreachedNodes) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* orphan = tree.Add(nullptr, "orphan", snValue);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);
  tree.Add(a, "a1", snValue);  // added after b, sorted before it
  // Taken before sorting, when the list reads root 0, a 1, orphan 2, b 3, a1 4.
  const int orphanIndex = orphan->Index();

  tree.Sort();
  EXPECT_EQ(FlatTexts(tree), (QStringList{"root", "a", "a1", "b", "orphan"}));
  EXPECT_EQ(b->Index(), 3);
  // The orphan now stands at place 4 but keeps Index 2, which a1 has as well. For nodes outside
  // the root's tree Index is therefore no list position after Sort, and ExpectConsistent would
  // fail here.
  EXPECT_EQ(orphan->Index(), orphanIndex);  // not reached, not renumbered
  EXPECT_EQ(tree.Count(), 5);
}

TEST(SourceTree, NodeExistsAndActionCount) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* s = tree.Add(root, "Statements", snStatements);
  tree.Add(s, "goto_statement", snGoto_statement);
  tree.Add(s, "IO_statement", snIO_statement);
  TSourceTreeNode* as = tree.Add(s, "assignment_statement", snAssignment_statement);
  tree.Add(as, "variable_access", snVariable_access);
  tree.Add(s, "if_statement", snIf_statement);

  EXPECT_EQ(tree.ActionCount(), 3);
  // Each number picks a child by place, starting below the given node: 0 is Statements, 2
  // assignment_statement, 0 variable_access. An empty path stops at the start node, so it holds
  // unless that node is nullptr.
  EXPECT_TRUE(TSourceTreeNodes::NodeExists(root, {0, 2, 0}));
  EXPECT_TRUE(TSourceTreeNodes::NodeExists(root, {}));
  EXPECT_FALSE(TSourceTreeNodes::NodeExists(root, {0, 2, 1}));
  EXPECT_FALSE(TSourceTreeNodes::NodeExists(root, {1, 0}));
  EXPECT_FALSE(TSourceTreeNodes::NodeExists(nullptr, {}));
}

TEST(SourceTree, SetParentMovesBetweenParents) {
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "root", snFile);
  TSourceTreeNode* a = tree.Add(root, "a", snGraph);
  TSourceTreeNode* b = tree.Add(root, "b", snGraph);
  TSourceTreeNode* c = tree.Add(root, "c", snGraph);
  // SetParent itself takes b out of root's list and renumbers what follows, so c drops from 2 to 1
  // without a Sort.
  b->SetParent(a);
  EXPECT_EQ(Texts(root->ChildList()), (QStringList{"a", "c"}));
  EXPECT_EQ(c->ParentIndex(), 1);
  EXPECT_EQ(b->ParentIndex(), 0);
  b->SetParent(nullptr);
  EXPECT_EQ(b->ParentIndex(), -1);
  EXPECT_EQ(a->Count(), 0);
}
