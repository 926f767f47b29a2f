// SQLite side of the settings store. Reads are served from memory; the file
// is read again only when PRAGMA data_version says another connection has
// committed, so a read that finds nothing new costs one cheap pragma and no
// file I/O. flush() writes the pending changes in one transaction through
// cached, bound statements. WAL with synchronous=NORMAL keeps a flush cheap
// and the file intact when the process is killed at any moment; a rollback
// journal (the web's) commits into the file itself, so once a flush is over
// the file alone holds everything.
#include "engine/platform/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/engine_services.h"

namespace engine {
namespace {

constexpr const char* kTable = "settings";
// "IF NOT EXISTS": two first launches at once both find the file empty and
// both create the table; the second finds it there.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "value NOT NULL) WITHOUT ROWID";
constexpr const char* kTypeInteger = "integer";
constexpr const char* kTypeBoolean = "boolean";
constexpr const char* kTypeText = "text";
// How long a write waits for another instance's transaction on the same file.
constexpr int kBusyTimeoutMs = 5000;

// Only these say the bytes of the file are wrong. Everything else (a mode,
// a full disk, an I/O error, a lock) is about the file's surroundings and
// passes once they change, so the file must stay as it is.
bool isDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// The "file:" URI of a path, for opening it with URI parameters.
std::string fileUri(const std::string& path) {
  constexpr const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri;
}

}  // namespace

class SettingsStore::Database {
 public:
  enum class Status { Writable, ReadOnly, Unreadable, Damaged };

  // Opens (or creates) the file and reads every valid row into `values`.
  // `out` is set when the file can be read (Writable or ReadOnly); `reason`
  // says why it is not Writable. Damaged: SQLite found the file corrupt or
  // no database, so it may be replaced.
  static Status open(const std::string& path, Journal journal, Values& values, std::string& reason,
                     std::unique_ptr<Database>& out) {
    auto database = std::unique_ptr<Database>(new Database(path, journal));
    Status status = database->start(values, reason);
    if (status == Status::Writable || status == Status::ReadOnly) out = std::move(database);
    return status;
  }

  ~Database() { finalizeAndClose(); }

  bool writable() const { return writable_; }

