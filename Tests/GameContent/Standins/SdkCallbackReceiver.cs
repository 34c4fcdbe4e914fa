using VortaEngine;

// Stands in for the receiver of the store channel's callbacks, which serializes no fields.
public class SdkCallbackReceiver : MonoBehaviour
{
}
