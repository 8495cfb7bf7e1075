// VZ_STARTUP_TIMING: the program itself, started with the variable, paints its main window,
// quits on its own and prints when each start-up step ended.

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>

#include "support/TestSupport.h"
#include "support/ui/ProgramDir.h"

namespace {

// Starts the staged program as a child process in a scratch program directory, on the offscreen
// platform, with VZ_STARTUP_TIMING set. It then checks the single line the program prints.
// RunProgram returns the exit code and stdout in a Run, with status -1 when the process crashed or
// was still running after 60 seconds. The line passes only when its five times never decrease;
// with the value 1, the first time must be 0.0.
struct Run {
  int status = -1;
  QString out;
};

// The program, copied beside a scratch copy of the shipped data, run with the variable set.
Run RunProgram(const QString& timing) {
  vz::test::ProgramDir dir;
  const auto program = dir / "vavodozidirarer";
  std::filesystem::copy_file(std::filesystem::path(VZ_STAGE_DIR) / "vavodozidirarer", program);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VZ_STARTUP_TIMING"), timing);
  process.setProcessEnvironment(env);
  // The program runs inside the scratch directory, next to its copy of the data.
  process.setWorkingDirectory(QString::fromStdString(dir.path().string()));
  process.start(QString::fromStdString(program.string()), {});
  Run run;
  // A run still going after 60 s is killed and reaped, leaving status -1 and empty output.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  return run;
}

}  // namespace

class TestStartupTiming : public QObject {
  Q_OBJECT

 private slots:
  void quitsAfterTheFirstPaintAndPrintsTheSteps_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("origin");
    QTest::newRow("from main") << QStringLiteral("1") << QStringLiteral("the start of main");
    // As bash's $EPOCHREALTIME gives the moment just before the program starts.
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6);
    QTest::newRow("from launch") << now << QStringLiteral("launch");
  }

  void quitsAfterTheFirstPaintAndPrintsTheSteps() {
    QFETCH(QString, value);
    QFETCH(QString, origin);
    const Run run = RunProgram(value);
    QCOMPARE(run.status, 0);
    static const QRegularExpression line(
        QStringLiteral("^startup timing \\(ms since (.+)\\): main=([\\d.]+) application=([\\d.]+) "
                       "initialised=([\\d.]+) loaded=([\\d.]+) painted=([\\d.]+)\\n$"));
    const QRegularExpressionMatch match = line.match(run.out);
    QVERIFY2(match.hasMatch(), qPrintable(run.out));
    QCOMPARE(match.captured(1), origin);
    double previous = 0;
    // Captures 2 to 6 are main, application, initialised, loaded and painted. Each must be at
    // least the one before, starting from 0.
    for (int step = 2; step <= 6; ++step) {
      const double ms = match.captured(step).toDouble();
      QVERIFY2(ms >= previous, qPrintable(run.out));
      previous = ms;
    }
    if (value == QStringLiteral("1")) {
      // Counting from the start of main puts main itself at exactly 0.0.
      QCOMPARE(match.captured(2), QStringLiteral("0.0"));
    }
  }
};

QTEST_GUILESS_MAIN(TestStartupTiming)
#include "tst_StartupTiming.moc"
