/*
 * Paints the start picture in code and shows it in a splash window while the program comes up.
 * setSplashPictureVisible sets a flag that ShowSplash reads, so it has to be called first.
 * ShowSplash leaves the window in fmSplash, where HideSplash finds it, hides it and frees it. Both
 * handle pending events themselves, so that showing and hiding take effect at once.
 */
#include "shell/fSplash.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

QPointer<TfmSplash> fmSplash;

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 260;

// Starts as true, so the splash appears unless setSplashPictureVisible(false) was called before
// ShowSplash.
bool& PictureVisible() {
  static bool visible = true;
  return visible;
}

}  // namespace

namespace qdl {

QPixmap splashPicture() {
  QPixmap picture(kWidth, kHeight);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(0x2f, 0x6f, 0x9f));
  sky.setColorAt(1, QColor(0xd8, 0xe8, 0xf2));
  painter.fillRect(picture.rect(), sky);

  // Three figures holding hands: the association and the people it cares for.
  const QColor figures[] = {QColor(0xf2, 0xa5, 0x41), QColor(0xff, 0xff, 0xff),
                            QColor(0x7f, 0xc2, 0x6b)};
  // The centres lie at x = 70, 116 and 162. The middle figure is scaled by 1.15: its head gets a
  // radius of 14.95 and its centre rises from y = 92 to 86, while the bodies all start at y = 110.
  for (int i = 0; i < 3; ++i) {
    const qreal x = 70 + i * 46;
    const qreal scale = i == 1 ? 1.15 : 1.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(figures[i]);
    painter.drawEllipse(QPointF(x, 92 - 10 * (scale - 1) * 4), 13 * scale, 13 * scale);
    QPainterPath body;
    body.addRoundedRect(QRectF(x - 17 * scale, 110, 34 * scale, 60 * scale), 14, 14);
    painter.drawPath(body);
  }
  painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 180), 4, Qt::SolidLine, Qt::RoundCap));
  // The arm runs a little into both bodies: the first ends at x = 87 and the second begins at
  // 96.45, so 85 to 101 closes the gap.
  painter.drawLine(QPointF(85, 135), QPointF(101, 135));
  painter.drawLine(QPointF(131, 135), QPointF(147, 135));

  QFont title(QStringLiteral("Sans Serif"));
  title.setPixelSize(32);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(182, 70, kWidth - 190, 50), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Quendorlast"));
  QFont subtitle(QStringLiteral("Sans Serif"));
  subtitle.setPixelSize(14);
  painter.setFont(subtitle);
  painter.setPen(QColor(0x1d, 0x3c, 0x55));
  painter.drawText(QRect(184, 122, kWidth - 196, 40),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Mitglieder, Dienste, Kurse und Personal"));
  return picture;
}

void setSplashPictureVisible(bool visible) { PictureVisible() = visible; }

}  // namespace qdl

TfmSplash::TfmSplash() {
  setObjectName(QStringLiteral("fmSplash"));
  setFixedSize(kWidth, kHeight);

  imSplash = new QLabel(this);
  imSplash->setObjectName(QStringLiteral("imSplash"));
  imSplash->setPixmap(qdl::splashPicture());
  imSplash->setGeometry(0, 0, kWidth, kHeight);

  Label1 = new QLabel(QStringLiteral("Lade Programm ..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(16, kHeight - 40, kWidth - 32, 24);
  Label1->setStyleSheet(QStringLiteral("color: #1d3c55;"));

  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::Box);
  Shape1->setGeometry(0, 0, kWidth, kHeight);
}

TfmSplash::~TfmSplash() = default;

void ShowSplash() {
  auto* splash = new TfmSplash;
  fmSplash = splash;
  splash->imSplash->setVisible(PictureVisible());
  // isHidden tells whether hiding was asked for; isVisible would be false here in either case, as
  // the parent is not shown yet. The unshown window stays in fmSplash for HideSplash to free.
  if (splash->imSplash->isHidden()) return;
  // For an available area of 1920 x 1080 at the origin this gives (959, 539) - (219, 129) = (740,
  // 410).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    splash->move(screen->availableGeometry().center() - splash->rect().center());
  splash->show();
  // Unheld: the start runs below no window's handler (docs/architecture.md, the runner).
  QCoreApplication::processEvents();
}

void HideSplash() {
  TfmSplash* splash = fmSplash;
  if (!splash) return;
  splash->hide();
  QCoreApplication::processEvents();
  splash->deleteLater();
  QCoreApplication::processEvents();
  // Before the message loop runs, only this frees what waits for deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  fmSplash = nullptr;
}
