// Joined by the fish generator to a school leader's out-of-range callback when it files the
// leader: the first check that finds the leader outside its rectangle takes the leader's entry
// out of that generator's live leaders. It holds the generator, not the map, so that a leader
// outliving its generator (a scene change) touches no other generator's list.
public sealed class LiveFishRemover
{
    readonly FishGenerator generator;
    /// The leader's instance id, the key of its entry.
    readonly int id;

    public LiveFishRemover(FishGenerator generator, int id)
    {
        this.generator = generator;
        this.id = id;
    }

    /// The checks repeat while the leader stays outside; removing a missing entry does nothing.
    public void Join(Swimmer leader)
    {
        leader.OutOfRange += Remove;
    }

    public void Remove()
    {
        if (generator != null && generator.schoolLeaders != null)
            generator.schoolLeaders.Remove(id);
    }
}
