#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/Resources.h"
#include "platform/gui/WinApp.h"
#include "platform/host/Scoped.h"

int main(int argc, char** argv) {
    // The build lists the tests by running this binary, where there may be no display.
    if (!gui::MissingDisplayReason().empty())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Settings never reach the user's own configuration: a directory of the run's own.
    QTemporaryDir settings(QDir::tempPath() + "/morvalen-ui-settings-XXXXXX");
    if (!settings.isValid()) {
        std::fprintf(stderr, "no temporary directory for the settings: %s\n",
                     settings.errorString().toLocal8Bit().constData());
        return 1;
    }
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // The windows under test are built from the program's own tables.
    platform::Scoped<gui::InstallResources> resources(&MorvalenResources());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
