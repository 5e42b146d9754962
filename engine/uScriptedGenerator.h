#pragma once
// Generators that answer the engine's questions from a script instead of a
// window, so an interview runs headless: the tests and the command-line
// runner use them. The input generator keeps one "control" text per shown
// interface, the way a screen keeps its controls; the fixed generator
// answers at once, as an automatic source does.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "uInterfacesClass.h"

// The screen components a scripted input generator is registered for; the
// model compiler accepts the same words.
const QStringList& ScreenComponents();
// The components that only show something (label, linklabel, picture,
// listlabel): they take no input and need no data item.
bool IsOutputComponent(const QString& Component);

// The answers to give, per data item name (compared without regard to
// case), each list taken from the front; and what the generators did.
class TScriptedAnswers {
 public:
  void Add(const QString& DataName, const QString& Value);
  // Reads "name=value" lines; empty lines and lines starting with "#" are
  // skipped. False (with the line in Error) for a line without "=".
  bool AddLines(const QStringList& Lines, QString& Error);
  // Takes the next answer for the name; false when none is left.
  bool Take(const QString& DataName, QString& Value);
  int Remaining(const QString& DataName) const;
  int RemainingTotal() const;
  void Clear();

  // "group/name" per interface shown (Run of an input generator), in order.
  QStringList Shown;
  // "component/name" per run of the fixed generator, in order.
  QStringList FixedRuns;
  // Answers of fixed interfaces whose value is this text fail (irFail).
  QString FailValue = QStringLiteral("!fail");

 private:
  QMap<QString, QStringList> FAnswers;
};

// A screen generator: Run "shows" the interface and waits; CheckData takes
// the next scripted answer into the control and checks it like a screen
// does; SetData takes the control's text and marks the item answered.
class TInterfaceScriptedInput : public TInterfaceUITypeGenerator {
 public:
  TInterfaceScriptedInput(std::shared_ptr<TScriptedAnswers> Script, const QString& Component, bool HasInput = true);

  QString CheckData() override;
  TInterfaceRequest Run(TGroup* AGroup) override;
  void SetData() override;
  void DeleteInput() override;
  void ClearOutput() override;

  // The controls on the "screen": unique tag to the text shown.
  const QMap<int, QString>& Controls() const { return FControls; }

 protected:
  void Initialize() override;
  void Finalize() override {}

 private:
  std::shared_ptr<TScriptedAnswers> FScript;
  QString FComponent;
  bool FInput;
  QMap<int, QString> FControls;
};

// An automatic source: takes the next scripted answer for its item (or
// keeps the item's value) and answers irPass; the fail value answers irFail.
class TInterfaceScriptedFixed : public TInterfaceFixedTypeGenerator {
 public:
  TInterfaceScriptedFixed(std::shared_ptr<TScriptedAnswers> Script, const QString& Component);

  TInterfaceRequest Run(TGroup* AGroup) override;
  QString GetTemplateXMl() override { return QString(); }
  void GetParamList(QStringList& ParamList) override { ParamList.clear(); }

 protected:
  void Initialize() override;
  void Finalize() override {}

 private:
  std::shared_ptr<TScriptedAnswers> FScript;
  QString FComponent;
};

// Registers a scripted input generator for every screen component and the
// fixed generators for the given components.
void RegisterScriptedGenerators(TInterfacesTypeGenerators& Registry, const std::shared_ptr<TScriptedAnswers>& Script,
                                const QStringList& FixedComponents = {QStringLiteral("zavcomm"), QStringLiteral("ZAV")});
