using System;
using System.Collections.Generic;
using VortaEngine;

namespace BuilderTests
{
    // A script of the built procedural level: it changes the level's procedural materials as a
    // game's script would, through the managed API, when the level's tests call its methods, and
    // reads their outputs' pixels as scripts see them.
    public class ProceduralLevelDriver : MonoBehaviour
    {
        public List<ProceduralMaterial> materials = new List<ProceduralMaterial>();
        Texture2D m_LastSource;

        ProceduralMaterial Find(string name)
        {
            foreach (ProceduralMaterial material in materials)
                if (material != null && material.name == name)
                    return material;
            throw new ArgumentException("the driver has no procedural material " + name);
        }

        public void SetFloat(string material, string input, float value)
        {
            Find(material).SetProceduralFloat(input, value);
        }

        public void SetColor(string material, string input, float r, float g, float b, float a)
        {
            Find(material).SetProceduralColor(input, new Color(r, g, b, a));
        }

        public void Rebuild(string material)
        {
            Find(material).RebuildTextures();
        }

        public void RebuildNow(string material)
        {
            Find(material).RebuildTexturesImmediately();
        }

        // The block of the output's pixels GetPixels32 gives, as RGBA bytes.
        public byte[] Read(string material, string output, int x, int y, int blockWidth, int blockHeight)
        {
            ProceduralTexture texture = Find(material).GetGeneratedTexture(output);
            if (texture == null)
                throw new ArgumentException(material + " has no output " + output);
            Color32[] pixels = texture.GetPixels32(x, y, blockWidth, blockHeight);
            byte[] bytes = new byte[pixels.Length * 4];
            for (int i = 0; i < pixels.Length; i++)
            {
                bytes[i * 4] = pixels[i].r;
                bytes[i * 4 + 1] = pixels[i].g;
                bytes[i * 4 + 2] = pixels[i].b;
                bytes[i * 4 + 3] = pixels[i].a;
            }
            return bytes;
        }

        // Gives the texture input a new RGBA32 texture of the bytes (rows from the bottom); one that
        // is not kept readable holds no pixels once uploaded. The level's tests destroy it.
        public void SetSource(string material, string input, byte[] rgba, int width, int height, bool readable)
        {
            Texture2D source = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[width * height];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = new Color32(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
            source.SetPixels32(pixels);
            source.Apply(false, !readable);
            Find(material).SetProceduralTexture(input, source);
            m_LastSource = source;
        }

        public void DestroyLastSource()
        {
            DestroyImmediate(m_LastSource, false);
        }
    }
}
