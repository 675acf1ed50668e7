// Level > Generate…: the request for a generated level, and the run that makes it while the
// window shows how far it has got and can stop it.
#include "GenerateDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <algorithm>
#include <exception>
#include <random>
#include <vector>

#include "velmora/TileTable.h"

namespace velmora::editor {

namespace {

// Collects a generation request in a modal form, then runs it on a second thread while a progress
// box stays responsive. The form starts from a request passed in, such as the default one, and
// hands back an edited copy only once RefuseRequest has no objection. The run waits in a local
// event loop until its thread has finished, so the call returns the result directly. Progress
// reaches the box as queued calls, and a stop reaches the run through a stop token.
QString TileLabel(const TileInfo& tile) {
  return QStringLiteral("%1  %2")
      .arg(QString::fromUtf8(tile.displayName.data(),
                             static_cast<qsizetype>(tile.displayName.size())))
      .arg(QLatin1Char(tile.character));
}

QSpinBox* NumberBox(const char* name, int low, int high, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(QLatin1String(name));
  box->setRange(low, high);
  box->setValue(value);
  return box;
}

}  // namespace

GenerateOptions DefaultGenerateRequest() {
  GenerateOptions request;
  request.kinds.set(Block).set(Water);
  // The remainder keeps the seed between 0 and 999999, well inside the range of the dialog's seed
  // box, so it is shown unaltered.
  request.seed = std::random_device{}() % 1000000;
  return request;
}

std::optional<GenerateOptions> AskForGenerateRequest(QWidget* parent,
                                                     const GenerateOptions& request) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QDialog::tr("Generate a Level"));
  auto* form = new QFormLayout(&dialog);

  // The kinds a generated level can be asked for; the exit is always there.
  auto* kinds = new QGridLayout;
  std::vector<std::pair<TileCode, QCheckBox*>> kindBoxes;
  for (const TileInfo& tile : tileTable) {
    if (!RatedKinds().test(tile.code) || tile.code == Exit) continue;
    auto* box = new QCheckBox(TileLabel(tile));
    box->setObjectName(
        QString::fromLatin1(tile.name.data(), static_cast<qsizetype>(tile.name.size())));
    box->setChecked(request.kinds.test(tile.code));
    // The count before this box is added is its index, laid out two to a row: index 3 goes to row
    // 1, column 1.
    const auto at = static_cast<int>(kindBoxes.size());
    kinds->addWidget(box, at / 2, at % 2);
    kindBoxes.emplace_back(tile.code, box);
  }
  form->addRow(QDialog::tr("Tiles:"), kinds);
  QSpinBox* width = NumberBox("width", 3, 14, request.width);
  QSpinBox* height = NumberBox("height", 3, 14, request.height);
  auto* room = new QHBoxLayout;
  room->addWidget(width);
  room->addWidget(new QLabel(QStringLiteral("×")));
  room->addWidget(height);
  // A row of two boxes has no box of its own for the label's key: it goes to the width.
  auto* roomLabel = new QLabel(QDialog::tr("&Room inside:"));
  roomLabel->setBuddy(width);
  form->addRow(roomLabel, room);
  QSpinBox* minPresses = NumberBox("minPresses", 0, 1000000, request.minPresses);
  form->addRow(QDialog::tr("At &least:"), minPresses);
  minPresses->setSuffix(QDialog::tr(" key presses"));
  QSpinBox* tries = NumberBox("tries", 1, 100000, request.tries);
  form->addRow(QDialog::tr("&Tries:"), tries);
  // The seed has 64 bits but the box holds an int, so a larger seed is cut to 999999999 before the
  // cast; accepting the dialog then returns that smaller seed.
  QSpinBox* seed = NumberBox("seed", 0, 999999999,
                             static_cast<int>(std::min<std::uint64_t>(request.seed, 999999999)));
  form->addRow(QDialog::tr("&Seed:"), seed);
  auto* refusal = new QLabel;
  refusal->setObjectName(QStringLiteral("refusal"));
  refusal->setWordWrap(true);
  refusal->hide();
  form->addRow(refusal);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QDialog::tr("&Generate"));
  form->addRow(buttons);

  // Starting from a copy keeps the settings that have no field here, such as the thread count.
  GenerateOptions chosen = request;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK leads here rather than straight to accept(), so a refused request leaves the dialog open
  // with its values. Capturing locals by reference works because exec() runs inside this function.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    chosen.kinds.reset();
    for (const auto& [code, box] : kindBoxes) {
      if (box->isChecked()) chosen.kinds.set(code);
    }
    chosen.width = width->value();
    chosen.height = height->value();
    chosen.minPresses = minPresses->value();
    chosen.tries = tries->value();
    chosen.seed = static_cast<std::uint64_t>(seed->value());
    // A request the generator cannot even try is said here, where it can be changed.
    if (const std::optional<std::string> why = RefuseRequest(chosen)) {
      QString text = QString::fromStdString(*why);
      if (!text.isEmpty()) text[0] = text[0].toUpper();
      refusal->setText(text);
      refusal->show();
      return;
    }
    dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return chosen;
}

Generated GenerateWithProgress(QWidget* parent, GenerateOptions request) {
  QProgressDialog progress(QDialog::tr("Generating a level…"), QDialog::tr("&Stop"), 0,
                           request.tries, parent);
  progress.setWindowTitle(QDialog::tr("Generate a Level"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  // Without these two settings, the box would reset and hide on reaching the last try, though the
  // run may still be finishing.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  std::stop_source stop;
  request.stop = stop.get_token();
  // One core is left to the window, as for the live search.
  if (request.threads == 0) request.threads = std::max(1, QThread::idealThreadCount() - 1);
  // The queued call runs after this function has returned, so it takes its own copy of the report.
  request.progress = [&progress](const GenerateProgress& now) {
    // From the run's thread; a report that comes after the box is gone is dropped.
    QMetaObject::invokeMethod(
        &progress,
        [&progress, now] {
          progress.setValue(now.tries);
          // A negative bestPresses leaves the label alone, and after a stop the label keeps its
          // stopping message.
          if (now.bestPresses >= 0 && !progress.wasCanceled()) {
            progress.setLabelText(QDialog::tr("Generating a level… best so far: %1 key presses, "
                                              "score %2")
                                      .arg(now.bestPresses)
                                      .arg(now.bestScore));
          }
        },
        Qt::QueuedConnection);
  };
  QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
    stop.request_stop();
    progress.setLabelText(QDialog::tr("Stopping after the tries under way…"));
    // The box hides itself when cancelled; it is shown again because the run has yet to end.
    progress.show();
  });

  // The run's thread writes these two, and they are read only after wait(), so they need no lock.
  Generated result;
  std::exception_ptr failure;
  QEventLoop loop;
  QThread* run = QThread::create([&] {
    try {
      result = Generate(request);
    } catch (...) {
      // An exception leaving the thread's function would end the program, so it is carried over
      // and rethrown to the caller.
      failure = std::current_exception();
    }
  });
  // Connected before start(). The quit is queued to the loop's thread, so even a run that finishes
  // before exec() ends the loop.
  QObject::connect(run, &QThread::finished, &loop, &QEventLoop::quit);
  run->start();
  progress.show();
  loop.exec();
  // The finished signal comes shortly before the thread has really ended, and a QThread must not
  // be deleted while running.
  run->wait();
  delete run;
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace velmora::editor
