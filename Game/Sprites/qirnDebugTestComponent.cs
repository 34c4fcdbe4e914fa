using System;
using VortaEngine;

// One axis of the debug test component: a mode 0-5 and four numbers.
[Serializable]
public class qirnDebugAxisSettings
{
    public const int kParameterCount = 4;

    public int mode;
    public float low;
    public float high;
    public float rate;
    public float ease;

    // Parameters by index 0-3 (low, high, rate, ease); another index reads 0 and writes nothing.
    public float GetParameter(int index)
    {
        switch (index)
        {
            case 0: return low;
            case 1: return high;
            case 2: return rate;
            case 3: return ease;
            default: return 0;
        }
    }

    public void SetParameter(int index, float value)
    {
        switch (index)
        {
            case 0: low = value; break;
            case 1: high = value; break;
            case 2: rate = value; break;
            case 3: ease = value; break;
        }
    }
}

// The component the debug window inspects in demo scenes: two mode flags and per axis a mode
// and four numbers. It does nothing by itself; the window only reads and writes it.
public class qirnDebugTestComponent : MonoBehaviour
{
    public const int kAxisCount = 3;

    public bool firstFlag;
    public bool secondFlag;
    public qirnDebugAxisSettings x = new qirnDebugAxisSettings();
    public qirnDebugAxisSettings y = new qirnDebugAxisSettings();
    public qirnDebugAxisSettings z = new qirnDebugAxisSettings();

    // Axis 0-2 (x, y, z); null for another index or an axis missing from stored data.
    public qirnDebugAxisSettings GetAxis(int index)
    {
        switch (index)
        {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: return null;
        }
    }
}
