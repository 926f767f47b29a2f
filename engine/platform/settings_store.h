// Key-value settings that survive the process: integers, booleans and text,
// read with a default. Writes are visible at once and reach the file only on
// flush(), all writes since the previous flush in one transaction. Without
// open() (tests of game logic) the store lives in memory only. Main thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
 public:
  struct Entry {
    enum class Type { Integer, Boolean, Text };
    std::string key;
    Type type = Type::Text;
    std::string text;  // the value as text: decimal, "true"/"false", or itself
    int integer = 0;
    bool boolean = false;
  };

  // How the file keeps a flush whole. A write-ahead log makes a flush cheap
  // but needs shared memory, which a browser's file system does not have; a
  // rollback journal leaves the file alone complete after every flush.
  enum class Journal { WriteAheadLog, Rollback };

  static SettingsStore& shared();

  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Closes any open file, then loads filePath (creating it and its folder).
  // A damaged file is moved aside to "<file>.damaged-<n>" and the store starts
  // empty on a fresh file. False when no file could be used: the store then
  // works in memory.
  bool open(const std::string& filePath, Journal journal = Journal::WriteAheadLog);
  // Flushes, then closes the file; the values stay readable in memory.
  void close();
  bool isOpen() const;

  // A key stored with another type reads as the default.
  int getIntegerForKey(const std::string& key, int defaultValue) const;
  void setIntegerForKey(const std::string& key, int value);
  bool getBoolForKey(const std::string& key, bool defaultValue) const;
  void setBoolForKey(const std::string& key, bool value);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;
  void setStringForKey(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;

  void flush();
  // Called after every flush that wrote the file: the web host copies the
  // file to lasting storage then. Null: nothing is called.
  void setFlushedListener(std::function<void()> listener) { flushed_ = std::move(listener); }

  // Every key, sorted.
  std::vector<Entry> entries() const;

  // Closes the file (flushing it) and forgets every value.
  void resetForTests();

 private:
  using Value = std::variant<int, bool, std::string>;
  class Database;

  void set(const std::string& key, Value value);

  std::map<std::string, Value> values_;
  std::map<std::string, Value> pending_;  // written since the last flush
  std::unique_ptr<Database> database_;
  std::function<void()> flushed_;
};

}  // namespace engine
