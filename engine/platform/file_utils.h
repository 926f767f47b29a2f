// Finds asset files through an ordered list of search paths below one root.
#pragma once
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils& shared();

  // Folder that relative search paths are taken from.
  void setResourceRoot(const std::string& root);
  const std::string& getResourceRoot() const { return root_; }
  void addSearchPath(const std::string& path);
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  // The first existing file of that name along the search paths, or an empty
  // text. An absolute path that exists is returned unchanged.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
  // Whole file contents; false when it cannot be read.
  bool readFile(const std::string& fullPath, std::string& contents) const;
  // Where the game may keep its data (settings store).
  void setWritablePath(const std::string& path) { writablePath_ = path; }
  const std::string& getWritablePath() const { return writablePath_; }

 private:
  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
};

}  // namespace engine
