using System.Collections.Generic;
using VortaEngine;

namespace UIBench
{
    // A column stack of 100 child layouts, each holding a nine-slice sprite, a mask quad and a
    // plain object snapped to its edges, and beside it the same objects in a hand-made hierarchy.
    // Relayout resizes the stack through SetWorldBounds; Hand computes the same child corners and
    // makes the same ResizeBounds, ResizeByCorners and position calls; HandReadingMatrices does
    // that with the matrix and place reads of the stack's reshape. Each call alternates
    // between two sizes, so that every call changes every child.
    public static class StackScene
    {
        public const int Children = 100;
        const float kWidth = 10;
        static readonly float[] kHeights = { 100, 120 };
        static qirnUIStackLayout stack;
        static Transform handRoot;
        static readonly List<Transform> handChildren = new List<Transform>();
        static readonly List<qirnNineSliceSprite> handSprites = new List<qirnNineSliceSprite>();
        static readonly List<qirnUIMaskQuad> handMasks = new List<qirnUIMaskQuad>();
        static readonly List<Transform> handPlains = new List<Transform>();
        static readonly List<Vector3> handCorners = new List<Vector3>();
        static readonly List<qirnNineSliceSprite> stackSprites = new List<qirnNineSliceSprite>();
        static readonly List<qirnUIMaskQuad> stackMasks = new List<qirnUIMaskQuad>();
        static readonly List<Transform> stackPlains = new List<Transform>();
        static int stackTurn, handTurn;

