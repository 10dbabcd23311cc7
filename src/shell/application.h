#pragma once

#include "win/win_types.h"

// The program from start to end: the engine brought up, the window classes
// and the frame made, the files of the command line opened, the message
// loop run until Quit, and everything taken down again. `instance` is the
// module whose resources (resources/app_resources.h) are registered;
// `showMode` how the frame first shows. Answers the exit code: 0 when
// start-up fails (the engine's failure with its message), else the quit
// message's.
int RunApplication(HINSTANCE instance, int showMode);

// The start-up step, once the frame is visible: the frame opens the files
// named on the command line.
void ApplicationStartup();
