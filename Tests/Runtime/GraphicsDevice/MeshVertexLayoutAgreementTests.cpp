// The mesh hands the device channel masks, formats and topologies by number, so the mesh's
// names and the device's must agree; both sets of headers also have to compile side by side.
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/VertexData.h"

#include <gtest/gtest.h>

TEST(MeshVertexLayoutAgreementTest, ChannelsFormatsAndTopologiesHaveTheSameNumbers)
{
    static_assert(kGfxChannelCount == kVertexChannelCount && kGfxMaxVertexStreams == kMaxVertexStreams);
    static_assert(kGfxChannelVertex == kVertexChannelPosition && kGfxChannelNormal == kVertexChannelNormal &&
                  kGfxChannelColor == kVertexChannelColor && kGfxChannelTexCoord0 == kVertexChannelUV0 &&
                  kGfxChannelTexCoord1 == kVertexChannelUV1 && kGfxChannelTangent == kVertexChannelTangent);
    static_assert(kChannelFormatFloat == kVertexFormatFloat && kChannelFormatFloat16 == kVertexFormatFloat16 &&
                  kChannelFormatColor == kVertexFormatColor && kChannelFormatByte == kVertexFormatByte);
    static_assert(kTopologyTriangles == kPrimitiveTriangles && kTopologyTriangleStrip == kPrimitiveTriangleStripDeprecated &&
                  kTopologyQuads == kPrimitiveQuads && kTopologyLines == kPrimitiveLines &&
                  kTopologyLineStrip == kPrimitiveLineStrip && kTopologyPoints == kPrimitivePoints);
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        EXPECT_EQ(GfxChannelBit(channel), VertexChannelBit(channel));
}
