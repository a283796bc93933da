/*
 * Sets up the GUI test program: the offscreen platform is chosen before QApplication reads it, and
 * the program's resources are initialised before gtest runs the tests.
 */
#include "widgets/Resources.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zentrova::Resources::init();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
