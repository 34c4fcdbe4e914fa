using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VortaEngine;

// Points of a rectangle, y growing upward.
public enum qirnAnchorPoint
{
    LowerLeft = 0,
    LowerCenter = 1,
    LowerRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    UpperLeft = 6,
    UpperCenter = 7,
    UpperRight = 8,
}

// How a screen camera projects: orthographic or perspective, and how world units relate to the
// native design pixels.
[Serializable]
public class qirnCameraSettings
{
    // 0 orthographic, 1 perspective.
    public int projectionKind;
    // Half the view height in world units, with sizingMode 1.
    public float viewHalfHeight = 10.0f;
    // Native pixels per world unit, with sizingMode 0.
    public float pixelsPerUnit = 100.0f;
    // 0 world origin at the bottom left of the native screen, 1 at its centre.
    public int originPlacement = 1;
    // 0 by pixels per unit, 1 by orthographic size.
    public int sizingMode;
    // Transparency sort mode of a perspective camera.
    public int sortMode;
    public float verticalFieldOfView = 60.0f;
    public Rect viewportRect = new Rect(0, 0, 1, 1);
}

// How the native screen is scaled and placed on one kind of real screen.
[Serializable]
public class qirnResolutionOverride
{
    const string kDefaultName = "Any resolution";

    public string name;
    // 0 exact resolution, 1 aspect ratio, 2 any resolution.
    public int matchMode;
    public int width;
    public int height;
    public float aspectWidth = 4.0f;
    public float aspectHeight = 3.0f;
    public float scale = 1.0f;
    // Pixel offset for fit rule 0.
    public Vector2 offset = new Vector2(0, 0);
    // 0 fixed scale, 1 by width, 2 by height, 3 to fit, 4 stretch, 5 to fit in whole steps, 6 none.
    public int autoScale;
    // 0 use offset, 1 centre the native screen.
    public int fitRule;

    // The entry of a new camera's list: any resolution, scaled to fit, centred.
    internal static qirnResolutionOverride MakeDefault()
    {
        qirnResolutionOverride entry = new qirnResolutionOverride();
        entry.name = kDefaultName;
        entry.matchMode = 2;
        entry.autoScale = 3;
        entry.fitRule = 1;
        return entry;
    }

    public bool Match(int pixelWidth, int pixelHeight)
    {
        switch (matchMode)
        {
        case 0: return pixelWidth == width && pixelHeight == height;
        case 1: return Mathf.NearlyEqual(pixelWidth * aspectHeight / aspectWidth, pixelHeight);
        case 2: return true;
        default: return false;
        }
    }

    public void Upgrade(int version)
    {
        if (version != 0)
            return;
        if (width == -1 && height == -1)
            matchMode = 2;
        else if (width != 0 || height != 0)
            matchMode = 0;
        else
            matchMode = 2;
    }
}

// Turns an engine camera into a 2-D camera laid out for a native design resolution: each frame,
// before the camera renders, it recomputes the projection for the real screen through the first
// matching resolution override, and publishes the visible region in world units.
public class qirnScreenCamera : MonoBehaviour
{
    internal const int kCurrentDataVersion = 1;

    public qirnCameraSettings settings = new qirnCameraSettings();
    public qirnResolutionOverride[] resolutionOverrides = { qirnResolutionOverride.MakeDefault() };
    public qirnScreenCamera inheritFrom;
    public int dataVersion;
    public int nativeWidth = 960;
    public int nativeHeight = 640;
    public bool clipToViewport;
    // In native pixels: x, y, width, height.
    public Vector4 viewportArea = new Vector4(0, 0, 100, 100);
    public Rect inheritRect = new Rect(0, 0, 1, 1);
    public float zoom = 1.0f;
    [NonSerialized] public Camera cachedCamera;
    [NonSerialized] public qirnScreenCamera rootSettingsCamera;
    [NonSerialized] public Vector2 outputResolution;
    [NonSerialized] public Rect viewExtents;
    [NonSerialized] public Rect nativeViewExtents;

