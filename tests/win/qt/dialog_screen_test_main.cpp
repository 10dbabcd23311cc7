// The main of the dialogs' screen test: a real X display (Xvfb, from
// xvfb-run), with the desktop's settings and lists of the run in a scratch
// folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

#include "support/scratch_folder.h"

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "dialog screen test: no X display; run it through xvfb-run\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The session bus is not part of what is tested, and under a sanitizer
    // its library's one-time allocations read as leaks.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const ScratchFolder desktop;
    setenv("XDG_CONFIG_HOME", (desktop / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (desktop / "data").c_str(), 1);
    int status = 0;
    {
        QApplication app(argc, argv);
        // Qt finds its own settings folder once per run: here, in the scratch
        // folder, before a test moves XDG_CONFIG_HOME elsewhere.
        { QSettings pin(QSettings::UserScope, QStringLiteral("QtProject")); }
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
