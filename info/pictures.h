// The built-in pictures of the main window.
#pragma once

// Begins decoding the built-in pictures on a thread of its own, so that
// they are ready when the main window is built. Called once the GUI
// application exists (does nothing before); without it the window decodes
// them itself.
void StartDecodingPictures();