    static readonly List<qirnScreenCamera> registry = new List<qirnScreenCamera>();
    static qirnScreenCamera primaryInstance;

    public qirnCameraSettings Settings
    {
        get { return settings; }
    }

    public qirnScreenCamera InheritFrom
    {
        get { return inheritFrom; }
        set
        {
            if (value != inheritFrom)
            {
                inheritFrom = value;
                rootSettingsCamera = null;
            }
        }
    }

    public Camera ScreenCamera
    {
        get
        {
            if (cachedCamera == null)
            {
                cachedCamera = camera as Camera;
                if (cachedCamera == null)
                    Debug.LogErrorMessage("A screen camera needs a Camera on its game object (" + gameObject.name + ")");
            }
            return cachedCamera;
        }
    }

    public static qirnScreenCamera Instance
    {
        get { return primaryInstance; }
    }

    public Rect ViewExtents { get { return viewExtents; } }
    public Rect NativeViewExtents { get { return nativeViewExtents; } }
    public Vector2 OutputResolution { get { return outputResolution; } }
    public Vector2 DesignResolution { get { return new Vector2(nativeWidth, nativeHeight); } }

    public Vector2 ScreenOffset
    {
        get { return new Vector2(viewExtents.x - nativeViewExtents.x, viewExtents.y - nativeViewExtents.y); }
    }

    public Vector2 ScreenMax
    {
        get { return new Vector2(viewExtents.xMax, viewExtents.yMax); }
    }

    public Vector2 ScreenSize
    {
        get { return new Vector2(viewExtents.width, viewExtents.height); }
    }

    public float Zoom
    {
        get { return zoom; }
        set { zoom = Mathf.Max(0.01f, value); }
    }

    public float ZoomScale
    {
        get { return 1 / Mathf.Max(0.001f, zoom); }
        set { zoom = 1 / Mathf.Max(0.001f, value); }
    }

    public qirnResolutionOverride CurrentOverride
    {
        get
        {
            Camera target = ScreenCamera;
            if (target == null)
                return null;
            qirnResolutionOverride[] overrides = RootSettingsCamera.resolutionOverrides;
            if (overrides == null)
                return null;
            int w = (int)target.pixelWidth, h = (int)target.pixelHeight;
            foreach (qirnResolutionOverride entry in overrides)
                if (entry != null && entry.Match(w, h))
                    return entry;
            return null;
        }
    }

    // The camera whose settings and overrides apply: the root of the inheritance chain. A chain
    // that loops back on itself stops at the camera where it closes.
    public qirnScreenCamera RootSettingsCamera
    {
        get
        {
            if (rootSettingsCamera == null)
            {
                qirnScreenCamera root = this;
                var seen = new HashSet<qirnScreenCamera>();
                while (root.inheritFrom != null && root.inheritFrom != root && seen.Add(root))
                    root = root.inheritFrom;
                rootSettingsCamera = root;
            }
            return rootSettingsCamera;
        }
    }

    public static qirnScreenCamera FindCameraForLayer(int layer)
    {
        int bit = 1 << layer;
        foreach (qirnScreenCamera candidate in registry)
        {
            if (candidate == null)
                continue;
            Camera engineCamera = candidate.camera as Camera;
            if (engineCamera != null && (engineCamera.cullingMask & bit) != 0)
                return candidate;
        }
        return null;
    }

    // The world size of one native pixel at a distance in front of the camera.
    public float PixelSizeAtDistance(float distance)
    {
        qirnCameraSettings root = RootSettingsCamera.settings;
        if (root.projectionKind == 0)
            return root.sizingMode == 0 ? 1 / root.pixelsPerUnit
                                        : 2 * root.viewHalfHeight / RootSettingsCamera.nativeHeight;
        if (root.projectionKind == 1)
            return Mathf.Tan(root.verticalFieldOfView * 0.017453292f * 0.5f) * distance * 2 /
                   RootSettingsCamera.nativeHeight;
        return 1;
    }

