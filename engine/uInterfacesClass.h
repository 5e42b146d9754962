#pragma once
// The bases of the interface type generators: the objects that show an
// interface on a screen (screen generators) or answer it from the host's
// data (fixed generators). A generator is made once, registered under a type
// name in the groups module, and loaded with one interface after another.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "uFontX.h"
#include "uInterface.h"

class TDataCase;
class TGroup;
class TNode;

enum TInterfaceRequest { irWait, irPass, irFail };

class TInterfaceTypeGenerator;

// Frees a generator the way its class expects: Finalize, then delete.
struct TGeneratorDeleter {
  void operator()(TInterfaceTypeGenerator* generator) const;
};
template <typename T>
using TGeneratorPtr = std::unique_ptr<T, TGeneratorDeleter>;

class TInterfaceTypeGenerator {
 public:
  virtual ~TInterfaceTypeGenerator();
  TInterfaceTypeGenerator(const TInterfaceTypeGenerator&) = delete;
  TInterfaceTypeGenerator& operator=(const TInterfaceTypeGenerator&) = delete;

  // Makes a generator of class T and runs its Initialize.
  template <typename T, typename... Args>
  static TGeneratorPtr<T> Create(Args&&... args) {
    TGeneratorPtr<T> generator(new T(std::forward<Args>(args)...));
    static_cast<TInterfaceTypeGenerator*>(generator.get())->Initialize();
    return generator;
  }

  // The input check; the error text, empty when valid.
  virtual QString CheckData();
  // Prepares the generator for one interface.
  virtual void LoadInterfaceData(TInterface* InterfaceData);
  // Writes the settings an editor may change back into the interface.
  virtual void WriteInterfaceData(TInterface* InterfaceData);
  // Shows or answers the interface in that group.
  virtual TInterfaceRequest Run(TGroup* AGroup) = 0;
  // Stores the generator's answer in Data.
  virtual void SetData();

  // The text with its ^references replaced relative to ANode (outside the
  // editor, or when forced); the SQL form doubles apostrophes in values.
  QString InsertVariables(const QString& RawText, bool ForceTranslation = false, TNode* ANode = nullptr) const;
  QString InsertVariablesForSQL(const QString& RawText, bool ForceTranslation = false, TNode* ANode = nullptr) const;
  // Brings Value and EditedValue of Data together as its status asks.
  void SyncEditedValue();
  // The input check of screen generators for an entered text against the
  // description (none given: Data's); the message, empty when valid.
  QString CheckInput(const QString& Text, TDataDescription* Description = nullptr) const;
  // The mask error with "^name" replaced by the item's name and "^waarde"
  // by the entered text.
  static QString FormatMaskError(const QString& MaskError, const QString& Name, const QString& Text);

  TInterfaceType InterfaceType() const { return FInterfaceType; }
  bool IsEditor() const { return FIsEditor; }
  void SetIsEditor(bool value) { FIsEditor = value; }
  bool HasInput() const { return FHasInput; }
  // The control's identifier: the interface's Index, plus 100000 times its
  // iteration above 0.
  int UniqueTag() const { return FUniqueTag; }
  const QString& Bron() const { return FBron; }
  void SetBron(const QString& value) { FBron = value; }
  TData* Data() const { return FData; }
  // (SetData is the operation that stores the answer.)
  void SetDataItem(TData* value) { FData = value; }
  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value) { FDataCase = value; }
  const QString& Elements() const { return FElements; }
  void SetElements(const QString& value) { FElements = value; }
  const QString& Extra() const { return FExtra; }
  void SetExtra(const QString& value) { FExtra = value; }
  const QString& InterfaceComp() const { return FInterfaceComp; }
  int InterfaceIndex() const { return FInterfaceIndex; }
  void SetInterfaceIndex(int value) { FInterfaceIndex = value; }
  TRWType RWType() const { return FRWtype; }
  void SetRWType(TRWType value) { FRWtype = value; }
  const QString& Name() const { return FName; }

 protected:
  TInterfaceTypeGenerator() = default;
  // Sets InterfaceType, InterfaceComp and HasInput and makes what the
  // generator owns; Finalize frees that again.
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;
  friend struct TGeneratorDeleter;

  TInterfaceType FInterfaceType = itWin32;
  bool FIsEditor = false;
  bool FHasInput = false;
  int FUniqueTag = 0;
  QString FBron;
  TData* FData = nullptr;
  TDataCase* FDataCase = nullptr;
  QString FElements;
  QString FExtra;
  QString FInterfaceComp;
  int FInterfaceIndex = 0;
  TRWType FRWtype = rwRead;
  QString FName;
};

