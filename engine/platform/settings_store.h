// Key-value settings that survive the process: integers, booleans and text,
// read with a default. Writes are visible at once and reach the file only on
// flush(), which commits the keys written since the previous flush, and only
// those, in one transaction. Another program on the same file is seen: a read
// after it committed re-reads the file, and update() runs a read-modify-write
// as one write transaction, so two instances never undo each other's writes.
// Without open() (tests of game logic) the store lives in memory only. Main
// thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
  // Only a file SQLite finds corrupt, or no database at all, is damaged: it
  // is moved aside to "<file>.damaged-<n>" and the store starts empty on a
  // fresh file. A file that can be read but not written (its mode, its
  // folder's, a full disk, an I/O error) is used read-only; one that cannot
  // be read, or holds no settings table, leaves the store on defaults. Both
  // are logged in one line and leave the file untouched, so it is whole
  // again once the cause is gone; writes then last until the process ends.
  // False when no file could be read.
  bool open(const std::string& filePath, Journal journal = Journal::WriteAheadLog);
  // Flushes, then closes the file; the values stay readable in memory.
  void close();
  // A file is read, whether or not it can be written.
  bool isOpen() const;
  // A flush reaches a file.
  bool isWritable() const;

  // A key stored with another type, or with a value its type cannot hold,
  // reads as the default.
  int getIntegerForKey(const std::string& key, int defaultValue) const;
  void setIntegerForKey(const std::string& key, int value);
  bool getBoolForKey(const std::string& key, bool defaultValue) const;
  void setBoolForKey(const std::string& key, bool value);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;
  void setStringForKey(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;

  void flush();
  // Called after every flush or update() that wrote changes to the file:
  // the web host copies the file to lasting storage then. Null: nothing is
  // called.
  void setFlushedListener(std::function<void()> listener) { flushed_ = std::move(listener); }

  // Runs change, its reads and its writes, as one write transaction on the
  // latest stored values: no other program writes between its reads and its
  // writes, which are committed together with any still pending (a flush()
  // inside change waits for that commit). False when the writes did not
  // reach the file; they then hold in memory, pending like any other.
  bool update(const std::function<void()>& change);

  // Every key, sorted.
  std::vector<Entry> entries() const;
  // The keys, sorted, whose latest values are not in the file: a flush
  // failed, the file is read-only, or there is no file at all. Every write
  // the game makes is flushed at once, so between frames these are the
  // values that could not be saved.
  std::vector<std::string> unsavedKeys() const;

  // Closes the file (flushing it) and forgets every value.
  void resetForTests();

 private:
  using Value = std::variant<int, bool, std::string>;
  using Values = std::map<std::string, Value>;
  class Database;

  void set(const std::string& key, Value value);
  // Reads the file again when another connection has committed since the
  // last read; cheap when nothing changed, so every read can ask.
  void refresh() const;
  // values_ := the stored rows with the pending writes on top.
  void reload() const;
  bool commitPending(std::string& reason);

  mutable Values values_;  // the file as last read, with pending_ on top
  Values pending_;         // written since the last flush
  std::unique_ptr<Database> database_;
  bool updating_ = false;
  std::function<void()> flushed_;
};

}  // namespace engine
