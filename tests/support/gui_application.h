#pragma once

// Makes the process's QGuiApplication (offscreen) if there is none yet, for
// tests whose code measures or draws text. It lives until the process ends.
void EnsureGuiApplication();
