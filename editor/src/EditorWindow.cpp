// The editor's main window: menus, tool bar, status bar, the board, the palette, the live
// verdict, play-test and the solution viewer. This file builds the window and keeps its title,
// actions and status up to date; the files, tools and modes have files of their own.
#include "EditorWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <cstdint>

#include "FileNames.h"
#include "Wording.h"

#include "velmora/LevelChecks.h"
#include "velmora/TileSheet.h"
#include "velmora/TileTable.h"

namespace velmora::editor {

namespace {

// The memory the live search may fill, in bytes; 0 or none is Automatic, the level tool's
// default.
const QString searchMemoryKey = QStringLiteral("searchMemory");

// The machine's memory: a choice above it would let the search be killed with the window, as
// the level tool refuses a --memory above it.
std::size_t MachineMemory() {
  // sysconf gives -1 for a value it cannot tell. The answer is then SIZE_MAX, which rules out no
  // choice in the memory menu.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

// The platform's keys for a standard action, and the key the man page gives, which plain X
// sessions and the offscreen platform may not have among them (they set no key for Save As).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey standard, const char* documented) {
  // The platform's own keys stay in front, and the documented one is appended if absent: the first
  // shortcut of an action is the one its menu entry shows.
  QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
  const QKeySequence own{QString::fromLatin1(documented)};
  if (!keys.contains(own)) keys.append(own);
  return keys;
}

// "&Undo Flood Fill": the action, and the step it would undo or redo in the step's own words.
QString WithStep(const QString& action, const QString& step) {
  return step.isEmpty() ? action : action + QLatin1Char(' ') + step;
}

}  // namespace

// The order matters here. The view and the solution viewer come first because the menus, bars and
// labels built next use them, and the signals are connected once every widget their slots write to
// exists.
EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowIcon(WindowIcon());
  view_ = new BoardView;
  auto* scroll = new QScrollArea;
  scroll->setWidget(view_);
  // The view fills the visible area, which lets it fit the board to the window. When a fixed zoom
  // makes its minimum size larger than that area, scroll bars appear instead.
  scroll->setWidgetResizable(true);
  // Keeps the keyboard with the view, where the event filter waits for it.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setAlignment(Qt::AlignCenter);
  setCentralWidget(scroll);
  // Lets eventFilter see the view's keys before the view does.
  view_->installEventFilter(this);
  setAcceptDrops(true);
  solution_ = new SolutionViewer(this);

  CreateActions();
  CreateMenus();
  CreateToolBars();
  CreateDocks();
  CreateStatusBar();

  // An edit travels from the document to OnBoardChanged, which refreshes the view, restarts the
  // search and redoes the checks. The search answers in its own time through OnVerdictChanged,
  // which in turn enables or disables what needs a solution.
  connect(&document_, &LevelDocument::boardChanged, this, &EditorWindow::OnBoardChanged);
  connect(&document_, &LevelDocument::modifiedChanged, this, &EditorWindow::UpdateTitle);
  connect(&document_.undoStack(), &QUndoStack::indexChanged, this, &EditorWindow::UpdateActions);
  connect(&verdict_, &VerdictSearch::verdictChanged, this, &EditorWindow::OnVerdictChanged);
  connect(view_, &BoardView::cellPressed, this, &EditorWindow::OnCellPressed);
  connect(view_, &BoardView::cellDragged, this, &EditorWindow::OnCellDragged);
  connect(view_, &BoardView::released, this, &EditorWindow::OnReleased);
  connect(view_, &BoardView::hovered, this, &EditorWindow::OnHovered);
  connect(view_, &BoardView::scaleChanged, this, &EditorWindow::UpdateZoomStatus);
  connect(solution_, &SolutionViewer::stepChanged, this, &EditorWindow::UpdateSolutionView);

  // Room for the board at twice its size beside the palette, on screens that have it.
  const QSize available = screen()->availableSize();
  // At most nine tenths of the screen: one 1000 pixels wide gives a window 900 wide, not 1100.
  resize(std::min(1100, available.width() * 9 / 10), std::min(860, available.height() * 9 / 10));
  // Comes after the connections, so that whatever the document signals about its first board
  // reaches the window.
  NewLevel();
  view_->setFocus();
}

