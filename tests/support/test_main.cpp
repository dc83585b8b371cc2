// Entry point of every test executable: a QApplication on whatever platform the
// environment names (CTest sets offscreen), then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RP_SOURCE_DIR")) qputenv("RP_SOURCE_DIR", RP_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("RP_BUILD_DIR")) qputenv("RP_BUILD_DIR", RP_BUILD_DIR_DEFAULT);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
