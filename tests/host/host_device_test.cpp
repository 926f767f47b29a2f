// The language the desktop host gives the game from the locale.
#include "host/host_device.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTest, JapaneseLocalesOnlyGiveJapanese) {
  EXPECT_EQ(host::languageFromLocale("ja_JP.UTF-8"), engine::LanguageType::Japanese);
  EXPECT_EQ(host::languageFromLocale("ja"), engine::LanguageType::Japanese);
  EXPECT_EQ(host::languageFromLocale("en_GB.UTF-8"), engine::LanguageType::English);
  EXPECT_EQ(host::languageFromLocale("C"), engine::LanguageType::English);
  EXPECT_EQ(host::languageFromLocale(""), engine::LanguageType::English);
}

}  // namespace
