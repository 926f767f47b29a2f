#include "game/scenes/front/settings_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "engine/ui/menu_item.h"
#include "game/app/settings_keys.h"
#include "game/app/tindrakel_manager.h"
#include "game/session/game_settings_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using engine::SettingsStore;
using tindrakel::SettingsScene;

constexpr int kOn = 0;
constexpr int kOff = 1;

class SettingsSceneTest : public testing_support::GameFixture {
 protected:
  SettingsScene* showSettings() {
    runScene(SettingsScene::createScene());
    scene = runningLayerAs<SettingsScene>();
    return scene;
  }

  engine::MenuItemToggle* star(int i) const {
    engine::Node* menu = scene->getSettingsBaseSprt()->getChildByName("settingMenu");
    return menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(i)) : nullptr;
  }

  // "11000": stars 0 and 1 lit.
  std::string litStars() const {
    std::string lit;
    for (int i = 0; i < 5; ++i) lit += star(i) && star(i)->getSelectedIndex() == kOn ? '1' : '0';
    return lit;
  }

  int storedLevel() const { return SettingsStore::shared().getIntegerForKey(tindrakel::KEY_GAME_LEVEL, -1); }
  bool storedSoundOn() const {
    return SettingsStore::shared().getBoolForKey(tindrakel::KEY_SOUND_ON_FLAG, false);
  }

  // The host's consent methods called so far (status queries left out).
  std::vector<std::string> consentChanges() const {
    std::vector<std::string> changes;
    std::copy_if(hostCalls.begin(), hostCalls.end(), std::back_inserter(changes),
                 [](const std::string& call) { return call != "getConsentStatus"; });
    return changes;
  }

  std::string sceneAfterSlide() {
    step(0.6);
    return runningLayer() ? runningLayer()->getName() : "(none)";
  }

  SettingsScene* scene = nullptr;
};

TEST_F(SettingsSceneTest, FreshInstallLightsTwoStars) {
  startManager();
  ASSERT_NE(showSettings(), nullptr);
  EXPECT_EQ(litStars(), "11000");
  EXPECT_EQ(scene->getSoundSwitch()->getSelectedIndex(), kOn);
}

struct StarCase {
  const char* name;
  int storedLevel;
  int tapped;
  int level;
  const char* lit;
};

class SettingsStarTest : public SettingsSceneTest, public testing::WithParamInterface<StarCase> {};

TEST_P(SettingsStarTest, TappingAStarStoresItsLevelAndLightsTheStarsUpToIt) {
  const StarCase& c = GetParam();
  startManager();
  SettingsStore::shared().setIntegerForKey(tindrakel::KEY_GAME_LEVEL, c.storedLevel);
  ASSERT_NE(showSettings(), nullptr);
  ASSERT_NE(star(c.tapped), nullptr);
  tap(star(c.tapped));
  EXPECT_EQ(litStars(), c.lit);
  EXPECT_EQ(storedLevel(), c.level);
  EXPECT_EQ(tindrakel::GameSettingsManager::getInstance()->gameLevel, c.level);
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(star(i)->isEnabled()) << i;
}

INSTANTIATE_TEST_SUITE_P(Stars, SettingsStarTest,
                         testing::Values(StarCase{"LastStar", 2, 4, 5, "11111"},
                                         StarCase{"FirstStar", 4, 0, 1, "10000"},
                                         StarCase{"HighestLitStarKeepsTheLevel", 3, 2, 3, "11100"},
                                         StarCase{"HighestLitStarAtFive", 5, 4, 5, "11111"},
                                         StarCase{"FirstStarAtOneCannotGoToZero", 1, 0, 1, "10000"}),
                         [](const testing::TestParamInfo<StarCase>& info) { return info.param.name; });

TEST_F(SettingsSceneTest, SwitchingSoundOffIsSilentAndOnClicksOnce) {
  startManager();
  showSettings();
  tap(scene->getSoundSwitch());
  EXPECT_EQ(scene->getSoundSwitch()->getSelectedIndex(), kOff);
  EXPECT_FALSE(scene->getTKManager()->soundOnFlag);
  EXPECT_FALSE(storedSoundOn());
  EXPECT_TRUE(playedSounds().empty());

  tap(scene->getSoundSwitch());
  EXPECT_EQ(scene->getSoundSwitch()->getSelectedIndex(), kOn);
  EXPECT_TRUE(scene->getTKManager()->soundOnFlag);
  EXPECT_TRUE(storedSoundOn());
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
}

TEST_F(SettingsSceneTest, DefaultRestoresLevelThreeAndSoundOnWithoutAskingTheHost) {
  consentStatus = 0;  // refused: the agree switch shows off
  startManager();
  SettingsStore::shared().setIntegerForKey(tindrakel::KEY_GAME_LEVEL, 5);
  SettingsStore::shared().setBoolForKey(tindrakel::KEY_SOUND_ON_FLAG, false);
  tindrakel::TindrakelManager::getInstance()->soundOnFlag = false;
  showSettings();
  ASSERT_NE(scene->getAgreeSwitch(), nullptr);
  EXPECT_EQ(scene->getAgreeSwitch()->getSelectedIndex(), kOff);
  EXPECT_EQ(scene->getSoundSwitch()->getSelectedIndex(), kOff);

  tap(scene->getDefaultBtn());
  EXPECT_EQ(litStars(), "11100");
  EXPECT_EQ(storedLevel(), 3);
  EXPECT_TRUE(storedSoundOn());
  EXPECT_TRUE(scene->getTKManager()->soundOnFlag);
  EXPECT_EQ(scene->getSoundSwitch()->getSelectedIndex(), kOn);
  EXPECT_EQ(scene->getAgreeSwitch()->getSelectedIndex(), kOn);
  EXPECT_TRUE(consentChanges().empty());
}