  // True when another connection has committed since the last call.
  bool changed() {
    sqlite3_int64 version = seenVersion_;
    if (sqlite3_step(dataVersion_) == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    if (version == seenVersion_) return false;
    seenVersion_ = version;
    return true;
  }

  // Every row a setting can hold; any other reads as missing, logged once
  // per key. Returns SQLite's code: SQLITE_DONE when read.
  int load(Values& values) {
    Values rows;
    int code = forEachRow("SELECT key, type, value FROM settings", [&](sqlite3_stmt* row) {
      std::string key = columnText(row, 0);
      std::string type = columnText(row, 1);
      int storage = sqlite3_column_type(row, 2);
      sqlite3_int64 number = sqlite3_column_int64(row, 2);
      if (type == kTypeText && storage == SQLITE_TEXT) {
        rows[key] = columnText(row, 2);
      } else if (type == kTypeInteger && storage == SQLITE_INTEGER && number >= INT_MIN &&
                 number <= INT_MAX) {
        rows[key] = static_cast<int>(number);
      } else if (type == kTypeBoolean && storage == SQLITE_INTEGER && (number == 0 || number == 1)) {
        rows[key] = number == 1;
      } else if (reportedRows_.insert(key).second) {
        logf("Setting %s in %s holds no valid value of its type \"%s\"; it reads as missing.", key.c_str(),
             path_.c_str(), type.c_str());
      }
    });
    if (code == SQLITE_DONE) values = std::move(rows);
    return code;
  }

  // Starts a write transaction, waiting for another writer to finish.
  bool begin(std::string& reason) { return run(begin_, reason); }

  // Writes every change in the open transaction and commits it; on failure
  // rolls back, so nothing is written.
  bool commit(const Values& changes, std::string& reason) {
    for (const auto& [key, value] : changes) {
      if (!bindAndStep(key, value, reason)) {
        rollback();
        return false;
      }
    }
    if (run(commit_, reason)) return true;
    rollback();
    return false;
  }

 private:
  enum class Verdict { Ok, Damaged, NotOurs, Failed };

  Database(std::string path, Journal journal) : path_(std::move(path)), journal_(journal) {}

  void finalizeAndClose() {
    for (sqlite3_stmt** statement : {&dataVersion_, &begin_, &commit_, &rollback_, &upsert_}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
  }

  // SQLite's message, with the system's reason where SQLite keeps one.
  std::string describe(int code) const {
    int extended = db_ ? sqlite3_extended_errcode(db_) : code;
    // A write-ahead log needs files beside the database: SQLite only says
    // "readonly" when the folder refuses them.
    std::string folder = std::filesystem::path(path_).parent_path().string();
    if ((extended == SQLITE_READONLY_CANTINIT || extended == SQLITE_READONLY_DIRECTORY) &&
        ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
      return std::string("its folder cannot be written: ") + std::strerror(errno);
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    int primary = code & 0xff;
    int error = db_ ? sqlite3_system_errno(db_) : 0;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && error != 0)
      text += std::string(": ") + std::strerror(error);
    return text;
  }

  Verdict failure(int code, std::string& reason) const {
    reason = describe(code);
    return isDamageCode(code) ? Verdict::Damaged : Verdict::Failed;
  }

  // Reads and checks the file before anything in it is changed, so that a
  // file set aside as damaged keeps exactly the bytes it had, and one that
  // cannot be written is only read.
  Status start(Values& values, std::string& reason) {
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
      reason = describe(code);
      return Status::Unreadable;
    }
    bool fresh = false;
    Verdict verdict = read(values, fresh, reason);
    if (verdict == Verdict::Failed) return readUnchanging(values);
    if (verdict != Verdict::Ok) return verdict == Verdict::Damaged ? Status::Damaged : Status::Unreadable;
    if (sqlite3_db_readonly(db_, "main") == 1) {
      reason = "the file is read-only";
      return Status::ReadOnly;
    }
    std::string setupReason;
    if (!prepareWriting(fresh, setupReason)) {
      reason = setupReason;
      return Status::ReadOnly;
    }
    // The table is ours now; another instance may have filled it first.
    if (fresh && (code = load(values)) != SQLITE_DONE) {
      reason = describe(code);
      return Status::ReadOnly;
    }
    writable_ = true;
    return Status::Writable;
  }

  Verdict read(Values& values, bool& fresh, std::string& reason) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    int code =
        sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_, nullptr);
    if (code != SQLITE_OK) return failure(code, reason);
    changed();  // reads from here on see what was committed after this
    // The first statement reads the header: a file that is no database fails here.
    if (Verdict verdict = quickCheck(reason); verdict != Verdict::Ok) return verdict;
    if (Verdict verdict = checkSchema(fresh, reason); verdict != Verdict::Ok) return verdict;
    if (fresh) return Verdict::Ok;
    code = load(values);
    return code == SQLITE_DONE ? Verdict::Ok : failure(code, reason);
  }

  // When even reading fails (a folder that cannot be written holds no room
  // for the shared-memory index; a full disk or an I/O error at start), the
  // file is read as it is on disk, as an unchanging file. The reason of the
  // first failure is kept: it is the one worth telling.
  Status readUnchanging(Values& values) {
    finalizeAndClose();
    std::string uri = fileUri(path_) + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
      return Status::Unreadable;
    bool fresh = false;
    std::string ignored;
    Verdict verdict = read(values, fresh, ignored);
    if (verdict == Verdict::Ok) return Status::ReadOnly;
    values.clear();
    return verdict == Verdict::Damaged ? Status::Damaged : Status::Unreadable;
  }

  Verdict quickCheck(std::string& reason) {
    std::string verdict;
    int code = forEachRow("PRAGMA quick_check", [&](sqlite3_stmt* row) {
      if (!verdict.empty()) verdict += "; ";
      verdict += columnText(row, 0);
    });
    if (code != SQLITE_DONE) return failure(code, reason);
    if (verdict == "ok") return Verdict::Ok;
    reason = "integrity check failed: " + verdict;
    return Verdict::Damaged;
  }

  // A file without tables is fresh; one with anything but our table is not
  // ours, and is left to whatever made it.
  Verdict checkSchema(bool& fresh, std::string& reason) {
    std::set<std::string> tables;
    int code = forEachRow("SELECT name FROM sqlite_schema WHERE type = 'table'",
                          [&](sqlite3_stmt* row) { tables.insert(columnText(row, 0)); });
    if (code != SQLITE_DONE) return failure(code, reason);
    fresh = tables.empty();
    if (fresh) return Verdict::Ok;
    std::vector<std::string> columns;
    if (tables == std::set<std::string>{kTable}) {
      code = forEachRow("PRAGMA table_info(settings)",
                        [&](sqlite3_stmt* row) { columns.push_back(columnText(row, 1)); });
      if (code != SQLITE_DONE) return failure(code, reason);
    }
    if (columns == std::vector<std::string>{"key", "type", "value"}) return Verdict::Ok;
    reason = "it holds no settings table";
    return Verdict::NotOurs;
  }

