#include <QCoreApplication>

#include <gtest/gtest.h>

// The sound back end needs a Qt application and runs its notices through the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
