#pragma once

// The program's own pictures and icons (SVG, built into the executable).

#include <QIcon>
#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace vz {

// ":/artwork/<name>", the resources registered first.
QString ArtworkPath(const QString& name);
QIcon ArtworkIcon(const QString& name);

// A picture that fills its widget scaled proportionally: the whole picture visible, at the top,
// centred across.
class ScaledPicture : public QWidget {
  Q_OBJECT

 public:
  ScaledPicture(const QString& artworkName, QWidget* parent = nullptr);

  // Where the picture lies inside the widget.
  QRect PictureRect() const;
  bool HasPicture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer* renderer_;
};

}  // namespace vz
