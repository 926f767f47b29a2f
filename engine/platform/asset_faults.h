// Asset files that are missing or damaged. Each file is reported once:
// every listener is told (the host says it on standard error, the game shows
// the player a message box); a second report of the same file changes
// nothing. Whoever reports has logged the failure in its own words.
//
// The build writes a catalogue of every asset file, "catalogue.txt" at the
// assets folder's root, one line a file: its CRC-32 in hexadecimal, its size
// in bytes and its path below the root ("res/title_sprites.png"). The start
// check (checkInstalled) finds what it cheaply can from it: a file missing
// or of the wrong size, and a damaged font or licence (those few are read
// whole). verify() reads a small file whole and compares its checksum, for
// the files the engine reads itself (sheets, sounds); pictures are checked
// by their decoder, whose format carries checksums of its own.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AssetFaults {
 public:
  struct Fault {
    std::string file;    // below the assets folder, as the catalogue names it
    std::string reason;  // what is wrong with it
  };
  using Listener = std::function<void(const Fault&)>;

  static constexpr const char* kCatalogueFile = "catalogue.txt";

  static AssetFaults& shared();

  // `file` is a full path, or a name as the game asks for it along the
  // search paths; it is reported under its path below the assets folder.
  void report(const std::string& file, const std::string& reason);
  // A file the game asked for and did not find. Reported only for an
  // install with a catalogue: a web page fetches its files as they are
  // needed (one may not be there yet) and says itself what it could not
  // fetch.
  void reportMissing(const std::string& file);
  // Whether that file was reported.
  bool isFaulty(const std::string& file) const;
  const std::vector<Fault>& faults() const { return faults_; }

  // Told of every fault from now on, until removed (by the returned number).
  int addListener(Listener listener);
  void removeListener(int id);

  // Reports every file of the folders given (below the assets root) that
  // the catalogue names and that is missing or not of its size, and every
  // file of `readWhole` folders whose checksum differs. Without a catalogue
  // (a web page fetches its files as they are needed) it checks nothing,
  // with a log line. Returns how many faults it found.
  size_t checkInstalled(const std::vector<std::string>& folders, const std::vector<std::string>& readWhole);
  // A file read whole against its catalogue entry: false (reported) when
  // its bytes differ. A file the catalogue does not name passes. Each file
  // is read once; later calls answer from memory.
  bool verify(const std::string& fullPath);

 private:
  struct Entry {
    uint32_t checksum = 0;
    uint64_t bytes = 0;
  };
  // The catalogue of the current assets folder, read on first use.
  const std::map<std::string, Entry>& catalogue() const;
  // The path below the assets root of a full path or a searched-for name.
  std::string nameOf(const std::string& file) const;
  bool checkWhole(const std::string& name, const Entry& entry);

  std::vector<Fault> faults_;
  std::set<std::string> faulty_;
  std::map<std::string, bool> verified_;       // by name below the root
  std::map<std::string, bool> verifiedPaths_;  // by the path asked for
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  mutable std::map<std::string, Entry> catalogue_;
  mutable bool catalogueRead_ = false;
  mutable bool catalogueFound_ = false;
};

}  // namespace engine
