/*
 * Implements the tap and the looks of buttons. activate is the single place where a call-back
 * runs. A sprite button keeps its faces as children and, after each change of face or state, shows
 * one of them through updateFaces. A toggle passes its enabled and pressed states on to its
 * sub-items, and its activate moves to the next sub-item before running the toggle's own
 * call-back.
 */
#include "engine/ui/menu_item.h"

#include "engine/core/create.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Faces and sub-items sit at the item's own origin: the item is what the game places.
void placeAtOrigin(Node* node) {
  node->setAnchorPoint(Vec2(0, 0));
  node->setPosition(Vec2(0, 0));
}

// A face from a frame name; an empty name means "no such face".
bool faceFromFrame(const std::string& frameName, Sprite*& face) {
  // A null face with a true result means the face was left out on purpose; false means a name was
  // given but no sprite came of it.
  face = nullptr;
  if (frameName.empty()) return true;
  face = Sprite::createWithSpriteFrameName(frameName);
  return face != nullptr;
}

}  // namespace

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The call-back may remove this item from the tree or replace its own
  // call-back; keep both alive until it returns.
  RefPtr<MenuItem> keepAlive(this);
  MenuCallback callback = callback_;
  callback(this);
}

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* pressed, Sprite* disabled,
                                       MenuCallback callback) {
  return engine::create<MenuItemSprite>(&MenuItemSprite::initWithSprites, normal, pressed, disabled,
                                        std::move(callback));
}

MenuItemSprite* MenuItemSprite::createWithFrames(const std::string& normal, const std::string& pressed,
                                                 const std::string& disabled, MenuCallback callback) {
  Sprite* normalFace = Sprite::createWithSpriteFrameName(normal);
  Sprite* pressedFace = nullptr;
  Sprite* disabledFace = nullptr;
  // The normal face is required, so an empty normal name gets no special treatment, unlike the
  // other two.
  if (!normalFace || !faceFromFrame(pressed, pressedFace) || !faceFromFrame(disabled, disabledFace)) {
    logf("MenuItemSprite: cannot make a button from %s", normal.c_str());
    return nullptr;
  }
  return create(normalFace, pressedFace, disabledFace, std::move(callback));
}

bool MenuItemSprite::initWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled,
                                     MenuCallback callback) {
  if (!normal) {
    log("MenuItemSprite: a button needs a normal face");
    return false;
  }
  if (!Node::init()) return false;
  callback_ = std::move(callback);
  replaceFace(normal_, normal);
  replaceFace(pressed_, pressed);
  replaceFace(disabled_, disabled);
  return true;
}

void MenuItemSprite::setNormalImage(Sprite* sprite) {
  // Null is ignored here, because the normal face gives the item its size and stands in for the
  // other faces when they are absent.
  if (sprite) replaceFace(normal_, sprite);
}
void MenuItemSprite::setSelectedImage(Sprite* sprite) { replaceFace(pressed_, sprite); }
void MenuItemSprite::setDisabledImage(Sprite* sprite) { replaceFace(disabled_, sprite); }

void MenuItemSprite::setFaces(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
  // All the new faces are made before the first one is replaced, so a missing frame cannot leave a
  // mix of old and new.
  Sprite* normalFace = Sprite::createWithSpriteFrameName(normal);
  Sprite* pressedFace = nullptr;
  Sprite* disabledFace = nullptr;
  if (!normalFace || !faceFromFrame(pressed, pressedFace) || !faceFromFrame(disabled, disabledFace)) {
    logf("MenuItemSprite: cannot change the faces to %s", normal.c_str());
    return;
  }
  replaceFace(normal_, normalFace);
  replaceFace(pressed_, pressedFace);
  replaceFace(disabled_, disabledFace);
}

