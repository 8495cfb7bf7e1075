// Build tool: draws an SVG into a square PNG of a given size, for the icon theme.
// Usage: RenderIcon <input.svg> <size> <output.png>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  bool sizeOk = false;
  const int size = args.size() == 4 ? args[2].toInt(&sizeOk) : 0;
  if (!sizeOk || size <= 0) {
    std::fprintf(stderr, "usage: RenderIcon <input.svg> <size> <output.png>\n");
    return 2;
  }
  QSvgRenderer svg(args[1]);
  if (!svg.isValid()) {
    std::fprintf(stderr, "RenderIcon: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
  }
  QDir().mkpath(QFileInfo(args[3]).absolutePath());
  if (!image.save(args[3], "PNG")) {
    std::fprintf(stderr, "RenderIcon: cannot write %s\n", qPrintable(args[3]));
    return 1;
  }
  return 0;
}
