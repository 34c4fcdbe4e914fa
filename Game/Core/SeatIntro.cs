using System;
using System.Collections;
using VortaEngine;

// One intro part centred in every play field; the intro ends once, when every part has finished
// or when the space key goes down, and then tells whoever made it.
public class SeatIntro : MonoBehaviour
{
    /// Told once when the intro ends; may be empty.
    public Action done;
    /// A game object carrying a SeatIntroPart, made once per field.
    public GameObject partPrefab;
    /// Seconds the warm-up spreads the fish kinds over.
    public float duration = 5.2F;
    /// Parts that have told their end.
    public int finishedParts;
    bool ended;

    void Start()
    {
        var camera = (Camera)GetComponent(typeof(Camera));
        if (camera != null)
            camera.enabled = true;
        FishGameManager manager = FishGameManager.Instance;
        int fields = manager != null ? manager.FieldCount : 1;
        Rect area = manager != null ? manager.FishArea : GameConstants.ScreenRect;
        if (partPrefab == null)
        {
            Debug.LogErrorMessage(name + ": the intro has no part prefab; it shows nothing.");
            return;
        }
        for (int i = 0; i < fields; ++i)
        {
            var made = VortaEngine.Object.Instantiate(partPrefab) as GameObject;
            if (made == null)
                continue;
            made.SetActive(true);
            made.transform.parent = transform;
            // The centre of field i.
            made.transform.localPosition = new Vector3(area.x + area.width * 0.5F * (1.0F / fields + i), 0, 0);
            var part = (SeatIntroPart)made.GetComponent(typeof(SeatIntroPart));
            if (part != null)
                part.fieldIndex = i;
            else
                Debug.LogErrorMessage(name + ": the part prefab " + partPrefab.name + " carries no SeatIntroPart.");
        }
    }

    /// A part's end: once every field's part has ended, so does the intro.
    public void OnPartDone(int value)
    {
        if (ended)
            return;
        ++finishedParts;
        FishGameManager manager = FishGameManager.Instance;
        if (finishedParts == (manager != null ? manager.FieldCount : 1))
            End();
    }

    void Update()
    {
        if (!ended && Input.GetKeyDownByCode(KeyCode.Space))
            End();
    }

    void End()
    {
        ended = true;
        VortaEngine.Object.DestroyZeroDelay(gameObject);
        if (done != null)
            done();
    }

    /// Makes each of the generator's fish kinds once, spread over the duration, and takes it out
    /// of play again a frame later: every kind's body is then in its pool before play.
    public IEnumerator WarmUp()
    {
        FishGameManager manager = FishGameManager.Instance;
        Fish[] prefabs = manager != null && manager.Generator != null ? manager.Generator.GetFishPrefabs() : null;
        if (prefabs == null || prefabs.Length == 0)
            yield break;
        float step = duration / prefabs.Length;
        foreach (Fish prefab in prefabs)
        {
            var fish = prefab != null ? VortaEngine.Object.Instantiate(prefab) as Fish : null;
            // The frame lets the fish start: it takes its body and is counted in play.
            yield return null;
            if (fish != null)
            {
                fish.transform.parent = transform;
                fish.Remove();
            }
            yield return new WaitForSeconds(step);
        }
    }
}