  // Switching a fresh file to WAL can answer "busy" at once, without the
  // wait every other statement makes for another connection: two first
  // launches at once meet here, so it is retried for as long.
  int switchToWal() {
    constexpr int kRetryMs = 5;
    for (int waited = 0;; waited += kRetryMs) {
      int code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if ((code & 0xff) != SQLITE_BUSY || waited >= kBusyTimeoutMs) return code;
      sqlite3_sleep(kRetryMs);
    }
  }

  bool prepareWriting(bool fresh, std::string& reason) {
    int code = journal_ == Journal::WriteAheadLog
                   ? switchToWal()
                   : sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
      const char* synchronous =
          journal_ == Journal::WriteAheadLog ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
      code = sqlite3_exec(db_, synchronous, nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK && fresh) code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
    };
    for (const auto& [slot, sql] : statements) {
      if (code == SQLITE_OK)
        code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    }
    if (code == SQLITE_OK) return true;
    reason = describe(code);
    return false;
  }

  template <typename OnRow>
  int forEachRow(const char* sql, OnRow onRow) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) onRow(statement);
    sqlite3_finalize(statement);
    return code;
  }

  bool run(sqlite3_stmt* statement, std::string& reason) {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (code == SQLITE_DONE) return true;
    reason = describe(code);
    return false;
  }

  void rollback() {
    std::string ignored;
    if (!sqlite3_get_autocommit(db_)) run(rollback_, ignored);
  }

  bool bindAndStep(const std::string& key, const Value& value, std::string& reason) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* integer = std::get_if<int>(&value)) {
      sqlite3_bind_text(upsert_, 2, kTypeInteger, -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *integer);
    } else if (const bool* boolean = std::get_if<bool>(&value)) {
      sqlite3_bind_text(upsert_, 2, kTypeBoolean, -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *boolean ? 1 : 0);
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 2, kTypeText, -1, SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    bool done = run(upsert_, reason);
    sqlite3_clear_bindings(upsert_);
    return done;
  }

  const std::string path_;
  const Journal journal_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* dataVersion_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_int64 seenVersion_ = -1;
  bool writable_ = false;
  std::set<std::string> reportedRows_;  // keys of invalid rows already logged
};

namespace {

// Moves a damaged file (and its write-ahead log or rollback journal, which
// must not be replayed into the fresh file) to the first free
// "<file>.damaged-<n>".
bool moveAside(const std::string& path, std::string& asidePath, std::string& reason) {
  namespace fs = std::filesystem;
  constexpr const char* kJournals[] = {"-wal", "-journal"};
  std::error_code error;
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = path + ".damaged-" + std::to_string(n);
    if (fs::exists(candidate, error) ||
        std::any_of(std::begin(kJournals), std::end(kJournals),
                    [&](const char* journal) { return fs::exists(candidate + journal, error); }))
      continue;
    fs::rename(path, candidate, error);
    if (error) {
      reason = error.message();
      return false;
    }
    for (const char* journal : kJournals) {
      if (fs::exists(path + journal, error)) fs::rename(path + journal, candidate + journal, error);
    }
    fs::remove(path + "-shm", error);
    asidePath = candidate;
    return true;
  }
  reason = "no free name to move it to";
  return false;
}

}  // namespace

SettingsStore& SettingsStore::shared() { return EngineServices::current().store(); }

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::open(const std::string& filePath, Journal journal) {
  namespace fs = std::filesystem;
  close();
  values_.clear();
  pending_.clear();

  std::error_code error;
  fs::path parent = fs::path(filePath).parent_path();
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) {
    logf("Cannot create the settings folder %s: %s.", parent.c_str(), error.message().c_str());
    return false;
  }

  std::string reason;
  Database::Status status = Database::open(filePath, journal, values_, reason, database_);
  if (status == Database::Status::Writable) return true;
  if (status == Database::Status::ReadOnly) {
    logf(
        "Settings file %s cannot be written (%s); using it read-only, so changes last until the program "
        "ends.",
        filePath.c_str(), reason.c_str());
    return true;
  }
  values_.clear();
  if (status == Database::Status::Unreadable || !fs::exists(filePath, error)) {
    logf("Settings file %s cannot be read (%s); running on defaults, so changes last until the program ends.",
         filePath.c_str(), reason.c_str());
    return false;
  }

  std::string asidePath, moveReason;
  if (!moveAside(filePath, asidePath, moveReason)) {
    logf("Settings file %s is damaged (%s) and cannot be moved aside: %s.", filePath.c_str(), reason.c_str(),
         moveReason.c_str());
    return false;
  }
  logf("Settings file %s was damaged (%s); moved it to %s and starting on defaults.", filePath.c_str(),
       reason.c_str(), asidePath.c_str());

  status = Database::open(filePath, journal, values_, reason, database_);
  if (status == Database::Status::Writable) return true;
  database_.reset();
  values_.clear();
  logf("Cannot create the settings file %s: %s.", filePath.c_str(), reason.c_str());
  return false;
}