        static qirnSpriteAtlas Atlas()
        {
            qirnSpriteDef d = new qirnSpriteDef();
            d.name = "panel";
            d.positions = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
            d.uvs = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
            d.normals = new Vector3[0];
            d.tangents = new Vector4[0];
            d.meshBounds = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0) };
            d.fullFrameBounds = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0) };
            d.texelSize = new Vector2(1, 1);
            qirnSpriteAtlas atlas = new GameObject("Atlas").AddComponentGeneric<qirnSpriteAtlas>();
            atlas.atlasName = "Panels";
            atlas.materials = new Material[0];
            atlas.definitions = new[] { d };
            return atlas;
        }

        // A child layout 1 high at the given top, with its three items filling it.
        static GameObject Child(Transform parent, float top, qirnSpriteAtlas atlas, List<qirnUILayoutItem> items,
                                List<qirnNineSliceSprite> sprites, List<qirnUIMaskQuad> masks, List<Transform> plains)
        {
            GameObject child = new GameObject("Child");
            child.transform.parent = parent;
            child.transform.localPosition = new Vector3(0, top, 0);
            GameObject panel = new GameObject("Panel");
            panel.transform.parent = child.transform;
            panel.transform.localPosition = new Vector3(0, -1, 0);
            qirnNineSliceSprite sprite = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(panel, atlas, 0);
            sprite.anchor = qirnBaseSprite.Anchor.LowerLeft;
            sprite.dimensions = new Vector2(kWidth, 1);
            GameObject maskObject = new GameObject("Mask");
            maskObject.transform.parent = child.transform;
            maskObject.transform.localPosition = new Vector3(0, -1, 0);
            maskObject.AddComponentOfType(typeof(MeshFilter));
            qirnUIMaskQuad mask = maskObject.AddComponentGeneric<qirnUIMaskQuad>();
            mask.anchor = qirnMaskAnchor.LowerLeft;
            mask.size = new Vector2(kWidth, 1);
            mask.Rebuild();
            GameObject plain = new GameObject("Knob");
            plain.transform.parent = child.transform;
            plain.transform.localPosition = new Vector3(kWidth, 0, 0);
            sprites.Add(sprite);
            masks.Add(mask);
            plains.Add(plain.transform);
            if (items != null)
            {
                items.Add(Entry(sprite, null, panel, true));
                items.Add(Entry(null, mask, maskObject, true));
                items.Add(Entry(null, null, plain, false));
            }
            return child;
        }

        static qirnUILayoutItem Entry(qirnBaseSprite sprite, qirnUIMaskQuad mask, GameObject target, bool allEdges)
        {
            qirnUILayoutItem entry = new qirnUILayoutItem();
            entry.sprite = sprite;
            entry.maskQuad = mask;
            entry.gameObj = target;
            entry.followRight = entry.followTop = true;
            entry.followLeft = entry.followBottom = allEdges;
            return entry;
        }

        public static bool Prepare()
        {
            qirnSpriteAtlas atlas = Atlas();
            GameObject stackObject = new GameObject("Stack");
            stack = stackObject.AddComponentGeneric<qirnUIStackLayout>();
            stack.cornerMin = new Vector3(0, -Children, 0);
            stack.cornerMax = new Vector3(kWidth, 0, 0);
            GameObject handObject = new GameObject("Hand stack");
            handRoot = handObject.transform;
            for (int i = 0; i < Children; ++i)
            {
                var items = new List<qirnUILayoutItem>();
                GameObject child = Child(stackObject.transform, -i, atlas, items, stackSprites, stackMasks, stackPlains);
                qirnUILayout layout = child.AddComponentGeneric<qirnUILayout>();
                layout.cornerMin = new Vector3(0, -1, 0);
                layout.cornerMax = new Vector3(kWidth, 0, 0);
                layout.layoutItems = items;
                qirnUILayoutItem entry = new qirnUILayoutItem();
                entry.layout = layout;
                entry.gameObj = child;
                stack.layoutItems.Add(entry);
                handChildren.Add(Child(handRoot, -i, atlas, null, handSprites, handMasks, handPlains).transform);
                // Width and height of the hand child.
                handCorners.Add(new Vector3(kWidth, 1, 0));
            }
            Relayout();
            Hand();
            return Same();
        }

        public static void Relayout()
        {
            float height = kHeights[stackTurn++ & 1];
            stack.SetWorldBounds(new Vector3(0, -height, 0), new Vector3(kWidth, 0, 0));
        }

        public static void Hand()
        {
            float height = kHeights[handTurn++ & 1];
            handRoot.position = Vector3.zero;
            float size = height / Children;
            for (int i = 0; i < Children; ++i)
            {
                Transform child = handChildren[i];
                Vector3 oldTopLeft = child.position;
                Vector3 old = handCorners[i];
                Vector3 topLeft = new Vector3(0, -i * size, 0);
                // The corner changes in the child's old frame, less the drift of the move.
                Vector3 dMin = new Vector3(topLeft.x - oldTopLeft.x, topLeft.y - size - oldTopLeft.y + old.y, 0);
                Vector3 dMax = new Vector3(topLeft.x + kWidth - oldTopLeft.x - old.x, topLeft.y - oldTopLeft.y, 0);
                Vector3 drift = topLeft - oldTopLeft;
                child.position = topLeft;
                handSprites[i].ResizeBounds(dMin - drift, dMax - drift);
                handMasks[i].ResizeByCorners(dMin - drift, dMax - drift);
                Transform plain = handPlains[i];
                plain.position = plain.position + (dMax - drift);
                handCorners[i] = new Vector3(kWidth, size, 0);
            }
        }

        // The hand-written loop with the reads the stack's reshape must make as well: per child the
        // child's world-to-local matrix for the new corners, its two matrices for the move, every
        // item's place before and after the move, and the sprite's and mask's world-to-local
        // matrices for their deltas, each used as the reshape uses it. It shares the hand's
        // objects and its turn, so that every call of either changes every child.
        public static void HandReadingMatrices()
        {
            float height = kHeights[handTurn++ & 1];
            handRoot.position = Vector3.zero;
            float size = height / Children;
            for (int i = 0; i < Children; ++i)
            {
                Transform child = handChildren[i];
                Vector3 old = handCorners[i];
                Matrix4x4 boundsToLocal = child.worldToLocalMatrix;
                Vector3 dMin = boundsToLocal.MultiplyPoint(new Vector3(0, -i * size - size, 0)) - new Vector3(0, -old.y, 0);
                Vector3 dMax = boundsToLocal.MultiplyPoint(new Vector3(kWidth, -i * size, 0)) - new Vector3(old.x, 0, 0);
                Transform spriteTransform = handSprites[i].transform;
                Transform maskTransform = handMasks[i].transform;
                Transform plain = handPlains[i];
                Vector3 spriteBefore = spriteTransform.position;
                Vector3 maskBefore = maskTransform.position;
                Vector3 plainBefore = plain.position;
                Matrix4x4 toWorld = child.localToWorldMatrix;
                Matrix4x4 toLocal = child.worldToLocalMatrix;
                Vector3 move = toWorld.MultiplyVector(new Vector3(dMin.x, dMax.y, 0));
                child.position = child.position + move;
                Vector3 drift = toLocal.MultiplyVector(spriteTransform.position - spriteBefore);
                Matrix4x4 spriteToLocal = spriteTransform.worldToLocalMatrix;
                handSprites[i].ResizeBounds(toWorld.MultiplyVector(spriteToLocal.MultiplyVector(dMin - drift)),
                                            toWorld.MultiplyVector(spriteToLocal.MultiplyVector(dMax - drift)));
                drift = toLocal.MultiplyVector(maskTransform.position - maskBefore);
                Matrix4x4 maskToLocal = maskTransform.worldToLocalMatrix;
                handMasks[i].ResizeByCorners(toWorld.MultiplyVector(maskToLocal.MultiplyVector(dMin - drift)),
                                             toWorld.MultiplyVector(maskToLocal.MultiplyVector(dMax - drift)));
                Vector3 plainNow = plain.position;
                drift = toLocal.MultiplyVector(plainNow - plainBefore);
                plain.position = plainNow + (dMax - drift);
                handCorners[i] = new Vector3(kWidth, size, 0);
            }
        }

        // Both sides leave the same places and sizes.
        public static bool Same()
        {
            for (int i = 0; i < Children; ++i)
            {
                Transform child = stack.layoutItems[i].gameObj.transform;
                if (!Near(child.position, handChildren[i].position) ||
                    !Near(stackSprites[i].transform.position, handSprites[i].transform.position) ||
                    !Near(stackSprites[i].dimensions, handSprites[i].dimensions) ||
                    !Near(stackMasks[i].transform.position, handMasks[i].transform.position) ||
                    !Near(stackMasks[i].size, handMasks[i].size) || !Near(stackPlains[i].position, handPlains[i].position))
                {
                    Debug.LogErrorMessage("child " + i + " differs: " + child.position + " " + handChildren[i].position + " " +
                              stackSprites[i].dimensions + " " + handSprites[i].dimensions + " " + stackPlains[i].position +
                              " " + handPlains[i].position);
                    return false;
                }
            }
            return true;
        }

        static bool Near(Vector3 a, Vector3 b)
        {
            return (a - b).magnitude < 1e-3f;
        }
    }
}
