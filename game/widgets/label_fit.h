// Shrinks a label's font until its text fits a width.
#pragma once

namespace engine {
class Label;
}

namespace tindrakel {

// Lowers the label's font size one point at a time while its text, unwrapped,
// is wider than maxWidth; it stops at size 1. A text that not even size 1
// fits (only a stored name far longer than any that can be typed) is cut to
// what fits, with an ellipsis. Each size is tried by measuring only up to
// the first characters that overflow, and the label is laid out once at the
// size found, so any text costs about what is shown of it. A box set before
// or after changes nothing here. A null label is ignored.
void shrinkLabelToWidth(engine::Label* label, float maxWidth);

}  // namespace tindrakel
