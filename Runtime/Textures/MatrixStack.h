#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

// A fixed-depth stack of matrices: 16 slots, of which the top one (slot depth - 1) is scratch, so
// that at most 15 matrices can be saved. A push beyond that and a pop with nothing saved are
// refused with an error and change nothing. Main thread only.
class MatrixStack
{
public:
    static constexpr int kSlots = 16;

    MatrixStack() { Reset(); }

    // Depth 1 with the identity in slot 0.
    void Reset();
    void Push(const Matrix4x4f& matrix);
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kSlots];
    int m_Depth = 1;
};
