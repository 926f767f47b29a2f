#include "game/widgets/label_fit.h"

#include <algorithm>

#include "engine/scene/label.h"

namespace tindrakel {

void shrinkLabelToWidth(engine::Label* label, float maxWidth) {
  if (label == nullptr) return;
  while (label->getTextSize().width > maxWidth && label->getFontSize() > 1.0f) {
    label->setFontSize(std::max(1.0f, label->getFontSize() - 1.0f));
  }
}

}  // namespace tindrakel
