using System.Runtime.CompilerServices;

// The managed tests run inside the engine host and reach the engine's internal helpers.
[assembly: InternalsVisibleTo("VortaEngineTests")]
