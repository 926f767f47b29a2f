#include "game/scenes/front/menseki_scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/http_client.h"
#include "engine/scene/label.h"
#include "game/app/consent_helper.h"
#include "game/app/tindrakel_manager.h"
#include "game/scenes/front/title_scene.h"
#include "game/widgets/alert_layer.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using engine_test::LocalHttpServer;
using tindrakel::AlertLayer;
using tindrakel::LoadNewVersionFromXmlManager;
using tindrakel::MensekiScene;

std::string versionDocument(const std::string& version) {
  return "<document><contents><newVersion>" + version + "</newVersion></contents></document>";
}

class MensekiSceneTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    defaultUrl = LoadNewVersionFromXmlManager::getURL();
    engine::HttpClient::shared().setAllowPlainHttp(true);
    LoadNewVersionFromXmlManager::setURL(server.url("/android.xml"));
  }
  void TearDown() override {
    engine::Director::shared().reset();
    LoadNewVersionFromXmlManager::setURL(defaultUrl);
    engine::HttpClient::shared().setAllowPlainHttp(false);
    GameFixture::TearDown();
  }

  // The scene started with the server answering `reply`, still waiting for it.
  MensekiScene* start(LocalHttpServer::Reply reply) {
    server.route("/android.xml", std::move(reply));
    startManager();
    runScene(MensekiScene::createScene());
    return runningLayerAs<MensekiScene>();
  }
  // Frames until the version check has answered and the overlay has gone.
  bool waitForCheck() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (node("loading") && std::chrono::steady_clock::now() < deadline) {
      stepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return node("loading") == nullptr;
  }
  MensekiScene* showDisclaimer(const std::string& version = "1.5") {
    MensekiScene* scene = start(LocalHttpServer::Reply::withBody(versionDocument(version)));
    if (!scene || !waitForCheck()) return nullptr;
    clearPlayedSounds();
    return scene;
  }

  AlertLayer* dialog(const char* name) const { return dynamic_cast<AlertLayer*>(node(name)); }
  static bool buttonsEnabled(AlertLayer* alert) {
    return alert->getCancelBtn()->isEnabled() && alert->getOkBtn()->isEnabled();
  }
  static bool buttonsDisabled(AlertLayer* alert) {
    return !alert->getCancelBtn()->isEnabled() && !alert->getOkBtn()->isEnabled();
  }
  static std::string labelText(AlertLayer* alert, const char* name) {
    auto* label = dynamic_cast<engine::Label*>(alert->getAlertBaseSprt()->getChildByName(name));
    return label ? label->getString() : "(none)";
  }
  std::string runningName() const { return runningLayer() ? runningLayer()->getName() : "(none)"; }

  LocalHttpServer server;
  std::string defaultUrl;
};

TEST_F(MensekiSceneTest, WhileTheCheckRunsOnlyTheOverlayShowsAndBackIsIgnored) {
  MensekiScene* scene = start(LocalHttpServer::Reply::stall());
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(server.waitForRequests(1, 10));
  stepFrames(5);
  engine::Node* loading = node("loading");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getLocalZOrder(), 2);
  EXPECT_EQ(node("containerLayer"), nullptr);
  EXPECT_EQ(scene->getAgreeBtn(), nullptr);
  pressBack();
  EXPECT_EQ(node("alert"), nullptr);
  EXPECT_TRUE(playedSounds().empty());
}

TEST_F(MensekiSceneTest, ANewerVersionIsOfferedAndOkOpensTheStorePage) {
  MensekiScene* scene = showDisclaimer("1.6");
  ASSERT_NE(scene, nullptr);
  AlertLayer* update = dialog("versionAlert");
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->getLocalZOrder(), 1);
  EXPECT_EQ(labelText(update, "alertTitleLabel"), "Notice");
  EXPECT_EQ(labelText(update, "alertTextLabel"),
            "The latest version of this application exists.\nWould you like to upgrade this application?");
  EXPECT_TRUE(buttonsEnabled(update));
  ASSERT_NE(scene->getAgreeBtn(), nullptr);
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());

  tap(update->getOkBtn());
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  ASSERT_EQ(device.openedUrls.size(), 1u);
  EXPECT_EQ(device.openedUrls[0].rfind("https://play.google.com/store/apps/details?id=", 0), 0u)
      << device.openedUrls[0];
  EXPECT_EQ(node("versionAlert"), nullptr);
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
  EXPECT_EQ(runningLayerAs<MensekiScene>(), scene);
}

