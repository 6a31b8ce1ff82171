/*
 * Captures standard output to check that a logged line gets the "sg: " prefix and a newline, and
 * that 20000 characters are cut to 16383.
 */
#include "engine/base/SGLog.h"

#include <string>

#include <gtest/gtest.h>

TEST(SGLog, WritesPrefixedLineAndCutsLongText)
{
    testing::internal::CaptureStdout();
    sg::SGLog("value %d", 42);
    sg::SGLog("%s", std::string(20000, 'x').c_str());
    std::string out = testing::internal::GetCapturedStdout();
    std::string first = out.substr(0, out.find('\n') + 1);
    EXPECT_EQ(first, "sg: value 42\n");
    std::string second = out.substr(first.size());
    EXPECT_EQ(second, "sg: " + std::string(16383, 'x') + "\n");
}