EditorWindow::~EditorWindow() {
  // The members go before the widgets: neither the search, which may still run, nor the undo
  // stack, which signals as it is cleared, may reach a window that is half torn down.
  disconnect(&verdict_, nullptr, this, nullptr);
  disconnect(&document_, nullptr, this, nullptr);
  disconnect(&document_.undoStack(), nullptr, this, nullptr);
}

void EditorWindow::CreateActions() {
  // The slot may be a member function or a lambda. Lambdas without parameters drop the checked
  // flag that triggered carries.
  const auto make = [this](const QString& text, const QList<QKeySequence>& keys, auto slot) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  const auto key = [](const char* portable) {
    return QList{QKeySequence(QString::fromLatin1(portable))};
  };
  newAction_ =
      make(tr("&New"), StandardKeys(QKeySequence::New, "Ctrl+N"), &EditorWindow::AskForNew);
  openAction_ =
      make(tr("&Open…"), StandardKeys(QKeySequence::Open, "Ctrl+O"), &EditorWindow::AskToOpen);
  saveAction_ = make(tr("&Save"), StandardKeys(QKeySequence::Save, "Ctrl+S"), [this] { Save(); });
  saveAsAction_ = make(tr("Save &As…"), StandardKeys(QKeySequence::SaveAs, "Ctrl+Shift+S"),
                       [this] { SaveAs(); });
  exportPngAction_ = make(tr("Export &PNG…"), key("Ctrl+E"), &EditorWindow::AskToExportPng);
  exportGifAction_ =
      make(tr("Export Solution as &GIF…"), key("Ctrl+Shift+E"), &EditorWindow::AskToExportGif);
  notesAction_ = make(tr("&Title and Hint…"), {}, &EditorWindow::AskForNotes);
  webLinkAction_ = make(tr("Copy &Web Link"), key("Ctrl+Shift+C"), [this] { CopyWebLink(); });
  webLinkAction_->setToolTip(tr("Copy a link that opens the level in the web edition"));
  webLinkPageAction_ = make(tr("Web &Link Page…"), {}, &EditorWindow::AskForWebLinkPage);
  generateAction_ = make(tr("&Generate…"), {}, &EditorWindow::AskToGenerate);
  generateAction_->setToolTip(tr("Make a new level with the tiles asked for, proved solvable"));
  quitAction_ = make(tr("&Quit"), StandardKeys(QKeySequence::Quit, "Ctrl+Q"), &QWidget::close);
  undoAction_ = make(tr("&Undo"), StandardKeys(QKeySequence::Undo, "Ctrl+Z"), &EditorWindow::Undo);
  redoAction_ =
      make(tr("&Redo"), StandardKeys(QKeySequence::Redo, "Ctrl+Shift+Z"), &EditorWindow::Redo);
  // The palette does not exist yet; the lambda reads palette_ when the action runs, after
  // CreateDocks has made it.
  otherCodeAction_ =
      make(tr("Other &Code…"), key("Ctrl+K"), [this] { palette_->AskForOtherCode(); });

  // An action group is exclusive by default, so checking one tool unchecks the one before.
  toolGroup_ = new QActionGroup(this);
  const struct {
    Tool tool;
    QString text;
    QString key;
  } tools[] = {{Tool::Brush, tr("&Brush"), QStringLiteral("B")},
               {Tool::Rectangle, tr("&Rectangle"), QStringLiteral("R")},
               {Tool::Fill, tr("&Flood Fill"), QStringLiteral("F")},
               {Tool::Pick, tr("&Pick Tile"), QStringLiteral("K")}};
  for (const auto& entry : tools) {
    auto* action = new QAction(entry.text, this);
    action->setShortcut(QKeySequence(entry.key));
    action->setCheckable(true);
    // remove() changes the string it is called on and the entry is const, so mid(0) supplies a
    // copy: "&Brush" with key B becomes "Brush (B)".
    action->setToolTip(entry.text.mid(0).remove(QLatin1Char('&')) +
                       QStringLiteral(" (%1)").arg(entry.key));
    toolGroup_->addAction(action);
    // Copied so that the lambda holds a value; the table it comes from is gone when this method
    // returns.
    const Tool tool = entry.tool;
    connect(action, &QAction::triggered, this, [this, tool] { SetTool(tool); });
    // The tool's enum value is its index here, so the array has to hold a place for every value of
    // Tool used in the table.
    toolActions_[static_cast<int>(tool)] = action;
  }
  // setChecked does not emit triggered, so this marks the button without calling SetTool.
  toolActions_[0]->setChecked(true);

  // Zooming steps from the scale drawn now, not from the stored zoom, which is 0 when fitting.
  // From a fit that draws at 3×, zooming in gives a fixed 4× and zooming out a fixed 2×.
  zoomInAction_ = make(tr("Zoom &In"), StandardKeys(QKeySequence::ZoomIn, "Ctrl++"), [this] {
    view_->SetZoom(std::min(view_->scale() + 1, BoardView::maxZoom));
  });
  zoomOutAction_ = make(tr("Zoom &Out"), StandardKeys(QKeySequence::ZoomOut, "Ctrl+-"), [this] {
    view_->SetZoom(std::max(view_->scale() - 1, BoardView::minZoom));
  });
  fitAction_ = make(tr("&Fit to Window"), key("Ctrl+0"), [this] { view_->SetZoom(0); });
  // The action is checkable, so triggered hands the lambda its new state.
  gridAction_ = make(tr("Show &Grid"), key("Ctrl+G"), [this](bool on) { view_->SetGridShown(on); });
  gridAction_->setCheckable(true);
  hiddenAction_ =
      make(tr("Show &Hidden"), key("Ctrl+H"), [this](bool on) { view_->SetHiddenShown(on); });
  hiddenAction_->setCheckable(true);
  // Has to agree with the view's initial hiddenShown_, since setChecked does not trigger the
  // action and so does not tell the view.
  hiddenAction_->setChecked(true);
  hiddenAction_->setToolTip(tr("Mark cells that look like another tile in the game"));

  playAction_ = make(tr("&Play-Test"), key("F5"), &EditorWindow::EnterPlayMode);
  solutionAction_ = make(tr("Show &Solution"), key("F6"), &EditorWindow::EnterSolutionMode);
  leaveAction_ = make(tr("&Back to Editing"), key("Esc"), &EditorWindow::LeaveMode);
}

void EditorWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(newAction_);
  file->addAction(openAction_);
  recentFiles_ = new RecentFiles(file->addMenu(tr("Open &Recent")), this);
  connect(recentFiles_, &RecentFiles::fileChosen, this, &EditorWindow::OnRecentFileChosen);
  file->addSeparator();
  file->addAction(saveAction_);
  file->addAction(saveAsAction_);
  file->addAction(exportPngAction_);
  file->addAction(exportGifAction_);
  file->addAction(webLinkAction_);
  file->addAction(webLinkPageAction_);
  file->addSeparator();
  file->addAction(quitAction_);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(undoAction_);
  edit->addAction(redoAction_);
  edit->addSeparator();
  // The same action objects serve the tool bar, so their checked and enabled states stay equal in
  // both places.
  for (QAction* action : toolActions_) edit->addAction(action);
  edit->addSeparator();
  edit->addAction(otherCodeAction_);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(zoomInAction_);
  view->addAction(zoomOutAction_);
  view->addAction(fitAction_);
  QMenu* zoom = view->addMenu(tr("&Zoom"));
  for (int factor = BoardView::minZoom; factor <= BoardView::maxZoom; ++factor) {
    // The factor is captured by value, since each entry needs its own number after the loop has
    // moved on.
    zoom->addAction(QStringLiteral("%1×").arg(factor), this,
                    [this, factor] { view_->SetZoom(factor); });
  }
  view->addSeparator();
  view->addAction(gridAction_);
  view->addAction(hiddenAction_);

  QMenu* level = menuBar()->addMenu(tr("&Level"));
  level->addAction(notesAction_);
  level->addAction(generateAction_);
  level->addSeparator();
  level->addAction(playAction_);
  level->addAction(solutionAction_);
  level->addAction(leaveAction_);
  QMenu* memory = level->addMenu(tr("Search &Memory"));
  auto* memories = new QActionGroup(this);
  // Stored in bytes; a missing setting reads as 0, which is Automatic.
  const auto chosen = static_cast<std::size_t>(QSettings().value(searchMemoryKey, 0).toULongLong());
  for (const std::size_t megabytes :
       std::initializer_list<std::size_t>{0, 256, 512, 1024, 2048, 4096, 8192, 16384}) {
    // Megabytes to bytes: 256 << 20 is 268435456. 0 stays 0.
    const std::size_t bytes = megabytes << 20;
    QAction* action =
        memory->addAction(bytes == 0 ? tr("&Automatic") : MemoryText(bytes), this, [this, bytes] {
          // The choice is saved and handed to the search in every mode, but a search is restarted
          // at once only while editing.
          QSettings().setValue(searchMemoryKey, static_cast<qulonglong>(bytes));
          verdict_.SetMemoryLimit(bytes);
          if (mode_ == Mode::Edit) verdict_.Start(document_.board());
        });
    action->setCheckable(true);
    action->setChecked(bytes == chosen);
    // Automatic is 0 bytes and so always stays available.
    action->setEnabled(bytes <= MachineMemory());
    memories->addAction(action);
    if (bytes == 0) {
      // What Automatic comes to depends on the memory free when a search starts: shown afresh.
      connect(memory, &QMenu::aboutToShow, action, [action] {
        action->setText(
            tr("&Automatic (%1 now, as velmora-level)").arg(MemoryText(DefaultMemoryLimit())));
      });
    }
  }
  // Falls back to Automatic when the saved size is not in the list or is more than this machine
  // has, such as 16384 MB saved and 8192 MB present. The saved setting itself is left as it was,
  // because setChecked does not trigger the action.
  if (memories->checkedAction() == nullptr || !memories->checkedAction()->isEnabled())
    memories->actions().front()->setChecked(true);
  // The first entry is Automatic, as 0 leads the list of sizes. Reading the menu rather than the
  // setting makes the search follow the fallback above.
  verdict_.SetMemoryLimit(memories->actions().front()->isChecked() ? 0 : chosen);
  level->addSeparator();
  level->addAction(solution_->previousAction());
  level->addAction(solution_->nextAction());
  level->addAction(solution_->playAction());

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&About Velmora Editor"), this, [this] {
    QMessageBox::about(this, tr("About Velmora Editor"),
                       tr("<p><b>Velmora Editor</b></p><p>Draws Velmora levels, tells while you "
                          "draw whether they can be solved and in how few key presses, shows the "
                          "solution, and lets you play-test on the game's own rules.</p>"));
  });
}