void SettingsStore::close() {
  flush();
  database_.reset();
}

bool SettingsStore::isOpen() const { return database_ != nullptr; }

bool SettingsStore::isWritable() const { return database_ && database_->writable(); }

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  refresh();
  auto found = values_.find(key);
  const int* value = found == values_.end() ? nullptr : std::get_if<int>(&found->second);
  return value ? *value : defaultValue;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) { set(key, value); }

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  refresh();
  auto found = values_.find(key);
  const bool* value = found == values_.end() ? nullptr : std::get_if<bool>(&found->second);
  return value ? *value : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) { set(key, value); }

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  refresh();
  auto found = values_.find(key);
  const std::string* value = found == values_.end() ? nullptr : std::get_if<std::string>(&found->second);
  return value ? *value : defaultValue;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

bool SettingsStore::hasKey(const std::string& key) const {
  refresh();
  return values_.count(key) != 0;
}

void SettingsStore::set(const std::string& key, Value value) {
  values_[key] = value;
  pending_[key] = std::move(value);
}

void SettingsStore::refresh() const {
  if (database_ && database_->changed()) reload();
}

void SettingsStore::reload() const {
  Values stored;
  // A read that fails keeps the values as they were.
  if (database_->load(stored) != SQLITE_DONE) return;
  for (const auto& [key, value] : pending_) stored[key] = value;
  values_ = std::move(stored);
}

void SettingsStore::flush() {
  // Without a file the changes stay pending: they are what was never saved.
  if (updating_ || pending_.empty() || !database_) return;
  // A read-only file was announced at open; its changes stay pending, so
  // they keep showing over the stored values.
  if (!database_->writable()) return;
  std::string reason;
  if (!database_->begin(reason) || !commitPending(reason))
    logf("Cannot save the settings: %s.", reason.c_str());
}

bool SettingsStore::commitPending(std::string& reason) {
  const bool writes = !pending_.empty();
  // On failure the changes stay pending, so the next flush tries them again.
  if (!database_->commit(pending_, reason)) return false;
  pending_.clear();
  if (writes && flushed_) flushed_();
  return true;
}

bool SettingsStore::update(const std::function<void()>& change) {
  if (updating_) {  // part of the update already running
    change();
    return true;
  }
  bool inTransaction = false;
  std::string reason;
  if (isWritable()) {
    inTransaction = database_->begin(reason);
    if (!inTransaction) logf("Cannot save the settings: %s.", reason.c_str());
  }
  if (inTransaction) {
    database_->changed();  // the read below is the latest: the next reads need not repeat it
    reload();
  }
  updating_ = true;
  change();
  updating_ = false;
  if (!inTransaction) {
    // Kept pending for a file that could not be written just now, or held
    // in memory only.
    return false;
  }
  if (commitPending(reason)) return true;
  logf("Cannot save the settings: %s.", reason.c_str());
  return false;
}

std::vector<std::string> SettingsStore::unsavedKeys() const {
  std::vector<std::string> keys;
  keys.reserve(pending_.size());
  for (const auto& entry : pending_) keys.push_back(entry.first);
  return keys;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  refresh();
  std::vector<Entry> result;
  result.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    Entry entry;
    entry.key = key;
    if (const int* integer = std::get_if<int>(&value)) {
      entry.type = Entry::Type::Integer;
      entry.integer = *integer;
      entry.text = std::to_string(*integer);
    } else if (const bool* boolean = std::get_if<bool>(&value)) {
      entry.type = Entry::Type::Boolean;
      entry.boolean = *boolean;
      entry.text = *boolean ? "true" : "false";
    } else {
      entry.type = Entry::Type::Text;
      entry.text = std::get<std::string>(value);
    }
    result.push_back(std::move(entry));
  }
  return result;
}

void SettingsStore::resetForTests() {
  close();
  values_.clear();
  pending_.clear();
}

}  // namespace engine
