// Program entry: starts the session from the command line and runs the report window or a batch run.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::puts("rporvessa: start-up not built yet");
    return 0;
}
