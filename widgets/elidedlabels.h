#pragma once
// Value labels that never draw over their neighbours: a text wider than
// its label is shown cut with "…" at the end, and the whole text is the
// label's tooltip. text() stays the whole text. The label may then be made
// narrower than its text by its layout.
//
//     elidedlabels::elideWhenNarrow(valueLabel);
class QLabel;

namespace elidedlabels {

void elideWhenNarrow(QLabel *label);

} // namespace elidedlabels
