// Buttons. A sprite button shows its normal, pressed or disabled face; a
// toggle holds two such buttons and switches between them on a tap before
// it calls back.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

class MenuItem;
using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
 public:
  const char* typeName() const override { return "MenuItem"; }
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isSelected() const { return selected_; }
  // Pressed look while a finger is on it.
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  // The tap: calls back with this item as the sender (an enabled item only).
  virtual void activate();
  void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
  // The item's box in its parent's coordinates.
  Rect rect() const { return getBoundingBox(); }

 protected:
  MenuItem() = default;
  MenuCallback callback_;

 private:
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
 public:
  // Any face may be null except normal; a missing pressed face shows the
  // normal one, a missing disabled face too.
  static MenuItemSprite* create(Sprite* normal, Sprite* pressed, Sprite* disabled, MenuCallback callback);
  // From three sheet frames (the game names them base + ".png", base +
  // "_hi.png", base + "_off.png"). An empty pressed or disabled name means
  // that face is absent; null when a named frame is missing.
  static MenuItemSprite* createWithFrames(const std::string& normal, const std::string& pressed,
                                          const std::string& disabled, MenuCallback callback);
  bool initWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled, MenuCallback callback);
  const char* typeName() const override { return "MenuItemSprite"; }

  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return pressed_; }
  Sprite* getDisabledImage() const { return disabled_; }
  void setNormalImage(Sprite* sprite);
  void setSelectedImage(Sprite* sprite);
  void setDisabledImage(Sprite* sprite);
  // Swaps all three faces by frame name (the play scene's bottom button);
  // keeps the old faces when a named frame is missing.
  void setFaces(const std::string& normal, const std::string& pressed, const std::string& disabled);

  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;

 public:
  // Public for createNode; make one with a create function.
  MenuItemSprite() = default;

 private:
  void replaceFace(RefPtr<Sprite>& slot, Sprite* sprite);
  // Shows exactly one face for the current enabled and pressed state.
  void updateFaces();
  RefPtr<Sprite> normal_;
  RefPtr<Sprite> pressed_;
  RefPtr<Sprite> disabled_;
};

// Only the selected sub-item is a child (so it alone is drawn and dumped);
// the toggle keeps the others and takes the selected one's size.
class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* create(std::vector<MenuItem*> items, MenuCallback callback);
  bool initWithItems(std::vector<MenuItem*> items, MenuCallback callback);
  const char* typeName() const override { return "MenuItemToggle"; }

  int getSelectedIndex() const { return selectedIndex_; }
  // Shows that state; does not call back. An index out of range is ignored.
  void setSelectedIndex(int index);
  MenuItem* getSelectedItem() const;
  const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }

  // Switches to the next state, then calls back.
  void activate() override;
  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;

 public:
  // Public for createNode; make one with a create function.
  MenuItemToggle() = default;

 private:
  std::vector<RefPtr<MenuItem>> items_;
  int selectedIndex_ = -1;
};

}  // namespace engine
