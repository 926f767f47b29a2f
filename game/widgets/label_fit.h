// Shrinks a label's font until its text fits a width.
#pragma once

namespace engine {
class Label;
}

namespace tindrakel {

// Lowers the label's font size one point at a time while its text is wider
// than maxWidth. Call it before the label gets a box (a box makes the text
// wrap instead of growing). It stops at size 1, so no text, however long,
// can keep it looping; a null label is ignored.
void shrinkLabelToWidth(engine::Label* label, float maxWidth);

}  // namespace tindrakel
