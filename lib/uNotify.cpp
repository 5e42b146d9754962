/*
 * Passes message boxes, prompts, beeps and the busy cursor to the current handler, a silent one
 * until another is set. Two pointers steer this: gInstalled holds the handler that was set,
 * gNotification the one in use, and they differ while the program ends. The free functions go
 * through gNotification, with MessageDlg first holding back repeats of a watched text.
 * TNotificationRecorder installs itself for its lifetime, notes what it is asked and gives answers
 * queued beforehand. Handlers are not owned here, and the shared state has no lock.
 */
#include "uNotify.h"

#include <QStringList>

#include "uLog.h"

namespace {

class TSilentNotification : public IUserNotification {
 public:
  int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons buttons, const QString&) override {
    // The first button present in enum order is the answer, so a Yes/No question gets mrYes. No
    // buttons at all gives mrOk.
    for (int b = mbYes; b <= mbClose; ++b)
      if (HasButton(buttons, TMsgDlgBtn(b))) return ButtonModalResult(TMsgDlgBtn(b));
    return mrOk;
  }
  void Beep() override {}
  void SetBusyCursor(bool) override {}
};

// While the program ends nobody answers: a box is left out (logged) and
// answered as one closed without a choice, a prompt as cancelled, so that
// no question of a screen being closed holds up the end.
class TEndingNotification : public IUserNotification {
 public:
  int MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons, const QString&) override {
    if (GlobalLog) GlobalLog->AddLog(ltStandard, QStringLiteral("Niet getoond, het programma sluit af: ") + text);
    return mrCancel;
  }
  void Beep() override {}
  void SetBusyCursor(bool busy) override;
};

TSilentNotification gSilent;
TEndingNotification gEndingNotification;
// Both pointers start at the silent handler and are never null, so callers need no test.
IUserNotification* gInstalled = &gSilent;
IUserNotification* gNotification = &gSilent;
int gBusyDepth = 0;
// Empty means that no text is watched.
QString gWatched;
int gWatchedShown = 0;

// The cursor still reaches the installed handler, so an hourglass begun before the end is also
// taken away there.
void TEndingNotification::SetBusyCursor(bool busy) { gInstalled->SetBusyCursor(busy); }

}  // namespace

// Help gives mrNone, the result for no choice made, as does a value outside the enum.
int ButtonModalResult(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
    case mbClose: return mrClose;
  }
  return mrNone;
}

// The reference is that of the moment; after a change of handler it must be asked for again.
IUserNotification& UserNotification() { return *gNotification; }

// Null brings back the silent handler. A handler must stay alive until another takes its place.
void SetUserNotification(IUserNotification* notification) {
  gInstalled = notification ? notification : &gSilent;
  // While the program ends the new handler is only remembered; it comes into use at
  // SetProgramEnding(false).
  if (gNotification != &gEndingNotification) gNotification = gInstalled;
}

void SetProgramEnding(bool Ending) { gNotification = Ending ? &gEndingNotification : gInstalled; }

bool ProgramEnding() { return gNotification == &gEndingNotification; }

// The silent and ending handlers inherit these defaults: the prompt is cancelled with its value
// untouched, and an empty file name means cancelled.
bool IUserNotification::InputQuery(const QString&, const QString&, QString&) { return false; }

QString IUserNotification::SaveFileName(const QString&, const QString&, const QString&) { return QString(); }

QString IUserNotification::OpenFileName(const QString&, const QString&) { return QString(); }

QString PromptSaveFileName(const QString& title, const QString& proposedName, const QString& defaultExt) {
  return gNotification->SaveFileName(title, proposedName, defaultExt);
}

QString PromptOpenFileName(const QString& title, const QString& defaultExt) {
  return gNotification->OpenFileName(title, defaultExt);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption) {
  // The count comes last in the test, so it rises only for a matching text. The first match sees 0
  // and is shown, the second sees 1 and is only logged.
  if (!gWatched.isEmpty() && text.contains(gWatched) && gWatchedShown++ > 0) {
    // Told already: every refusal of the handlers and windows still
    // running into it would tell it again.
    if (GlobalLog) GlobalLog->AddLog(ltStandard, QStringLiteral("Niet opnieuw getoond: ") + text);
    return mrCancel;
  }
  return gNotification->MessageDlg(text, type, buttons, caption);
}

// Starts the count afresh, so a text watched again is shown once more. An empty text ends the
// watch.
void WatchMessage(const QString& Text) {
  gWatched = Text;
  gWatchedShown = 0;
}

