#include <QCoreApplication>

#include <gtest/gtest.h>

// Core tests need QtCore's text codecs and file classes, not an event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
