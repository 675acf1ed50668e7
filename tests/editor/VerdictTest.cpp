// The live verdict: a search per edit, the one before it cancelled, and never a verdict shown for
// a board other than the one on the screen.
#include <gtest/gtest.h>

#include <QMenu>
#include <stdexcept>

#include "EditorFixture.h"
#include "support/AsciiBoard.h"
#include "velmora/Solver.h"

namespace velmora::editor::test {
namespace {

using velmora::test::AsciiBoard;

// An open room with blocks and an exit behind a block that can only be pushed into its doorway,
// where it never moves again: nothing proves it unsolvable at a glance, and it has far more
// states than the test lets a search store, so the search runs until it is stopped or gives up.
// The arrow walled in at the bottom has the search store a state after every press, which
// fills its memory soonest.
Board Endless() {
  return AsciiBoard({
      "################",
      "#@.............#",
      "#..$.......$.###",
      "#............$.E",
      "#......$.....###",
      "#..............#",
      "#...$......$...#",
      "#..............#",
      "#..............#",
      "#.....$....$...#",
      "#..............#",
      "#..............#",
      "#...$.....$....#",
      "#..............#",
      "#..............#",
      "#######>########",
  });
}

TEST(VerdictText, SaysWhatTheSearchFound) {
  Verdict verdict;
  verdict.state = Verdict::State::Solved;
  verdict.moves = {KeyUp, KeyUp, KeyRight};
  EXPECT_EQ(VerdictText(verdict), QStringLiteral("Solvable in 3 key presses"));
  verdict.state = Verdict::State::NoSolution;
  verdict.reason = QStringLiteral("no exit");
  EXPECT_EQ(VerdictText(verdict), QStringLiteral("No solution: no exit"));
  verdict.state = Verdict::State::GaveUp;
  verdict.states = 1000;
  verdict.memoryLimit = std::size_t{2} << 30;
  EXPECT_EQ(VerdictText(verdict),
            QStringLiteral(
                "Gave up: the search memory of 2 GB is full; raise it in Level > Search Memory"));
  verdict.state = Verdict::State::Searching;
  EXPECT_EQ(VerdictText(verdict), QStringLiteral("Searching… 1,000 states"));
  verdict.lowerBound = 17;
  EXPECT_EQ(VerdictText(verdict),
            QStringLiteral("Searching… 1,000 states, at least 17 key presses"));
  verdict.state = Verdict::State::Failed;
  verdict.reason = QStringLiteral("a stored state has no state before it");
  EXPECT_EQ(VerdictText(verdict),
            QStringLiteral("Search failed: a stored state has no state before it"));
}

class LiveVerdict : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Every verdict the window is told about must be for the board it shows then.
    connect = QObject::connect(
        &window->verdictSearch(), &VerdictSearch::verdictChanged, [this](const Verdict& verdict) {
          ++reports;
          if (verdict.board != window->document().board()) ++stale;
          if (verdict.generation != window->verdictSearch().current().generation) ++stale;
        });
  }
  void TearDown() override {
    QObject::disconnect(connect);
    EditorTest::TearDown();
  }
  void Load(const Board& board) {
    window->document().Reset(board, {}, QString(), LevelFormat::LevelFile, {});
  }

  QMetaObject::Connection connect;
  int reports = 0;
  int stale = 0;
};

TEST_F(LiveVerdict, AnEditStopsTheSearchAndStartsOneOnTheNewBoard) {
  Load(Endless());
  // The long search reports progress while it runs.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        return window->verdictText().startsWith(QStringLiteral("Searching… ")) &&
               window->verdictSearch().current().states > 0;
      },
      20000))
      << window->verdictText().toStdString();
  const std::uint64_t generation = window->verdictSearch().current().generation;

  // Put an exit next to the player: the new board is solved in one key press.
  Type(QStringLiteral("E"));
  Click({2, 1});
  EXPECT_GT(window->verdictSearch().current().generation, generation);
  WaitForVerdict();
  EXPECT_EQ(window->verdictText(), QStringLiteral("Solvable in 1 key press"));
  // The stopped search ends soon and never reports: once the pool is idle, the verdict stands.
  window->verdictSearch().WaitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->verdictText(), QStringLiteral("Solvable in 1 key press"));
  EXPECT_EQ(stale, 0);
  EXPECT_GT(reports, 2);
}

TEST_F(LiveVerdict, ManyQuickEditsEndWithTheVerdictOfTheLastBoard) {
  Load(Endless());
  Type(QStringLiteral("#"));
  // A stroke along the second row: a search per painted cell, each stopping the one before.
  Drag({{2, 2}, {14, 2}});
  Type(QStringLiteral("E"));
  Click({1, 2});
  WaitForVerdict();
  EXPECT_EQ(window->verdictText(), QStringLiteral("Solvable in 1 key press"));
  EXPECT_EQ(window->verdictSearch().current().board, window->document().board());
  // Undo brings back a board without the exit: its own search, its own verdict.
  window->document().undoStack().undo();
  EXPECT_TRUE(window->verdictSearch().searching());
  window->document().undoStack().undo();
  window->verdictSearch().SetMemoryLimit(std::size_t{16} << 20);
  window->document().undoStack().redo();  // the stroke again, searched with the small limit
  WaitForVerdict();
  EXPECT_EQ(window->verdictText(),
            QStringLiteral(
                "Gave up: the search memory of 16 MB is full; raise it in Level > Search Memory"));
  window->verdictSearch().WaitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(stale, 0);
}

