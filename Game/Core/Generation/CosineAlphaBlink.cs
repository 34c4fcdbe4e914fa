using System;
using VortaEngine;

// Blinks a sprite's alpha on a cosine, keeping its colour.
public class CosineAlphaBlink : MonoBehaviour
{
    public qirnBaseSprite sprite;
    /// Seconds from full to clear.
    public float period = 1.5F;
    public Color colour;

    void Start()
    {
        sprite = (qirnBaseSprite)GetComponent(typeof(qirnBaseSprite));
        if (sprite == null)
        {
            VortaEngine.Object.DestroyZeroDelay(this);
            return;
        }
        colour = sprite.color;
    }

    void Update()
    {
        if (sprite == null)
            return;
        // In double: at a million seconds a float steps by 1/16 s.
        colour.a = (float)(Math.Cos((1000000.0 + Time.time) / period * Math.PI) * 0.5 + 0.5);
        sprite.color = colour;
    }
}
