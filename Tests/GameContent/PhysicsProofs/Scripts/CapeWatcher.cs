using VortaEngine;

// After `settle` frames, compares the skinned cloth's vertices with the renderer's baked skin for
// `frames` frames: the largest distance of a vertex whose maxDistance is 0 from its skin, the
// largest amount any other vertex strays past its maxDistance, and how far the cape sags at most.
public class CapeWatcher : MonoBehaviour
{
    public int settle = 40;
    public int frames = 40;
    int frame;
    float pinned;
    float past = float.MinValue;
    float sag;
    int notNumbers;
    Mesh baked;

    void Update()
    {
        ++frame;
        if (frame <= settle || frame > settle + frames)
            return;
        SkinnedCloth cloth = GetComponentGeneric<SkinnedCloth>();
        if (baked == null)
            baked = new Mesh();
        GetComponentGeneric<SkinnedMeshRenderer>().BakeMesh(baked);
        Vector3[] skin = baked.vertices;
        Vector3[] vertices = cloth.vertices;
        ClothSkinningCoefficient[] coefficients = cloth.coefficients;
        for (int i = 0; i < skin.Length && i < vertices.Length; ++i)
        {
            float off = (vertices[i] - skin[i]).magnitude;
            if (float.IsNaN(off))
                ++notNumbers;
            else if (coefficients[i].maxDistance == 0)
                pinned = Mathf.Max(pinned, off);
            else
            {
                past = Mathf.Max(past, off - coefficients[i].maxDistance);
                sag = Mathf.Max(sag, skin[i].y - vertices[i].y);
            }
        }
        if (frame == settle + frames)
            ProofLog.Say("cape hangs pinned=" + ProofLog.Number(pinned) + " past=" + ProofLog.Number(past) + " sag=" +
                         ProofLog.Number(sag) + " nan=" + notNumbers + " vertices=" + vertices.Length + " skin=" + skin.Length);
    }
}
