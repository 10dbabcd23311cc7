// kazmo-clip-converter: the desktop program, on the real screen.

#include <memory>

#include "app/real_screen.h"
#include "resources/app_resources.h"
#include "shell/application.h"
#include "win/system_api.h"
#include "win/win_styles.h"

int main(int argc, char** argv) {
    std::unique_ptr<RealScreen> screen = InstallRealScreen(argc, argv);
    RegisterApplicationResources();
    return RunApplication(GetModuleHandleA(nullptr), SW_SHOWDEFAULT);
}
