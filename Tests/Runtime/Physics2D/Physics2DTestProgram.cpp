/*
 * Enrols the 2-D test classes with a recorder that takes stay messages too.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

void EnrolTestProgramClasses()
{
    EnrolPhysics2DTestClasses(true);
}
