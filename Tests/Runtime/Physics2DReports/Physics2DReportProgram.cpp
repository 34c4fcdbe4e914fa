/*
 * Enrols the 2D physics test classes with the argument false, then checks that the dispatch table
 * finds a handler for the collision enter message and none for the two stay messages.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include "Runtime/Core/MessageDispatchTable.h"

#include <gtest/gtest.h>

void EnrolTestProgramClasses()
{
    EnrolPhysics2DTestClasses(false);
}

bool TestProgramTakesScriptMessages()
{
    return false;
}

TEST(Physics2DReportProgram, NoClassHandlesTheStayMessages)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    EXPECT_FALSE(table.IsHandledByAnyClass(kOnCollisionStay2D.messageID));
    EXPECT_FALSE(table.IsHandledByAnyClass(kOnTriggerStay2D.messageID));
    EXPECT_TRUE(table.IsHandledByAnyClass(kOnCollisionEnter2D.messageID));
}
