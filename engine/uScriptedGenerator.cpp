/*
 * Plays the part of the screen and of automatic sources with answers taken from a shared script.
 * For a screen interface the order is Run, which creates the control text, CheckData, which
 * replaces it by the next answer and stores it when accepted, and SetData, which marks the item
 * and removes the control. A fixed interface does all of this within Run. Both kinds log what they
 * ran in the script object.
 */
#include "uScriptedGenerator.h"

#include "uData.h"
#include "uDataCase.h"
#include "uInterface.h"

const QStringList& ScreenComponents() {
  static const QStringList names = {
      QStringLiteral("edit"),       QStringLiteral("memo"),           QStringLiteral("numedit"),
      QStringLiteral("label"),      QStringLiteral("linklabel"),      QStringLiteral("checkbox"),
      QStringLiteral("radiogroup"), QStringLiteral("listbox"),        QStringLiteral("combobox"),
      QStringLiteral("picture"),    QStringLiteral("datetime"),       QStringLiteral("multilist"),
      QStringLiteral("checkmultilist"), QStringLiteral("multiradiogroup"), QStringLiteral("listlabel")};
  return names;
}

bool IsOutputComponent(const QString& Component) {
  return Component == QLatin1String("label") || Component == QLatin1String("linklabel") ||
         Component == QLatin1String("picture") || Component == QLatin1String("listlabel");
}

// --- TScriptedAnswers ----------------------------------------------------------------------

void TScriptedAnswers::Add(const QString& DataName, const QString& Value) { FAnswers[DataName.toLower()].append(Value); }

bool TScriptedAnswers::AddLines(const QStringList& Lines, QString& Error) {
  for (const QString& raw : Lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // The first equals sign splits the untrimmed line, so "Age = 4=5" gives the name Age and the
    // value " 4=5", with its leading space. Lines before a faulty one have already been added when
    // this returns false.
    const qsizetype equals = raw.indexOf(QLatin1Char('='));
    if (equals < 0) {
      Error = raw;
      return false;
    }
    Add(raw.left(equals).trimmed(), raw.mid(equals + 1));
  }
  return true;
}

bool TScriptedAnswers::Take(const QString& DataName, QString& Value) {
  auto it = FAnswers.find(DataName.toLower());
  // A name whose answers are used up stays in the map with an empty list, and takeFirst needs a
  // list that is not empty.
  if (it == FAnswers.end() || it->isEmpty()) return false;
  Value = it->takeFirst();
  return true;
}

int TScriptedAnswers::Remaining(const QString& DataName) const {
  return int(FAnswers.value(DataName.toLower()).size());
}

int TScriptedAnswers::RemainingTotal() const {
  int total = 0;
  for (const QStringList& answers : FAnswers) total += int(answers.size());
  return total;
}

// FailValue is a setting rather than a result and is kept.
void TScriptedAnswers::Clear() {
  FAnswers.clear();
  Shown.clear();
  FixedRuns.clear();
}

// --- TInterfaceScriptedInput ----------------------------------------------------------------

TInterfaceScriptedInput::TInterfaceScriptedInput(std::shared_ptr<TScriptedAnswers> Script, const QString& Component,
                                                 bool HasInput)
    : FScript(std::move(Script)), FComponent(Component), FInput(HasInput) {}

void TInterfaceScriptedInput::Initialize() {
  FInterfaceType = itWin32;
  FInterfaceComp = FComponent;
  FHasInput = FInput;
}

// Shows the stored value when the group is the current one and the edited value otherwise. An
// interface without a data item shows its own text. A repeated Run overwrites the control but adds
// another line to Shown.
TInterfaceRequest TInterfaceScriptedInput::Run(TGroup* AGroup) {
  const bool current = AGroup && AGroup->IsCurrentGroup();
  if (current) SyncEditedValue();
  QString shown = FText;
  if (FData) shown = current ? FData->Value() : FData->EditedValue();
  FControls[FUniqueTag] = shown;
  if (FScript)
    FScript->Shown.append((AGroup ? AGroup->Name() : QString()) + QLatin1Char('/') +
                          (FData ? FData->Name() : FName));
  return irWait;
}

QString TInterfaceScriptedInput::CheckData() {
  if (!FData) return QString();
  auto control = FControls.find(FUniqueTag);
  if (control == FControls.end()) return QStringLiteral("Input niet gevonden");
  QString typed;
  const bool goingBack = FDataCase && FDataCase->GoingBack();
  // No answer is used up while the user goes back; the text in the control is then checked as it
  // stands, as it is when the script has run out. An answer that CheckInput refuses is spent and
  // stays in the control, so the next call tries the following one.
  if (!goingBack && FScript && FScript->Take(FData->Name(), typed)) *control = typed;
  const QString text = *control;
  const QString message = CheckInput(text);
  if (message.isEmpty()) {
    FData->SetValue(text);
    FData->SetEditedValue(text);
  }
  return message;
}

// The value was already stored by CheckData. Without a control, so without an earlier Run, the
// status stays as it was.
void TInterfaceScriptedInput::SetData() {
  auto control = FControls.find(FUniqueTag);
  if (control == FControls.end()) return;
  if (FData) FData->SetStatus(dsInterfacedWait);
  FControls.erase(control);
}

void TInterfaceScriptedInput::DeleteInput() { FControls.remove(FUniqueTag); }

void TInterfaceScriptedInput::ClearOutput() { FControls.clear(); }

// --- TInterfaceScriptedFixed ----------------------------------------------------------------

TInterfaceScriptedFixed::TInterfaceScriptedFixed(std::shared_ptr<TScriptedAnswers> Script, const QString& Component)
    : FScript(std::move(Script)), FComponent(Component) {}

void TInterfaceScriptedFixed::Initialize() {
  FInterfaceType = itFixed;
  FInterfaceComp = FComponent;
  FHasInput = false;
}

TInterfaceRequest TInterfaceScriptedFixed::Run(TGroup* AGroup) {
  (void)AGroup;
  if (FScript) FScript->FixedRuns.append(FComponent + QLatin1Char('/') + (FData ? FData->Name() : FName));
  if (!FData) return irPass;
  QString value;
  if (FScript && FScript->Take(FData->Name(), value)) {
    // Tested before anything is stored, so a failing run leaves the item's value and status alone,
    // though the answer is used up.
    if (value == FScript->FailValue) return irFail;
    FData->SetValue(value);
    FData->SetEditedValue(value);
  } else {
    // No answer left: the item keeps its value, and the edited value is brought in line with it.
    FData->SetEditedValue(FData->Value());
  }
  FData->SetStatus(dsInterfacedPass);
  return irPass;
}

// The generators share one script, so an answer taken by one is gone for the others.
void RegisterScriptedGenerators(TInterfacesTypeGenerators& Registry, const std::shared_ptr<TScriptedAnswers>& Script,
                                const QStringList& FixedComponents) {
  for (const QString& component : ScreenComponents())
    Registry.Add(QStringLiteral("win32"), TInterfaceTypeGenerator::Create<TInterfaceScriptedInput>(
                                              Script, component, !IsOutputComponent(component)));
  for (const QString& component : FixedComponents)
    Registry.Add(QStringLiteral("fixed"), TInterfaceTypeGenerator::Create<TInterfaceScriptedFixed>(Script, component));
}
