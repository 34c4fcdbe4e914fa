/*
 * Drives the motion sensors with simulated samples, motions, fixes and headings, then checks the
 * values and states they report. Accelerometer samples come out through the acceleration queue,
 * while the other readings are read back from the sensors object. Most values depend on the
 * interface orientation, and the location and heading services move between stopped, initializing,
 * running and failed. The order of calls within a test matters, because later checks build on the
 * state left by earlier ones.
 */
#include "Platform/Host/AccelerationQueue.h"
#include "Platform/Sensors/MotionSensors.h"

#include <gtest/gtest.h>

namespace
{
class MotionSensorsTest : public ::testing::Test
{
protected:
    // The queue is reached through a free function and is not part of the fixture, so it is
    // emptied here; otherwise events left by an earlier test could be read as event 0.
    void SetUp() override
    {
        sensors.Reset();
        GetAccelerationQueue().Clear();
        GetAccelerationQueue().SetFrame(1);
    }

    MotionSensors sensors;
};
} // namespace

TEST_F(MotionSensorsTest, VectorsAndHeadingsTurnToTheInterfaceOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;
        float heading;
    };
    // Device vector (1, 2, z) and a heading of 10 degrees.
    const Case cases[] = {{1, 1, 2, 10}, {2, -1, -2, 190}, {3, -2, 1, 100}, {4, 2, -1, 280}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        // With the device at (1, 2), orientation 2 negates both axes to (-1, -2), 3 gives (-y, x)
        // = (-2, 1) and 4 gives (y, -x) = (2, -1), while z stays 3. The heading gains 180, 90 and
        // 270 degrees in the same order, so 10 becomes 190, 100 and 280.
        const MotionSensors::Vector3 v = MotionSensors::RemapToOrientation({1, 2, 3}, c.orientation);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.z, 3.0F);
        EXPECT_FLOAT_EQ(MotionSensors::RemapHeading(10.0F, c.orientation), c.heading);
    }
}

TEST_F(MotionSensorsTest, AccelerometerSamplesReachTheQueueTurnedOnlyWhileCompensating)
{
    sensors.SimulateAccelerometerSample(1, 0, 0.5F, 1.0);
    EXPECT_EQ(GetAccelerationQueue().GetCount(), 0) << "the accelerometer is off before the motion updates start";

    sensors.StartMotionUpdates(60.0F);
    sensors.SetInterfaceOrientation(3);
    sensors.SimulateAccelerometerSample(1, 0, 0.5F, 1.0);
    // Both events are read after this switch, yet the first is still turned: compensation is
    // applied when a sample arrives, not when the queue is read.
    sensors.SetCompensateSensors(false);
    sensors.SimulateAccelerometerSample(1, 0, 0.5F, 1.1);
    AccelerationEvent turned, plain;
    ASSERT_TRUE(GetAccelerationQueue().GetEvent(0, turned));
    ASSERT_TRUE(GetAccelerationQueue().GetEvent(1, plain));
    // Orientation 3 turns (1, 0) into (-0, 1); a negative zero still compares equal to 0.
    EXPECT_EQ(turned.x, 0.0F);
    EXPECT_EQ(turned.y, 1.0F);
    EXPECT_EQ(plain.x, 1.0F);
    EXPECT_EQ(plain.y, 0.0F);
}

TEST_F(MotionSensorsTest, AnAccelerometerFrequencyBelowOneLeavesTheAccelerometerOff)
{
    sensors.StartMotionUpdates(0.5F);
    EXPECT_FALSE(sensors.IsAccelerometerRunning());
    // Only the call that creates the motion manager starts the accelerometer.
    sensors.StartMotionUpdates(60.0F);
    EXPECT_FALSE(sensors.IsAccelerometerRunning());
}

