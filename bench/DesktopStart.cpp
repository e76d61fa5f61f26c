// The desktop program as it starts, ended from the event loop once its first
// window is painted, like the small Qt programs it is compared with.
#include <QCoreApplication>

#include "app/Morvalen.h"
#include "bench/FirstPaint.h"

namespace {

void EndAtFirstPaint() {
    bench::EndAtFirstPaint();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(EndAtFirstPaint)

int main(int argc, char** argv) {
    return gui::RunApplication(argc, argv, theApp);
}
