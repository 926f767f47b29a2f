// A real HTTPS server on 127.0.0.1 for tests: `openssl s_server -HTTP` over
// a folder of complete HTTP answers, with a certificate authority and
// certificates made at test time (no key is ever kept in the tree).
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace reliability_test {

class TlsServer {
 public:
  // Makes the certificate authorities "trusted" and "rogue" and, signed by
  // each, a certificate for 127.0.0.1 in a fresh folder. ready() tells
  // whether openssl could.
  TlsServer();
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  bool ready() const { return ready_; }
  // The PEM file of the authority the client is told to trust.
  std::filesystem::path trustedAuthority() const { return dir_ / "trusted-ca.pem"; }
  // The certificate for 127.0.0.1 that "trusted" or "rogue" signed, and its key.
  std::filesystem::path serverCertificate(const std::string& authority) const {
    return dir_ / (authority + "-server.pem");
  }
  std::filesystem::path serverKey(const std::string& authority) const {
    return dir_ / (authority + "-server.key");
  }

  // The file served at /name: a status line, headers and the body as given.
  void answer(const std::string& name, const std::string& head, const std::string& body) const;
  // Serves the folder with the certificate of "trusted" or "rogue"; the
  // base address ("https://127.0.0.1:PORT"), or empty when it did not start.
  std::string start(const std::string& authority);
  void stop();

 private:
  bool run(std::vector<std::string> args, pid_t* keep = nullptr, const std::string& out = "/dev/null") const;
  bool makeAuthority(const std::string& name) const;

  std::filesystem::path dir_;
  pid_t server_ = 0;
  bool ready_ = false;
};

}  // namespace reliability_test
