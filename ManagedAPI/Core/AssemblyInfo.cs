using System.Runtime.CompilerServices;

// The managed tests run inside the engine host and reach the engine's internal helpers; the
// game's scripts reach the few internal queries made for them (the on-screen keyboard's presence).
[assembly: InternalsVisibleTo("VortaEngineTests")]
[assembly: InternalsVisibleTo("Assembly-CSharp")]
