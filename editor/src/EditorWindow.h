// The editor's main window: menus, tool bar, status bar, the board, the palette, the live
// verdict, play-test and the solution viewer.
#pragma once

#include <QActionGroup>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "BoardView.h"
#include "FileDialogs.h"
#include "GenerateDialog.h"
#include "LevelDocument.h"
#include "PlaySession.h"
#include "RecentFiles.h"
#include "SolutionViewer.h"
#include "TilePalette.h"
#include "VerdictSearch.h"

namespace velmora::editor {

class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  enum class Tool { Brush, Rectangle, Fill, Pick };
  enum class Mode { Edit, Play, Solution };

  explicit EditorWindow(QWidget* parent = nullptr);
  ~EditorWindow() override;

  // Files. Each shows a message naming the file and the problem when it fails, and then leaves
  // the editor as it was. OpenFile and NewLevel do not ask about unsaved changes; the menu
  // commands do, through KeepOrDiscardChanges. Saving a title, hint or comments into a level
  // file, which holds only the board, asks whether to save a level text instead.
  bool OpenFile(const QString& fileName);
  void NewLevel();
  bool Save();
  bool SaveAs();
  bool SaveTo(const QString& fileName);
  // The board as the game shows it, each sheet pixel as scale × scale pixels (1× as
  // velmora-level render draws it, whatever the zoom).
  bool ExportPng(const QString& fileName, int scale = 1);
  // An animated GIF of the shortest solution, a frame per key press; needs a solved verdict.
  bool ExportGif(const QString& fileName, int scale = 1);
  // Generates a level by `request` and opens it as a new level that no file holds yet (its
  // notes tell how to make it again); a request that meets no candidate is reported and leaves
  // the editor as it was. Does not ask about unsaved changes; Level > Generate… does.
  bool GenerateLevel(const GenerateOptions& request);
  // Puts a link to the web edition that carries the board on the clipboard: the page of the
  // settings' webLinkPage, by default the installed one, as velmora-level link.
  bool CopyWebLink();
  // The page that web links start with.
  static QString WebLinkPage();
  // Asks what to do with unsaved changes, if there are any: true when the caller may go on (the
  // changes were saved or discarded, or there were none).
  bool KeepOrDiscardChanges();

  void SetTool(Tool tool);
  Tool tool() const { return tool_; }

  void EnterPlayMode();
  void EnterSolutionMode();
  void LeaveMode();
  Mode mode() const { return mode_; }

  LevelDocument& document() { return document_; }
  VerdictSearch& verdictSearch() { return verdict_; }
  BoardView& boardView() { return *view_; }
  TilePalette& tilePalette() { return *palette_; }
  const PlaySession* playSession() const { return play_.get(); }
  SolutionViewer& solutionViewer() { return *solution_; }
  RecentFiles& recentFiles() { return *recentFiles_; }
  QString verdictText() const { return verdictLabel_->text(); }
  QString hoverText() const { return hoverLabel_->text(); }
  QString modeText() const { return modeLabel_->text(); }
  QListWidget& checksList() { return *checks_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A level file or text dropped on the window is opened, as Open would.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateDocks();
  void CreateStatusBar();

  // What to do with notes that a level file cannot hold.
  enum class NotesAnswer { SaveText, BoardOnly, Cancel };
  NotesAnswer AskAboutNotes(const QString& fileName);
  QString AskForLevelName(const QString& start);

  // Menu commands that ask first.
  void AskToOpen();
  void AskForNew();
  void AskToExportPng();
  void AskToExportGif();
  void AskForNotes();
  void AskForWebLinkPage();
  void AskToGenerate();
  std::optional<ExportChoice> AskForExportName(const QString& title, const QString& extension,
                                               const QString& filter);
  void Undo();
  void Redo();

  void OnBoardChanged();
  void OnVerdictChanged(const Verdict& verdict);
  // With the player chosen, every tool but Pick moves the figure to the cell; Ctrl places
  // another player as the tool paints any other tile.
  void OnCellPressed(Cell cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void OnCellDragged(Cell cell);
  void OnReleased();
  void OnHovered(std::optional<Cell> cell);
  void OnRecentFileChosen(const QString& fileName);
  // What a key on the board does in the current mode, or nothing. The key press runs it, and
  // the shortcut override claims exactly the keys that have one, so that no shortcut takes a key
  // that the mode handles.
  std::function<void()> KeyCommand(const QKeyEvent& key);
  std::function<void()> EditKeyCommand(const QKeyEvent& key);
  std::function<void()> PlayKeyCommand(const QKeyEvent& key);

  void ShowError(const QString& title, const QString& message);
  void UpdateTitle();
  void UpdateActions();
  void UpdatePlayStatus();
  void UpdateSolutionView();
  void UpdateZoomStatus();
  void UpdateChecks();
  const Board& ShownBoard() const;

  LevelDocument document_;
  VerdictSearch verdict_;
  BoardView* view_ = nullptr;
  TilePalette* palette_ = nullptr;
  QListWidget* checks_ = nullptr;
  QLabel* hoverLabel_ = nullptr;
  QLabel* modeLabel_ = nullptr;
  QLabel* verdictLabel_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  RecentFiles* recentFiles_ = nullptr;
  SolutionViewer* solution_ = nullptr;

  QAction* newAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* exportPngAction_ = nullptr;
  QAction* exportGifAction_ = nullptr;
  QAction* notesAction_ = nullptr;
  QAction* webLinkAction_ = nullptr;
  QAction* webLinkPageAction_ = nullptr;
  QAction* generateAction_ = nullptr;
  QAction* quitAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* otherCodeAction_ = nullptr;
  QActionGroup* toolGroup_ = nullptr;
  QAction* toolActions_[4] = {};
  QAction* zoomInAction_ = nullptr;
  QAction* zoomOutAction_ = nullptr;
  QAction* fitAction_ = nullptr;
  QAction* gridAction_ = nullptr;
  QAction* hiddenAction_ = nullptr;
  QAction* playAction_ = nullptr;
  QAction* solutionAction_ = nullptr;
  QAction* leaveAction_ = nullptr;

  Tool tool_ = Tool::Brush;
  Tool toolBeforePick_ = Tool::Brush;
  Mode mode_ = Mode::Edit;
  TileCode strokeCode_ = Floor;
  bool strokeMovesFigure_ = false;
  std::optional<Cell> rectangleStart_;
  std::optional<Cell> rectangleEnd_;
  TileCode rectangleCode_ = Floor;
  std::optional<Cell> hover_;
  std::unique_ptr<PlaySession> play_;
  GenerateOptions generateRequest_ = DefaultGenerateRequest();
};

}  // namespace velmora::editor