    public static Matrix4x4 MakeOrthoProjection(float scaleX, float scaleY, float left, float right, float bottom,
                                                float top, float near, float far)
    {
        Matrix4x4 m = new Matrix4x4();
        m.m00 = 2 / (right - left) * scaleX;
        m.m11 = 2 / (top - bottom) * scaleY;
        m.m22 = -2 / (far - near);
        m.m03 = -(right + left) / (right - left);
        m.m13 = -(top + bottom) / (top - bottom);
        m.m23 = -(far + near) / (far - near);
        m.m33 = 1;
        return m;
    }

    void Start()
    {
        UpgradeData();
        if (!registry.Contains(this))
            registry.Add(this);
        Camera engineCamera = ScreenCamera;
        if (engineCamera != null && RootSettingsCamera.settings.projectionKind == 1)
            engineCamera.transparencySortMode = (TransparencySortMode)RootSettingsCamera.settings.sortMode;
    }

    void OnEnable()
    {
        if (camera != null)
            RecomputeProjection();
        if (!clipToViewport)
            primaryInstance = this;
        if (!registry.Contains(this))
            registry.Add(this);
    }

    void OnDisable()
    {
        registry.Remove(this);
    }

    // After the frame's script updates and before the camera renders.
    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void LateUpdate()
    {
        qirnLabelCommitQueue.FlushAll();
        RecomputeProjection();
    }

    // Recomputes the projection and the view extents for the current screen. A game object
    // without an engine camera computes nothing.
    public void RecomputeProjection()
    {
        Camera engineCamera = ScreenCamera;
        if (engineCamera == null)
            return;
        UpgradeData();
        if (!clipToViewport)
            primaryInstance = this;
        if (engineCamera.rect != settings.viewportRect)
            engineCamera.rect = settings.viewportRect;

        Camera screen = engineCamera;
        if (clipToViewport && inheritFrom != null)
        {
            Camera inherited = inheritFrom.ScreenCamera;
            if (inherited != null && inherited.rect == inheritRect)
                screen = inherited;
        }
        outputResolution = new Vector2(screen.pixelWidth, screen.pixelHeight);

        qirnScreenCamera root = RootSettingsCamera;
        if (root.settings.projectionKind == 1)
        {
            engineCamera.orthographic = false;
            float fov = Mathf.Min(179.9f, root.settings.verticalFieldOfView / Mathf.Max(zoom, 0.001f));
            if (engineCamera.fieldOfView != fov)
                engineCamera.fieldOfView = fov;
            float aspect = engineCamera.aspect;
            viewExtents = new Rect(-aspect, -1, 2 * aspect, 2);
            nativeViewExtents = viewExtents;
            engineCamera.ResetProjectionMatrix();
            return;
        }

        engineCamera.orthographic = true;
        Matrix4x4 projection = OrthoProjection(engineCamera, CurrentOverride, true);
        if (Application.platform == 21)
        {
            int orientation = (int)Screen.orientation;
            if (orientation == 3 || orientation == 4)
                projection = projection * Matrix4x4.TRS(Vector3.zero,
                                                        Quaternion.EulerDegrees(0, 0, orientation == 3 ? -90 : 90), Vector3.one);
        }
        if (engineCamera.projectionMatrix != projection)
            engineCamera.projectionMatrix = projection;
    }

    static Vector2 AutoScale(qirnResolutionOverride entry, float w, float h, float W, float H)
    {
        float fit = w / h < W / H ? w / W : h / H;
        switch (entry.autoScale)
        {
        case 1: return new Vector2(w / W, w / W);
        case 2: return new Vector2(h / H, h / H);
        case 3: return new Vector2(fit, fit);
        case 4: return new Vector2(w / W, h / H);
        case 5:
            {
                float s = fit > 1 ? Mathf.Floor(fit) : Mathf.Pow(2, Mathf.Floor(Mathf.LogBase(fit, 2)));
                return new Vector2(s, s);
            }
        case 6: return new Vector2(1, 1);
        default: return new Vector2(entry.scale, entry.scale);
        }
    }

