#include "quicktime/components/built_in_components.h"

#include "quicktime/import/movie_import.h"

void RegisterEngineComponents() { RegisterImageMovieImporter(); }
