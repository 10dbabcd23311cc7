#pragma once

#include "shell/window_record.h"

// Makes the window's content area the size of what it shows: the image of
// an image window, the movie with its bar for a movie window. A window
// without either keeps its size.
void FitWindowToContent(WindowRecordHandle record);
