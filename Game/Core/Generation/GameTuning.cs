using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VortaEngine;

// Live tuning for the developer: pushes the scene duration, the time scale, the generator's
// switch, the scene changer's automatic change and background index, and the first float of
// one scene component into their targets at start, and keeps them there every frame. The
// per-frame writes run only behind the developer setting: in play they would undo every other
// change of the time scale (the host's time-scale message, the pauses).
public class GameTuning : MonoBehaviour
{
    /// Copied into the manager's generator by ApplyPreset, as it is.
    public FishGeneratorPreset preset;
    public FishGameManager manager;
    /// The first component of the design file's tuned type in the scene; found at start.
    public Component sceneComponent;
    /// Seconds.
    public float sceneDuration = 300.0F;
    public float timeScale = 1.0F;
    public bool generatorEnabled = true;
    /// The scene changer's change on the setup-done event.
    public bool changeOnEvent = true;
    /// The scene changer's background index.
    public int backgroundIndex;
    /// The tuned component's first float.
    public float componentValue = 0.0033F;

    FieldInfo componentField;

    void Start()
    {
        if (manager == null)
            manager = FishGameManager.Instance;
        FindSceneComponent();
        Push(true);
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Update()
    {
        if (GameDesignData.devSettings)
            Push(false);
    }

    void FindSceneComponent()
    {
        if (sceneComponent == null)
        {
            Type type = typeof(GameTuning).Assembly.GetType(GameDesignData.Tuning.componentTypeName);
            if (type != null && typeof(Component).IsAssignableFrom(type))
                sceneComponent = VortaEngine.Object.FindFirstObjectOfType(type) as Component;
        }
        if (sceneComponent == null)
            return;
        foreach (FieldInfo field in sceneComponent.GetType().GetFields(BindingFlags.Instance | BindingFlags.Public))
            if (field.FieldType == typeof(float))
            {
                componentField = field;
                break;
            }
    }

    // Writes each value where it differs from its target (every one when forced).
    void Push(bool force)
    {
        if (manager != null)
        {
            if (force || manager.SceneDuration != sceneDuration)
                manager.SceneDuration = sceneDuration;
            if (force || manager.TimeScale != timeScale || Time.timeScale != timeScale)
            {
                manager.TimeScale = timeScale;
                Time.timeScale = timeScale;
            }
            FishGenerator generator = manager.Generator;
            if (generator != null && (force || generator.generating != generatorEnabled))
                generator.generating = generatorEnabled;
            SceneBackground changer = manager.SceneChanger;
            if (changer != null)
            {
                if (force || changer.changeOnEvent != changeOnEvent)
                    changer.changeOnEvent = changeOnEvent;
                if (force || changer.index != backgroundIndex)
                    changer.index = backgroundIndex;
            }
        }
        if (componentField != null && sceneComponent != null &&
            (force || (float)componentField.GetValue(sceneComponent) != componentValue))
            componentField.SetValue(sceneComponent, componentValue);
    }

    /// Copies the preset's lists and intervals into the manager's generator as they are (not
    /// divided by the field count).
    public void ApplyPreset()
    {
        if (preset == null || manager == null || manager.Generator == null)
            return;
        preset.CopyInto(manager.Generator, 1);
    }
}