void MenuItemSprite::replaceFace(RefPtr<Sprite>& slot, Sprite* sprite) {
  // Setting the same sprite again must stop here, or it would be removed and added back for
  // nothing.
  if (slot == sprite) return;
  // The old face leaves the tree while the slot still refers to it; the next assignment drops that
  // reference.
  if (slot) removeChild(slot, true);
  slot = sprite;
  if (sprite) {
    placeAtOrigin(sprite);
    addChild(sprite);
  }
  // The size follows the normal face whichever face is shown, so a larger pressed picture does not
  // change the item's box.
  if (normal_) setContentSize(normal_->getContentSize());
  updateFaces();
}

// Disabled wins over pressed: a disabled item without a disabled face shows the normal one, even
// while it is selected.
void MenuItemSprite::updateFaces() {
  Sprite* shown = normal_;
  if (!isEnabled()) {
    if (disabled_) shown = disabled_;
  } else if (isSelected() && pressed_) {
    shown = pressed_;
  }
  for (Sprite* face : {normal_.get(), pressed_.get(), disabled_.get()})
    if (face) face->setVisible(face == shown);
}

void MenuItemSprite::setEnabled(bool enabled) {
  // The base call stores the state that updateFaces reads, so it has to come first; selected and
  // unselected keep the same order.
  MenuItem::setEnabled(enabled);
  updateFaces();
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateFaces();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateFaces();
}

MenuItemToggle* MenuItemToggle::create(std::vector<MenuItem*> items, MenuCallback callback) {
  return engine::create<MenuItemToggle>(&MenuItemToggle::initWithItems, std::move(items),
                                        std::move(callback));
}

bool MenuItemToggle::initWithItems(std::vector<MenuItem*> items, MenuCallback callback) {
  if (items.empty()) {
    log("MenuItemToggle: a toggle needs at least one state");
    return false;
  }
  // The whole list is checked before anything is stored, so a null in the middle does not leave a
  // half-filled toggle.
  for (MenuItem* item : items) {
    if (!item) {
      log("MenuItemToggle: a toggle state is missing");
      return false;
    }
  }
  if (!Node::init()) return false;
  callback_ = std::move(callback);
  for (MenuItem* item : items) {
    placeAtOrigin(item);
    // These references keep the sub-items alive while they are not children.
    items_.emplace_back(item);
  }
  // Needs items_ filled. selectedIndex_ is still -1 here, so index 0 counts as a change and the
  // first sub-item gets added.
  setSelectedIndex(0);
  return true;
}

void MenuItemToggle::setSelectedIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size() || index == selectedIndex_) return;
  if (MenuItem* old = getSelectedItem()) {
    // Clears the pressed look before the old state is put away, so it does not come back pressed
    // later.
    old->unselected();
    removeChild(old, false);
  }
  selectedIndex_ = index;
  MenuItem* item = items_[static_cast<size_t>(index)];
  // The incoming sub-item takes over the toggle's current enabled and pressed states, as its own
  // may differ.
  item->setEnabled(isEnabled());
  if (isSelected()) item->selected();
  addChild(item);
  setContentSize(item->getContentSize());
}

MenuItem* MenuItemToggle::getSelectedItem() const {
  // Null before the first selection, when the index is -1, which is why callers test the result.
  if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= items_.size()) return nullptr;
  return items_[static_cast<size_t>(selectedIndex_)];
}

// The index wraps: with two states, 1 becomes (1 + 1) % 2 = 0. With a single state the index stays
// at 0 and the call-back still runs. The call-backs of the sub-items are not used.
void MenuItemToggle::activate() {
  // MenuItem::activate tests this too, but only after the switch, so without this line a disabled
  // toggle would change state silently.
  if (!isEnabled()) return;
  // The call-back reads the new state, so switch first.
  setSelectedIndex((selectedIndex_ + 1) % static_cast<int>(items_.size()));
  MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Reaches the hidden sub-items as well, not just the one on show.
  for (auto& item : items_) item->setEnabled(enabled);
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  // Only the sub-item on show gets the pressed look; setSelectedIndex carries it over if the state
  // changes during a press.
  if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = getSelectedItem()) item->unselected();
}

}  // namespace engine
