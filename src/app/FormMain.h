#pragma once

// The main window: the start panel with its buttons, the menu bar, the status bar with the
// clock, the program's commands, and the hosting of the three work screens.

#include <QMainWindow>
#include <filesystem>
#include <memory>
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
class TUpdateEngine;
class TUpdateWizard;
class TUpdateWizardEnglish;
class TQtUpdatePrompts;
class TQtHtmlDialog;
class TQtUrlOpener;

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
  QAction* actAutoUpdateApp;
  QAction* actHelp;
  QAction* actAutoUpdateConfig;

  // The update engine and the wizard the two update commands drive, with the wizard's Chinese
  // texts.
  std::unique_ptr<TUpdateEngine> UpdateEngine1;
  TUpdateWizardEnglish* UpdateWizardCHS1;
  TUpdateWizard* wizUpdate;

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
  // The two updates: each reads its address from the update settings file (an error naming the
  // file when it cannot be read; the wizard then does not start), sets the engine's URL and the
  // wizard's flags, and runs the wizard.
  void actAutoUpdateAppExecute();
  void actAutoUpdateConfigExecute();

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
  void CreateUpdate();
  void RunUpdate(const char* key, bool autoRun, bool autoStart);
  void TakeNewDataFiles();

  std::filesystem::path appDir_;
  QWidget* startPage_;
  QTimer* clock_;
  bool shownBefore_ = false;
  std::unique_ptr<TQtUpdatePrompts> updatePrompts_;
  std::unique_ptr<TQtHtmlDialog> htmlDialog_;
  std::unique_ptr<TQtUrlOpener> urlOpener_;
  // The last update run put new files in place.
  bool filesUpdated_ = false;
};

// The main window, created by the main routine.
extern TfrmMain* frmMain;

}  // namespace vz
