using System.Collections.Generic;
using VortaEngine;

namespace ToolkitBench
{
    // The toolkit's side of the sprite benchmark: two atlases of the batcher's 16 cells (one for
    // each of its first two material textures), a quad sprite on each sprite object, half of them
    // animated through four cells, and the animators' step of a frame.
    public static class ToolkitScene
    {
        const int kAtlasSize = 256;
        const int kCellSize = 64;
        const int kCellsPerRow = kAtlasSize / kCellSize;
        const int kCellCount = kCellsPerRow * kCellsPerRow;
        const int kAnimationFrames = 4;
        const float kAnimationRate = 8;

        static readonly qirnSpriteAtlas[] atlases = new qirnSpriteAtlas[2];
        static readonly List<qirnSpriteAnimator> animators = new List<qirnSpriteAnimator>();
        static readonly List<qirnSpriteAnimationClip>[] clips = { new List<qirnSpriteAnimationClip>(), new List<qirnSpriteAnimationClip>() };

        // Cell c of the sheet as a sprite one unit wide. The batcher's texture rows run from v 0 at
        // the top of its sprites, so the regions are counted from the texture's other edge and the
        // sprites are shown mirrored in y.
        public static void MakeAtlas(int index, Material material)
        {
            qirnSpriteAtlas atlas = new GameObject("Atlas " + index).AddComponentGeneric<qirnSpriteAtlas>();
            atlas.atlasName = "cells " + index;
            atlas.materials = new[] { material };
            atlas.definitions = new qirnSpriteDef[kCellCount];
            for (int c = 0; c < kCellCount; ++c)
            {
                int x0 = (c % kCellsPerRow) * kCellSize, y0 = (c / kCellsPerRow) * kCellSize;
                // Inset by half a texel, as the batcher samples its cells.
                const float inset = 0.5f, side = kCellSize - 2 * inset;
                qirnSpriteDef d = qirnAtlasBuilder.CreateDefinition(
                    "cell" + c, new Vector2(kAtlasSize, kAtlasSize), 1.0f / side,
                    new Rect(x0 + inset, kAtlasSize - kCellSize - y0 + inset, side, side), new Rect(0, 0, side, side),
                    new Vector2(side / 2, side / 2), false);
                d.material = material;
                atlas.definitions[c] = d;
            }
            atlases[index] = atlas;
            for (int c = 0; c < kCellCount; ++c)
            {
                qirnSpriteAnimationClip clip = new qirnSpriteAnimationClip();
                clip.name = "cycle" + c;
                clip.fps = kAnimationRate;
                clip.frames = new qirnSpriteAnimationFrame[kAnimationFrames];
                for (int f = 0; f < kAnimationFrames; ++f)
                {
                    clip.frames[f] = new qirnSpriteAnimationFrame();
                    clip.frames[f].atlas = atlas;
                    clip.frames[f].spriteId = (c + f) % kCellCount;
                }
                clips[index].Add(clip);
            }
        }

        // The sprite object's quad sprite of the cell in atlas `atlas`, tinted rgba (bytes r, g, b,
        // a from the low one up), and with `animated` an animator playing the cell's cycle.
        public static void Dress(GameObject sprite, int atlas, int cell, int rgba, bool animated)
        {
            qirnQuadSprite quad = qirnQuadSprite.AddComponent(sprite, atlases[atlas], cell);
            quad.color = new Color32((byte)rgba, (byte)(rgba >> 8), (byte)(rgba >> 16), (byte)(rgba >> 24));
            quad.FlipY = true;
            if (!animated)
                return;
            qirnSpriteAnimator animator = sprite.AddComponentGeneric<qirnSpriteAnimator>();
            animator.PlayClip(clips[atlas][cell]);
            animators.Add(animator);
        }

        public static void Step(float seconds)
        {
            for (int i = 0; i < animators.Count; ++i)
                animators[i].UpdateAnimation(seconds);
        }

        // How many sprites changed their cell in the last step's frames, for the frame's record.
        public static int Animated
        {
            get { return animators.Count; }
        }
    }
}
