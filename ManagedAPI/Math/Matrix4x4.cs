using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Sixteen floats stored column by column (element row r, column c at r + 4c), the native
    // matrix's layout. Points are column vectors.
    [StructLayout(LayoutKind.Sequential)]
    public struct Matrix4x4
    {
        private const string kIndexMessage = "Invalid matrix index!";
        private const string kFormat =
            "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";
        private const string kFormatComponents =
            "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n";

        public float m00;
        public float m10;
        public float m20;
        public float m30;
        public float m01;
        public float m11;
        public float m21;
        public float m31;
        public float m02;
        public float m12;
        public float m22;
        public float m32;
        public float m03;
        public float m13;
        public float m23;
        public float m33;

        // Row and column are checked apart: (4, 0) would otherwise reach m01.
        public float this[int row, int column]
        {
            get
            {
                CheckRowAndColumn(row, column);
                return this[row + column * 4];
            }
            set
            {
                CheckRowAndColumn(row, column);
                this[row + column * 4] = value;
            }
        }

        private static void CheckRowAndColumn(int row, int column)
        {
            if ((uint)row > 3u || (uint)column > 3u)
                throw new IndexOutOfRangeException(kIndexMessage);
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return m00;
                    case 1: return m10;
                    case 2: return m20;
                    case 3: return m30;
                    case 4: return m01;
                    case 5: return m11;
                    case 6: return m21;
                    case 7: return m31;
                    case 8: return m02;
                    case 9: return m12;
                    case 10: return m22;
                    case 11: return m32;
                    case 12: return m03;
                    case 13: return m13;
                    case 14: return m23;
                    case 15: return m33;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: m00 = value; break;
                    case 1: m10 = value; break;
                    case 2: m20 = value; break;
                    case 3: m30 = value; break;
                    case 4: m01 = value; break;
                    case 5: m11 = value; break;
                    case 6: m21 = value; break;
                    case 7: m31 = value; break;
                    case 8: m02 = value; break;
                    case 9: m12 = value; break;
                    case 10: m22 = value; break;
                    case 11: m32 = value; break;
                    case 12: m03 = value; break;
                    case 13: m13 = value; break;
                    case 14: m23 = value; break;
                    case 15: m33 = value; break;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public Vector4 GetColumn(int i)
        {
            return new Vector4(this[0, i], this[1, i], this[2, i], this[3, i]);
        }

        public Vector4 GetRow(int i)
        {
            return new Vector4(this[i, 0], this[i, 1], this[i, 2], this[i, 3]);
        }

        public void SetColumn(int i, Vector4 v)
        {
            this[0, i] = v.x;
            this[1, i] = v.y;
            this[2, i] = v.z;
            this[3, i] = v.w;
        }

        public void SetRow(int i, Vector4 v)
        {
            this[i, 0] = v.x;
            this[i, 1] = v.y;
            this[i, 2] = v.z;
            this[i, 3] = v.w;
        }

        public static Matrix4x4 zero { get { return new Matrix4x4(); } }

        public static Matrix4x4 identity
        {
            get
            {
                Matrix4x4 m = new Matrix4x4();
                m.m00 = 1.0f;
                m.m11 = 1.0f;
                m.m22 = 1.0f;
                m.m33 = 1.0f;
                return m;
            }
        }

        public static Matrix4x4 Scale(Vector3 v)
        {
            Matrix4x4 m = new Matrix4x4();
            m.m00 = v.x;
            m.m11 = v.y;
            m.m22 = v.z;
            m.m33 = 1.0f;
            return m;
        }

        public static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s)
        {
            return INTERNAL_CALL_TRS(ref pos, ref q, ref s);
        }

        public void SetTRS(Vector3 pos, Quaternion q, Vector3 s)
        {
            this = TRS(pos, q, s);
        }

        public static Matrix4x4 Inverse(Matrix4x4 m)
        {
            return INTERNAL_CALL_Inverse(ref m);
        }

        public static Matrix4x4 Transpose(Matrix4x4 m)
        {
            return INTERNAL_CALL_Transpose(ref m);
        }

        // The destination is written even on failure (all zeros then).
        public static bool Invert(Matrix4x4 inMatrix, out Matrix4x4 dest)
        {
            return INTERNAL_CALL_Invert(ref inMatrix, out dest);
        }

        public Matrix4x4 inverse { get { return Inverse(this); } }
        public Matrix4x4 transposed { get { return Transpose(this); } }

        public extern bool isIdentity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Matrix4x4 INTERNAL_CALL_TRS(ref Vector3 pos, ref Quaternion q, ref Vector3 s);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Matrix4x4 INTERNAL_CALL_Inverse(ref Matrix4x4 m);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Matrix4x4 INTERNAL_CALL_Transpose(ref Matrix4x4 m);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Invert(ref Matrix4x4 inMatrix, out Matrix4x4 dest);

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3 MultiplyPoint(Vector3 v)
        {
            float w = m30 * v.x + m31 * v.y + m32 * v.z + m33;
            float s = 1.0f / w;
            Vector3 result;
            result.x = (m00 * v.x + m01 * v.y + m02 * v.z + m03) * s;
            result.y = (m10 * v.x + m11 * v.y + m12 * v.z + m13) * s;
            result.z = (m20 * v.x + m21 * v.y + m22 * v.z + m23) * s;
            return result;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3 MultiplyPoint3x4(Vector3 v)
        {
            Vector3 result;
            result.x = m00 * v.x + m01 * v.y + m02 * v.z + m03;
            result.y = m10 * v.x + m11 * v.y + m12 * v.z + m13;
            result.z = m20 * v.x + m21 * v.y + m22 * v.z + m23;
            return result;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3 MultiplyVector(Vector3 v)
        {
            Vector3 result;
            result.x = m00 * v.x + m01 * v.y + m02 * v.z;
            result.y = m10 * v.x + m11 * v.y + m12 * v.z;
            result.z = m20 * v.x + m21 * v.y + m22 * v.z;
            return result;
        }

        // Operands arrive as copies, so aliasing cannot change the result.
        public static Matrix4x4 operator *(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            Matrix4x4 r = new Matrix4x4();
            for (int row = 0; row < 4; row++)
                for (int column = 0; column < 4; column++)
                    r[row, column] = lhs[row, 0] * rhs[0, column] + lhs[row, 1] * rhs[1, column] +
                                     lhs[row, 2] * rhs[2, column] + lhs[row, 3] * rhs[3, column];
            return r;
        }

        public static Vector4 operator *(Matrix4x4 lhs, Vector4 v)
        {
            Vector4 r;
            r.x = lhs.m00 * v.x + lhs.m01 * v.y + lhs.m02 * v.z + lhs.m03 * v.w;
            r.y = lhs.m10 * v.x + lhs.m11 * v.y + lhs.m12 * v.z + lhs.m13 * v.w;
            r.z = lhs.m20 * v.x + lhs.m21 * v.y + lhs.m22 * v.z + lhs.m23 * v.w;
            r.w = lhs.m30 * v.x + lhs.m31 * v.y + lhs.m32 * v.z + lhs.m33 * v.w;
            return r;
        }

        public static bool operator ==(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return lhs.GetColumn(0) == rhs.GetColumn(0) && lhs.GetColumn(1) == rhs.GetColumn(1) &&
                   lhs.GetColumn(2) == rhs.GetColumn(2) && lhs.GetColumn(3) == rhs.GetColumn(3);
        }

        public static bool operator !=(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return !(lhs == rhs);
        }

        public override bool Equals(object other)
        {
            if (!(other is Matrix4x4))
                return false;
            Matrix4x4 m = (Matrix4x4)other;
            return GetColumn(0).Equals(m.GetColumn(0)) && GetColumn(1).Equals(m.GetColumn(1)) &&
                   GetColumn(2).Equals(m.GetColumn(2)) && GetColumn(3).Equals(m.GetColumn(3));
        }

        public override int GetHashCode()
        {
            return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
                   (GetColumn(3).GetHashCode() >> 1);
        }

        public override string ToString()
        {
            return FormatUtility.Format(kFormat, m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32,
                                        m33);
        }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormatComponents, m00.ToString(format), m01.ToString(format), m02.ToString(format),
                                        m03.ToString(format), m10.ToString(format), m11.ToString(format),
                                        m12.ToString(format), m13.ToString(format), m20.ToString(format),
                                        m21.ToString(format), m22.ToString(format), m23.ToString(format),
                                        m30.ToString(format), m31.ToString(format), m32.ToString(format),
                                        m33.ToString(format));
        }
    }
}
