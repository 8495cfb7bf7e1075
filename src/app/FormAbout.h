#pragma once

// The About box: picture, product name, version and the bank's home page.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vz {

class ScaledPicture;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  ScaledPicture* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* HomePage;  // link label; a click opens the address in the default browser
  QPushButton* OKButton;

 private slots:
  void HomePageClick(const QString& link);
};

// The one About box, created by the main routine.
extern TAboutBox* AboutBox;

}  // namespace vz
