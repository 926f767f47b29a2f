// A headless desktop host over the demo scene, with the helpers the
// automation tests share: one script line at a time, dumps read back as JSON.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "desktop/desktop_host.h"
#include "host/automation.h"
#include "host/options.h"
#include "host/script_reader.h"
#include "tests/support/desktop/demo_scene.h"
#include "tests/support/desktop/json_value.h"
#include "tests/support/picture_files.h"

namespace e2e {

inline host::Options headlessOptions(const std::filesystem::path& dataDir) {
  host::Options options;
  options.headless = true;
  options.scriptFile = "-";
  options.assetsDir = TK_TEST_ASSETS;
  options.dataDir = dataDir.string();
  return options;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override { startHost(headlessOptions(root() / "data")); }
  std::filesystem::path root() const { return dir.path(); }

  void startHost(const host::Options& options) {
    automation.reset();
    host.reset();
    host = std::make_unique<desktop::DesktopHost>(options, hooks);
    std::string error;
    ASSERT_EQ(host->open(error), desktop::DesktopHost::OpenResult::Started) << error;
    automation = std::make_unique<host::Automation>(*host);
  }

  // Runs one script line: empty when it succeeded, else the reason.
  std::string run(const std::string& line) {
    host::ScriptLine read = host::readScriptLine(line);
    if (read.status != host::ScriptLine::Status::Command) return "not a command: " + read.error;
    return automation->run(read.command);
  }

  // The shown scene as the dump command writes it, read back.
  JsonValue dump() {
    std::filesystem::path file = root() / "dump.json";
    EXPECT_EQ(run("dump " + file.string()), "");
    std::optional<JsonValue> parsed = JsonReader::parse(readFile(file));
    EXPECT_TRUE(parsed) << "not JSON:\n" << readFile(file);
    return parsed.value_or(JsonValue{});
  }

  // The node at a path of names below the layer of a dump's tree.
  static const JsonValue* find(const JsonValue& scene, const std::string& path) {
    const JsonValue* node = &scene["tree"]["children"][1];
    std::stringstream steps(path);
    std::string name;
    while (std::getline(steps, name, '/')) {
      const JsonValue* next = nullptr;
      for (const JsonValue& child : (*node)["children"].array())
        if (child["name"].string() == name) next = &child;
      if (!next) return nullptr;
      node = next;
    }
    return node;
  }

  std::string text(const std::string& path) {
    JsonValue scene = dump();
    const JsonValue* node = find(scene, path);
    return node ? (*node)["text"].string() : "<no node " + path + ">";
  }

  engine_test::TempDir dir;
  DemoHooks hooks;
  std::unique_ptr<desktop::DesktopHost> host;
  std::unique_ptr<host::Automation> automation;
};

}  // namespace e2e
