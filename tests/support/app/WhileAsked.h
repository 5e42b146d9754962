#pragma once
// A recorder of messages that lets another workstation act while the next
// question (a prompt offering "Ja") is open, before it is answered: what
// the user might see changed between reading the question and pressing
// "Ja". Installs itself for its lifetime, as TNotificationRecorder does.
#include <functional>
#include <utility>

#include "uNotify.h"

class TWhileAsked : public TNotificationRecorder {
 public:
  // Runs once, at the next question.
  void During(std::function<void()> Action) { FDuring = std::move(Action); }
  int Questions = 0;

  int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption) override {
    if (HasButton(buttons, mbYes)) {
      ++Questions;
      if (FDuring) std::exchange(FDuring, nullptr)();
    }
    return TNotificationRecorder::MessageDlg(text, type, buttons, caption);
  }

 private:
  std::function<void()> FDuring;
};
