#pragma once
// One advice request to a department (a status mail) with the date of the
// department's reply, the list of them for one process, and the frame that
// shows and edits one of them in the status-mail dialog.
#include <QFrame>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "uCompat.h"

class QDateEdit;
class QLabel;
class QWidget;

class TStatusMailObject {
 public:
  // Date of the department's reply; 0 means none yet.
  TDateTime DateReply = 0;
  QString EmailAdres;
  QString Name;
  int RappelNr = 0;
  QString TermijnID;
};

// The status mails of one process, keyed by department id (as text), in the
// order they were added; owns its objects.
class TStatusMailList {
 public:
  // Appends; returns the new object, owned by the list.
  TStatusMailObject* Add(const QString& Key, std::unique_ptr<TStatusMailObject> Object = nullptr);
  int Count() const { return int(FItems.size()); }
  const QString& Strings(int Index) const { return FItems.at(size_t(Index)).first; }
  TStatusMailObject* Objects(int Index) const { return FItems.at(size_t(Index)).second.get(); }
  // The position of the key; -1 when absent.
  int IndexOf(const QString& Key) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::pair<QString, std::unique_ptr<TStatusMailObject>>> FItems;
};

class TsfmEditStatusMail : public QFrame {
  Q_OBJECT

 public:
  // A new frame owned by AOwner inside AParent's layout (placed after the
  // frames already there, as wide as the parent, at least 300 wide), showing
  // the status mail.
  static TsfmEditStatusMail* Initialize(QWidget* AOwner, QWidget* AParent, TStatusMailObject* AStatusMailObject);

  explicit TsfmEditStatusMail(QWidget* parent = nullptr);

  // Remembers the object (not owned) and shows its name and reply date
  // (empty for 0).
  void Fill(TStatusMailObject* AStatusMail);
  TStatusMailObject* StatusMailObject() const { return FStatusMailObject; }

  QLabel* lblSentTo;
  QDateEdit* txtDateReply;

 private:
  // A date accepted in the date field becomes the object's reply date at
  // once (the field's empty value is 0).
  void txtDateReplyAcceptDate(const QDate& ADate);

  TStatusMailObject* FStatusMailObject = nullptr;
};