void EditorWindow::CreateToolBars() {
  QToolBar* main = addToolBar(tr("Main"));
  main->setObjectName(QStringLiteral("mainToolBar"));
  // A click on a button leaves the keyboard with the board, so that single-key commands go on
  // working.
  main->setFocusPolicy(Qt::NoFocus);
  main->addAction(newAction_);
  main->addAction(openAction_);
  main->addAction(saveAction_);
  main->addSeparator();
  main->addAction(undoAction_);
  main->addAction(redoAction_);
  main->addSeparator();
  for (QAction* action : toolActions_) main->addAction(action);
  main->addSeparator();
  main->addAction(gridAction_);
  main->addAction(hiddenAction_);

  // Below the board, always there: the ways into play-test and the solution, and the way back.
  // The solution's own bar joins it on the same line while a solution is shown, and the line is
  // as high as that bar from the start, so that neither moves the board.
  QToolBar* modes = new QToolBar(tr("Modes"), this);
  modes->setObjectName(QStringLiteral("modesToolBar"));
  modes->setFocusPolicy(Qt::NoFocus);
  modes->addAction(playAction_);
  modes->addAction(solutionAction_);
  modes->addAction(leaveAction_);
  addToolBar(Qt::BottomToolBarArea, modes);
  addToolBar(Qt::BottomToolBarArea, solution_->toolBar());
  // The taller of the two bars sets the height, whether or not the solution's bar is showing.
  modes->setMinimumHeight(
      std::max(modes->sizeHint().height(), solution_->toolBar()->sizeHint().height()));
}

