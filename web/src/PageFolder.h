// The page's folder of level files: the sample levels and whatever the player adds, in memory.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::web {

// A file that cannot be added; what() names it and says why.
class PageFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder is the current folder of the page's file system, so that a bare name typed at the
// prompt opens a file in it, exactly as the desktop game opens a name relative to its own.
class PageFolder {
 public:
  // Creates the folder `path` (absolute) and makes it the current folder.
  explicit PageFolder(const std::string& path);

  // Adds a file under its own name, replacing one of that name. A level text (a name ending in
  // .txt) is also packed into NAME.lvl beside it, as velmora-level pack packs it. Returns the
  // name to fill the prompt with: the level file's. Throws PageFolderError for a name that is no
  // plain file name, and LevelFileError or LevelTextError for a text that is not a level (the
  // text itself is added all the same).
  std::string Add(const std::string& name, std::string_view bytes);

  // The name under which a level from a link is added.
  static constexpr const char* sharedLevelName = "shared.lvl";

  // Adds the level that `link` carries as shared.lvl and returns that name. Throws
  // WebLinkError for a link whose level cannot be used.
  std::string AddLinkLevel(std::string_view link);

 private:
  static void Write(const std::string& name, std::string_view bytes);
};

}  // namespace velmora::web
