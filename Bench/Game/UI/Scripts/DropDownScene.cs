using System;
using System.Collections.Generic;
using VortaEngine;

namespace UIBench
{
    // A drop-down list of 200 entries with a caption on every row, and beside it 200 rows of the
    // same kind placed by a hand-written loop. Rebuild runs the list's RebuildEntries; Hand makes
    // the same caption, commit and local-position calls for the rows and the selection label.
    public static class DropDownScene
    {
        public const int Entries = 200;
        const float kButtonHeight = 2, kRowHeight = 0.5f;
        static qirnUIDropDownList list;
        static qirnLabelMesh handSelection;
        static readonly List<qirnUIDropDownItem> handRows = new List<qirnUIDropDownItem>();
        static readonly List<string> texts = new List<string>();

        static qirnBitmapFont Font()
        {
            qirnBitmapFont font = new GameObject("Font").AddComponentGeneric<qirnBitmapFont>();
            font.glyphs = new qirnFontChar[128];
            for (int c = 0; c < 128; ++c)
            {
                qirnFontChar g = new qirnFontChar();
                g.quadStart = new Vector3(0, -2, 0);
                g.quadEnd = new Vector3(3, 8, 0);
                g.texEnd = new Vector3(1, 1, 0);
                g.penAdvance = 4;
                g.gradientTexCoords = new[] { Vector2.zero, Vector2.zero, Vector2.zero, Vector2.zero };
                font.glyphs[c] = g;
            }
            font.lineHeight = 12;
            font.texelSize = Vector2.one;
            font.version = 2;
            font.kerningPairs = new qirnFontKerning[0];
            return font;
        }

        static qirnLabelMesh Label(GameObject parent, qirnBitmapFont font)
        {
            GameObject holder = new GameObject("Label");
            holder.transform.parent = parent.transform;
            qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
            label.font = font;
            return label;
        }

        static qirnUIDropDownItem Row(GameObject parent, qirnBitmapFont font)
        {
            GameObject row = new GameObject("Row");
            row.transform.parent = parent.transform;
            qirnUIDropDownItem entry = row.AddComponentGeneric<qirnUIDropDownItem>();
            entry.item = row.AddComponentGeneric<qirnUIItem>();
            entry.caption = Label(row, font);
            entry.rowHeight = kRowHeight;
            return entry;
        }

        public static bool Prepare()
        {
            qirnBitmapFont font = Font();
            for (int i = 0; i < Entries; ++i)
                texts.Add("Entry " + i);
            GameObject holder = new GameObject("List");
            holder.SetActive(false);
            list = holder.AddComponentGeneric<qirnUIDropDownList>();
            list.openButton = holder.AddComponentGeneric<qirnUIItem>();
            list.selectionLabel = Label(holder, font);
            list.entryTemplate = Row(holder, font);
            list.initialEntries = texts.ToArray();
            list.buttonHeight = kButtonHeight;
            holder.SetActive(true);
            GameObject handHolder = new GameObject("Hand list");
            handSelection = Label(handHolder, font);
            // Closed as the list's rows are: inactive under an active parent.
            GameObject handRowsHolder = new GameObject("Hand rows");
            handRowsHolder.transform.parent = handHolder.transform;
            handRowsHolder.SetActive(false);
            for (int i = 0; i < Entries; ++i)
                handRows.Add(Row(handRowsHolder, font));
            Hand();
            return list.spawnedItems.Count == Entries && Same();
        }

        public static void Rebuild()
        {
            list.RebuildEntries();
        }

        public static void Hand()
        {
            for (int i = 0; i < Entries; ++i)
            {
                qirnUIDropDownItem row = handRows[i];
                Transform place = row.transform;
                Vector3 p = place.localPosition;
                p.y = -kButtonHeight - i * kRowHeight;
                place.localPosition = p;
                row.caption.text = texts[i];
                qirnLabelMesh.Commit();
                row.itemIndex = i;
            }
            handSelection.text = texts[0];
            qirnLabelMesh.Commit();
        }

        // Both sides leave the same captions, indices and heights.
        public static bool Same()
        {
            for (int i = 0; i < Entries; ++i)
            {
                qirnUIDropDownItem a = list.spawnedItems[i], b = handRows[i];
                if (a.Text != b.caption.text || a.itemIndex != b.itemIndex ||
                    a.transform.localPosition.y != b.transform.localPosition.y)
                    return false;
            }
            return list.selectionLabel.text == handSelection.text;
        }
    }
}
