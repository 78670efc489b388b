/*
 * Runs the GoogleTest suite under one application object, using the offscreen platform unless
 * QT_QPA_PLATFORM is set.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ContabilApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
