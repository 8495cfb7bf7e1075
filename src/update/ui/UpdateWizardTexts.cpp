/*
 * Fills a text set with the program's Chinese texts by overwriting each of its 28 fields; four of
 * them keep English wording.
 */
#include "update/ui/UpdateWizardTexts.h"

#include "common/ui/QtText.h"

namespace vz {

void SetChineseTexts(TUpdateWizardLanguage& t) {
  // The ASCII quotes around 开始 and 关闭 belong to the texts.
  t.Welcome = Text("按\"开始\"按钮获取最新文件,升级成功后将自动重启程序,请注意保存数据...");
  t.StartButton = Text("开始");
  t.NextButton = Text("下一步");
  t.ExitButton = Text("退出");
  // The same word is quoted inside RestartInfo, so the finished page's hint names the button's
  // caption.
  t.RestartButton = Text("关闭");
  t.CancelButton = Text("取消");
  t.FailedDownload = Text("下载更新失败");
  t.GetUpdateButton = Text("获取更新");
  t.NewVersionFound = Text("找到新版本.");
  t.NewVersion = Text("最新版本");
  t.NoNewVersionAvail = Text("没有新版本可用.");
  t.NewVersionAvail = Text("可用的新版本.");
  t.CurrentVersion = Text("当前版本");
  t.NoFilesFound = Text("未发现需要更新的文件");
  t.NoUpdateOnServer = Text("未发现需要更新的文件...");
  t.CannotConnect = Text("无法连接到升级服务器...");
  // These two headings and the two menu captions below stay in English.
  t.WhatsNew = Text("What's new");
  t.License = Text("License agreement");
  t.AcceptLicense = Text("我同意");
  t.NotAcceptLicense = Text("我不同意");
  t.ComponentsAvail = Text("可升级的组件.");
  t.DownloadingFiles = Text("文件正在下载.");
  t.CurrentProgress = Text("当前文件进度");
  t.TotalProgress = Text("总文件进度");
  t.UpdateComplete = Text("更新完成 ...");
  t.RestartInfo = Text("请按\"关闭\"按钮重启软件使更新生效.");
  t.WhatsNewPopup = Text("View in Notepad");
  t.LicensePopup = Text("View in Notepad");
}

}  // namespace vz
