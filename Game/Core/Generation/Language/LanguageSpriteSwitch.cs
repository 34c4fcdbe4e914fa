using VortaEngine;

// Shows the language's sprite, chosen by name in its sprite's atlas.
public class LanguageSpriteSwitch : LanguageSwitch
{
    public string[] spriteNames;
    public qirnBaseSprite sprite;

    protected override int TableLength { get { return spriteNames != null ? spriteNames.Length : 0; } }

    protected override bool FindTarget()
    {
        sprite = (qirnBaseSprite)GetComponent(typeof(qirnBaseSprite));
        return sprite != null;
    }

    protected override void ApplyEntry(int index)
    {
        // A name the atlas lacks is told by the sprite and leaves it as it was.
        sprite.SetSpriteByName(spriteNames[index]);
    }
}