void EditorWindow::CreateDocks() {
  palette_ = new TilePalette;
  auto* paletteDock = new QDockWidget(tr("Tiles"), this);
  paletteDock->setObjectName(QStringLiteral("paletteDock"));
  paletteDock->setWidget(palette_);
  // Movable and floatable but not closable, so the palette cannot be closed by its title bar.
  paletteDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::LeftDockWidgetArea, paletteDock);

  // The level checks: what the game will do differently from what the picture suggests.
  checks_ = new QListWidget;
  checks_->setFocusPolicy(Qt::NoFocus);
  checks_->setWordWrap(true);
  auto* checksDock = new QDockWidget(tr("Warnings"), this);
  checksDock->setObjectName(QStringLiteral("warningsDock"));
  checksDock->setWidget(checks_);
  checksDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::LeftDockWidgetArea, checksDock);
  // A click on a finding marks every cell it concerns.
  connect(checks_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    std::vector<Cell> cells;
    // Reads back the points that UpdateChecks stored on the item.
    for (const QVariant& cell : item->data(Qt::UserRole).toList())
      cells.push_back({cell.toPoint().x(), cell.toPoint().y()});
    view_->SetSelectedCells(cells);
  });
}

void EditorWindow::UpdateChecks() {
  checks_->clear();
  // The framed cells belonged to a finding on the previous board and may mean nothing on this one.
  view_->SetSelectedCells({});
  const std::vector<LevelFinding> findings = CheckLevel(document_.board());
  for (const LevelFinding& finding : findings) {
    // Giving the list as parent adds the item to it and makes the list its owner, so clear() above
    // deletes the old items.
    auto* item = new QListWidgetItem(FindingText(finding), checks_);
    item->setIcon(style()->standardIcon(finding.severity == FindingSeverity::Warning
                                            ? QStyle::SP_MessageBoxWarning
                                            : QStyle::SP_MessageBoxInformation));
    // Kept with the item, so that a later click needs neither the findings nor a second check.
    QVariantList cells;
    for (const FindingCell& cell : finding.cells) cells << QPoint(cell.x, cell.y);
    item->setData(Qt::UserRole, cells);
  }
  if (findings.empty()) {
    auto* item = new QListWidgetItem(tr("No warnings"), checks_);
    // Without flags the line is plain text that cannot be selected or clicked.
    item->setFlags(Qt::NoItemFlags);
  }
}

void EditorWindow::CreateStatusBar() {
  hoverLabel_ = new QLabel;
  modeLabel_ = new QLabel;
  verdictLabel_ = new QLabel;
  zoomLabel_ = new QLabel;
  verdictLabel_->setObjectName(QStringLiteral("verdict"));
  // The stretch gives the hover text the free space on the left; permanent widgets sit at the
  // right and are not covered by temporary messages.
  statusBar()->addWidget(hoverLabel_, 1);
  statusBar()->addPermanentWidget(modeLabel_);
  statusBar()->addPermanentWidget(verdictLabel_);
  statusBar()->addPermanentWidget(zoomLabel_);
  UpdateZoomStatus();
}

// The board in view, which outside editing need not be the document's: the document's board is
// passed on to the view by OnBoardChanged in Edit mode alone.
const Board& EditorWindow::ShownBoard() const { return view_->board(); }

void EditorWindow::OnBoardChanged() {
  if (mode_ == Mode::Edit) view_->SetBoard(document_.board());
  verdict_.Start(document_.board());
  UpdateChecks();
  // The tile under a mouse that has not moved may have changed, so its text is made again.
  OnHovered(hover_);
  UpdateActions();
}

void EditorWindow::OnVerdictChanged(const Verdict& verdict) {
  verdictLabel_->setText(VerdictText(verdict));
  // The solver's own account of what stopped it, for whoever wants the figures.
  verdictLabel_->setToolTip(verdict.state == Verdict::State::GaveUp ? verdict.reason : QString());
  // The solution and the GIF export depend on the verdict's state.
  UpdateActions();
}

void EditorWindow::OnHovered(std::optional<Cell> cell) {
  hover_ = cell;
  if (!cell) {
    hoverLabel_->clear();
    return;
  }
  // Read from the board in view, so that the text matches the picture in every mode.
  const TileCode code = ShownBoard()(cell->x, cell->y);
  hoverLabel_->setText(QStringLiteral("(%1, %2)  ").arg(cell->x).arg(cell->y) + TileText(code));
}

