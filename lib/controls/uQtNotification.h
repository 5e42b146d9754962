#pragma once
// The program's user-notification service: message dialogs as the user knows
// them (Dutch button texts, the application's title as the default caption),
// the system beep and the hourglass cursor. The program installs one instance
// at start-up with SetUserNotification.
#include "uNotify.h"

class TQtNotification : public IUserNotification {
 public:
  ~TQtNotification() override;

  int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                 const QString& caption = QString()) override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  // The one-line input dialog of the base library.
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  // The desktop's file dialogs.
  QString SaveFileName(const QString& title, const QString& proposedName, const QString& defaultExt) override;
  QString OpenFileName(const QString& title, const QString& defaultExt) override;

  // The text a button carries ("&Ja", "&Nee", "OK", "Annuleren", ...).
  static QString ButtonCaption(TMsgDlgBtn button);

 private:
  int FBusyDepth = 0;
};
