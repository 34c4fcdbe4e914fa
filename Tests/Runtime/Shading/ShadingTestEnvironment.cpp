#include "ShadingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Every test starts from this machine's ES 2.0 record; a test that needs another one changes it
// through ScopedCaps.
class GLES20CapsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { GetGraphicsCaps() = ShadingTest::GLES20Caps(); }
};

const ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new GLES20CapsEnvironment);
} // namespace
