#include "game/widgets/label_fit.h"

#include <algorithm>

#include "engine/scene/label.h"

namespace tindrakel {

void shrinkLabelToWidth(engine::Label* label, float maxWidth) {
  if (label == nullptr) return;
  float size = label->getFontSize();
  while (size > 1.0f && !label->fitsWidthAt(size, maxWidth)) size = std::max(1.0f, size - 1.0f);
  // Cut first: laying the whole text out at the smallest size would cost more than any frame has.
  if (!label->fitsWidthAt(size, maxWidth)) label->setString(label->textCutToWidth(size, maxWidth));
  label->setFontSize(size);
}

}  // namespace tindrakel