// The base of the generators that build controls on the interview screen.
class TInterfaceUITypeGenerator : public TInterfaceTypeGenerator {
 public:
  // Raises unless the interface is a TUIInterface.
  void LoadInterfaceData(TInterface* InterfaceData) override;
  void WriteInterfaceData(TInterface* InterfaceData) override;
  // Removes the controls built for the interface.
  virtual void DeleteInput() {}
  // Clears output controls.
  virtual void ClearOutput() {}

  const TFontX& Font() const { return FFont; }
  int Top() const { return FTop; }
  int Left() const { return Fleft; }
  int Height() const { return FHeight; }
  int Width() const { return FWidth; }
  const QString& FontClassname() const { return FFontClassname; }
  const QString& StringMask() const { return FStringMask; }
  const QString& MaskError() const { return FMaskError; }
  const QString& Hint() const { return FHint; }
  const QString& Text() const { return FText; }
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int value) { FTabOrder = value; }

 protected:
  TFontX FFont;
  int FTop = 0;
  int Fleft = 0;
  int FHeight = 0;
  QString FFontClassname;
  int FWidth = 0;
  QString FStringMask;
  QString FMaskError;
  QString FHint;
  QString FText;
  int FTabOrder = 0;
};

// The base of the generators that answer from the host's data.
class TInterfaceFixedTypeGenerator : public TInterfaceTypeGenerator {
 public:
  // Raises unless the interface is a TFixedInterface.
  void LoadInterfaceData(TInterface* InterfaceData) override;
  void WriteInterfaceData(TInterface* InterfaceData) override;
  // The XML template of the source's data.
  virtual QString GetTemplateXMl() = 0;
  QString TemplateXMl() { return GetTemplateXMl(); }
  // Fills the list with the source's parameter names.
  virtual void GetParamList(QStringList& ParamList) = 0;

  const QString& Mapping() const { return FMapping; }
  void SetMapping(const QString& value) { FMapping = value; }

 protected:
  QString FMapping;
};

// The registry of generators: each entry a type name ("win32", "fixed", ...)
// with its generator, which the registry owns. Several generators may share
// a type name; they differ by component name.
class TInterfacesTypeGenerators {
 public:
  TInterfacesTypeGenerators() = default;
  TInterfacesTypeGenerators(const TInterfacesTypeGenerators&) = delete;
  TInterfacesTypeGenerators& operator=(const TInterfacesTypeGenerators&) = delete;

  template <typename T>
  T* Add(const QString& TypeName, TGeneratorPtr<T> Generator) {
    T* added = Generator.get();
    FEntries.push_back({TypeName, TGeneratorPtr<TInterfaceTypeGenerator>(Generator.release())});
    return added;
  }
  int Count() const { return static_cast<int>(FEntries.size()); }
  const QString& Strings(int Index) const { return FEntries[Index].TypeName; }
  TInterfaceTypeGenerator* Objects(int Index) const { return FEntries[Index].Generator.get(); }
  void Clear() { FEntries.clear(); }

 private:
  struct TEntry {
    QString TypeName;
    TGeneratorPtr<TInterfaceTypeGenerator> Generator;
  };
  std::vector<TEntry> FEntries;
};
