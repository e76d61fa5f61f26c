#pragma once
// What assistive tools see of the line-drawn text boxes (the viewer and the
// editor): a text they can read by characters, words and lines, named by the
// box's accessible name, editable where the box is.
namespace gui {

// Makes the toolkit ask here for the boxes' accessible interfaces; once is enough.
void InstallTextAccessible();

}  // namespace gui
