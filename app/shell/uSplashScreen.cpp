/*
 * Builds a frameless start-up window with a title, a drawn picture and a stack of four pages, one
 * of which shows at a time. FormShow makes the window visible on the first page, and later calls
 * to SetFase switch the page. FFase holds the current phase; the page index and FaseText both
 * follow from it.
 */
#include "uSplashScreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

TfrmSplashScreen* frmSplashScreen = nullptr;

QPixmap ProductPicture() {
  QPixmap pixmap(96, 72);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(30, 70, 130), 2));
  painter.setBrush(QColor(230, 190, 90));
  painter.drawRoundedRect(QRectF(8, 14, 80, 52), 4, 4);
  painter.setBrush(QColor(245, 215, 120));
  painter.drawRoundedRect(QRectF(8, 8, 34, 12), 3, 3);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(20, 26, 56, 32));
  painter.drawLine(QPointF(28, 36), QPointF(68, 36));
  painter.drawLine(QPointF(28, 44), QPointF(68, 44));
  painter.drawLine(QPointF(28, 52), QPointF(56, 52));
  return pixmap;
}

TfrmSplashScreen::TfrmSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), pgcFases(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("frmSplashScreen"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  resize(420, 240);

  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Calvane"), this);
  QFont font = title->font();
  font.setPointSize(22);
  font.setBold(true);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  auto* picture = new QLabel(this);
  picture->setPixmap(ProductPicture());
  picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(picture, 1);
  layout->addWidget(pgcFases);

  // Both arrays keep the order of TFase, because SetFase and FaseText use the enum value as an
  // index: fsInit is 2 and so shows the third page.
  const char* names[] = {"tabStart", "tabDatabase", "tabInit", "tabKlaar"};
  const QString texts[] = {QStringLiteral("Starten applicatie"), QStringLiteral("Starten database connectie"),
                           QStringLiteral("Initiëren applicatie"), QStringLiteral("Applicatie laden compleet")};
  for (int i = 0; i < 4; ++i) {
    auto* page = new QWidget(pgcFases);
    page->setObjectName(QLatin1String(names[i]));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    FPanels[i] = new QLabel(texts[i], page);
    FPanels[i]->setAlignment(Qt::AlignCenter);
    FPanels[i]->setFrameShape(QFrame::Panel);
    FPanels[i]->setMinimumHeight(28);
    pageLayout->addWidget(FPanels[i]);
    pgcFases->addWidget(page);
  }
  // Subtracting the window's own centre turns the screen's centre into a top-left corner: on a
  // 1920 x 1080 screen at the origin, (959, 539) minus (209, 119) gives (750, 420).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

// FFase is set before the signal goes out, so a slot that calls Fase or FaseText already gets the
// new phase.
void TfrmSplashScreen::SetFase(TFase Fase) {
  FFase = Fase;
  pgcFases->setCurrentIndex(int(Fase));
  if (isVisible()) repaint();
  emit FaseChanged(Fase);
}

QString TfrmSplashScreen::FaseText() const { return FPanels[int(FFase)]->text(); }

// Shown first, so that SetFase finds the window visible and paints the first page at once.
void TfrmSplashScreen::FormShow() {
  show();
  SetFase(fsStart);
}
