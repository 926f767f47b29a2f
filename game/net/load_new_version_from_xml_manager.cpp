#include "net/load_new_version_from_xml_manager.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <new>

#include "engine/core/log.h"
#include "engine/platform/http_client.h"

namespace tindrakel {

LoadNewVersionFromXmlManager* LoadNewVersionFromXmlManager::sharedLNVFXManager_ = nullptr;
std::string LoadNewVersionFromXmlManager::URL = "https://" TK_WEB_HOST "/app/jp/vorlex/Tindrakel/android.xml";
int LoadNewVersionFromXmlManager::timeoutSeconds_ = 60;

LoadNewVersionFromXmlManager* LoadNewVersionFromXmlManager::getInstance() {
  if (sharedLNVFXManager_) return sharedLNVFXManager_;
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
  request->setOwner(lifetime_);
  engine::HttpClient& client = engine::HttpClient::shared();
  client.setTimeoutForConnect(timeoutSeconds_);
  client.setTimeoutForRead(timeoutSeconds_);
  client.send(request);
  return true;
}

void LoadNewVersionFromXmlManager::finishedToLoadAndParseXmlOnServer(engine::HttpClient* /*client*/,
                                                                     engine::HttpResponse* response) {
  if (!response || !response->succeed()) return report(LoadXmlErrorNo::LoadFailed, "Failed to load xml.");
  const std::string text(response->body().begin(), response->body().end());
  if (text.empty()) return report(LoadXmlErrorNo::DataNull, "Loaded xml data is null.");

  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    return report(LoadXmlErrorNo::ParseFailed, "Failed to parse xml.");
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("document");
  if (!root) return report(LoadXmlErrorNo::ParseFailed, "Failed to find the xml's root.");
  const tinyxml2::XMLElement* contents = root->FirstChildElement("contents");
  if (!contents) return report(LoadXmlErrorNo::ParseFailed, "Failed to find the xml'S contents.");
  const tinyxml2::XMLElement* version = contents->FirstChildElement("newVersion");
  if (!version) return report(LoadXmlErrorNo::ParseFailed, "Failed to find the xml's newVersion.");
  // Only a text first child counts: an empty element or one opening with a
  // child element has none.
  const char* value = version->GetText();
  if (!value) return report(LoadXmlErrorNo::ParseFailed, "Failed to find the xml'S contents.");

  setNewVersion(static_cast<float>(std::atof(value)));
  report(LoadXmlErrorNo::NoError, nullptr);
}

void LoadNewVersionFromXmlManager::report(LoadXmlErrorNo error, const char* line) {
  if (line) engine::log(line);
  if (delegate) delegate->loadAndParseXmlFinished(error);
}

}  // namespace tindrakel