TEST(MemoryText, SaysSizesInWholeOrTenthsOfTheirUnit) {
  const struct {
    std::size_t bytes;
    const char* text;
  } cases[] = {{std::size_t{256} << 20, "256 MB"},
               {std::size_t{1} << 30, "1 GB"},
               {std::size_t{3} << 29, "1.5 GB"},
               {(std::size_t{15} << 29) + 12345, "7.5 GB"},
               {std::size_t{16} << 30, "16 GB"}};
  for (const auto& c : cases) EXPECT_EQ(MemoryText(c.bytes), QString::fromLatin1(c.text));
}

// The live search gets what the level tool's search gets at its defaults, a share of the
// memory available and no state limit, so that the editor solves whatever the tool solves; the
// menu offers sizes in words.
TEST_F(LiveVerdict, TheSearchHasTheLevelToolsMemoryAndNoStateLimit) {
  std::vector<SolveOptions> given;
  window->verdictSearch().SetSearchFunction(
      [&given](const Board& level, const SolveOptions& options) {
        given.push_back(options);
        return Solve(level, options);
      });
  Load(AsciiBoard({"#####", "#@.E#", "#####"}));
  WaitForVerdict();
  window->verdictSearch().WaitForIdle();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].maxStates, 0u);
  const double automatic = static_cast<double>(DefaultMemoryLimit());
  EXPECT_NEAR(static_cast<double>(given[0].memoryLimit), automatic, automatic * 0.1);

  QMenu* memory = nullptr;
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    if (menu->title().remove(QLatin1Char('&')) == QStringLiteral("Search Memory")) memory = menu;
  }
  ASSERT_NE(memory, nullptr);
  QAction* twoGigabytes = nullptr;
  QStringList texts;
  for (QAction* action : memory->actions()) {
    texts << action->text();
    if (action->text() == QStringLiteral("2 GB")) twoGigabytes = action;
  }
  EXPECT_TRUE(texts.front().contains(QStringLiteral("Automatic")))
      << texts.join(", ").toStdString();
  EXPECT_FALSE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Mi")))
      << texts.join(", ").toStdString();
  EXPECT_TRUE(memory->actions().front()->isChecked()) << "Automatic is the default";
  ASSERT_NE(twoGigabytes, nullptr) << texts.join(", ").toStdString();
  twoGigabytes->trigger();
  WaitForVerdict();
  window->verdictSearch().WaitForIdle();
  ASSERT_EQ(given.size(), 2u) << "a new limit searches again";
  EXPECT_EQ(given[1].memoryLimit, std::size_t{2} << 30);
  EXPECT_EQ(given[1].maxStates, 0u);
  memory->actions().front()->trigger();  // back to the default for the other tests
}

TEST_F(LiveVerdict, NoSolutionSaysWhyInTheSolversWords) {
  const struct {
    Board board;
    const char* says;
  } cases[] = {
      // The block can only be pushed next to the exit, where it never moves again: searched.
      {AsciiBoard({"######", "#@$.E#", "######"}), "explored"},
      // The block next to the exit never moves: no search needed.
      {AsciiBoard({"#####", "#@$E#", "#####"}), "can never move again"},
      {AsciiBoard({"#####", "#@..#", "#$..#", "#####"}), "no exit"},
      {AsciiBoard({"######", "#@.#E#", "######"}), "can never be reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Load(c.board);
    WaitForVerdict();
    const SolveResult result = Solve(c.board);
    ASSERT_EQ(result.outcome, SolveOutcome::NoSolution);
    EXPECT_NE(result.reason.find(c.says), std::string::npos) << result.reason;
    EXPECT_EQ(window->verdictText(),
              QStringLiteral("No solution: ") + QString::fromStdString(result.reason));
  }
  EXPECT_EQ(stale, 0);
}

TEST_F(LiveVerdict, AnErrorInTheSearchIsShownAsThatErrorAndNotAsGivingUp) {
  window->verdictSearch().SetSearchFunction([](const Board&, const SolveOptions&) -> SolveResult {
    throw std::logic_error("a stored state has no state before it");
  });
  Load(AsciiBoard({"#####", "#@.E#", "#####"}));
  WaitForVerdict();
  EXPECT_EQ(window->verdictSearch().current().state, Verdict::State::Failed);
  EXPECT_EQ(window->verdictText(),
            QStringLiteral("Search failed: a stored state has no state before it"));
  // The next board is searched again, by the search that is in place then.
  window->verdictSearch().SetSearchFunction(
      [](const Board& level, const SolveOptions& options) { return Solve(level, options); });
  Type(QStringLiteral("E"));
  Click({2, 1});
  WaitForVerdict();
  EXPECT_EQ(window->verdictText(), QStringLiteral("Solvable in 1 key press"));
  EXPECT_EQ(stale, 0);
}

}  // namespace
}  // namespace velmora::editor::test
