// The desktop program as it starts, ended from the event loop once its first
// window is shown, like the trivial Qt program it is compared with.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "app/Morvalen.h"

namespace {

class CFirstWindowShown : public QObject {
  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Show && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow()) {
            m_seen = true;
            // Every event loop ends, the main window's modal one too.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    bool m_seen = false;
};

void WatchFirstWindow() {
    qApp->installEventFilter(new CFirstWindowShown);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstWindow)

int main(int argc, char** argv) {
    return gui::RunApplication(argc, argv, theApp);
}