    Matrix4x4 OrthoProjection(Camera engineCamera, qirnResolutionOverride entry, bool halfTexel)
    {
        qirnScreenCamera root = RootSettingsCamera;
        qirnCameraSettings rootSettings = root.settings;
        float w = outputResolution.x, h = outputResolution.y;
        float W = root.nativeWidth, H = root.nativeHeight;
        bool centred = rootSettings.originPlacement == 1;

        Vector2 scale = new Vector2(1, 1), offset = new Vector2(0, 0);
        if (entry != null)
        {
            scale = AutoScale(entry, w, h, W, H);
            if (entry.fitRule == 1)
            {
                if (!centred)
                    offset = new Vector2(Mathf.Round((W * scale.x - w) / 2), Mathf.Round((H * scale.y - h) / 2));
            }
            else if (entry.fitRule == 0)
            {
                offset = -entry.offset;
            }
        }

        float left = offset.x, bottom = offset.y, right = w + offset.x, top = h + offset.y;
        Vector2 nativeOrigin = new Vector2(0, 0);
        if (clipToViewport && inheritFrom != null)
        {
            float rx = (int)viewportArea.x, ry = (int)viewportArea.y, rw = (int)viewportArea.z, rh = (int)viewportArea.w;
            Rect rect = new Rect((rx * scale.x - offset.x) / w, (ry * scale.y - offset.y) / h, rw * scale.x / w,
                                 rh * scale.y / h);
            if (centred)
            {
                rect.x += (w - W * scale.x) / (2 * w);
                rect.y += (h - H * scale.y) / (2 * h);
            }
            if (engineCamera.rect != rect)
                engineCamera.rect = rect;
            float fx = Mathf.Min(1 - rect.x, rect.width), fy = Mathf.Min(1 - rect.y, rect.height);
            float px = rx * scale.x - offset.x, py = ry * scale.y - offset.y;
            if (centred)
            {
                px -= W / 2 * scale.x;
                py -= H / 2 * scale.y;
            }
            if (rect.x < 0)
            {
                px += -rect.x * w;
                fx = rect.x + rect.width;
            }
            if (rect.y < 0)
            {
                py += -rect.y * h;
                fy = rect.y + rect.height;
            }
            left = offset.x + px;
            bottom = offset.y + py;
            right = w * fx + offset.x + px;
            top = h * fy + offset.y + py;
        }
        else
        {
            if (engineCamera.rect != settings.viewportRect)
                engineCamera.rect = settings.viewportRect;
            if (centred)
            {
                left -= w * 0.5f;
                right -= w * 0.5f;
                bottom -= h * 0.5f;
                top -= h * 0.5f;
                nativeOrigin = new Vector2(-nativeWidth / 2, -nativeHeight / 2);
            }
        }

        float unit = rootSettings.sizingMode == 0 ? 1 / rootSettings.pixelsPerUnit : 2 * rootSettings.viewHalfHeight / H;
        float k = unit / zoom;
        viewExtents = new Rect(left * k / scale.x, bottom * k / scale.y, (right - left) * k / scale.x,
                               (top - bottom) * k / scale.y);
        nativeViewExtents = new Rect(nativeOrigin.x * k, nativeOrigin.y * k, W * k, H * k);
        int platform = Application.platform;
        float half = halfTexel && (platform == 2 || platform == 5 || platform == 7) ? 0.5f : 0;
        return MakeOrthoProjection(scale.x, scale.y, unit * (left + half) / zoom, unit * (right + half) / zoom,
                                   unit * (bottom - half) / zoom, unit * (top - half) / zoom, engineCamera.nearClipPlane,
                                   engineCamera.farClipPlane);
    }

