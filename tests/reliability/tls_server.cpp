/*
 * Runs the openssl command line for everything: the constructor makes a work folder with both
 * authorities, and start() launches a server and polls its log for the port. Each command goes
 * through run(), which either waits and judges the exit status or hands the running child's pid to
 * server_. One server runs at a time, since start() stops the previous one, and the destructor
 * stops it before it removes the folder.
 */
#include "tests/reliability/tls_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace reliability_test {

TlsServer::TlsServer() {
  dir_ = std::filesystem::temp_directory_path() / ("tk-tls-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir_);
  // Every child changes into www, so it must exist before the first run().
  std::filesystem::create_directories(dir_ / "www");
  std::ofstream(dir_ / "ip.cnf") << "subjectAltName=IP:127.0.0.1\n";
  ready_ = makeAuthority("trusted") && makeAuthority("rogue");
}

TlsServer::~TlsServer() {
  stop();
  std::filesystem::remove_all(dir_);
}

void TlsServer::answer(const std::string& name, const std::string& head, const std::string& body) const {
  // `head` comes without a final line break: the first CRLF ends its last line, the second ends
  // the headers.
  std::ofstream(dir_ / "www" / name, std::ios::binary) << head << "\r\n\r\n" << body;
}

std::string TlsServer::start(const std::string& authority) {
  stop();
  const std::string log = (dir_ / "server.out").string();
  const std::string key = serverKey(authority).string();
  const std::string certificate = serverCertificate(authority).string();
  // Port 0 lets the kernel pick a free port, so parallel tests cannot collide.
  if (!run({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", certificate, "-key", key, "-HTTP"},
           &server_, log))
    return {};
  // s_server names its port on its first line: "ACCEPT 127.0.0.1:PORT".
  for (int i = 0; i < 1000; ++i) {
    // Opened anew on each pass; 1000 passes 10 ms apart wait about ten seconds.
    std::ifstream in(log);
    std::string word, address;
    while (in >> word)
      if (word == "ACCEPT" && in >> address) return "https://" + address;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The child is still in server_ here; the next stop() ends and reaps it.
  return {};
}

void TlsServer::stop() {
  // A pid of 0 must not reach kill(), which would signal the whole process group.
  if (server_ <= 0) return;
  ::kill(server_, SIGTERM);
  ::waitpid(server_, nullptr, 0);
  server_ = 0;
}

bool TlsServer::run(std::vector<std::string> args, pid_t* keep, const std::string& out) const {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server answers /name with the file www/name.
  posix_spawn_file_actions_addchdir_np(&actions, (dir_ / "www").c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  if (keep) {
    *keep = pid;
    return true;
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TlsServer::makeAuthority(const std::string& name) const {
  const std::string base = (dir_ / name).string();
  const std::string curve = "ec_paramgen_curve:prime256v1";
  // Self-signed authority, then server key and request, then the signed certificate; the first
  // failure ends the chain.
  return run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout",
              base + "-ca.key", "-out", base + "-ca.pem", "-days", "2", "-subj",
              "/CN=Tindrakel " + name + " test CA"}) &&
         run({"openssl", "req", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", base + "-server.key",
              "-out", base + "-server.csr", "-subj", "/CN=Tindrakel test server"}) &&
         run({"openssl", "x509", "-req", "-in", base + "-server.csr", "-CA", base + "-ca.pem", "-CAkey",
              base + "-ca.key", "-CAcreateserial", "-out", base + "-server.pem", "-days", "2", "-extfile",
              (dir_ / "ip.cnf").string()});
}

}  // namespace reliability_test
