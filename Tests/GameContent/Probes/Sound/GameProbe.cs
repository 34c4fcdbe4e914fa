using System.Globalization;
using System.Runtime.InteropServices;
using VortaEngine;

// Plays the play level in a window with every seat firing, for a run whose mix goes to a WAV
// file: coins in at the four seats, one a frame, then P pressed through the native key hook (the keyboard's
// fire toggle of every seat) and, some seconds later, pressed again. Once the bullets are gone and
// the field has been quiet for a while, the music plays alone. Its lines give the times on the
// mix's own clock (the audio's DSP time, which the WAV file's samples count): "GameProbe: kill at
// T odds O" for each kill, "GameProbe: fire from T0 to T1", and "GameProbe: quiet at T music CLIP
// from S" when the music plays alone, S being the clip's time at T. The probe then quits.
public class GameProbe : MonoBehaviour
{
    [DllImport("GameKeyHook")]
    static extern int GameKeyHook_Push(int key, int down);

    const int KeyP = 'p';
    const int CoinsIn = 50;
    const float FireStart = 0.5F, FireSeconds = 9F;
    // After the last shot or kill: the longest effect, a coin flight and its landing sound.
    const float QuietAfter = 3.5F;
    // The music stretch the test compares, with a margin; the clip must not end inside it.
    const float MusicWindow = 2.6F;
    // A clip just started may take a moment to sound on a loaded machine.
    const float MusicSettled = 0.5F;
    const float GiveUpAfter = 40F;

    static int loadFrame;
    float begun = -1, lastNoise, quietAt = -1;
    int pressed, coinedSeats;
    DaskUsbHid_DazuRido driver;
    bool window, done, releaseP;
    FishGameManager.FishDeathHandler onDied;

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++loadFrame == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (done || manager == null || FishGameManager.GameState == 0 || manager.Players == null || manager.Players.Length < 4)
            return;
        if (begun < 0)
            Begin(manager);
        // One seat's coins a frame, as players put them in: four at once would start four
        // coin-in sounds on the same sample.
        if (coinedSeats < 4 && driver != null && driver.CoinInHandler != null)
            driver.CoinInHandler(CoinsIn, coinedSeats++);
        float t = Time.time - begun;
        if (releaseP)
        {
            releaseP = false;
            Push(0);
        }
        if (pressed == 0 && t >= FireStart)
            Toggle("from");
        else if (pressed == 1 && t >= FireStart + FireSeconds)
            Toggle("to");
        if (pressed < 2)
            return;
        if (BulletsInFlight(manager) > 0)
            lastNoise = Time.time;
        GameSoundPlayer sound = manager.Sound;
        AudioSource music = sound != null ? sound.musicSource : null;
        if (quietAt < 0 && Time.time - lastNoise >= QuietAfter && music != null && music.isPlaying && music.clip != null &&
            music.time >= MusicSettled && music.clip.length - music.time >= MusicWindow)
        {
            quietAt = Time.time;
            Debug.LogMessage("GameProbe: quiet at " + Dsp() + " music " + music.clip.name + " from " + music.time.ToString("F4", CultureInfo.InvariantCulture) +
                             " volume " + music.volume.ToString("F3", CultureInfo.InvariantCulture));
        }
        if (quietAt >= 0 && Time.time - quietAt >= MusicWindow)
            Finish("GameProbe: done");
        else if (t > GiveUpAfter)
            Finish("GameProbe: the field never went quiet with music playing (bullets " + BulletsInFlight(manager) + ", music " +
                   (music != null && music.isPlaying) + ")");
    }

    void Begin(FishGameManager manager)
    {
        begun = Time.time;
        driver = manager.GetComponent(typeof(DaskUsbHid_DazuRido)) as DaskUsbHid_DazuRido;
        onDied = (player, bullet, fish) => {
            lastNoise = Time.time;
            Debug.LogMessage("GameProbe: kill at " + Dsp() + " odds " + fish.odds);
        };
        FishGameManager.FishDied += onDied;
        window = GameKeyHook_Push(KeyP, 0) == 1;
        AudioSource effects = manager.Sound != null ? (AudioSource)manager.Sound.GetComponent(typeof(AudioSource)) : null;
        Debug.LogMessage("GameProbe: " + (window ? "the key hook reaches the window" : "no window, the key hook pushes nothing") +
                         ", effects volume " + (effects != null ? effects.volume.ToString("F3", CultureInfo.InvariantCulture) : "none"));
    }

    // Down now, up at the next frame: the fire toggle acts on the key's press.
    void Toggle(string edge)
    {
        ++pressed;
        lastNoise = Time.time;
        Push(1);
        releaseP = true;
        Debug.LogMessage("GameProbe: fire " + edge + " " + Dsp());
    }

    void Push(int down)
    {
        if (window && GameKeyHook_Push(KeyP, down) != 1)
            Debug.LogMessage("GameProbe: the key hook refused P");
    }

    static int BulletsInFlight(FishGameManager manager)
    {
        int count = 0;
        foreach (Player player in manager.Players)
            if (player != null && player.gun != null)
                count += player.gun.InFlight;
        return count;
    }

    static string Dsp()
    {
        return AudioSettings.dspTime.ToString("F4", CultureInfo.InvariantCulture);
    }

    void Finish(string line)
    {
        done = true;
        Debug.LogMessage(line);
        Application.Quit();
    }

    void OnDestroy()
    {
        FishGameManager.FishDied -= onDied;
    }
}
