#pragma once
// Ends a program of the start-up figures once its first window is on the
// screen: when a widget has had its first paint event, and the pass it belongs
// to has ended. (The window under it gets a paint event of its own before any
// widget is painted.) The desktop program and the windows it is compared with end the
// same way, so that each is timed up to what a user first sees.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace bench {

class CFirstPaintEnds : public QObject {
  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && object->isWidgetType()) {
            m_seen = true;
            // Every event loop ends, a modal one too.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    bool m_seen = false;
};

// From a start-up function (Q_COREAPP_STARTUP_FUNCTION): before any window.
inline void EndAtFirstPaint() {
    qApp->installEventFilter(new CFirstPaintEnds);
}

}  // namespace bench
