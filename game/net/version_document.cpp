/*
 * Walks the XML one named element at a time and turns the text of the last into a float. Each step
 * that fails logs its own line through failed and returns at once, so version is written only on
 * success.
 */
#include "game/net/version_document.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace tindrakel {
namespace {

LoadXmlErrorNo failed(LoadXmlErrorNo error, const char* line) {
  engine::log(line);
  return error;
}

}  // namespace

LoadXmlErrorNo parseVersionDocument(std::string_view text, float& version) {
  if (text.empty()) return failed(LoadXmlErrorNo::DataNull, "Loaded xml data is null.");

  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  // The length is passed because a string_view need not end in a zero byte.
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    return failed(LoadXmlErrorNo::ParseFailed, "Failed to parse xml.");
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("document");
  if (!root) return failed(LoadXmlErrorNo::ParseFailed, "Failed to find the xml's root.");
  const tinyxml2::XMLElement* contents = root->FirstChildElement("contents");
  if (!contents) return failed(LoadXmlErrorNo::ParseFailed, "Failed to find the xml'S contents.");
  const tinyxml2::XMLElement* newVersion = contents->FirstChildElement("newVersion");
  if (!newVersion) return failed(LoadXmlErrorNo::ParseFailed, "Failed to find the xml's newVersion.");
  // Only a text first child counts: an empty element or one opening with a
  // child element has none.
  const char* value = newVersion->GetText();
  if (!value) return failed(LoadXmlErrorNo::ParseFailed, "Failed to find the xml'S contents.");

  // value points into document, so it is converted before document goes. "1.25" gives 1.25; text
  // without a leading number gives 0, still with NoError.
  version = static_cast<float>(std::atof(value));
  return LoadXmlErrorNo::NoError;
}

}  // namespace tindrakel
