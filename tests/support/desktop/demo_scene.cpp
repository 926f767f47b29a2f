/*
 * Shows the effect of input as text that a test can read back. DemoHooks::start() sets the view
 * and the search paths, then runs a scene with one DemoLayer. Taps, key releases and finished
 * edits change fields of that layer, and refreshStatus() writes them all into one status line;
 * tilt samples go straight to a label of their own. The nodes are named so that they can be found
 * by path, as buttons() does, and the other hooks mostly count their calls in public fields.
 */
#include "tests/support/desktop/demo_scene.h"

#include <cstdio>

#include "engine/event/event_listener.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "host/automation.h"

namespace e2e {
namespace {

constexpr const char* kFont = "rounded-x-mplus-1m-medium.ttf";
constexpr engine::Color4B kInk{48, 75, 82, 255};

engine::Label* addLabel(engine::Node* parent, const std::string& name, const std::string& text, float size,
                        engine::Vec2 at) {
  engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
  label->setName(name);
  label->setTextColor(kInk);
  label->setPosition(at);
  parent->addChild(label);
  return label;
}

// Built anew by the tap that leaves the demo layer; it has no menu, so the demoMenu paths no
// longer lead anywhere once it has taken over.
engine::Scene* secondScene() {
  engine::Scene* scene = engine::Scene::create();
  engine::LayerColor* layer = engine::LayerColor::create({60, 196, 124, 255});
  layer->setName("secondLayer");
  addLabel(layer, "doneLabel", "Second scene", 48, {180, 500});
  scene->addChild(layer);
  return scene;
}

class DemoLayer : public engine::LayerColor, public engine::TextFieldDelegate {
 public:
  bool init() override {
    if (!initWithColor({246, 235, 217, 255})) return false;
    setName("demoLayer");
    // The sheets come first because the sprites and menu items below ask for their frames by name.
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("title_sprites.plist");
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("settings_sprites.plist");
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("howmany_sprites.plist");

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("01title_title.png");
    title->setName("titleSprt");
    title->setPosition(40, 760);
    addChild(title);

    // Left empty for now: the status text needs toggle_, which addMenu() sets, so the first
    // refreshStatus() comes at the end of init().
    status_ = addLabel(this, "statusLabel", "", 28, {40, 700});
    tilt_ = addLabel(this, "tiltLabel", "no tilt", 28, {40, 660});
    addMenu();
    addScrollList();
    addTextField();

    engine::Sprite* hidden = engine::Sprite::createWithSpriteFrameName("06settings_levelstar.png");
    hidden->setName("hiddenSprt");
    // Only the parent is set invisible; a lookup of innerSprt has to consider its ancestors to
    // tell that it is not shown.
    hidden->setVisible(false);
    engine::Sprite* inner = engine::Sprite::createWithSpriteFrameName("06settings_levelstar.png");
    inner->setName("innerSprt");
    hidden->addChild(inner);
    addChild(hidden);
    refreshStatus();
    return true;
  }

  // The listeners are added on each entry and removed in onExit(), so a layer that is entered
  // again does not hear every event twice.
  void onEnter() override {
    engine::LayerColor::onEnter();
    auto& dispatcher = engine::Director::shared().getEventDispatcher();
    engine::AccelerationListener* tilt = engine::AccelerationListener::create(&DemoLayer::onTilt, this);
    dispatcher.addEventListenerWithSceneGraphPriority(tilt, this);
    engine::KeyboardListener* keys = engine::KeyboardListener::create();
    // Keys count on release, not on press. The lambda holds a bare `this`, so it must not outlive
    // the layer's time on stage; onExit() sees to that.
    keys->onKeyReleased = [this](engine::KeyCode code) {
      lastKey_ = code == engine::KeyCode::Back ? "back" : code == engine::KeyCode::Enter ? "enter" : "other";
      refreshStatus();
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
  }

  void onExit() override {
    // Undone in the reverse order of onEnter(): first the listeners, then the base class.
    engine::Director::shared().getEventDispatcher().removeEventListenersForTarget(this);
    engine::LayerColor::onExit();
  }

  // The typed text reaches the status line only here, when the edit returns, not with each
  // character.
  void editBoxReturn(engine::TextField* field) override {
    typed_ = field->getText();
    refreshStatus();
  }

 private:
  // Static because the listener takes a plain function and a context pointer, which is the layer.
  // A sample of 0.5, -1, 0 reads "0.50 -1.00 0.00".
  static void onTilt(void* context, const engine::Acceleration& sample) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", sample.x, sample.y, sample.z);
    static_cast<DemoLayer*>(context)->tilt_->setString(text);
  }

