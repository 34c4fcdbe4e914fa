using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// The seconds left of a freeze, at every seat: 10, 9, ..., 1, one second each, then gone. A
// freeze begun while a countdown runs adds its labels to the same list; both countdowns write
// all labels and the first to finish removes them.
public class FreezeCountdown : MonoBehaviour
{
    /// One countdown label per seat.
    public qirnLabelMesh labelPrefab;
    /// The labels of the running countdowns; made by OnFreezeBegan, destroyed by Run.
    public List<qirnLabelMesh> labels;
    /// Local position of a label at its seat.
    public Vector3 offset = new Vector3(0.56F, 0.03F, -0.03F);

    FishGameManager.NoArgumentHandler freezeBeganHandler;

    void Start()
    {
        labels = new List<qirnLabelMesh>();
        freezeBeganHandler = OnFreezeBegan;
        FishGameManager.FreezeBegan += freezeBeganHandler;
    }

    void OnDestroy()
    {
        FishGameManager.FreezeBegan -= freezeBeganHandler;
    }

    public void OnFreezeBegan()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (labelPrefab == null)
            Debug.LogWarningMessage("FreezeCountdown: no label prefab is set; the freeze shows no countdown.");
        else if (manager != null && manager.Players != null)
            foreach (Player player in manager.Players)
            {
                if (player == null)
                    continue;
                var label = Object.Instantiate(labelPrefab) as qirnLabelMesh;
                if (label == null)
                    continue;
                Transform placed = label.transform;
                placed.parent = player.transform;
                placed.localPosition = offset;
                placed.localRotation = Quaternion.identity;
                labels.Add(label);
            }
        StartCoroutineFromEnumerator(Run());
    }

    public IEnumerator Run()
    {
        for (float left = GameConstants.Ten; left > 0; left -= 1)
        {
            string shown = ((int)left).ToString(CultureInfo.InvariantCulture);
            foreach (qirnLabelMesh label in labels)
            {
                // A label goes with its seat when the seat is destroyed.
                if (label == null)
                    continue;
                label.text = shown;
                label.DoCommit();
            }
            yield return new WaitForSeconds(1);
        }
        foreach (qirnLabelMesh label in labels)
            if (label != null)
                Object.DestroyZeroDelay(label.gameObject);
        labels.Clear();
    }
}