TEST_F(MensekiSceneTest, CancellingTheUpdateLeavesTheDisclaimer) {
  MensekiScene* scene = showDisclaimer("2.0");
  tap(dialog("versionAlert")->getCancelBtn());
  EXPECT_EQ(node("versionAlert"), nullptr);
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
  EXPECT_TRUE(device.openedUrls.empty());
}

struct NoUpdateCase {
  const char* name;
  LocalHttpServer::Reply reply;
};

class MensekiNoUpdateTest : public MensekiSceneTest, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(MensekiNoUpdateTest, ShowsTheDisclaimerWithAnEnabledAgreeButton) {
  MensekiScene* scene = start(GetParam().reply);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(waitForCheck());
  EXPECT_EQ(node("versionAlert"), nullptr);
  EXPECT_NE(node("containerLayer/mensekiSprt"), nullptr);
  EXPECT_EQ(node("containerLayer/mensekiMenu/#0"), scene->getAgreeBtn());
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MensekiNoUpdateTest,
    ::testing::Values(NoUpdateCase{"Same", LocalHttpServer::Reply::withBody(versionDocument("1.5"))},
                      NoUpdateCase{"Older", LocalHttpServer::Reply::withBody(versionDocument("1.4"))},
                      NoUpdateCase{"Unreadable", LocalHttpServer::Reply::withBody(versionDocument("soon"))},
                      NoUpdateCase{"NotFound", LocalHttpServer::Reply::withBody("", 404)},
                      NoUpdateCase{"Broken", LocalHttpServer::Reply::withBody("<document>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MensekiSceneTest, ThePanelSitsCentredBetweenFooterAndHeader) {
  startManager({1080, 2340});
  server.route("/android.xml", LocalHttpServer::Reply::withBody(versionDocument("1.5")));
  runScene(MensekiScene::createScene());
  ASSERT_TRUE(waitForCheck());
  engine::Node* footer = node("footerSprt");
  engine::Node* header = node("headerSprt");
  engine::Node* panel = node("containerLayer");
  ASSERT_TRUE(footer && header && panel);
  const engine::Size window = engine::Director::shared().getWinSize();
  EXPECT_FLOAT_EQ(footer->getPositionY(), 340);  // 170 on extra long screens, at ratio 2
  EXPECT_FLOAT_EQ(header->getPositionY() + header->getContentSize().height, window.height - 40);
  EXPECT_EQ(panel->getContentSize(), engine::Size(1280, 1280));
  const float below = panel->getPositionY() - (footer->getPositionY() + footer->getContentSize().height);
  const float above = header->getPositionY() - (panel->getPositionY() + 1280);
  EXPECT_NEAR(below, above, 0.01f);
}

TEST_F(MensekiSceneTest, OnAndroidTheLaunchPictureKeepsAgreeDisabledForThreeSeconds) {
  device.platform = engine::TargetPlatform::Android;
  const uint64_t first = engine::Director::shared().getTotalFrames();
  MensekiScene* scene = showDisclaimer("1.4");
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->getLaunchSprt(), nullptr);
  EXPECT_EQ(scene->getLaunchSprt()->getLocalZOrder(), 4);
  EXPECT_EQ(scene->getLaunchSprt()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
  pressBack();  // ignored under the launch picture
  EXPECT_EQ(node("alert"), nullptr);

  const auto elapsed = static_cast<int>(engine::Director::shared().getTotalFrames() - first);
  ASSERT_LT(elapsed, 170) << "the check took too long for this test";
  stepFrames(174 - elapsed);  // 2.9 s
  EXPECT_NE(scene->getLaunchSprt(), nullptr);
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
  step(0.15);
  EXPECT_EQ(scene->getLaunchSprt(), nullptr);
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
}

TEST_F(MensekiSceneTest, OnAndroidAnUpdateOfferedUnderTheLaunchPictureWaitsForIt) {
  device.platform = engine::TargetPlatform::Android;
  MensekiScene* scene = showDisclaimer("1.6");
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->getLaunchSprt(), nullptr);
  EXPECT_TRUE(buttonsDisabled(dialog("versionAlert")));
  step(3.1);
  EXPECT_TRUE(buttonsEnabled(dialog("versionAlert")));
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
}

TEST_F(MensekiSceneTest, OnTheDesktopThereIsNoLaunchPicture) {
  MensekiScene* scene = showDisclaimer();
  EXPECT_EQ(scene->getLaunchSprt(), nullptr);
  EXPECT_EQ(scene->getLaunchAnime(), nullptr);
}

TEST_F(MensekiSceneTest, BackKeyAsksBeforeEndingAndAgainCloses) {
  MensekiScene* scene = showDisclaimer();
  pressBack();
  AlertLayer* exit = dialog("alert");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->getLocalZOrder(), 0);
  EXPECT_EQ(labelText(exit, "alertTitleLabel"), "Confirm");
  EXPECT_EQ(labelText(exit, "alertTextLabel"), "Do you want to end\nthis application?");
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});

  pressBack();  // the dialog's cancel
  EXPECT_EQ(node("alert"), nullptr);
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
  EXPECT_EQ(device.endRequests, 0);
}

