// The engine's message window and the engine's Qt user interface.
#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "uControlsX.h"
#include "uEngineUI.h"
#include "uQtEngineUI.h"
#include "uQvShowMessage.h"

namespace {

// What the message window showed while it was open.
struct TShown {
  QString Caption;
  QSize ClientSize;
  QStringList Lines;
  // The flags start at the opposite of what the first test expects, so a window that never opened
  // fails its checks instead of passing on defaults.
  bool ReadOnly = false;
  bool Framed = true;
  int Result = -1;
  bool Closed = false;
};

// Looks at the message window once it is open, then clicks OK.
void InspectAndClickOK(TShown& shown) {
  // Call this before the window is shown: showing it blocks, and the zero timer fires only once
  // the modal event loop runs. The struct is captured by reference and has to outlive that loop.
  QTimer::singleShot(0, [&shown] {
    auto* window = qobject_cast<TfrmQvShowMessage*>(QApplication::activeModalWidget());
    if (!window) return;
    shown.Caption = window->windowTitle();
    shown.ClientSize = window->size();
    shown.Lines = window->memMessage->Lines();
    shown.ReadOnly = window->memMessage->isReadOnly();
    shown.Framed = window->memMessage->frameShape() != QFrame::NoFrame;
    window->cmdOK->click();
    shown.Closed = !window->isVisible();
  });
}

TEST(MessageWindow, ShowsTheLinesUnderTheCaptionUntilOK) {
  TShown shown;
  InspectAndClickOK(shown);
  // Three kinds of line ending in one text; the one at the end must not add a fourth, empty line.
  ShowQvMessage(QStringLiteral("een\r\ntwee\ndrie\r\n"));
  EXPECT_EQ(shown.Caption, QStringLiteral("Information"));
  EXPECT_EQ(shown.ClientSize, QSize(492, 297));
  EXPECT_EQ(shown.Lines, (QStringList{"een", "twee", "drie"}));
  EXPECT_TRUE(shown.ReadOnly);
  EXPECT_FALSE(shown.Framed);
  EXPECT_TRUE(shown.Closed);

  TfrmQvShowMessage window;
  TShown second;
  InspectAndClickOK(second);
  EXPECT_EQ(window.Show(QStringLiteral("Bron"), QStringLiteral("tekst")), int(QDialog::Accepted));
  EXPECT_EQ(second.Caption, QStringLiteral("Bron"));
  EXPECT_EQ(second.Lines, QStringList{"tekst"});
}

TEST(MessageWindow, TheEnginesMessagesReachItOnceTheQtInterfaceIsInstalled) {
  TQtEngineUI qt;
  SetEngineUI(&qt);
  TShown shown;
  InspectAndClickOK(shown);
  EngineUI().ShowMessageLines(QStringLiteral("Uitleg"), {QStringLiteral("a"), QStringLiteral("b")});
  // The interface is a local of this test, so it is uninstalled before it goes out of scope and
  // leaves a dangling pointer.
  SetEngineUI(nullptr);
  EXPECT_EQ(shown.Caption, QStringLiteral("Uitleg"));
  EXPECT_EQ(shown.Lines, (QStringList{"a", "b"}));
}

TEST(MessageWindow, SegoeUIHasAMetricStandIn) {
  InstallEngineUIFonts();
  // QFontInfo tells which font was really matched, not the one asked for. The lower-case name
  // below shows that case does not matter.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Segoe UI"))).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("arial"))).family(), QStringLiteral("Liberation Sans"));
}

}  // namespace
