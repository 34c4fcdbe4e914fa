#include "Classes/HostConsole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

TEST(HostConsoleTest, OnlyAFileKeepsConsoleLinesOutOfTheSystemLog)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(IsPositionedFile(file));
    fclose(file);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* pipeEnd = fdopen(fds[1], "w");
    ASSERT_NE(pipeEnd, nullptr);
    EXPECT_FALSE(IsPositionedFile(pipeEnd));
    fclose(pipeEnd);
    close(fds[0]);
    EXPECT_FALSE(IsPositionedFile(nullptr));
}