TEST_F(MensekiSceneTest, TheExitDialogInJapanese) {
  device.language = engine::LanguageType::Japanese;
  showDisclaimer();
  pressBack();
  ASSERT_NE(dialog("alert"), nullptr);
  EXPECT_EQ(labelText(dialog("alert"), "alertTitleLabel"), "確認");
  EXPECT_EQ(labelText(dialog("alert"), "alertTextLabel"), "アプリを終了しても\nよろしいですか？");
}

TEST_F(MensekiSceneTest, OkInTheExitDialogEndsTheApp) {
  MensekiScene* scene = showDisclaimer();
  pressBack();
  tap(dialog("alert")->getOkBtn());
  EXPECT_EQ(device.endRequests, 1);
  EXPECT_EQ(node("alert"), nullptr);
  EXPECT_EQ(scene->getLNVFXManager(), nullptr);
}

TEST_F(MensekiSceneTest, BackKeyWhileTheUpdateIsOfferedCancelsIt) {
  MensekiScene* scene = showDisclaimer("1.6");
  pressBack();
  EXPECT_EQ(node("versionAlert"), nullptr);
  EXPECT_EQ(node("alert"), nullptr);
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
  EXPECT_TRUE(device.openedUrls.empty());
}

TEST_F(MensekiSceneTest, AgreeLeadsToTheTitleAndEndsTheCheck) {
  MensekiScene* scene = showDisclaimer();
  tap(scene->getAgreeBtn());
  tap(scene->getAgreeBtn());
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  EXPECT_EQ(scene->getLNVFXManager(), nullptr);
  step(0.6);
  EXPECT_NE(runningLayerAs<tindrakel::TitleScene>(), nullptr);
}

TEST_F(MensekiSceneTest, ConsentDialogIsShownAboveAllAndAgreeingTellsTheHost) {
  MensekiScene* scene = showDisclaimer();
  scene->appearConsentAlert();
  engine::LayerColor* consent = scene->getConsentLayer();
  ASSERT_NE(consent, nullptr);
  EXPECT_EQ(consent->getLocalZOrder(), 3);
  EXPECT_EQ(consent->getColor(), (engine::Color4B{0, 0, 0, 153}));
  EXPECT_EQ(consent->getContentSize(), engine::Director::shared().getWinSize());
  EXPECT_NE(scene->getConsentDisagreeBtn(), nullptr);
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());

  const float width = consent->getChildByName("consentSprt")->getContentSize().width;
  engine::MenuItemSprite* disagree = scene->getConsentDisagreeBtn();
  engine::MenuItemSprite* agree = scene->getConsentAgreeBtn();
  engine::MenuItemSprite* link = scene->getConsentLinkBtn();
  EXPECT_EQ(disagree->getPosition(), engine::Vec2(20, 20));
  EXPECT_FLOAT_EQ(agree->getPositionX() + agree->getContentSize().width, width - 20);
  EXPECT_FLOAT_EQ(link->getPositionY(), 20 + disagree->getContentSize().height + 30);

  tap(agree);
  EXPECT_EQ(hostCalls, std::vector<std::string>{"acceptNonpersonalizedAd"});
  EXPECT_EQ(scene->getConsentLayer(), nullptr);
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
}

TEST_F(MensekiSceneTest, ConsentDuringTheUpdateOfferHoldsTheDialogUntilAnswered) {
  MensekiScene* scene = showDisclaimer("1.6");
  AlertLayer* update = dialog("versionAlert");
  scene->appearConsentAlert();
  EXPECT_TRUE(buttonsDisabled(update));
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
  pressBack();  // the consent dialog's disagree
  EXPECT_EQ(hostCalls, std::vector<std::string>{"refuseNonpersonalizedAd"});
  EXPECT_EQ(scene->getConsentLayer(), nullptr);
  EXPECT_EQ(dialog("versionAlert"), update);
  EXPECT_TRUE(buttonsEnabled(update));
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
}

