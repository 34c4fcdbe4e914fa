using VortaEngine;

// Loads the current level again, in the background, on its named message.
public class qirnDemoReloadLevel : MonoBehaviour
{
    public void ReloadLevel()
    {
        Application.LoadLevelAsync(Application.loadedLevel);
    }
}
