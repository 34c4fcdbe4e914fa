/// The bounce-pop on a second kind of object: the same phases on its own transform.
public class BouncePopB : BouncePop
{
}
