#pragma once
// The engine's message window: a longer text in a read-only memo under a
// caption, closed with OK.
#include <QDialog>
#include <QString>

class QPushButton;
class QWidget;
class TMemo;

class TfrmQvShowMessage : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmQvShowMessage(QWidget* parent = nullptr);

  // Shows the text (one memo line per line of it) under the caption,
  // modally; the modal result.
  int Show(const QString& ScreenCaption, const QString& Lines);
  // The same under the caption "Information".
  int Show(const QString& Lines);

  TMemo* memMessage;
  QWidget* pnlControl;
  QPushButton* cmdOK;
};

// Shows the text in a message window of its own, which is freed afterwards.
void ShowQvMessage(const QString& ACaption, const QString& AText);
// The same under the caption "Information".
void ShowQvMessage(const QString& AText);
