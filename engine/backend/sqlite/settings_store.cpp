// SQLite side of the settings store. The whole table is read into memory on
// open, so reads never touch the file; flush() writes the pending changes in
// one transaction through cached, bound statements. WAL with
// synchronous=NORMAL keeps a flush cheap and the file intact when the process
// is killed at any moment; a rollback journal (the web's) commits into the
// file itself, so once a flush is over the file alone holds everything.
#include "engine/platform/settings_store.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/engine_services.h"

namespace engine {
namespace {

constexpr const char* kTable = "settings";
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kTypeInteger = "integer";
constexpr const char* kTypeBoolean = "boolean";
constexpr const char* kTypeText = "text";

bool isDamageCode(int code) {
  int primary = code & 0xff;
  return primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

}  // namespace

class SettingsStore::Database {
 public:
  enum class Status { Ok, Damaged, Unavailable };

  // Opens (or creates) the file and reads every row into `values`. On failure
  // `reason` says why, and Damaged means the file itself is unusable.
  static Status open(const std::string& path, Journal journal, std::map<std::string, Value>& values,
                     std::string& reason, std::unique_ptr<Database>& out) {
    auto database = std::unique_ptr<Database>(new Database());
    Status status = database->start(path, journal, values, reason);
    if (status == Status::Ok) out = std::move(database);
    return status;
  }

  ~Database() {
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  // Writes every change in one transaction; false (and nothing written) on failure.
  bool write(const std::map<std::string, Value>& changes, std::string& reason) {
    if (!run(begin_, reason)) return false;
    for (const auto& [key, value] : changes) {
      if (!bindAndStep(key, value, reason)) {
        std::string ignored;
        run(rollback_, ignored);
        return false;
      }
    }
    if (run(commit_, reason)) return true;
    std::string ignored;
    run(rollback_, ignored);
    return false;
  }

 private:
  Database() = default;

  Status fail(int code, std::string& reason) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return isDamageCode(code) ? Status::Damaged : Status::Unavailable;
  }

  // Checks and reads the file before changing anything in it, so that a file
  // set aside as damaged keeps exactly the bytes it had.
  Status start(const std::string& path, Journal journal, std::map<std::string, Value>& values,
               std::string& reason) {
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return fail(code, reason);
    sqlite3_busy_timeout(db_, 1000);
    bool fresh = false;
    // The first statement reads the header: a file that is no database fails here.
    if (Status status = quickCheck(reason); status != Status::Ok) return status;
    if (Status status = checkSchema(fresh, reason); status != Status::Ok) return status;
    if (!fresh) {
      if (Status status = load(values, reason); status != Status::Ok) return status;
    }
    const char* durability = journal == Journal::WriteAheadLog
                                 ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                 : "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;";
    code = sqlite3_exec(db_, durability, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && fresh) code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, reason);
    return prepareStatements(reason);
  }

