using VortaEngine;

// The two sides of the text editor benchmark: the same seeded cursor and selection operations on
// the same 10,000 characters, run by TextEditor and by a hand-written loop over a char array with
// the same character classes (white space, letter or digit or apostrophe, anything else).
public static class TextEditingScene
{
    const int kLength = 10000;
    const int kOperations = 100000;
    const int kKinds = 12;
    const string kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789' \t\n\r.,;:!?-()\"";

    static TextEditor s_Editor;
    static char[] s_Text;
    static byte[] s_Operations;
    static int s_Caret, s_Anchor;
    static bool s_Fresh;

    // Deterministic: a 32-bit linear congruential sequence of the seed.
    public static void Prepare(int seed)
    {
        uint state = (uint)seed;
        System.Func<int, int> next = bound => { state = state * 1664525u + 1013904223u; return (int)((state >> 8) % (uint)bound); };
        s_Text = new char[kLength];
        for (int i = 0; i < kLength; i++)
            s_Text[i] = kAlphabet[next(kAlphabet.Length)];
        s_Operations = new byte[kOperations];
        for (int i = 0; i < kOperations; i++)
            s_Operations[i] = (byte)next(kKinds);
        s_Editor = new TextEditor();
        s_Editor.content.text = new string(s_Text);
    }

    // The editor's side; returns caret + anchor summed over every step, so nothing is skipped.
    public static long RunEditor()
    {
        TextEditor e = s_Editor;
        e.caretIndex = e.anchorIndex = kLength / 2;
        e.freshSelection = false;
        long sum = 0;
        foreach (byte op in s_Operations)
        {
            RunEditorFrom(e, op);
            sum += e.caretIndex + e.anchorIndex;
        }
        return sum;
    }

    // The reference side over the char array.
    public static long RunReference()
    {
        s_Caret = s_Anchor = kLength / 2;
        s_Fresh = false;
        long sum = 0;
        foreach (byte op in s_Operations)
        {
            Step(op);
            sum += s_Caret + s_Anchor;
        }
        return sum;
    }

    // The step where the two sides first differ (caret and anchor), -1 when they never do.
    public static int FirstDifference()
    {
        TextEditor e = s_Editor;
        e.caretIndex = e.anchorIndex = kLength / 2;
        e.freshSelection = false;
        s_Caret = s_Anchor = kLength / 2;
        s_Fresh = false;
        for (int i = 0; i < s_Operations.Length; i++)
        {
            RunEditorFrom(e, s_Operations[i]);
            Step(s_Operations[i]);
            if (e.caretIndex != s_Caret || e.anchorIndex != s_Anchor)
                return i;
        }
        return -1;
    }

    static void RunEditorFrom(TextEditor e, byte op)
    {
        switch (op)
        {
            case 0: e.CaretWordLeft(); break;
            case 1: e.CaretWordRight(); break;
            case 2: e.CaretNextWordStart(); break;
            case 3: e.CaretPrevWordEnd(); break;
            case 4: e.ExtendNextWordStart(); break;
            case 5: e.ExtendPrevWordEnd(); break;
            case 6: e.SelectWordAt(); break;
            case 7: e.ExtendLeft(); break;
            case 8: e.ExtendRight(); break;
            case 9: e.CaretLeft(); break;
            case 10: e.ClearSelection(); break;
            default: e.ExtendWordRight(); break;
        }
    }

    const int kWhite = 3, kLetter = 0, kSymbol = 1;

    static bool Word(char c) { return char.IsLetterOrDigit(c) || c == '\''; }
    static int Class(char c) { return char.IsWhiteSpace(c) ? kWhite : Word(c) ? kLetter : kSymbol; }

    static int NextSeparator(int i)
    {
        char[] t = s_Text;
        while (i < t.Length && !Word(t[i])) i++;
        while (i < t.Length && Word(t[i])) i++;
        return i;
    }

    static int PrevSeparator(int i)
    {
        char[] t = s_Text;
        i--;
        while (i > 0 && !Word(t[i])) i--;
        while (i >= 0 && Word(t[i])) i--;
        return i + 1;
    }

    static int NextWordStart(int p)
    {
        char[] t = s_Text;
        if (p == t.Length) return p;
        int k = Class(t[p]);
        int q;
        if (k == kWhite)
        {
            if (t[p] == '\t' || t[p] == '\n') return p + 1;
            q = p;
        }
        else
        {
            q = p + 1;
            while (q < t.Length && Class(t[q]) == k) q++;
        }
        if (q != t.Length && t[q] == ' ')
            while (q < t.Length && char.IsWhiteSpace(t[q])) q++;
        return q;
    }

    static int PrevWordEnd(int p)
    {
        char[] t = s_Text;
        if (p == 0) return 0;
        int q = p - 1;
        while (q > 0 && t[q] == ' ') q--;
        int k = Class(t[q]);
        if (k != kWhite)
            while (q > 0 && Class(t[q - 1]) == k) q--;
        return q;
    }

    static int RunEnd(int p, int d)
    {
        char[] t = s_Text;
        if (p >= t.Length || p < 0) return p;
        int k = Class(t[p]);
        do
        {
            p += d;
            if (p < 0) return 0;
            if (p >= t.Length) return t.Length;
        }
        while (Class(t[p]) == k);
        return d == 1 ? p : p + 1;
    }

    static void Step(byte op)
    {
        int n = s_Text.Length;
        int lo = s_Caret < s_Anchor ? s_Caret : s_Anchor;
        int hi = s_Caret < s_Anchor ? s_Anchor : s_Caret;
        switch (op)
        {
            case 0: s_Caret = s_Anchor = PrevSeparator(lo); break;
            case 1: s_Caret = s_Anchor = NextSeparator(hi); break;
            case 2:
                if (s_Caret != s_Anchor) s_Caret = s_Anchor = hi;
                else s_Caret = s_Anchor = NextWordStart(s_Caret);
                break;
            case 3:
                if (s_Caret != s_Anchor) s_Caret = s_Anchor = lo;
                else s_Caret = s_Anchor = PrevWordEnd(s_Caret);
                break;
            case 4: s_Caret = NextWordStart(s_Caret); break;
            case 5: s_Caret = PrevWordEnd(s_Caret); break;
            case 6:
                s_Anchor = s_Caret;
                if (s_Caret >= n) s_Caret = s_Anchor = n - 1;
                s_Anchor = RunEnd(s_Anchor, -1);
                s_Caret = RunEnd(s_Caret, 1);
                s_Fresh = true;
                break;
            case 7:
                if (s_Fresh && s_Caret > s_Anchor) { int k = s_Caret; s_Caret = s_Anchor; s_Anchor = k; }
                s_Fresh = false;
                s_Caret = s_Caret > 0 ? s_Caret - 1 : 0;
                break;
            case 8:
                if (s_Fresh && s_Caret < s_Anchor) { int k = s_Caret; s_Caret = s_Anchor; s_Anchor = k; }
                s_Fresh = false;
                s_Caret = s_Caret < n ? s_Caret + 1 : n;
                break;
            case 9:
                if (s_Caret == s_Anchor) s_Caret = s_Anchor = s_Caret > 0 ? s_Caret - 1 : 0;
                else s_Caret = s_Anchor = lo;
                break;
            case 10: s_Anchor = s_Caret; break;
            default:
            {
                int keep = s_Anchor;
                bool below = s_Caret < keep;
                s_Caret = NextSeparator(s_Caret);
                if (below && s_Caret > keep) s_Caret = keep;
                break;
            }
        }
    }
}
