#include "quicktime/components/built_in_components.h"

void RegisterEngineComponents() {}
