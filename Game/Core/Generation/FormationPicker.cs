using System;
using VortaEngine;

// The formations the play cycle plays after each scene change. Their prefabs and their play come
// later; until then the picker starts none, which the play cycle counts as a formation finished
// at once.
public partial class FormationPicker : MonoBehaviour
{
    /// The formation started, or null when none was.
    public Formation PlayNext()
    {
        return null;
    }
}

// A played formation; tells its end once.
public partial class Formation : MonoBehaviour
{
    /// Raised once when the formation finishes.
    public Action Finished;
}
