using VortaEngine;

namespace MathBench
{
    // The managed halves of the math loops: each call runs one loop over the whole arrays.
    public static class MathLoops
    {
        private static Vector3[] s_A;
        private static Vector3[] s_B;
        private static Vector3[] s_Out;
        private static Quaternion[] s_Rotations;
        private static Matrix4x4 s_Matrix;
        private static float[] s_FloatsA;
        private static float[] s_FloatsB;
        private static float[] s_FloatsOut;

        public static void Prepare(int count)
        {
            s_A = new Vector3[count];
            s_B = new Vector3[count];
            s_Out = new Vector3[count];
            s_Rotations = new Quaternion[count];
            s_FloatsA = new float[3 * count];
            s_FloatsB = new float[3 * count];
            s_FloatsOut = new float[3 * count];
            for (int i = 0; i < count; i++)
            {
                float f = i * 0.001f;
                s_A[i] = new Vector3(f, 1.0f - f, 0.5f * f);
                s_B[i] = new Vector3(0.25f, f, -f);
                s_Rotations[i] = Quaternion.AngleAxis(i % 360, new Vector3(0.3f, 0.9f, 0.1f));
                for (int c = 0; c < 3; c++)
                {
                    s_FloatsA[3 * i + c] = s_A[i][c];
                    s_FloatsB[3 * i + c] = s_B[i][c];
                }
            }
            s_Matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(30, Vector3.axisY), new Vector3(1, 2, 1));
        }

        public static void AddVectors()
        {
            Vector3[] a = s_A, b = s_B, result = s_Out;
            for (int i = 0; i < result.Length; i++)
                result[i] = a[i] + b[i];
        }

        public static void RotateVectors()
        {
            Vector3[] a = s_A, result = s_Out;
            Quaternion[] q = s_Rotations;
            for (int i = 0; i < result.Length; i++)
                result[i] = q[i] * a[i];
        }

        public static void TransformPoints()
        {
            Vector3[] a = s_A, result = s_Out;
            Matrix4x4 m = s_Matrix;
            for (int i = 0; i < result.Length; i++)
                result[i] = m.MultiplyPoint3x4(a[i]);
        }

        // The addition without the operator: field by field (what is left without the copies
        // of the operator's arguments and result, which the JIT makes through stack slots even
        // when it inlines the operator) and over plain float arrays of three times the length
        // (what any float loop costs under this JIT).
        public static void AddVectorsByFields()
        {
            Vector3[] a = s_A, b = s_B, result = s_Out;
            for (int i = 0; i < result.Length; i++)
            {
                result[i].x = a[i].x + b[i].x;
                result[i].y = a[i].y + b[i].y;
                result[i].z = a[i].z + b[i].z;
            }
        }

        // The rotation of RotateVectors written out over the fields, as Quaternion's operator
        // computes it.
        public static void RotateVectorsByFields()
        {
            Vector3[] a = s_A, result = s_Out;
            Quaternion[] q = s_Rotations;
            for (int i = 0; i < result.Length; i++)
            {
                float qx = q[i].x, qy = q[i].y, qz = q[i].z, qw = q[i].w;
                float x2 = qx * 2.0f, y2 = qy * 2.0f, z2 = qz * 2.0f;
                float xx = qx * x2, yy = qy * y2, zz = qz * z2;
                float xy = qx * y2, xz = qx * z2, yz = qy * z2;
                float wx = qw * x2, wy = qw * y2, wz = qw * z2;
                float px = a[i].x, py = a[i].y, pz = a[i].z;
                result[i].x = (1.0f - (yy + zz)) * px + (xy - wz) * py + (xz + wy) * pz;
                result[i].y = (xy + wz) * px + (1.0f - (xx + zz)) * py + (yz - wx) * pz;
                result[i].z = (xz - wy) * px + (yz + wx) * py + (1.0f - (xx + yy)) * pz;
            }
        }

        // The transform of TransformPoints written out over the matrix's and the points' fields.
        public static void TransformPointsByFields()
        {
            Vector3[] a = s_A, result = s_Out;
            Matrix4x4 m = s_Matrix;
            for (int i = 0; i < result.Length; i++)
            {
                float px = a[i].x, py = a[i].y, pz = a[i].z;
                result[i].x = m.m00 * px + m.m01 * py + m.m02 * pz + m.m03;
                result[i].y = m.m10 * px + m.m11 * py + m.m12 * pz + m.m13;
                result[i].z = m.m20 * px + m.m21 * py + m.m22 * pz + m.m23;
            }
        }

        public static void AddFloatArrays()
        {
            float[] a = s_FloatsA, b = s_FloatsB, result = s_FloatsOut;
            for (int i = 0; i < result.Length; i++)
                result[i] = a[i] + b[i];
        }

        public static float Checksum()
        {
            float sum = 0;
            foreach (Vector3 v in s_Out)
                sum += v.x + v.y + v.z;
            return sum;
        }
    }
}
