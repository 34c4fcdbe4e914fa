using VortaEngine;

namespace ToolkitBench
{
    // The labels' side of the label benchmark: labels over a bitmap font of the printable ASCII
    // characters (glyphs of the metrics a 16-pixel sans face has, cut from one texture), whose
    // texts are all replaced each frame and rebuilt by the commit queue.
    public static class LabelBench
    {
        static qirnLabelMesh[] labels = new qirnLabelMesh[0];
        static string[][] frames = new string[0][];

        static qirnBitmapFont MakeFont()
        {
            qirnBitmapFont font = new GameObject("Bench font").AddComponentGeneric<qirnBitmapFont>();
            font.glyphs = new qirnFontChar[127];
            for (int c = 0; c < font.glyphs.Length; ++c)
            {
                qirnFontChar g = new qirnFontChar();
                float width = c < 32 ? 0 : 6 + c % 5;
                g.quadStart = new Vector3(0, 12, 0);
                g.quadEnd = new Vector3(width, -3, 0);
                g.texStart = new Vector3((c % 16) / 16f, 1 - (c / 16) / 8f, 0);
                g.texEnd = new Vector3((c % 16 + 1) / 16f, 1 - (c / 16 + 1) / 8f, 0);
                g.penAdvance = width + 1;
                font.glyphs[c] = g;
            }
            font.lineHeight = 18;
            font.texelSize = new Vector2(1, 1);
            font.version = 2;
            font.kerningPairs = new qirnFontKerning[0];
            return font;
        }

        // count labels of capacity characters each; the texts of each frame come in frameTexts,
        // frame after frame (count per frame).
        public static void MakeLabels(int count, int capacity, string[] frameTexts)
        {
            qirnBitmapFont font = MakeFont();
            labels = new qirnLabelMesh[count];
            for (int i = 0; i < count; ++i)
            {
                qirnLabelMesh label = new GameObject("Label " + i).AddComponentGeneric<qirnLabelMesh>();
                label.maxCharacters = capacity;
                label.font = font;
                label.text = frameTexts[i];
                labels[i] = label;
            }
            qirnLabelMesh.Commit();
            frames = new string[frameTexts.Length / count][];
            for (int f = 0; f < frames.Length; ++f)
            {
                frames[f] = new string[count];
                System.Array.Copy(frameTexts, f * count, frames[f], 0, count);
            }
        }

        // One frame: every label's text replaced, then the queue's flush rebuilds each once.
        public static void Frame(int frame)
        {
            string[] texts = frames[frame % frames.Length];
            for (int i = 0; i < labels.Length; ++i)
                labels[i].text = texts[i];
            qirnLabelCommitQueue.FlushAll();
        }

        // The vertices of label i as x0 y0 x1 y1 of its first quad, for the program's check.
        public static string FirstQuad(int i)
        {
            Vector3[] v = labels[i].vertices;
            return v[0].x + " " + v[0].y + " " + v[3].x + " " + v[3].y;
        }
    }
}
