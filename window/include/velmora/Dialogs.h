// The game's three dialogs: the start-up prompt, the win message and the start-up error report.
#pragma once

#include <QString>
#include <cstdio>
#include <string>

class QWidget;

namespace velmora {

inline constexpr const char* applicationTitle = "Velmora";

// Asks for the level file in a modal input box ("Filename:", empty field, OK and Cancel) and
// returns the name exactly as typed, in the file system's encoding; empty on Cancel or close.
std::string AskLevelFileName();

// "You have won this level!" in an application-modal box with one OK button and no icon;
// returns when the user has closed it.
void ShowWinMessageBox(QWidget* parent);

// Tells the user why the game could not start: an error box, and the same text on `err`.
// Returns the exit status for the program, which is not zero.
int ReportStartupError(const QString& problem, std::FILE* err = stderr);

}  // namespace velmora
