#pragma once

#include "quicktime/base/service_status.h"

// The engine's memory operations set the result that MemError answers.
OSErr SetMemError(OSErr err);
