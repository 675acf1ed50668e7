// The page's folder of level files, kept in the file system that emscripten holds in memory.
#include "PageFolder.h"

#include <filesystem>
#include <fstream>

#include "velmora/LevelSource.h"
#include "velmora/WebLink.h"

namespace velmora::web {

namespace {

std::string_view Bytes(const Board& board) {
  return {reinterpret_cast<const char*>(board.cells.data()), board.cells.size()};
}

}  // namespace

PageFolder::PageFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  std::filesystem::current_path(path);
}

void PageFolder::Write(const std::string& name, std::string_view bytes) {
  // Names come from the player's own files; anything but a plain name would leave the folder.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    throw PageFolderError("'" + name + "' is not a file name that the folder can hold");
  }
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw PageFolderError("'" + name + "' cannot be written into the page's folder");
}

std::string PageFolder::Add(const std::string& name, std::string_view bytes) {
  Write(name, bytes);
  if (!IsLevelTextName(name)) return name;
  const LevelSource text = ReadLevelSource(name, LevelSourceKind::Text);
  const std::string levelName = name.substr(0, name.size() - 4) + ".lvl";
  Write(levelName, Bytes(text.level.board));
  return levelName;
}

std::string PageFolder::AddLinkLevel(std::string_view link) {
  Write(sharedLevelName, Bytes(LevelFromWebLink(link)));
  return sharedLevelName;
}

}  // namespace velmora::web
