/*
 * Keeps one shared manager that asks for the version document as soon as it is made. getInstance
 * creates the object and calls init, which hands the request to the HTTP client; the answer comes
 * back through finishedToLoadAndParseXmlOnServer, where parseVersionDocument reads the body and
 * report passes on the outcome. The URL and time-out are static and read in init, so they must be
 * set before the getInstance that creates the manager.
 */
#include "game/net/load_new_version_from_xml_manager.h"

#include <new>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/http_client.h"
#include "game/net/version_document.h"

namespace tindrakel {

LoadNewVersionFromXmlManager* LoadNewVersionFromXmlManager::sharedLNVFXManager_ = nullptr;
std::string LoadNewVersionFromXmlManager::URL = "https://" TK_WEB_HOST "/app/jp/vorlex/Tindrakel/android.xml";
int LoadNewVersionFromXmlManager::timeoutSeconds_ = kTimeoutSeconds;

LoadNewVersionFromXmlManager* LoadNewVersionFromXmlManager::getInstance() {
  if (sharedLNVFXManager_) return sharedLNVFXManager_;
  // The pointer is stored before init runs, since init sends nothing while it is null. A failed
  // allocation leaves it null, so the next call tries again.
  sharedLNVFXManager_ = new (std::nothrow) LoadNewVersionFromXmlManager();
  if (sharedLNVFXManager_) sharedLNVFXManager_->init();
  return sharedLNVFXManager_;
}

void LoadNewVersionFromXmlManager::destroyInstance() {
  delete sharedLNVFXManager_;
  sharedLNVFXManager_ = nullptr;
}

void LoadNewVersionFromXmlManager::setURL(const std::string& url) { URL = url; }

const std::string& LoadNewVersionFromXmlManager::getURL() { return URL; }

void LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(int seconds) { timeoutSeconds_ = seconds; }

bool LoadNewVersionFromXmlManager::init() {
  if (!sharedLNVFXManager_) return false;
  engine::HttpRequest* request = engine::HttpRequest::create();  // autoreleased: the client keeps it
  if (!request) return false;
  request->setUrl(URL);
  request->setMethod(engine::HttpRequest::Method::Get);
  request->setResponseCallback([this](engine::HttpClient* client, engine::HttpResponse* response) {
    finishedToLoadAndParseXmlOnServer(client, response);
  });
  // The callback captures this, so it may run only while lifetime_ exists.
  request->setOwner(lifetime_);
  engine::HttpClient& client = engine::HttpClient::shared();
  client.setTimeoutForConnect(timeoutSeconds_);
  client.setTimeoutForRead(timeoutSeconds_);
  // A time-out of 60 gives 130; a test's 1 gives (130 + 59) / 60 = 3 in whole seconds.
  client.setTimeoutForTotal(deadlineSecondsFor(timeoutSeconds_));
  client.send(request);
  return true;
}

void LoadNewVersionFromXmlManager::finishedToLoadAndParseXmlOnServer(engine::HttpClient* /*client*/,
                                                                     engine::HttpResponse* response) {
  if (!response || !response->succeed()) return report(LoadXmlErrorNo::LoadFailed, "Failed to load xml.");
  const std::vector<char>& body = response->body();
  float version = 0.0f;
  const LoadXmlErrorNo outcome = parseVersionDocument(std::string_view(body.data(), body.size()), version);
  // Stored before the report, so the delegate can already read the number when it is told.
  if (outcome == LoadXmlErrorNo::NoError) setNewVersion(version);
  // The parser has logged its own reason, so no line is passed here.
  report(outcome, nullptr);
}

void LoadNewVersionFromXmlManager::report(LoadXmlErrorNo error, const char* line) {
  if (line) engine::log(line);
  if (delegate) delegate->loadAndParseXmlFinished(error);
}

}  // namespace tindrakel