// Held-back repeats count too: three matching calls give 3 after a single box.
int WatchedMessageShown() { return gWatchedShown; }

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  return gNotification->InputQuery(caption, prompt, value);
}

void ShowMessage(const QString& text) { MessageDlg(text, mtCustom, MsgButtons({mbOK})); }
void ShowInformation(const QString& text, const QString& caption) {
  MessageDlg(text, mtInformation, MsgButtons({mbOK}), caption);
}
void ShowWarning(const QString& text, const QString& caption) {
  MessageDlg(text, mtWarning, MsgButtons({mbOK}), caption);
}
void ShowError(const QString& text, const QString& caption) {
  MessageDlg(text, mtError, MsgButtons({mbOK}), caption);
}
// Anything but mrYes is a no, including the mrCancel of a held-back repeat or of a program that is
// ending.
bool ConfirmYesNo(const QString& text, const QString& caption) {
  return MessageDlg(text, mtConfirmation, MsgButtons({mbYes, mbNo}), caption) == mrYes;
}
bool AskRetryCancel(const QString& text, const QString& caption) {
  return MessageDlg(text, mtError, MsgButtons({mbRetry, mbCancel}), caption) == mrRetry;
}
void Beep() { gNotification->Beep(); }

// Nested hourglasses change the cursor once: only the step from 0 to 1 turns it on, and only the
// step back to 0 turns it off.
THourglass::THourglass() {
  if (gBusyDepth++ == 0) gNotification->SetBusyCursor(true);
}

THourglass::~THourglass() {
  if (--gBusyDepth == 0) gNotification->SetBusyCursor(false);
}

// Remembers gInstalled, not gNotification, so the ending handler is never put back as if it had
// been installed.
TNotificationRecorder::TNotificationRecorder() : FPrevious(gInstalled) {
  SetUserNotification(this);
}

TNotificationRecorder::~TNotificationRecorder() {
  // A handler installed later is left in place. Nested recorders must end in reverse order, since
  // the inner one points to the outer.
  if (gInstalled == this) SetUserNotification(FPrevious);
}

int TNotificationRecorder::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                      const QString& caption) {
  int answer;
  // A queued answer is given without checking that its button was offered. Otherwise OK goes
  // before Yes, unlike in the silent handler.
  if (!FAnswers.isEmpty()) {
    answer = FAnswers.takeFirst();
  } else if (HasButton(buttons, mbOK)) {
    answer = mrOk;
  } else if (HasButton(buttons, mbYes)) {
    answer = mrYes;
  } else {
    answer = gSilent.MessageDlg(text, type, buttons, caption);
  }
  Messages.append({text, type, buttons, caption, answer});
  return answer;
}

bool TNotificationRecorder::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  // Starts as accepted, so without a queued answer the proposed value stands. A queued refusal
  // leaves the value alone and Answer empty.
  Prompted prompted{caption, prompt, value, QString(), true};
  if (!FTextAnswers.isEmpty()) {
    const QPair<QString, bool> answer = FTextAnswers.takeFirst();
    prompted.Ok = answer.second;
    if (answer.second) value = answer.first;
  }
  if (prompted.Ok) prompted.Answer = value;
  Prompts.append(prompted);
  return prompted.Ok;
}

QString TNotificationRecorder::SaveFileName(const QString& title, const QString& proposedName,
                                            const QString& defaultExt) {
  // Save and open prompts draw on the same queue, so answers must be queued in the order of the
  // dialogs. An empty queue cancels.
  const QString answer = FFileAnswers.isEmpty() ? QString() : FFileAnswers.takeFirst();
  FilePrompts.append({true, title, proposedName, defaultExt, answer});
  return answer;
}

QString TNotificationRecorder::OpenFileName(const QString& title, const QString& defaultExt) {
  const QString answer = FFileAnswers.isEmpty() ? QString() : FFileAnswers.takeFirst();
  FilePrompts.append({false, title, QString(), defaultExt, answer});
  return answer;
}

void TNotificationRecorder::SetBusyCursor(bool busy) {
  // One outermost hourglass makes 2 changes, on and off.
  Busy = busy;
  ++BusyChanges;
}

QStringList TNotificationRecorder::Texts() const {
  QStringList texts;
  for (const Shown& s : Messages) texts << s.Text;
  return texts;
}

// Queued answers stay, and so does Busy, which tells the present state of the cursor.
void TNotificationRecorder::Clear() {
  Messages.clear();
  Prompts.clear();
  FilePrompts.clear();
  Beeps = 0;
  BusyChanges = 0;
}
