#pragma once

// Numbered status messages of the update subsystem. Each part of an update reports what it does
// as a status number and the one parameter that the number's text has a place for; the engine
// turns them into its status event and log lines, looking the text and the two codes up here.

#include <functional>
#include <string>
#include <string_view>

namespace vz {

// Receives one status message: its number and the parameter of its text ("" when it has none).
using StatusSink = std::function<void(int number, const std::string& param)>;

// The numbers, as the parts of an update report them.
enum StatusNumber : int {
  StatusPromptDownloadFile = 909,   // prompt text, never logged
  StatusPromptDownloadFiles = 910,  // prompt text, never logged
  StatusPromptShutdown = 911,       // prompt text, never logged
  StatusEqualSourceTarget = 912,
  StatusSourceNotFound = 913,
  StatusZeroLengthSource = 914,
  StatusDownload = 915,
  StatusHttpStatus = 916,
  StatusFileNotFound = 917,
  StatusCheckingConnection = 918,
  StatusPromptConnection = 919,
  StatusOpeningConnection = 920,
  StatusFoundConnection = 921,
  StatusCannotOpenConnection = 922,
  StatusConnectToHost = 923,
  StatusControlFileNotFound = 925,
  StatusControlFileFound = 926,
  StatusInvalidSignature = 927,
  StatusDateBasedUpdate = 928,
  StatusNewVersionFound = 929,
  StatusNoNewVersion = 930,
  StatusChecksumBasedUpdate = 931,
  StatusSizeBasedUpdate = 932,
  StatusVersionBasedUpdate = 933,
  StatusMessageInstruction = 934,
  StatusHtmlDialogInstruction = 935,
  StatusQueryInstruction = 936,
  StatusWhatsNewInstruction = 937,
  StatusLicenseInstruction = 939,
  StatusRedirectionInstruction = 941,
  StatusShowUrlInstruction = 942,
  StatusFileUpdateInstruction = 943,
  StatusVersionCheck = 944,
  StatusCannotDownloadFile = 946,
  StatusCabError = 947,
  StatusFinished = 948,
  StatusClosedConnection = 949,
  StatusPostConnectFailed = 951,
  StatusPostResourceFailed = 952,
  StatusDialupFailed = 953,
  StatusClosedFtp = 954,
  StatusDisconnectDialup = 955,
  StatusAuthenticationCancelled = 956,
  StatusSpawn = 958,
  StatusRestartInDirectory = 959,
  StatusApplicationComponent = 962,
  StatusCancelled = 964,
  StatusExtractCab = 965,
  StatusProcessingFile = 971,
};

// One row of the table: the text with at most one "%s" for the parameter, and the status and
// error codes that go with the number into the log line and the status event.
struct StatusMessage {
  int Number;
  std::string_view Text;
  int StatusCode;
  int ErrorCode;
};

// The row of a number; nullptr for a number the table does not hold.
const StatusMessage* FindStatusMessage(int number);

// The status code 930 carries when the file list check reports it (the table's row carries the
// code of the update check). The engine uses it for the 930 messages of CheckFileList.
inline constexpr int FileListNoUpdateStatusCode = 0;

// The text of a status message: the number's text with its "%s" replaced by param. An unknown
// number gives "Status " + number, followed by " : " + param when param is not empty, so
// nothing a part reports is lost.
std::string StatusText(int number, std::string_view param);

}  // namespace vz
