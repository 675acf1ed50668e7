// The editor's file dialogs: levels under their own type names, and exports with the scale to
// draw them at.
#include "FileDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include "BoardView.h"
#include "velmora/TileSheet.h"

namespace velmora::editor {

namespace {

// Only the extensions the documentation gives: level files and level texts.
const QStringList levelFilters{QStringLiteral("Velmora levels (*.lvl *.txt)"),
                               QStringLiteral("Level files, 256 bytes (*.lvl)"),
                               QStringLiteral("Level texts (*.txt)"),
                               QStringLiteral("All files (*)")};

// The system guesses a type from the contents, and 256 bytes of tile codes can pass for a
// picture format; a level is named as what it is.
class LevelFileTypes : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isFile()) {
      const QString suffix = info.suffix().toLower();
      if (suffix == QLatin1String("lvl")) return QStringLiteral("Velmora level");
      if (suffix == QLatin1String("txt")) return QStringLiteral("Velmora level text");
    }
    return QFileIconProvider::type(info);
  }
};

// Qt's own dialog (where the desktop offers none of its own) with room for its columns, which
// by default cut sizes and dates short.
void MakeRoom(QFileDialog& dialog) {
  dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
  if (auto* details = dialog.findChild<QTreeView*>()) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

}  // namespace

QString AskForLevelFile(QWidget* parent, LevelDialog kind, const QString& start) {
  QFileDialog dialog(parent, kind == LevelDialog::Open ? QFileDialog::tr("Open Level")
                                                       : QFileDialog::tr("Save Level As"));
  dialog.setAcceptMode(kind == LevelDialog::Open ? QFileDialog::AcceptOpen
                                                 : QFileDialog::AcceptSave);
  dialog.setFileMode(kind == LevelDialog::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(levelFilters);
  LevelFileTypes types;
  dialog.setIconProvider(&types);
  if (!start.isEmpty()) {
    if (QFileInfo(start).isDir())
      dialog.setDirectory(start);
    else
      dialog.selectFile(start);
  }
  MakeRoom(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

std::optional<ExportChoice> AskForExport(QWidget* parent, const QString& title,
                                         const QString& start, const QString& filter) {
  QFileDialog dialog(parent, title);
  // Qt's own dialog, the one that can hold the scale.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.selectFile(start);
  auto* scale = new QComboBox(&dialog);
  scale->setObjectName(QStringLiteral("scale"));
  for (int factor = BoardView::minZoom; factor <= BoardView::maxZoom; ++factor) {
    scale->addItem(
        QStringLiteral("%1× (%2 × %2 pixels)").arg(factor).arg(boardSize * tileSize * factor),
        factor);
  }
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    auto* label = new QLabel(QFileDialog::tr("&Scale:"));
    label->setBuddy(scale);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(scale, row, 1);
  } else {
    scale->hide();  // a dialog laid out otherwise exports at 1×
  }
  MakeRoom(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ExportChoice{dialog.selectedFiles().front(), scale->currentData().toInt()};
}

}  // namespace velmora::editor
