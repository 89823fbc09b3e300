#include <gtest/gtest.h>

#include <QCoreApplication>

// The update check that ends a returning user's start reports through the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
