/*
 * Checks the capacity of a matrix stack and what it does with a pop that has no matching push,
 * seen through its depth, its top matrix and its log messages. Translations by different x values
 * mark the matrices, so a single element tells which level came back. Both tests capture the log,
 * so a refusal must be reported and the valid calls checked must stay silent.
 */
#include "Runtime/Textures/MatrixStack.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f MatrixStackTranslation(float x)
{
    Matrix4x4f matrix;
    matrix.Get(0, 3) = x;
    return matrix;
}

bool MatrixStackIsIdentity(const Matrix4x4f& matrix)
{
    const Matrix4x4f identity;
    for (int i = 0; i < 16; ++i)
        if (matrix[i] != identity[i])
            return false;
    return true;
}
} // namespace

TEST(MatrixStackTest, FifteenPushesAreSavedAndComeBackInReverseOrder)
{
    MatrixStack stack;
    LogCapture log;
    for (int i = 1; i <= 15; ++i)
        stack.Push(MatrixStackTranslation(static_cast<float>(i)));
    EXPECT_EQ(16, stack.GetDepth());
    EXPECT_TRUE(log.Texts().empty());

    // The depth starts at 1, so 15 pushes bring it to 16. The sixteenth push is only logged: the
    // first pop below still gives 15, not 99.
    stack.Push(MatrixStackTranslation(99.0F));
    EXPECT_EQ(std::vector<std::string>{"Matrix stack full depth reached"}, log.TakeTexts());
    EXPECT_EQ(16, stack.GetDepth());

    for (int i = 15; i >= 1; --i)
    {
        stack.Pop();
        EXPECT_FLOAT_EQ(static_cast<float>(i), stack.GetTop().Get(0, 3)) << "level " << i;
    }
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_TRUE(log.Texts().empty());
}

TEST(MatrixStackTest, APopWithNothingSavedIsRefusedAndKeepsTheBottomSlot)
{
    MatrixStack stack;
    LogCapture log;
    stack.Pop();
    EXPECT_EQ(std::vector<std::string>{"Matrix stack empty"}, log.TakeTexts());
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_TRUE(MatrixStackIsIdentity(stack.GetTop()));

    // A push and its pop leave the saved matrix in the bottom slot, which the next unmatched pop
    // hands back.
    stack.Push(MatrixStackTranslation(3.0F));
    stack.Pop();
    EXPECT_FLOAT_EQ(3.0F, stack.GetTop().Get(0, 3));
    stack.Pop();
    EXPECT_FLOAT_EQ(3.0F, stack.GetTop().Get(0, 3));
    // TakeTexts above removed the first message, so the count of 1 belongs to the second unmatched
    // pop.
    EXPECT_EQ(1, log.Count("Matrix stack empty"));

    stack.Reset();
    EXPECT_TRUE(MatrixStackIsIdentity(stack.GetTop()));
}
