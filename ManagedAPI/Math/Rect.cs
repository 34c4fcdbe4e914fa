using System;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // x, y, width, height with the native rectangle's layout. Extents may be negative (an
    // inverted rectangle) and are never reordered on store.
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        private const string kFormat = "(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})";
        private const string kFormatComponents = "(x:{0}, y:{1}, width:{2}, height:{3})";

        private float m_XMin;
        private float m_YMin;
        private float m_Width;
        private float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect FromMinMax(float left, float top, float right, float bottom)
        {
            return new Rect(left, top, right - left, bottom - top);
        }

        public void SetValues(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 center
        {
            get { return new Vector2(x + m_Width / 2.0f, y + m_Height / 2.0f); }
            set
            {
                m_XMin = value.x - m_Width / 2.0f;
                m_YMin = value.y - m_Height / 2.0f;
            }
        }

        public float left { get { return m_XMin; } }
        public float right { get { return m_XMin + m_Width; } }
        public float top { get { return m_YMin; } }
        public float bottom { get { return m_YMin + m_Height; } }

        public float xMin
        {
            get { return m_XMin; }
            set
            {
                float oldXMax = xMax;
                m_XMin = value;
                m_Width = oldXMax - m_XMin;
            }
        }

        public float yMin
        {
            get { return m_YMin; }
            set
            {
                float oldYMax = yMax;
                m_YMin = value;
                m_Height = oldYMax - m_YMin;
            }
        }

        public float xMax { get { return m_Width + m_XMin; } set { m_Width = value - m_XMin; } }
        public float yMax { get { return m_Height + m_YMin; } set { m_Height = value - m_YMin; } }

        // Minimum edges inclusive, maximum edges exclusive; NaN anywhere gives false.
        public bool ContainsPoint(Vector2 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public bool ContainsVector3Point(Vector3 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public bool ContainsPointAllowInverse(Vector3 point, bool allowInverse)
        {
            if (!allowInverse)
                return ContainsVector3Point(point);
            bool xAxis = (width < 0.0f && point.x <= xMin && point.x > xMax) ||
                         (width >= 0.0f && point.x >= xMin && point.x < xMax);
            bool yAxis = (height < 0.0f && point.y <= yMin && point.y > yMax) ||
                         (height >= 0.0f && point.y >= yMin && point.y < yMax);
            return xAxis && yAxis;
        }

        private static Rect OrderMinMax(Rect rect)
        {
            if (rect.xMin > rect.xMax)
            {
                float oldXMin = rect.xMin;
                rect.xMin = rect.xMax;
                rect.xMax = oldXMin;
            }
            if (rect.yMin > rect.yMax)
            {
                float oldYMin = rect.yMin;
                rect.yMin = rect.yMax;
                rect.yMax = oldYMin;
            }
            return rect;
        }

        // Rectangles that only share an edge do not overlap.
        public bool Overlaps(Rect other)
        {
            return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax;
        }

        public bool OverlapsAllowInverse(Rect other, bool allowInverse)
        {
            Rect self = this;
            if (allowInverse)
            {
                self = OrderMinMax(self);
                other = OrderMinMax(other);
            }
            return self.Overlaps(other);
        }

        public static bool operator ==(Rect lhs, Rect rhs)
        {
            return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height;
        }

        public static bool operator !=(Rect lhs, Rect rhs)
        {
            return lhs.x != rhs.x || lhs.y != rhs.y || lhs.width != rhs.width || lhs.height != rhs.height;
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return x.Equals(r.x) && y.Equals(r.y) && width.Equals(r.width) && height.Equals(r.height);
        }

        // Width, not y, is the term shifted left.
        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(width) << 2) ^ (FloatBits.Of(y) >> 2) ^ (FloatBits.Of(height) >> 1);
        }

        public override string ToString() { return FormatUtility.Format(kFormat, x, y, width, height); }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormatComponents, x.ToString(format), y.ToString(format), width.ToString(format),
                                        height.ToString(format));
        }
    }
}
