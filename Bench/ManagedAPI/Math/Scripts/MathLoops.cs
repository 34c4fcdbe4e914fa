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

        public static void Prepare(int count)
        {
            s_A = new Vector3[count];
            s_B = new Vector3[count];
            s_Out = new Vector3[count];
            s_Rotations = new Quaternion[count];
            for (int i = 0; i < count; i++)
            {
                float f = i * 0.001f;
                s_A[i] = new Vector3(f, 1.0f - f, 0.5f * f);
                s_B[i] = new Vector3(0.25f, f, -f);
                s_Rotations[i] = Quaternion.AngleAxis(i % 360, new Vector3(0.3f, 0.9f, 0.1f));
            }
            s_Matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(30, Vector3.up), new Vector3(1, 2, 1));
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

        public static float Checksum()
        {
            float sum = 0;
            foreach (Vector3 v in s_Out)
                sum += v.x + v.y + v.z;
            return sum;
        }
    }
}
