// The one-shot check for a newer release: one GET of a small XML document
// on the maker's web server, whose "document" > "contents" > "newVersion"
// holds the latest version number. The outcome reaches the delegate once,
// on the main thread, in a later frame than the request.
#pragma once
#include <memory>
#include <string>

#include "game/net/load_xml_error_no.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

namespace tindrakel {

class LoadNewVersionFromXmlManagerDelegate {
 public:
  virtual void loadAndParseXmlFinished(LoadXmlErrorNo error) = 0;

 protected:
  ~LoadNewVersionFromXmlManagerDelegate() = default;
};

class LoadNewVersionFromXmlManager final {
 public:
  // The first call creates the manager and sends the request at once; later
  // calls while it exists send nothing.
  static LoadNewVersionFromXmlManager* getInstance();
  // A response still on its way afterwards reaches nobody.
  static void destroyInstance();
  // Where the next manager sends its request (QA runs point it at a local server).
  static void setURL(const std::string& url);
  static const std::string& getURL();
  // The time-outs the check sets on the HTTP client: 60 s to connect, 60 s
  // without a byte, and an overall deadline longer than both together, so
  // an answer that keeps to both always counts, while a server trickling
  // bytes still ends.
  static constexpr int kTimeoutSeconds = 60;
  static constexpr int kDeadlineSeconds = 130;
  // Tests shorten the connect and read time-outs; the deadline keeps its
  // proportion to them (rounded up).
  static void setTimeoutSecondsForTests(int seconds);
  static int deadlineSecondsFor(int timeoutSeconds) {
    return (timeoutSeconds * kDeadlineSeconds + kTimeoutSeconds - 1) / kTimeoutSeconds;
  }

  // Sends the request; false only without an instance.
  bool init();
  // The HTTP client's answer: reads the version and reports the outcome.
  void finishedToLoadAndParseXmlOnServer(engine::HttpClient* client, engine::HttpResponse* response);

  virtual float getNewVersion() { return newVersion; }
  virtual void setNewVersion(float value) { newVersion = value; }

  // Told the outcome; not owned. Set right after getInstance.
  LoadNewVersionFromXmlManagerDelegate* delegate = nullptr;

 private:
  LoadNewVersionFromXmlManager() = default;
  // Logs the line and tells the delegate, if any. Nothing may follow it:
  // the delegate may end this manager.
  void report(LoadXmlErrorNo error, const char* line);

  float newVersion = 0.0f;
  // The request's owner: it dies with this manager, so a late answer is dropped.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

  static LoadNewVersionFromXmlManager* sharedLNVFXManager_;
  static std::string URL;
  static int timeoutSeconds_;
};

}  // namespace tindrakel