void EditorWindow::UpdateTitle() {
  const QString name =
      document_.fileName().isEmpty() ? tr("Untitled") : ShownName(BaseName(document_.fileName()));
  // Qt replaces [*] with its mark for unsaved changes while the window is flagged as modified, and
  // with nothing otherwise.
  setWindowTitle(name + QStringLiteral("[*] — Velmora Editor"));
  setWindowModified(document_.modified());
}

// Works out every state afresh from the mode, the undo stack and the verdict, so it can be called
// after a change to any of them, in any order and as often as needed.
void EditorWindow::UpdateActions() {
  const bool editing = mode_ == Mode::Edit;
  for (QAction* action : toolActions_) action->setEnabled(editing);
  otherCodeAction_->setEnabled(editing);
  // Tiles are chosen only for drawing: in the other modes the palette, like the tile keys, rests.
  palette_->setEnabled(editing);
  // Unlike showing the solution, exporting it does not depend on the mode, just on a solved
  // verdict.
  exportGifAction_->setEnabled(verdict_.current().state == Verdict::State::Solved);
  for (QAction* action :
       {newAction_, openAction_, saveAction_, saveAsAction_, notesAction_, generateAction_}) {
    action->setEnabled(editing);
  }
  recentFiles_->menu()->setEnabled(editing);
  const QUndoStack& edits = document_.undoStack();
  if (mode_ == Mode::Play) {
    // In play-test, Undo takes back moves of the game and not edits. The pointer is tested first,
    // as there may be no game yet.
    undoAction_->setEnabled(play_ && play_->canUndo());
    undoAction_->setText(tr("&Undo Move"));
    redoAction_->setEnabled(false);
    redoAction_->setText(tr("&Redo"));
  } else {
    // Covers editing and the solution view. In the latter both actions are disabled, though their
    // texts still name the steps on the stack.
    undoAction_->setEnabled(editing && edits.canUndo());
    undoAction_->setText(WithStep(tr("&Undo"), edits.undoText()));
    redoAction_->setEnabled(editing && edits.canRedo());
    redoAction_->setText(WithStep(tr("&Redo"), edits.redoText()));
  }
  playAction_->setEnabled(editing);
  solutionAction_->setEnabled(editing && verdict_.current().state == Verdict::State::Solved);
  leaveAction_->setEnabled(!editing);
}

void EditorWindow::UpdateZoomStatus() {
  // A fit shows the scale it came to, such as "Fit (3×)", while a fixed zoom of 3 reads "3×". This
  // is why the view reports a new zoom even if the scale stays the same.
  zoomLabel_->setText(view_->zoom() == 0 ? tr("Fit (%1×)").arg(view_->scale())
                                         : tr("%1×").arg(view_->zoom()));
}

void EditorWindow::OnRecentFileChosen(const QString& fileName) {
  // Asked before the file is touched: if the user backs out, the open level and the list both stay
  // as they are.
  if (!KeepOrDiscardChanges()) return;
  // A file that cannot be opened any more leaves the list.
  if (!OpenFile(fileName)) recentFiles_->Remove(fileName);
}

void EditorWindow::ShowError(const QString& title, const QString& message) {
  QMessageBox::critical(this, title, Sentence(message));
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // Done before the question about unsaved changes, so if the user cancels the closing, the window
  // stays open in Edit mode.
  if (mode_ != Mode::Edit) LeaveMode();
  if (KeepOrDiscardChanges()) {
    // The search stops once closing is certain; a cancelled close leaves it running.
    verdict_.Stop();
    event->accept();
  } else {
    event->ignore();
  }
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // Everything but the two key events of the view takes the usual way.
  if (watched != view_ ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) {
    return QMainWindow::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // An empty function means that the key has no command here, and the event then goes on to the
  // view and the shortcuts.
  const std::function<void()> command = KeyCommand(*key);
  if (!command) return QMainWindow::eventFilter(watched, event);
  // A shortcut override only asks whether the key is taken; the key press that follows runs it.
  if (event->type() == QEvent::KeyPress) command();
  // An accepted override makes Qt deliver the key as an ordinary press instead of triggering a
  // shortcut with the same key, so the commands found here win over the menus.
  key->accept();
  return true;
}

}  // namespace velmora::editor