TEST_F(MotionSensorsTest, TheGyroscopeStaysAtRestUnlessTheProgramUsesItAndItsIntervalIsClamped)
{
    sensors.SetDevice({true, true, false, false});
    sensors.StartMotionUpdates(60.0F);
    // This motion is simulated once and sampled twice. The first sample leaves the rate at zero
    // and the attitude at identity because the gyroscope is not in use yet; the second one picks
    // it up.
    sensors.SimulateMotion({1, 2, 3}, {1, 2, 3}, {0, 0, -1}, {0, 0, 0}, {0, 0, 0, 1});
    sensors.SampleMotion();
    EXPECT_TRUE(sensors.IsGyroAvailable());
    EXPECT_FALSE(sensors.IsGyroEnabled());
    EXPECT_EQ(sensors.GetRotationRate().x, 0.0F);
    EXPECT_EQ(sensors.GetAttitude().w, 1.0F);

    sensors.SetGyroscopeUse(true);
    sensors.SetInterfaceOrientation(2);
    // The motion manager already exists here, and the gyroscope still comes on, unlike the
    // accelerometer, which a second start leaves off.
    sensors.StartMotionUpdates(60.0F);
    sensors.SampleMotion();
    EXPECT_TRUE(sensors.IsGyroEnabled());
    // Orientation 2 turns the rate (1, 2, 3) into (-1, -2, 3), so z keeps its sign.
    EXPECT_EQ(sensors.GetRotationRate().x, -1.0F);
    EXPECT_EQ(sensors.GetRotationRate().z, 3.0F);
    // Identity times the upside-down quaternion (0, 0, 1, 0).
    EXPECT_EQ(sensors.GetAttitude().z, 1.0F);
    EXPECT_EQ(sensors.GetAttitude().w, 0.0F);

    // Pairs of requested and stored interval: 0.001 rises to 1/60 of a second, 5 falls to 1, and
    // 0.5 lies within the range and is kept. Keep 0.5 last, since the check after the stop expects
    // it to be the stored value.
    const float intervals[][2] = {{0.001F, 0.016666668F}, {5.0F, 1.0F}, {0.5F, 0.5F}};
    for (const auto& interval : intervals)
    {
        sensors.SetGyroUpdateInterval(interval[0]);
        EXPECT_EQ(sensors.GetGyroUpdateInterval(), interval[1]);
    }
    sensors.StopMotionUpdates();
    sensors.SetGyroUpdateInterval(0.25F);
    EXPECT_EQ(sensors.GetGyroUpdateInterval(), 0.5F) << "nothing is stored without a motion manager";
}

TEST_F(MotionSensorsTest, LocationStatusGoesThroughItsStates)
{
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kStopped);
    sensors.SimulateLocationUpdate({1.0, 2.0F});
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kStopped) << "no fix before a start";

    sensors.StartLocationUpdates(10.0F, 10.0F);
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kInitializing);
    sensors.StopLocationUpdates();
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kStopped) << "a stop while starting stops";
    // A fix can still arrive after a stop; it must not bring the service back to running.
    sensors.SimulateLocationUpdate({1.0, 48.0F, 2.0F});
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kStopped) << "a fix after the stop runs nothing";

    sensors.StartLocationUpdates(10.0F, 10.0F);
    sensors.SimulateLocationUpdate({1.0, 52.5F, 13.4F});
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kRunning);
    EXPECT_EQ(sensors.GetLastLocation().latitude, 52.5F);
    // A restart that took effect would show as initializing until the next fix.
    sensors.StartLocationUpdates(5.0F, 5.0F);
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kRunning) << "a start while running restarts nothing";

    sensors.StopLocationUpdates();
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kStopped);
    sensors.StartLocationUpdates(5.0F, 5.0F);
    // One failure marks both location and heading as failed, even though this test never enabled
    // the compass.
    sensors.SimulateLocationFailure();
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kFailed);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kFailed);
    // Failure is not final: a new start goes back to initializing.
    sensors.StartLocationUpdates(5.0F, 5.0F);
    EXPECT_EQ(sensors.GetLocationStatus(), MotionSensors::kInitializing);
}

TEST_F(MotionSensorsTest, TheCompassRunsOnlyWhereHeadingIsAvailable)
{
    // The device set up by default has no heading, so enabling the compass leaves it stopped. The
    // call is repeated below once the device has one.
    sensors.SetCompassEnabled(true);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kStopped);

    sensors.SetDevice({true, false, false, true});
    sensors.SetInterfaceOrientation(4);
    sensors.SetCompassEnabled(true);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kInitializing);
    sensors.SetCompassEnabled(false);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kStopped) << "disabling while starting stops";
    sensors.SimulateHeadingUpdate(5.0F, 5.0F, {0, 1, 0}, 1e8);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kStopped) << "a reading after it runs nothing";
    sensors.SetCompassEnabled(true);
    // Orientation 4 adds 270 degrees, so the magnetic heading 10 reads 280 and the true heading 20
    // reads 290. The raw vector (1, 0, 0) is turned as well, to (0, -1, 0).
    sensors.SimulateHeadingUpdate(10.0F, 20.0F, {1, 0, 0}, 1e9);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kRunning);
    EXPECT_FLOAT_EQ(sensors.GetMagneticHeading(), 280.0F);
    EXPECT_FLOAT_EQ(sensors.GetTrueHeading(), 290.0F);
    EXPECT_EQ(sensors.GetHeadingRawVector().y, -1.0F);
    EXPECT_EQ(sensors.GetHeadingTimestamp(), 1e9);
    sensors.SetCompassEnabled(false);
    EXPECT_EQ(sensors.GetHeadingStatus(), MotionSensors::kStopped);
}
