#pragma once

// The main window: the start panel with its buttons, the menu bar, the status bar with the
// clock, the program's commands, and the hosting of the three work screens.

#include <QMainWindow>
#include <filesystem>
#include <string_view>

#include "common/UtilLib.h"
#include "common/ui/WorkFrameHost.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;

namespace vz {

class ScaledPicture;
class WorkFrame;

class TfrmMain : public QMainWindow, public WorkFrameHost {
  Q_OBJECT

 public:
  // appDir is the program directory, where the help file is found.
  explicit TfrmMain(const std::filesystem::path& appDir = GetAppDir(), QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Opens a work screen by name (FrameBatchPayName, FrameBatchTransferName,
  // FrameDictConfigName): created with InitFrame at its first opening (the transfer screen then
  // maximizes the window), RefreshFrame at every opening (transfer and payee screens), then
  // brought to the front over whatever is visible. Any other name does nothing. An error of
  // InitFrame propagates and the screen is discarded: nothing is shown, and the next opening
  // creates it afresh.
  void ShowFrame(std::string_view name);

  // The work screens, empty until first opened; owned by the window.
  WorkFrame* BatchPayFrame = nullptr;
  WorkFrame* BatchTransferFrame = nullptr;
  WorkFrame* DictConfigFrame = nullptr;

  // The client panel that hosts the start page and the work screens.
  QFrame* pnlMain;
  ScaledPicture* Image1;
  QGroupBox* grpSettings;
  QGroupBox* grpBusiness;
  QGroupBox* grpHelp;
  QLabel* StatusText;   // left pane, empty
  QLabel* StatusClock;  // right pane, 150 px: date and time

  // ActionList1. Their triggers run the handlers under the guard.
  QAction* actSetPayeeAccount;
  QAction* actExit;
  QAction* actShowBatchPay;
  QAction* actShowBatchTransfer;
  QAction* actAbout;
  QAction* actAutoUpdateApp;  // disabled until the online update is built in
  QAction* actHelp;
  QAction* actAutoUpdateConfig;  // disabled until the online update is built in

  // The window caption: application title + " v" + the executable's file version.
  static QString MainCaption();
  // The clock pane's text for now: the user's short date and long time.
  static QString ClockText();

  // The work screen in front, or nullptr when none is visible.
  WorkFrame* FrontScreen() const;

  // True when the start page shows (no work screen visible).
  bool StartPageVisible() const;

  // Command handlers; they raise errors, which the actions' guard reports. Work screens call
  // actHelpExecute and actSetPayeeAccountExecute from their own commands.
  void actSetPayeeAccountExecute();
  void actExitExecute();
  void actShowBatchPayExecute();
  void actShowBatchTransferExecute();
  void actAboutExecute();
  void actHelpExecute();

  // WorkFrameHost: the client panel, the help command, the payee screen.
  QWidget* FramePanel() const override;
  void ShowHelp() override;
  QWidget* ShowPayeeScreen() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenu();
  void CreateStartPage();
  void CreateStatusBar();
  QToolButton* StartButton(QGroupBox* box, const char* name, QAction* action, int x, int y);
  WorkFrame* OpenFrame(WorkFrame*& field, std::string_view name, bool& created);
  void UpdateStartPage();
  void FocusFrontScreen();
  void PlaceFrames();
  void TickClock();

  std::filesystem::path appDir_;
  QWidget* startPage_;
  QTimer* clock_;
  bool shownBefore_ = false;
};

// The main window, created by the main routine.
extern TfrmMain* frmMain;

}  // namespace vz
