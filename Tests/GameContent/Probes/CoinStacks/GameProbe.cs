using System;
using VortaEngine;

// Three won-coin stacks and a side column rise under each of two seats' stack managers, built from
// the game's own art and font, before a camera of their own on a black screen: the columns of the
// first seat carry no label (their tops stay in sight), the second's show their labels on plates.
// Once they have risen it reports where they stand (world units) and where the camera looks, for
// the check of the screenshot.
public class GameProbe : MonoBehaviour
{
    const int Layer = 30;
    const float ColumnPixels = 180;
    int frames;
    CoinStackManager[] managers = new CoinStackManager[2];
    Camera view;

    static readonly int[][] Stacks = {new[] {50, 0, 1}, new[] {1200, 10, 5}, new[] {34000, 100, 5}};
    const int SideValue = 2500;

    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        qirnSpriteAtlas atlas = Find<qirnSpriteAtlas>("atlases/effects");
        qirnBitmapFont font = Find<qirnBitmapFont>("fonts/digits");
        if (atlas == null || font == null)
        {
            Debug.LogMessage("GameProbe: no atlas or font");
            return;
        }
        var camera = new GameObject("Stack Camera");
        camera.transform.position = new Vector3(0, 0, -1000);
        view = (Camera)camera.AddComponentOfType(typeof(Camera));
        view.orthographic = true;
        view.orthographicSize = 384;
        view.nearClipPlane = 1;
        view.farClipPlane = 3000;
        view.depth = 10;
        view.clearFlags = CameraClearFlags.SolidColor;
        view.backgroundColor = Color.black;
        view.cullingMask = 1 << Layer;

        for (int m = 0; m < 2; ++m)
        {
            var seat = new GameObject("Seat Stacks " + m);
            seat.transform.position = new Vector3(m == 0 ? -250 : 250, -300, 0);
            seat.layer = Layer;
            CoinStackManager manager = (CoinStackManager)seat.AddComponentOfType(typeof(CoinStackManager));
            manager.fullHeight = true;
            manager.stackPrefab = StackTemplate(atlas, font, m == 1);
            manager.sideColumnPrefab = SideTemplate(atlas, font, m == 1);
            foreach (int[] stack in Stacks)
                manager.EnqueueStack(stack[0], stack[1], stack[2]);
            manager.SetSideStack(SideValue);
            managers[m] = manager;
        }
    }

    static T Find<T>(string path) where T : Component
    {
        GameObject holder = Resources.Load(path, typeof(GameObject)) as GameObject;
        return holder == null ? null : holder.GetComponent(typeof(T)) as T;
    }

    static GameObject Part(string name, Transform parent, Vector3 position)
    {
        var part = new GameObject(name);
        part.layer = Layer;
        part.transform.parent = parent;
        part.transform.localPosition = position;
        return part;
    }

    // A label on a plate behind it, as the stack and the column show their amounts.
    static qirnLabelMesh Label(Transform parent, qirnBitmapFont font, qirnSpriteAtlas atlas, out qirnNineSliceSprite plate)
    {
        GameObject label = Part("Label", parent, Vector3.zero);
        var text = (qirnLabelMesh)label.AddComponentOfType(typeof(qirnLabelMesh));
        text.font = font;
        text.anchor = qirnTextAnchor.MiddleCenter;
        // Small digits, inside their plate, so that the plate's edges show all round.
        text.scale = new Vector3(0.3f, 0.3f, 1);
        text.text = "0";
        plate = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(Part("Plate", label.transform, new Vector3(0, 0, 0.01f)),
                                                                 atlas, GameDesignData.CoinStacks.labelSprites[0]);
        plate.anchor = qirnBaseSprite.Anchor.MiddleCenter;
        return text;
    }

    static CoinStack StackTemplate(qirnSpriteAtlas atlas, qirnBitmapFont font, bool labelled)
    {
        // The templates stay active (a sprite made on an inactive object finds no renderer), out
        // of the camera's sight.
        var root = new GameObject("Stack Template");
        root.layer = Layer;
        root.transform.position = new Vector3(5000, 0, 0);
        var stack = (CoinStack)root.AddComponentOfType(typeof(CoinStack));
        GameObject column = Part("Column", root.transform, Vector3.zero);
        qirnBaseSprite.AddComponent<qirnQuadSprite>(column, atlas, "coinstack_column");
        stack.column = column.transform;
        stack.plateRenderer = column.GetComponent(typeof(Renderer)) as Renderer;
        if (labelled)
        {
            qirnNineSliceSprite plate;
            stack.valueLabel = Label(root.transform, font, atlas, out plate);
            stack.plate = plate;
        }
        // Held, not faded: every stack stays up for the picture.
        stack.holdTime = 1000;
        return stack;
    }

    static SideCoinColumn SideTemplate(qirnSpriteAtlas atlas, qirnBitmapFont font, bool labelled)
    {
        var root = new GameObject("Side Template");
        root.layer = Layer;
        root.transform.position = new Vector3(5000, 0, 0);
        var side = (SideCoinColumn)root.AddComponentOfType(typeof(SideCoinColumn));
        // Beside the stacks: one slot to the right of the newest.
        GameObject offset = Part("Offset", root.transform, new Vector3(60, 0, 0));
        GameObject column = Part("Column", offset.transform, Vector3.zero);
        qirnBaseSprite.AddComponent<qirnQuadSprite>(column, atlas, "coinstack_column");
        side.column = column;
        if (labelled)
        {
            qirnNineSliceSprite plate;
            side.valueLabel = Label(offset.transform, font, atlas, out plate);
            side.plate = plate;
        }
        // Ten coins for each 1000, straight.
        side.heightCurve = AnimationCurve.MakeLinear(0, 0, 10, 100);
        return side;
    }

    void Update()
    {
        if (Application.loadedLevel != 0 || managers[1] == null || ++frames != 80)
            return;
        Debug.LogMessage("GameProbe: screen " + Screen.width + " " + Screen.height + " camera " + Report(view.transform.position) +
                         " half height " + view.orthographicSize.ToString("R") + " column " + ColumnPixels.ToString("R"));
        for (int m = 0; m < 2; ++m)
        {
            int i = 0;
            foreach (CoinStack stack in managers[m].ShownStacks)
                Debug.LogMessage("GameProbe: seat " + m + " stack " + i++ + " at " + Report(stack.transform.position) +
                                 " height " + stack.height + " value " + stack.value);
            SideCoinColumn side = managers[m].GetComponentInChildren(typeof(SideCoinColumn)) as SideCoinColumn;
            if (side != null)
                Debug.LogMessage("GameProbe: seat " + m + " side at " + Report(side.column.transform.position) + " height " +
                                 Mathf.RoundToInt(side.heightCurve.Evaluate(SideValue / 1000.0f)) + " value " + SideValue);
        }
    }

    static string Report(Vector3 p)
    {
        return p.x.ToString("R") + " " + p.y.ToString("R") + " " + p.z.ToString("R");
    }
}
