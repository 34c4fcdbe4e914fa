using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Three lead fish and then rings of six bursting from each field's centre, under a fading banner.
public class FanFormation : Formation
{
    [System.Serializable]
    public class Step
    {
        public Fish prefab;
        public float speed = 0.16F;
        public float interval = 0.1F;
        public float duration = 0.5F;
    }

    public GameObject decoration;
    public Fish burstPrefab;
    public Step[] rings;
    public float burstSpeed = 153.6F;
    public float timeout = 32.0F;
    public float decorAlpha = 1.0F;

    public override void Play()
    {
        foreach (Formation copy in PerFieldCopies())
            ((FanFormation)copy).Launch();
    }

    public void Launch()
    {
        StartCoroutineFromEnumerator(Burst());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    /// Gives the banner's sprites the banner alpha, keeping their colours.
    public void ApplyDecorAlpha(GameObject shown)
    {
        if (shown == null)
            return;
        foreach (Component c in shown.transform.GetComponentsInChildren(typeof(qirnBaseSprite), true))
        {
            var sprite = (qirnBaseSprite)c;
            Color colour = sprite.color;
            colour.a = decorAlpha;
            sprite.color = colour;
        }
    }

    public IEnumerator Burst()
    {
        ApplyDecorAlpha(decoration);
        var table = new List<int>(GameDesignData.Formations.fanAngleTable);
        Shuffle(table);
        for (int i = 0; i < 3; ++i)
        {
            yield return new WaitForSeconds(1.0F);
            Fish lead = Clone(burstPrefab);
            if (lead == null)
                continue;
            lead.transform.localPosition = Vector3.zero;
            Quaternion turn = AboutZ(45 * table[i % table.Count]);
            if (i == 2)
                turn = turn * AboutZ(-15);
            lead.transform.rotation = turn;
            Swimmer swimmer = lead.GetSwimmer();
            swimmer.StartSwim();
            swimmer.speed = burstSpeed;
        }
        yield return new WaitForSeconds(1.0F);
        StartCoroutineFromEnumerator(FadeDecoration());
        float angle = 90, z = 0;
        if (rings != null)
            foreach (Step ring in rings)
            {
                float elapsed = 0;
                while (elapsed < ring.duration)
                {
                    for (int k = 0; k < 6; ++k)
                    {
                        Fish fish = Clone(ring.prefab);
                        float jitter = VortaEngine.Random.Range(-15.0F, 15.0F);
                        if (fish == null)
                            continue;
                        fish.transform.localRotation = AboutZ(angle + 60 * k + jitter);
                        fish.transform.localPosition = new Vector3(0, 0, z) + fish.transform.worldAxisY * 0.02F;
                        z += 0.001F;
                        Swimmer swimmer = fish.GetSwimmer();
                        swimmer.speed = ring.speed;
                        swimmer.StartSwim();
                    }
                    elapsed += ring.interval;
                    if (ring.interval <= 0)
                        break;
                    yield return new WaitForSeconds(ring.interval);
                }
                angle += 45;
                yield return new WaitForSeconds(1.0F);
            }
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }

    public IEnumerator FadeDecoration()
    {
        float t = 0;
        while (t < 0.5F)
        {
            decorAlpha = 1 - t / 0.5F;
            ApplyDecorAlpha(decoration);
            t += Time.deltaTime;
            yield return null;
        }
        if (decoration != null)
            VortaEngine.Object.DestroyZeroDelay(decoration);
    }
}

// Rings of fish bursting from each field's centre, every ring 45 degrees on from the one before.
public class RingBurstFormation : Formation
{
    [System.Serializable]
    public class Ring
    {
        public Fish prefab;
        public int count = 5;
        public float speed = 0.16F;
        public float pause = 0.5F;
    }

    public Ring[] rings;
    public float timeout = 32.0F;
    public float ringOffset = -0.1F;

    public override void Play()
    {
        foreach (Formation copy in PerFieldCopies())
            ((RingBurstFormation)copy).Launch();
    }

    public void Launch()
    {
        StartCoroutineFromEnumerator(Rings());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    public IEnumerator Rings()
    {
        float angle = 90, z = 0;
        if (rings != null)
            foreach (Ring ring in rings)
            {
                float step = ring.count > 0 ? 360.0F / ring.count : 0;
                for (int k = 0; k < ring.count; ++k)
                {
                    Fish fish = Clone(ring.prefab);
                    if (fish == null)
                        continue;
                    fish.transform.localRotation = AboutZ(angle + step * k);
                    fish.transform.localPosition = new Vector3(0, 0, z) + fish.transform.worldAxisY * ringOffset;
                    z += 0.001F;
                    Swimmer swimmer = fish.GetSwimmer();
                    swimmer.speed = ring.speed;
                    swimmer.StartSwim();
                }
                yield return new WaitForSeconds(ring.pause);
                angle += 45;
                yield return new WaitForSeconds(1.0F);
            }
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }
}
