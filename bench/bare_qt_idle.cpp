// The floor for the program's cost at rest: a Qt Widgets main window with one label
// and two timers of 1000 and 1020 ms, built with the same compiler and flags.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("00:00:00"), &window);
    window.setCentralWidget(label);
    int seconds = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, label,
                     [label, &seconds] { label->setText(QString::number(++seconds)); });
    clock.start(1000);
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, label, [] {});
    sample.start(1020);
    window.show();
    return QApplication::exec();
}
