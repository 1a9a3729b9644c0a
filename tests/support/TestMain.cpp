// Entry point of every test program: one application object, and recorders in place of every
// call that would leave the process (no test may show a real message box or start anything).
#include "support/TestSupport.h"
#include "win/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TApplication app;
    orbtest::InstallRecorders();
    return RUN_ALL_TESTS();
}