  void addMenu() {
    engine::MenuItemSprite* play = engine::MenuItemSprite::createWithFrames(
        "01title_playbtn.png", "01title_playbtn_hi.png", "01title_playbtn_off.png", [this](engine::Ref*) {
          // Compared with exactly 2, so a third tap while the slide still runs does not start
          // another transition. The second tap is still counted in the status line, as
          // refreshStatus() runs after the scene change is requested.
          if (++taps_ == 2)
            engine::Director::shared().replaceScene(engine::TransitionSlideInT::create(0.5, secondScene()));
          refreshStatus();
        });
    play->setName("playBtn");
    play->setPosition(120, 480);
    // The two states have no callback of their own; the toggle's callback refreshes the status,
    // which reads the selected index.
    std::vector<engine::MenuItem*> states = {
        engine::MenuItemSprite::createWithFrames("06settings_onswitch.png", "", "", nullptr),
        engine::MenuItemSprite::createWithFrames("06settings_offswitch.png", "", "", nullptr)};
    engine::MenuItemToggle* toggle =
        engine::MenuItemToggle::create(states, [this](engine::Ref*) { refreshStatus(); });
    toggle->setName("soundToggle");
    toggle->setPosition(440, 380);
    // refreshStatus() dereferences this pointer, so it has to be set before the first call.
    toggle_ = toggle;
    engine::Menu* menu = engine::Menu::create({play, toggle});
    menu->setName("demoMenu");
    addChild(menu);
  }

  void addScrollList() {
    engine::ScrollView* list = engine::ScrollView::create({300, 200});
    list->setName("listScroll");
    list->setDirection(engine::ScrollView::Direction::Vertical);
    list->setPosition(40, 150);
    engine::Node* rows = list->getContainer();
    // Row i sits at y = 560 - 60 × i: row0 at 560, row9 at 20. The ten rows fill the content
    // height of 600, three times the 200 of the view, so most of them can only be reached by
    // scrolling.
    for (int i = 0; i < 10; ++i)
      addLabel(rows, "row" + std::to_string(i), "Row " + std::to_string(i), 28, {10, 560.0f - 60 * i});
    list->setScrollContentSize({300, 600});
    list->setContentOffset(list->minContainerOffset());
    addChild(list);
  }

  void addTextField() {
    engine::NineSliceSprite* box =
        engine::NineSliceSprite::createWithSpriteFrameName("02howmany_editbase.png", {});
    engine::TextField* field = engine::TextField::create({400, 64}, box);
    field->setName("nameField");
    field->setFont(kFont, 30);
    field->setPlaceholderFont(kFont, 30);
    // The same colour as kInk, without the alpha.
    field->setFontColor({48, 75, 82});
    field->setPlaceHolder("Team name");
    field->setMaxLength(10);
    // Makes the field report to editBoxReturn(), the one place where typed_ changes.
    field->setDelegate(this);
    field->setPosition(40, 40);
    addChild(field);
  }

  // Rewrites the whole line from the fields, so the order of events does not matter. One tap,
  // toggle index 1, Back released and "Abc" entered give "taps 1, toggle 1, key back, typed Abc".
  void refreshStatus() {
    status_->setString("taps " + std::to_string(taps_) + ", toggle " +
                       std::to_string(toggle_->getSelectedIndex()) + ", key " + lastKey_ + ", typed " +
                       typed_);
  }

  engine::Label* status_ = nullptr;
  engine::Label* tilt_ = nullptr;
  engine::MenuItemToggle* toggle_ = nullptr;
  int taps_ = 0;
  std::string lastKey_ = "none";
  std::string typed_;
};

}  // namespace

bool DemoHooks::start() {
  engine::Director& director = engine::Director::shared();
  director.getView().setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
  // Has to precede init(), which loads the sheets and the font by bare file name.
  engine::FileUtils::shared().setSearchPaths({"res", "fonts"});
  engine::Scene* scene = engine::Scene::create();
  auto* layer = new DemoLayer();
  if (!layer->init()) {
    // Deleted by hand because the layer has not been given to the autorelease pool yet; after
    // autorelease() that would free it twice.
    delete layer;
    return false;
  }
  layer->autorelease();
  scene->addChild(layer);
  director.runWithScene(scene);
  return true;
}

std::vector<engine::Node*> DemoHooks::buttons() const {
  std::vector<engine::Node*> shown;
  std::string reason;
  // A button that is not visible is left out and the reason dropped, so the list can be empty. The
  // order is fixed: play button, then toggle.
  for (const char* path : {"demoMenu/playBtn", "demoMenu/soundToggle"})
    if (engine::Node* button = host::findVisibleNode(path, reason)) shown.push_back(button);
  return shown;
}

// Stops the animation that enterForeground() starts again; the counters let a test check that both
// hooks were called.
void DemoHooks::enterBackground() {
  ++backgrounds;
  engine::Director::shared().stopAnimation();
}

void DemoHooks::enterForeground() {
  ++foregrounds;
  engine::Director::shared().startAnimation();
}

void DemoHooks::purgeTextures() {
  ++purges;
  engine::TextureCache::shared().removeUnusedTextures();
}

}  // namespace e2e
