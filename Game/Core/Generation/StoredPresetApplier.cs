using VortaEngine;

// Gives the fish generator on its object the preset whose index the data store holds, with the
// intervals scaled to the play fields as the generator's own start scales its own.
public class StoredPresetApplier : MonoBehaviour
{
    public FishGeneratorPreset[] presets;

    void Start()
    {
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (store == null)
        {
            Debug.LogWarningMessage(name + ": no game data store; no generator preset is applied.");
            return;
        }
        int index = store.PresetIndex.Value;
        if (presets == null || index < 0 || index >= presets.Length || presets[index] == null)
        {
            Debug.LogWarningMessage(name + ": the stored generator preset " + index + " is none of the " +
                                    (presets != null ? presets.Length : 0) + " presets; the generator keeps its own lists.");
            return;
        }
        var generator = (FishGenerator)GetComponent(typeof(FishGenerator));
        if (generator == null)
        {
            Debug.LogWarningMessage(name + ": no fish generator beside the preset applier.");
            return;
        }
        // The generator divides its intervals by the field count in its own Start: before it,
        // the preset's go in as they are and are divided there, after it they go in divided.
        bool generatorStarted = generator.liveByKind != null;
        int fields = manager.FieldCount < 1 ? 1 : manager.FieldCount;
        presets[index].CopyInto(generator, generatorStarted ? fields : 1);
    }
}
