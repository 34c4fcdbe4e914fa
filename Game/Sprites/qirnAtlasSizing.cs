using System;
using VortaEngine;

public enum qirnAtlasSizingMode
{
    ByOrthoSize = 0,
    ByPixelsPerUnit = 1,
}

// How texture pixels become local units: a fixed number of pixels per unit, or an orthographic
// camera size over a target screen height. One pixel is 2 * OrthoSize / TargetHeight units.
[Serializable]
public class qirnAtlasSizing
{
    public qirnAtlasSizingMode mode = qirnAtlasSizingMode.ByPixelsPerUnit;
    public float orthoSize = 10.0f;
    public float pixelsPerUnit = 100.0f;
    // Stored and copied only.
    public float width = 960.0f;
    public float height = 640.0f;

    public float OrthoSize
    {
        get { return mode == qirnAtlasSizingMode.ByPixelsPerUnit ? 0.5f : orthoSize; }
    }

    public float TargetHeight
    {
        get { return mode == qirnAtlasSizingMode.ByPixelsPerUnit ? pixelsPerUnit : height; }
    }

    public void CopyFrom(qirnAtlasSizing sizing)
    {
        mode = sizing.mode;
        orthoSize = sizing.orthoSize;
        pixelsPerUnit = sizing.pixelsPerUnit;
        width = sizing.width;
        height = sizing.height;
    }

    public void SetFromLegacy(bool pixelPerfect, float orthoSize, float height)
    {
        if (pixelPerfect)
        {
            mode = qirnAtlasSizingMode.ByPixelsPerUnit;
            pixelsPerUnit = 1.0f;
        }
        else
        {
            mode = qirnAtlasSizingMode.ByOrthoSize;
            this.orthoSize = orthoSize;
            this.height = height;
        }
    }

    public static qirnAtlasSizing ForPixelsPerUnit(float ppu)
    {
        qirnAtlasSizing sizing = new qirnAtlasSizing();
        sizing.mode = qirnAtlasSizingMode.ByPixelsPerUnit;
        sizing.pixelsPerUnit = ppu;
        return sizing;
    }

    public static qirnAtlasSizing ForOrthoSize(float orthoSize, float width, float height)
    {
        qirnAtlasSizing sizing = new qirnAtlasSizing();
        sizing.mode = qirnAtlasSizingMode.ByOrthoSize;
        sizing.orthoSize = orthoSize;
        sizing.width = width;
        sizing.height = height;
        return sizing;
    }

    public static qirnAtlasSizing ForOrthoSize(float orthoSize, float height)
    {
        return ForOrthoSize(orthoSize, height, height);
    }

    public static qirnAtlasSizing Unit
    {
        get { return ForPixelsPerUnit(1.0f); }
    }

    public static qirnAtlasSizing Default
    {
        get { return ForPixelsPerUnit(100); }
    }

    // The sizing that matches a screen camera's settings root.
    public static qirnAtlasSizing ForScreenCamera(qirnScreenCamera camera)
    {
        qirnAtlasSizing sizing = new qirnAtlasSizing();
        qirnScreenCamera root = camera.RootSettingsCamera;
        qirnCameraSettings settings = root.settings;
        if (settings.projectionKind == 0 && settings.sizingMode == 0)
        {
            sizing.mode = qirnAtlasSizingMode.ByPixelsPerUnit;
            sizing.pixelsPerUnit = settings.pixelsPerUnit;
        }
        else if (settings.projectionKind == 0 && settings.sizingMode == 1)
        {
            sizing.mode = qirnAtlasSizingMode.ByOrthoSize;
            sizing.orthoSize = settings.viewHalfHeight;
            sizing.height = root.nativeHeight;
        }
        else if (settings.projectionKind == 1)
        {
            sizing.mode = qirnAtlasSizingMode.ByPixelsPerUnit;
            sizing.pixelsPerUnit = 100;
        }
        return sizing;
    }
}