TEST_F(MensekiSceneTest, ConsentWhileStartingCanBeAnsweredAndHoldsTheDisclaimerBack) {
  MensekiScene* scene = start(LocalHttpServer::Reply::withBody(versionDocument("1.5")));
  scene->appearConsentAlert();
  ASSERT_NE(scene->getConsentLayer(), nullptr);
  pressBack();  // ignored while the overlay shows
  EXPECT_NE(scene->getConsentLayer(), nullptr);

  ASSERT_TRUE(waitForCheck());
  // The disclaimer came up under the consent dialog: its button waits.
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
  tap(scene->getConsentDisagreeBtn());
  EXPECT_EQ(hostCalls, std::vector<std::string>{"refuseNonpersonalizedAd"});
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
}

TEST_F(MensekiSceneTest, OnAndroidTheLaunchEndKeepsAgreeWaitingForTheConsentAnswer) {
  device.platform = engine::TargetPlatform::Android;
  MensekiScene* scene = showDisclaimer();
  scene->appearConsentAlert();
  step(3.1);
  EXPECT_EQ(scene->getLaunchSprt(), nullptr);
  EXPECT_FALSE(scene->getAgreeBtn()->isEnabled());
  tap(scene->getConsentAgreeBtn());
  EXPECT_TRUE(scene->getAgreeBtn()->isEnabled());
}

TEST_F(MensekiSceneTest, OnAndroidConsentAskedUnderTheLaunchPictureCannotBeAnsweredUntilItGoes) {
  device.platform = engine::TargetPlatform::Android;
  MensekiScene* scene = start(LocalHttpServer::Reply::withBody(versionDocument("1.5")));
  ASSERT_NE(scene, nullptr);
  step(0.5);
  tindrakel::TindrakelManager::getInstance()->appearConsentAlert();
  ASSERT_NE(scene->getLaunchSprt(), nullptr);
  ASSERT_NE(scene->getConsentLayer(), nullptr);
  // The dialog lies under the launch picture: a tap there answers nothing.
  tap(scene->getConsentAgreeBtn());
  tap(scene->getConsentLinkBtn());
  EXPECT_TRUE(hostCalls.empty());
  EXPECT_TRUE(device.openedUrls.empty());
  EXPECT_NE(scene->getConsentLayer(), nullptr);

  step(2.6);
  ASSERT_EQ(scene->getLaunchSprt(), nullptr);
  for (engine::MenuItemSprite* button :
       {scene->getConsentDisagreeBtn(), scene->getConsentAgreeBtn(), scene->getConsentLinkBtn()}) {
    EXPECT_TRUE(button->isEnabled());
  }
  tap(scene->getConsentAgreeBtn());
  EXPECT_EQ(hostCalls, std::vector<std::string>{"acceptNonpersonalizedAd"});
  EXPECT_EQ(scene->getConsentLayer(), nullptr);
}

TEST_F(MensekiSceneTest, ThePrivacyPolicyOpensAndTheDialogStays) {
  MensekiScene* scene = showDisclaimer();
  scene->appearConsentAlert();
  tap(scene->getConsentLinkBtn());
  ASSERT_EQ(device.openedUrls.size(), 1u);
  const std::string& url = device.openedUrls[0];
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_EQ(url.substr(url.size() - std::string("/privacyPolicy.html").size()), "/privacyPolicy.html");
  EXPECT_NE(scene->getConsentLayer(), nullptr);
  for (engine::MenuItemSprite* button :
       {scene->getConsentDisagreeBtn(), scene->getConsentAgreeBtn(), scene->getConsentLinkBtn()}) {
    EXPECT_TRUE(button->isEnabled());
  }
  EXPECT_TRUE(hostCalls.empty());
}

TEST_F(MensekiSceneTest, WithoutAConsentHelperTheButtonsOnlyClose) {
  MensekiScene* scene = showDisclaimer();
  tindrakel::TindrakelManager* manager = tindrakel::TindrakelManager::getInstance();
  tindrakel::ConsentHelper* helper = manager->getCHelper();
  manager->setCHelper(nullptr);
  scene->appearConsentAlert();
  tap(scene->getConsentAgreeBtn());
  EXPECT_EQ(scene->getConsentLayer(), nullptr);
  EXPECT_TRUE(hostCalls.empty());
  manager->setCHelper(helper);
}

TEST_F(MensekiSceneTest, ConsentRequestReachesTheDisclaimerThroughTheManager) {
  MensekiScene* scene = showDisclaimer();
  tindrakel::TindrakelManager::getInstance()->appearConsentAlert();
  EXPECT_NE(scene->getConsentLayer(), nullptr);
  tindrakel::TindrakelManager::getInstance()->appearConsentAlert();  // asked twice: still one dialog
  size_t consentLayers = 0;
  for (engine::Node* child : scene->getChildren()) consentLayers += child->getLocalZOrder() == 3 ? 1 : 0;
  EXPECT_EQ(consentLayers, 1u);
}

}  // namespace
