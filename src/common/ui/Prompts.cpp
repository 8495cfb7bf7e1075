#include "common/ui/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "common/ConstValues.h"
#include "common/ui/FormProgress.h"
#include "common/ui/LongTextBox.h"
#include "common/ui/QtText.h"

namespace vz {

namespace {

Prompts* installed = nullptr;

QWidget* DialogParent() {
  return QApplication::activeWindow();
}

QString ToQtPattern(const QString& windowsPattern) {
  QStringList patterns;
  for (const QString& piece : windowsPattern.split(u';', Qt::SkipEmptyParts)) {
    const QString pattern = piece.trimmed();
    patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
  }
  return patterns.join(u' ');
}

int RunBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton defaultButton) {
  // Texts are shown as they are (never as markup); CR LF line ends break lines as LF does.
  // The progress window stays on top of every window and would cover the box's buttons.
  HideProgress();
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(icon, PromptCaption(), shown, buttons, DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  // A text taller than the screen would push the buttons off it: it scrolls in a box of its
  // own instead (only a box with the one OK button can be replaced so).
  if (buttons == QMessageBox::Ok && TLongTextBox::TooTall(box.sizeHint(), DialogParent())) {
    TLongTextBox tall(PromptCaption(), shown, DialogParent());
    tall.exec();
    return QMessageBox::Ok;
  }
  return box.exec();
}

QString RunFileDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& filter,
                      const QString& defaultName) {
  QFileDialog dialog(DialogParent(), title);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // The callers ask about overwriting themselves, and a typed name keeps its extension or none.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QString());
  const QStringList filters = ToQtNameFilters(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
  }
  if (!defaultName.isEmpty()) {
    dialog.selectFile(defaultName);
  }
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace

QString PromptCaption() {
  return GbkToQString(AppTitle());
}

QStringList ToQtNameFilters(const QString& windowsFilter) {
  QStringList filters;
  const QStringList parts = windowsFilter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString pattern = ToQtPattern(parts[i + 1]);
    if (pattern.isEmpty()) {
      continue;
    }
    // A description that already names its patterns in parentheses, in either form ("*.xls;*.xlsx"
    // or "*.xls *.xlsx"), gets them once, in the form Qt reads.
    const int open = static_cast<int>(description.lastIndexOf(QLatin1Char('(')));
    if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
        ToQtPattern(description.mid(open + 1, description.size() - open - 2)
                        .replace(QLatin1Char(' '), QLatin1Char(';'))) == pattern) {
      filters << description.left(open).trimmed() + QLatin1String(" (") + pattern +
                     QLatin1Char(')');
    } else if (description.isEmpty()) {
      filters << pattern + QLatin1String(" (") + pattern + QLatin1Char(')');
    } else {
      filters << description + QLatin1String(" (") + pattern + QLatin1Char(')');
    }
  }
  return filters;
}

void QtPrompts::Information(const QString& text) {
  RunBox(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::Question(const QString& text) {
  return RunBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void QtPrompts::Error(const QString& text) {
  RunBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString QtPrompts::OpenFile(const QString& title, const QString& filter,
                            const QString& defaultName) {
  return RunFileDialog(QFileDialog::AcceptOpen, title, filter, defaultName);
}

QString QtPrompts::SaveFile(const QString& title, const QString& filter,
                            const QString& defaultName) {
  return RunFileDialog(QFileDialog::AcceptSave, title, filter, defaultName);
}

Prompts& CurrentPrompts() {
  if (installed) {
    return *installed;
  }
  static QtPrompts qtPrompts;
  return qtPrompts;
}

Prompts* SetPrompts(Prompts* prompts) {
  Prompts* previous = installed;
  installed = prompts;
  return previous;
}

}  // namespace vz
