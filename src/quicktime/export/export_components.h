#pragma once

// Registers the engine's export components, in the order the export
// dialog lists them.
void RegisterMovieExporters();