  Status quickCheck(std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr);
    if (code != SQLITE_OK) return fail(code, reason);
    std::string verdict;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
      if (!verdict.empty()) verdict += "; ";
      verdict += columnText(statement, 0);
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) return fail(code, reason);
    if (verdict == "ok") return Status::Ok;
    reason = "integrity check failed: " + verdict;
    return Status::Damaged;
  }

  // A file without tables is fresh; one with anything but our table is not ours.
  Status checkSchema(bool& fresh, std::string& reason) {
    std::set<std::string> tables;
    int code = forEachRow("SELECT name FROM sqlite_schema WHERE type = 'table'",
                          [&](sqlite3_stmt* row) { tables.insert(columnText(row, 0)); });
    if (code != SQLITE_DONE) return fail(code, reason);
    fresh = tables.empty();
    if (fresh) return Status::Ok;
    std::vector<std::string> columns;
    if (tables == std::set<std::string>{kTable}) {
      code = forEachRow("PRAGMA table_info(settings)",
                        [&](sqlite3_stmt* row) { columns.push_back(columnText(row, 1)); });
      if (code != SQLITE_DONE) return fail(code, reason);
    }
    if (columns == std::vector<std::string>{"key", "type", "value"}) return Status::Ok;
    reason = "not a settings table";
    return Status::Damaged;
  }

  Status prepareStatements(std::string& reason) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
    };
    for (const auto& [slot, sql] : statements) {
      int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
      if (code != SQLITE_OK) return fail(code, reason);
    }
    return Status::Ok;
  }

  Status load(std::map<std::string, Value>& values, std::string& reason) {
    bool rowsValid = true;
    int code = forEachRow("SELECT key, type, value FROM settings", [&](sqlite3_stmt* row) {
      std::string type = columnText(row, 1);
      int storage = sqlite3_column_type(row, 2);
      sqlite3_int64 number = sqlite3_column_int64(row, 2);
      if (type == kTypeText && storage == SQLITE_TEXT) {
        values[columnText(row, 0)] = columnText(row, 2);
      } else if (type == kTypeInteger && storage == SQLITE_INTEGER && number >= INT_MIN &&
                 number <= INT_MAX) {
        values[columnText(row, 0)] = static_cast<int>(number);
      } else if (type == kTypeBoolean && storage == SQLITE_INTEGER && (number == 0 || number == 1)) {
        values[columnText(row, 0)] = number == 1;
      } else {
        rowsValid = false;
      }
    });
    if (code != SQLITE_DONE) return fail(code, reason);
    if (rowsValid) return Status::Ok;
    reason = "a row holds a value of no known type";
    return Status::Damaged;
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
    reason = sqlite3_errmsg(db_);
    return false;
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

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

namespace {

// Moves a damaged file (and its write-ahead log, which must not be replayed
// into the fresh file) to the first free "<file>.damaged-<n>".
bool moveAside(const std::string& path, std::string& asidePath, std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = path + ".damaged-" + std::to_string(n);
    if (fs::exists(candidate, error) || fs::exists(candidate + "-wal", error)) continue;
    fs::rename(path, candidate, error);
    if (error) {
      reason = error.message();
      return false;
    }
    if (fs::exists(path + "-wal", error)) fs::rename(path + "-wal", candidate + "-wal", error);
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
  if (status == Database::Status::Ok) return true;
  values_.clear();
  if (status == Database::Status::Unavailable || !fs::exists(filePath, error)) {
    logf("Cannot open the settings file %s: %s.", filePath.c_str(), reason.c_str());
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
  if (status == Database::Status::Ok) return true;
  values_.clear();
  logf("Cannot create the settings file %s: %s.", filePath.c_str(), reason.c_str());
  return false;
}

void SettingsStore::close() {
  flush();
  database_.reset();
}

bool SettingsStore::isOpen() const { return database_ != nullptr; }

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  auto found = values_.find(key);
  const int* value = found == values_.end() ? nullptr : std::get_if<int>(&found->second);
  return value ? *value : defaultValue;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) { set(key, value); }

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  auto found = values_.find(key);
  const bool* value = found == values_.end() ? nullptr : std::get_if<bool>(&found->second);
  return value ? *value : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) { set(key, value); }

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  auto found = values_.find(key);
  const std::string* value = found == values_.end() ? nullptr : std::get_if<std::string>(&found->second);
  return value ? *value : defaultValue;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::set(const std::string& key, Value value) {
  values_[key] = value;
  pending_[key] = std::move(value);
}

void SettingsStore::flush() {
  if (pending_.empty()) return;
  if (!database_) {
    pending_.clear();
    return;
  }
  // On failure the changes stay pending, so the next flush tries them again.
  std::string reason;
  if (database_->write(pending_, reason)) {
    pending_.clear();
    if (flushed_) flushed_();
  } else {
    logf("Cannot save the settings: %s.", reason.c_str());
  }
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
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
