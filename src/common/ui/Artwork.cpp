/*
 * Builds paths into the Qt resource tree under ":/artwork/", registering the resources before the
 * first path is made, and draws an SVG inside a widget. ScaledPicture loads its renderer once when
 * it is built; PictureRect fits the SVG's natural size into the widget, and paintEvent renders
 * into that rectangle.
 */
#include "common/ui/Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library: register them explicitly, once.
static void RegisterArtwork() {
  // A function-local static is initialised only once, so Q_INIT_RESOURCE runs a single time
  // however often a path is asked for.
  static const bool registered = [] {
    Q_INIT_RESOURCE(artwork);
    return true;
  }();
  (void)registered;
}

namespace vz {

QString ArtworkPath(const QString& name) {
  RegisterArtwork();
  return QStringLiteral(":/artwork/") + name;
}

QIcon ArtworkIcon(const QString& name) {
  return QIcon(ArtworkPath(name));
}

ScaledPicture::ScaledPicture(const QString& artworkName, QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(ArtworkPath(artworkName), this)) {
  renderer_->setAspectRatioMode(Qt::KeepAspectRatio);
}

bool ScaledPicture::HasPicture() const {
  return renderer_->isValid();
}

QRect ScaledPicture::PictureRect() const {
  const QSize natural = renderer_->defaultSize();
  if (natural.isEmpty()) {
    return {};
  }
  // A 200x100 picture in a 300x300 widget fits as 300x150 at x 0, and in a 100x300 widget as
  // 100x50.
  const QSize fitted = natural.scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - fitted.width()) / 2, 0), fitted);
}

void ScaledPicture::paintEvent(QPaintEvent*) {
  if (!renderer_->isValid()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_->render(&painter, QRectF(PictureRect()));
}

}  // namespace vz
