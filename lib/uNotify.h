#pragma once
// The user-notification seam: data modules and engine code report and ask
// through this interface, never through widgets. The program installs a
// message-box implementation; tests install TNotificationRecorder, which
// records what would be shown and answers prompts from a queue.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore,
  mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// A set of TMsgDlgBtn (bit n = button n).
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons MsgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
  TMsgDlgButtons set = 0;
  for (TMsgDlgBtn b : buttons) set |= 1u << b;
  return set;
}
constexpr bool HasButton(TMsgDlgButtons set, TMsgDlgBtn b) { return (set >> b) & 1u; }

// Modal results, with the original's codes.
enum TModalResult {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
  mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
};

// The modal result that pressing a button gives.
int ButtonModalResult(TMsgDlgBtn button);

class IUserNotification {
 public:
  virtual ~IUserNotification() = default;
  // Shows a modal message with the given buttons; returns the modal result of
  // the button chosen (mrCancel when the dialog was closed otherwise).
  virtual int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                         const QString& caption = QString()) = 0;
  virtual void Beep() = 0;
  // Hourglass cursor on (true) or back to normal (false).
  virtual void SetBusyCursor(bool busy) = 0;
  // Asks for one line of text, offering Value; on OK Value := the typed text
  // and the result is true, otherwise Value stays and the result is false.
  // Without an implementation of its own nobody answers: false.
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value);
  // Asks for a file to save to, proposing a file name, or for an existing
  // file to open; a name typed without extension gets defaultExt (".xml").
  // Returns the chosen path, empty when cancelled (and without an
  // implementation of its own).
  virtual QString SaveFileName(const QString& title, const QString& proposedName, const QString& defaultExt);
  virtual QString OpenFileName(const QString& title, const QString& defaultExt);
};

// The installed implementation (a silent default that answers every prompt
// with its first button when nothing was installed).
IUserNotification& UserNotification();
// Installs an implementation (not owned); nullptr restores the default.
void SetUserNotification(IUserNotification* notification);
// While the program ends on a signal nobody is there to answer: every
// message is left out (logged) and answered as a box closed without a
// choice (mrCancel), every prompt as cancelled. False again for a next run.
void SetProgramEnding(bool Ending);
// Whether the program ends so: a dialog that would ask before it closes
// without saving closes as on its Cancel, without asking.
bool ProgramEnding();

// Shorthands used throughout the program.
void ShowMessage(const QString& text);                      // mtCustom, OK
void ShowInformation(const QString& text, const QString& caption = QString());
void ShowWarning(const QString& text, const QString& caption = QString());
void ShowError(const QString& text, const QString& caption = QString());
bool ConfirmYesNo(const QString& text, const QString& caption = QString());  // true on Yes
bool AskRetryCancel(const QString& text, const QString& caption = QString()); // true on Retry
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const QString& caption = QString());
void Beep();
// Counts from now on the messages (MessageDlg and the shorthands) whose
// text contains Text, so that what must be told once can see that a refusal
// told it already, and shows only the first of them: a later one is left
// out (logged) and answered as one closed without a choice. One text at a
// time, an empty one stops.
void WatchMessage(const QString& Text);
int WatchedMessageShown();
// The text prompt of the installed implementation.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The file prompts of the installed implementation; empty when cancelled.
QString PromptSaveFileName(const QString& title, const QString& proposedName, const QString& defaultExt);
QString PromptOpenFileName(const QString& title, const QString& defaultExt);

// Shows the hourglass for its lifetime; nested instances are counted, so the
// normal cursor comes back when the outermost one ends, also on an exception.
class THourglass {
 public:
  THourglass();
  ~THourglass();
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// For tests: records every message and answers prompts from a queue.
class TNotificationRecorder : public IUserNotification {
 public:
  struct Shown {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    QString Caption;
    int Answer;
  };
  struct Prompted {
    QString Caption;
    QString Prompt;
    // The value offered.
    QString Value;
    // The text given back, empty on Cancel.
    QString Answer;
    bool Ok;
  };

  // Installs itself for its lifetime (restoring the previous one after).
  TNotificationRecorder();
  ~TNotificationRecorder() override;

  // Queues the answer to the next prompt. Without queued answers a prompt is
  // answered with mrOk when OK is offered, else mrYes, else its first button.
  void Answer(int modalResult) { FAnswers.append(modalResult); }

  // Queues the answer to the next text prompt: OK with the text, or Cancel.
  // Without queued answers a prompt is answered OK with the value offered.
  void AnswerText(const QString& text) { FTextAnswers.append({text, true}); }
  void CancelText() { FTextAnswers.append({QString(), false}); }

  // Queues the answer to the next file prompt: a path, or empty (Cancel).
  // Without queued answers a file prompt is cancelled.
  void AnswerFile(const QString& path) { FFileAnswers.append(path); }

  int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                 const QString& caption) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  QString SaveFileName(const QString& title, const QString& proposedName, const QString& defaultExt) override;
  QString OpenFileName(const QString& title, const QString& defaultExt) override;
  void Beep() override { ++Beeps; }
  void SetBusyCursor(bool busy) override;

  QList<Shown> Messages;
  QList<Prompted> Prompts;
  struct FilePrompted {
    bool Save;
    QString Title;
    QString ProposedName;
    QString DefaultExt;
    QString Answer;
  };
  QList<FilePrompted> FilePrompts;
  int Beeps = 0;
  bool Busy = false;
  int BusyChanges = 0;

  // The texts shown, in order.
  QStringList Texts() const;
  void Clear();

 private:
  QList<int> FAnswers;
  QList<QPair<QString, bool>> FTextAnswers;
  QStringList FFileAnswers;
  IUserNotification* FPrevious;
};
