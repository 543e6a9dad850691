#pragma once
// The program's application object: a QApplication whose event delivery is the last place an
// error of the runtime layer (vb::Error) or any other exception can be stopped. One that escapes
// an event handler, a timer or a queued call ends that one action only: the user sees a message
// (language text 762, with the error's text), every window and its data stay as they are, and the
// event loop goes on. Errors escaping while that message is shown are logged, not shown again.

#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The errors stopped so far (tests and the log read it).
    int stoppedErrors() const { return m_stopped; }

private:
    void report(const QString& what);

    int m_stopped = 0;
    bool m_reporting = false;
};
