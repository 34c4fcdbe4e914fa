// The mesh hands the device channel masks, formats and topologies by number, so the mesh's
// names and the device's must agree; both sets of headers also have to compile side by side.
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/VertexData.h"

#include <gtest/gtest.h>

namespace
{
// The two sets are different enumerations, so they are compared by number.
constexpr bool Same(auto device, auto mesh)
{
    return static_cast<int>(device) == static_cast<int>(mesh);
}
} // namespace

TEST(MeshVertexLayoutAgreementTest, ChannelsFormatsAndTopologiesHaveTheSameNumbers)
{
    static_assert(Same(kGfxChannelCount, kVertexChannelCount) && Same(kGfxMaxVertexStreams, kMaxVertexStreams));
    static_assert(Same(kGfxChannelVertex, kVertexChannelPosition) && Same(kGfxChannelNormal, kVertexChannelNormal) &&
                  Same(kGfxChannelColor, kVertexChannelColor) && Same(kGfxChannelTexCoord0, kVertexChannelUV0) &&
                  Same(kGfxChannelTexCoord1, kVertexChannelUV1) && Same(kGfxChannelTangent, kVertexChannelTangent));
    static_assert(Same(kChannelFormatFloat, kVertexFormatFloat) && Same(kChannelFormatFloat16, kVertexFormatFloat16) &&
                  Same(kChannelFormatColor, kVertexFormatColor) && Same(kChannelFormatByte, kVertexFormatByte));
    static_assert(Same(kTopologyTriangles, kPrimitiveTriangles) &&
                  Same(kTopologyTriangleStrip, kPrimitiveTriangleStripDeprecated) &&
                  Same(kTopologyQuads, kPrimitiveQuads) && Same(kTopologyLines, kPrimitiveLines) &&
                  Same(kTopologyLineStrip, kPrimitiveLineStrip) && Same(kTopologyPoints, kPrimitivePoints));
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        EXPECT_EQ(GfxChannelBit(channel), VertexChannelBit(channel));
}
