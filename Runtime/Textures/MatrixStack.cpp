/*
 * Saves a matrix by writing it into the top slot and then raising the depth, so GetTop returns it
 * after the matching Pop.
 */
#include "Runtime/Textures/MatrixStack.h"

#include "Runtime/Core/LogAssert.h"

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kSlots)
    {
        VORTA_ERROR("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        VORTA_ERROR("Matrix stack empty");
        return;
    }
    --m_Depth;
}
