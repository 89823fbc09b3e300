#include <gtest/gtest.h>

#include <QCoreApplication>

// For tests whose code under test reports through the event loop (network replies, queued calls).
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
