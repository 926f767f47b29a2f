#include "host/file_writing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/script_reader.h"

namespace host {
namespace {

// 0 when written, else the failed step's errno.
int failed(const std::string& path, int error, std::string& reason) {
  reason = "cannot write " + echoed(path) + ": " + std::strerror(error);
  return error;
}

// Plain system calls rather than stdio: each call's own errno is the reason,
// and the buffered bytes stdio would write at fclose cannot fail unseen.
int writeOpened(const std::string& path, int flags, std::string_view bytes, std::string& reason) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (file < 0) return failed(path, errno, reason);
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : ENOSPC;
      ::close(file);
      return failed(path, error, reason);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  // close() reports what a file system kept back until the end (NFS, quotas).
  if (::close(file) != 0) return failed(path, errno, reason);
  return 0;
}

}  // namespace

bool writeFile(const std::string& path, std::string_view bytes, std::string& reason) {
  return writeOpened(path, O_TRUNC, bytes, reason) == 0;
}

NewFile writeNewFile(const std::string& path, std::string_view bytes, std::string& reason) {
  const int error = writeOpened(path, O_EXCL, bytes, reason);
  if (error == EEXIST) return NewFile::Taken;
  return error == 0 ? NewFile::Written : NewFile::Failed;
}

}  // namespace host
