// A motion behaviour a freeze can hold: Pause stops its frame updates until Resume.
public interface IPausableMotion
{
    void Pause();
    void Resume();
}
