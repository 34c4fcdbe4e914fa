using VortaEngine;

// A set of the generator's lists and intervals, held in the scene for the preset appliers. Data
// only: the fields mirror the generator's fields of the same names.
public class FishGeneratorPreset : MonoBehaviour
{
    public FishGenerator.FishGenerateData[] fishEntries;
    public FishGenerator.FishGenerateData[] specialEntries;
    public FishGenerator.GroupGenerateData[] trainEntries;
    /// Seconds, for one play field.
    public FishGenerator.IntervalRange fishInterval = new FishGenerator.IntervalRange();
    public FishGenerator.IntervalRange specialInterval = new FishGenerator.IntervalRange();
    public FishGenerator.IntervalRange trainInterval = new FishGenerator.IntervalRange();
    public FishGenerator.IntervalRange schoolInterval = new FishGenerator.IntervalRange();

    /// Gives the generator this preset's three lists and its four intervals, each divided by the
    /// divisor. The running loops take the intervals at their next wait and the lists at their
    /// next start.
    public void CopyInto(FishGenerator generator, float divisor)
    {
        generator.fishEntries = fishEntries;
        generator.specialEntries = specialEntries;
        generator.trainEntries = trainEntries;
        generator.fishInterval = Divided(fishInterval, divisor);
        generator.specialInterval = Divided(specialInterval, divisor);
        generator.trainInterval = Divided(trainInterval, divisor);
        generator.schoolInterval = Divided(schoolInterval, divisor);
    }

    // A range of its own, so that the generator's later scaling leaves the preset as it is.
    static FishGenerator.IntervalRange Divided(FishGenerator.IntervalRange range, float divisor)
    {
        var copy = new FishGenerator.IntervalRange();
        if (range == null)
            return copy;
        copy.min = range.min / divisor;
        copy.max = range.max / divisor;
        return copy;
    }
}
