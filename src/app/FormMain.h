#pragma once

// The main window: the start panel with its buttons, the menu bar, the status bar with the
// clock, the program's commands, and the hosting of the three work screens.

#include <QMainWindow>
#include <string_view>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;

namespace vz {

class WorkFrame;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Opens a work screen by name (FrameBatchPayName, FrameBatchTransferName,
  // FrameDictConfigName): created with InitFrame at its first opening, RefreshFrame at every
  // opening (transfer and payee screens), brought to the front over whatever is visible. Any
  // other name does nothing. A failing InitFrame is reported; the screen is not shown and will
  // be created afresh at the next opening.
  void ShowFrame(std::string_view name);

  // The work screens, empty until first opened; owned by the window.
  WorkFrame* BatchPayFrame = nullptr;
  WorkFrame* BatchTransferFrame = nullptr;
  WorkFrame* DictConfigFrame = nullptr;

  // The client panel that hosts the start page and the work screens.
  QFrame* pnlMain;
  QLabel* Image1;
  QGroupBox* grpSettings;
  QGroupBox* grpBusiness;
  QGroupBox* grpHelp;
  QLabel* StatusText;   // left pane, empty
  QLabel* StatusClock;  // right pane, 150 px: date and time

  // ActionList1
  QAction* actSetPayeeAccount;
  QAction* actExit;
  QAction* actShowBatchPay;
  QAction* actShowBatchTransfer;
  QAction* actAbout;
  QAction* actAutoUpdateApp;
  QAction* actHelp;
  QAction* actAutoUpdateConfig;

  // The window caption: application title + " v" + the executable's file version.
  static QString MainCaption();
  // The clock pane's text for now, in the user's short date and long time format.
  static QString ClockText();

  // True when the start page shows (no work screen visible).
  bool StartPageVisible() const;

 public slots:
  void actSetPayeeAccountExecute();
  void actExitExecute();
  void actShowBatchPayExecute();
  void actShowBatchTransferExecute();
  void actAboutExecute();
  void actHelpExecute();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenu();
  void CreateStartPage();
  void CreateStatusBar();
  QToolButton* StartButton(QGroupBox* box, QAction* action, int x, int y);
  WorkFrame* OpenFrame(WorkFrame*& field, std::string_view name, bool& created);
  void UpdateStartPage();
  void PlaceFrames();
  void TickClock();

  QWidget* startPage_;
  QTimer* clock_;
  bool centred_ = false;
};

// The main window, created by the main routine.
extern TfrmMain* frmMain;

}  // namespace vz
