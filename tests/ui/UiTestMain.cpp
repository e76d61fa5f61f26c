#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/Resources.h"
#include "platform/gui/WinApp.h"
#include "platform/host/Scoped.h"

int main(int argc, char** argv) {
    // The build lists the tests by running this binary, where there may be no display.
    if (!gui::MissingDisplayReason().empty())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The windows under test are built from the program's own tables.
    platform::Scoped<gui::InstallResources> resources(&MorvalenResources());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
