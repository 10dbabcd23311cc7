#pragma once

#include "quicktime/base/service_status.h"

// The status code for an errno value of a failed file operation.
[[nodiscard]] OSErr FileErrorFromErrno(int error);
