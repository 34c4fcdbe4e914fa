using System;
using VortaEngine;

// Drives the inert cabinet driver from the keyboard, for headless and windowed runs of the game
// (a probe adds it to an object): each key calls the handler the driver's property holds, as the
// board would. It opens the on-screen keyboard and takes the characters typed into it (headless,
// the player's -keyboard file) as key presses; while that keyboard is not open, keys pressed in a
// window. The map:
//   0-9              the seat the following keys act on (seat 0 at start)
//   z                the operator panel's position (21) for the following keys
//   c / v            coin-in of 1 / 10 coins at the seat (CoinInHandler(coins, seat))
//   q w e r t y u i o p a s d f g h
//                    cabinet keys 0-15 at the seat: down, and up the next frame (KeyHandler)
//   the same letters upper case
//                    hold the key: the first press puts it down, the second lets it up
// Each call is logged as "CabinetKeys: ..." so that a run's lines show what was sent.
public class CabinetKeys : MonoBehaviour
{
    const string KeyLetters = "qwertyuiopasdfgh";
    static readonly KeyCode[] LetterCodes = {KeyCode.Q, KeyCode.W, KeyCode.E, KeyCode.R, KeyCode.T, KeyCode.Y,
                                             KeyCode.U, KeyCode.I, KeyCode.O, KeyCode.P, KeyCode.A, KeyCode.S,
                                             KeyCode.D, KeyCode.F, KeyCode.G, KeyCode.H};

    int seat;
    TouchScreenKeyboard typing;
    int typed;
    // Keys put down by a lower-case press, let up at the next frame.
    bool[] releaseNextFrame = new bool[16];
    bool[] held = new bool[16];
    int[] heldSeat = new int[16];

    void Start()
    {
        typing = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.Default, false, false, false, false);
    }

    static DaskUsbHid_DazuRido Driver()
    {
        return CabinetIOLocator.GetDriver() as DaskUsbHid_DazuRido;
    }

    void Update()
    {
        for (int k = 0; k < 16; ++k)
            if (releaseNextFrame[k])
            {
                releaseNextFrame[k] = false;
                SendKey(heldSeat[k], k, false);
            }
        if (typing != null && typing.active)
        {
            string text = typing.text ?? "";
            for (; typed < text.Length; ++typed)
                Press(text[typed]);
            return;
        }
        for (int d = 0; d < 10; ++d)
            if (Input.GetKeyDownByCode((KeyCode)((int)KeyCode.Alpha0 + d)))
                Press((char)('0' + d));
        if (Input.GetKeyDownByCode(KeyCode.C))
            Press('c');
        if (Input.GetKeyDownByCode(KeyCode.V))
            Press('v');
        bool shift = Input.GetKeyByCode(KeyCode.LeftShift) || Input.GetKeyByCode(KeyCode.RightShift);
        for (int k = 0; k < 16; ++k)
            if (Input.GetKeyDownByCode(LetterCodes[k]))
                Press(shift ? char.ToUpperInvariant(KeyLetters[k]) : KeyLetters[k]);
    }

    void Press(char c)
    {
        if (c == 'z')
        {
            seat = FishGameManager.OperatorPosition;
            Debug.LogMessage("CabinetKeys: seat " + seat);
            return;
        }
        if (c >= '0' && c <= '9')
        {
            seat = c - '0';
            Debug.LogMessage("CabinetKeys: seat " + seat);
            return;
        }
        if (c == 'c' || c == 'v')
        {
            int coins = c == 'c' ? 1 : 10;
            DaskUsbHid_DazuRido driver = Driver();
            Debug.LogMessage("CabinetKeys: coin-in " + coins + " at seat " + seat + (driver == null ? " (no driver)" : ""));
            if (driver != null && driver.CoinInHandler != null)
                driver.CoinInHandler(coins, seat);
            return;
        }
        int key = KeyLetters.IndexOf(char.ToLowerInvariant(c));
        if (key < 0)
            return;
        if (char.IsUpper(c))
        {
            held[key] = !held[key];
            heldSeat[key] = seat;
            SendKey(seat, key, held[key]);
            return;
        }
        SendKey(seat, key, true);
        heldSeat[key] = seat;
        releaseNextFrame[key] = true;
    }

    static void SendKey(int seat, int key, bool down)
    {
        DaskUsbHid_DazuRido driver = Driver();
        Debug.LogMessage("CabinetKeys: key " + (DaskCtrlIO_Key)key + " " + (down ? "down" : "up") + " at seat " + seat +
                         (driver == null ? " (no driver)" : ""));
        if (driver != null && driver.KeyHandler != null)
            driver.KeyHandler(seat, (DaskCtrlIO_Key)key, down);
    }
}
