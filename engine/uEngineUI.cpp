/*
 * Routes the engine's messages through one global pointer, which starts at a default that forwards
 * to the notification functions, and implements the recorder that takes its place temporarily.
 */
#include "uEngineUI.h"

#include "uNotify.h"

namespace {

class TNotifyEngineUI : public IEngineUI {
 public:
  void ShowError(const QString& text) override { ::ShowError(text); }
  void ShowInformation(const QString& text) override { ::ShowInformation(text); }
  // The default has no separate message window, so the lines become the text of one information
  // box.
  void ShowMessageLines(const QString& caption, const QStringList& lines) override {
    ::ShowInformation(lines.join(QLatin1Char('\n')), caption);
  }
};

TNotifyEngineUI gDefaultUI;
IEngineUI* gEngineUI = &gDefaultUI;

}  // namespace

IEngineUI& EngineUI() { return *gEngineUI; }

void SetEngineUI(IEngineUI* ui) { gEngineUI = ui ? ui : &gDefaultUI; }

// FPrevious is read before SetEngineUI replaces the pointer. Recorders that overlap must therefore
// be destroyed in reverse order, or an older one would put back the wrong implementation.
TEngineUIRecorder::TEngineUIRecorder() : FPrevious(gEngineUI) { SetEngineUI(this); }

TEngineUIRecorder::~TEngineUIRecorder() {
  SetEngineUI(FPrevious == &gDefaultUI ? nullptr : FPrevious);
}

void TEngineUIRecorder::ShowError(const QString& text) {
  Messages.append({ekError, QString(), text});
}

void TEngineUIRecorder::ShowInformation(const QString& text) {
  Messages.append({ekInformation, QString(), text});
}

void TEngineUIRecorder::ShowMessageLines(const QString& caption, const QStringList& lines) {
  Messages.append({ekMessageLines, caption, lines.join(QLatin1Char('\n'))});
}

QStringList TEngineUIRecorder::Texts() const {
  QStringList texts;
  for (const Shown& shown : Messages) texts.append(shown.Text);
  return texts;
}

QStringList TEngineUIRecorder::Errors() const {
  QStringList texts;
  for (const Shown& shown : Messages)
    if (shown.Kind == ekError) texts.append(shown.Text);
  return texts;
}
