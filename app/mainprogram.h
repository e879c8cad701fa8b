#pragma once
// The program: creates every window once, in a fixed order (the main window
// first, then the data module, then the dialogs), and runs the event loop.
int runProgram(int &argc, char **argv);

// Creates the windows and the data module (the application object must
// exist); runProgram and the tests use it.
void createWindows();
void destroyWindows();