    // Data from version 0 kept pixels as units and a bottom-left origin, and read its viewport
    // and projection from the engine camera.
    void UpgradeData()
    {
        if (dataVersion == kCurrentDataVersion)
            return;
        int old = dataVersion;
        if (old == 0)
        {
            settings.pixelsPerUnit = 1;
            settings.sizingMode = 0;
            settings.originPlacement = 0;
            settings.projectionKind = 0;
            if (resolutionOverrides != null)
                foreach (qirnResolutionOverride entry in resolutionOverrides)
                    if (entry != null)
                        entry.Upgrade(old);
            Camera engineCamera = ScreenCamera;
            if (engineCamera != null)
            {
                settings.viewportRect = engineCamera.rect;
                if (!engineCamera.orthographic)
                {
                    settings.projectionKind = 1;
                    settings.verticalFieldOfView = engineCamera.fieldOfView * zoom;
                }
                engineCamera.hideFlags = (HideFlags)3;
            }
        }
        Debug.LogMessage("Screen camera " + gameObject.name + " upgraded from data version " + old);
        dataVersion = kCurrentDataVersion;
    }
}

// Keeps its object at a point of a camera's view, offset by native pixels.
public class qirnViewPin : MonoBehaviour
{
    public Camera pinCamera;
    [NonSerialized] internal qirnScreenCamera cachedScreenCamera;
    public qirnAnchorPoint anchorPoint = qirnAnchorPoint.UpperLeft;
    public Vector2 offset = new Vector2(0, 0);
    public bool useNativeExtents;
    // Older serialized forms: a screen-camera reference and an anchor counted from the top
    // (-1 when absent).
    public qirnScreenCamera legacyScreenCamera;
    public int legacyAnchor = -1;

    public qirnAnchorPoint AnchorPoint
    {
        get
        {
            if (legacyAnchor != -1)
            {
                int row = legacyAnchor / 3;
                anchorPoint = (qirnAnchorPoint)(row == 1 ? legacyAnchor : (2 - row) * 3 + legacyAnchor % 3);
                legacyAnchor = -1;
            }
            return anchorPoint;
        }
        set { anchorPoint = value; }
    }

    public Vector2 Offset
    {
        get { return offset; }
        set { offset = value; }
    }

    public bool UseNativeExtents
    {
        get { return useNativeExtents; }
        set { useNativeExtents = value; }
    }

    public Camera PinCamera
    {
        get
        {
            if (legacyScreenCamera != null)
            {
                pinCamera = legacyScreenCamera.ScreenCamera;
                legacyScreenCamera = null;
            }
            return pinCamera;
        }
        set
        {
            pinCamera = value;
            cachedScreenCamera = null;
        }
    }

    void Start()
    {
        RepositionPin();
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Update()
    {
        RepositionPin();
    }

    public void RepositionPin()
    {
        Camera target = PinCamera;
        if (target == null)
            return;
        if (cachedScreenCamera == null)
            cachedScreenCamera = target.GetComponent(typeof(qirnScreenCamera)) as qirnScreenCamera;
        qirnScreenCamera screenCamera = cachedScreenCamera;
        if (screenCamera != null && screenCamera.RootSettingsCamera.settings.projectionKind != 0)
            screenCamera = null;
        Rect region;
        float pixelScale;
        if (screenCamera != null)
        {
            region = useNativeExtents ? screenCamera.NativeViewExtents : screenCamera.ViewExtents;
            pixelScale = screenCamera.PixelSizeAtDistance(0);
        }
        else
        {
            region = new Rect(0, 0, target.pixelWidth, target.pixelHeight);
            pixelScale = 1;
        }
        int anchor = (int)AnchorPoint;
        float[] xs = { region.xMin, region.center.x, region.xMax };
        float[] ys = { region.yMin, region.center.y, region.yMax };
        int column = Mathf.ClampInt(anchor % 3, 0, 2), row = Mathf.ClampInt(anchor / 3, 0, 2);
        Vector3 point = new Vector3(xs[column] + offset.x * pixelScale, ys[row] + offset.y * pixelScale,
                                    transform.localPosition.z);
        if (screenCamera != null)
        {
            if (transform.localPosition != point)
                transform.localPosition = point;
        }
        else
        {
            Vector3 world = target.ScreenToWorldPoint(point);
            if (transform.position != world)
                transform.position = world;
        }
    }
}