struct ConsentCase {
  const char* name;
  int status;
  bool privacyShown;
  int agreeState;
};

class SettingsConsentTest : public SettingsSceneTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(SettingsConsentTest, HostStatusDecidesThePrivacyBlockAndTheAgreeSwitch) {
  const ConsentCase& c = GetParam();
  consentStatus = c.status;
  startManager();
  showSettings();
  EXPECT_EQ(scene->getPrivacySprt() != nullptr, c.privacyShown);
  EXPECT_FLOAT_EQ(scene->getContainerLayer()->getContentSize().height, c.privacyShown ? 822 : 492);
  if (c.privacyShown) {
    ASSERT_NE(scene->getAgreeSwitch(), nullptr);
    EXPECT_EQ(scene->getAgreeSwitch()->getSelectedIndex(), c.agreeState);
  } else {
    EXPECT_EQ(scene->getAgreeSwitch(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Statuses, SettingsConsentTest,
                         testing::Values(ConsentCase{"NotApplicable", 1, false, 0},
                                         ConsentCase{"Agreed", 2, true, kOn},
                                         ConsentCase{"Zero", 0, true, kOff},
                                         ConsentCase{"Three", 3, true, kOff},
                                         ConsentCase{"Negative", -1, true, kOff}),
                         [](const testing::TestParamInfo<ConsentCase>& info) { return info.param.name; });

TEST_F(SettingsSceneTest, TheAgreeSwitchTellsTheHost) {
  consentStatus = 2;
  startManager();
  showSettings();
  ASSERT_NE(scene->getAgreeSwitch(), nullptr);
  tap(scene->getAgreeSwitch());
  EXPECT_EQ(scene->getAgreeSwitch()->getSelectedIndex(), kOff);
  tap(scene->getAgreeSwitch());
  EXPECT_EQ(scene->getAgreeSwitch()->getSelectedIndex(), kOn);
  EXPECT_EQ(consentChanges(),
            (std::vector<std::string>{"refuseNonpersonalizedAdAtStg", "acceptNonpersonalizedAd"}));
  EXPECT_EQ(playedSounds(), (std::vector<std::string>{"button41", "button41"}));
}

// With the privacy block the panel is a little taller than the viewport; a
// drag past either end shows the bounce, which takes controls out of sight.
class SettingsScrollTest : public SettingsSceneTest {
 protected:
  void SetUp() override {
    SettingsSceneTest::SetUp();
    consentStatus = 2;
    startManager();
    showSettings();
    const engine::ScrollView* scroll = scene->getScroll();
    // Left of every control, so the finger lands on the panel itself.
    x = 30;
    middle = scroll->getPositionY() + scroll->getViewSize().height / 2;
  }
  bool allEnabled() const {
    bool enabled = scene->getDefaultBtn()->isEnabled() && scene->getSoundSwitch()->isEnabled() &&
                   scene->getAgreeSwitch()->isEnabled();
    for (int i = 0; i < 5; ++i) enabled = enabled && star(i)->isEnabled();
    return enabled;
  }
  float x = 0;
  float middle = 0;
};

TEST_F(SettingsScrollTest, AControlScrolledOutOfSightIsDisabledAndBackInSightEnabled) {
  EXPECT_TRUE(allEnabled());

  drag({x, middle + 150}, {x, middle - 150}, 0.3);  // the panel pulled down past its end
  EXPECT_FALSE(scene->getDefaultBtn()->isEnabled());
  EXPECT_TRUE(star(0)->isEnabled());
  EXPECT_TRUE(scene->getBackBtn()->isEnabled());
  step(1);  // springs back
  EXPECT_TRUE(allEnabled());

  drag({x, middle - 200}, {x, middle + 200}, 0.3);  // pulled up past the other end
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(star(i)->isEnabled()) << i;
  EXPECT_TRUE(scene->getSoundSwitch()->isEnabled());
  EXPECT_TRUE(scene->getDefaultBtn()->isEnabled());
  step(1);
  EXPECT_TRUE(allEnabled());
}

TEST_F(SettingsScrollTest, BackKeyLeavesWhateverTheScrollAndTheControls) {
  drag({x, middle + 150}, {x, middle - 150}, 0.1);
  ASSERT_TRUE(scene->getScroll()->isMoving());
  scene->setEnableWidgetsInScrollView(false);
  pressBack();
  EXPECT_EQ(sceneAfterSlide(), "titleScene");
}

TEST_F(SettingsSceneTest, BackButtonLeadsToTheTitle) {
  startManager();
  showSettings();
  tap(scene->getBackBtn());
  EXPECT_EQ(sceneAfterSlide(), "titleScene");
  EXPECT_EQ(playedSounds().front(), "button41");
}

}  // namespace
