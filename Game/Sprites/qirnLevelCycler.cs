using VortaEngine;

// Demo: a button that loads the next level, wrapping after level 8; the cycler survives the
// loads, and the wrap also ends it.
public class qirnLevelCycler : MonoBehaviour
{
    const int kLastLevel = 8;

    public int levelIndex;

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
    }

    void OnGUI()
    {
        if (!GUI.ButtonText(new Rect(Screen.width / 2 - 50, 50, 100, 20), GameDesignData.SpriteDemos.levelCyclerCaption))
            return;
        if (levelIndex == kLastLevel)
        {
            levelIndex = 0;
            Application.LoadLevelAsync(0);
            DestroyZeroDelay(gameObject);
        }
        else
        {
            ++levelIndex;
        }
        Application.LoadLevelAsync(levelIndex);
    }
}
