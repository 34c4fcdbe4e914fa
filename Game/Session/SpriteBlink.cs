using System.Collections;
using VortaEngine;

/// Blinks the sprite of its own object for ever: half a second invisible, half a second shown.
public class SpriteBlink : MonoBehaviour
{
    void Start()
    {
        StartCoroutineFromEnumerator(Blink());
    }

    IEnumerator Blink()
    {
        var sprite = GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite;
        if (sprite == null)
            yield break;
        while (true)
        {
            sprite.color = new Color(1, 1, 1, 0);
            yield return new WaitForSeconds(0.5F);
            sprite.color = new Color(1, 1, 1, 1);
            yield return new WaitForSeconds(0.5F);
        }
    }
}
