// The floor under the program's own design: a Qt widgets application whose only work is a 50 ms and a
// 500 ms timer that do nothing, as the playback and housekeeping ticks fire. bench/scale_bench.sh runs it
// beside the program and reads its CPU use; whatever the program spends above this is its own work.
// Usage: bare_timers   (runs until it is ended by a signal)
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTimer playback_rate;
    QTimer housekeeping_rate;
    QObject::connect(&playback_rate, &QTimer::timeout, [] {});
    QObject::connect(&housekeeping_rate, &QTimer::timeout, [] {});
    playback_rate.start(50);
    housekeeping_rate.start(500);
    return QApplication::exec();
}
