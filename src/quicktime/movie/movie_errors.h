#pragma once

#include "quicktime/base/movie_status.h"

// The last error of the movie calls (GetMoviesError). One user-interface
// thread makes these calls; the value is per thread all the same.
OSErr SetMoviesError(OSErr err);
