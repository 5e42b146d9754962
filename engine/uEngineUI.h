#pragma once
// The engine's one way to show something modal: an error box, an
// information box and the message window with lines of text. Engine code
// never includes widgets; the program installs its own implementation, tests
// install TEngineUIRecorder.
#include <QList>
#include <QString>
#include <QStringList>

class IEngineUI {
 public:
  virtual ~IEngineUI() = default;
  // An error message box with one OK button.
  virtual void ShowError(const QString& text) = 0;
  // An information message box with one OK button.
  virtual void ShowInformation(const QString& text) = 0;
  // The engine's message window: a caption over lines of text, modal.
  virtual void ShowMessageLines(const QString& caption, const QStringList& lines) = 0;
};

// The installed implementation. Without one, messages go to the base
// library's user-notification seam (error and information boxes).
IEngineUI& EngineUI();
// Installs an implementation (not owned); nullptr restores the default.
void SetEngineUI(IEngineUI* ui);

// For tests: records every message. Installs itself for its lifetime and
// restores the previous implementation afterwards.
class TEngineUIRecorder : public IEngineUI {
 public:
  enum TKind { ekError, ekInformation, ekMessageLines };
  struct Shown {
    TKind Kind;
    QString Caption;  // message window only
    QString Text;     // the lines joined by "\n" for the message window
  };

  TEngineUIRecorder();
  ~TEngineUIRecorder() override;
  TEngineUIRecorder(const TEngineUIRecorder&) = delete;
  TEngineUIRecorder& operator=(const TEngineUIRecorder&) = delete;

  void ShowError(const QString& text) override;
  void ShowInformation(const QString& text) override;
  void ShowMessageLines(const QString& caption, const QStringList& lines) override;

  QList<Shown> Messages;
  // The texts shown, in order; Errors() only those of error boxes.
  QStringList Texts() const;
  QStringList Errors() const;
  void Clear() { Messages.clear(); }

 private:
  IEngineUI* FPrevious;
};
